#include "render/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace render {

namespace {

    // QPainter's aliased fills sample a hair above and left of the pixel centre (1/64 pixel), so a
    // centre lying exactly on a right or bottom edge is inside. Shifting the figure by the same
    // amount keeps regions equal to what fills paint.
    constexpr double kSampleBias = 1.0 / 64;

    struct Edge
    {
        double yTop, yBottom; // yTop < yBottom
        double x0, slope; // x at yTop and dx/dy
        int direction; // +1 downwards, -1 upwards, for the winding rule
    };

    struct Crossing
    {
        double x;
        int direction;
        bool operator<(const Crossing &o) const { return x < o.x; }
    };

    // The spans of one row from its crossings (sorted here): a span [xa, xb) covers the pixels
    // whose centres x + 0.5 fall inside it; touching spans are joined so the band stays in
    // QRegion's canonical form.
    void rowSpans(
        std::vector<Crossing> &crossings, FillMode mode, std::vector<std::pair<int, int>> &spans)
    {
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        int winding = 0;
        for (size_t i = 0; i < crossings.size(); ++i) {
            const int before = winding;
            winding += (mode == FillMode::Winding) ? crossings[i].direction : 1;
            const bool insideAfter = (mode == FillMode::Winding) ? winding != 0 : (winding & 1);
            const bool insideBefore = (mode == FillMode::Winding) ? before != 0 : (before & 1);
            if (!insideBefore && insideAfter) {
                spans.emplace_back(static_cast<int>(std::ceil(crossings[i].x - 0.5)), 0);
            } else if (insideBefore && !insideAfter && !spans.empty()) {
                const int end = static_cast<int>(std::ceil(crossings[i].x - 0.5));
                if (end > spans.back().first)
                    spans.back().second = end;
                else
                    spans.pop_back();
            }
        }
        size_t w = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (w > 0 && spans[i].first <= spans[w - 1].second)
                spans[w - 1].second = std::max(spans[w - 1].second, spans[i].second);
            else
                spans[w++] = spans[i];
        }
        spans.resize(w);
    }

    // Where an edge crosses the sampling line of row y: the one expression every scan uses.
    double crossingAt(const Edge &e, double yc)
    {
        return e.x0 + (yc - e.yTop) * e.slope;
    }

    // Coordinates far outside any surface would only cost time: regions live within int16-ish
    // page space anyway, so scans are limited to a generous band.
    constexpr double kLimit = 1 << 24;

    // Scan conversion at pixel centres: row y samples the line y + 0.5. `row(y, spans)` gets
    // every row from the first to the last the edges reach, its spans sorted, touching ones
    // joined.
    template <typename Row> void scanRows(std::vector<Edge> &edges, FillMode mode, Row row)
    {
        if (edges.empty())
            return;
        std::sort(edges.begin(), edges.end(),
            [](const Edge &a, const Edge &b) { return a.yTop < b.yTop; });
        double yMin = edges.front().yTop, yMax = yMin;
        for (const Edge &e : edges)
            yMax = std::max(yMax, e.yBottom);
        const int rowFirst = static_cast<int>(std::ceil(std::max(yMin, -kLimit) - 0.5));
        const int rowEnd = static_cast<int>(std::ceil(std::min(yMax, kLimit) - 0.5));

        std::vector<const Edge *> active;
        std::vector<Crossing> crossings;
        std::vector<std::pair<int, int>> spans;
        size_t next = 0;
        for (int y = rowFirst; y < rowEnd; ++y) {
            const double yc = y + 0.5;
            while (next < edges.size() && edges[next].yTop <= yc)
                active.push_back(&edges[next++]);
            std::erase_if(active, [yc](const Edge *e) { return e->yBottom <= yc; });
            crossings.clear();
            for (const Edge *e : active)
                if (e->yTop <= yc)
                    crossings.push_back({ crossingAt(*e, yc), e->direction });
            rowSpans(crossings, mode, spans);
            row(y, spans);
        }
    }

    QRegion scanConvert(std::vector<Edge> &edges, FillMode mode)
    {
        std::vector<QRect> rects;
        std::vector<std::pair<int, int>> previousSpans;
        int bandTop = 0, last = 0;
        auto flushBand = [&](int rowEndExclusive) {
            for (auto [a, b] : previousSpans)
                rects.emplace_back(QPoint(a, bandTop), QPoint(b - 1, rowEndExclusive - 1));
        };
        scanRows(edges, mode, [&](int y, const std::vector<std::pair<int, int>> &spans) {
            last = y + 1;
            if (spans != previousSpans) {
                flushBand(y);
                previousSpans = spans;
                bandTop = y;
            }
        });
        flushBand(last);
        QRegion region;
        if (!rects.empty())
            region.setRects(rects.data(), static_cast<int>(rects.size()));
        return region;
    }

    // The box of the area from the few rows that decide it, when they do: its top and bottom
    // are the first and last rows with pixels, a few rows in from those the edges reach, and its
    // left and right the leftmost and rightmost crossings of any row (where a crossing is furthest
    // out, its row's crossing x moves linearly along each edge, so at one of the edge's end rows)
    // when the span starting or ending there has pixels. Every span starts and ends at a crossing,
    // so no row reaches further. Null when one of those rows says nothing (a sliver with no pixel).
    std::optional<BoxL> boxFromExtremeRows(const std::vector<Edge> &edges, FillMode mode)
    {
        if (edges.empty())
            return std::nullopt;
        double yMin = edges.front().yTop, yMax = edges.front().yBottom;
        for (const Edge &e : edges) {
            yMin = std::min(yMin, e.yTop);
            yMax = std::max(yMax, e.yBottom);
        }
        if (yMin < -kLimit || yMax > kLimit)
            return std::nullopt;
        const int rowFirst = static_cast<int>(std::ceil(yMin - 0.5));
        const int rowEnd = static_cast<int>(std::ceil(yMax - 0.5));
        if (rowFirst >= rowEnd)
            return std::nullopt;
        // The rows an edge is active on, as the scan takes it: yTop <= y + 0.5 < yBottom.
        auto firstRow = [](double yTop) {
            int y = static_cast<int>(std::ceil(yTop - 0.5));
            while (y + 0.5 < yTop)
                ++y;
            while (y - 0.5 >= yTop)
                --y;
            return y;
        };
        double leftX = std::numeric_limits<double>::infinity(), rightX = -leftX;
        int leftRow = 0, rightRow = 0;
        for (const Edge &e : edges) {
            const int first = std::max(firstRow(e.yTop), rowFirst);
            const int last = std::min(firstRow(e.yBottom) - 1, rowEnd - 1);
            if (first > last)
                continue;
            for (const int y : { first, last }) {
                const double x = crossingAt(e, y + 0.5);
                if (x < leftX) {
                    leftX = x;
                    leftRow = y;
                }
                if (x > rightX) {
                    rightX = x;
                    rightRow = y;
                }
            }
        }
        if (!(leftX <= rightX))
            return std::nullopt;
        std::vector<Crossing> crossings;
        std::vector<std::pair<int, int>> spans;
        auto spansAt = [&](int y) -> const std::vector<std::pair<int, int>> & {
            const double yc = y + 0.5;
            crossings.clear();
            for (const Edge &e : edges)
                if (e.yTop <= yc && yc < e.yBottom)
                    crossings.push_back({ crossingAt(e, yc), e.direction });
            rowSpans(crossings, mode, spans);
            return spans;
        };
        const int left = static_cast<int>(std::ceil(leftX - 0.5));
        const int right = static_cast<int>(std::ceil(rightX - 0.5));
        // A curve's first and last rows are often slivers with no pixel: a few rows in.
        constexpr int kRowsIn = 8;
        int top = rowFirst, bottom = rowEnd;
        while (spansAt(top).empty())
            if (++top == rowEnd || top - rowFirst > kRowsIn)
                return std::nullopt;
        while (spansAt(bottom - 1).empty())
            if (--bottom == top || rowEnd - bottom > kRowsIn)
                return std::nullopt;
        if (spansAt(leftRow).empty() || spans.front().first != left)
            return std::nullopt;
        if (spansAt(rightRow).empty() || spans.back().second != right)
            return std::nullopt;
        return BoxL { left, top, right, bottom };
    }

    BoxL boxOf(std::vector<Edge> &edges, FillMode mode)
    {
        if (const std::optional<BoxL> box = boxFromExtremeRows(edges, mode))
            return *box;
        BoxL box { std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
            std::numeric_limits<int>::min(), std::numeric_limits<int>::min() };
        scanRows(edges, mode, [&box](int y, const std::vector<std::pair<int, int>> &spans) {
            if (spans.empty())
                return;
            box.left = std::min(box.left, spans.front().first);
            box.right = std::max(box.right, spans.back().second);
            box.top = std::min(box.top, y);
            box.bottom = y + 1;
        });
        return box.right < box.left ? BoxL {} : box;
    }

    void addFigureEdges(const QPointF *points, int count, std::vector<Edge> &edges)
    {
        const QPointF bias(kSampleBias, kSampleBias);
        for (int i = 0; i < count; ++i) {
            const QPointF a = points[i] + bias, b = points[(i + 1) % count] + bias;
            if (a.y() == b.y())
                continue;
            const bool down = a.y() < b.y();
            const QPointF top = down ? a : b, bottom = down ? b : a;
            edges.push_back({ top.y(), bottom.y(), top.x(),
                (bottom.x() - top.x()) / (bottom.y() - top.y()), down ? 1 : -1 });
        }
    }

    void flatPathEdges(const FlatPath &path, std::vector<Edge> &edges)
    {
        for (const FlatFigure &f : path.figures)
            addFigureEdges(path.points.data() + f.start, f.count, edges);
    }

    // Finer than the drawing tolerance: the region is asked about single pixels, and a chord
    // a quarter pixel inside the curve would drop edge pixels that the fill paints.
    std::vector<Edge> pathEdges(const PathData &path)
    {
        FlatPath flat;
        flattenPath(path, flat, 0.05);
        std::vector<Edge> edges;
        flatPathEdges(flat, edges);
        return edges;
    }

} // namespace

