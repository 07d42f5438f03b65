#pragma once

#include "document/lmnObject.h"

#include <QPoint>
#include <string>

namespace bench {

// A drawing of `count` mixed objects (boxes, ellipses, polylines, free polygons, free-hand
// lines, curves, converted paths and texts with outlines, some transformed, filled and
// blended) on a page of the given size, as the editor would save it. Deterministic for a count.
std::string makeDrawingText(int count, int pageWidth = 1920, int pageHeight = 1080);

// The centre of the topmost object with a solid fill, on the page as last drawn: a press there
// picks it.
QPoint topmostSolidShape(const ObjectList &objects);

} // namespace bench
