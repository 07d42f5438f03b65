#pragma once

#include "render/Brush.h"

class lmnDraw;

namespace render {
// The brush of an object's fill for its current box (FillStyle, patterns, gradients, pictures),
// or a null brush when there is no fill or the fill cannot be made. Given the size of the
// surface it is for, gradients and pictures are made only as far as that surface reaches.
Brush ObjectBrush(const lmnDraw &object, QSize surface = {});
} // namespace render
