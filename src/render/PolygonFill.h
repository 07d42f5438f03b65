#pragma once

#include "render/PathData.h"
#include "render/WideStroke.h"

#include <span>
#include <vector>

namespace render {

// Scan-converts closed figures into pixel spans without antialiasing, by the rule the raster
// surface and regions share: a pixel is inside when its sample point (a hair above and left of
// its centre) is inside under the fill rule. Buffers are kept between fills.
class PolygonRasterizer
{
public:
    void begin(const QRect &clip);
    // Adds a figure; it counts as closed.
    void addFigure(std::span<const QPointF> points);
    void addFigure(std::span<const QPoint> points);
    // The filled spans, disjoint and sorted by row then x; valid until the next begin() or
    // finish(). The same figures may be finished again under the other rule.
    const std::vector<PixelSpan> &finish(FillMode mode);
    // After finish(): whether every winding count met on the scanned rows lay within -1..1, so
    // that both fill rules give the same spans and one scan can serve both.
    bool rulesAgree() const { return m_rulesAgree; }

private:
    struct Edge
    {
        // Left unset, so that room for a figure's edges costs nothing before they are written.
        Edge() { }
        Edge(double top, double bottom, double x, double dxdy, int first, int end, int dir)
            : yTop(top)
            , yBottom(bottom)
            , x0(x)
            , slope(dxdy)
            , firstRow(first)
            , endRow(end)
            , direction(dir)
        { }
        double yTop, yBottom; // yTop < yBottom
        double x0, slope; // x at yTop and dx/dy
        int firstRow, endRow; // the rows of the clip it crosses
        int direction; // +1 downwards, -1 upwards
    };
    struct Crossing
    {
        double x;
        int direction;
    };
    // Adds the sides of a closed figure, shifted so that sample points are pixel centres.
    template <class Point> void addSides(std::span<const Point> points);
    void scanBuckets(bool winding);
    void scanActiveEdges(bool winding);
    void addRow(int row, Crossing *first, Crossing *last, bool winding);
    static void sortByX(Crossing *first, Crossing *last);
    template <bool Winding> void walkRow(int row, const Crossing *first, const Crossing *last);

    int m_clipLeft = 0, m_clipTop = 0, m_clipRight = -1, m_clipBottom = -1; // inclusive
    int m_rowBegin = 0, m_rowEnd = 0; // the rows any edge crosses
    size_t m_crossingCount = 0;
    bool m_rulesAgree = true;
    std::vector<Edge> m_edges;
    std::vector<const Edge *> m_active;
    std::vector<int> m_rowStart;
    std::vector<Crossing> m_crossings;
    std::vector<PixelSpan> m_spans;
};

} // namespace render
