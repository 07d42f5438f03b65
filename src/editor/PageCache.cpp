/*
 * Keeps pictures of recently shown pages, so that a redraw can be skipped, limited to the changed
 * area or replaced by copying pixels. update() sums up the view and objects in a state, tries to
 * patch the page on the surface, then to restore a kept picture. If it answers MustDraw, the
 * caller draws the page and calls drawn(), which stores the result. m_asked carries the state
 * between those two calls, and m_shown describes the page last shown, whose picture is at the
 * front of m_pictures. Patching and restoring also see to the objects' regions, which a full
 * drawing would otherwise have recorded.
 */
#include "editor/PageCache.h"

#include "base/ParallelTasks.h"
#include "document/ContentKey.h"
#include "document/ObjectKeys.h"
#include "document/Occlusion.h"
#include "document/lmnDraw.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/NullDC.h"
#include "render/Picture.h"
#include "render/RasterDC.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// An object without a path of its own, such as a group, counts as reaching everywhere, because its
// extent is not worked out here.
bands::Reach reachOf(lmnObject &object, float zoom)
{
    lmnDraw *path = object.pathObject();
    if (!path) {
        bands::Reach everywhere;
        everywhere.everywhere = true;
        return everywhere;
    }
    if (!path->drawable())
        return {};
    return bands::reachOf(*path, zoom);
}

// Both sides include their last pixel: an area with left 10 and width 5 has right() 14, so a reach
// starting at 14 meets it and one starting at 15 does not.
bool meets(const bands::Reach &r, const QRect &area)
{
    return r.everywhere
        || (!r.empty() && r.left <= area.right() && r.right >= area.left() && r.top <= area.bottom()
            && r.bottom >= area.top());
}

void recordRegion(lmnObject &object, Canvas &shadow)
{
    if (auto *scene = dynamic_cast<lmnScene *>(&object)) {
        for (const ObjectPtr &child : scene->SceneObjects())
            recordRegion(*child, shadow);
    } else if (lmnDraw *path = object.pathObject()) {
        path->recordRegion(shadow);
    }
}

// Display points and regions as drawing on `page` would leave them, for the objects in
// [first, last) that `needs(i)`, made on surfaces that paint nothing, in parts on every core
// (each object touches only its own).
template <typename Needs>
void recordRegions(const ObjectList &objects, size_t first, size_t last, Canvas &page, Needs needs)
{
    constexpr size_t kPart = 4096;
    const size_t count = last - first;
    // Rounded up: 5000 objects make two parts, 4096 and 904, and an empty range makes none.
    const int parts = int((count + kPart - 1) / kPart);
    const QSize size = page.dc().size();
    runTasks(parts, processorCount(), [&](int part) {
        // Each part has its own surface and canvas, so the tasks share no drawing state. `needs`
        // is called from several tasks at once and must only read.
        render::NullDC none(size);
        SurfaceCanvas shadow(none);
        shadow.view = page.view;
        const size_t end = std::min(last, first + (size_t(part) + 1) * kPart);
        for (size_t i = first + size_t(part) * kPart; i < end; ++i)
            if (needs(i))
                recordRegion(*objects[i], shadow);
    });
}

} // namespace

std::optional<PageCache::State> PageCache::stateOf(
    const lmnScene &scene, const Canvas &canvas) const
{
    // Without a key for what lies beneath the objects, two pages cannot be told apart, so there is
    // no state to compare or store.
    const std::optional<uint64_t> backdrop = canvas.backdropKey();
    if (!backdrop)
        return std::nullopt;
    State state;
    ContentKey view;
    view.add(*backdrop);
    view.add(uint64_t(std::bit_cast<uint32_t>(canvas.view.zoom)));
    // A picture or pattern file changed on disk since a picture of the page was drawn: that
    // picture shows the old fill.
    view.add(lmnStuff::BitmapFilesChanges());
    // Each flag has its own bit, so no two combinations collide: wireframe with smooth gives 1 + 4
    // = 5.
    view.add(uint64_t(canvas.view.wireframe) | uint64_t(canvas.view.keepsObjectState) << 1
        | uint64_t(canvas.view.smooth) << 2);
    state.viewKey = view.value();

    const ObjectList &objects = scene.SceneObjects();
    state.keys = objectKeys(objects);
    state.ids.resize(objects.size());
    // The addresses serve only for comparison and are never followed, since an object may be gone
    // by the time an old state is looked at.
    for (size_t i = 0; i < objects.size(); ++i)
        state.ids[i] = objects[i].get();
    // The addresses stay out of this key, so a page whose objects were read back as new ones with
    // the same content still finds its picture.
    ContentKey whole;
    whole.add(state.viewKey);
    whole.add(objects.size());
    for (const uint64_t key : state.keys)
        whole.add(key);
    state.key = whole.value();
    return state;
}

