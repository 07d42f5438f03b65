#pragma once

#include "render/DeviceContext.h"
#include "render/PolygonFill.h"
#include "render/WideStroke.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <functional>
#include <memory>

namespace render {

// The drawing surface over a QImage: QPainter without antialiasing, integer pixels. The page,
// the export surface, previews and back buffers all draw through it. The mix modes map onto
// QPainter's raster operations (Not: RasterOp_NotDestination, MaskPenNot:
// RasterOp_SourceAndNotDestination).
class RasterDC final : public DeviceContext
{
public:
    // Draws onto `target`, which must outlive this surface and stay the same size; the target
    // should be a 32-bit RGB or ARGB image (Format_RGB32 is the fastest).
    explicit RasterDC(QImage &target);
    // Owns a Format_RGB32 image of the given size filled with `background`.
    explicit RasterDC(QSize size, OleColor background = RGBColor(255, 255, 255));
    // Owns `image` (a 32-bit image, Format_RGB32 best) and draws on it as it is.
    explicit RasterDC(QImage &&image);
    // Paints on any other device (an SVG or PDF generator) with the same code, in device units
    // of `size`. Such a surface has no pixels to read back, so it cannot be blended over.
    RasterDC(QPaintDevice &device, QSize size);
    ~RasterDC() override;

    QSize size() const override { return m_size; }
    const QImage *pixels() const override { return m_target; }
    // The image painted on; only for surfaces made over an image.
    const QImage &image() const { return *m_target; }

    // Fills the whole surface with one colour (ignores pen, brush and mix mode).
    void clear(OleColor color);
    // Runs `edit` with the painter stopped, so direct pixel writes cannot race a painter that
    // holds the image, and so a detaching copy cannot leave the painter on stale memory.
    void editPixels(const std::function<void(QImage &)> &edit);

protected:
    void drawPolyline(std::span<const QPoint> points) override;
    void drawPolygons(
        std::span<const QPoint> points, std::span<const int> counts, PaintOp op) override;
    void drawPath(const PathData &path, PaintOp op) override;
    void drawTextRun(const TextRun &run) override;
    void drawGradient(const GradientMesh &mesh) override;
    bool drawImageRect(
        QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity) override;
    void stateChanged(StateChange change) override;

private:
    void begin();
    // Brings the painter's pen, brush and composition mode up to date with the state.
    void applyStroke();
    void applyFill();
    void applyComposition();
    const QPen &qtPen();
    const QBrush &qtBrush();
    void buildPainterPath(const PathData &path);
    // Fills and/or strokes m_painterPath through QPainter (vector devices and the odd mix mode).
    void paintPainterPath(bool fill, bool stroke);
    bool needsTexturedFill() const;
    void fillTextured(const QPainterPath &shape);
    // Pens wider than a pixel on an image are rasterised by WideStroker rather than QPainter's
    // stroker (which builds an outline with curved joins and caps for every figure).
    bool strokesWide() const;
    void beginWideStroke();
    void paintStroke();
    // Fills on an image are scan-converted here into spans, painted once each.
    void paintFill(FillMode mode);
    // Whether spans can be written as pixels rather than painted: the copy mode on a 32-bit image.
    bool writesDirectly() const;
    struct FillTile
    {
        QImage image; // RGB32 or ARGB32_Premultiplied
        QPoint origin; // device point of the tile's top-left pixel
        bool opaque = false; // every pixel opaque
        bool direct = false; // every pixel opaque or clear, so copying equals painting
        // For direct tiles that are not opaque: the opaque runs [x0, x1) of each row, row y's
        // being runs[rowRuns[y]] .. runs[rowRuns[y + 1] - 1]. Hatch rows are mostly gaps, so
        // only the runs are written and the page under the gaps is not touched.
        std::vector<int> rowRuns;
        std::vector<std::pair<int, int>> runs;
    };
    const FillTile &fillTile();
    void fillSpansSolid(const std::vector<PixelSpan> &spans, QRgb colour);
    void fillSpansTiled(const std::vector<PixelSpan> &spans, const FillTile &tile);
    // A shaded pattern's tile pixels, computed for the spans alone.
    void fillSpansShaded(const std::vector<PixelSpan> &spans, const Brush &brush);
    void paintSpans(const std::vector<PixelSpan> &spans, const QBrush &brush);

    QImage m_own;
    QImage *m_target = nullptr; // null on a vector device
    QPaintDevice *m_device = nullptr;
    QSize m_size;
    QPainter m_painter;

    // Qt objects derived from the state, rebuilt only when the state changes.
    QPen m_qtPen;
    QBrush m_qtBrush;
    bool m_penDirty = true;
    bool m_brushDirty = true;
    QPainterPath m_painterPath; // reused for every path
    WideStroker m_stroker;
    PolygonRasterizer m_filler;
    FillTile m_tile;
    bool m_tileDirty = true;
    FlatPath m_flat;
    std::vector<QRect> m_rects;
};

} // namespace render
