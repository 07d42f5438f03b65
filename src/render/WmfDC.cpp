/*
 * Drawing calls become metafile records here, built as 16-bit words and kept as little-endian
 * bytes in m_body. A figure first passes through prepare(), which writes just the state and object
 * records the player does not hold yet, then a write method clips it to 16-bit coordinates and
 * hands the words to emitRecord(). The m_written, m_selected and m_slots members mirror the state
 * of the program that will play the file, so each must change together with the record that causes
 * the change. With a device, full chunks leave m_body along the way, and finish() must come last
 * because the header needs the final totals.
 */
#include "render/WmfDC.h"

#include "base/CodePage.h"
#include "base/SafeFile.h"
#include "render/DashPattern.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>

namespace render {

using namespace wmf;

namespace {

    // Clamps before narrowing, so a value out of range sticks to the nearest limit instead of
    // wrapping: 40000 gives 32767, and -1 gives 0xffff, its two's complement form.
    uint16_t word(int v)
    {
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
    }
    uint16_t low(uint32_t v)
    {
        return static_cast<uint16_t>(v & 0xffff);
    }
    uint16_t high(uint32_t v)
    {
        return static_cast<uint16_t>(v >> 16);
    }

    // System colours are looked up now, because the record holds plain RGB. The top byte is
    // cleared since COLORREF gives it a meaning of its own.
    uint32_t colorRef(OleColor c)
    {
        if (IsSystemColor(c))
            c = systemColorToRgb(c);
        return static_cast<uint32_t>(c) & 0x00ffffff;
    }

    // Where a metafile's 16-bit coordinates reach.
    QRectF wordBox()
    {
        return QRectF(QPointF(-32768, -32768), QPointF(32767, 32767));
    }

    // Decides between the direct path and the clipping path of the writers. An empty list fits.
    bool fitInWords(std::span<const QPoint> points)
    {
        return std::all_of(points.begin(), points.end(), [](const QPoint &p) {
            return p.x() >= -32768 && p.x() <= 32767 && p.y() >= -32768 && p.y() <= 32767;
        });
    }

    // The clamp comes after rounding because a clipped crossing can land a fraction outside the
    // box. With it the result passes fitInWords(), which is what lets the writers call themselves
    // on clipped points without recursing again.
    QPoint toWords(QPointF p)
    {
        return QPoint(int(std::clamp(std::round(p.x()), -32768.0, 32767.0)),
            int(std::clamp(std::round(p.y()), -32768.0, 32767.0)));
    }

    // One ring cut to wordBox(), edge by edge.
    std::vector<QPoint> clipRingToWords(std::span<const QPoint> ring)
    {
        // Works in doubles, so differences between far-apart int coordinates cannot overflow. Each
        // pass reads current and fills next, and a ring wholly outside one edge empties current
        // and ends the loop.
        std::vector<QPointF> current(ring.begin(), ring.end()), next;
        const QRectF box = wordBox();
        // Inside tests and crossings of the four edges: left, right, top, bottom.
        for (int edge = 0; edge < 4 && !current.empty(); ++edge) {
            auto inside = [&](const QPointF &p) {
                switch (edge) {
                case 0:
                    return p.x() >= box.left();
                case 1:
                    return p.x() <= box.right();
                case 2:
                    return p.y() >= box.top();
                default:
                    return p.y() <= box.bottom();
                }
            };
            auto cross = [&](const QPointF &a, const QPointF &b) {
                const double bound = edge == 0 ? box.left()
                    : edge == 1                ? box.right()
                    : edge == 2                ? box.top()
                                               : box.bottom();
                // Called only when a and b lie on different sides of the edge, so the divisor is
                // never zero. For the right edge, a = (0, 0) and b = (65534, 100) give t = 0.5 and
                // the crossing (32767, 50).
                const double t = edge < 2 ? (bound - a.x()) / (b.x() - a.x())
                                          : (bound - a.y()) / (b.y() - a.y());
                return a + (b - a) * t;
            };
            next.clear();
            for (size_t i = 0; i < current.size(); ++i) {
                const QPointF &a = current[i];
                const QPointF &b = current[(i + 1) % current.size()];
                // An inside point is kept, and a crossing is added wherever the side from a to b
                // changes. The index wraps around, so the closing edge from the last point to the
                // first is cut as well.
                if (inside(a)) {
                    next.push_back(a);
                    if (!inside(b))
                        next.push_back(cross(a, b));
                } else if (inside(b)) {
                    next.push_back(cross(a, b));
                }
            }
            current.swap(next);
        }
        std::vector<QPoint> out;
        out.reserve(current.size());
        for (const QPointF &p : current)
            out.push_back(toWords(p));
        return out;
    }

    void appendPoints(std::vector<uint16_t> &params, std::span<const QPoint> points)
    {
        for (const QPoint &p : points) {
            params.push_back(word(p.x()));
            params.push_back(word(p.y()));
        }
    }

