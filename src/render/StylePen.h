#pragma once

#include "render/Pen.h"

#include <cstdint>
#include <vector>

namespace lmnStuff {

// The pen of a DrawStyle: solid, the four dash patterns (lengths grow with the width: a = width/2,
// dash 18a gap 6a, ...), or none for style 5. Colours may be system colours.
render::Pen CreateStylePen(int16_t DrawStyle, int16_t DrawWidth, int32_t ForeColor);
// The dash lengths in pixels of a styled pen; empty for solid and null styles.
std::vector<int> DashLengths(int16_t DrawStyle, int16_t DrawWidth);
// The fixed one-pixel dash patterns of the page's own feedback pens (rubber bands, marks), which
// do not grow with the width; empty for solid and null styles.
std::vector<int> PictureBoxDashes(int16_t DrawStyle);

} // namespace lmnStuff
