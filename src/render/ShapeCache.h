#pragma once

#include "base/CodeTables.h"
#include "render/PathData.h"
#include "render/WideStroke.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// The pixel spans of filled and stroked shapes, kept between repaints of a page. Finding which
// pixels a glyph outline, a dashed wide pen or a curved fill covers is most of what a repaint
// costs, and a full repaint finds the same answers again for every object that did not change.
// An entry is looked up by everything its spans were made from (the key, compared in full, so
// a different shape can never get another's pixels). Once the entries' bytes pass the budget,
// the least recently used quarter goes. Safe to use from several threads at once.
//
// Text outlines are kept here too: turning a text's glyph curves into device points costs tens
// of thousands of instructions, and every repaint would do it again for every text.
class ShapeCache
{
public:
    // What a key describes; every key starts with one of these as an int, so keys of different
    // kinds never match.
    enum class Kind : int {
        PolylineStroke,
        PolygonStroke,
        PolygonFill,
        PathFill,
        PathStroke,
        TextOutline
    };

    // Antialiased shapes: covered pixels x0 .. x1 - 1 of row y, the first `lead` and the last
    // `trail` of them covered in part (their coverage, 1 to 254 out of 255, a byte each from
    // `at`, the lead's then the trail's), those between wholly. One run a row holds a plain
    // figure's row: a quarter of the memory of a span and two edges.
    struct CoverRun
    {
        int32_t y = 0;
        int32_t x0 = 0;
        int32_t x1 = 0;
        uint32_t at = 0;
        uint16_t lead = 0;
        uint16_t trail = 0;
    };

    struct Shape
    {
        std::vector<PixelSpan> spans; // in row order
        // Antialiased shapes have runs instead, in row order, and their partial coverage.
        std::vector<CoverRun> runs;
        std::vector<uint8_t> coverage;
        // A fill whose figures never overlap themselves covers the same pixels by either rule.
        bool rulesAgree = false;
        // Kind::TextOutline: the glyph outline as a path records it, and the rule it fills by.
        PathData outline;
        FillMode outlineRule = FillMode::Winding;
        // A one-pixel pen's figure drawn once, its pixels not found yet (no spans): they are
        // worth finding only for a figure that is drawn again.
        bool seenOnce = false;
        // The key the cache keeps the shape under; empty for a shape it did not keep.
        std::string key;
    };

    explicit ShapeCache(size_t budgetBytes);

    // The shape kept for `key`, or null.
    std::shared_ptr<const Shape> find(std::string_view key);
    // Keeps `shape` for `key` unless it alone would take a large part of the budget, and gives
    // it back to draw. A shape only seen once under the key gives way to it.
    std::shared_ptr<const Shape> put(std::string_view key, Shape shape);

    // A full repaint of the page starts a pass. Once a pass has been started, the shapes used
    // in the pass under way are not pushed out by other shapes of the same pass: a page with
    // more shapes than the budget then keeps the shapes it drew first and finds them again at
    // every repaint, where pushing out the least recently used would drop, at every repaint,
    // the very shapes it is about to draw. Shapes a pass does not use go first.
    void startPass() { m_pass.fetch_add(1, std::memory_order_relaxed); }

    size_t bytesUsed() const;
    size_t entries() const;
    // Tells this cache from every other one made in the program's run.
    uint64_t id() const { return m_id; }

private:
    struct Node
    {
        Shape shape; // with its key
        size_t cost = 0;
        uint64_t lastUse = 0;
        uint64_t pass = 0; // the last pass that used it
    };
    // Open addressing: a repaint looks up every shape of the page, and a lookup that follows
    // list and bucket pointers through a large cache misses the processor's cache each time.
    struct Slot
    {
        uint64_t hash = 0;
        std::shared_ptr<Node> node;
    };

    // The threads drawing a page's bands look shapes up all the time: the entries are split
    // by hash into parts with a lock and a share of the budget each, so they rarely wait.
    struct Part
    {
        Slot *slotFor(uint64_t hash, std::string_view key);
        void insert(uint64_t hash, std::shared_ptr<Node> node);
        void rebuild(size_t capacity);
        // Pushes out the least recently used quarter of the entries the pass under way has not
        // used (any entry before the first pass); false when there is none, which holds for the
        // rest of that pass: it only adds its own entries.
        bool evictOldest(uint64_t pass);

        mutable std::mutex lock;
        size_t used = 0;
        size_t count = 0;
        uint64_t clock = 0;
        // The pass that found the part full of its own entries. Looking again for each of its
        // later shapes would walk the whole table per shape.
        uint64_t fullInPass = 0;
        std::vector<Slot> table = std::vector<Slot>(64); // a power of two long, at most half full
    };
    static constexpr size_t kParts = 16;
    Part &partOf(uint64_t hash) { return m_parts[hash >> 60]; }
    template <typename Count> size_t total(Count count) const;

    const size_t m_budget; // of each part
    const uint64_t m_id;
    std::atomic<uint64_t> m_pass { 0 };
    Part m_parts[kParts];
};

// The shapes one object drew last, kept with the object by the one view that draws it again
// and again (the editor's page): drawn unchanged, it takes them from here instead of looking
// them up in the page's cache, which means hashing the key, taking a lock that the other
// bands' threads take too, and probing a large table. Entries are matched by their whole key,
// as the cache's are. Used by one thread at a time.
//
// The memo answers only for shapes of the cache it was filled from: a page that starts a new
// cache (a new drawing, a cold start) finds nothing here either, and lets go of the old shapes.
class ShapeMemo
{
public:
    std::shared_ptr<const ShapeCache::Shape> find(
        const ShapeCache &cache, std::string_view key) const;
    void keep(const ShapeCache &cache, std::string_view key,
        std::shared_ptr<const ShapeCache::Shape> shape);

private:
    // The key's length and first bytes (what the shape is), then the key itself in the shape.
    struct Entry
    {
        size_t size = 0;
        uint64_t head = 0;
        // Not owned: what the cache lets go of to stay in its budget goes, and the memo then
        // answers no more for it.
        std::weak_ptr<const ShapeCache::Shape> shape;
    };
    static uint64_t headOf(std::string_view key);
    // An object draws up to three shapes (a fill, an outline, a text's glyphs).
    std::array<Entry, 4> m_entries;
    size_t m_next = 0;
    uint64_t m_cache = 0; // the id of the cache the entries came from
};

} // namespace render
