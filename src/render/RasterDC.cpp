#include "render/RasterDC.h"

#include "render/TextCache.h"

#include <QPolygon>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

    // The tolerance Region::fromPath flattens curves with; fills use it too so that an object's
    // region and its painted fill are the same pixels.
    constexpr double kRegionFlatness = 0.05;

    // Sets n pixels to one colour, four at a time where the processor allows (a plain loop is
    // not vectorised at our optimisation level, and fills are most of a repaint's pixels).
    void fillPixels(QRgb *p, int n, QRgb colour)
    {
        int i = 0;
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), v);
#endif
        for (; i < n; ++i)
            p[i] = colour;
    }

} // namespace

RasterDC::RasterDC(QImage &target)
    : m_target(&target)
    , m_device(&target)
    , m_size(target.size())
{
    begin();
}

RasterDC::RasterDC(QSize size, OleColor background)
    : m_own(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32)
    , m_target(&m_own)
    , m_device(&m_own)
    , m_size(m_own.size())
{
    m_own.fill(toQRgb(background));
    begin();
}

RasterDC::RasterDC(QImage &&image)
    : m_own(std::move(image))
    , m_target(&m_own)
    , m_device(&m_own)
    , m_size(m_own.size())
{
    begin();
}

RasterDC::RasterDC(QPaintDevice &device, QSize size)
    : m_device(&device)
    , m_size(size)
{
    begin();
}

RasterDC::~RasterDC()
{
    if (m_painter.isActive())
        m_painter.end();
}

void RasterDC::begin()
{
    if (m_target && m_target->isNull())
        return;
    m_painter.begin(m_device);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBrushOrigin(0, 0);
    applyComposition();
}

void RasterDC::clear(OleColor color)
{
    editPixels([color](QImage &image) { image.fill(toQRgb(color)); });
}

void RasterDC::editPixels(const std::function<void(QImage &)> &edit)
{
    if (!m_target)
        return;
    if (m_painter.isActive())
        m_painter.end();
    edit(*m_target);
    begin();
}

void RasterDC::stateChanged(StateChange change)
{
    switch (change) {
    case StateChange::Pen:
        m_penDirty = true;
        break;
    case StateChange::Brush:
    case StateChange::Background:
        m_brushDirty = true;
        m_tileDirty = true;
        break;
    case StateChange::Rop2:
        applyComposition();
        break;
    case StateChange::FillMode:
        break;
    }
}

void RasterDC::applyComposition()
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
}

const QPen &RasterDC::qtPen()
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

const QBrush &RasterDC::qtBrush()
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

void RasterDC::applyStroke()
{
    m_painter.setPen(qtPen());
    m_painter.setBrush(Qt::NoBrush);
}

void RasterDC::applyFill()
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qtBrush());
}

bool RasterDC::strokesWide() const
{
    return m_target && pen().width() > 1 && !pen().isNull();
}

bool RasterDC::writesDirectly() const
{
    const QImage::Format format = m_target->format();
    return rop2() == Rop2::CopyPen
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
            || format == QImage::Format_ARGB32_Premultiplied);
}

void RasterDC::beginWideStroke()
{
    m_stroker.begin(pen().width(), pen().dashes(), QRect(QPoint(0, 0), m_size));
}

void RasterDC::paintStroke()
{
    const std::vector<PixelSpan> &spans = m_stroker.finish();
    if (spans.empty())
        return;
    if (writesDirectly()) {
        fillSpansSolid(spans, toQRgb(pen().color()) | 0xff000000u);
        return;
    }
    paintSpans(spans, QBrush(QColor(toQRgb(pen().color()))));
}

void RasterDC::paintFill(FillMode mode)
{
    const std::vector<PixelSpan> &spans = m_filler.finish(mode);
    if (spans.empty())
        return;
    if (writesDirectly()) {
        const Brush &b = brush();
        if (b.kind() == Brush::Kind::Solid) {
            fillSpansSolid(spans, toQRgb(b.color()) | 0xff000000u);
            return;
        }
        if (b.shadedMesh()) {
            fillSpansShaded(spans, b);
            return;
        }
        const FillTile &tile = fillTile();
        if (tile.direct) {
            fillSpansTiled(spans, tile);
            return;
        }
    }
    paintSpans(spans, qtBrush());
}

