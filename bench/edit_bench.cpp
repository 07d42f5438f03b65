// Figures for the editing commands on a large drawing, through the real canvas: Select All and
// a move by an arrow key, Copy then Paste, and one Undo after such a move.
#include "document/lmnScene.h"
#include "editor/ToolDispatch.h"
#include "page_widget.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int16_t kKeyRight = 39;

// A canvas showing a generated drawing of `count` objects, the first one active.
struct Fixture : bench::PageWidget
{
    explicit Fixture(int count)
    {
        loadGenerated(count);
        state.ActiveObject = state.RootScene->SceneObjects().front();
    }
};

// Select All, then the right arrow key moves every object by one pixel (one undo snapshot and a
// repaint).
void BM_SelectAllAndArrowMove(benchmark::State &state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.control.SelectAllObject();
        f.control.tools().KeyUp(kKeyRight, 0);
    }
}
BENCHMARK(BM_SelectAllAndArrowMove)->Arg(10000)->Unit(benchmark::kMillisecond);

// Copy of the active object, then Paste: the drawing is read again with the copy on top.
void BM_CopyThenPaste(benchmark::State &state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.state.ActiveObject = f.state.RootScene->SceneObjects().front();
        state.ResumeTiming();
        f.control.CopyObject();
        f.control.PasteObject();
    }
}
BENCHMARK(BM_CopyThenPaste)->Arg(10000)->Unit(benchmark::kMillisecond);

// One Undo after Select All and an arrow-key move of everything.
void BM_UndoAfterMovingAll(benchmark::State &state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.state.ActiveObject = f.state.RootScene->SceneObjects().front();
        f.control.SelectAllObject();
        f.control.tools().KeyUp(kKeyRight, 0);
        state.ResumeTiming();
        f.editor.Undo();
    }
}
BENCHMARK(BM_UndoAfterMovingAll)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