PageCache::Result PageCache::update(const lmnScene &scene, Canvas &canvas)
{
    m_lastPatch = {};
    m_asked = stateOf(scene, canvas);
    if (!m_asked) {
        // The page about to be drawn cannot be described, so the next update must not patch on the
        // strength of the older one.
        m_shown.reset();
        return Result::MustDraw;
    }
    // Patching comes first because it also finds the case where nothing changed, and then no
    // pixels are copied.
    if (std::optional<Result> patched = patch(*m_asked, scene, canvas))
        return *patched;
    if (restore(*m_asked, scene, canvas))
        return Result::Restored;
    return Result::MustDraw;
}

void PageCache::drawn(const lmnScene &scene, Canvas &canvas, std::vector<bands::Reach> reaches)
{
    if (!m_asked)
        return;
    const ObjectList &objects = scene.SceneObjects();
    // The object list has changed size since update(), so the state no longer describes what was
    // drawn and is dropped.
    if (objects.size() != m_asked->ids.size()) {
        m_asked.reset();
        return;
    }
    // Where each object reaches, for the next edit's patch.
    if (reaches.size() != objects.size()) {
        // Reaches that do not match the objects one to one are worked out afresh, because patch()
        // looks them up by object position.
        reaches.assign(objects.size(), {});
        const float zoom = canvas.view.zoom;
        runForEach(objects.size(), 512, processorCount(),
            [&](size_t i) { reaches[i] = reachOf(*objects[i], zoom); });
    }
    keep(std::move(*m_asked), canvas, std::move(reaches));
    m_asked.reset();
}

void PageCache::clear()
{
    m_pictures.clear();
    m_shown.reset();
    m_asked.reset();
    m_lastPatch = {};
}

bool PageCache::pixelsAsShown(Canvas &canvas) const
{
    render::RasterDC *surface = canvas.raster();
    if (!surface || m_pictures.empty())
        return false;
    // Compares the whole surface with the front picture, which shows whether anything else has
    // painted on it since. Size, format and line length must agree first, or the byte comparison
    // could run past the end of one image.
    const QImage &now = surface->image();
    const QImage &shown = m_pictures.front().image;
    return now.size() == shown.size() && now.format() == shown.format()
        && now.bytesPerLine() == shown.bytesPerLine()
        && std::memcmp(now.constBits(), shown.constBits(), size_t(now.sizeInBytes())) == 0;
}

bool PageCache::restore(const State &state, const lmnScene &scene, Canvas &canvas)
{
    render::RasterDC *surface = canvas.raster();
    if (!surface)
        return false;
    auto it = std::find_if(
        m_pictures.begin(), m_pictures.end(), [&](const Picture &p) { return p.key == state.key; });
    if (it == m_pictures.end())
        return false;
    // The pixels are copied as one block, which needs the same size, format and line length on
    // both sides.
    const QImage &target = surface->image();
    if (it->image.size() != target.size() || it->image.format() != target.format()
        || it->image.bytesPerLine() != target.bytesPerLine())
        return false;
    surface->editPixels([&](QImage &image) {
        std::memcpy(image.bits(), it->image.constBits(), size_t(image.sizeInBytes()));
    });

    // Objects the page showed a moment ago in the same view, unchanged, keep their regions;
    // the others (read back by Undo, say) get theirs.
    std::unordered_map<const lmnObject *, uint64_t> kept;
    if (m_shown && m_shown->viewKey == state.viewKey) {
        kept.reserve(m_shown->ids.size());
        for (size_t i = 0; i < m_shown->ids.size(); ++i)
            kept.emplace(m_shown->ids[i], m_shown->keys[i]);
    }
    const ObjectList &objects = scene.SceneObjects();
    recordRegions(objects, 0, objects.size(), canvas, [&](size_t i) {
        // Regions are recorded again for an object that is new to the page or whose key differs
        // from the one it was shown with.
        auto k = kept.find(state.ids[i]);
        return k == kept.end() || k->second != state.keys[i];
    });

    // The shown picture has to be at the front, where patch() and pixelsAsShown() look for it. The
    // order also makes the longest unused pictures the first to go.
    if (it != m_pictures.begin()) {
        Picture picture = std::move(*it);
        m_pictures.erase(it);
        m_pictures.push_front(std::move(picture));
    }
    m_shown = state;
    return true;
}

