#pragma once

#include "document/lmnObject.h"

#include <memory>
#include <string_view>

class lmnScene;

namespace tools {

// The shape class that reads an item of a drawing with this keyword ("RectAngle" and "Polygon"
// are box-tool objects, "Polyline", "FreePolygon" and "PolyDraw" polylines, ...), or null for a
// keyword that names no shape. The factory every reader of the editor and the converter uses.
ObjectPtr CreateObjectForKeyword(std::string_view keyword);

// An empty scene whose reader makes the shape classes.
std::shared_ptr<lmnScene> NewScene();

} // namespace tools
