#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What the tool dispatch, the arrow tool and the selection commands share: the key codes as
// the drawing code knows them, the pointer pictures, and the status read-outs of a drag.
namespace ToolCodes {

inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeyLeft = 37;
inline constexpr int16_t kKeyUp = 38;
inline constexpr int16_t kKeyRight = 39;
inline constexpr int16_t kKeyDown = 40;
inline constexpr int16_t kKeyDelete = 46;
inline constexpr int16_t kKeyMultiply = 106;

inline constexpr int16_t kArrowPointer = 0;
inline constexpr int16_t kDropperPointer = 11;
inline constexpr int16_t kRotatePointer = 12;
inline constexpr int16_t kHorizontalPointer = 13;
inline constexpr int16_t kVerticalPointer = 14;
inline constexpr int16_t kMovePointer = 19;

// A number with one decimal, as the status bar shows a drag's figures.
inline std::string fixed1(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The point a transform keeps in place, drawing units.
struct Anchor
{
    double x = 0, y = 0;
};

inline std::string pairReadOut(const char *what, double x, double y)
{
    return std::string(what) + " X:" + fixed1(x) + " Y:" + fixed1(y);
}

} // namespace ToolCodes
