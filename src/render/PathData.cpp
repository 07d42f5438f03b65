/*
 * Measures recorded paths and turns their curves into line segments. flattenPath walks the points
 * once, splits them into figures and passes each complete Bezier triple to appendFlattenedCubic,
 * which appends to the same point vector the figures index by start and count.
 */
#include "render/PathData.h"

#include <algorithm>
#include <cmath>

namespace render {

QRect boxOf(std::span<const QPoint> points)
{
    if (points.empty())
        return {};
    int l = points.front().x(), r = l, t = points.front().y(), b = t;
    for (const QPoint &p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    // QRect takes both corners as inclusive, so a single point gives a 1 x 1 box, not an empty
    // one.
    return QRect(QPoint(l, t), QPoint(r, b));
}

QRect PathData::controlPointRect() const
{
    return boxOf(points);
}

void appendFlattenedCubic(
    QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance, std::vector<QPointF> &out)
{
    // Uniform subdivision into n chords deviates from the curve by at most
    // (3/4) * max|second difference| / n^2, which fixes n without recursion.
    const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
    // Coordinates are pixels, far from where x * x overflows: hypot's care costs a tenth of
    // drawing a page of curves.
    const double m
        = std::sqrt(std::max(d1.x() * d1.x() + d1.y() * d1.y(), d2.x() * d2.x() + d2.y() * d2.y()));
    // With m = 48 and tolerance 0.25 this is sqrt(144), so 12 chords; m = 0 gives 0, which the
    // clamp raises to one chord.
    int n = static_cast<int>(std::ceil(std::sqrt(0.75 * m / std::max(tolerance, 1e-3))));
    n = std::clamp(n, 1, 1000);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, s = 1 - t;
        out.push_back(s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3);
    }
    out.push_back(p3);
}

void flattenPath(const PathData &path, FlatPath &out, double tolerance)
{
    out.clear();
    const int n = path.size();
    // Points into out.figures, which grows only in startFigure, where the pointer is taken afresh.
    FlatFigure *figure = nullptr;
    auto startFigure = [&](QPointF p) {
        out.figures.push_back({ static_cast<int>(out.points.size()), 0, false });
        out.points.push_back(p);
        figure = &out.figures.back();
    };
    for (int i = 0; i < n; ++i) {
        const uint8_t type = path.types[static_cast<size_t>(i)];
        const QPointF p = path.points[static_cast<size_t>(i)];
        const uint8_t kind = type & ~PointType::CloseFigure;
        if (kind == PointType::MoveTo || !figure) {
            startFigure(p);
        } else if (kind == PointType::BezierTo && i + 2 < n
            && (path.types[static_cast<size_t>(i + 1)] & ~PointType::CloseFigure)
                == PointType::BezierTo
            && (path.types[static_cast<size_t>(i + 2)] & ~PointType::CloseFigure)
                == PointType::BezierTo) {
            appendFlattenedCubic(out.points.back(), p, path.points[static_cast<size_t>(i + 1)],
                path.points[static_cast<size_t>(i + 2)], tolerance, out.points);
            // Leaves i on the curve's end point, whose type the CloseFigure test below then reads.
            i += 2;
        } else {
            out.points.push_back(p);
        }
        // Updated after every step, so a figure left open at the end of the path also has its full
        // count.
        figure->count = static_cast<int>(out.points.size()) - figure->start;
        if (path.types[static_cast<size_t>(i)] & PointType::CloseFigure) {
            figure->closed = true;
            // The next point then starts a new figure even without a MoveTo.
            figure = nullptr;
        }
    }
}

} // namespace render
