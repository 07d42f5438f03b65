#pragma once

#include "render/DeviceContext.h"

namespace render {

// A surface that paints nothing. State, the path bracket, regions and metrics behave as on any
// surface, so code under test sees consistent answers; transfers report failure because there
// are no pixels to copy from or to.
class NullDC final : public DeviceContext
{
public:
    explicit NullDC(QSize size = QSize(0, 0))
        : m_size(size)
    { }
    QSize size() const override { return m_size; }

protected:
    void drawPolyline(std::span<const QPoint>) override { }
    void drawPolygons(std::span<const QPoint>, std::span<const int>, PaintOp) override { }
    void drawPath(const PathData &, PaintOp) override { }
    void drawTextRun(const TextRun &) override { }
    void drawGradient(const GradientMesh &) override { }
    bool drawImageRect(QPoint, const QImage &, const QRect &, uint8_t) override { return false; }

private:
    QSize m_size;
};

} // namespace render
