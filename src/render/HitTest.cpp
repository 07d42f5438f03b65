/*
 * Answers whether a point lies near an outline, inside a polygon or in a region, keeping no state
 * between calls. The outline test walks the segments and measures each one; the polygon test
 * builds a region and asks it.
 */
#include "render/HitTest.h"

#include "base/VbConvert.h"
#include "render/Region.h"

#include <cmath>

namespace lmnStuff {

float DistanceToSegment(float px, float py, float x1, float y1, float x2, float y2)
{
    const double dx = double(x2) - x1;
    const double dy = double(y2) - y1;
    double t = 0;
    // A zero-length segment keeps t = 0, so the distance is to its first point.
    if (dx != 0 || dy != 0) {
        const double m = dx * dx + dy * dy;
        t = static_cast<float>(m) == 0.0f ? 0
                                          : -((double(x1) - px) * dx + (double(y1) - py) * dy) / m;
    }
    // Clamping keeps the nearest point between the ends. For (5, 3) against (0, 0)-(10, 0), t is
    // 0.5 and the distance 3.
    t = std::clamp(t, 0.0, 1.0);
    const float nx = static_cast<float>(x1 + t * dx);
    const float ny = static_cast<float>(y1 + t * dy);
    return static_cast<float>(
        std::sqrt((double(px) - nx) * (double(px) - nx) + (double(py) - ny) * (double(py) - ny)));
}

bool IsNearOutline(bool IsClosed, float x, float y, const std::vector<PathPoint> &points)
{
    const size_t n = points.size();
    if (n == 0)
        return false;
    // An open outline of one point has no segment and never hits; a closed one is measured as that
    // point.
    size_t start = IsClosed ? 0 : 1;
    PathPoint previous = IsClosed ? points[n - 1] : points[0];
    for (size_t i = start; i < n; ++i) {
        if (DistanceToSegment(
                x, y, float(points[i].x), float(points[i].y), float(previous.x), float(previous.y))
            <= OutlineTolerance)
            return true;
        previous = points[i];
    }
    return false;
}

bool IsInsidePolygon(float x, float y, const std::vector<PathPoint> &points)
{
    if (points.empty())
        return false;
    // The same pixel rule as the region a drawn fill covers, always with the alternate rule.
    std::vector<QPoint> polygon;
    polygon.reserve(points.size());
    for (const PathPoint &p : points)
        polygon.emplace_back(p.x, p.y);
    // Built afresh on each call, so its cost grows with the polygon.
    const render::Region region = render::Region::fromPolygon(polygon, FillMode::Alternate);
    return region.contains(
        static_cast<int>(vb::roundHalfEven(x)), static_cast<int>(vb::roundHalfEven(y)));
}

bool RegionContains(const render::Region *region, int x, int y)
{
    return region && region->contains(x, y);
}

} // namespace lmnStuff
