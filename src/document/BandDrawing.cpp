#include "document/BandDrawing.h"

#include "base/CodeTables.h"
#include "document/lmnDraw.h"
#include "render/Canvas.h"
#include "render/RasterDC.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace bands {

namespace {

    // Below these, starting the threads costs more than they save.
    constexpr size_t kMinObjects = 32;
    constexpr int kMinBandRows = 32;

    // The rows an object can reach: its display points' box grown by what a pen adds (joins of
    // wide pens reach furthest, miters up to five widths), or every row for text, whose glyphs
    // reach past its points.
    struct Reach
    {
        int top = 0, bottom = 0; // inclusive
        bool everywhere = false;
    };

    Reach reachOf(lmnDraw &object)
    {
        Reach r;
        const int32_t kind = object.TypeDraw();
        if (kind == TypeDraw::Text || kind == TypeDraw::TextFrame) {
            r.everywhere = true;
            return r;
        }
        int top = object.trPoints().front().y, bottom = top;
        for (const PathPoint &p : object.trPoints()) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int margin = 6 * std::max<int>(1, object.DrawWidth()) + 8;
        r.top = top < std::numeric_limits<int>::min() + margin ? std::numeric_limits<int>::min()
                                                               : top - margin;
        r.bottom = bottom > std::numeric_limits<int>::max() - margin
            ? std::numeric_limits<int>::max()
            : bottom + margin;
        return r;
    }

    // The bands handed out to whichever thread asks first; the caller's thread asks too, so
    // the drawing finishes even when no pool thread is free.
    struct Work
    {
        std::function<void(int)> drawBand;
        int count = 0;
        std::atomic<int> next { 0 };
        std::mutex lock;
        std::condition_variable finished;
        int done = 0;
        std::exception_ptr error;

        void run()
        {
            for (;;) {
                const int band = next.fetch_add(1);
                if (band >= count)
                    return;
                try {
                    drawBand(band);
                } catch (...) {
                    const std::lock_guard guard(lock);
                    if (!error)
                        error = std::current_exception();
                }
                const std::lock_guard guard(lock);
                if (++done == count)
                    finished.notify_all();
            }
        }
    };

} // namespace

int defaultCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}

bool drawObjects(const ObjectList &objects, Canvas &canvas, int count, const Progress &progress)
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
    std::vector<Reach> reach(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        lmnDraw &path = *paths[i];
        if (!path.drawable())
            continue;
        if (!keep)
            kept[i] = path.takeDisplayPoints();
        path.TransformPoints(zoom);
        reach[i] = reachOf(path);
    }

    std::vector<QRect> rows(static_cast<size_t>(count));
    for (int b = 0; b < count; ++b) {
        const int top = page.top() + int(qint64(page.height()) * b / count);
        const int bottom = page.top() + int(qint64(page.height()) * (b + 1) / count);
        rows[size_t(b)] = QRect(page.left(), top, page.width(), bottom - top);
    }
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
    auto work = std::make_shared<Work>();
    work->count = count;
    work->drawBand = [&](int b) {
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
            if (!owns && !r.everywhere && (r.bottom < band.top() || r.top > band.bottom()))
                continue;
            paths[i]->drawDisplayed(*part, owns);
        }
    };
    for (int helper = 1; helper < count; ++helper)
        QThreadPool::globalInstance()->start([work] { work->run(); });
    work->run();
    {
        std::unique_lock guard(work->lock);
        work->finished.wait(guard, [&] { return work->done == work->count; });
    }
    if (progress)
        progress(total - 1, total);
    if (work->error)
        std::rethrow_exception(work->error);
    return true;
}

} // namespace bands
