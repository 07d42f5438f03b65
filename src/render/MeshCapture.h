#pragma once

#include "render/DeviceContext.h"

namespace render {

// A surface that paints nothing and keeps the last gradient mesh it was asked to shade, so the
// mesh a gradient call would draw can be taken and shaded elsewhere.
class MeshCapture final : public DeviceContext
{
public:
    QSize size() const override { return QSize(0, 0); }
    GradientMesh mesh;

protected:
    void drawPolyline(std::span<const QPoint>) override { }
    void drawPolygons(std::span<const QPoint>, std::span<const int>, PaintOp) override { }
    void drawPath(const PathData &, PaintOp) override { }
    void drawTextRun(const TextRun &) override { }
    void drawGradient(const GradientMesh &m) override { mesh = m; }
    bool drawImageRect(QPoint, const QImage &, const QRect &, uint8_t) override { return false; }
};

} // namespace render
