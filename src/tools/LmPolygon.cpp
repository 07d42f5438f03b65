/*
 * Turns a dragged box into a closed hexagon path and hands it to the drawing. The inherited box
 * tool supplies the band and the corners, and the release goes straight on to finishing. The
 * polygon is computed twice: in page coordinates for the frame, then divided by the zoom for the
 * path that is kept.
 */
#include "tools/LmPolygon.h"

#include "geometry/M2Ops.h"
#include "render/Canvas.h"

#include <QPoint>

std::vector<PathPoint> LmPolygon::RegularPolygonPoints(
    int n, double x1, double y1, double x2, double y2)
{
    return lmnStuff::EllipsePolygon(n, x1, y1, x2, y2);
}

int LmPolygon::vertexCount(int32_t typeDraw)
{
    return typeDraw == TypeDraw::Polygon ? 6 : 0;
}

void LmPolygon::MouseUp(int16_t, int16_t shift, float x, float y)
{
    if (!m_Canvas || m_DrawingStarted == vb::False)
        return;
    // Drawing the same band a second time in invert mode takes it away, so this must happen before
    // the end point moves.
    setInvertMode();
    if (m_InvertShown)
        drawBoxBand();
    m_EndX = x;
    m_EndY = squareRule(shift, x, y, m_StartX, m_StartY);
    drawBoxBand();
    m_InvertShown = true;
    setBoxCorners();
    DrawEditFrame(false);
    m_DrawingStarted = vb::False;
    m_DrawingEdit = vb::True;
    // The release ends the tool: there is no editing of the corners.
    finishShape();
}

void LmPolygon::drawFrameOutline()
{
    lmnLine::drawFrameOutline();
    const int n = vertexCount(m_Pending.TypeDraw);
    if (!m_Canvas || n == 0 || m_Points.size() < 3)
        return;
    // Points 0 and 2 are opposite corners of the box, hence the check for three points above.
    m_PolyPoints
        = RegularPolygonPoints(n, m_Points[0].x, m_Points[0].y, m_Points[2].x, m_Points[2].y);
    std::vector<QPoint> outline;
    for (size_t i = 0; i < m_PolyPoints.size() && i < size_t(n); ++i)
        outline.emplace_back(m_PolyPoints[i].x, m_PolyPoints[i].y);
    m_Canvas->applyPenAndBrush(-1);
    m_Canvas->dc().polygon(outline);
    touchPoints(outline);
}

void LmPolygon::finishShape()
{
    const int n = vertexCount(m_Pending.TypeDraw);
    if (m_PointCount < 1 || n == 0) {
        // Not a kind with corners: the box tool's finishing.
        if (m_PointCount >= 1)
            lmnLine::finishShape();
        else
            dropUnfinished();
        return;
    }
    // Read before detach(), as canvasZoom() gives 1 once the canvas is gone. At zoom 2, a box from
    // 100 to 300 is kept as 50 to 150.
    const float zoom = canvasZoom();
    setCopyMode();
    m_StartX /= zoom;
    m_StartY /= zoom;
    m_EndX /= zoom;
    m_EndY /= zoom;
    detach();
    auto path = std::make_shared<lmnDraw>();
    path->setCurrentX(m_StartX);
    path->setCurrentY(m_StartY);
    m_PolyPoints = RegularPolygonPoints(n, m_StartX, m_StartY, m_EndX, m_EndY);
    // Leaves out the repeated last point: with six corners, 1 is MoveTo, 2 to 5 are LineTo, and
    // CloseFigure on 6 draws the last side.
    const int count = std::min(n, int(m_PolyPoints.size()));
    path->setNumPoints(count);
    for (int i = 1; i <= count; ++i) {
        path->setX(i, m_PolyPoints[size_t(i - 1)].x);
        path->setY(i, m_PolyPoints[size_t(i - 1)].y);
        path->setTypePoint(i,
            i == 1           ? PointType::MoveTo
                : i == count ? (PointType::LineTo | PointType::CloseFigure)
                             : PointType::LineTo);
    }
    path->IsClosed = vb::True;
    m_Draw = path;
    m_DrawingStarted = m_DrawingEdit = m_Dragging = vb::False;
    writePendingProperties();
    addToDrawing(zoom);
}
