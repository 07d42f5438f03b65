#pragma once

#include "render/PainterDC.h"
#include "render/PolygonFill.h"
#include "render/WideStroke.h"

#include <functional>
#include <memory>

namespace render {

// The drawing surface over a QImage: the page, the export surface, previews and back buffers
// all draw through it. Fills are scan-converted into spans and pens wider than a pixel are
// rasterised by our own stroker, both written straight into the pixels in the copy mode; thin
// lines and the odd mix mode go through QPainter (PainterDC). The mix modes map onto QPainter's
// raster operations (Not: RasterOp_NotDestination, MaskPenNot:
// RasterOp_SourceAndNotDestination).
class RasterDC final : public PainterDC
{
public:
    // Draws onto `target`, which must outlive this surface and stay the same size; the target
    // should be a 32-bit RGB or ARGB image (Format_RGB32 is the fastest).
    explicit RasterDC(QImage &target);
    // Owns a Format_RGB32 image of the given size filled with `background`.
    explicit RasterDC(QSize size, OleColor background = RGBColor(255, 255, 255));
    // Owns `image` (a 32-bit image, Format_RGB32 best) and draws on it as it is.
    explicit RasterDC(QImage &&image);
    ~RasterDC() override;

    const QImage *pixels() const override { return m_target; }
    // The image painted on.
    const QImage &image() const { return *m_target; }

    // Another surface over these same pixels that draws only inside `clip` and starts in this
    // surface's state. Twins over parts that do not overlap may draw at the same time, each on
    // a thread of its own, while this surface is left alone.
    std::unique_ptr<RasterDC> twin(const QRect &clip) const;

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
    void drawGradient(const GradientMesh &mesh) override;
    void stateChanged(StateChange change) override;
    bool inkIsOutline() const override { return true; }
    bool fillsTextOutlines() const override { return painting() && writesDirectly(); }
    void fillTextOutline(const PathData &outline, FillMode rule, QRgb color) override;

private:
    bool strokesWide() const;
    void beginWideStroke();
    void paintStroke();
    // Fills on an image are scan-converted into spans, painted here once each in the brush.
    void paintFill(const std::vector<PixelSpan> &spans);
    // The spans of the ink filled last when `path` is that same outline under this clip and
    // fills the same pixels by `rule`; null otherwise.
    const std::vector<PixelSpan> *inkSpansFor(const PathData &path, FillMode rule) const;
    // Hands the path's figures, flattened, to the filler.
    void beginPathFill(const PathData &path);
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
    QImage *m_target;
    WideStroker m_stroker;
    PolygonRasterizer m_filler;
    FillTile m_tile;
    bool m_tileDirty = true;
    FlatPath m_flat;
    std::vector<QRect> m_rects;
    // A text object fills its glyph outline as ink, then fills the same outline again with its
    // brush: the second fill takes the ink's spans instead of scanning the outline again.
    struct InkFill
    {
        PathData outline; // as a path records it: no move at the end
        QRect clip;
        FillMode rule = FillMode::Alternate;
        bool rulesAgree = false;
        std::vector<PixelSpan> spans;
    };
    InkFill m_ink;
};

} // namespace render
