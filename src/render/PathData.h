#pragma once

#include "base/CodeTables.h"
#include "base/PathPoint.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

namespace render {

// A recorded path: integer device points, each with its PointType (plus PointType::CloseFigure on
// the last point of a closed figure). Every figure starts with a PointType::MoveTo; Bezier points
// come in threes (two control points, then the end).
struct PathData
{
    std::vector<QPoint> points;
    std::vector<uint8_t> types;

    bool isEmpty() const { return points.empty(); }
    int size() const { return static_cast<int>(points.size()); }
    void clear()
    {
        points.clear();
        types.clear();
    }
    // The box of all points including control points; empty for an empty path.
    QRect controlPointRect() const;
};

// The box of `points`, bounds inclusive; empty for none.
QRect boxOf(std::span<const QPoint> points);

// One figure of a flattened path: a range of FlatPath::points.
struct FlatFigure
{
    int start = 0;
    int count = 0;
    bool closed = false;
};

// A path with its curves replaced by line segments. Points keep sub-pixel precision so a
// region built from them matches what a fill of the curved path covers.
struct FlatPath
{
    std::vector<QPointF> points;
    std::vector<FlatFigure> figures;

    void clear()
    {
        points.clear();
        figures.clear();
    }
};

// Default flattening tolerance: a quarter pixel, below what the eye or a region can tell.
constexpr double kFlatness = 0.25;

// Appends the cubic p0..p3 as line segments to `out` (p0 itself is not appended), with the
// distance between the curve and its chords below `tolerance`.
void appendFlattenedCubic(
    QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance, std::vector<QPointF> &out);

// Flattens every figure of `path` into `out` (cleared first). Bezier points that are not in
// complete threes are treated as line points, so a damaged path still draws something sane.
void flattenPath(const PathData &path, FlatPath &out, double tolerance = kFlatness);

} // namespace render
