#include "document/BandDrawing.h"

#include "base/CodeTables.h"
#include "base/MemoryGuard.h"
#include "base/ParallelTasks.h"
#include "document/Occlusion.h"
#include "document/lmnDraw.h"
#include "render/Canvas.h"
#include "render/RasterDC.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace bands {

namespace {

    // Below these, starting the threads costs more than they save.
    constexpr size_t kMinObjects = 32;
    constexpr int kMinBandRows = 32;

    // About what drawing an object costs beside filling one pixel: finding its shape and the
    // calls on the way. A rough figure does: the bands only need to be near even.
    constexpr double kObjectCost = 2000;

} // namespace

Reach reachOf(lmnDraw &object, float zoom)
{
    Reach r;
    const int32_t kind = object.TypeDraw();
    if (kind == TypeDraw::TextFrame) {
        r.everywhere = true;
        return r;
    }
    qint64 left = 0, right = 0, top = 0, bottom = 0;
    if (kind == TypeDraw::Text) {
        const QRect ink = object.textInk(zoom);
        if (ink.isEmpty())
            return r; // nothing shows
        left = ink.left() - ink.height();
        right = ink.right() + ink.height();
        top = ink.top() - ink.height();
        bottom = ink.bottom() + ink.height();
    } else {
        const lmnDraw::DisplayBox &box = object.displayBox();
        left = box.left;
        right = box.right;
        top = box.top;
        bottom = box.bottom;
    }
    const qint64 margin = 6 * std::max<qint64>(1, object.DrawWidth()) + 8;
    const qint64 lowest = std::numeric_limits<int>::min(),
                 highest = std::numeric_limits<int>::max();
    auto clamped = [&](qint64 v) { return int(std::clamp(v, lowest, highest)); };
    r.left = clamped(left - margin);
    r.right = clamped(right + margin);
    r.top = clamped(top - margin);
    r.bottom = clamped(bottom + margin);
    return r;
}

std::vector<QRect> balancedBands(const QRect &page, const std::vector<Reach> &reach, int count)
{
    const int height = page.height();
    std::vector<double> rowCost(size_t(height) + 1, 0.0), widthChange(size_t(height) + 1, 0.0);
    for (const Reach &r : reach) {
        if (r.empty())
            continue;
        const int top = r.everywhere ? 0 : std::max(r.top, page.top()) - page.top();
        const int bottom
            = r.everywhere ? height - 1 : std::min(r.bottom, page.bottom()) - page.top();
        if (top > bottom)
            continue;
        const double width = r.everywhere
            ? double(page.width())
            : double(std::min(r.right, page.right()) - std::max(r.left, page.left()) + 1);
        rowCost[size_t(top)] += kObjectCost;
        if (width > 0) {
            widthChange[size_t(top)] += width;
            widthChange[size_t(bottom) + 1] -= width;
        }
    }
    double width = 0, total = 0;
    for (int y = 0; y < height; ++y) {
        width += widthChange[size_t(y)];
        rowCost[size_t(y)] += width + 1; // an empty row still costs its clearing
        total += rowCost[size_t(y)];
    }
    std::vector<QRect> rows;
    rows.reserve(size_t(count));
    int top = 0;
    double done = 0;
    for (int b = 0; b < count; ++b) {
        int bottom = height; // one past the band's last row
        if (b + 1 < count) {
            // Every band keeps at least the minimum rows, and leaves them to the rest.
            const int least = top + kMinBandRows;
            const int most = height - (count - b - 1) * kMinBandRows;
            const double goal = total * (b + 1) / count;
            bottom = least;
            double sum = done;
            for (int y = top; y < least; ++y)
                sum += rowCost[size_t(y)];
            while (bottom < most && sum + rowCost[size_t(bottom)] / 2 < goal)
                sum += rowCost[size_t(bottom++)];
            done = sum;
        }
        rows.emplace_back(page.left(), page.top() + top, page.width(), bottom - top);
        top = bottom;
    }
    return rows;
}

int defaultCount()
{
    return processorCount();
}

