#include "render/RasterDC.h"
#include "render/Processor.h"
#include "render/ThinStroke.h"

#include <QPolygon>
#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

    // One pixel of `x` laid over `y` with weight a/255, rounded as the painter rounds.
    QRgb interpolate(QRgb x, QRgb y, uint a)
    {
        const uint b = 255 - a;
        uint t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        uint u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
        u = (u + ((u >> 8) & 0xff00ff) + 0x800080);
        u &= 0xff00ff00;
        return u | t;
    }

#if defined(__SSE2__)
    // The same sums in 16-bit lanes, four pixels at a time: no lane can carry into the next.
    __m128i interpolate4(__m128i x, __m128i y, __m128i va, __m128i vb)
    {
        const __m128i half = _mm_set1_epi16(0x80), lowBytes = _mm_set1_epi16(0xff);
        __m128i rb = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(x, lowBytes), va),
            _mm_mullo_epi16(_mm_and_si128(y, lowBytes), vb));
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        __m128i ag = _mm_add_epi16(
            _mm_mullo_epi16(_mm_srli_epi16(x, 8), va), _mm_mullo_epi16(_mm_srli_epi16(y, 8), vb));
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        return _mm_or_si128(_mm_andnot_si128(lowBytes, ag), rb);
    }
#endif

#if defined(__x86_64__)
    // Eight pixels at a time where the processor has AVX2; the same sums as above.
    __attribute__((target("avx2"))) void blendRowAvx2(QRgb *line, const QRgb *src, int n, uint a)
    {
        const __m256i va = _mm256_set1_epi16(short(a)), vb = _mm256_set1_epi16(short(255 - a));
        const __m256i half = _mm256_set1_epi16(0x80), lowBytes = _mm256_set1_epi16(0xff);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + i));
            __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(x, lowBytes), va),
                _mm256_mullo_epi16(_mm256_and_si256(y, lowBytes), vb));
            rb = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
            __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(x, 8), va),
                _mm256_mullo_epi16(_mm256_srli_epi16(y, 8), vb));
            ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + i),
                _mm256_or_si256(_mm256_andnot_si256(lowBytes, ag), rb));
        }
        for (; i < n; ++i)
            line[i] = interpolate(src[i], line[i], a);
    }
#endif

    // Lays n pixels of `src` over `line` with weight a/255. An object blends by laying the page
    // it covered back over itself, and pixels it left alone are the same in both: equal pixels
    // interpolate to themselves, so the unchanged ends of each row are only compared.
    void blendRow(QRgb *line, const QRgb *src, int n, uint a)
    {
        int lo = 0, hi = n;
#if defined(__SSE2__)
        while (lo + 4 <= hi) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + lo));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + lo));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xffff)
                break;
            lo += 4;
        }
        while (hi - 4 >= lo) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + hi - 4));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + hi - 4));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xffff)
                break;
            hi -= 4;
        }
#endif
        while (lo < hi && src[lo] == line[lo])
            ++lo;
        while (hi > lo && src[hi - 1] == line[hi - 1])
            --hi;
        line += lo;
        src += lo;
        n = hi - lo;
#if defined(__x86_64__)
        if (hasAvx2()) {
            blendRowAvx2(line, src, n, a);
            return;
        }
#endif
        int i = 0;
#if defined(__SSE2__)
        const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(255 - a));
        for (; i + 4 <= n; i += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + i), interpolate4(x, y, va, vb));
        }
#endif
        for (; i < n; ++i)
            line[i] = interpolate(src[i], line[i], a);
    }

} // namespace

RasterDC::RasterDC(QImage &target)
    : PainterDC(target.size())
    , m_target(&target)
{
    begin(target);
}

RasterDC::RasterDC(QSize size, OleColor background)
    : PainterDC(size.expandedTo(QSize(1, 1)))
    , m_own(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32)
    , m_target(&m_own)
{
    m_own.fill(toQRgb(background));
    begin(m_own);
}

RasterDC::RasterDC(QImage &&image)
    : PainterDC(image.size())
    , m_own(std::move(image))
    , m_target(&m_own)
{
    begin(m_own);
}

// The painter must let go of the image before the image goes.
RasterDC::~RasterDC()
{
    suspendPainting();
}

void RasterDC::keepShapesIn(std::shared_ptr<ShapeCache> cache)
{
    m_shapes = std::move(cache);
    m_held.reset();
}

std::unique_ptr<RasterDC> RasterDC::twin(const QRect &clip) const
{
    // A second QImage over the same memory: each surface has its own painter, and writing
    // through an image that does not own its memory never copies it.
    const QImage &image = *m_target;
    QImage shared(const_cast<uchar *>(image.constBits()), image.width(), image.height(),
        image.bytesPerLine(), image.format());
    auto result = std::make_unique<RasterDC>(std::move(shared));
    result->setClip(clip.intersected(image.rect()));
    result->copyStateFrom(*this);
    result->keepShapesIn(m_shapes);
    return result;
}

