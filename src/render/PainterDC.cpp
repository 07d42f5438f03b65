#include "render/PainterDC.h"

#include "render/TextCache.h"

#include <QPaintEngine>
#include <QPolygon>
#include <exception>

namespace render {

PainterDC::PainterDC(QPaintDevice &device, QSize size)
    : m_size(size)
{
    begin(device);
}

PainterDC::PainterDC(QSize size)
    : m_size(size)
{ }

PainterDC::~PainterDC()
{
    // Ending an SVG or PDF painter writes out everything the device kept: when a failure (out
    // of memory, most likely) unwinds past it, that output is thrown away anyway, and writing
    // it could fail again or, in Qt's SVG writer short of memory, never return. The painter is
    // then left as it is, a few bytes, rather than ended.
    if (std::uncaught_exceptions() > 0 && m_painter.isActive() && m_painter.paintEngine()) {
        const QPaintEngine::Type type = m_painter.paintEngine()->type();
        if (type == QPaintEngine::SVG || type == QPaintEngine::Pdf)
            return;
    }
    try {
        if (m_painter.isActive())
            m_painter.end();
    } catch (...) {
        // A painter whose end failed would try again, and fail again, as it is deleted.
        return;
    }
    delete &m_painter;
}

bool PainterDC::finish()
{
    return !m_painter.isActive() || m_painter.end();
}

void PainterDC::begin(QPaintDevice &device)
{
    m_device = &device;
    resumePainting();
}

void PainterDC::suspendPainting()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterDC::resumePainting()
{
    if (!m_device || m_painter.isActive())
        return;
    if (auto *image = dynamic_cast<QImage *>(m_device); image && image->isNull())
        return;
    m_painter.begin(m_device);
    m_painter.setBrushOrigin(0, 0);
    if (!m_clip.isNull())
        m_painter.setClipRect(m_clip);
    applyComposition();
}

void PainterDC::applyRenderHints()
{
    if (!m_painter.isActive())
        return;
    // The mix modes invert what is there: partly covered pixels would come out half inverted.
    const bool smooth = antialiased() && rop2() == Rop2::CopyPen;
    m_painter.setRenderHint(QPainter::Antialiasing, smooth);
    m_painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QRect PainterDC::clipBox() const
{
    const QRect whole(QPoint(0, 0), m_size);
    return m_clip.isNull() ? whole : m_clip.intersected(whole);
}

void PainterDC::setClip(const QRect &clip)
{
    m_clip = clip;
    if (!m_painter.isActive())
        return;
    if (m_clip.isNull())
        m_painter.setClipping(false);
    else
        m_painter.setClipRect(m_clip);
}

void PainterDC::stateChanged(StateChange change)
{
    switch (change) {
    case StateChange::Pen:
        m_penDirty = true;
        break;
    case StateChange::Brush:
    case StateChange::Background:
        m_brushDirty = true;
        break;
    case StateChange::Rop2:
        applyComposition();
        break;
    case StateChange::FillMode:
        break;
    case StateChange::Opacity:
        if (m_painter.isActive())
            m_painter.setOpacity(opacity());
        break;
    case StateChange::Antialiasing:
        applyRenderHints();
        break;
    }
}

void PainterDC::applyComposition()
{
    if (!m_painter.isActive())
        return;
    switch (rop2()) {
    case Rop2::CopyPen:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case Rop2::Not:
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case Rop2::MaskPenNot:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceAndNotDestination);
        break;
    }
    applyRenderHints();
}

const QPen &PainterDC::qtPen()
{
    if (!m_penDirty)
        return m_qtPen;
    m_penDirty = false;
    const Pen &p = pen();
    if (p.isNull()) {
        m_qtPen = QPen(Qt::NoPen);
        return m_qtPen;
    }
    m_qtPen
        = QPen(QColor(toQRgb(p.color())), p.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (p.width() <= 1) {
        // One-pixel lines are drawn pixel by pixel; a flat cap leaves out the end pixel as
        // GDI's LineTo does and keeps dashes exactly as long as asked.
        m_qtPen.setCapStyle(Qt::FlatCap);
    }
    if (p.isDashed()) {
        // Qt measures dashes in pen widths, GDI in pixels.
        QList<qreal> pattern;
        pattern.reserve(static_cast<qsizetype>(p.dashes().size()));
        for (int d : p.dashes())
            pattern << static_cast<qreal>(d) / p.width();
        m_qtPen.setDashPattern(pattern);
    }
    return m_qtPen;
}

const QBrush &PainterDC::qtBrush()
{
    if (!m_brushDirty)
        return m_qtBrush;
    m_brushDirty = false;
    const Brush &b = brush();
    switch (b.kind()) {
    case Brush::Kind::Null:
        m_qtBrush = QBrush(Qt::NoBrush);
        break;
    case Brush::Kind::Solid:
        m_qtBrush = QBrush(QColor(toQRgb(b.color())));
        break;
    case Brush::Kind::Hatch: {
        const QRgb gap = backgroundMode() == BackgroundMode::Opaque ? toQRgb(backgroundColor()) : 0;
        m_qtBrush = QBrush(hatchTile(b.hatchStyle(), toQRgb(b.color()), gap));
        break;
    }
    case Brush::Kind::Pattern:
        m_qtBrush = QBrush(b.patternImage());
        if (!b.patternOrigin().isNull())
            m_qtBrush.setTransform(
                QTransform::fromTranslate(b.patternOrigin().x(), b.patternOrigin().y()));
        break;
    }
    return m_qtBrush;
}

void PainterDC::applyStroke()
{
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::NoBrush);
}

PainterDC::CentredStroke::CentredStroke(PainterDC &dc)
    : m_painter(dc.m_painter)
    // An exact pen of odd width covers whole pixels on either side of its line; antialiased,
    // the same line would straddle two half-covered pixels unless it runs through their
    // centres. Fills keep their edges on pixel borders, where the exact fill has them.
    , m_moved(dc.m_painter.testRenderHint(QPainter::Antialiasing) && dc.pen().width() % 2 == 1)
{
    if (m_moved)
        m_painter.translate(0.5, 0.5);
}

PainterDC::CentredStroke::~CentredStroke()
{
    if (m_moved)
        m_painter.translate(-0.5, -0.5);
}

void PainterDC::applyFill()
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qtBrush());
}

