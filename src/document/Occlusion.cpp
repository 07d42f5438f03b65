#include "document/Occlusion.h"

#include "base/CodeTables.h"
#include "document/lmnDraw.h"
#include "render/NullDC.h"
#include "render/PathData.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace bands {

namespace {

    constexpr int kCell = 8;
    // How near an edge may pass to a cell that still counts as inside: the fill's flattening,
    // its sample points and a smooth edge's partly covered pixels all lie well within it.
    constexpr double kMargin = 2.0;

    // Which cells of the area are covered, a bit each, a row of cells after another.
    class CoverGrid
    {
    public:
        explicit CoverGrid(const QRect &area)
            : m_left(area.left())
            , m_top(area.top())
            , m_cols((area.width() + kCell - 1) / kCell)
            , m_rows((area.height() + kCell - 1) / kCell)
            , m_words((m_cols + 63) / 64)
            , m_bits(size_t(m_rows) * size_t(m_words), 0)
        { }

        int left() const { return m_left; }
        int top() const { return m_top; }
        int cols() const { return m_cols; }
        int rows() const { return m_rows; }

        // The cell column or row of a pixel coordinate, clamped to one past either end.
        int colOf(double x) const { return clampedCell(x - m_left, m_cols); }
        int rowOf(double y) const { return clampedCell(y - m_top, m_rows); }

        // Whether every cell meeting the pixels [left, right] x [top, bottom] is covered; a box
        // that meets no cell of the area is covered too.
        bool covers(const Reach &r) const
        {
            const int c0 = std::max(colOf(r.left), 0), c1 = std::min(colOf(r.right), m_cols - 1);
            const int r0 = std::max(rowOf(r.top), 0), r1 = std::min(rowOf(r.bottom), m_rows - 1);
            if (c0 > c1 || r0 > r1)
                return true;
            const int w0 = c0 / 64, w1 = c1 / 64;
            for (int row = r0; row <= r1; ++row) {
                const uint64_t *bits = &m_bits[size_t(row) * size_t(m_words)];
                for (int w = w0; w <= w1; ++w) {
                    const int from = w == w0 ? c0 % 64 : 0, to = w == w1 ? c1 % 64 : 63;
                    const uint64_t mask = (~uint64_t(0) >> (63 - to)) & (~uint64_t(0) << from);
                    if ((bits[w] & mask) != mask)
                        return false;
                }
            }
            return true;
        }

        void set(int row, int col)
        {
            m_bits[size_t(row) * size_t(m_words) + size_t(col / 64)] |= uint64_t(1) << (col % 64);
        }

    private:
        static int clampedCell(double offset, int count)
        {
            const double cell = std::floor(offset / kCell);
            return int(std::clamp(cell, -1.0, double(count)));
        }

        int m_left, m_top, m_cols, m_rows, m_words;
        std::vector<uint64_t> m_bits;
    };

    bool fillsOpaquely(const lmnDraw &o)
    {
        const int32_t kind = o.TypeDraw();
        if (kind == TypeDraw::Text || kind == TypeDraw::TextFrame)
            return false;
        // Blend 1..254 mixes the object with what is under it.
        if (o.Blend() > 0 && o.Blend() < 255)
            return false;
        // Hatches leave their background, patterns and pictures come from files that may be
        // missing or see-through.
        if (o.FillStyle() != FillStyle::Solid && o.FillStyle() != FillStyle::Gradient)
            return false;
        // Kinds drawn by point types fill their path, which closes every figure; the others
        // fill only when closed.
        return kind == TypeDraw::Ellipse || kind == TypeDraw::PolyDraw || kind == TypeDraw::Curve
            || o.IsClosed != vb::False;
    }

    struct Side
    {
        QPointF a, b;
    };

