#pragma once

#include <cstdint>

// A point of a path in drawing units (y grows downwards), as stored in drawings.
struct PathPoint
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const PathPoint &, const PathPoint &) = default;
};

// The per-point type byte of a path: how the point continues the figure.
namespace PointType {
constexpr uint8_t CloseFigure = 1;
constexpr uint8_t LineTo = 2;
constexpr uint8_t BezierTo = 4;
constexpr uint8_t MoveTo = 6;
} // namespace PointType
