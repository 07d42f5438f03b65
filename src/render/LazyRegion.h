#pragma once

#include "render/Region.h"

#include <functional>
#include <memory>
#include <optional>

namespace render {

// The region an object covered when last drawn, kept as the recorded path and turned into a
// region only when someone asks: hit tests and selection boxes are rare next to repaints. Only
// the editor's page records regions, so an object that was never on it keeps one pointer.
class LazyRegion
{
public:
    void set(PathData path, FillMode mode)
    {
        // The last path moved by whole pixels (an object dragged) has the last box moved as
        // far: Select All and a drag of everything ask for every object's box.
        std::optional<BoxL> moved;
        if (m_state && !m_state->record && m_state->mode == mode
            && (m_state->box || m_state->region))
            moved = movedBox(
                m_state->path, path, m_state->region ? m_state->region->box() : *m_state->box);
        reset(mode);
        m_state->path = std::move(path);
        m_state->box = moved;
    }
    // The path is made by `record` when first needed: a text's outline costs more than drawing
    // it, and most objects of a large page are never hit or boxed. `box`, when known, is the
    // box the path will give; `boxFound` hears the box when it is worked out from the path.
    void setDeferred(std::function<PathData()> record, FillMode mode,
        std::optional<BoxL> box = std::nullopt,
        std::function<void(const BoxL &)> boxFound = nullptr)
    {
        reset(mode);
        m_state->path.clear();
        m_state->record = std::move(record);
        m_state->box = box;
        m_state->boxFound = std::move(boxFound);
    }
    // Null before the first drawing.
    const Region *get() const
    {
        if (!m_state)
            return nullptr;
        if (!m_state->region)
            m_state->region = std::make_unique<Region>(Region::fromPath(path(), m_state->mode));
        return m_state->region.get();
    }
    // The region's box; the pixels are not made for it when they are not made yet (selection
    // marks of a large drawing need the boxes of every object, and the pixels of few).
    BoxL box() const
    {
        if (!m_state)
            return {};
        if (m_state->region)
            return m_state->region->box();
        // A path still to be recorded is recorded for the box alone, and not kept: boxes are
        // asked for every selected object, the pixels for few.
        if (!m_state->box) {
            m_state->box = Region::boxOfPath(
                m_state->record ? m_state->record() : m_state->path, m_state->mode);
            if (m_state->boxFound)
                m_state->boxFound(*m_state->box);
        }
        return *m_state->box;
    }

private:
    static std::optional<BoxL> movedBox(const PathData &was, const PathData &now, const BoxL &box)
    {
        if (was.points.empty() || was.points.size() != now.points.size() || was.types != now.types)
            return std::nullopt;
        const QPoint by = now.points.front() - was.points.front();
        for (size_t i = 0; i < now.points.size(); ++i)
            if (now.points[i] != was.points[i] + by)
                return std::nullopt;
        return box.moved(by.x(), by.y());
    }
    void reset(FillMode mode)
    {
        if (!m_state)
            m_state = std::make_unique<State>();
        m_state->mode = mode;
        m_state->record = nullptr;
        m_state->boxFound = nullptr;
        m_state->region.reset();
        m_state->box.reset();
    }
    const PathData &path() const
    {
        if (m_state->record) {
            m_state->path = m_state->record();
            m_state->record = nullptr;
        }
        return m_state->path;
    }

    struct State
    {
        std::function<PathData()> record;
        std::function<void(const BoxL &)> boxFound;
        PathData path;
        FillMode mode = FillMode::Alternate;
        std::unique_ptr<Region> region;
        std::optional<BoxL> box;
    };
    std::unique_ptr<State> m_state;
};

} // namespace render