Region Region::fromRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return {};
    return Region(QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))));
}

Region Region::fromPolygon(std::span<const QPoint> points, FillMode mode)
{
    std::vector<QPointF> pts(points.begin(), points.end());
    std::vector<Edge> edges;
    addFigureEdges(pts.data(), static_cast<int>(pts.size()), edges);
    return Region(scanConvert(edges, mode));
}

Region Region::fromPath(const PathData &path, FillMode mode)
{
    std::vector<Edge> edges = pathEdges(path);
    return Region(scanConvert(edges, mode));
}

BoxL Region::boxOfPath(const PathData &path, FillMode mode)
{
    // A row meets the figures of two groups whose boxes do not meet only on either side of the
    // gap between them, and a group of closed figures adds nothing to the winding count beyond
    // its right end: so the area of the whole is the areas of such groups side by side, and
    // its box theirs together. A group that cannot reach past the box found so far (a letter
    // in the middle of a label) need not be scanned at all.
    struct Figure
    {
        int start = 0, end = 0; // points [start, end)
        QRect box; // of its points, bounds inclusive
        int group = 0;
    };
    std::vector<Figure> figures;
    const int n = path.size();
    for (int i = 0; i < n; ++i) {
        if (figures.empty()
            || (path.types[size_t(i)] & ~PointType::CloseFigure) == PointType::MoveTo)
            figures.push_back({ i, i, {}, int(figures.size()) });
        figures.back().end = i + 1;
    }
    constexpr size_t kFewest = 3, kMost = 128;
    if (figures.size() < kFewest || figures.size() > kMost) {
        std::vector<Edge> edges = pathEdges(path);
        return boxOf(edges, mode);
    }
    for (Figure &f : figures)
        f.box
            = boxOf(std::span<const QPoint>(path.points.data() + f.start, size_t(f.end - f.start)));
    // Figures whose boxes meet are one group (each takes the smallest number among those it
    // meets, until nothing changes).
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t a = 0; a < figures.size(); ++a)
            for (size_t b = a + 1; b < figures.size(); ++b)
                if (figures[a].group != figures[b].group
                    && figures[a].box.intersects(figures[b].box)) {
                    const int group = std::min(figures[a].group, figures[b].group);
                    figures[a].group = figures[b].group = group;
                    changed = true;
                }
    }
    struct Group
    {
        std::vector<const Figure *> figures;
        BoxL reach; // every pixel its area can have
    };
    std::vector<Group> groups(figures.size());
    for (const Figure &f : figures) {
        Group &g = groups[size_t(f.group)];
        // A pixel is inside when its centre, a hair above and left, is: the centres of a
        // figure's pixels lie within its points' box, so its pixels end where that box ends.
        const BoxL reach { f.box.left(), f.box.top(), f.box.right(), f.box.bottom() };
        if (g.figures.empty())
            g.reach = reach;
        g.reach = { std::min(g.reach.left, reach.left), std::min(g.reach.top, reach.top),
            std::max(g.reach.right, reach.right), std::max(g.reach.bottom, reach.bottom) };
        g.figures.push_back(&f);
    }
    std::erase_if(groups, [](const Group &g) { return g.figures.empty(); });
    // Those reaching furthest first, so that the box soon holds most of the others.
    std::stable_sort(groups.begin(), groups.end(),
        [](const Group &a, const Group &b) { return a.reach.left < b.reach.left; });
    auto furthest = [&](auto better) {
        return std::min_element(groups.begin(), groups.end(), better) - groups.begin();
    };
    std::vector<size_t> order { 0, size_t(furthest([](const Group &a, const Group &b) {
                                   return a.reach.right > b.reach.right;
                               })),
        size_t(furthest([](const Group &a, const Group &b) { return a.reach.top < b.reach.top; })),
        size_t(furthest(
            [](const Group &a, const Group &b) { return a.reach.bottom > b.reach.bottom; })) };
    for (size_t i = 0; i < groups.size(); ++i)
        order.push_back(i);

    std::optional<BoxL> found;
    std::vector<bool> done(groups.size(), false);
    PathData part;
    for (const size_t g : order) {
        if (done[g])
            continue;
        done[g] = true;
        const BoxL &reach = groups[g].reach;
        if (found && reach.left >= found->left && reach.right <= found->right
            && reach.top >= found->top && reach.bottom <= found->bottom)
            continue;
        part.clear();
        for (const Figure *f : groups[g].figures) {
            part.points.insert(
                part.points.end(), path.points.begin() + f->start, path.points.begin() + f->end);
            part.types.insert(
                part.types.end(), path.types.begin() + f->start, path.types.begin() + f->end);
        }
        std::vector<Edge> edges = pathEdges(part);
        const BoxL box = boxOf(edges, mode);
        if (box == BoxL {})
            continue;
        found = found ? BoxL { std::min(found->left, box.left), std::min(found->top, box.top),
            std::max(found->right, box.right), std::max(found->bottom, box.bottom) }
                      : box;
    }
    return found.value_or(BoxL {});
}

Region Region::fromFlatPath(const FlatPath &path, FillMode mode)
{
    std::vector<Edge> edges;
    flatPathEdges(path, edges);
    return Region(scanConvert(edges, mode));
}

BoxL Region::box() const
{
    if (m_region.isEmpty())
        return {};
    const QRect r = m_region.boundingRect();
    return { r.left(), r.top(), r.right() + 1, r.bottom() + 1 };
}

Region Region::combined(const Region &other, Combine mode) const
{
    switch (mode) {
    case Combine::And:
        return Region(m_region.intersected(other.m_region));
    case Combine::Or:
        return Region(m_region.united(other.m_region));
    case Combine::Xor:
        return Region(m_region.xored(other.m_region));
    case Combine::Diff:
        return Region(m_region.subtracted(other.m_region));
    case Combine::Copy:
        return *this;
    }
    return *this;
}

} // namespace render