void RasterDC::clear(OleColor color)
{
    editPixels([color](QImage &image) { image.fill(toQRgb(color)); });
}

void RasterDC::clear(OleColor color, const QRect &area)
{
    const QRgb rgb = toQRgb(color);
    editPixels([&](QImage &image) {
        const QRect r = area & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + r.left(), r.width(), rgb);
    });
}

void RasterDC::editPixels(const std::function<void(QImage &)> &edit)
{
    suspendPainting();
    edit(*m_target);
    resumePainting();
}

void RasterDC::stateChanged(StateChange change)
{
    if (change == StateChange::Brush || change == StateChange::Background)
        m_tileDirty = true;
    PainterDC::stateChanged(change);
}

bool RasterDC::strokesWide() const
{
    return pen().width() > 1 && !pen().isNull();
}

bool RasterDC::mixesDirectly() const
{
    const QImage::Format format = m_target->format();
    return rop2() != Rop2::CopyPen
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
            || format == QImage::Format_ARGB32_Premultiplied);
}

// The painter's raster operations, bit for bit, on the colour channels; a pixel stays opaque.
void RasterDC::mixSpans(std::span<const PixelSpan> spans, QRgb colour)
{
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    // Both mixes are the pen's colour (every bit, to invert) over the pixel's complement:
    // selection marks of a large drawing mix hundreds of millions of pixels this way.
    const quint32 mask = (rop2() == Rop2::Not ? 0xffffffffu : colour) & 0x00ffffffu;
    constexpr quint32 kOpaque = 0xff000000u;
#ifdef __SSE2__
    const __m128i masks = _mm_set1_epi32(int(mask)), opaque = _mm_set1_epi32(int(kOpaque));
#endif
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        int x = s.x0;
#ifdef __SSE2__
        for (; x + 4 <= s.x1; x += 4) {
            auto *at = reinterpret_cast<__m128i *>(line + x);
            _mm_storeu_si128(
                at, _mm_or_si128(_mm_andnot_si128(_mm_loadu_si128(at), masks), opaque));
        }
#endif
        for (; x < s.x1; ++x)
            line[x] = (mask & ~line[x]) | kOpaque;
    }
}

bool RasterDC::mixUprightOutline(std::span<const QPoint> corners)
{
    if (corners.size() != 4)
        return false;
    const int l = corners[0].x(), t = corners[0].y(), r = corners[2].x(), b = corners[2].y();
    // The painter leaves a corner out of a box one pixel wide, and of a box the clip cuts:
    // those it draws itself.
    const QRect clip = clipBox();
    if (corners[1] != QPoint(r, t) || corners[3] != QPoint(l, b) || r - l < 2 || b - t < 2
        || !clip.contains(QRect(QPoint(l, t), QPoint(r, b))))
        return false;
    // Each pixel of the four sides once, corners included, as the painter's one-pixel pen
    // takes them.
    m_visible.clear();
    m_visible.push_back({ t, l, r + 1 });
    for (int y = t + 1; y < b; ++y) {
        m_visible.push_back({ y, l, l + 1 });
        m_visible.push_back({ y, r, r + 1 });
    }
    m_visible.push_back({ b, l, r + 1 });
    mixSpans(m_visible, toQRgb(pen().color()));
    return true;
}

bool RasterDC::writesDirectly() const
{
    const QImage::Format format = m_target->format();
    return rop2() == Rop2::CopyPen
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
            || format == QImage::Format_ARGB32_Premultiplied);
}

QRect RasterDC::shapeBounds() const
{
    return m_shapes ? m_target->rect() : clipBox();
}

void RasterDC::beginWideStroke()
{
    m_stroker.begin(pen().width(), pen().dashes(), shapeBounds());
}

bool RasterDC::startKey(ShapeKind kind, int parameter, bool withPen)
{
    if (!m_shapes)
        return false;
    m_key.clear();
    const int header[] = { int(kind), parameter, m_target->width(), m_target->height(),
        withPen ? pen().width() : 0, smooth() ? 1 : 0 };
    appendKey(std::span<const int>(header));
    if (withPen)
        appendKey(std::span<const int>(pen().dashes()));
    return true;
}

const RasterDC::Shape *RasterDC::cachedShape()
{
    m_held = findShape(m_key);
    return m_held.get();
}

const RasterDC::Shape &RasterDC::keepShape(const std::vector<PixelSpan> &spans, bool rulesAgree)
{
    m_computed.spans = spans;
    m_computed.rulesAgree = rulesAgree;
    if (!m_shapes)
        return m_computed;
    m_held = putShape(m_key, m_computed);
    return *m_held;
}

