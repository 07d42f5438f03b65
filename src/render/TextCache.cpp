#include "render/TextCache.h"

#include "render/GlyphOutline.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace render {

namespace {

    // A least-recently-used map bounded by the bytes its entries hold. Lookups move the entry to
    // the front.
    template <typename Value> class LruCache
    {
    public:
        explicit LruCache(size_t budget)
            : m_budget(budget)
        { }

        // The entry for `key`, or null.
        Value *find(const QString &key)
        {
            const auto it = m_index.find(key);
            if (it == m_index.end())
                return nullptr;
            m_order.splice(m_order.begin(), m_order, it->second);
            return &it->second->value;
        }

        // Keeps `value` for `key` (a key already there keeps its entry) and gives the entry.
        const Value &put(const QString &key, Value value, size_t cost)
        {
            if (const Value *kept = find(key))
                return *kept;
            while (!m_order.empty() && m_used + cost > m_budget) {
                m_used -= m_order.back().cost;
                m_index.erase(m_order.back().key);
                m_order.pop_back();
            }
            m_order.push_front(Entry { key, std::move(value), cost });
            m_index.emplace(key, m_order.begin());
            m_used += cost;
            return m_order.front().value;
        }

    private:
        struct Hash
        {
            size_t operator()(const QString &s) const { return qHash(s); }
        };
        struct Entry
        {
            QString key;
            Value value;
            size_t cost;
        };
        size_t m_budget;
        size_t m_used = 0;
        std::list<Entry> m_order;
        std::unordered_map<QString, typename std::list<Entry>::iterator, Hash> m_index;
    };

    // Enough for the glyphs of every label of a large drawing (a million objects have an
    // eighth of a million labels), so a repaint shapes nothing that the one before shaped,
    // while a drawing of many long texts cannot make the cache grow past a fixed amount.
    constexpr size_t kShapedBytes = size_t(96) << 20;
    // The outlines of the labels of a drawing of ten thousand objects, and more.
    constexpr size_t kOutlineBytes = size_t(48) << 20;
    // Long lines' measures: a few kilobytes for every long text a drawing has.
    constexpr size_t kStepsBytes = size_t(16) << 20;
    constexpr size_t kFontBytes = 64 * 256;
    constexpr qsizetype kKeptFontKeys = 256;
    constexpr qsizetype kLongestKeptText = 4096;

    std::mutex &cacheLock()
    {
        static std::mutex lock;
        return lock;
    }

} // namespace

int forEachPiece(const QFont &font, const QString &text,
    const std::function<void(qsizetype start, const QString &piece, int x)> &visit)
{
    const QFontMetrics fm(font);
    int x = 0;
    for (qsizetype start = 0; start < text.size();) {
        // Never between the two halves of a surrogate pair.
        qsizetype end = std::min(start + kLinePiece, text.size());
        if (end < text.size() && text.at(end - 1).isHighSurrogate()
            && text.at(end).isLowSurrogate())
            ++end;
        const QString piece = QStringView(text).sliced(start, end - start).toString();
        visit(start, piece, x);
        x += fm.horizontalAdvance(piece);
        start = end;
    }
    return x;
}

std::shared_ptr<const LineSteps> lineSteps(
    const QFont &font, const QString &fontKey, const QString &text)
{
    static LruCache<std::shared_ptr<const LineSteps>> cache(kStepsBytes);
    QString key;
    key.reserve(fontKey.size() + 1 + text.size());
    key += fontKey;
    key += QChar(0);
    key += text;
    {
        const std::lock_guard guard(cacheLock());
        if (const auto *kept = cache.find(key))
            return *kept;
    }
    auto steps = std::make_shared<LineSteps>();
    const int advance = forEachPiece(font, text, [&](qsizetype start, const QString &, int x) {
        steps->starts.push_back(int(start));
        steps->x.push_back(x);
    });
    steps->starts.push_back(int(text.size()));
    steps->x.push_back(advance);
    const size_t cost
        = 128 + size_t(key.size()) * sizeof(QChar) + steps->x.size() * 2 * sizeof(int);
    const std::lock_guard guard(cacheLock());
    return cache.put(key, std::move(steps), cost);
}

ShapedText shapedText(const QFont &font, const QString &text, bool inPieces)
{
    return shapedText(font, keyOfFont(font), text, inPieces);
}

