#include "render/PolygonFill.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

    // The sample point of pixel (x, y) is (x + 0.5 - 1/64, y + 0.5 - 1/64), as QPainter's aliased
    // fills and regions take it; shifting the figure by +1/64 lets the scan use exact centres.
    constexpr double kSampleBias = 1.0 / 64;

    // The first pixel whose centre is at or right of x, kept within a band around the clip so
    // figures far off the surface cannot overflow.
    int firstPixelFrom(double x, int lo, int hi)
    {
        const double v = std::clamp(x - 0.5, double(lo), double(hi));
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
    m_edges.clear();
}

void PolygonRasterizer::addEdge(double ax, double ay, double bx, double by)
{
    if (ay == by)
        return;
    const bool down = ay < by;
    if (!down) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // Row r samples the line r + 0.5 and an edge counts on the rows with ay <= r + 0.5 < by.
    // Curves flattened finely leave many edges between two sample lines, and a band's clip
    // leaves out most rows: edges on no row that is scanned change no span.
    const double firstRow = std::ceil(ay - 0.5), endRow = std::ceil(by - 0.5);
    if (firstRow >= endRow || endRow <= m_clipTop || firstRow > m_clipBottom)
        return;
    m_edges.push_back({ ay, by, ax, (bx - ax) / (by - ay), down ? 1 : -1 });
}

void PolygonRasterizer::addFigure(std::span<const QPointF> points)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = points[i], b = points[(i + 1) % n];
        addEdge(a.x() + kSampleBias, a.y() + kSampleBias, b.x() + kSampleBias, b.y() + kSampleBias);
    }
}

void PolygonRasterizer::addFigure(std::span<const QPoint> points)
{
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint a = points[i], b = points[(i + 1) % n];
        addEdge(a.x() + kSampleBias, a.y() + kSampleBias, b.x() + kSampleBias, b.y() + kSampleBias);
    }
}

const std::vector<PixelSpan> &PolygonRasterizer::finish(FillMode mode)
{
    m_spans.clear();
    m_rulesAgree = true;
    if (m_edges.empty())
        return m_spans;
    std::sort(m_edges.begin(), m_edges.end(),
        [](const Edge &a, const Edge &b) { return a.yTop < b.yTop; });
    double yMax = m_edges.front().yBottom;
    for (const Edge &e : m_edges)
        yMax = std::max(yMax, e.yBottom);
    // Row y samples the line y + 0.5.
    const double yMin = std::max(m_edges.front().yTop, double(m_clipTop) - 1);
    const int rowFirst = firstPixelFrom(yMin, m_clipTop, m_clipBottom + 1);
    const int rowEnd = firstPixelFrom(yMax, m_clipTop, m_clipBottom + 1);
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
            for (int row = rowFirst; row < rowEnd; ++row)
                m_spans.push_back({ row, x0, x1 });
        return m_spans;
    }
    m_active.clear();
    size_t next = 0;
    const bool winding = mode == FillMode::Winding;
    for (int row = rowFirst; row < rowEnd; ++row) {
        const double yc = row + 0.5;
        while (next < m_edges.size() && m_edges[next].yTop <= yc)
            m_active.push_back(&m_edges[next++]);
        size_t kept = 0;
        for (const Edge *e : m_active)
            if (e->yBottom > yc)
                m_active[kept++] = e;
        m_active.resize(kept);
        if (m_active.empty()) {
            if (next == m_edges.size())
                break;
            continue;
        }
        m_crossings.clear();
        for (const Edge *e : m_active)
            m_crossings.push_back({ e->x0 + (yc - e->yTop) * e->slope, e->direction });
        // Few crossings per row: an insertion sort beats a general one.
        for (size_t i = 1; i < m_crossings.size(); ++i) {
            const Crossing c = m_crossings[i];
            size_t j = i;
            for (; j > 0 && m_crossings[j - 1].x > c.x; --j)
                m_crossings[j] = m_crossings[j - 1];
            m_crossings[j] = c;
        }
        int count = 0;
        int start = 0;
        int wind = 0, low = 0, high = 0;
        for (const Crossing &c : m_crossings) {
            const bool before = winding ? count != 0 : (count & 1);
            count += winding ? c.direction : 1;
            wind += c.direction;
            low = std::min(low, wind);
            high = std::max(high, wind);
            const bool after = winding ? count != 0 : (count & 1);
            // A span [xa, xb) covers the pixels whose centres x + 0.5 fall inside it.
            if (!before && after) {
                start = firstPixelFrom(c.x, m_clipLeft - 1, m_clipRight + 2);
            } else if (before && !after) {
                const int x0 = std::max(start, m_clipLeft);
                const int x1 = std::min(
                    firstPixelFrom(c.x, m_clipLeft - 1, m_clipRight + 2), m_clipRight + 1);
                if (x1 <= x0)
                    continue;
                if (!m_spans.empty() && m_spans.back().y == row && m_spans.back().x1 >= x0)
                    m_spans.back().x1 = std::max(m_spans.back().x1, x1);
                else
                    m_spans.push_back({ row, x0, x1 });
            }
        }
        if (low < -1 || high > 1)
            m_rulesAgree = false;
    }
    return m_spans;
}

} // namespace render
