#include "render/PolygonFill.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

    // The sample point of pixel (x, y) is (x + 0.5 - 1/64, y + 0.5 - 1/64), as QPainter's aliased
    // fills and regions take it; shifting the figure by +1/64 lets the scan use exact centres.
    constexpr double kSampleBias = 1.0 / 64;

    // Bucketing rows holds every crossing at once; a scribble that crosses the rows millions of
    // times is scanned row by row instead, in memory bounded by one row.
    constexpr size_t kMaxBucketedCrossings = size_t(1) << 20;

    // The first pixel whose centre is at or right of x, kept within a band around the clip so
    // figures far off the surface cannot overflow.
    int firstPixelFrom(double x, double lo, double hi)
    {
        const double v = std::clamp(x - 0.5, lo, hi);
        const int i = static_cast<int>(v);
        return i + (i < v);
    }

} // namespace

void PolygonRasterizer::begin(const QRect &clip)
{
    m_clipLeft = clip.left();
    m_clipTop = clip.top();
    m_clipRight = clip.right();
    m_clipBottom = clip.bottom();
    m_rowBegin = m_clipBottom + 1;
    m_rowEnd = m_clipTop;
    m_crossingCount = 0;
    m_edges.clear();
}

template <class Point> void PolygonRasterizer::addSides(std::span<const Point> points)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    const int rowHi = m_clipBottom + 1;
    const double lo = m_clipTop, hi = rowHi;
    int rowBegin = m_rowBegin, rowEnd = m_rowEnd;
    size_t crossings = m_crossingCount;
    // Written in place: a push per edge costs more than the edge's own arithmetic.
    const size_t kept = m_edges.size();
    m_edges.resize(kept + n);
    Edge *out = m_edges.data() + kept;
    // Row r samples the line r + 0.5 and an edge counts on the rows with
    // yTop <= r + 0.5 < yBottom. Curves flattened finely leave many edges between two sample
    // lines, and a band's clip leaves out most rows: edges with both ends on one row of the
    // clip change no span, and each corner's row serves both its edges.
    double bx = points[0].x() + kSampleBias, by = points[0].y() + kSampleBias;
    int rowB = firstPixelFrom(by, lo, hi);
    for (size_t i = 0; i < n; ++i) {
        const double ax = bx, ay = by;
        const int rowA = rowB;
        const Point &next = points[i + 1 < n ? i + 1 : 0];
        bx = next.x() + kSampleBias;
        by = next.y() + kSampleBias;
        rowB = firstPixelFrom(by, lo, hi);
        if (rowA == rowB)
            continue;
        const bool down = ay < by;
        const double xTop = down ? ax : bx, yTop = down ? ay : by;
        const double xBottom = down ? bx : ax, yBottom = down ? by : ay;
        const int top = down ? rowA : rowB, bottom = down ? rowB : rowA;
        // y - 0.5 rounds down onto a whole row only for y a hair above -0.5: the rows counted
        // follow the exact condition, while the scan ends where the rounded bottoms say.
        const int first = top + (top + 0.5 < yTop);
        const int end = bottom + (bottom < rowHi && bottom + 0.5 < yBottom);
        rowBegin = std::min(rowBegin, first);
        rowEnd = std::max(rowEnd, bottom);
        crossings += static_cast<size_t>(end - first);
        // Corners near the limits of a double can overflow the slope; such an edge crosses
        // where it starts rather than at infinity or nowhere.
        double slope = (xBottom - xTop) / (yBottom - yTop);
        if (!std::isfinite(slope))
            slope = 0;
        *out++ = { yTop, yBottom, xTop, slope, first, end, down ? 1 : -1 };
    }
    m_edges.resize(static_cast<size_t>(out - m_edges.data()));
    m_rowBegin = rowBegin;
    m_rowEnd = rowEnd;
    m_crossingCount = crossings;
}

