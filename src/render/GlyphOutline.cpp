#include "render/GlyphOutline.h"

#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

    // A glyph's outline at the origin, as the steps that made it. Qt turns each quadratic piece
    // of a glyph into a cubic whose control points are worked out where the glyph is placed,
    // and a third is not exact: so a quadratic piece is kept as its own control point and the
    // cubic's points are worked out again, in Qt's own expression, wherever the glyph goes.
    // Every other point is exact in sixty-fourths of a pixel and moves exactly.
    struct Step
    {
        enum Kind : uint8_t { Move, Line, Quad, Cubic, Close };
        Kind kind;
        QPointF a, b, c;
    };

} // namespace

struct GlyphSteps
{
    std::vector<Step> steps;
    size_t elements = 0; // of the path it makes
};

namespace {

    bool same(const QPointF &p, const QPointF &q)
    {
        return p.x() == q.x() && p.y() == q.y();
    }

    // The control points Qt gives the cubic for a quadratic piece from c0 over q to e.
    std::pair<QPointF, QPointF> cubicOfQuad(const QPointF &c0, const QPointF &q, const QPointF &e)
    {
        return { (2 * q + c0) / 3, (2 * q + e) / 3 };
    }

    std::optional<GlyphSteps> stepsOf(const QPainterPath &path)
    {
        GlyphSteps glyph;
        glyph.elements = size_t(path.elementCount());
        std::vector<Step> &steps = glyph.steps;
        QPointF last, start;
        const int count = path.elementCount();
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            const QPointF p(e.x, e.y);
            if (e.isMoveTo()) {
                steps.push_back({ Step::Move, p, {}, {} });
                start = last = p;
            } else if (e.isLineTo()) {
                // A line back to the start that ends the figure is the figure being closed.
                const bool closes
                    = same(p, start) && (i + 1 == count || path.elementAt(i + 1).isMoveTo());
                steps.push_back({ closes ? Step::Close : Step::Line, p, {}, {} });
                last = p;
            } else if (e.isCurveTo()) {
                if (i + 2 >= count || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement
                    || path.elementAt(i + 2).type != QPainterPath::CurveToDataElement)
                    return std::nullopt;
                const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
                const QPointF end(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                // The quadratic's control point lies on the outline's grid of sixty-fourths.
                const QPointF q(std::round((3 * p.x() - last.x()) / 2 * 64) / 64,
                    std::round((3 * p.y() - last.y()) / 2 * 64) / 64);
                const auto [q1, q2] = cubicOfQuad(last, q, end);
                if (same(q1, p) && same(q2, c2))
                    steps.push_back({ Step::Quad, q, end, {} });
                else
                    steps.push_back({ Step::Cubic, p, c2, end });
                last = end;
                i += 2;
            } else {
                return std::nullopt;
            }
        }
        return glyph;
    }

    void replay(QPainterPath &path, const GlyphSteps &glyph, const QPointF &at)
    {
        QPointF last;
        for (const Step &s : glyph.steps) {
            switch (s.kind) {
            case Step::Move:
                last = s.a + at;
                path.moveTo(last);
                break;
            case Step::Line:
                last = s.a + at;
                path.lineTo(last);
                break;
            case Step::Close:
                last = s.a + at;
                path.closeSubpath();
                break;
            case Step::Quad: {
                const QPointF q = s.a + at, end = s.b + at;
                const auto [c1, c2] = cubicOfQuad(last, q, end);
                path.cubicTo(c1, c2, end);
                last = end;
                break;
            }
            case Step::Cubic:
                last = s.c + at;
                path.cubicTo(s.a + at, s.b + at, last);
                break;
            }
        }
    }

    bool sameElements(const QPainterPath &a, const QPainterPath &b)
    {
        if (a.elementCount() != b.elementCount())
            return false;
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element &p = a.elementAt(i), &q = b.elementAt(i);
            if (p.type != q.type || p.x != q.x || p.y != q.y)
                return false;
        }
        return true;
    }

    // Font engines whose glyphs placed here did not give what Qt gives.
    std::atomic<int> leftToQt { 0 };

    // Glyphs kept for every font engine met. Whether an engine's glyphs placed here give what
    // Qt gives is checked on the first text that uses it (a font Qt outlines in another way,
    // a bitmap font, is then left to Qt).
    class Glyphs
    {
    public:
        enum class Trust : uint8_t { Unknown, Yes, No };

        // -1 once too many engines were met: their texts are left to Qt.
        int engineOf(const QString &key)
        {
            const auto it = m_engines.find(key);
            if (it != m_engines.end())
                return it->second;
            if (m_engines.size() >= kMostEngines)
                return -1;
            m_trust.push_back(Trust::Unknown);
            return m_engines.emplace(key, int(m_trust.size()) - 1).first->second;
        }
        Trust trust(int engine) const { return m_trust[size_t(engine)]; }
        void setTrust(int engine, Trust trust)
        {
            if (trust == Trust::No && m_trust[size_t(engine)] != Trust::No)
                ++leftToQt;
            m_trust[size_t(engine)] = trust;
        }

        std::shared_ptr<const GlyphSteps> find(int engine, quint32 glyph) const
        {
            const auto it = m_glyphs.find(keyOf(engine, glyph));
            return it == m_glyphs.end() ? nullptr : it->second;
        }
        void put(int engine, quint32 glyph, std::shared_ptr<const GlyphSteps> steps)
        {
            if (m_glyphs.size() >= kMostGlyphs)
                m_glyphs.clear();
            m_glyphs.emplace(keyOf(engine, glyph), std::move(steps));
        }

    private:
        static uint64_t keyOf(int engine, quint32 glyph) { return uint64_t(engine) << 32 | glyph; }
        // Enough for the scripts of a page; a drawing of every glyph of many fonts starts over.
        // Engines are never forgotten (their numbers are held while texts are outlined): there
        // are as many as fonts, faces and sizes a session meets.
        static constexpr size_t kMostGlyphs = 32768;
        static constexpr size_t kMostEngines = 1024;
        std::unordered_map<QString, int> m_engines;
        std::vector<Trust> m_trust;
        std::unordered_map<uint64_t, std::shared_ptr<const GlyphSteps>> m_glyphs;
    };

    Glyphs &glyphs()
    {
        // Never destroyed: outlines may be asked for by threads still drawing at exit.
        static auto *const kept = new Glyphs;
        return *kept;
    }

    std::mutex &glyphsLock()
    {
        static std::mutex lock;
        return lock;
    }

} // namespace

