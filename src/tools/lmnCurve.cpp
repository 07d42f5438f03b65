/*
 * Runs the mouse side of a Bezier chain: presses store points and redraw the chain, moves carry an
 * inverted marker, and the same handlers drag handles while editing. m_InvertShown says whether a
 * marker stands at (m_EndX, m_EndY), so it must be erased there before the position or the drawing
 * mode changes.
 */
#include "tools/lmnCurve.h"

#include "render/Canvas.h"

#include <QPoint>
#include <algorithm>
#include <cstddef>

// Draws in whatever mode the caller has set: inverted, a second call removes the marker; in copy
// mode it stays. The page's fill style is put back afterwards.
void lmnCurve::drawMarker(float x, float y)
{
    if (!m_Canvas)
        return;
    const int16_t fillStyle = m_Canvas->FillStyle;
    m_Canvas->FillStyle = FillStyle::Transparent;
    m_Canvas->Box(x - 2, y - 2, x + 2, y + 2, MarkerColor);
    m_Canvas->FillStyle = fillStyle;
    touch(x - 2, y - 2, x + 2, y + 2);
}

void lmnCurve::MouseDown(int16_t button, int16_t, float x, float y)
{
    if (!m_Canvas)
        return;
    if (editingPress(x, y))
        return;
    if (m_InvertShown) {
        setInvertMode();
        drawMarker(m_EndX, m_EndY);
        m_InvertShown = false;
    }
    if (button & 1) {
        // The first point opens the figure and later ones continue it. If the point is not taken,
        // the press draws nothing more.
        if (!appendWorkingPoint(x, y, m_PointCount == 0 ? PointType::MoveTo : PointType::BezierTo))
            return;
        // The stored point is in whole pixels, so the marker is drawn from it and not from x and
        // y.
        const PathPoint &p = m_Points.back();
        // The point's marker and the chain so far stay on the page.
        setCopyMode();
        drawMarker(float(p.x), float(p.y));
        DrawEditFrame(false);
        placed(p);
        return;
    }
    // Another button ends the chain; it adds no point.
    endPlacing();
}

void lmnCurve::MouseMove(int16_t button, int16_t, float x, float y)
{
    // Only while the left button alone is held.
    if (!m_Canvas || button != 1)
        return;
    if (m_DrawingStarted != vb::False) {
        setInvertMode();
        // The old marker has to go before m_EndX and m_EndY are overwritten, as they are the only
        // record of its place.
        if (m_InvertShown)
            drawMarker(m_EndX, m_EndY);
        m_EndX = x;
        m_EndY = y;
        drawMarker(x, y);
        m_InvertShown = true;
    } else if (editing() && m_Dragging != vb::False) {
        dragHandle(x, y);
    }
}

void lmnCurve::MouseUp(int16_t button, int16_t, float x, float y)
{
    if (m_Canvas && button == 1 && editing() && m_Dragging != vb::False)
        releaseHandle(x, y);
}

void lmnCurve::drawFrameOutline()
{
    if (!m_Canvas || m_PointCount < 1)
        return;
    const std::vector<QPoint> points = framePoints();
    const size_t count = points.size();
    // Gives each frame point a type: surplus types are cut off and missing ones become Bezier-to,
    // so four points with only a MoveTo get three BezierTo after it.
    std::vector<uint8_t> types(
        m_Types.begin(), m_Types.begin() + std::ptrdiff_t(std::min(count, m_Types.size())));
    types.resize(count, PointType::BezierTo);
    m_Canvas->applyPenAndBrush(-1);
    // A chain that is not 1 + 3n points long is not drawn.
    m_Canvas->dc().polyDraw(points, types);
    // These lines join neighbouring points whatever the chain's length: three points show two
    // dotted lines but no curve yet.
    const int16_t style = m_Canvas->DrawStyle;
    m_Canvas->DrawStyle = DrawStyle::Dot;
    for (size_t i = 1; i < count; ++i)
        m_Canvas->Line(float(points[i - 1].x()), float(points[i - 1].y()), float(points[i].x()),
            float(points[i].y()), ControlColor);
    m_Canvas->DrawStyle = style;
    touchPoints(points);
}

// Sets no drawing mode itself, so the caller's mode decides whether the markers and the frame
// stay.
void lmnCurve::drawPlacedChain()
{
    for (size_t i = 0; i < m_Points.size() && i < size_t(m_PointCount); ++i)
        drawMarker(float(m_Points[i].x), float(m_Points[i].y));
    DrawEditFrame(false);
}