void PolygonRasterizer::addFigure(std::span<const QPointF> points)
{
    // A corner at infinity or not a number leaves the figure no inside; its other edges alone
    // would fill to the clip's edge.
    if (std::all_of(points.begin(), points.end(),
            [](const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }))
        addSides(points);
}

void PolygonRasterizer::addFigure(std::span<const QPoint> points)
{
    addSides(points);
}

const std::vector<PixelSpan> &PolygonRasterizer::finish(FillMode mode)
{
    m_spans.clear();
    m_rulesAgree = true;
    if (m_edges.empty())
        return m_spans;
    // An upright rectangle (two vertical edges, the commonest figure) needs no scan.
    if (m_edges.size() == 2 && m_edges[0].slope == 0 && m_edges[1].slope == 0
        && m_edges[0].yTop == m_edges[1].yTop && m_edges[0].yBottom == m_edges[1].yBottom
        && m_edges[0].direction != m_edges[1].direction) {
        const double left = std::min(m_edges[0].x0, m_edges[1].x0);
        const double right = std::max(m_edges[0].x0, m_edges[1].x0);
        const int x0 = std::max(firstPixelFrom(left, m_clipLeft - 1, m_clipRight + 2), m_clipLeft);
        const int x1
            = std::min(firstPixelFrom(right, m_clipLeft - 1, m_clipRight + 2), m_clipRight + 1);
        if (x1 > x0)
            for (int row = firstPixelFrom(m_edges[0].yTop, m_clipTop, m_clipBottom + 1);
                 row < m_rowEnd; ++row)
                m_spans.push_back({ row, x0, x1 });
        return m_spans;
    }
    const bool winding = mode == FillMode::Winding;
    if (m_crossingCount <= kMaxBucketedCrossings)
        scanBuckets(winding);
    else
        scanActiveEdges(winding);
    return m_spans;
}

inline void PolygonRasterizer::addRow(int row, Crossing *first, Crossing *last, bool winding)
{
    if (last - first == 2 && first[0].direction != first[1].direction) {
        // Most rows cross one simple figure: a single span, the same under either rule.
        const int x0 = std::max(
            firstPixelFrom(std::min(first[0].x, first[1].x), m_clipLeft - 1, m_clipRight + 2),
            m_clipLeft);
        const int x1 = std::min(
            firstPixelFrom(std::max(first[0].x, first[1].x), m_clipLeft - 1, m_clipRight + 2),
            m_clipRight + 1);
        if (x1 > x0)
            m_spans.push_back({ row, x0, x1 });
        return;
    }
    sortByX(first, last);
    if (winding)
        walkRow<true>(row, first, last);
    else
        walkRow<false>(row, first, last);
}

void PolygonRasterizer::sortByX(Crossing *first, Crossing *last)
{
    // Rows hold few crossings, nearly in order: an insertion sort beats a general one, until a
    // scribble makes it shift too much. Crossings at one x may end in any order: no pixel
    // centre lies between them, and touching spans merge.
    std::ptrdiff_t budget = 8 * (last - first) + 32;
    for (Crossing *i = first + 1; i < last; ++i) {
        if (!(i[-1].x > i->x))
            continue;
        const Crossing c = *i;
        Crossing *j = i;
        for (; j > first && j[-1].x > c.x; --j)
            *j = j[-1];
        *j = c;
        budget -= i - j;
        if (budget < 0) {
            std::sort(first, last, [](const Crossing &a, const Crossing &b) { return a.x < b.x; });
            return;
        }
    }
}

