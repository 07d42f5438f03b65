#pragma once

#include "render/FillTile.h"
#include "render/PainterDC.h"
#include "render/PolygonFill.h"
#include "render/ShapeCache.h"
#include "render/WideStroke.h"

#include <functional>
#include <memory>

namespace render {

// The drawing surface over a QImage: the page, the export surface, previews and back buffers
// all draw through it. Fills are scan-converted into spans and pens wider than a pixel are
// rasterised by our own stroker, both written straight into the pixels in the copy mode; thin
// lines and the odd mix mode go through QPainter (PainterDC), and antialiased shapes take their
// coverage from it. The mix modes map onto QPainter's raster operations (Not:
// RasterOp_NotDestination, MaskPenNot: RasterOp_SourceAndNotDestination).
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

    // Keeps the spans of the filled and widely stroked shapes drawn here in `cache`, and takes
    // them from it when the same shape is drawn again; twins share it. Null keeps nothing.
    void keepShapesIn(std::shared_ptr<ShapeCache> cache);

    // Fills the whole surface, or the part of it inside `area`, with one colour (ignores pen,
    // brush and mix mode).
    void clear(OleColor color);
    void clear(OleColor color, const QRect &area);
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
    ShapeCache *shapeCache() const override { return m_shapes.get(); }
    void fillTextOutline(const PathData &outline, FillMode rule, QRgb color) override;
    bool drawImageRect(
        QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity) override;

private:
    using Shape = ShapeCache::Shape;
    using ShapeKind = ShapeCache::Kind;

    bool strokesWide() const;
    // Antialiased drawing on pixels we write ourselves. A shape's coverage is found by the
    // painter once, on a mask, and kept as wholly covered spans plus runs of partly covered
    // pixels; painting fills them as exact shapes are filled (so hatches and patterns keep
    // their pixel grid) and mixes the edge pixels with what was there by their coverage.
    bool smooth() const;
    // The shape under the key made (`keyed`), or else the coverage of the path `build` makes
    // when filled, kept under that key.
    template <typename Build> const Shape &smoothFill(bool keyed, Build build);
    // The same for the pen's stroke of the figures `add` gives the stroker, all within `reach`.
    template <typename Add> const Shape &smoothStroke(bool keyed, const QRectF &reach, Add add);
    // Adds a figure to a stroke measured for coverage, moved onto pixel centres for odd pens.
    template <typename Point>
    void addCentred(WideStroker &stroker, std::span<const Point> points, bool closed);
    // A cleared coverage mask over `box` (rows `stride` bytes apart).
    uint8_t *coverageMask(const QRect &box, qsizetype &stride);
    // Adds to the shape being made what the mask (its corner at `origin` on the surface)
    // covers within `part`.
    void scanCoverage(QPoint origin, qsizetype stride, const QRect &part);
    // The shape made, kept under the key made when there is a cache.
    const Shape &keepComputed();
    // Paints an antialiased shape inside the clip in the pen's colour, the brush, or `colour`.
    enum class Ink { Pen, Brush, Colour };
    void paintCovered(const Shape &shape, Ink ink, QRgb colour = 0);
    void fillVisible(std::span<const PixelSpan> spans);
    void strokeVisible(std::span<const PixelSpan> spans);
    // A one-pixel pen's figure inside `box` (all its points), its pixels kept like any other
    // shape's: found by the painter on a scratch image (traceThinStroke) when the figure is
    // drawn a second time, then written straight into the page. `appendKeys` adds the figure
    // to the key started; `draw(painter, offset)` strokes it moved by `offset`. False, with
    // nothing drawn, when the painter is to stroke it on the page: the first time, or when its
    // pixels cannot be kept (no cache, a mix mode, or a figure at the page's edge, where the
    // painter cuts lines before it steps them).
    template <typename AppendKeys, typename Draw>
    bool paintThinStroke(ShapeKind kind, const QRect &box, AppendKeys appendKeys, Draw draw);
    void beginWideStroke();
    // Where shapes are worked out: the clip, or with a cache the whole surface, so that kept
    // spans do not depend on the part of the page being drawn; painting clips them.
    QRect shapeBounds() const;
    // The spans within the clip.
    std::span<const PixelSpan> visible(std::span<const PixelSpan> spans);
    void paintStroke(std::span<const PixelSpan> spans);
    // Fills on an image are scan-converted into spans, painted here once each in the brush.
    void paintFill(std::span<const PixelSpan> spans);
    const std::vector<PixelSpan> &polygonFill(
        std::span<const QPoint> points, std::span<const int> counts);
    // The path's figures, flattened, filled by `rule`.
    const Shape &pathFill(const PathData &path, FillMode rule);
    // With a cache: starts the key of a shape (what it is, its parameter, the surface size and,
    // for strokes, the pen's width and dashes); false without one.
    bool startKey(ShapeKind kind, int parameter, bool withPen);
    template <typename T> void appendKey(std::span<const T> data)
    {
        m_key.append(reinterpret_cast<const char *>(data.data()), data.size_bytes());
    }
    // The shape kept under the key made, or null.
    const Shape *cachedShape();
    // The spans just made, kept under the key made when there is a cache.
    const Shape &keepShape(const std::vector<PixelSpan> &spans, bool rulesAgree);
    // The spans of the ink filled last when `path` is that same outline under this clip and
    // fills the same pixels by `rule`; null otherwise.
    const std::vector<PixelSpan> *inkSpansFor(const PathData &path, FillMode rule) const;
    // Whether spans can be written as pixels rather than painted: the copy mode on a 32-bit image.
    bool writesDirectly() const;
    // The same for the mix modes, with a solid colour: `mixSpans` does what they do.
    bool mixesDirectly() const;
    void mixSpans(std::span<const PixelSpan> spans, QRgb colour);
    // The one-pixel outline of an upright box (its four corners in order from the top left)
    // in a mix mode, written straight into the pixels; false, with nothing drawn, for any
    // other figure.
    bool mixUprightOutline(std::span<const QPoint> corners);
    const FillTile &fillTile();
    void fillSpansSolid(std::span<const PixelSpan> spans, QRgb colour);
    void fillSpansTiled(std::span<const PixelSpan> spans, const FillTile &tile);
    void fillSpansHatched(std::span<const PixelSpan> spans, const FillTile &tile);
    // A shaded pattern's tile pixels, computed for the spans alone.
    void fillSpansShaded(std::span<const PixelSpan> spans, const Brush &brush);
    void paintSpans(std::span<const PixelSpan> spans, const QBrush &brush);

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
        QRect bounds;
        FillMode rule = FillMode::Alternate;
        bool rulesAgree = false;
        std::vector<PixelSpan> spans;
    };
    InkFill m_ink;
    std::shared_ptr<ShapeCache> m_shapes;
    std::shared_ptr<const Shape> m_held; // the kept shape being drawn
    Shape m_computed;
    std::string m_key;
    std::vector<PixelSpan> m_visible;
    // Scratch of antialiased shapes: the coverage mask, and the edges being painted.
    std::vector<uint8_t> m_mask;
    std::vector<QPointF> m_centred;
    std::vector<PixelSpan> m_fullSpans;
    std::vector<PixelSpan> m_edgeSpans;
    std::vector<const uint8_t *> m_edgeCoverage;
    std::vector<QRgb> m_under;
    std::vector<PixelSpan> m_traced;
    QPainterPath m_tracePath;
};

} // namespace render
