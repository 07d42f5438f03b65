#include "tools/PointChain.h"

#include "render/Canvas.h"

#include <algorithm>

namespace {
constexpr int16_t kKeyDelete = 46;
} // namespace

bool PointChain::appendWorkingPoint(float x, float y, uint8_t type)
{
    // The arrays may have been loaded longer than the count (they never are shorter).
    m_Points.resize(size_t(m_PointCount));
    m_Types.resize(size_t(m_PointCount));
    const PathPoint p { vb::toInt32(double(x)), vb::toInt32(double(y)) };
    if (!m_Points.empty() && m_Points.back() == p)
        return false;
    m_Points.push_back(p);
    m_Types.push_back(type);
    ++m_PointCount;
    return true;
}

void PointChain::removeWorkingPoint(int32_t k)
{
    if (k < 1 || k > m_PointCount || size_t(k) > m_Points.size())
        return;
    m_Points.erase(m_Points.begin() + (k - 1));
    // A point's type goes with it, so that the types after it stay with their own points.
    if (size_t(k) <= m_Types.size())
        m_Types.erase(m_Types.begin() + (k - 1));
    --m_PointCount;
}

void PointChain::DrawPoint()
{
    m_DrawingStarted = vb::False;
    m_DrawingEdit = vb::True;
    m_Dragging = vb::False;
    if (!m_Canvas)
        return;
    m_Canvas->setCrosshairPointer();
    // The object has left the drawing: the page shows the drawing without it, and the frame.
    Paint();
    setCopyMode();
    DrawEditFrame(true);
}

void PointChain::drawPlacedChain()
{
    ShapeObject::drawFrameOutline();
}

void PointChain::Repainted()
{
    ShapeObject::Repainted();
    if (!m_Canvas || m_PointCount < 1 || m_Dragging != vb::False)
        return;
    // What the shape keeps on show for good comes back; the rubber band is gone with the rest.
    const int16_t mode = m_Canvas->DrawMode, style = m_Canvas->DrawStyle;
    setCopyMode();
    if (editing())
        DrawEditFrame(false);
    else
        drawPlacedChain();
    m_Canvas->DrawMode = mode;
    m_Canvas->DrawStyle = style;
}

std::vector<QPoint> PointChain::framePoints() const
{
    const size_t count = std::min(size_t(std::max(m_PointCount, 0)), m_Points.size());
    std::vector<QPoint> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(m_Points[i].x, m_Points[i].y);
    return points;
}

bool PointChain::editingPress(float x, float y)
{
    if (editing()) {
        if (!grabHandle(x, y))
            finishShape();
        return true;
    }
    if (m_PointCount == 0) {
        setInvertMode();
        m_DrawingStarted = vb::True;
    }
    return false;
}

bool PointChain::grabHandle(float x, float y)
{
    m_SelPoint = handleAt(x, y);
    if (m_SelPoint == 0)
        return false;
    setInvertMode();
    m_EndX = x;
    m_EndY = y;
    DrawEditFrame(false);
    m_InvertShown = true;
    m_Dragging = vb::True;
    return true;
}

void PointChain::dragHandle(float x, float y)
{
    if (m_SelPoint < 1 || size_t(m_SelPoint) > m_Points.size())
        return;
    setInvertMode();
    if (m_InvertShown)
        DrawEditFrame(false);
    m_EndX = x;
    m_EndY = y;
    m_Points[size_t(m_SelPoint - 1)] = { vb::toInt32(double(x)), vb::toInt32(double(y)) };
    DrawEditFrame(false);
    m_InvertShown = true;
}

void PointChain::releaseHandle(float x, float y)
{
    setInvertMode();
    if (m_InvertShown)
        DrawEditFrame(false);
    m_InvertShown = false;
    setCopyMode();
    // The page without the frame at its old place; the grabbed handle stays red.
    Paint();
    if (m_SelPoint >= 1 && size_t(m_SelPoint) <= m_Points.size())
        m_Points[size_t(m_SelPoint - 1)] = { vb::toInt32(double(x)), vb::toInt32(double(y)) };
    DrawEditFrame(false);
    m_Dragging = vb::False;
}

void PointChain::deleteKey(int16_t keyCode, int32_t firstDeletable)
{
    bool removed = false;
    if (keyCode == kKeyDelete && m_PointCount > 3 && m_SelPoint >= firstDeletable
        && m_SelPoint <= m_PointCount) {
        removeWorkingPoint(m_SelPoint);
        removed = true;
    }
    if (!m_Canvas || !editing() || m_Dragging != vb::False)
        return;
    // The frame is shown afresh; after a deletion the old one goes first.
    if (removed)
        Paint();
    setCopyMode();
    DrawEditFrame(false);
}

void PointChain::addPathFromWorkingPoints(double zoom)
{
    const size_t count = std::min(size_t(std::max(m_PointCount, 0)), m_Points.size());
    m_Types.resize(count);
    auto path = std::make_shared<lmnDraw>();
    path->setNumPoints(int32_t(count));
    for (size_t i = 0; i < count; ++i) {
        const int n = int(i + 1);
        path->setX(n, double(m_Points[i].x) / zoom);
        path->setY(n, double(m_Points[i].y) / zoom);
        path->setTypePoint(n, m_Types[i]);
    }
    path->IsClosed = IsClosed;
    m_Draw = path;
    m_DrawingStarted = m_DrawingEdit = m_Dragging = vb::False;
    writePendingProperties();
    addToDrawing(float(zoom));
}
