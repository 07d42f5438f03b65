/*
 * Builds a chain of vertices press by press and then lets its points be edited. While the chain
 * grows, a rubber segment runs from m_LastX, m_LastY to m_EndX, m_EndY; it is erased before either
 * end changes and shown again afterwards. Ending the chain switches to editing, where presses,
 * moves and releases go to the handle methods, and finishShape turns the working points into a
 * path.
 */
#include "tools/lmnPolygon.h"

#include "render/Canvas.h"

#include <QPoint>
#include <algorithm>
#include <cstddef>

void lmnPolygon::showRubber()
{
    setInvertMode();
    // A segment without length is not drawn, and m_InvertShown then stays false because the
    // callers have erased the old one first.
    if (m_LastX != m_EndX || m_LastY != m_EndY) {
        drawBand(m_LastX, m_LastY, m_EndX, m_EndY, false);
        m_InvertShown = true;
    }
}

void lmnPolygon::eraseRubber()
{
    if (!m_InvertShown)
        return;
    setInvertMode();
    // Inverting the same segment again removes it, so the four coordinates must still be those it
    // was shown with.
    drawBand(m_LastX, m_LastY, m_EndX, m_EndY, false);
    m_InvertShown = false;
}

void lmnPolygon::placed(const PathPoint &p)
{
    setInvertMode();
    // Both ends meet on the rounded vertex, so no rubber segment shows until the pointer leaves
    // it.
    m_LastX = m_EndX = float(p.x);
    m_LastY = m_EndY = float(p.y);
}

void lmnPolygon::endPlacing()
{
    setCopyMode();
    DrawEditFrame(false);
    m_DrawingStarted = vb::False;
    m_DrawingEdit = vb::True;
}

void lmnPolygon::MouseDown(int16_t button, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (editingPress(x, y))
        return;
    eraseRubber();
    if (button & 1) {
        if (!appendWorkingPoint(x, y, PointType::LineTo)) {
            // The refused point changes nothing, so the rubber segment erased above comes back.
            showRubber();
            return;
        }
        const PathPoint &p = m_Points.back();
        if (m_PointCount > 1) {
            // The new side stays on the page.
            setCopyMode();
            // This must come before placed(), which overwrites the previous vertex in m_LastX and
            // m_LastY.
            drawBand(m_LastX, m_LastY, float(p.x), float(p.y), false);
        }
        placed(p);
        return;
    }
    // Another button ends the chain; it adds no vertex.
    endPlacing();
}

void lmnPolygon::MouseMove(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (m_DrawingStarted != vb::False) {
        eraseRubber();
        m_EndX = x;
        m_EndY = y;
        showRubber();
    } else if (editing() && m_Dragging != vb::False) {
        dragHandle(x, y);
    }
}

void lmnPolygon::MouseUp(int16_t, int16_t, float x, float y)
{
    if (m_Canvas && editing() && m_Dragging != vb::False)
        releaseHandle(x, y);
}

void lmnPolygon::KeyUp(int16_t keyCode, int16_t)
{
    // The first vertex stays.
    deleteKey(keyCode, 2);
}

void lmnPolygon::drawFrameOutline()
{
    if (!m_Canvas || m_PointCount < 1)
        return;
    const std::vector<QPoint> points = framePoints();
    const size_t count = points.size();
    m_Canvas->applyPenAndBrush(-1);
    if (m_Pending.TypeDraw == TypeDraw::PolyDraw) {
        std::vector<uint8_t> types(
            m_Types.begin(), m_Types.begin() + std::ptrdiff_t(std::min(count, m_Types.size())));
        // Each point needs a type, so missing ones count as straight sides: five points with three
        // types gain two line-to entries.
        types.resize(count, PointType::LineTo);
        m_Canvas->dc().polyDraw(points, types);
    } else if (IsClosed != vb::False || IsBox != vb::False) {
        m_Canvas->dc().polygon(points);
    } else {
        m_Canvas->dc().polyline(points);
    }
    touchPoints(points);
}

void lmnPolygon::finishShape()
{
    const double zoom = canvasZoom();
    m_DrawingStarted = m_DrawingEdit = m_Dragging = vb::False;
    if (m_PointCount < 2) {
        dropUnfinished();
        return;
    }
    detach();
    // At least two points are left here, so the opening type and the closing type never fall on
    // the same entry.
    m_Types.resize(size_t(m_PointCount));
    m_Types.front() = PointType::MoveTo;
    if (IsClosed != vb::False)
        m_Types.back() = closingType();
    addPathFromWorkingPoints(zoom);
}