ShapedText shapedText(const QFont &font, const QString &fontKey, const QString &text, bool inPieces)
{
    // What is kept of a shaped line: its glyphs and where each goes, which make its outline
    // again in a fraction of the time shaping takes, and in a fraction of the outline's
    // memory, so the labels of a large drawing all fit; or, for a line Qt outlines in its own
    // way, the outline itself.
    struct Kept
    {
        int advance = 0;
        std::shared_ptr<const GlyphLine> glyphs;
        QPainterPath outline;
        int uses = 0; // found kept since it was shaped

        ShapedText shaped() const
        {
            if (!glyphs)
                return { advance, outline };
            ShapedText made { advance, {} };
            glyphs->addTo(made.outline);
            return made;
        }
        size_t bytes() const
        {
            return glyphs ? glyphs->bytes()
                          : size_t(outline.elementCount()) * sizeof(QPainterPath::Element);
        }
    };
    auto shape = [&] {
        Kept kept;
        const QFontMetrics fm(font);
        std::vector<std::pair<int, QString>> pieces;
        if (inPieces) {
            kept.advance = forEachPiece(font, text,
                [&](qsizetype, const QString &piece, int x) { pieces.emplace_back(x, piece); });
        } else {
            kept.advance = fm.horizontalAdvance(text);
            pieces.emplace_back(0, text);
        }
        GlyphLine line;
        if (std::all_of(pieces.begin(), pieces.end(), [&](const auto &piece) {
                return line.lay(piece.first, fm.ascent(), font, fontKey, piece.second);
            })) {
            kept.glyphs = std::make_shared<const GlyphLine>(std::move(line));
        } else {
            for (const auto &[x, piece] : pieces)
                kept.outline.addText(x, fm.ascent(), font, piece);
        }
        return kept;
    };
    // Texts longer than any label are shaped afresh rather than kept, so a few huge texts
    // cannot make the cache hold far more than the drawing itself.
    if (text.size() > kLongestKeptText)
        return shape().shaped();
    static LruCache<Kept> cache(kShapedBytes);
    // The outlines last made as well, shared: a small drawing's repaints take its texts'
    // outlines as they are, where making them again from the glyphs would be most of the work.
    static LruCache<ShapedText> outlines(kOutlineBytes);
    QString key;
    key.reserve(fontKey.size() + 1 + text.size());
    key += fontKey;
    key += QChar(inPieces ? 1 : 0);
    key += text;
    auto outlineCost = [&key](const ShapedText &shaped) {
        return 128 + size_t(key.size()) * sizeof(QChar)
            + size_t(shaped.outline.elementCount()) * sizeof(QPainterPath::Element);
    };
    std::optional<Kept> found;
    {
        const std::lock_guard guard(cacheLock());
        if (const ShapedText *made = outlines.find(key))
            return *made;
        if (Kept *kept = cache.find(key)) {
            ++kept->uses;
            found = *kept;
        }
    }
    // Shaped, or made from the glyphs, outside the lock: threads drawing other parts of a page
    // do the same at the same time.
    if (found) {
        ShapedText shaped = found->shaped();
        // Only a text asked for again and again (drawn by every repaint) has its outline kept:
        // one asked for once more (the box of each label of a huge drawing) would only push
        // the others out.
        if (found->uses >= 2) {
            const size_t cost = outlineCost(shaped);
            const std::lock_guard guard(cacheLock());
            outlines.put(key, shaped, cost);
        }
        return shaped;
    }
    Kept kept = shape();
    ShapedText shaped = kept.shaped();
    const size_t cost = 128 + size_t(key.size()) * sizeof(QChar) + kept.bytes();
    const std::lock_guard guard(cacheLock());
    cache.put(key, std::move(kept), cost);
    return shaped;
}

QString keyOfFont(const QFont &font)
{
    // Never destroyed: the fonts in it must not be let go of after the application has gone.
    static auto *const kept = new QHash<QFont, QString>;
    {
        const std::lock_guard guard(cacheLock());
        if (const auto it = kept->constFind(font); it != kept->constEnd())
            return it.value();
    }
    QString key = font.key();
    const std::lock_guard guard(cacheLock());
    if (kept->size() >= kKeptFontKeys)
        kept->clear();
    kept->insert(font, key);
    return key;
}

FontExtents fontExtents(const QFont &font)
{
    return fontExtents(font, keyOfFont(font));
}

FontExtents fontExtents(const QFont &font, const QString &fontKey)
{
    static LruCache<FontExtents> cache(kFontBytes);
    const QString &key = fontKey;
    {
        const std::lock_guard guard(cacheLock());
        if (const FontExtents *kept = cache.find(key))
            return *kept;
    }
    const QFontMetrics fm(font);
    const FontExtents extents { fm.ascent(), fm.descent(), fm.averageCharWidth() };
    const std::lock_guard guard(cacheLock());
    return cache.put(key, extents, 256);
}

} // namespace render
