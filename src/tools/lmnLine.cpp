/*
 * Turns presses, moves and releases of the pointer into a box and then into a path of the drawing.
 * One drag opens the box as an inverted band, and its release stores four corners in m_Points and
 * shows handles; later drags move a corner through MoveBoxPoint, and a press away from the handles
 * goes to finishShape. While something inverted is on the page m_InvertShown is true, and it must
 * be drawn again with unchanged coordinates before those coordinates move, since the second
 * inverted drawing removes the first.
 */
#include "tools/lmnLine.h"

#include "base/PathPoint.h"
#include "render/Canvas.h"

#include <QPoint>

namespace {
int32_t whole(float v)
{
    return vb::toInt32(double(v));
}
} // namespace

void lmnLine::MouseDown(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_DrawingEdit == vb::False) {
        setInvertMode();
        // A second press while the first button is still held starts the box again.
        if (m_InvertShown)
            drawBoxBand();
        m_DrawingStarted = vb::True;
        m_StartX = m_EndX = x;
        m_StartY = m_EndY = y;
        drawBoxBand();
        m_InvertShown = true;
        return;
    }
    m_SelPoint = handleAt(x, y);
    if (m_SelPoint == 0) {
        finishShape();
        return;
    }
    setInvertMode();
    // This inverted frame is the one the first MouseMove takes away again, which is why
    // m_InvertShown is set right after it.
    DrawEditFrame(false);
    m_InvertShown = true;
    m_Dragging = vb::True;
}

void lmnLine::MouseMove(int16_t, int16_t shift, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_DrawingStarted != vb::False) {
        setInvertMode();
        if (m_InvertShown)
            drawBoxBand();
        m_EndX = x;
        // Only y passes through squareRule; x stays as the pointer gave it, so a square takes its
        // size from the horizontal distance.
        m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
        drawBoxBand();
        m_InvertShown = true;
    } else if (m_DrawingEdit != vb::False && m_Dragging != vb::False && m_SelPoint > 0) {
        setInvertMode();
        if (m_InvertShown)
            DrawEditFrame(false);
        m_EndX = x;
        m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
        MoveBoxPoint(m_SelPoint, m_EndX, m_EndY);
        DrawEditFrame(false);
        m_InvertShown = true;
    }
}

void lmnLine::MouseUp(int16_t, int16_t shift, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_DrawingStarted != vb::False) {
        setInvertMode();
        if (m_InvertShown)
            drawBoxBand();
        m_InvertShown = false;
        setCopyMode();
        m_EndX = x;
        m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
        drawBoxBand();
        // The corners must be stored before DrawEditFrame, because the outline is drawn from
        // m_Points and not from the start and end of the band.
        setBoxCorners();
        DrawEditFrame(false);
        m_DrawingStarted = vb::False;
        m_DrawingEdit = vb::True;
    } else if (m_DrawingEdit != vb::False && m_Dragging != vb::False) {
        setInvertMode();
        if (m_InvertShown)
            DrawEditFrame(false);
        m_InvertShown = false;
        setCopyMode();
        m_EndX = x;
        m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
        // The page without the frame at its old place; the grabbed handle stays red.
        Paint();
        MoveBoxPoint(m_SelPoint, m_EndX, m_EndY);
        DrawEditFrame(false);
        m_Dragging = vb::False;
    }
}

// Puts the frame back after a repaint, and restores the draw mode and style so that the canvas is
// left as it was found. It stays out while a handle is dragged: MouseUp clears m_Dragging only
// after its own Paint() and then draws the frame at the new place itself.
void lmnLine::Repainted()
{
    ShapeObject::Repainted();
    if (m_Canvas && m_DrawingEdit != vb::False && m_Dragging == vb::False) {
        const int16_t mode = m_Canvas->DrawMode, style = m_Canvas->DrawStyle;
        setCopyMode();
        DrawEditFrame(false);
        m_Canvas->DrawMode = mode;
        m_Canvas->DrawStyle = style;
    }
}

