#pragma once

#include <cstdint>

// The numeric codes that object properties hold. Values are stored in drawings, so they never
// change.

namespace TypeDraw {
constexpr int32_t Polyline = 0;
constexpr int32_t Scribble = 1;
constexpr int32_t FreePolygon = 2;
constexpr int32_t Polygon = 3;
constexpr int32_t RectAngle = 4;
constexpr int32_t Ellipse = 5;
constexpr int32_t Text = 6;
constexpr int32_t PolyDraw = 9;
constexpr int32_t TextFrame = 11;
constexpr int32_t Curve = 12;
} // namespace TypeDraw

namespace DrawStyle {
constexpr int16_t Solid = 0;
constexpr int16_t Dash = 1;
constexpr int16_t Dot = 2;
constexpr int16_t DashDot = 3;
constexpr int16_t DashDotDot = 4;
constexpr int16_t Transparent = 5;
} // namespace DrawStyle

namespace FillStyle {
constexpr int16_t Solid = 0;
constexpr int16_t Transparent = 1;
constexpr int16_t HorizontalLine = 2;
constexpr int16_t VerticalLine = 3;
constexpr int16_t UpwardDiagonal = 4;
constexpr int16_t DownwardDiagonal = 5;
constexpr int16_t Cross = 6;
constexpr int16_t DiagonalCross = 7;
constexpr int16_t Pattern = 8;
constexpr int16_t Gradient = 9;
constexpr int16_t Picture = 10;
} // namespace FillStyle

// The polygon fill rule, with the values an object's FillMode property stores.
enum class FillMode : int32_t { Alternate = 1, Winding = 2 };
// The rule a stored FillMode value draws with: 2 is winding, anything else alternate.
constexpr FillMode fillModeOf(int32_t stored)
{
    return stored == int32_t(FillMode::Winding) ? FillMode::Winding : FillMode::Alternate;
}

namespace TypeFill {
constexpr int32_t NotSet = 0;
constexpr int32_t ColorOrHatch = 1;
constexpr int32_t Pattern = 2;
constexpr int32_t Gradient = 3;
constexpr int32_t Picture = 4;
} // namespace TypeFill

// Colours travel through the whole program as the Windows COLORREF layout 0x00BBGGRR: red in the
// low byte. A value with bit 31 set is a system colour whose low byte is a Windows COLOR_* index;
// it is resolved to RGB at the moment of drawing (render/Color.h), never stored resolved.
using OleColor = int32_t;
constexpr OleColor SystemColorFlag = static_cast<OleColor>(0x80000000u);
constexpr OleColor SystemColor(int index)
{
    return SystemColorFlag | index;
}
constexpr bool IsSystemColor(OleColor c)
{
    return (c & SystemColorFlag) != 0;
}
constexpr OleColor RGBColor(int r, int g, int b)
{
    return static_cast<OleColor>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int redOf(OleColor c)
{
    return c & 0xff;
}
constexpr int greenOf(OleColor c)
{
    return (c >> 8) & 0xff;
}
constexpr int blueOf(OleColor c)
{
    return (c >> 16) & 0xff;
}
constexpr int COLOR_WINDOW = 5;
