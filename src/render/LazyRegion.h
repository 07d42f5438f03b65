#pragma once

#include "render/Region.h"

#include <memory>
#include <optional>

namespace render {

// The region an object covered when last drawn, kept as the recorded path and turned into a
// region only when someone asks: hit tests and selection boxes are rare next to repaints.
class LazyRegion
{
public:
    void set(PathData path, FillMode mode)
    {
        m_path = std::move(path);
        m_mode = mode;
        m_region.reset();
        m_box.reset();
        m_valid = true;
    }
    // Null before the first drawing.
    const Region *get() const
    {
        if (!m_valid)
            return nullptr;
        if (!m_region)
            m_region = std::make_unique<Region>(Region::fromPath(m_path, m_mode));
        return m_region.get();
    }
    // The region's box; the pixels are not made for it when they are not made yet (selection
    // marks of a large drawing need the boxes of every object, and the pixels of few).
    BoxL box() const
    {
        if (!m_valid)
            return {};
        if (m_region)
            return m_region->box();
        if (!m_box)
            m_box = Region::boxOfPath(m_path, m_mode);
        return *m_box;
    }

private:
    PathData m_path;
    FillMode m_mode = FillMode::Alternate;
    bool m_valid = false;
    mutable std::unique_ptr<Region> m_region;
    mutable std::optional<BoxL> m_box;
};

} // namespace render