std::span<const PixelSpan> RasterDC::visible(std::span<const PixelSpan> spans)
{
    const QRect clip = clipBox();
    const QRect all = m_target->rect();
    if (!m_shapes || clip == all || spans.empty())
        return spans;
    // Shapes kept for the whole surface, drawn on a part of it. Spans are in row order, so the
    // rows of a band are one run of them.
    const auto first = std::lower_bound(spans.begin(), spans.end(), clip.top(),
        [](const PixelSpan &span, int row) { return span.y < row; });
    const auto last = std::upper_bound(first, spans.end(), clip.bottom(),
        [](int row, const PixelSpan &span) { return row < span.y; });
    const std::span<const PixelSpan> rows(first, last);
    if (clip.left() <= all.left() && clip.right() >= all.right())
        return rows;
    m_visible.clear();
    const int left = clip.left(), right = clip.right() + 1;
    for (const PixelSpan &s : rows) {
        const int x0 = std::max(s.x0, left), x1 = std::min(s.x1, right);
        if (x0 < x1)
            m_visible.push_back({ s.y, x0, x1 });
    }
    return m_visible;
}

void RasterDC::paintStroke(std::span<const PixelSpan> shape)
{
    const std::span<const PixelSpan> spans = visible(shape);
    if (!spans.empty())
        strokeVisible(spans);
}

void RasterDC::strokeVisible(std::span<const PixelSpan> spans)
{
    if (writesDirectly()) {
        fillSpansSolid(spans, toQRgb(pen().color()) | 0xff000000u);
        return;
    }
    if (mixesDirectly()) {
        mixSpans(spans, toQRgb(pen().color()));
        return;
    }
    paintSpans(spans, QBrush(QColor(toQRgb(pen().color()))));
}

void RasterDC::paintFill(std::span<const PixelSpan> shape)
{
    const std::span<const PixelSpan> spans = visible(shape);
    if (!spans.empty())
        fillVisible(spans);
}

void RasterDC::fillVisible(std::span<const PixelSpan> spans)
{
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
    if (mixesDirectly() && brush().kind() == Brush::Kind::Solid) {
        mixSpans(spans, toQRgb(brush().color()));
        return;
    }
    paintSpans(spans, qtBrush());
}

const std::vector<PixelSpan> *RasterDC::inkSpansFor(const PathData &path, FillMode rule) const
{
    const InkFill &ink = m_ink;
    if ((rule != ink.rule && !ink.rulesAgree) || path.points.size() != ink.outline.points.size()
        || ink.bounds != shapeBounds() || path.types != ink.outline.types
        || path.points != ink.outline.points)
        return nullptr;
    return &ink.spans;
}

// The pixels set here are the ones QPainter would set in the copy mode with an opaque colour.
// They are written straight into the memory the painter draws on (constBits, so the image is
// not detached from the painter).
void RasterDC::fillSpansSolid(std::span<const PixelSpan> spans, QRgb colour)
{
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        fillPixels(line + s.x0, s.x1 - s.x0, colour);
    }
}

void RasterDC::fillSpansTiled(std::span<const PixelSpan> spans, const FillTile &tile)
{
    if (tile.hatchRows) {
        fillSpansHatched(spans, tile);
        return;
    }
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    const int tw = tile.size.width(), th = tile.size.height();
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
        // Clear pixels leave the page as it is: only the tile's opaque runs are written, so
        // the page under the clear ones is not even read.
        const TileRuns &runs = *tile.runs;
        const auto runsBegin = runs.runs.begin() + runs.rowRuns[static_cast<size_t>(ty)];
        const auto runsEnd = runs.runs.begin() + runs.rowRuns[static_cast<size_t>(ty) + 1];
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

void RasterDC::fillSpansHatched(std::span<const PixelSpan> spans, const FillTile &tile)
{
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    const QRgb colour = tile.runColour;
    for (const PixelSpan &s : spans) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * s.y);
        // `& 7` is the remainder towards minus infinity, also left of or above the origin.
        const unsigned columns = tile.hatchRows[(s.y - tile.origin.y()) & 7];
        if (columns == 0xff) {
            fillPixels(line + s.x0, s.x1 - s.x0, colour);
            continue;
        }
        const int phase = (s.x0 - tile.origin.x()) & 7; // the tile column of x0
        for (int column = 0; column < 8; ++column) {
            if (!(columns & (0x80u >> column)))
                continue;
            for (int x = s.x0 + ((column - phase) & 7); x < s.x1; x += 8)
                line[x] = colour;
        }
    }
}

// The same pixels as tiling the shaded tile (an opaque RGB32 image) over the spans.
void RasterDC::fillSpansShaded(std::span<const PixelSpan> spans, const Brush &brush)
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

