/*
 * Turns a mouse drag into an ellipse made of Bezier segments. The press fixes one corner, moves
 * erase and redraw an inverted band, and the release converts the box to drawing units, builds a
 * new path and hands the object over. Band and final path share EllipseBezierPoints, so both have
 * the same form; m_Drawing makes moves and releases outside a drag do nothing.
 */
#include "tools/lmnEllipse.h"

#include "geometry/M2Ops.h"
#include "render/Canvas.h"

#include <QPoint>
#include <cmath>

std::array<PathPoint, 13> lmnEllipse::EllipseBezierPoints(float x0, float y0, float w, float h)
{
    // The control distance of a quarter circle: 2 (sqrt 2 - 1) / 3 of the radius.
    const double k = (std::sqrt(2.0) - 1) * 0.6666666666666666;
    // k multiplies the full width and height, so it comes to about 0.552 of each half-axis. With
    // x0 = 0 and w = 100, kw is about 27.6 and the points along the y0 side lie at x = 78, 50 and
    // 22.
    const float kw = float(k * w), kh = float(k * h);
    const double hw = double(w) / 2, hh = double(h) / 2;
    const double offsets[13][2] = { { w, hh }, { w, hh - kh }, { hw + kw, 0 }, { hw, 0 },
        { hw - kw, 0 }, { 0, hh - kh }, { 0, hh }, { 0, hh + kh }, { hw - kw, h }, { hw, h },
        { hw + kw, h }, { w, hh + kh }, { w, hh } };
    std::array<PathPoint, 13> points;
    for (size_t i = 0; i < points.size(); ++i) {
        // Each offset goes from the corner as a distance and a direction, as the polygon
        // corners of the same module do, before it is rounded.
        const double dx = offsets[i][0], dy = offsets[i][1];
        const double r = std::sqrt(dx * dx + dy * dy);
        const double phi = M2Ops::AngleOf(dy, dx);
        points[i] = { vb::toInt32(double(x0) + r * std::cos(phi)),
            vb::toInt32(double(y0) + r * std::sin(phi)) };
    }
    return points;
}

void lmnEllipse::DrawEllipseOutline()
{
    if (!m_Canvas)
        return;
    const auto points
        = EllipseBezierPoints(m_StartX, m_StartY, m_EndX - m_StartX, m_EndY - m_StartY);
    std::vector<QPoint> chain;
    chain.reserve(points.size());
    for (const PathPoint &p : points)
        chain.emplace_back(p.x, p.y);
    m_Canvas->applyPenAndBrush(-1);
    m_Canvas->dc().polyBezier(chain);
    touchPoints(chain);
}

void lmnEllipse::MouseDown(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    setInvertMode();
    // A second press while the first button is still held starts the box again.
    if (m_Drawing != vb::False && m_InvertShown)
        DrawEllipseOutline();
    m_Drawing = vb::True;
    m_Canvas->setAutoRedraw(false);
    // Both corners start at the press, so the first band has no extent. It is drawn and noted all
    // the same, which lets the next move erase before it draws.
    m_StartX = m_EndX = x;
    m_StartY = m_EndY = y;
    DrawEllipseOutline();
    m_InvertShown = true;
}

void lmnEllipse::MouseMove(int16_t, int16_t shift, float x, float y)
{
    if (!m_Canvas || m_Drawing == vb::False)
        return;
    setInvertMode();
    if (m_InvertShown)
        DrawEllipseOutline();
    m_EndX = x;
    // With Ctrl alone, a start at (10, 10) and the pointer at (40, 90) give a side of 30, so the
    // end corner is (40, 40).
    m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
    DrawEllipseOutline();
    m_InvertShown = true;
}

void lmnEllipse::MouseUp(int16_t, int16_t shift, float x, float y)
{
    if (!m_Canvas || m_Drawing == vb::False)
        return;
    m_Canvas->setAutoRedraw(true);
    setInvertMode();
    // The band is erased while the page is still inverting and the corners still hold the last
    // drawn box; after either changes, this call would leave a second figure instead.
    if (m_InvertShown)
        DrawEllipseOutline();
    m_InvertShown = false;
    setCopyMode();
    m_EndX = x;
    m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
    m_Drawing = vb::False;

    // Dividing before the points are computed makes them whole drawing units, not pixels: at zoom
    // 2, a drag from x = 20 to 220 becomes 10 to 110. The zoom belongs to the attached page, so it
    // is read before detach().
    const float zoom = canvasZoom();
    m_StartX /= zoom;
    m_StartY /= zoom;
    m_EndX /= zoom;
    m_EndY /= zoom;
    const auto points
        = EllipseBezierPoints(m_StartX, m_StartY, m_EndX - m_StartX, m_EndY - m_StartY);
    detach();
    auto path = std::make_shared<lmnDraw>();
    path->setNumPoints(int32_t(points.size()));
    for (int i = 1; i <= int(points.size()); ++i) {
        path->setX(i, points[size_t(i - 1)].x);
        path->setY(i, points[size_t(i - 1)].y);
        path->setTypePoint(i, PointType::BezierTo);
    }
    // The chain ends where it began, which is also where the figure starts.
    path->setX(13, points[0].x);
    path->setY(13, points[0].y);
    path->setTypePoint(1, PointType::MoveTo);
    // The new path must be in place first, because writePendingProperties() writes to the inner
    // path through the setters; the object is handed over only once it is complete.
    m_Draw = path;
    writePendingProperties();
    addToDrawing(zoom);
}
