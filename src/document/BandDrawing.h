#pragma once

#include "document/lmnObject.h"

#include <QRect>
#include <functional>
#include <vector>

class Canvas;
class lmnDraw;

// Drawing a page on every core: the page is cut into horizontal bands, each band draws the
// objects that can reach it, in stacking order, on a surface of its own over the shared pixels.
// A pixel belongs to one band only, so each is set exactly as drawing everything on one thread
// would set it: blending reads back only its own band, and hatches, patterns and gradients keep
// their origin because every band draws in page coordinates.
namespace bands {

// done / total, reported on the calling thread only.
using Progress = std::function<void(int done, int total)>;

// The device pixels an object's drawing can touch, with its display points as they are: their
// box grown by what a pen adds (joins of wide pens reach furthest, miters up to five widths). A
// text reaches as far as its glyphs, grown by a line's height for the cell an opaque background
// paints; a text frame lays out lines of its own and may touch any pixel. Bounds inclusive;
// empty (left > right) when nothing shows.
struct Reach
{
    int left = 1, top = 1, right = 0, bottom = 0;
    bool everywhere = false;

    bool empty() const { return !everywhere && (left > right || top > bottom); }
    bool meetsRows(int first, int last) const
    {
        return everywhere || (!empty() && top <= last && bottom >= first);
    }
};
Reach reachOf(lmnDraw &object, float zoom);

// The page's rows cut into `count` bands (each of at least 32 rows) of about equal work rather
// than equal height, for objects reaching as `reach` says: a page whose objects crowd into a
// part of it would otherwise leave a core idle. Each object counts a fixed cost at its top row
// and a pixel's worth on every row for every column it reaches.
std::vector<QRect> balancedBands(const QRect &page, const std::vector<Reach> &reach, int count);

// How many bands a page is cut into by default: one per processor the machine offers.
int defaultCount();

// Draws `objects` on `canvas` in `count` bands (0: defaultCount()), as drawing each in turn
// would: display points made for the canvas's zoom and, on the editor's page, kept with each
// object's region. False, with nothing drawn, when the canvas has no pixels to share, an object
// is a nested scene, or the work is too small to share; the caller then draws them itself.
// `reaches`, when given, receives where each object reached.
bool drawObjects(const ObjectList &objects, Canvas &canvas, int count = 0,
    const Progress &progress = {}, std::vector<Reach> *reaches = nullptr);

} // namespace bands