void RasterDC::paintSpans(std::span<const PixelSpan> spans, const QBrush &brush)
{
    m_rects.clear();
    for (const PixelSpan &s : spans)
        m_rects.emplace_back(s.x0, s.y, s.x1 - s.x0, 1);
    painter().setPen(Qt::NoPen);
    painter().setBrush(brush);
    painter().drawRects(m_rects.data(), static_cast<int>(m_rects.size()));
}

const FillTile &RasterDC::fillTile()
{
    if (!m_tileDirty)
        return m_tile;
    m_tileDirty = false;
    const Brush &b = brush();
    if (b.kind() == Brush::Kind::Hatch) {
        const QRgb gap = backgroundMode() == BackgroundMode::Opaque ? toQRgb(backgroundColor()) : 0;
        m_tile = hatchFillTile(b.hatchStyle(), toQRgb(b.color()), gap);
    } else if (b.kind() == Brush::Kind::Pattern) {
        m_tile = patternFillTile(b.patternImage(), b.patternOrigin());
    } else {
        m_tile = FillTile();
    }
    return m_tile;
}

template <typename AppendKeys, typename Draw>
bool RasterDC::paintThinStroke(ShapeKind kind, const QRect &box, AppendKeys appendKeys, Draw draw)
{
    // Tracing reads the figure's box back pixel by pixel: a figure larger than this is
    // cheaper to stroke on every repaint than to trace, and its scratch image would be large.
    constexpr qint64 kMostTracedPixels = qint64(1) << 20;
    // The stepper keeps coordinates in 16.16 fixed point: past 32767 pixels they overflow, and
    // the pixels would depend on where the figure lies.
    constexpr int kFarthestTraced = 32767;
    if (!m_shapes || !writesDirectly() || box.isEmpty() || !m_target->rect().contains(box)
        || box.right() > kFarthestTraced || box.bottom() > kFarthestTraced
        || qint64(box.width()) * box.height() > kMostTracedPixels)
        return false;
    // Parameter 1: the painter's one-pixel pen, never our stroker's (which is only used for
    // wider pens, and the pen's width is in the key too).
    startKey(kind, 1, true);
    appendKeys();
    const Shape *kept = cachedShape();
    if (!kept) {
        // Seen for the first time: stroked by the painter as everywhere else. Tracing costs
        // more than that, and a page drawn once at a zoom (a zoom passed through) would pay it
        // for nothing.
        Shape seen;
        seen.seenOnce = true;
        m_held = putShape(m_key, std::move(seen));
        return false;
    }
    if (!kept->seenOnce) {
        paintStroke(kept->spans);
        return true;
    }
    traceThinStroke(box, qtPen(), m_traced, draw);
    paintStroke(keepShape(m_traced, true).spans);
    return true;
}

bool RasterDC::smooth() const
{
    return antialiased() && writesDirectly();
}

template <typename Build> const RasterDC::Shape &RasterDC::smoothFill(bool keyed, Build build)
{
    if (keyed)
        if (const Shape *kept = cachedShape())
            return *kept;
    build(m_tracePath);
    // The painter's coverage of a pixel depends on the rectangle it fills within (it steps
    // each edge from the rectangle's top), so the shape is filled in strips that depend only
    // on the shape and the surface: rows a multiple of kStrip apart from the surface's top.
    // Any band, patch or whole page then gets the same pixels, and the mask stays small.
    constexpr int kStrip = 64;
    const QRect whole
        = m_tracePath.controlPointRect().adjusted(-1, -1, 1, 1).toAlignedRect() & m_target->rect();
    const QRect bounds = shapeBounds();
    const QRect wanted = whole & bounds;
    m_computed.spans.clear();
    m_computed.runs.clear();
    m_computed.coverage.clear();
    m_computed.rulesAgree = false;
    for (int top = wanted.isEmpty() ? 0 : wanted.top() / kStrip * kStrip;
         !wanted.isEmpty() && top <= wanted.bottom(); top += kStrip) {
        const QRect strip = QRect(whole.left(), top, whole.width(), kStrip) & whole;
        qsizetype stride = 0;
        uint8_t *mask = coverageMask(strip, stride);
        if (!mask)
            continue;
        QImage image(mask, strip.width(), strip.height(), stride, QImage::Format_Alpha8);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-strip.left(), -strip.top());
        painter.fillPath(m_tracePath, Qt::black);
        painter.end();
        scanCoverage(strip.topLeft(), stride, strip & bounds);
    }
    return keepComputed();
}

template <typename Add>
const RasterDC::Shape &RasterDC::smoothStroke(bool keyed, const QRectF &reach, Add add)
{
    if (keyed)
        if (const Shape *kept = cachedShape())
            return *kept;
    // The pen reaches half its width past the figure, and its edge a pixel more.
    const qreal grow = pen().width() / 2.0 + 2;
    const QRect box = reach.adjusted(-grow, -grow, grow, grow).toAlignedRect() & shapeBounds();
    m_computed.spans.clear();
    m_computed.runs.clear();
    m_computed.coverage.clear();
    m_computed.rulesAgree = false;
    qsizetype stride = 0;
    if (uint8_t *mask = coverageMask(box, stride)) {
        m_stroker.beginCoverage(pen().width(), pen().dashes(), box, mask, stride);
        add(m_stroker);
        scanCoverage(box.topLeft(), stride, box);
    }
    return keepComputed();
}