    // A packed bottom-up 24-bit DIB (BITMAPINFOHEADER and pixel rows padded to 4 bytes) as words.
    std::vector<uint16_t> packedDib(const QImage &source)
    {
        const QImage image = source.convertToFormat(QImage::Format_RGB32);
        const int w = image.width(), h = image.height();
        // Rounds the row up to a multiple of 4: a width of 5 takes 15 bytes of pixels and 16 bytes
        // of row. The padding keeps the zeros the buffer was filled with.
        const int rowBytes = ((w * 3 + 3) / 4) * 4;
        std::vector<uint8_t> bytes(40 + static_cast<size_t>(rowBytes) * h, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        // Fields of the BITMAPINFOHEADER that are not set here stay zero, which for the
        // compression field means uncompressed pixels.
        put32(0, 40);
        put32(4, static_cast<uint32_t>(w));
        put32(8, static_cast<uint32_t>(h));
        bytes[12] = 1; // planes
        bytes[14] = 24; // bits per pixel
        put32(20, static_cast<uint32_t>(rowBytes * h));
        for (int y = 0; y < h; ++y) {
            // A positive height in the header means bottom-up rows, so file row 0 is taken from
            // the last image line. The bytes of a pixel go blue, green, red.
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(h - 1 - y));
            uint8_t *out = bytes.data() + 40 + static_cast<size_t>(y) * rowBytes;
            for (int x = 0; x < w; ++x) {
                out[3 * x] = static_cast<uint8_t>(qBlue(line[x]));
                out[3 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
                out[3 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
            }
        }
        // The header is 40 bytes and a row is a multiple of 4, so the byte count is even and no
        // odd byte is lost in halving it.
        std::vector<uint16_t> words(bytes.size() / 2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return words;
    }

} // namespace

// Metafile parameters run in reverse of the GDI call's arguments, so height comes before width and
// y before x. The origin record is left out at (0, 0), where the player starts anyway.
WmfDC::WmfDC(QSize windowExtent, QPoint windowOrigin)
    : m_extent(windowExtent)
    , m_origin(windowOrigin)
{
    emitRecord(META_SETWINDOWEXT, { word(windowExtent.height()), word(windowExtent.width()) });
    if (!windowOrigin.isNull())
        emitRecord(META_SETWINDOWORG, { word(windowOrigin.y()), word(windowOrigin.x()) });
}

WmfDC::WmfDC(QSize windowExtent, QIODevice &out)
    : m_extent(windowExtent)
    , m_out(&out)
{
    // The header's sizes are known at the end: a placeholder stands in for it until then.
    m_headerAt = out.pos();
    // header() has a fixed length of 18 bytes whatever its totals are, so the final one overwrites
    // this one exactly and the records after it stay in place.
    const QByteArray placeholder = header();
    m_writeFailed = out.write(placeholder) != placeholder.size();
    emitRecord(META_SETWINDOWEXT, { word(windowExtent.height()), word(windowExtent.width()) });
}

namespace {
    // Bytes gathered before a device write. It is a threshold and not a limit: one large bitmap
    // record can take m_body well past it.
    constexpr qsizetype kStreamChunk = qsizetype(1) << 16;

    void put16(QByteArray &out, uint16_t v)
    {
        const char bytes[2] = { static_cast<char>(v & 0xff), static_cast<char>(v >> 8) };
        out.append(bytes, 2);
    }

    // Low word first, which with put16() makes the four bytes little-endian whatever the host's
    // byte order.
    void put32(QByteArray &out, uint32_t v)
    {
        put16(out, low(v));
        put16(out, high(v));
    }
} // namespace

void WmfDC::emitRecord(uint16_t function, const std::vector<uint16_t> &params)
{
    // The size counts the record's own head, two words of size and one of function. A window
    // extent record with 2 parameters is 5 words, or 10 bytes.
    const uint32_t words = 3 + static_cast<uint32_t>(params.size());
    put32(m_body, words);
    put16(m_body, function);
    for (uint16_t p : params)
        put16(m_body, p);
    // The totals are kept apart from m_body because streamed records are gone from it by the time
    // the header is written.
    m_recordWords += words;
    m_largestRecord = std::max(m_largestRecord, words);
    m_parsedValid = false;
    // Checked only after a whole record has been appended, so the buffer never goes out in the
    // middle of one.
    if (m_out && m_body.size() >= kStreamChunk)
        writeOut();
}

// After one failed write nothing more is sent, but the buffer is still emptied, so drawing can go
// on without piling up memory. The failure is remembered until finish() returns it.
void WmfDC::writeOut()
{
    if (m_body.isEmpty())
        return;
    if (!m_writeFailed && m_out->write(m_body) != m_body.size())
        m_writeFailed = true;
    m_body.resize(0);
}

// Valid for the records emitted so far. The closing META_EOF is added to the size here because it
// does not go through emitRecord(). Its 3 words are also the starting value of m_largestRecord, so
// an otherwise small file still states a correct maximum.
QByteArray WmfDC::header() const
{
    QByteArray out;
    put16(out, 1); // mtType: memory metafile
    put16(out, 9); // mtHeaderSize in words
    put16(out, 0x0300); // mtVersion
    put32(out, 9 + m_recordWords + 3); // mtSize in words: header, records, META_EOF
    put16(out, static_cast<uint16_t>(m_tableSize)); // mtNoObjects
    put32(out, m_largestRecord); // mtMaxRecord in words
    put16(out, 0); // mtNoParameters
    return out;
}

QByteArray WmfDC::bytes() const
{
    QByteArray out = header();
    out.reserve(out.size() + m_body.size() + 6);
    out.append(m_body);
    put32(out, 3);
    put16(out, META_EOF);
    return out;
}

// Call it once, after the last drawing call, since each call appends another META_EOF.
bool WmfDC::finish()
{
    if (!m_out)
        return false;
    put32(m_body, 3);
    put16(m_body, META_EOF);
    writeOut();
    // The end is noted before seeking back, and the last seek returns there, so the device is left
    // just after the metafile and the caller can go on writing.
    const qint64 end = m_out->pos();
    const QByteArray head = header();
    if (!m_writeFailed
        && (!m_out->seek(m_headerAt) || m_out->write(head) != head.size() || !m_out->seek(end)))
        m_writeFailed = true;
    return !m_writeFailed;
}

// Parses m_body again only when a record was added since the last call. The returned reference is
// to a cache that a later call may refill, so it should not be held across drawing.
const std::vector<WmfRecord> &WmfDC::records() const
{
    if (!m_parsedValid) {
        m_parsed.clear();
        const auto *data = reinterpret_cast<const uint8_t *>(m_body.constData());
        auto word16 = [data](qsizetype at) {
            return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        };
        for (qsizetype at = 0; at + 6 <= m_body.size();) {
            // emitRecord() never writes a size below 3, so the position moves forward with every
            // record and the parameter loop stays within the body.
            const uint32_t words = word16(at) | (uint32_t(word16(at + 2)) << 16);
            WmfRecord r;
            r.function = word16(at + 4);
            for (uint32_t i = 3; i < words; ++i)
                r.params.push_back(word16(at + 2 * qsizetype(i)));
            m_parsed.push_back(std::move(r));
            at += 2 * qsizetype(words);
        }
        m_parsedValid = true;
    }
    return m_parsed;
}

bool WmfDC::saveTo(const QString &path, QString *error) const
{
    return safefile::write(path, bytes(), error);
}

// --- Text --------------------------------------------------------------------------------

namespace {

    // A line's characters as Windows-1252 bytes, '?' for what that code page lacks.
    std::string windows1252(const QString &text)
    {
        std::string out;
        out.reserve(size_t(text.size()));
        // Goes by code point and not by UTF-16 unit, so a character outside the basic plane
        // becomes one '?' and not two.
        for (const char32_t c : text.toUcs4()) {
            if (c < 0x80) {
                out += char(c);
                continue;
            }
            std::string one = QString::fromUcs4(&c, 1).toStdString();
            // Both tests are needed: the conversion must succeed and must leave one byte, since
            // the record's length counts bytes as characters.
            const bool fits = codepage::encodeFileText(one) && one.size() == 1;
            out += fits ? one : std::string("?");
        }
        return out;
    }

    // Bytes packed two to a word, low byte first, padded with a zero byte.
    void appendBytes(std::vector<uint16_t> &params, const std::string &bytes)
    {
        // "abc" becomes 0x6261 and 0x0063. The real length must be written elsewhere in the
        // record, as the padding byte cannot be told from data.
        for (size_t i = 0; i < bytes.size(); i += 2) {
            const auto lo = static_cast<uint8_t>(bytes[i]);
            const auto hi = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
            params.push_back(static_cast<uint16_t>(lo | (hi << 8)));
        }
    }

} // namespace

void WmfDC::drawTextRun(const TextRun &run)
{
    if (run.text.isEmpty())
        return;
    // Where text space's origin and axes land: the cell's corner, the direction of the line
    // (the escapement) and the scale of the em.
    const QPointF origin = run.toDevice.map(QPointF(0, 0));
    // Subtracting the mapped origin removes the translation and leaves only direction and scale.
    // The em is scaled by the down axis, so a 12 pixel font under a doubling transform gets a
    // height of 24.
    const QPointF along = run.toDevice.map(QPointF(1, 0)) - origin;
    const QPointF down = run.toDevice.map(QPointF(0, 1)) - origin;
    const double scale = std::hypot(down.x(), down.y());
    const int height = int(std::lround(run.font.pixelSize() * scale));
    if (height <= 0 || !std::isfinite(scale))
        return;
    // Tenths of a degree, counter-clockwise. Device y grows downwards, hence the minus: a line
    // running straight up has along = (0, -1), giving atan2(1, 0) and an escapement of 900.
    const int escapement
        = int(std::lround(std::atan2(-along.y(), along.x()) * 1800.0 / 3.14159265358979));
    // LOGFONT: height (negative: the em), width, escapement, orientation, weight; italic and
    // underline, strike-out and charset (ANSI), the precisions, quality and pitch (defaults),
    // then the face, nul-terminated.
    std::vector<uint16_t> logFont { word(-std::min(height, 32767)), 0, word(escapement),
        word(escapement), word(run.font.weight()),
        static_cast<uint16_t>((run.font.italic() ? 1 : 0) | (run.font.underline() ? 1 << 8 : 0)),
        static_cast<uint16_t>(run.font.strikeOut() ? 1 : 0), 0, 0 };
    // LOGFONT has room for 32 face characters including the closing nul, so a longer name is cut
    // to 31.
    std::string face = windows1252(run.font.family()).substr(0, 31);
    face += '\0';
    appendBytes(logFont, face);
    // The built words themselves are the key, so runs that differ only in text, place or colour
    // share one font object.
    if (m_fontObject < 0 || logFont != m_fontObjectValue) {
        // The new font is created and selected before the old one is deleted, so the player never
        // deletes an object that is still selected. The new one therefore takes a different slot
        // from the old.
        const int old = m_fontObject;
        emitRecord(META_CREATEFONTINDIRECT, logFont);
        m_fontObject = createObject();
        m_fontObjectValue = logFont;
        selectObject(m_fontObject);
        if (old >= 0)
            deleteObject(old);
    }
    // QRgb keeps red in the high byte and COLORREF in the low one, so the channels are put in
    // reverse order: 0x112233 becomes 0x332211.
    const uint32_t color = uint32_t(qRed(run.color)) | uint32_t(qGreen(run.color)) << 8
        | uint32_t(qBlue(run.color)) << 16;
    if (color != m_writtenTextColor) {
        emitRecord(META_SETTEXTCOLOR, { low(color), high(color) });
        m_writtenTextColor = color;
    }
    // Writes the same m_writtenBkMode that prepare() compares against, so a figure drawn after the
    // text gets its own mode back when the two differ.
    const BackgroundMode mode = run.opaque ? BackgroundMode::Opaque : BackgroundMode::Transparent;
    if (mode != m_writtenBkMode) {
        emitRecord(META_SETBKMODE, { static_cast<uint16_t>(mode), 0 });
        m_writtenBkMode = mode;
    }
    // EXTTEXTOUT: y, x, the length, the options, the clip rectangle (with ETO_CLIPPED) and the
    // characters. The default alignment puts the cell's top-left corner at the point. A clip
    // the format can hold (upright) is kept; a turned one is left to the layout.
    const std::string bytes = windows1252(run.text).substr(0, 32767);
    const QPoint at = origin.toPoint();
    const QRect clip = run.clip.boundingRect().toRect();
    // Upright means that every corner, once rounded, falls on a corner of the bounding box. A
    // diamond fails, as its top point lies between left and right. The + 1 is there because
    // QRect::right() and bottom() name the last pixel, while the record wants the edge past it.
    const bool upright = !run.clip.isEmpty()
        && std::all_of(run.clip.begin(), run.clip.end(), [&](const QPointF &p) {
               const QPoint q = p.toPoint();
               return (q.x() == clip.left() || q.x() == clip.right() + 1)
                   && (q.y() == clip.top() || q.y() == clip.bottom() + 1);
           });
    constexpr uint16_t kClipped = 0x0004;
    std::vector<uint16_t> params { word(at.y()), word(at.x()), static_cast<uint16_t>(bytes.size()),
        upright ? kClipped : uint16_t(0) };
    // The rectangle may only be present when the clip option is set, since a player finds the
    // start of the text from that flag.
    if (upright)
        for (const int v : { clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1 })
            params.push_back(word(v));
    appendBytes(params, bytes);
    emitRecord(META_EXTTEXTOUT, params);
}

// --- Objects and state -------------------------------------------------------------------

int WmfDC::createObject()
{
    auto free = std::find(m_slots.begin(), m_slots.end(), false);
    const int index = static_cast<int>(free - m_slots.begin());
    if (free == m_slots.end())
        m_slots.push_back(true);
    else
        *free = true;
    // A peak and not a current count: m_slots never shrinks, and the header needs a table large
    // enough for the fullest moment.
    m_tableSize = std::max(m_tableSize, static_cast<int>(m_slots.size()));
    return index;
}

// The slot becomes free for the next create record, so the index must not be used after this until
// createObject() returns it again.
void WmfDC::deleteObject(int index)
{
    emitRecord(META_DELETEOBJECT, { static_cast<uint16_t>(index) });
    m_slots[static_cast<size_t>(index)] = false;
}

void WmfDC::selectObject(int index)
{
    emitRecord(META_SELECTOBJECT, { static_cast<uint16_t>(index) });
}

// Dashes are not passed on here. Selecting the pen is left to the caller, which also has to keep
// the returned slot.
int WmfDC::createPen(const Pen &pen)
{
    // LOGPEN: style (PS_SOLID 0 with the default round ends and joins, PS_NULL 5), width as a
    // point (x = width, y unused), COLORREF.
    const uint32_t color = colorRef(pen.color());
    emitRecord(META_CREATEPENINDIRECT,
        { static_cast<uint16_t>(pen.isNull() ? 5 : 0), word(pen.isNull() ? 0 : pen.width()), 0,
            low(color), high(color) });
    return createObject();
}

int WmfDC::createBrush(const Brush &brush)
{
    switch (brush.kind()) {
    case Brush::Kind::Pattern: {
        // BS_DIBPATTERN (5) with DIB_RGB_COLORS (0), then the packed bitmap.
        std::vector<uint16_t> params { 5, 0 };
        const std::vector<uint16_t> dib = packedDib(brush.patternFromOrigin());
        params.insert(params.end(), dib.begin(), dib.end());
        emitRecord(META_DIBCREATEPATTERNBRUSH, params);
        break;
    }
    default: {
        // LOGBRUSH: style (BS_SOLID 0, BS_NULL 1, BS_HATCHED 2), COLORREF, hatch index.
        uint16_t style = 0;
        if (brush.kind() == Brush::Kind::Null)
            style = 1;
        else if (brush.kind() == Brush::Kind::Hatch)
            style = 2;
        // A null brush has no colour to look up, so zero is written in its place.
        const uint32_t color = brush.isNull() ? 0 : colorRef(brush.color());
        emitRecord(META_CREATEBRUSHINDIRECT,
            { style, low(color), high(color),
                static_cast<uint16_t>(brush.kind() == Brush::Kind::Hatch
                        ? static_cast<int>(brush.hatchStyle())
                        : 0) });
        break;
    }
    }
    return createObject();
}

// Must run before a figure's own records. Each setting is compared with what was last written, so
// a series of figures with the same pen and brush adds no state records.
void WmfDC::prepare(PenUse penUse, BrushUse brushUse)
{
    if (fillMode() != m_writtenFillMode) {
        emitRecord(META_SETPOLYFILLMODE, { static_cast<uint16_t>(fillMode()) });
        m_writtenFillMode = fillMode();
    }
    if (rop2() != m_writtenRop2) {
        emitRecord(META_SETROP2, { static_cast<uint16_t>(rop2()), 0 });
        m_writtenRop2 = rop2();
    }
    if (backgroundMode() != m_writtenBkMode) {
        emitRecord(META_SETBKMODE, { static_cast<uint16_t>(backgroundMode()), 0 });
        m_writtenBkMode = backgroundMode();
    }
    // The background colour has no effect in transparent mode, so its record waits until an opaque
    // figure needs it.
    if (backgroundMode() == BackgroundMode::Opaque && backgroundColor() != m_writtenBkColor) {
        const uint32_t c = colorRef(backgroundColor());
        emitRecord(META_SETBKCOLOR, { low(c), high(c) });
        m_writtenBkColor = backgroundColor();
    }

    int wantedPen;
    if (penUse == PenUse::Null || pen().isNull()) {
        // The null pen is made once and kept for the whole file, so switching between filling and
        // stroking costs a select record and not a new object.
        if (m_nullPenObject < 0)
            m_nullPenObject = createPen(Pen::null());
        wantedPen = m_nullPenObject;
    } else {
        // Dashes are written as geometry, so the object is the solid pen under them.
        const Pen solid = Pen::solid(pen().color(), pen().width());
        if (m_penObject < 0 || !(m_penObjectValue == solid)) {
            // As with fonts, select comes before delete. With the old pen in slot 0, the new one
            // may take slot 1, then slot 0 is freed for the next. m_selectedPen is set at once, so
            // the test further down does not select it twice.
            const int old = m_penObject;
            m_penObject = createPen(solid);
            m_penObjectValue = solid;
            selectObject(m_penObject);
            m_selectedPen = m_penObject;
            if (old >= 0)
                deleteObject(old);
        }
        wantedPen = m_penObject;
    }
    if (wantedPen != m_selectedPen) {
        selectObject(wantedPen);
        m_selectedPen = wantedPen;
    }

    int wantedBrush;
    if (brushUse == BrushUse::Null || brush().isNull()) {
        if (m_nullBrushObject < 0)
            m_nullBrushObject = createBrush(Brush::null());
        wantedBrush = m_nullBrushObject;
    } else {
        // The same exchange as for the pen. Comparing values and not just the slot matters,
        // because a slot number is reused for different brushes.
        if (m_brushObject < 0 || !(m_brushObjectValue == brush())) {
            const int old = m_brushObject;
            m_brushObject = createBrush(brush());
            m_brushObjectValue = brush();
            selectObject(m_brushObject);
            m_selectedBrush = m_brushObject;
            if (old >= 0)
                deleteObject(old);
        }
        wantedBrush = m_brushObject;
    }
    if (wantedBrush != m_selectedBrush) {
        selectObject(wantedBrush);
        m_selectedBrush = wantedBrush;
    }
}

// --- Figures -----------------------------------------------------------------------------

void WmfDC::writePolyline(std::span<const QPoint> points)
{
    if (!fitInWords(points)) {
        // Only the part within reach of a metafile's coordinates is written; the page lies
        // well inside it, so what shows is the same.
        std::vector<QPoint> run;
        // A run of one point is no line and is dropped. What is passed on already fits in words,
        // so this inner call takes the direct path.
        auto flush = [&] {
            if (run.size() >= 2)
                writePolyline(run);
            run.clear();
        };
        const QRectF box = wordBox();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            double t0 = 0, t1 = 1;
            const QPointF a = points[i], b = points[i + 1];
            if (!clipSegment(a, b, box, t0, t1)) {
                flush();
                continue;
            }
            const QPoint from = toWords(a + (b - a) * t0), to = toWords(a + (b - a) * t1);
            // A segment that starts where the last one ended extends the run, which keeps the join
            // at that corner. Otherwise the line has left the box and come back, and a new run
            // begins.
            if (run.empty() || run.back() != from) {
                flush();
                run.push_back(from);
            }
            run.push_back(to);
            // t1 below 1 means the segment left the box, so the run ends here even if the next
            // segment enters at the same rounded point.
            if (t1 < 1)
                flush();
        }
        flush();
        return;
    }
    // A record counts its points in 16 bits: a longer line goes in pieces that share their
    // ends.
    constexpr size_t kMaxPoints = 0xffff;
    // With 70000 points the first piece takes indices 0 to 65534 and the next starts again at
    // 65534 with the remaining 4466. The step is one less than the maximum so that no segment is
    // lost between pieces. The test for first == 0 lets the first piece through even when it has
    // fewer than two points.
    for (size_t first = 0; first + 1 < points.size() || first == 0; first += kMaxPoints - 1) {
        const std::span<const QPoint> piece
            = points.subspan(first, std::min(kMaxPoints, points.size() - first));
        std::vector<uint16_t> params { static_cast<uint16_t>(piece.size()) };
        appendPoints(params, piece);
        emitRecord(META_POLYLINE, params);
        if (piece.size() < kMaxPoints)
            break;
    }
}

void WmfDC::writePolygons(std::span<const QPoint> points, std::span<const int> counts)
{
    if (!fitInWords(points)) {
        // Each ring is cut to the reach of a metafile's coordinates (Sutherland-Hodgman); the
        // cut runs far outside the page, so the fill that shows is the same.
        std::vector<QPoint> clipped;
        std::vector<int> clippedCounts;
        size_t at = 0;
        for (int count : counts) {
            const size_t n = size_t(std::max(count, 0));
            const std::vector<QPoint> ring = clipRingToWords(points.subspan(at, n));
            at += n;
            // A ring outside the box comes back empty, and one reduced to a point or an edge has
            // no area, so neither is counted.
            if (ring.size() < 3)
                continue;
            clipped.insert(clipped.end(), ring.begin(), ring.end());
            clippedCounts.push_back(int(ring.size()));
        }
        if (!clippedCounts.empty())
            writePolygons(clipped, clippedCounts);
        return;
    }
    std::vector<uint16_t> params;
    // A single ring uses the plain record, which needs no list of counts. For more, the order is
    // the number of rings, all their counts, then all the points together.
    if (counts.size() == 1) {
        params.push_back(static_cast<uint16_t>(points.size()));
        appendPoints(params, points);
        emitRecord(META_POLYGON, params);
        return;
    }
    params.push_back(static_cast<uint16_t>(counts.size()));
    for (int c : counts)
        params.push_back(static_cast<uint16_t>(c));
    appendPoints(params, points);
    emitRecord(META_POLYPOLYGON, params);
}

// Needs at least one point and a pen with a dash list. Even entries of the list are drawn and odd
// ones are gaps. With dashes 4, 2 a line from (0, 0) to (10, 0) gives polylines from 0 to 4 and
// from 6 to 10. The phase is carried from one segment to the next, so the pattern runs on around
// corners.
void WmfDC::writeDashes(std::span<const QPoint> points, bool closed)
{
    const std::vector<int> &dashes = pen().dashes();
    DashPhase phase { 0, double(dashes[0]) };
    std::vector<QPoint> run;
    auto flush = [&]() {
        if (run.size() >= 2)
            writePolyline(run);
        run.clear();
    };
    auto add = [&run](QPointF p) {
        const QPoint q(
            static_cast<int>(std::nearbyint(p.x())), static_cast<int>(std::nearbyint(p.y())));
        if (run.empty() || run.back() != q)
            run.push_back(q);
        else if (run.size() == 1)
            run.push_back(q); // a zero-length dash still shows as a round dot
    };
    // What lies off the picture only moves the pattern on: a segment running far past the page
    // writes the dashes that show, not millions that do not.
    auto skip = [&](double distance) {
        // Ends the current dash before moving on, since its next visible part starts somewhere
        // else.
        if (distance <= 0)
            return;
        flush();
        phase.skip(dashes, distance);
    };
    // The pen's width, with a little to spare, is added around the picture, so a dash just outside
    // whose thick stroke or round end reaches in is still written.
    const double margin = pen().width() + 2.0;
    const QRectF reach(m_origin.x() - margin, m_origin.y() - margin, m_extent.width() + 2 * margin,
        m_extent.height() + 2 * margin);
    const size_t n = points.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        const QPointF from = points[s], to = points[(s + 1) % n];
        const double fullLength = std::hypot(to.x() - from.x(), to.y() - from.y());
        double t0 = 0, t1 = 1;
        // A segment of zero length skips the clip test, and the walk below adds no distance for
        // it.
        if (fullLength > 0 && !clipSegment(from, to, reach, t0, t1)) {
            skip(fullLength);
            continue;
        }
        skip(t0 * fullLength);
        QPointF a = from + (to - from) * t0;
        const QPointF b = from + (to - from) * t1;
        // Starts a dash at the segment's visible start if none is open. A dash that comes round
        // the corner from the last segment already has this point.
        if (phase.index % 2 == 0 && run.empty())
            add(a);
        double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        while (length > 0) {
            // Each step goes to the end of the dash or gap, or to the end of the segment,
            // whichever is nearer. Only the first case moves on to the next entry.
            const double step = std::min(phase.left, length);
            const QPointF p = a + (b - a) * (step / length);
            const bool on = phase.index % 2 == 0;
            if (on)
                add(p);
            length -= step;
            phase.left -= step;
            a = p;
            if (phase.left <= 0) {
                if (on)
                    flush();
                phase.index = (phase.index + 1) % dashes.size();
                phase.left = dashes[phase.index];
                if (phase.index % 2 == 0)
                    add(a);
            }
        }
        // The skipped start, the walked middle and this tail add up to the full length, so
        // clipping does not shift the pattern on later segments.
        skip((1 - t1) * fullLength);
    }
    if (phase.index % 2 == 0)
        flush();
}

void WmfDC::strokeFigure(std::span<const QPoint> points, bool closed)
{
    if (points.size() < 2)
        return;
    if (pen().isDashed()) {
        writeDashes(points, closed);
        return;
    }
    // A polygon record is used so that the player joins the last corner properly, which a polyline
    // back to the start would not do. It would also fill, so the caller must have selected the
    // null brush.
    if (closed) {
        const int count = static_cast<int>(points.size());
        writePolygons(points, std::span<const int>(&count, 1));
    } else {
        writePolyline(points);
    }
}

void WmfDC::drawPolyline(std::span<const QPoint> points)
{
    if (pen().isNull() || points.size() < 2)
        return;
    prepare(PenUse::Current, BrushUse::Null);
    strokeFigure(points, false);
}

// LINETO leaves the player's position at its end, so connected lines need no MOVETO: (0, 0) to
// (10, 0) and then on to (10, 5) takes two LINETO records. The dashed and clipped branches write
// polylines, which do not move that position, so m_playerPosition stays as it is there.
void WmfDC::drawLine(QPoint from, QPoint to)
{
    if (pen().isNull())
        return;
    prepare(PenUse::Current, BrushUse::Current);
    if (pen().isDashed()) {
        const QPoint pts[2] = { from, to };
        writeDashes(pts, false);
        return;
    }
    if (!fitInWords(std::array { from, to })) {
        double t0 = 0, t1 = 1;
        const QPointF a = from, b = to;
        if (clipSegment(a, b, wordBox(), t0, t1)) {
            const QPoint pts[2] = { toWords(a + (b - a) * t0), toWords(a + (b - a) * t1) };
            writePolyline(pts);
        }
        return;
    }
    if (from != m_playerPosition)
        emitRecord(META_MOVETO, { word(from.y()), word(from.x()) });
    emitRecord(META_LINETO, { word(to.y()), word(to.x()) });
    m_playerPosition = to;
}

void WmfDC::drawPolygons(std::span<const QPoint> points, std::span<const int> counts, PaintOp op)
{
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    // One record can fill and outline together. A dashed outline cannot be part of it, so then the
    // fill goes first with the null pen and the dashes are laid over it.
    if (doFill && doStroke && !pen().isDashed()) {
        prepare(PenUse::Current, BrushUse::Current);
        writePolygons(points, counts);
        return;
    }
    if (doFill) {
        prepare(PenUse::Null, BrushUse::Current);
        writePolygons(points, counts);
    }
    if (doStroke) {
        prepare(PenUse::Current, BrushUse::Null);
        if (!pen().isDashed()) {
            writePolygons(points, counts);
            return;
        }
        size_t at = 0;
        for (int c : counts) {
            strokeFigure(points.subspan(at, static_cast<size_t>(c)), true);
            at += static_cast<size_t>(c);
        }
    }
}

void WmfDC::drawPath(const PathData &path, PaintOp op)
{
    const bool doFill = fills(op) && !brush().isNull();
    const bool doStroke = strokes(op) && !pen().isNull();
    if (!doFill && !doStroke)
        return;
    // m_flat, m_points and m_counts are members so that their memory is reused by the next path.
    // The spans passed on below point into m_points, so nothing called from here may change it.
    flattenPath(path, m_flat);
    // Integer figures, without the repeated points that rounding makes.
    m_points.clear();
    m_counts.clear();
    std::vector<bool> closed;
    for (const FlatFigure &f : m_flat.figures) {
        const size_t start = m_points.size();
        for (int i = 0; i < f.count; ++i) {
            const QPointF p = m_flat.points[static_cast<size_t>(f.start + i)];
            const QPoint q(
                static_cast<int>(std::nearbyint(p.x())), static_cast<int>(std::nearbyint(p.y())));
            // Compared only within the figure: a new figure may start on the point where the last
            // one ended, and that point has to stay.
            if (m_points.size() == start || m_points.back() != q)
                m_points.push_back(q);
        }
        if (f.closed && m_points.size() - start > 1 && m_points.back() == m_points[start])
            m_points.pop_back(); // the close flag draws the closing edge
        // A figure that shrinks to one pixel is removed from m_points too, because the counts must
        // add up to exactly the points that are kept.
        if (m_points.size() - start < 2) {
            m_points.resize(start);
            continue;
        }
        m_counts.push_back(static_cast<int>(m_points.size() - start));
        closed.push_back(f.closed);
    }
    if (m_counts.empty())
        return;
    // A polygon record would draw the closing edge of an open figure. With one open figure in the
    // path, the fill and the strokes are therefore written separately, and the fill still closes
    // it without a line.
    const bool allClosed = std::all_of(closed.begin(), closed.end(), [](bool c) { return c; });
    if (doFill && doStroke && allClosed && !pen().isDashed()) {
        prepare(PenUse::Current, BrushUse::Current);
        writePolygons(m_points, m_counts);
        return;
    }
    if (doFill) {
        prepare(PenUse::Null, BrushUse::Current);
        writePolygons(m_points, m_counts);
    }
    if (doStroke) {
        prepare(PenUse::Current, BrushUse::Null);
        size_t at = 0;
        for (size_t i = 0; i < m_counts.size(); ++i) {
            const auto figure
                = std::span<const QPoint>(m_points).subspan(at, static_cast<size_t>(m_counts[i]));
            strokeFigure(figure, closed[i]);
            at += static_cast<size_t>(m_counts[i]);
        }
    }
}

// --- Pixels ------------------------------------------------------------------------------

void WmfDC::writeStretchDib(const QRect &target, const QImage &image)
{
    // SRCCOPY, DIB_RGB_COLORS, source height, width, y, x, destination height, width, y, x.
    constexpr uint32_t kSrcCopy = 0x00CC0020;
    // Source and destination sizes are both given, so a player can stretch the picture. The source
    // offset is zero because the callers pass an image already cut to what is needed.
    std::vector<uint16_t> params { low(kSrcCopy), high(kSrcCopy), 0, word(image.height()),
        word(image.width()), 0, 0, word(target.height()), word(target.width()), word(target.y()),
        word(target.x()) };
    const std::vector<uint16_t> dib = packedDib(image);
    params.insert(params.end(), dib.begin(), dib.end());
    emitRecord(META_STRETCHDIB, params);
}

void WmfDC::drawGradient(const GradientMesh &mesh)
{
    const QRect box = mesh.boundingRect();
    // The mesh is written as a bitmap of its bounding box, at 3 bytes for each pixel. Above 16
    // million pixels nothing is drawn, and the product is taken in long long so that the test
    // itself cannot overflow.
    if (box.isEmpty() || static_cast<long long>(box.width()) * box.height() > 16'000'000)
        return;
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    shadeGradient(image, box.topLeft(), mesh);
    writeStretchDib(box, image);
}

bool WmfDC::drawImageRect(
    QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity)
{
    // A DIB record carries no opacity, so anything but a fully opaque image is refused with false.
    if (opacity != 255 || source.isNull())
        return false;
    // The part of the source rectangle outside the image is cut off and the target moves by the
    // same amount: a rectangle starting at x = -3 puts the first pixel 3 to the right of target.
    // If nothing is left, the call still counts as done.
    const QRect clipped = sourceRect.intersected(source.rect());
    if (clipped.isEmpty())
        return true;
    writeStretchDib(QRect(target + (clipped.topLeft() - sourceRect.topLeft()), clipped.size()),
        source.copy(clipped));
    return true;
}

} // namespace render