template <bool Winding>
void PolygonRasterizer::walkRow(int row, const Crossing *first, const Crossing *last)
{
    int count = 0, turns = 0;
    bool inside = false;
    int start = 0;
    for (const Crossing *c = first; c != last; ++c) {
        turns += c->direction;
        // Counts inside a run of equal x cover no pixel, so only those after a run matter.
        if (static_cast<unsigned>(turns + 1) > 2u && (c + 1 == last || c[1].x != c->x))
            m_rulesAgree = false;
        bool now;
        if constexpr (Winding) {
            now = turns != 0;
        } else {
            ++count;
            now = count & 1;
        }
        if (now == inside)
            continue;
        inside = now;
        // A span [xa, xb) covers the pixels whose centres x + 0.5 fall inside it.
        const int x = firstPixelFrom(c->x, m_clipLeft - 1, m_clipRight + 2);
        if (inside) {
            start = x;
            continue;
        }
        const int x0 = std::max(start, m_clipLeft);
        const int x1 = std::min(x, m_clipRight + 1);
        if (x1 <= x0)
            continue;
        if (!m_spans.empty() && m_spans.back().y == row && m_spans.back().x1 >= x0)
            m_spans.back().x1 = std::max(m_spans.back().x1, x1);
        else
            m_spans.push_back({ row, x0, x1 });
    }
}

// Each crossing goes straight to its row's slots (a counting sort by row), so most edges,
// which cross one row or none, are touched twice and never sorted.
void PolygonRasterizer::scanBuckets(bool winding)
{
    const int rows = m_rowEnd - m_rowBegin;
    if (rows <= 0)
        return;
    // First where each edge starts and stops counting, then how many cross each row, then
    // where each row's crossings begin.
    m_rowStart.assign(static_cast<size_t>(rows) + 1, 0);
    for (const Edge &e : m_edges) {
        const int end = std::min(e.endRow, m_rowEnd);
        if (e.firstRow < end) {
            ++m_rowStart[static_cast<size_t>(e.firstRow - m_rowBegin)];
            --m_rowStart[static_cast<size_t>(end - m_rowBegin)];
        }
    }
    int crossing = 0, offset = 0;
    for (int &slot : m_rowStart) {
        crossing += slot;
        slot = offset;
        offset += crossing;
    }
    m_crossings.resize(static_cast<size_t>(offset));
    Crossing *crossings = m_crossings.data();
    for (const Edge &e : m_edges) {
        int *slot = m_rowStart.data() + (e.firstRow - m_rowBegin);
        int *const endSlot = m_rowStart.data() + (std::min(e.endRow, m_rowEnd) - m_rowBegin);
        // Whole rows plus a half are exact in a double, so stepping yc adds no rounding.
        for (double yc = e.firstRow + 0.5; slot < endSlot; ++slot, yc += 1)
            crossings[(*slot)++] = { e.x0 + (yc - e.yTop) * e.slope, e.direction };
    }
    // Each row's slot now holds where the next row's crossings begin.
    Crossing *from = m_crossings.data();
    for (int r = 0; r < rows; ++r) {
        Crossing *to = m_crossings.data() + m_rowStart[static_cast<size_t>(r)];
        if (to != from)
            addRow(m_rowBegin + r, from, to, winding);
        from = to;
    }
}

void PolygonRasterizer::scanActiveEdges(bool winding)
{
    std::sort(m_edges.begin(), m_edges.end(),
        [](const Edge &a, const Edge &b) { return a.firstRow < b.firstRow; });
    m_active.clear();
    size_t next = 0;
    for (int row = m_edges.front().firstRow; row < m_rowEnd; ++row) {
        while (next < m_edges.size() && m_edges[next].firstRow <= row)
            m_active.push_back(&m_edges[next++]);
        std::erase_if(m_active, [row](const Edge *e) { return e->endRow <= row; });
        if (m_active.empty()) {
            if (next == m_edges.size())
                break;
            row = m_edges[next].firstRow - 1;
            continue;
        }
        const double yc = row + 0.5;
        m_crossings.clear();
        for (const Edge *e : m_active)
            m_crossings.push_back({ e->x0 + (yc - e->yTop) * e->slope, e->direction });
        addRow(row, m_crossings.data(), m_crossings.data() + m_crossings.size(), winding);
    }
}

} // namespace render