template <typename Point>
void RasterDC::addCentred(WideStroker &stroker, std::span<const Point> points, bool closed)
{
    // Odd pens run through pixel centres, where the exact pen has them (see CentredStroke).
    const double centre = pen().width() % 2 == 1 ? 0.5 : 0.0;
    m_centred.clear();
    for (const Point &p : points)
        m_centred.emplace_back(p.x() + centre, p.y() + centre);
    stroker.addFigure(std::span<const QPointF>(m_centred), closed);
}

uint8_t *RasterDC::coverageMask(const QRect &box, qsizetype &stride)
{
    if (box.isEmpty())
        return nullptr;
    // Reused from shape to shape: only the part in use is cleared.
    stride = (box.width() + 7) & ~7;
    const size_t bytes = size_t(stride) * size_t(box.height());
    if (m_mask.size() < bytes)
        m_mask.resize(bytes);
    std::fill_n(m_mask.begin(), bytes, uint8_t(0));
    return m_mask.data();
}

void RasterDC::scanCoverage(QPoint origin, qsizetype stride, const QRect &part)
{
    Shape &shape = m_computed;
    constexpr int kLongest = std::numeric_limits<uint16_t>::max();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uint8_t *line = m_mask.data() + stride * (y - origin.y()) - origin.x();
        const int end = part.right() + 1;
        int x = part.left();
        while (x < end) {
            // Most of a shape's box is empty: eight bytes are passed over at a time.
            if (x + 8 <= end) {
                uint64_t eight;
                std::memcpy(&eight, line + x, 8);
                if (eight == 0) {
                    x += 8;
                    continue;
                }
            }
            if (line[x] == 0) {
                ++x;
                continue;
            }
            // Partly covered pixels, wholly covered ones, partly covered ones: one run.
            ShapeCache::CoverRun run;
            run.y = y;
            run.x0 = x;
            run.at = uint32_t(shape.coverage.size());
            auto partial = [&](int at) { return at < end && line[at] != 0 && line[at] != 255; };
            while (partial(x) && run.lead < kLongest)
                ++x, ++run.lead;
            if (run.lead < kLongest) {
                while (x < end && line[x] == 255)
                    ++x;
                while (partial(x) && run.trail < kLongest)
                    ++x, ++run.trail;
            }
            run.x1 = x;
            shape.coverage.insert(shape.coverage.end(), line + run.x0, line + run.x0 + run.lead);
            shape.coverage.insert(shape.coverage.end(), line + x - run.trail, line + x);
            shape.runs.push_back(run);
        }
    }
}

const RasterDC::Shape &RasterDC::keepComputed()
{
    if (!m_shapes)
        return m_computed;
    m_held = putShape(m_key, m_computed);
    return *m_held;
}

