#pragma once

#include "render/DashPattern.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <span>
#include <vector>

namespace render {

// One run of pixels on a row: x0 .. x1 - 1 of row y.
struct PixelSpan
{
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

// Rasterises pens wider than one pixel with round ends and round joins, without antialiasing:
// the stroke of a polyline is the set of pixels whose sample point lies within width/2 of one of
// its segments (each segment a capsule, so joins and ends come out as discs). Dashed pens are cut
// into their "on" pieces first, with the pattern in pixels, restarting at each figure.
//
// The result is a list of disjoint spans, one or more per row and sorted, so every pixel of the
// stroke is painted exactly once: drawing them in a mix mode such as "not" inverts overlapping
// segments once, as a filled outline would. Buffers are kept between strokes, so stroking
// allocates nothing once they have grown.
class WideStroker
{
public:
    // Starts a stroke of the given width (>= 1) and dash pattern (on, off, ... in pixels; empty
    // for a solid pen) whose pixels are kept within `clip`.
    void begin(int width, std::span<const int> dashes, const QRect &clip);
    // Adds a figure: points in device pixels, open or closed (the closing segment is stroked).
    void addFigure(std::span<const QPointF> points, bool closed);
    void addFigure(std::span<const QPoint> points, bool closed);
    // The stroke's spans, merged per row; valid until the next begin().
    const std::vector<PixelSpan> &finish();

    // Starts a stroke that is measured instead of cut into spans: each pixel of `box` gets in
    // `mask` (a byte a pixel from the box's corner, rows `stride` bytes apart) how much of it
    // the stroke covers, 0 to 255, by how far its centre lies from the nearest piece: full
    // within the radius less half a pixel, none past it plus half a pixel. Pieces overlap at
    // joins and the union takes the larger coverage, so no joint comes out darker. Figures are
    // added as above; there is nothing to finish.
    void beginCoverage(int width, std::span<const int> dashes, const QRect &box, uint8_t *mask,
        std::ptrdiff_t stride);

private:
    void addSegment(QPointF a, QPointF b);
    void walkDashes(QPointF a, QPointF b);
    // `startDisc` false leaves out the disc at a, when the piece before already ends there.
    void addCapsule(QPointF a, QPointF b, bool startDisc);
    void coverCapsule(QPointF a, QPointF b);
    void addFigurePoints(bool closed);
    void mergeByMask(size_t rows, size_t words);
    void mergeBySort(size_t rows);

    double m_radius = 0.5;
    std::vector<int> m_dashes;
    DashPhase m_dash;
    bool m_continuing = false; // the last piece ended where the next one starts, pen down
    int m_clipLeft = 0, m_clipTop = 0, m_clipRight = -1, m_clipBottom = -1; // inclusive
    QRectF m_reach; // where a dashed segment is walked: the clip and what can reach into it
    int m_rowMin = 0, m_rowMax = -1;
    int m_colMin = 0, m_colMax = -1; // of the raw spans, x1 exclusive
    std::vector<QPointF> m_points;
    std::vector<PixelSpan> m_raw; // the first m_rawCount are the stroke's, in no order
    size_t m_rawCount = 0;
    std::vector<PixelSpan> m_sorted;
    std::vector<PixelSpan> m_merged;
    std::vector<int> m_rowStart;
    std::vector<std::uint64_t> m_mask;
    // Of a stroke measured for coverage; null otherwise.
    uint8_t *m_coverage = nullptr;
    std::ptrdiff_t m_coverageStride = 0;
};

} // namespace render
