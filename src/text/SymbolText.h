#pragma once

#include "base/PathPoint.h"
#include "document/lmnObject.h"

#include <cstdint>
#include <string>
#include <vector>

// The drawing text of a symbol's outline: one closed PolyDraw path, filled and outlined in
// black with a one-pixel pen, holding the points with their point types in the order given.
// Types past the end of `types` are 0.
std::string BuildSymbolText(
    const std::vector<PathPoint> &points, const std::vector<uint8_t> &types);

// The object that text reads as, made by the drawing reader (a polyline shape around a PolyDraw
// path). Throws ConversionError for an outline that a drawing cannot hold, such as one with
// more points than a path's 16-bit count.
ObjectPtr SymbolObject(const std::vector<PathPoint> &points, const std::vector<uint8_t> &types);
