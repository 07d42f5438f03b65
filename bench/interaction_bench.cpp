// How long the user waits, on a generated drawing of 10 000 objects on a 1920 x 1080 page, from
// the input to the finished paint of the page widget (shown offscreen): a click that selects one
// object, Select All, UnSelect all, a zoom step (to a zoom shown before, and to a new one), the
// drop after dragging everything, and Undo. Each figure is the input's handling plus a
// synchronous repaint of the page; the state each one starts from is made outside the timing.
#include "document/lmnScene.h"
#include "page_widget.h"

#include <benchmark/benchmark.h>

namespace {

// The generated drawing on the page widget, shown (offscreen) and painted.
struct Fixture : bench::PageWidget
{
    explicit Fixture(int count, bool smooth = false)
    {
        editor.setSmoothView(smooth);
        control.show();
        loadGenerated(count);
        paint();
    }

    void click(QPoint at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
};

void BM_ClickSelectsOne(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    const QPoint at = bench::topmostSolidShape(f.state.RootScene->SceneObjects());
    size_t selected = 0;
    for (auto _ : state) {
        f.click(at);
        f.paint();
        state.PauseTiming();
        selected = f.state.Selection.size();
        f.control.UnSelectAllObject();
        f.paint();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(selected);
}

void BM_SelectAll(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.control.SelectAllObject();
        f.paint();
        state.PauseTiming();
        f.control.UnSelectAllObject();
        f.paint();
        state.ResumeTiming();
    }
}

void BM_UnSelectAll(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.control.SelectAllObject();
        f.paint();
        state.ResumeTiming();
        f.control.UnSelectAllObject();
        f.paint();
    }
}

// range(1): 0 steps between two zooms the page has shown (its pictures are kept), 1 steps to a
// zoom it shows for the first time (nothing kept of the page at that zoom).
void BM_ZoomStep(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    const bool fresh = state.range(1) != 0;
    float zoom = 1.0f;
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            f.editor.forgetShownPage();
        zoom = zoom == 1.0f ? 1.25f : 1.0f;
        state.ResumeTiming();
        f.control.setZoomFactor(zoom);
        f.paint();
    }
}

// Everything selected and dragged by 30 pixels in ten moves; the timing is the release.
void BM_DropAfterMovingAll(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    const QPoint from = bench::topmostSolidShape(f.state.RootScene->SceneObjects());
    int direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        f.control.SelectAllObject();
        f.paint();
        f.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 10; ++i)
            f.mouse(QEvent::MouseMove, from + QPoint(3 * i * direction, 0), Qt::LeftButton);
        f.paint();
        state.ResumeTiming();
        f.mouse(QEvent::MouseButtonRelease, from + QPoint(30 * direction, 0), Qt::NoButton);
        f.paint();
        state.PauseTiming();
        direction = -direction;
        state.ResumeTiming();
    }
}

// Undo of a move of everything.
void BM_UndoMoveOfAll(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    const QPoint from = bench::topmostSolidShape(f.state.RootScene->SceneObjects());
    for (auto _ : state) {
        state.PauseTiming();
        f.control.SelectAllObject();
        f.mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        f.mouse(QEvent::MouseMove, from + QPoint(20, 0), Qt::LeftButton);
        f.mouse(QEvent::MouseButtonRelease, from + QPoint(20, 0), Qt::NoButton);
        f.paint();
        state.ResumeTiming();
        f.editor.Undo();
        f.paint();
    }
}

} // namespace

BENCHMARK(BM_ClickSelectsOne)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnSelectAll)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep)->Args({ 10000, 0 })->Args({ 10000, 1 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropAfterMovingAll)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMoveOfAll)->Arg(10000)->Unit(benchmark::kMillisecond);