// The pixels set here are the ones QPainter would set in the copy mode with an opaque colour.
// They are written straight into the memory the painter draws on (constBits, so the image is
// not detached from the painter).
void RasterDC::fillSpansSolid(const std::vector<PixelSpan> &spans, QRgb colour)
{
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        fillPixels(line + s.x0, s.x1 - s.x0, colour);
    }
}

void RasterDC::fillSpansTiled(const std::vector<PixelSpan> &spans, const FillTile &tile)
{
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    const int tw = tile.image.width(), th = tile.image.height();
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        const int ty = wrap(s.y - tile.origin.y(), th);
        const auto *row = reinterpret_cast<const QRgb *>(tile.image.constScanLine(ty));
        int tx = wrap(s.x0 - tile.origin.x(), tw);
        int x = s.x0;
        if (tile.opaque) {
            while (x < s.x1) {
                const int n = std::min(s.x1 - x, tw - tx);
                std::copy(row + tx, row + tx + n, line + x);
                x += n;
                tx = 0;
            }
            continue;
        }
        // Hatch gaps in the transparent background mode leave the page as it is: only the
        // tile's opaque runs are written, so the page under the gaps is not even read.
        const auto runsBegin = tile.runs.begin() + tile.rowRuns[static_cast<size_t>(ty)];
        const auto runsEnd = tile.runs.begin() + tile.rowRuns[static_cast<size_t>(ty) + 1];
        while (x < s.x1) {
            const int n = std::min(s.x1 - x, tw - tx);
            QRgb *tileLine = line + (x - tx); // column 0 of this repeat of the tile
            for (auto run = runsBegin; run != runsEnd && run->first < tx + n; ++run) {
                const int from = std::max(run->first, tx), to = std::min(run->second, tx + n);
                for (int i = from; i < to; ++i) // runs are short: a call to copy costs more
                    tileLine[i] = row[i];
            }
            x += n;
            tx = 0;
        }
    }
}

// The same pixels as tiling the shaded tile (an opaque RGB32 image) over the spans.
void RasterDC::fillSpansShaded(const std::vector<PixelSpan> &spans, const Brush &brush)
{
    const GradientShader shader(*brush.shadedMesh());
    const QRgb background = Brush::shadedBackground();
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    const int tw = brush.patternSize().width(), th = brush.patternSize().height();
    const QPoint origin = brush.patternOrigin();
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        const int ty = wrap(s.y - origin.y(), th);
        int tx = wrap(s.x0 - origin.x(), tw);
        int x = s.x0;
        while (x < s.x1) {
            const int n = std::min(s.x1 - x, tw - tx);
            QRgb *tileRow = line + (x - tx); // column 0 of this repeat of the tile
            fillPixels(tileRow + tx, n, background);
            shader.shadeRow(tileRow, ty, tx, tx + n - 1);
            x += n;
            tx = 0;
        }
    }
}

void RasterDC::paintSpans(const std::vector<PixelSpan> &spans, const QBrush &brush)
{
    m_rects.clear();
    for (const PixelSpan &s : spans)
        m_rects.emplace_back(s.x0, s.y, s.x1 - s.x0, 1);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(brush);
    m_painter.drawRects(m_rects.data(), static_cast<int>(m_rects.size()));
}

