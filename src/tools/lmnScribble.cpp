/*
 * Records a free-hand stroke as one vertex per reported pointer position, then lets the vertices
 * be edited. A press resets the stroke and sets m_Drawing, moves append and draw one segment each,
 * and the release turns to editing by clearing m_Drawing and setting m_DrawingEdit. m_PointCount
 * is raised before AppendPoint, which sizes m_Points and m_Types to match it.
 */
#include "tools/lmnScribble.h"

#include "render/Canvas.h"

#include <QPoint>
#include <algorithm>

void lmnScribble::AppendPoint(int32_t n, float x, float y)
{
    if (n < 1)
        return;
    if (n == 1) {
        // Clearing first keeps no type of the old stroke; the resize below then fills in zeros.
        m_Points.clear();
        m_Types.clear();
    }
    // The lists end at n, so a smaller n than before cuts off the later vertices.
    m_Points.resize(size_t(n));
    m_Types.resize(size_t(n));
    m_Points[size_t(n - 1)] = { vb::toInt32(double(x)), vb::toInt32(double(y)) };
}

void lmnScribble::MouseDown(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (editing()) {
        if (!grabHandle(x, y))
            finishShape();
        return;
    }
    // A new press while recording starts the stroke again; the old one leaves the page.
    if (m_Drawing != vb::False && m_PointCount > 1)
        Paint();
    m_EndX = x;
    m_EndY = y;
    m_PointCount = 1;
    AppendPoint(1, x, y);
    setCopyMode();
    m_Canvas->CurrentX = float(m_Points[0].x);
    m_Canvas->CurrentY = float(m_Points[0].y);
    m_Drawing = vb::True;
}

void lmnScribble::MouseMove(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_Drawing != vb::False) {
        // The comparison uses the unrounded position, so two different positions that round to the
        // same point still give two vertices.
        if (x == m_EndX && y == m_EndY)
            return;
        m_EndX = x;
        m_EndY = y;
        ++m_PointCount;
        // The references below are taken after this call because growing the list may move its
        // elements. The press has stored vertex 1, so the count is at least 2 here and the index
        // of the vertex before is never negative.
        AppendPoint(m_PointCount, x, y);
        // Only the new segment is drawn, from the vertex before.
        const PathPoint &from = m_Points[size_t(m_PointCount - 2)];
        const PathPoint &to = m_Points[size_t(m_PointCount - 1)];
        m_Canvas->Line(float(from.x), float(from.y), float(to.x), float(to.y));
        touch(float(from.x), float(from.y), float(to.x), float(to.y));
    } else if (editing() && m_Dragging != vb::False) {
        dragHandle(x, y);
    }
}

void lmnScribble::MouseUp(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_Drawing != vb::False) {
        // The release adds no vertex of its own; the stroke ends at the last position a move
        // reported.
        DrawEditFrame(false);
        m_Drawing = vb::False;
        m_DrawingEdit = vb::True;
    } else if (editing() && m_Dragging != vb::False) {
        releaseHandle(x, y);
    }
}

void lmnScribble::KeyUp(int16_t keyCode, int16_t)
{
    // Any vertex may go, the first too.
    deleteKey(keyCode, 1);
}

void lmnScribble::DrawPoint()
{
    // A free line read from a drawing is closed when its path is.
    IsClosed = m_Draw->IsClosed != vb::False ? vb::True : vb::False;
    // With recording off, a move can only drag a handle and does not append a vertex.
    m_Drawing = vb::False;
    PointChain::DrawPoint();
}

void lmnScribble::drawFrameOutline()
{
    if (!m_Canvas || m_PointCount < 1)
        return;
    const std::vector<QPoint> points = framePoints();
    m_Canvas->applyPenAndBrush(-1);
    if (IsClosed != vb::False)
        m_Canvas->dc().polygon(points);
    else
        m_Canvas->dc().polyline(points);
    touchPoints(points);
}

void lmnScribble::finishShape()
{
    const double zoom = canvasZoom();
    m_Drawing = vb::False;
    // A press without movement leaves one vertex, which passes this test although complete() asks
    // for two.
    if (m_PointCount < 1) {
        // A stroke that was never drawn adds nothing.
        m_DrawingStarted = m_DrawingEdit = m_Dragging = vb::False;
        dropUnfinished();
        return;
    }
    detach();
    addPathFromWorkingPoints(zoom);
}