    // The cells of `grid` lying wholly inside the closed figures of `flat` under `mode`, with no
    // edge within kMargin of them, are marked covered.
    class InteriorScan
    {
    public:
        void add(const render::FlatPath &flat, FillMode mode, CoverGrid &grid)
        {
            m_sides.clear();
            double xmin = 0, xmax = -1, ymin = 0, ymax = -1;
            for (const render::FlatFigure &figure : flat.figures) {
                if (figure.count < 2)
                    continue;
                const QPointF *p = &flat.points[size_t(figure.start)];
                for (int k = 0; k < figure.count; ++k) {
                    const QPointF a = p[k], b = p[(k + 1) % figure.count];
                    m_sides.push_back({ a, b });
                    if (xmin > xmax) {
                        xmin = xmax = a.x();
                        ymin = ymax = a.y();
                    }
                    xmin = std::min(xmin, a.x());
                    xmax = std::max(xmax, a.x());
                    ymin = std::min(ymin, a.y());
                    ymax = std::max(ymax, a.y());
                }
            }
            if (m_sides.empty())
                return;
            const int c0 = std::max(grid.colOf(xmin), 0),
                      c1 = std::min(grid.colOf(xmax), grid.cols() - 1);
            const int r0 = std::max(grid.rowOf(ymin), 0),
                      r1 = std::min(grid.rowOf(ymax), grid.rows() - 1);
            if (c0 > c1 || r0 > r1)
                return;
            const int cols = c1 - c0 + 1;
            m_edge.assign(size_t(cols) * size_t(r1 - r0 + 1), 0);
            for (const Side &side : m_sides)
                markEdgeCells(side, grid, c0, c1, r0, r1);

            for (int row = r0; row <= r1; ++row) {
                // Every cell the edges keep away from is all inside or all outside, as its
                // centre is.
                const double y = grid.top() + row * kCell + kCell / 2.0;
                m_crossings.clear();
                for (const Side &s : m_sides) {
                    if ((s.a.y() <= y) == (s.b.y() <= y))
                        continue;
                    const double x
                        = s.a.x() + (y - s.a.y()) * (s.b.x() - s.a.x()) / (s.b.y() - s.a.y());
                    m_crossings.push_back({ x, s.b.y() > s.a.y() ? 1 : -1 });
                }
                if (m_crossings.empty())
                    continue;
                std::sort(m_crossings.begin(), m_crossings.end(),
                    [](const Crossing &p, const Crossing &q) { return p.x < q.x; });
                size_t next = 0;
                int winding = 0, count = 0;
                const uint8_t *edge = &m_edge[size_t(row - r0) * size_t(cols)];
                for (int col = c0; col <= c1; ++col) {
                    const double x = grid.left() + col * kCell + kCell / 2.0;
                    while (next < m_crossings.size() && m_crossings[next].x < x) {
                        winding += m_crossings[next++].direction;
                        ++count;
                    }
                    const bool inside = mode == FillMode::Winding ? winding != 0 : (count & 1) != 0;
                    if (inside && !edge[col - c0])
                        grid.set(row, col);
                }
            }
        }

    private:
        struct Crossing
        {
            double x;
            int direction;
        };

        // Marks every cell that a point of the side comes within kMargin of (a box around the
        // cell, so the test errs only towards marking).
        void markEdgeCells(const Side &s, const CoverGrid &grid, int c0, int c1, int r0, int r1)
        {
            const int cols = c1 - c0 + 1;
            const double low = std::min(s.a.y(), s.b.y()), high = std::max(s.a.y(), s.b.y());
            const int first = std::max(grid.rowOf(low - kMargin), r0);
            const int last = std::min(grid.rowOf(high + kMargin), r1);
            for (int row = first; row <= last; ++row) {
                // The part of the side within the row's rows grown by the margin.
                const double top = grid.top() + row * kCell - kMargin;
                const double bottom = grid.top() + (row + 1) * kCell + kMargin;
                double x0, x1;
                if (s.a.y() == s.b.y()) {
                    x0 = s.a.x();
                    x1 = s.b.x();
                } else {
                    const double dy = s.b.y() - s.a.y();
                    const double t0 = std::clamp((top - s.a.y()) / dy, 0.0, 1.0);
                    const double t1 = std::clamp((bottom - s.a.y()) / dy, 0.0, 1.0);
                    x0 = s.a.x() + t0 * (s.b.x() - s.a.x());
                    x1 = s.a.x() + t1 * (s.b.x() - s.a.x());
                }
                const int from = std::max(grid.colOf(std::min(x0, x1) - kMargin), c0);
                const int to = std::min(grid.colOf(std::max(x0, x1) + kMargin), c1);
                uint8_t *edge = &m_edge[size_t(row - r0) * size_t(cols)];
                for (int col = from; col <= to; ++col)
                    edge[col - c0] = 1;
            }
        }

        std::vector<Side> m_sides;
        std::vector<Crossing> m_crossings;
        std::vector<uint8_t> m_edge;
    };

} // namespace

std::vector<char> hiddenObjects(const std::vector<lmnDraw *> &paths,
    const std::vector<Reach> &reach, const QRect &area, const Canvas::View &view, render::Rop2 mode)
{
    std::vector<char> hidden(paths.size(), 0);
    if (view.wireframe || mode != render::Rop2::CopyPen || area.isEmpty())
        return hidden;
    CoverGrid grid(area);
    // Outlines are recorded on a surface that paints nothing, as the region is.
    render::NullDC none;
    SurfaceCanvas shadow(none);
    shadow.view = view;
    render::FlatPath flat;
    InteriorScan scan;
    for (size_t i = paths.size(); i-- > 0;) {
        lmnDraw &o = *paths[i];
        const Reach &r = reach[i];
        if (!o.drawable() || r.everywhere)
            continue;
        if (r.empty() || grid.covers(r)) {
            hidden[i] = 1;
            continue;
        }
        if (!fillsOpaquely(o))
            continue;
        render::flattenPath(o.figurePath(shadow), flat);
        scan.add(flat, fillModeOf(o.FillMode()), grid);
    }
    return hidden;
}

} // namespace bands