const RasterDC::FillTile &RasterDC::fillTile()
{
    if (!m_tileDirty)
        return m_tile;
    m_tileDirty = false;
    const Brush &b = brush();
    m_tile.image = QImage();
    m_tile.origin = QPoint();
    m_tile.opaque = m_tile.direct = false;
    m_tile.rowRuns.clear();
    m_tile.runs.clear();
    QImage image;
    if (b.kind() == Brush::Kind::Hatch) {
        const QRgb gap = backgroundMode() == BackgroundMode::Opaque ? toQRgb(backgroundColor()) : 0;
        image = hatchTile(b.hatchStyle(), toQRgb(b.color()), gap);
    } else if (b.kind() == Brush::Kind::Pattern) {
        image = b.patternImage();
        m_tile.origin = b.patternOrigin();
    }
    if (image.isNull())
        return m_tile;
    if (image.format() == QImage::Format_RGB32) {
        m_tile.opaque = m_tile.direct = true;
    } else {
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Only wholly opaque and wholly clear pixels can be copied; anything else blends.
        bool opaque = true, direct = true;
        for (int y = 0; y < image.height() && direct; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0, w = image.width(); x < w; ++x) {
                const int a = qAlpha(row[x]);
                opaque = opaque && a == 255;
                direct = direct && (a == 255 || a == 0);
            }
        }
        m_tile.opaque = opaque;
        m_tile.direct = direct;
    }
    // Narrow tiles (the 8 x 8 hatches and patterns) are laid side by side into a wider one, so
    // rows are copied in long runs rather than eight pixels at a time.
    if (image.width() < 64) {
        const int copies = (64 + image.width() - 1) / image.width();
        QImage wide(image.width() * copies, image.height(), image.format());
        for (int y = 0; y < image.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(wide.scanLine(y));
            for (int c = 0; c < copies; ++c)
                std::copy(from, from + image.width(), to + c * image.width());
        }
        image = wide;
    }
    if (m_tile.direct && !m_tile.opaque) {
        m_tile.rowRuns.push_back(0);
        const int w = image.width();
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w;) {
                if (!qAlpha(row[x])) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < w && qAlpha(row[x]))
                    ++x;
                m_tile.runs.emplace_back(start, x);
            }
            m_tile.rowRuns.push_back(static_cast<int>(m_tile.runs.size()));
        }
    }
    m_tile.image = image;
    return m_tile;
}

void RasterDC::drawPolyline(std::span<const QPoint> points)
{
    if (!m_painter.isActive() || pen().isNull() || points.size() < 2)
        return;
    if (strokesWide()) {
        beginWideStroke();
        m_stroker.addFigure(points, false);
        paintStroke();
        return;
    }
    applyStroke();
    m_painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void RasterDC::drawPolygons(std::span<const QPoint> points, std::span<const int> counts, PaintOp op)
{
    if (!m_painter.isActive())
        return;
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    if (m_target) {
        if (doFill) {
            m_filler.begin(QRect(QPoint(0, 0), m_size));
            size_t at = 0;
            for (int c : counts) {
                m_filler.addFigure(points.subspan(at, static_cast<size_t>(c)));
                at += static_cast<size_t>(c);
            }
            paintFill(fillMode());
        }
        if (doStroke && strokesWide()) {
            beginWideStroke();
            size_t at = 0;
            for (int c : counts) {
                m_stroker.addFigure(points.subspan(at, static_cast<size_t>(c)), true);
                at += static_cast<size_t>(c);
            }
            paintStroke();
            return;
        }
    }
    const Qt::FillRule rule = fillMode() == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    const bool vectorFill = doFill && !m_target;
    if (counts.size() == 1) {
        const int n = counts[0];
        if (vectorFill) {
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
            m_painter.drawPolygon(points.data(), n, rule);
        }
        return;
    }
    if (!vectorFill && !doStroke)
        return;
    m_painterPath.clear();
    m_painterPath.setFillRule(rule);
    size_t at = 0;
    for (int c : counts) {
        m_painterPath.moveTo(points[at]);
        for (int i = 1; i < c; ++i)
            m_painterPath.lineTo(points[at + static_cast<size_t>(i)]);
        m_painterPath.closeSubpath();
        at += static_cast<size_t>(c);
    }
    paintPainterPath(vectorFill, doStroke);
}

bool RasterDC::needsTexturedFill() const
{
    return !m_target
        && (brush().kind() == Brush::Kind::Hatch || brush().kind() == Brush::Kind::Pattern);
}

void RasterDC::fillTextured(const QPainterPath &shape)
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

void RasterDC::paintPainterPath(bool fill, bool stroke)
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
        m_painter.drawPath(m_painterPath);
    }
}

