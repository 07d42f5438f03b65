#include "render/TextCache.h"

#include <QFontMetrics>
#include <QHash>
#include <list>
#include <mutex>
#include <unordered_map>

namespace render {

namespace {

    // A least-recently-used map of bounded size. Lookups move the entry to the front.
    template <typename Value> class LruCache
    {
    public:
        explicit LruCache(size_t capacity)
            : m_capacity(capacity)
        { }

        // The entry for `key`, made by `make` when missing.
        template <typename Make> Value &get(const QString &key, Make make)
        {
            if (auto it = m_index.find(key); it != m_index.end()) {
                m_order.splice(m_order.begin(), m_order, it->second);
                return it->second->second;
            }
            if (m_order.size() >= m_capacity) {
                m_index.erase(m_order.back().first);
                m_order.pop_back();
            }
            m_order.emplace_front(key, make());
            m_index.emplace(key, m_order.begin());
            return m_order.front().second;
        }

    private:
        struct Hash
        {
            size_t operator()(const QString &s) const { return qHash(s); }
        };
        using Entry = std::pair<QString, Value>;
        size_t m_capacity;
        std::list<Entry> m_order;
        std::unordered_map<QString, typename std::list<Entry>::iterator, Hash> m_index;
    };

    // Drawings hold a few dozen texts at most; a few hundred lines keep a repaint free of
    // shaping even while the canvas and an export draw in turn.
    constexpr size_t kShapedLines = 512;
    constexpr size_t kFonts = 64;
    constexpr qsizetype kLongestKeptText = 4096;

    std::mutex &cacheLock()
    {
        static std::mutex lock;
        return lock;
    }

} // namespace

ShapedText shapedText(const QFont &font, const QString &text)
{
    auto shape = [&] {
        ShapedText shaped;
        const QFontMetrics fm(font);
        shaped.advance = fm.horizontalAdvance(text);
        shaped.outline.addText(0, fm.ascent(), font, text);
        return shaped;
    };
    // Texts longer than any label are shaped afresh rather than kept, so a few huge texts
    // cannot make the cache hold far more than the drawing itself.
    if (text.size() > kLongestKeptText)
        return shape();
    static LruCache<ShapedText> cache(kShapedLines);
    const std::lock_guard guard(cacheLock());
    QString key = font.key();
    key += QChar(0);
    key += text;
    return cache.get(key, shape);
}

FontExtents fontExtents(const QFont &font)
{
    static LruCache<FontExtents> cache(kFonts);
    const std::lock_guard guard(cacheLock());
    return cache.get(font.key(), [&] {
        const QFontMetrics fm(font);
        return FontExtents { fm.ascent(), fm.descent(), fm.averageCharWidth() };
    });
}

} // namespace render
