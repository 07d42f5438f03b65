#pragma once

#include <QPointF>
#include <QRectF>
#include <span>

namespace render {

// The part of segment a-b inside `rect` as parameters t0 <= t1 along it (a + (b - a) t);
// false when the segment misses the rectangle.
bool clipSegment(QPointF a, QPointF b, const QRectF &rect, double &t0, double &t1);

// Where a walk along a dash pattern stands: the entry (on, off, on, ...) and what is left of it.
struct DashPhase
{
    size_t index = 0;
    double left = 0;

    // Moves on by `distance` without drawing. A segment reaching far off the page is walked
    // only where it can show: the rest moves the phase on in a few steps whatever its length,
    // so the dashes that do show keep their places.
    void skip(std::span<const int> dashes, double distance);
};

} // namespace render
