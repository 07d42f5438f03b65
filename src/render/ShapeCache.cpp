#include "render/ShapeCache.h"

#include <functional>

namespace render {

namespace {

    uint64_t hashOf(std::string_view key)
    {
        return std::hash<std::string_view>()(key);
    }

    constexpr size_t kEntryOverhead = 128;

} // namespace

ShapeCache::ShapeCache(size_t budgetBytes)
    : m_budget(budgetBytes)
{ }

std::shared_ptr<const ShapeCache::Shape> ShapeCache::find(std::string_view key)
{
    const uint64_t hash = hashOf(key);
    const std::lock_guard guard(m_lock);
    const auto it = m_index.find(hash);
    if (it == m_index.end() || it->second->key != key)
        return nullptr;
    m_order.splice(m_order.begin(), m_order, it->second);
    return it->second->shape;
}

std::shared_ptr<const ShapeCache::Shape> ShapeCache::put(std::string_view key, Shape shape)
{
    auto kept = std::make_shared<const Shape>(std::move(shape));
    const size_t cost = kEntryOverhead + key.size() + kept->spans.size() * sizeof(PixelSpan);
    // One huge shape must not push out everything else.
    if (cost > m_budget / 16)
        return kept;
    const uint64_t hash = hashOf(key);
    const std::lock_guard guard(m_lock);
    // A key already there (another thread made the same shape) or another with the same hash
    // gives way to this one.
    if (const auto it = m_index.find(hash); it != m_index.end())
        evict(it->second);
    while (!m_order.empty() && m_used + cost > m_budget)
        evict(std::prev(m_order.end()));
    m_order.push_front({ hash, std::string(key), kept, cost });
    m_index.emplace(hash, m_order.begin());
    m_used += cost;
    return kept;
}

void ShapeCache::evict(Order::iterator entry)
{
    m_used -= entry->cost;
    m_index.erase(entry->hash);
    m_order.erase(entry);
}

size_t ShapeCache::bytesUsed() const
{
    const std::lock_guard guard(m_lock);
    return m_used;
}

size_t ShapeCache::entries() const
{
    const std::lock_guard guard(m_lock);
    return m_order.size();
}

} // namespace render