bool drawObjects(const ObjectList &objects, Canvas &canvas, int count, const Progress &progress,
    std::vector<Reach> *reaches)
{
    if (count <= 0)
        count = defaultCount();
    render::RasterDC *surface = canvas.raster();
    if (!surface || count < 2 || objects.size() < kMinObjects)
        return false;
    const QRect page = surface->clipBox();
    count = std::min(count, page.height() / kMinBandRows);
    if (count < 2)
        return false;
    std::vector<lmnDraw *> paths;
    paths.reserve(objects.size());
    for (const ObjectPtr &object : objects) {
        lmnDraw *path = object->pathObject();
        if (!path)
            return false;
        paths.push_back(path);
    }

    // Display points for this view, made here once: the bands only read them. A view other
    // than the editor's page puts the page's own back afterwards.
    const float zoom = canvas.view.zoom;
    const bool keep = canvas.view.keepsObjectState;
    std::vector<lmnDraw::DisplayPoints> kept(keep ? 0 : paths.size());
    struct Restore
    {
        std::vector<lmnDraw *> &paths;
        std::vector<lmnDraw::DisplayPoints> &kept;
        ~Restore()
        {
            for (size_t i = 0; i < kept.size(); ++i)
                if (paths[i]->drawable())
                    paths[i]->restoreDisplayPoints(std::move(kept[i]));
        }
    } restore { paths, kept };
    if (!keep)
        for (size_t i = 0; i < paths.size(); ++i)
            if (paths[i]->drawable())
                kept[i] = paths[i]->takeDisplayPoints();
    // Display points, and where each object reaches, worked out on every thread (each object
    // touches only its own): finding a text's glyphs shapes it, the slowest part of drawing
    // text, and the bands then find the shapes made.
    std::vector<Reach> reach(paths.size());
    runForEach(paths.size(), 256, count, [&](size_t i) {
        lmnDraw &path = *paths[i];
        if (!path.drawable())
            return;
        memoryguard::check();
        path.TransformPoints(zoom);
        reach[i] = reachOf(path, zoom);
    });

    // Objects wholly painted over by opaque fills above them are left out: they would cost as
    // much as the rest, and on a page covered many times over they are nearly all of it.
    const std::vector<char> hidden
        = hiddenObjects(paths, reach, page, canvas.view, surface->rop2());
    std::vector<Reach> shown = reach;
    for (size_t i = 0; i < shown.size(); ++i)
        if (hidden[i])
            shown[i] = Reach {};

    const std::vector<QRect> rows = balancedBands(page, shown, count);
    // The one band that keeps an object's region: the band of its top row, or the nearest.
    auto ownerOf = [&](const Reach &r) {
        if (r.everywhere)
            return 0;
        const int y = std::clamp(r.top, page.top(), page.bottom());
        int b = 0;
        while (b + 1 < count && rows[size_t(b + 1)].top() <= y)
            ++b;
        return b;
    };

    const std::thread::id caller = std::this_thread::get_id();
    const int total = int(objects.size()) + 1;
    runTasks(count, count, [&](int b) {
        const QRect &band = rows[size_t(b)];
        std::unique_ptr<Canvas> part = canvas.band(band);
        const bool reports = progress && std::this_thread::get_id() == caller;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (reports)
                progress(int(i * size_t(total - 1) / paths.size()), total);
            if (!paths[i]->drawable())
                continue;
            const Reach &r = reach[i];
            const bool owns = keep && ownerOf(r) == b;
            if (hidden[i]) {
                if (owns)
                    paths[i]->recordDisplayedRegion(*part);
            } else if (owns || r.meetsRows(band.top(), band.bottom())) {
                paths[i]->drawDisplayed(*part, owns);
            } else {
                continue;
            }
            // Selection marks are drawn from the region's box afterwards, on the caller's
            // thread: the band that keeps a selected object's region works it out now.
            if (owns && paths[i]->Selected())
                paths[i]->regionBox();
        }
    });
    if (progress)
        progress(total - 1, total);
    if (reaches)
        *reaches = std::move(reach);
    return true;
}

} // namespace bands
