#pragma once

#include "base/PathPoint.h"

#include <vector>

namespace render {
class Region;
}

// Geometric hit tests in canvas pixels. The outline tolerance is fixed at 10 pixels: it does
// not follow the zoom or the pen width.
namespace lmnStuff {

constexpr float OutlineTolerance = 10.0f;

float DistanceToSegment(float px, float py, float x1, float y1, float x2, float y2);
// A closed outline also tests its closing segment from the last point to the first.
bool IsNearOutline(bool IsClosed, float x, float y, const std::vector<PathPoint> &points);
// Even-odd inside test of the pixel at (round(x), round(y)), whatever the object's fill rule.
bool IsInsidePolygon(float x, float y, const std::vector<PathPoint> &points);
// Whether the pixel (x, y) lies in a region; false for no region.
bool RegionContains(const render::Region *region, int x, int y);

} // namespace lmnStuff