void RasterDC::paintCovered(const Shape &shape, Ink ink, QRgb colour)
{
    // A solid ink is mixed into the edges straight away; any other fill is painted over them
    // wholly first, then mixed with the pixels it covered: every fill (hatch, pattern, shaded)
    // is antialiased by the same few lines, and keeps its own pixel grid.
    bool solid = true;
    if (ink == Ink::Pen)
        colour = toQRgb(pen().color());
    else if (ink == Ink::Brush && brush().kind() == Brush::Kind::Solid)
        colour = toQRgb(brush().color());
    else if (ink == Ink::Brush)
        solid = false;
    colour |= 0xff000000u;
    auto fill = [&](std::span<const PixelSpan> spans) {
        if (solid)
            fillSpansSolid(spans, colour);
        else
            fillVisible(spans);
    };
    // The runs within the clip, cut into what is wholly covered and the edges with coverage.
    const QRect clip = clipBox();
    m_fullSpans.clear();
    m_edgeSpans.clear();
    m_edgeCoverage.clear();
    auto edge = [&](int y, int from, int to, const uint8_t *coverage) {
        const int x0 = std::max(from, clip.left()), x1 = std::min(to, clip.right() + 1);
        if (x0 >= x1)
            return;
        m_edgeSpans.push_back({ y, x0, x1 });
        m_edgeCoverage.push_back(coverage + (x0 - from));
    };
    const auto first = std::lower_bound(shape.runs.begin(), shape.runs.end(), clip.top(),
        [](const ShapeCache::CoverRun &run, int row) { return run.y < row; });
    for (auto run = first; run != shape.runs.end() && run->y <= clip.bottom(); ++run) {
        const uint8_t *coverage = shape.coverage.data() + run->at;
        const int fullFrom = run->x0 + run->lead, fullTo = run->x1 - run->trail;
        if (run->lead > 0)
            edge(run->y, run->x0, fullFrom, coverage);
        const int x0 = std::max(fullFrom, clip.left()), x1 = std::min(fullTo, clip.right() + 1);
        if (x0 < x1)
            m_fullSpans.push_back({ run->y, x0, x1 });
        if (run->trail > 0)
            edge(run->y, fullTo, run->x1, coverage + run->lead);
    }
    if (!m_fullSpans.empty())
        fill(std::span<const PixelSpan>(m_fullSpans));
    if (m_edgeSpans.empty())
        return;
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    auto pixelsOf
        = [&](const PixelSpan &s) { return reinterpret_cast<QRgb *>(bits + stride * s.y) + s.x0; };
    if (solid) {
        for (size_t i = 0; i < m_edgeSpans.size(); ++i) {
            QRgb *line = pixelsOf(m_edgeSpans[i]);
            const uint8_t *coverage = m_edgeCoverage[i];
            const int n = m_edgeSpans[i].x1 - m_edgeSpans[i].x0;
            for (int k = 0; k < n; ++k)
                line[k] = interpolate(colour, line[k], coverage[k]);
        }
        return;
    }
    m_under.clear();
    for (const PixelSpan &s : m_edgeSpans)
        m_under.insert(m_under.end(), pixelsOf(s), pixelsOf(s) + (s.x1 - s.x0));
    fill(std::span<const PixelSpan>(m_edgeSpans));
    const QRgb *under = m_under.data();
    for (size_t i = 0; i < m_edgeSpans.size(); ++i) {
        QRgb *line = pixelsOf(m_edgeSpans[i]);
        const uint8_t *coverage = m_edgeCoverage[i];
        const int n = m_edgeSpans[i].x1 - m_edgeSpans[i].x0;
        for (int k = 0; k < n; ++k)
            line[k] = interpolate(line[k], under[k], coverage[k]);
        under += n;
    }
}

void RasterDC::drawPolyline(std::span<const QPoint> points)
{
    if (!painting() || pen().isNull() || points.size() < 2)
        return;
    if (smooth()) {
        const bool keyed = startKey(ShapeKind::PolylineStroke, 0, true);
        if (keyed)
            appendKey(points);
        const Shape &shape = smoothStroke(keyed, QRectF(boxOf(points)),
            [&](WideStroker &stroker) { addCentred(stroker, points, false); });
        paintCovered(shape, Ink::Pen);
        return;
    }
    if (!strokesWide()) {
        const bool kept = paintThinStroke(
            ShapeKind::PolylineStroke, boxOf(points), [&] { appendKey(points); },
            [&](QPainter &painter, QPoint offset) {
                std::vector<QPoint> moved(points.begin(), points.end());
                for (QPoint &p : moved)
                    p += offset;
                painter.drawPolyline(moved.data(), static_cast<int>(moved.size()));
            });
        if (!kept)
            PainterDC::drawPolyline(points);
        return;
    }
    if (startKey(ShapeKind::PolylineStroke, 0, true)) {
        appendKey(points);
        if (const Shape *kept = cachedShape()) {
            paintStroke(kept->spans);
            return;
        }
    }
    beginWideStroke();
    m_stroker.addFigure(points, false);
    paintStroke(keepShape(m_stroker.finish(), true).spans);
}