std::optional<PageCache::Result> PageCache::patch(
    const State &state, const lmnScene &scene, Canvas &canvas)
{
    // A patch builds on the pixels already there, so the view must be the same, the front picture
    // must be the shown page and the surface must still match it byte for byte.
    if (!m_shown || m_shown->viewKey != state.viewKey || m_pictures.empty()
        || m_pictures.front().key != m_shown->key || !pixelsAsShown(canvas))
        return std::nullopt;
    const State &old = *m_shown;
    const size_t oldCount = old.ids.size(), count = state.ids.size();
    const size_t least = std::min(oldCount, count);
    auto same = [&](size_t o, size_t n) {
        return old.ids[o] == state.ids[n] && old.keys[o] == state.keys[n];
    };
    // The unchanged objects at both ends of the list are counted, leaving the edit in between.
    // Going from A, B, C, D to A, X, C, D gives prefix 1 and suffix 2, so only position 1 changed;
    // deleting B gives prefix 1 and suffix 2 with no new object between.
    size_t prefix = 0;
    while (prefix < least && same(prefix, prefix))
        ++prefix;
    size_t suffix = 0;
    // The suffix stops where the prefix ended, so no object is counted in both.
    while (suffix < least - prefix && same(oldCount - 1 - suffix, count - 1 - suffix))
        ++suffix;
    if (prefix == count && prefix == oldCount) {
        m_shown = state;
        return Result::Unchanged;
    }

    const ObjectList &objects = scene.SceneObjects();
    for (const ObjectPtr &object : objects)
        if (!object->pathObject())
            return std::nullopt; // groups draw themselves
    const QRect page = canvas.raster()->image().rect();
    const qint64 pageArea = qint64(page.width()) * page.height();
    const std::vector<bands::Reach> &oldReaches = m_pictures.front().reaches;
    std::vector<bands::Reach> reaches(count);
    // The unchanged ends take over their old reaches, counted from the front and from the back
    // because the lists may differ in length; the gap is filled below.
    std::copy_n(oldReaches.begin(), prefix, reaches.begin());
    std::copy_n(oldReaches.end() - qsizetype(suffix), suffix, reaches.end() - qsizetype(suffix));

    // The area to draw again: where the changed objects were and where they are now.
    QRect area;
    // Grows one rectangle around all changes, clipped to the page, and gives up once it passes the
    // allowed share. Two tiny edits in opposite corners therefore count as the whole page.
    auto add = [&](const bands::Reach &r) {
        if (r.everywhere)
            return false;
        if (!r.empty())
            area |= QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)) & page;
        return qint64(area.width()) * area.height() <= qint64(double(pageArea) * m_maxPatchShare);
    };
    // The old places count too, or a moved or deleted object would leave its former image behind.
    for (size_t i = prefix; i < oldCount - suffix; ++i)
        if (!add(oldReaches[i]))
            return std::nullopt;
    const float zoom = canvas.view.zoom;
    for (size_t i = prefix; i < count - suffix; ++i) {
        lmnDraw &path = *objects[i]->pathObject();
        // The reach is worked out after the display points have been rebuilt, so that it describes
        // the object as edited.
        if (path.drawable())
            path.TransformPoints(zoom);
        reaches[i] = reachOf(*objects[i], zoom);
        if (!add(reaches[i]))
            return std::nullopt;
    }

    if (area.isEmpty()) {
        // Nothing of the change shows on the page; the changed objects still get regions.
        recordRegions(objects, prefix, count - suffix, canvas, [](size_t) { return true; });
    } else {
        if (!canvas.clearArea(area))
            return std::nullopt;
        // The area is already blank here, so giving up now relies on restore() or a full drawing
        // to fill the surface again.
        std::unique_ptr<Canvas> part = canvas.band(area);
        if (!part)
            return std::nullopt;
        // The objects that reach into the area, of which those painted over there are left
        // out; the changed ones keep their regions all the same.
        std::vector<lmnDraw *> drawn;
        std::vector<bands::Reach> drawnReach;
        std::vector<char> changed;
        for (size_t i = 0; i < count; ++i) {
            lmnDraw &path = *objects[i]->pathObject();
            if (!path.drawable())
                continue;
            // Edited objects are taken even when they miss the area, because their regions must
            // still be recorded.
            const bool edited = i >= prefix && i < count - suffix;
            if (!edited && !meets(reaches[i], area))
                continue;
            if (!edited)
                path.TransformPoints(zoom);
            drawn.push_back(&path);
            drawnReach.push_back(reaches[i]);
            changed.push_back(edited);
        }
        const std::vector<char> hidden
            = bands::hiddenObjects(drawn, drawnReach, area, canvas.view, part->dc().rop2());
        // List order is kept, so later objects are painted over earlier ones.
        for (size_t k = 0; k < drawn.size(); ++k) {
            if (!hidden[k])
                drawn[k]->drawDisplayed(*part, changed[k]);
            else if (changed[k])
                drawn[k]->recordDisplayedRegion(*part);
        }
    }
    // Stored even when no pixel changed, so that the picture goes with the new keys and reaches.
    keep(state, canvas, std::move(reaches));
    m_lastPatch = area;
    return area.isEmpty() ? Result::Unchanged : Result::Patched;
}