void lmnLine::DrawPoint()
{
    m_DrawingStarted = vb::False;
    m_DrawingEdit = vb::True;
    if (m_Canvas)
        m_Canvas->setCrosshairPointer();
    // From here on MoveBoxPoint moves one point alone, as a polygon's points need not form a
    // rectangle.
    m_FreeMove = vb::True;
    DrawEditFrame(true);
}

void lmnLine::setBoxCorners()
{
    const int32_t x1 = whole(m_StartX), y1 = whole(m_StartY);
    const int32_t x2 = whole(m_EndX), y2 = whole(m_EndY);
    // MoveBoxPoint relies on this order, in which neighbours share a coordinate. A drag from (10,
    // 20) to (50, 40) gives (10, 20), (50, 20), (50, 40), (10, 40).
    m_Points = { { x1, y1 }, { x2, y1 }, { x2, y2 }, { x1, y2 } };
    m_PointCount = 4;
}

void lmnLine::MoveBoxPoint(int16_t k, float x, float y)
{
    const PathPoint p { whole(x), whole(y) };
    if (m_FreeMove != vb::False) {
        if (k >= 1 && size_t(k) <= m_Points.size())
            m_Points[size_t(k - 1)] = p;
        return;
    }
    if (k < 1 || k > 4 || m_Points.size() < 4)
        return;
    m_Points[size_t(k - 1)] = p;
    PathPoint &p1 = m_Points[0], &p2 = m_Points[1], &p3 = m_Points[2], &p4 = m_Points[3];
    // The opposite corner stays fixed and each neighbour takes the one coordinate it shares with
    // k. With corners (10, 20), (50, 20), (50, 40), (10, 40), moving corner 1 to (5, 8) makes
    // corner 2 (50, 8) and corner 4 (5, 40).
    switch (k) {
    case 1:
        p2.y = p.y;
        p4.x = p.x;
        break;
    case 2:
        p1.y = p.y;
        p3.x = p.x;
        break;
    case 3:
        p2.x = p.x;
        p4.y = p.y;
        break;
    case 4:
        p1.x = p.x;
        p3.y = p.y;
        break;
    default:
        break;
    }
}

void lmnLine::drawFrameOutline()
{
    if (!m_Canvas || m_PointCount < 1)
        return;
    std::vector<QPoint> points;
    const size_t count = std::min(size_t(m_PointCount), m_Points.size());
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(m_Points[i].x, m_Points[i].y);
    m_Canvas->applyPenAndBrush(-1);
    m_Canvas->dc().polygon(points);
    touchPoints(points);
}

void lmnLine::finishShape()
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    const size_t count = std::min(size_t(std::max(m_PointCount, 0)), m_Points.size());
    if (count == 0) {
        dropUnfinished();
        return;
    }
    const double zoom = canvasZoom();
    detach();
    auto path = std::make_shared<lmnDraw>();
    // The start corner as the press gave it (the path keeps no position of its own).
    path->setCurrentX(m_StartX);
    path->setCurrentY(m_StartY);
    path->setNumPoints(int32_t(count));
    // Working points are in canvas units and the path's are free of the zoom: at zoom 2 an x of
    // 100 is stored as 50. The first point opens the figure and the last one also closes it, so
    // four corners need no fifth point.
    for (size_t i = 0; i < count; ++i) {
        const int n = int(i + 1);
        path->setX(n, double(m_Points[i].x) / zoom);
        path->setY(n, double(m_Points[i].y) / zoom);
        path->setTypePoint(n,
            n == 1               ? PointType::MoveTo
                : i + 1 == count ? (PointType::LineTo | PointType::CloseFigure)
                                 : PointType::LineTo);
    }
    path->IsClosed = vb::True;
    m_Draw = path;
    m_DrawingStarted = m_DrawingEdit = m_Dragging = vb::False;
    writePendingProperties();
    addToDrawing(float(zoom));
}
