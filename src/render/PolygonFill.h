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
    // The filled spans, disjoint and sorted by row then x; valid until the next begin().
    const std::vector<PixelSpan> &finish(FillMode mode);
    // After finish(): whether every winding count of the scan stayed within -1..1, so the spans
    // are the same under either fill rule.
    bool rulesAgree() const { return m_rulesAgree; }

private:
    struct Edge
    {
        double yTop, yBottom; // yTop < yBottom
        double x0, slope; // x at yTop and dx/dy
        int direction; // +1 downwards, -1 upwards
    };
    struct Crossing
    {
        double x;
        int direction;
    };
    void addEdge(double ax, double ay, double bx, double by);

    int m_clipLeft = 0, m_clipTop = 0, m_clipRight = -1, m_clipBottom = -1; // inclusive
    std::vector<Edge> m_edges;
    std::vector<const Edge *> m_active;
    std::vector<Crossing> m_crossings;
    std::vector<PixelSpan> m_spans;
    bool m_rulesAgree = true;
};

} // namespace render