void PainterDC::drawPolyline(std::span<const QPoint> points)
{
    if (!m_painter.isActive() || pen().isNull() || points.size() < 2)
        return;
    applyStroke();
    const CentredStroke centred(*this);
    m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void PainterDC::drawPolygons(
    std::span<const QPoint> points, std::span<const int> counts, PaintOp op)
{
    if (!m_painter.isActive())
        return;
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    const Qt::FillRule rule = fillMode() == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    if (counts.size() == 1) {
        const int n = counts[0];
        if (doFill) {
            if (needsTexturedFill()) {
                m_painterPath.clear();
                m_painterPath.setFillRule(rule);
                m_painterPath.addPolygon(
                    QPolygonF(QPolygon(QList<QPoint>(points.begin(), points.begin() + n))));
                m_painterPath.closeSubpath();
                fillTextured(m_painterPath);
            } else {
                applyFill();
                m_painter.drawPolygon(points.data(), n, rule);
            }
        }
        if (doStroke) {
            applyStroke();
            const CentredStroke centred(*this);
            m_painter.drawPolygon(points.data(), n, rule);
        }
        return;
    }
    if (!doFill && !doStroke)
        return;
    buildPolygonsPath(m_painterPath, points, counts, fillMode());
    paintPainterPath(doFill, doStroke);
}

void PainterDC::buildPolygonsPath(QPainterPath &out, std::span<const QPoint> points,
    std::span<const int> counts, FillMode rule, QPoint offset)
{
    out.clear();
    out.setFillRule(rule == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t at = 0;
    for (int c : counts) {
        out.moveTo(points[at] + offset);
        for (int i = 1; i < c; ++i)
            out.lineTo(points[at + static_cast<size_t>(i)] + offset);
        out.closeSubpath();
        at += static_cast<size_t>(c);
    }
}

bool PainterDC::needsTexturedFill() const
{
    // Only vector devices: pixels take the texture brush as it is.
    return !pixels()
        && (brush().kind() == Brush::Kind::Hatch || brush().kind() == Brush::Kind::Pattern);
}

void PainterDC::fillTextured(const QPainterPath &shape)
{
    // Vector devices (SVG) drop texture brushes, so the fill is painted into an image of its
    // box, the pattern still anchored at the page origin, and that image is drawn instead.
    const QRect box
        = shape.controlPointRect().toAlignedRect().intersected(QRect(QPoint(0, 0), m_size));
    if (box.isEmpty())
        return;
    QImage tile(box.size(), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-box.topLeft());
    painter.fillPath(shape, qtBrush());
    painter.end();
    m_painter.drawImage(box.topLeft(), tile);
}

void PainterDC::paintPainterPath(bool fill, bool stroke)
{
    if (fill) {
        if (needsTexturedFill()) {
            fillTextured(m_painterPath);
        } else {
            applyFill();
            m_painter.drawPath(m_painterPath);
        }
    }
    if (stroke) {
        applyStroke();
        const CentredStroke centred(*this);
        m_painter.drawPath(m_painterPath);
    }
}

void PainterDC::buildPainterPath(
    QPainterPath &out, const PathData &path, FillMode rule, QPoint offset)
{
    out.clear();
    out.setFillRule(rule == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = path.points.size();
    bool open = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = path.types[i] & ~PointType::CloseFigure;
        if (kind == PointType::MoveTo || !open) {
            out.moveTo(path.points[i] + offset);
            open = true;
        } else if (kind == PointType::BezierTo && i + 2 < n) {
            out.cubicTo(
                path.points[i] + offset, path.points[i + 1] + offset, path.points[i + 2] + offset);
            i += 2;
        } else {
            out.lineTo(path.points[i] + offset);
        }
        if (path.types[i] & PointType::CloseFigure) {
            out.closeSubpath();
            open = false;
        }
    }
}

void PainterDC::drawPath(const PathData &path, PaintOp op)
{
    if (!m_painter.isActive() || path.isEmpty())
        return;
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    if (!doFill && !doStroke)
        return;
    buildPainterPath(m_painterPath, path, fillMode());
    paintPainterPath(doFill, doStroke);
}

void PainterDC::drawTextRun(const TextRun &run)
{
    if (!m_painter.isActive())
        return;
    m_painter.save();
    if (!run.clip.isEmpty()) {
        QPainterPath clip;
        clip.addPolygon(run.clip);
        // Within the surface's own clip, when it has one.
        m_painter.setClipPath(clip, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    m_painter.setTransform(run.toDevice);
    const FontExtents extents = fontExtents(run.font);
    const ShapedText shaped = shapedText(run.font, run.text, run.inPieces);
    if (run.opaque)
        m_painter.fillRect(
            QRect(0, 0, shaped.advance, extents.ascent + extents.descent), QColor(run.background));
    if (inkIsOutline()) {
        // On pixels the ink is the glyph outline filled, the very outline that text drawn into
        // a path records: a text's outline stroked over its ink then meets it exactly, where
        // hinted glyphs would leave gaps between the two.
        m_painter.fillPath(shaped.outline, QColor(run.color));
    } else {
        // Vector output keeps real text, which stays searchable and selectable.
        m_painter.setFont(run.font);
        m_painter.setPen(QColor(run.color));
        if (!run.inPieces) {
            m_painter.drawText(QPoint(0, extents.ascent), run.text);
        } else {
            // Each piece where the line's layout puts it.
            forEachPiece(run.font, run.text, [&](qsizetype, const QString &piece, int x) {
                m_painter.drawText(QPoint(x, extents.ascent), piece);
            });
        }
    }
    m_painter.restore();
}

bool PainterDC::drawImageRect(
    QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity)
{
    if (!m_painter.isActive() || source.isNull())
        return false;
    const QRect clipped = sourceRect.intersected(source.rect());
    if (clipped.isEmpty())
        return true;
    const QPoint at = target + (clipped.topLeft() - sourceRect.topLeft());
    // A copy within the same image must read the pixels before they are overwritten.
    const QImage from = (pixels() == &source) ? source.copy(clipped) : QImage();
    const QImage &src = from.isNull() ? source : from;
    const QRect srcRect = from.isNull() ? clipped : from.rect();
    m_painter.save();
    m_painter.setCompositionMode(
        opacity == 255 ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
    m_painter.setOpacity(opacity / 255.0);
    m_painter.drawImage(at, src, srcRect);
    m_painter.restore();
    return true;
}

} // namespace render
