/*
 * Clips a segment to a rectangle and moves a dash walk on without drawing, so a long dashed line
 * can start where it shows.
 */
#include "render/DashPattern.h"

#include <cmath>
#include <numeric>

namespace render {

bool clipSegment(QPointF a, QPointF b, const QRectF &rect, double &t0, double &t1)
{
    // Liang-Barsky: narrow [t0, t1] by each of the four edges in turn.
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // From x 0 to 10 with the left edge at 5, p is -10 and q is -5, so t0 becomes 0.5.
    const double p[4] = { -dx, dx, -dy, dy };
    const double q[4]
        = { a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y() };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

void DashPhase::skip(std::span<const int> dashes, double distance)
{
    if (distance <= 0 || dashes.empty())
        return;
    if (distance < left) {
        left -= distance;
        return;
    }
    distance -= left;
    const double period = std::accumulate(dashes.begin(), dashes.end(), 0.0);
    if (period <= 0)
        return;
    // Whole periods change nothing. With dashes 4 and 2 and 1 left of the 4, skipping 10 leaves 3
    // here; that uses up the 2 and ends with 3 left of the 4.
    distance = std::fmod(distance, period);
    index = (index + 1) % dashes.size();
    left = dashes[index];
    // Less than one period remains: at most one pass over the entries.
    while (distance >= left && distance > 0) {
        distance -= left;
        index = (index + 1) % dashes.size();
        left = dashes[index];
    }
    left -= distance;
}

} // namespace render
