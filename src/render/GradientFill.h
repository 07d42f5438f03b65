#pragma once

#include "render/Color.h"

#include <cstdint>

namespace render {
class DeviceContext;
}

// The twelve two-colour gradient kinds, painted with the surface's shaded rectangles and
// triangles. Colours are used as stored (a system colour is not translated here).
namespace mGradFill {

// Paints gradient `kind` (taken as |kind| modulo 12) over the rectangle with top-left (a, b)
// and bottom-right (c, d), with the colours C1 and C2.
void GradientFillBox(render::DeviceContext &context, int32_t a, int32_t b, int32_t c, int32_t d,
    OleColor C1, OleColor C2, int kind);

} // namespace mGradFill
