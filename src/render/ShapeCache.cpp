#include "render/ShapeCache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace render {

namespace {

    constexpr size_t kNodeOverhead = 160;

    uint64_t mix(uint64_t h)
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }

    // Keys are kilobytes of points: four independent lanes keep the multiplier busy.
    uint64_t hashOf(std::string_view key)
    {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ULL;
        uint64_t lane[4] = { k, k ^ 1, k ^ 2, k ^ 3 };
        const char *p = key.data();
        size_t n = key.size();
        for (; n >= 32; n -= 32, p += 32) {
            for (int i = 0; i < 4; ++i) {
                uint64_t w;
                std::memcpy(&w, p + 8 * i, 8);
                lane[i] = std::rotl((lane[i] ^ w) * k, 29);
            }
        }
        uint64_t tail = 0;
        for (size_t i = 0; i < n; ++i)
            tail = (tail << 8) ^ uint8_t(p[i]) ^ (tail >> 56);
        uint64_t h = key.size();
        for (const uint64_t l : lane)
            h = mix(h ^ l);
        return mix(h ^ tail);
    }

} // namespace

ShapeCache::ShapeCache(size_t budgetBytes)
    : m_budget(budgetBytes / kParts)
    , m_id([] {
        static std::atomic<uint64_t> made { 0 };
        return ++made;
    }())
{ }

ShapeCache::Slot *ShapeCache::Part::slotFor(uint64_t hash, std::string_view key)
{
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = table[i];
        if (!slot.node)
            return nullptr;
        if (slot.hash == hash && slot.node->shape.key == key)
            return &slot;
    }
}

std::shared_ptr<const ShapeCache::Shape> ShapeCache::find(std::string_view key)
{
    const uint64_t hash = hashOf(key);
    Part &part = partOf(hash);
    const std::lock_guard guard(part.lock);
    Slot *slot = part.slotFor(hash, key);
    if (!slot)
        return nullptr;
    slot->node->lastUse = ++part.clock;
    slot->node->pass = m_pass.load(std::memory_order_relaxed);
    return std::shared_ptr<const Shape>(slot->node, &slot->node->shape);
}

std::shared_ptr<const ShapeCache::Shape> ShapeCache::put(std::string_view key, Shape shape)
{
    // Not made together with its count: objects' memos keep weak pointers to the shapes they
    // drew, and a node made together would keep its memory for as long as they do.
    std::shared_ptr<Node> node(new Node);
    node->shape = std::move(shape);
    node->shape.key.clear(); // until it is kept
    node->cost = kNodeOverhead + key.size() + node->shape.spans.size() * sizeof(PixelSpan)
        + node->shape.runs.size() * sizeof(CoverRun) + node->shape.coverage.size()
        + node->shape.outline.points.size() * (sizeof(QPoint) + sizeof(uint8_t));
    std::shared_ptr<const Shape> kept(node, &node->shape);
    // One huge shape must not push out everything else.
    if (node->cost > m_budget / 4)
        return kept;
    node->shape.key = key;
    const uint64_t hash = hashOf(key);
    Part &part = partOf(hash);
    const std::lock_guard guard(part.lock);
    // Another thread may have made the same shape meanwhile: the first one stays.
    if (Slot *slot = part.slotFor(hash, key)) {
        if (!slot->node->shape.seenOnce || node->shape.seenOnce)
            return kept;
        // A figure seen once before: its pixels take the place of the note that it was seen.
        // (The budget is checked again at the next new entry.)
        part.used += node->cost - slot->node->cost;
        node->lastUse = ++part.clock;
        slot->node = std::move(node);
        return kept;
    }
    const uint64_t pass = m_pass.load(std::memory_order_relaxed);
    while (part.count > 0 && part.used + node->cost > m_budget)
        if (!part.evictOldest(pass))
            return kept; // full of this pass's shapes: this one is drawn and let go
    if (2 * (part.count + 1) > part.table.size())
        part.rebuild(2 * part.table.size());
    node->lastUse = ++part.clock;
    node->pass = pass;
    part.used += node->cost;
    ++part.count;
    part.insert(hash, std::move(node));
    return kept;
}

