#pragma once

#include "render/Brush.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>
#include <utility>
#include <vector>

namespace render {

// The opaque runs [x0, x1) of each row of a tile, row y's being runs[rowRuns[y]] ..
// runs[rowRuns[y + 1] - 1].
struct TileRuns
{
    std::vector<int> rowRuns;
    std::vector<std::pair<int, int>> runs;
};

// A hatch or pattern tile made ready to be written straight into a page's pixels. Narrow tiles
// (the 8 x 8 hatches and patterns) are laid side by side into a wider one, so rows are copied
// in long runs rather than eight pixels at a time.
struct FillTile
{
    // RGB32 or ARGB32_Premultiplied, `size` large; null for a hatch on clear gaps, which
    // `hatchRows` describes.
    QImage image;
    QSize size;
    QPoint origin; // device point of the tile's top-left pixel
    bool opaque = false; // every pixel opaque
    bool direct = false; // every pixel opaque or clear, so copying equals painting
    // For the image of a direct tile that is not opaque: its opaque runs, the only pixels
    // written, so the page under the clear ones is not touched.
    std::shared_ptr<const TileRuns> runs;
    // A hatch on clear gaps: its eight rows (bit 0x80 >> x is column x), repeated every eight
    // pixels from `origin` in `runColour`. Most hatch rows are single pixels eight apart, which
    // are set one by one faster than runs can be walked; the gaps are not touched.
    const unsigned char *hatchRows = nullptr;
    QRgb runColour = 0;
};

// `image` looked at pixel by pixel, widened and its runs found.
FillTile analyseTile(QImage image, QPoint origin = {});
// A hatch's tile in these colours (`gap` transparent for the transparent background mode). The
// shape of a hatch depends on its style alone, so it is worked out once per style and the
// tile made by colouring it in.
FillTile hatchFillTile(HatchStyle style, QRgb ink, QRgb gap);
// A pattern's tile. Every object with a pattern asks for it on every repaint, usually with
// the same image shared from the picture cache: small tiles are analysed once and kept while
// they are in use.
FillTile patternFillTile(const QImage &image, QPoint origin);

} // namespace render
