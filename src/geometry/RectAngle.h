#pragma once

#include "geometry/M2Ops.h"

#include <cstdint>
#include <vector>

// The box of the selection while the canvas transforms it: a few points that follow the
// transformation being dragged, in canvas pixels, with no zoom of their own.
class RectAngle
{
public:
    int16_t NumPoints() const { return static_cast<int16_t>(m_points.size()); }
    // Recreates the list: every point starts at (0, 0).
    void setNumPoints(int n);
    float X(int i) const;
    float Y(int i) const;
    void setX(int i, double v);
    void setY(int i, double v);
    void Transform(const Matrix3 &M);

private:
    std::vector<PathPoint> m_points;
};