void ShapeCache::Part::insert(uint64_t hash, std::shared_ptr<Node> node)
{
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    while (table[i].node)
        i = (i + 1) & mask;
    table[i] = { hash, std::move(node) };
}

void ShapeCache::Part::rebuild(size_t capacity)
{
    std::vector<Slot> old = std::exchange(table, std::vector<Slot>(capacity));
    for (Slot &slot : old)
        if (slot.node)
            insert(slot.hash, std::move(slot.node));
}

// Evicting a quarter at a time keeps the cost of finding the oldest small per entry, and a
// lookup only stamps its entry instead of reordering a list.
bool ShapeCache::Part::evictOldest(uint64_t pass)
{
    if (pass != 0 && fullInPass == pass)
        return false;
    auto evictable = [pass](const Node &node) { return pass == 0 || node.pass != pass; };
    std::vector<uint64_t> uses;
    uses.reserve(count);
    for (const Slot &slot : table)
        if (slot.node && evictable(*slot.node))
            uses.push_back(slot.node->lastUse);
    if (uses.empty()) {
        fullInPass = pass;
        return false;
    }
    // Stamps are all different, so exactly `gone` entries go.
    const size_t gone = std::max<size_t>(1, uses.size() / 4);
    uint64_t oldestKept = clock + 1;
    if (gone < uses.size()) {
        const auto cut = uses.begin() + static_cast<std::ptrdiff_t>(gone);
        std::nth_element(uses.begin(), cut, uses.end());
        oldestKept = *cut;
    }
    for (Slot &slot : table) {
        if (slot.node && evictable(*slot.node) && slot.node->lastUse < oldestKept) {
            used -= slot.node->cost;
            --count;
            slot.node.reset();
        }
    }
    rebuild(table.size());
    return true;
}

template <typename Count> size_t ShapeCache::total(Count count) const
{
    size_t sum = 0;
    for (const Part &part : m_parts) {
        const std::lock_guard guard(part.lock);
        sum += count(part);
    }
    return sum;
}

size_t ShapeCache::bytesUsed() const
{
    return total([](const Part &part) { return part.used; });
}

size_t ShapeCache::entries() const
{
    return total([](const Part &part) { return part.count; });
}

uint64_t ShapeMemo::headOf(std::string_view key)
{
    uint64_t head = 0;
    std::memcpy(&head, key.data(), std::min(key.size(), sizeof head));
    return head;
}

std::shared_ptr<const ShapeCache::Shape> ShapeMemo::find(
    const ShapeCache &cache, std::string_view key) const
{
    if (cache.id() != m_cache)
        return nullptr;
    const uint64_t head = headOf(key);
    for (const Entry &entry : m_entries)
        if (entry.size == key.size() && entry.head == head)
            if (auto shape = entry.shape.lock(); shape && shape->key == key)
                return shape;
    return nullptr;
}

void ShapeMemo::keep(
    const ShapeCache &cache, std::string_view key, std::shared_ptr<const ShapeCache::Shape> shape)
{
    if (cache.id() != m_cache) {
        m_entries = {};
        m_next = 0;
        m_cache = cache.id();
    }
    // A shape the cache did not keep has no key to be found by.
    if (!shape || shape->key != key)
        return;
    const uint64_t head = headOf(key);
    Entry *slot = nullptr;
    for (Entry &entry : m_entries) {
        if (entry.size != key.size() || entry.head != head)
            continue;
        const auto kept = entry.shape.lock();
        if (!kept || kept->key == key) {
            slot = &entry; // the same shape made again, or one let go of
            break;
        }
    }
    if (!slot) {
        slot = &m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
    }
    *slot = { key.size(), head, std::move(shape) };
}

} // namespace render
