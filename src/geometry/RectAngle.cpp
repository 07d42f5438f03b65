/*
 * Keeps integer points addressed from 1 and moves them together through a matrix. setNumPoints has
 * to size the list before a point is read or written, since an index outside 1 to the count
 * throws.
 */
#include "geometry/RectAngle.h"

#include "base/ConversionError.h"
#include "base/VbConvert.h"

namespace {
void checkIndex(int i, size_t count)
{
    if (i < 1 || size_t(i) > count)
        throw ConversionError::invalidIndex("RectAngle");
}
} // namespace

void RectAngle::setNumPoints(int n)
{
    m_points.assign(n > 0 ? size_t(n) : 0, PathPoint {});
}

float RectAngle::X(int i) const
{
    checkIndex(i, m_points.size());
    return float(m_points[size_t(i - 1)].x);
}

float RectAngle::Y(int i) const
{
    checkIndex(i, m_points.size());
    return float(m_points[size_t(i - 1)].y);
}

void RectAngle::setX(int i, double v)
{
    checkIndex(i, m_points.size());
    m_points[size_t(i - 1)].x = vb::toInt32(v);
}

void RectAngle::setY(int i, double v)
{
    checkIndex(i, m_points.size());
    m_points[size_t(i - 1)].y = vb::toInt32(v);
}

void RectAngle::Transform(const Matrix3 &M)
{
    for (PathPoint &p : m_points) {
        double x, y;
        M2Ops::Apply(M, p.x, p.y, x, y);
        // Each transformed point is stored back as integers, so a series of calls builds on
        // already converted positions.
        p = { vb::toInt32(double(float(x))), vb::toInt32(double(float(y))) };
    }
}
