#pragma once

#include "render/Brush.h"
#include "render/Pen.h"

#include <QImage>
#include <QString>
#include <cstdint>

class lmnDraw;

// Pens, brushes and bitmaps for drawing path objects.
namespace lmnStuff {

// The pen of a DrawStyle: solid, the four dash patterns (lengths grow with the width: a = width/2,
// dash 18a gap 6a, ...), or none for style 5. Colours may be system colours.
render::Pen CreateStylePen(int16_t DrawStyle, int16_t DrawWidth, int32_t ForeColor);
// The dash lengths in pixels of a styled pen; empty for solid and null styles.
std::vector<int> DashLengths(int16_t DrawStyle, int16_t DrawWidth);

// A bitmap file scaled to cx x cy pixels (its own size when either is 0), or a null image when
// it cannot be read. Files are cached by path, size and modification time, so repainting a
// drawing does not decode its patterns and pictures again.
QImage LoadBitmapFile(const QString &path, int cx, int cy);

} // namespace lmnStuff

namespace render {
// The brush of an object's fill for its current box (FillStyle, patterns, gradients, pictures),
// or a null brush when there is no fill or the fill cannot be made.
Brush ObjectBrush(const lmnDraw &object);
} // namespace render
