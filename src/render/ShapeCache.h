#pragma once

#include "render/WideStroke.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

// The pixel spans of filled and stroked shapes, kept between repaints of a page. Finding which
// pixels a glyph outline, a dashed wide pen or a curved fill covers is most of what a repaint
// costs, and a full repaint finds the same answers again for every object that did not change.
// An entry is looked up by everything its spans were made from (the key, compared in full, so
// a different shape can never get another's pixels); entries are evicted least recently used
// first once their bytes pass the budget. Safe to use from several threads at once.
class ShapeCache
{
public:
    struct Shape
    {
        std::vector<PixelSpan> spans; // in row order
        // A fill whose figures never overlap themselves covers the same pixels by either rule.
        bool rulesAgree = false;
    };

    explicit ShapeCache(size_t budgetBytes);

    // The shape kept for `key`, or null.
    std::shared_ptr<const Shape> find(std::string_view key);
    // Keeps `shape` for `key` unless it alone would take a large part of the budget, and gives
    // it back to draw.
    std::shared_ptr<const Shape> put(std::string_view key, Shape shape);

    size_t bytesUsed() const;
    size_t entries() const;

private:
    struct Entry
    {
        uint64_t hash;
        std::string key;
        std::shared_ptr<const Shape> shape;
        size_t cost;
    };
    using Order = std::list<Entry>;

    void evict(Order::iterator entry);

    const size_t m_budget;
    mutable std::mutex m_lock;
    size_t m_used = 0;
    Order m_order; // most recently used first
    std::unordered_map<uint64_t, Order::iterator> m_index;
};

} // namespace render
