#pragma once

#include "document/BandDrawing.h"
#include "render/Canvas.h"

#include <QRect>
#include <cstdint>
#include <vector>

class lmnDraw;

// A large drawing covers each pixel of the page many times over, and most of its objects end
// up wholly painted over by opaque fills drawn after them. Finding those is far cheaper than
// drawing them: the page is cut into cells of 8 x 8 pixels, and the objects are walked from the
// top of the stack down. An object whose every cell is already covered is hidden; an object that
// shows and fills opaquely (solid or gradient, unblended, closed) covers the cells that lie
// wholly inside its outline, at least two pixels from any of its edges. A pixel of such a cell is
// set by that object alone, whatever was drawn under it, so leaving the hidden objects out
// changes no pixel.
namespace bands {

// One flag per object of `paths` (in stacking order, display points made for the view, reaching
// as `reach` says): whether nothing it could draw inside `area` would show. All false when the
// view fills nothing (wireframe) or the surface mixes (`mode`) rather than copies.
std::vector<char> hiddenObjects(const std::vector<lmnDraw *> &paths,
    const std::vector<Reach> &reach, const QRect &area, const Canvas::View &view,
    render::Rop2 mode = render::Rop2::CopyPen);

} // namespace bands
