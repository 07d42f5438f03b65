#pragma once

#include "render/DeviceContext.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace render {

// The drawing surface over any QPaintDevice (an SVG or PDF generator, a printer page): every
// primitive goes through QPainter, antialiased only when asked, in device units of `size`. Such a
// device has no pixels to read back, so it cannot be blended over; hatch and pattern fills are
// painted as images of the filled shape, because vector devices drop texture brushes, and text
// stays real text. RasterDC derives from it for images and does the pixel work itself.
class PainterDC : public DeviceContext
{
public:
    PainterDC(QPaintDevice &device, QSize size);
    ~PainterDC() override;

    QSize size() const override { return m_size; }
    QRect clipBox() const override;
    // Narrows drawing to `clip` (device pixels); a null rectangle draws on the whole surface.
    void setClip(const QRect &clip);
    // Ends painting, saying whether the device took it all: an SVG or PDF device writes out
    // here what it kept, and may fail (out of memory throws std::bad_alloc).
    bool finish();

protected:
    // For a back end that starts painting later (an image it owns must be in place first).
    explicit PainterDC(QSize size);
    void begin(QPaintDevice &device);
    bool painting() const { return m_painter.isActive(); }
    QPainter &painter() { return m_painter; }
    // Ends and restarts the painter around direct pixel access.
    void suspendPainting();
    void resumePainting();

    void drawPolyline(std::span<const QPoint> points) override;
    void drawPolygons(
        std::span<const QPoint> points, std::span<const int> counts, PaintOp op) override;
    void drawPath(const PathData &path, PaintOp op) override;
    void drawTextRun(const TextRun &run) override;
    // Gradient meshes reach vector devices as brushes; the direct call shades pixels only.
    void drawGradient(const GradientMesh &) override { }
    bool drawImageRect(
        QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity) override;
    void stateChanged(StateChange change) override;

    // The Qt pen and brush of the current state, rebuilt only when it changes.
    const QPen &qtPen();
    const QBrush &qtBrush();
    void applyStroke();
    // Moves the painter onto pixel centres for a stroke while it lives, when that stroke is
    // antialiased and of odd width.
    class CentredStroke
    {
    public:
        explicit CentredStroke(PainterDC &dc);
        ~CentredStroke();
        CentredStroke(const CentredStroke &) = delete;
        CentredStroke &operator=(const CentredStroke &) = delete;

    private:
        QPainter &m_painter;
        bool m_moved;
    };
    // Whether text ink is drawn as its filled glyph outline (pixels) or as text (vector output).
    virtual bool inkIsOutline() const { return false; }
    // `path` as the painter draws it, every point moved by `offset`.
    static void buildPainterPath(
        QPainterPath &out, const PathData &path, FillMode rule, QPoint offset = {});
    // The closed polygons `points` (`counts` points each) as one painter path.
    static void buildPolygonsPath(QPainterPath &out, std::span<const QPoint> points,
        std::span<const int> counts, FillMode rule, QPoint offset = {});

private:
    void applyFill();
    void applyComposition();
    void applyRenderHints();
    // Fills and/or strokes m_painterPath.
    void paintPainterPath(bool fill, bool stroke);
    bool needsTexturedFill() const;
    void fillTextured(const QPainterPath &shape);

    QPaintDevice *m_device = nullptr;
    QSize m_size;
    QRect m_clip;
    // Owned; left undeleted when a failure unwinds past a vector device (see the destructor).
    QPainter &m_painter = *new QPainter;
    QPen m_qtPen;
    QBrush m_qtBrush;
    bool m_penDirty = true;
    bool m_brushDirty = true;
    QPainterPath m_painterPath; // reused for every path
};

} // namespace render