void PageCache::keep(State state, Canvas &canvas, std::vector<bands::Reach> reaches)
{
    render::RasterDC *surface = canvas.raster();
    if (!surface)
        return;
    // An older picture under the same key goes first, so that a key never appears twice.
    std::erase_if(m_pictures, [&](const Picture &p) { return p.key == state.key; });
    const size_t bytes = size_t(surface->image().sizeInBytes());
    // A page larger than the whole budget is not kept, and the others are dropped along with the
    // shown state.
    if (bytes > MaxBytes) {
        m_pictures.clear();
        m_shown.reset();
        return;
    }
    size_t kept = bytes;
    size_t count = 1;
    auto it = m_pictures.begin();
    // Goes from newest to oldest and stops at the first picture that does not fit; that one and
    // all older ones are dropped. With a budget of 100, a new page of 40 and kept ones of 30, 40
    // and 10, only the 30 stays.
    while (it != m_pictures.end() && count < MaxPictures
        && kept + size_t(it->image.sizeInBytes()) <= MaxBytes) {
        kept += size_t(it->image.sizeInBytes());
        ++count;
        ++it;
    }
    // A deep copy: the surface keeps drawing into its own pixels. A picture let go of now lends
    // its memory when it fits, which spares the allocator handing out (and the kernel clearing)
    // a page's worth of fresh memory on every full redraw.
    const QImage &page = surface->image();
    QImage copy;
    for (auto drop = it; drop != m_pictures.end() && copy.isNull(); ++drop) {
        QImage &spare = drop->image;
        // The spare must be the sole owner of its pixels, or bits() would first make a copy of
        // them and nothing would be spared.
        if (spare.size() == page.size() && spare.format() == page.format()
            && spare.bytesPerLine() == page.bytesPerLine() && spare.isDetached()) {
            std::memcpy(spare.bits(), page.constBits(), size_t(page.sizeInBytes()));
            copy = std::move(spare);
        }
    }
    m_pictures.erase(it, m_pictures.end());
    if (copy.isNull())
        copy = page.copy();
    // The key is read here, before the state is moved into m_shown.
    m_pictures.push_front({ state.key, std::move(copy), std::move(reaches) });
    m_shown = std::move(state);
}