void RasterDC::drawPolygons(std::span<const QPoint> points, std::span<const int> counts, PaintOp op)
{
    if (!painting())
        return;
    if (smooth()) {
        auto build
            = [&](QPainterPath &path) { buildPolygonsPath(path, points, counts, fillMode()); };
        if (fills(op) && !brush().isNull()) {
            const bool keyed = startKey(ShapeKind::PolygonFill, int(fillMode()), false);
            if (keyed) {
                appendKey(points);
                appendKey(counts);
            }
            paintCovered(smoothFill(keyed, build), Ink::Brush);
        }
        if (strokes(op) && !pen().isNull()) {
            const bool keyed = startKey(ShapeKind::PolygonStroke, 0, true);
            if (keyed) {
                appendKey(points);
                appendKey(counts);
            }
            auto add = [&](WideStroker &stroker) {
                size_t at = 0;
                for (int c : counts) {
                    addCentred(stroker, points.subspan(at, size_t(c)), true);
                    at += size_t(c);
                }
            };
            paintCovered(smoothStroke(keyed, QRectF(boxOf(points)), add), Ink::Pen);
        }
        return;
    }
    if (fills(op) && !brush().isNull())
        paintFill(polygonFill(points, counts));
    if (!strokes(op) || pen().isNull())
        return;
    if (!strokesWide() && mixesDirectly() && !pen().isDashed() && counts.size() == 1
        && mixUprightOutline(points.first(size_t(counts[0]))))
        return;
    if (!strokesWide()) {
        const bool kept = paintThinStroke(
            ShapeKind::PolygonStroke, boxOf(points),
            [&] {
                appendKey(points);
                appendKey(counts);
            },
            [&](QPainter &painter, QPoint offset) {
                // As the painter surface strokes them: one polygon as such, several as a path.
                if (counts.size() == 1) {
                    std::vector<QPoint> moved(points.begin(), points.begin() + counts[0]);
                    for (QPoint &p : moved)
                        p += offset;
                    painter.drawPolygon(moved.data(), counts[0],
                        fillMode() == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
                } else {
                    buildPolygonsPath(m_tracePath, points, counts, fillMode(), offset);
                    painter.drawPath(m_tracePath);
                }
            });
        if (!kept)
            PainterDC::drawPolygons(points, counts, PaintOp::Stroke);
        return;
    }
    if (startKey(ShapeKind::PolygonStroke, 0, true)) {
        appendKey(points);
        appendKey(counts);
        if (const Shape *kept = cachedShape()) {
            paintStroke(kept->spans);
            return;
        }
    }
    beginWideStroke();
    size_t at = 0;
    for (int c : counts) {
        m_stroker.addFigure(points.subspan(at, static_cast<size_t>(c)), true);
        at += static_cast<size_t>(c);
    }
    paintStroke(keepShape(m_stroker.finish(), true).spans);
}

const std::vector<PixelSpan> &RasterDC::polygonFill(
    std::span<const QPoint> points, std::span<const int> counts)
{
    if (startKey(ShapeKind::PolygonFill, int(fillMode()), false)) {
        appendKey(points);
        appendKey(counts);
        if (const Shape *kept = cachedShape())
            return kept->spans;
    }
    m_filler.begin(shapeBounds());
    size_t at = 0;
    for (int c : counts) {
        m_filler.addFigure(points.subspan(at, static_cast<size_t>(c)));
        at += static_cast<size_t>(c);
    }
    const std::vector<PixelSpan> &spans = m_filler.finish(fillMode());
    return keepShape(spans, m_filler.rulesAgree()).spans;
}

const RasterDC::Shape &RasterDC::pathFill(const PathData &path, FillMode rule)
{
    if (startKey(ShapeKind::PathFill, int(rule), false)) {
        appendKey(std::span<const QPoint>(path.points));
        appendKey(std::span<const uint8_t>(path.types));
        if (const Shape *kept = cachedShape())
            return *kept;
    }
    // Flattened as finely as regions flatten, so a fill covers its path's region.
    flattenPath(path, m_flat, kRegionFlatness);
    m_filler.begin(shapeBounds());
    for (const FlatFigure &f : m_flat.figures)
        m_filler.addFigure(
            std::span<const QPointF>(m_flat.points)
                .subspan(static_cast<size_t>(f.start), static_cast<size_t>(f.count)));
    const std::vector<PixelSpan> &spans = m_filler.finish(rule);
    return keepShape(spans, m_filler.rulesAgree());
}

void RasterDC::drawPath(const PathData &path, PaintOp op)
{
    if (!painting() || path.isEmpty())
        return;
    if (smooth()) {
        auto build = [&](QPainterPath &out) { buildPainterPath(out, path, fillMode()); };
        auto keyedAs = [&](ShapeKind kind, int parameter, bool withPen) {
            if (!startKey(kind, parameter, withPen))
                return false;
            appendKey(std::span<const QPoint>(path.points));
            appendKey(std::span<const uint8_t>(path.types));
            return true;
        };
        if (fills(op) && !brush().isNull())
            paintCovered(smoothFill(keyedAs(ShapeKind::PathFill, int(fillMode()), false), build),
                Ink::Brush);
        auto add = [&](WideStroker &stroker) {
            flattenPath(path, m_flat);
            for (const FlatFigure &f : m_flat.figures)
                addCentred(stroker,
                    std::span<const QPointF>(m_flat.points)
                        .subspan(static_cast<size_t>(f.start), static_cast<size_t>(f.count)),
                    f.closed);
        };
        if (strokes(op) && !pen().isNull())
            paintCovered(smoothStroke(keyedAs(ShapeKind::PathStroke, 0, true),
                             QRectF(path.controlPointRect()), add),
                Ink::Pen);
        return;
    }
    if (fills(op) && !brush().isNull()) {
        if (const std::vector<PixelSpan> *spans = inkSpansFor(path, fillMode()))
            paintFill(*spans);
        else
            paintFill(pathFill(path, fillMode()).spans);
    }
    if (!strokes(op) || pen().isNull())
        return;
    if (!strokesWide()) {
        const bool kept = paintThinStroke(
            ShapeKind::PathStroke, path.controlPointRect(),
            [&] {
                appendKey(std::span<const QPoint>(path.points));
                appendKey(std::span<const uint8_t>(path.types));
            },
            [&](QPainter &painter, QPoint offset) {
                buildPainterPath(m_tracePath, path, fillMode(), offset);
                painter.drawPath(m_tracePath);
            });
        if (!kept)
            PainterDC::drawPath(path, PaintOp::Stroke);
        return;
    }
    if (startKey(ShapeKind::PathStroke, 0, true)) {
        appendKey(std::span<const QPoint>(path.points));
        appendKey(std::span<const uint8_t>(path.types));
        if (const Shape *kept = cachedShape()) {
            paintStroke(kept->spans);
            return;
        }
    }
    flattenPath(path, m_flat);
    beginWideStroke();
    for (const FlatFigure &f : m_flat.figures)
        m_stroker.addFigure(
            std::span<const QPointF>(m_flat.points)
                .subspan(static_cast<size_t>(f.start), static_cast<size_t>(f.count)),
            f.closed);
    paintStroke(keepShape(m_stroker.finish(), true).spans);
}

// Glyph ink scan-converted like every other fill on an image: through the painter, each run
// cost as much as stroking and filling its outline together.
void RasterDC::fillTextOutline(const PathData &outline, FillMode rule, QRgb color)
{
    if (outline.isEmpty())
        return;
    if (smooth()) {
        // The fill of the same outline that follows finds its shape in the cache, not here.
        m_ink.outline = {};
        const bool keyed = startKey(ShapeKind::PathFill, int(rule), false);
        if (keyed) {
            appendKey(std::span<const QPoint>(outline.points));
            appendKey(std::span<const uint8_t>(outline.types));
        }
        const Shape &shape
            = smoothFill(keyed, [&](QPainterPath &path) { buildPainterPath(path, outline, rule); });
        paintCovered(shape, Ink::Colour, color);
        return;
    }
    const Shape &shape = pathFill(outline, rule);
    InkFill &ink = m_ink;
    ink.spans = shape.spans;
    ink.rule = rule;
    ink.rulesAgree = shape.rulesAgree;
    ink.bounds = shapeBounds();
    // A recorded path drops the move a trailing blank leaves, and so does the copy kept here.
    size_t kept = outline.types.size();
    if (outline.types.back() == PointType::MoveTo)
        --kept;
    const auto keptPoints = static_cast<std::ptrdiff_t>(kept);
    ink.outline.points.assign(outline.points.begin(), outline.points.begin() + keptPoints);
    ink.outline.types.assign(outline.types.begin(), outline.types.begin() + keptPoints);
    const std::span<const PixelSpan> spans = visible(ink.spans);
    if (!spans.empty())
        fillSpansSolid(spans, color | 0xff000000u);
}

// Every partly transparent object lays the page it covered back over itself at a constant
// opacity. That blend is done here with the painter's own arithmetic (its opacity in 256ths
// scaled to 255ths, each channel interpolated and rounded as it does), so the pixels are the
// painter's, without starting and restoring its state for each object.
bool RasterDC::drawImageRect(
    QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity)
{
    if (opacity == 0 || opacity == 255 || !painting() || !writesDirectly()
        || m_target->format() != QImage::Format_RGB32 || source.format() != QImage::Format_RGB32
        || source.constBits() == m_target->constBits())
        return PainterDC::drawImageRect(target, source, sourceRect, opacity);
    const QRect from = sourceRect.intersected(source.rect());
    if (from.isEmpty())
        return true;
    const QPoint offset = target - sourceRect.topLeft(); // source point to page point
    const QRect to = from.translated(offset).intersected(clipBox());
    if (to.isEmpty())
        return true;
    // The painter's opacity in 256ths, scaled to 255ths.
    const uint a = ((uint(opacity / 255.0 * 256)) * 255) >> 8;
    uchar *bits = const_cast<uchar *>(m_target->constBits());
    const qsizetype stride = m_target->bytesPerLine();
    for (int y = to.top(); y <= to.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + stride * y) + to.left();
        const auto *src = reinterpret_cast<const QRgb *>(source.constScanLine(y - offset.y()))
            + to.left() - offset.x();
        blendRow(line, src, to.width(), a);
    }
    return true;
}

void RasterDC::drawGradient(const GradientMesh &mesh)
{
    const QRect clip = clipBox();
    if (clip.isEmpty())
        return;
    editPixels([&mesh, clip](QImage &image) {
        if (clip == image.rect()) {
            shadeGradient(image, QPoint(0, 0), mesh);
            return;
        }
        // Only the clip's pixels, as an image of their own over the same memory.
        const qsizetype stride = image.bytesPerLine();
        QImage part(const_cast<uchar *>(image.constBits()) + stride * clip.top() + 4 * clip.left(),
            clip.width(), clip.height(), stride, image.format());
        shadeGradient(part, clip.topLeft(), mesh);
    });
}

} // namespace render