void RasterDC::buildPainterPath(const PathData &path)
{
    m_painterPath.clear();
    m_painterPath.setFillRule(fillMode() == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = path.points.size();
    bool open = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = path.types[i] & ~PointType::CloseFigure;
        if (kind == PointType::MoveTo || !open) {
            m_painterPath.moveTo(path.points[i]);
            open = true;
        } else if (kind == PointType::BezierTo && i + 2 < n) {
            m_painterPath.cubicTo(path.points[i], path.points[i + 1], path.points[i + 2]);
            i += 2;
        } else {
            m_painterPath.lineTo(path.points[i]);
        }
        if (path.types[i] & PointType::CloseFigure) {
            m_painterPath.closeSubpath();
            open = false;
        }
    }
}

void RasterDC::drawPath(const PathData &path, PaintOp op)
{
    if (!m_painter.isActive() || path.isEmpty())
        return;
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    if (!doFill && !doStroke)
        return;
    if (m_target) {
        if (doFill) {
            // Flattened as finely as regions flatten, so a fill covers its path's region.
            flattenPath(path, m_flat, kRegionFlatness);
            m_filler.begin(QRect(QPoint(0, 0), m_size));
            for (const FlatFigure &f : m_flat.figures)
                m_filler.addFigure(
                    std::span<const QPointF>(m_flat.points)
                        .subspan(static_cast<size_t>(f.start), static_cast<size_t>(f.count)));
            paintFill(fillMode());
        }
        if (doStroke && strokesWide()) {
            flattenPath(path, m_flat);
            beginWideStroke();
            for (const FlatFigure &f : m_flat.figures)
                m_stroker.addFigure(
                    std::span<const QPointF>(m_flat.points)
                        .subspan(static_cast<size_t>(f.start), static_cast<size_t>(f.count)),
                    f.closed);
            paintStroke();
            return;
        }
        if (!doStroke)
            return;
    }
    buildPainterPath(path);
    paintPainterPath(doFill && !m_target, doStroke);
}

void RasterDC::drawTextRun(const TextRun &run)
{
    if (!m_painter.isActive())
        return;
    m_painter.save();
    if (!run.clip.isEmpty()) {
        QPainterPath clip;
        clip.addPolygon(run.clip);
        m_painter.setClipPath(clip);
    }
    m_painter.setTransform(run.toDevice);
    const FontExtents extents = fontExtents(run.font);
    const ShapedText shaped = shapedText(run.font, run.text);
    if (run.opaque)
        m_painter.fillRect(
            QRect(0, 0, shaped.advance, extents.ascent + extents.descent), QColor(run.background));
    if (m_target) {
        // On pixels the ink is the glyph outline filled, the very outline that text drawn into
        // a path records: a text's outline stroked over its ink then meets it exactly, where
        // hinted glyphs would leave gaps between the two.
        m_painter.fillPath(shaped.outline, QColor(run.color));
    } else {
        // Vector output keeps real text, which stays searchable and selectable.
        m_painter.setFont(run.font);
        m_painter.setPen(QColor(run.color));
        m_painter.drawText(QPoint(0, extents.ascent), run.text);
    }
    m_painter.restore();
}

void RasterDC::drawGradient(const GradientMesh &mesh)
{
    editPixels([&mesh](QImage &image) { shadeGradient(image, QPoint(0, 0), mesh); });
}

bool RasterDC::drawImageRect(
    QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity)
{
    if (!m_painter.isActive() || source.isNull())
        return false;
    const QRect clipped = sourceRect.intersected(source.rect());
    if (clipped.isEmpty())
        return true;
    const QPoint at = target + (clipped.topLeft() - sourceRect.topLeft());
    // A copy within the same image must read the pixels before they are overwritten.
    const QImage from = (&source == m_target) ? source.copy(clipped) : QImage();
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
