#pragma once

#include "render/Region.h"

#include <memory>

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

private:
    PathData m_path;
    FillMode m_mode = FillMode::Alternate;
    bool m_valid = false;
    mutable std::unique_ptr<Region> m_region;
};

} // namespace render