struct GlyphLine::Run
{
    int engine;
    QRawFont font;
    QList<quint32> indexes;
    QList<QPointF> positions;
};

bool GlyphLine::lay(
    qreal x, qreal y, const QFont &font, const QString &fontKey, const QString &text)
{
    if (text.isEmpty())
        return true;
    // Decorations, and tabs, objects and line breaks (laid out by addText in its own way),
    // are left to Qt.
    if (font.underline() || font.overline() || font.strikeOut()
        || std::any_of(text.begin(), text.end(), [](QChar c) {
               return c.unicode() < 0x20 || c == QChar::LineSeparator
                   || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter;
           }))
        return false;
    // Laid out as QPainterPath::addText lays it out: one line, as wide as it needs.
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return false;
    // The runs' positions are on the line's baseline, the line at the origin.
    const QPointF offset(x, y - line.ascent());
    std::vector<Run> runs;
    for (const QGlyphRun &run : line.glyphRuns()) {
        if (run.isRightToLeft() || run.overline() || run.underline() || run.strikeOut())
            return false;
        runs.push_back({ 0, run.rawFont(), run.glyphIndexes(), run.positions() });
        if (runs.back().indexes.size() != runs.back().positions.size())
            return false;
    }
    // Each engine by what makes its outlines: the font asked for, and the face and size used.
    bool check = false;
    {
        const std::lock_guard guard(glyphsLock());
        for (Run &run : runs) {
            const QString key = fontKey + QChar(0) + run.font.familyName() + QChar(0)
                + run.font.styleName() + QChar(0) + QString::number(run.font.pixelSize());
            run.engine = glyphs().engineOf(key);
            if (run.engine < 0)
                return false;
            const Glyphs::Trust trust = glyphs().trust(run.engine);
            if (trust == Glyphs::Trust::No)
                return false;
            check |= trust == Glyphs::Trust::Unknown;
        }
    }
    // Every glyph first, so a glyph that cannot be kept leaves the whole text to Qt.
    std::vector<Placed> placed;
    for (const Run &run : runs) {
        const size_t first = placed.size();
        {
            const std::lock_guard guard(glyphsLock());
            for (qsizetype i = 0; i < run.indexes.size(); ++i)
                placed.push_back(
                    { glyphs().find(run.engine, run.indexes[i]), run.positions[i] + offset });
        }
        for (qsizetype i = 0; i < run.indexes.size(); ++i) {
            std::shared_ptr<const GlyphSteps> &glyph = placed[first + size_t(i)].glyph;
            if (glyph)
                continue;
            std::optional<GlyphSteps> found = stepsOf(run.font.pathForGlyph(run.indexes[i]));
            const std::lock_guard guard(glyphsLock());
            if (!found) {
                glyphs().setTrust(run.engine, Glyphs::Trust::No);
                return false;
            }
            glyph = std::make_shared<const GlyphSteps>(std::move(*found));
            glyphs().put(run.engine, run.indexes[i], glyph);
        }
    }
    if (check) {
        GlyphLine alone;
        alone.m_placed = placed;
        alone.m_laid = true;
        QPainterPath made, reference;
        alone.addTo(made);
        reference.addText(x, y, font, text);
        const bool agrees = sameElements(made, reference);
        const std::lock_guard guard(glyphsLock());
        for (const Run &run : runs)
            glyphs().setTrust(run.engine, agrees ? Glyphs::Trust::Yes : Glyphs::Trust::No);
        if (!agrees)
            return false;
    }
    m_placed.insert(m_placed.end(), placed.begin(), placed.end());
    m_laid = true;
    return true;
}

void GlyphLine::addTo(QPainterPath &path) const
{
    if (!m_laid)
        return;
    // addText gives a path with no element the one element every path that holds something
    // starts with, a move to the origin, even when no glyph has an outline.
    if (path.elementCount() == 0)
        path.moveTo(0, 0);
    size_t elements = 0;
    for (const Placed &p : m_placed)
        elements += p.glyph->elements;
    path.reserve(path.elementCount() + int(std::min<size_t>(elements, 1 << 24)));
    for (const Placed &p : m_placed)
        replay(path, *p.glyph, p.at);
}

size_t GlyphLine::bytes() const
{
    return sizeof(GlyphLine) + m_placed.capacity() * sizeof(Placed);
}

void addTextOutline(QPainterPath &path, qreal x, qreal y, const QFont &font, const QString &fontKey,
    const QString &text)
{
    GlyphLine line;
    if (line.lay(x, y, font, fontKey, text))
        line.addTo(path);
    else
        path.addText(x, y, font, text);
}

int fontEnginesLeftToQt()
{
    return leftToQt;
}

} // namespace render
