// Figures for the editor's canvas: a full repaint of the page, and the undo history of a large
// drawing (one snapshot after moving one object, and one Undo).
#include "canvas/drawcontrol.h"
#include "document/DrawingFile.h"
#include "document/UndoHistory.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "generate.h"
#include "tools/ShapeFactory.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<lmnScene> drawing(int count)
{
    auto parsed
        = DrawingFile::ParseDrawing(bench::makeDrawingText(count), &tools::CreateObjectForKeyword);
    return parsed.scene;
}

// Redraw: clear the page and draw every object at the zoom (the selection is empty).
void BM_RepaintPage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const float zoom = static_cast<float>(state.range(1));
    EditorState editorState;
    Editor editor(editorState);
    DrawControl control(editor);
    control.resize(1600, 1000);
    control.setCanvasWidth(1920);
    control.setCanvasHeight(1080);
    editorState.RootScene = drawing(count);
    control.setZoomFactor(zoom == 1.0f ? 2.0f : 1.0f); // make the next call take effect
    control.setZoomFactor(zoom);
    for (auto _ : state)
        control.Redraw();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["page_pixels"]
        = double(control.CanvasWidth()) * zoom * control.CanvasHeight() * zoom;
}
BENCHMARK(BM_RepaintPage)
    ->Args({ 1000, 1 })
    ->Args({ 1000, 2 })
    ->Args({ 10000, 1 })
    ->Args({ 10000, 2 })
    ->Unit(benchmark::kMillisecond);

void nudge(lmnObject &object, float dx)
{
    PointList points = object.ReadPoint();
    for (float &x : points.x)
        x += dx;
    object.NewPoint(points);
}

// One PushUndoSnapshot after one object of the drawing moved. The memory counter is what one
// such snapshot adds to the history.
void BM_UndoSnapshotAfterMove(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = drawing(count);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    lmnObject &moved = *scene->SceneObjects()[size_t(count / 2)];
    nudge(moved, 1);
    const size_t before = history.memoryUsed();
    history.push(*scene);
    const size_t added = history.memoryUsed() - before;
    float dx = -1;
    for (auto _ : state) {
        state.PauseTiming();
        nudge(moved, dx);
        dx = -dx;
        state.ResumeTiming();
        history.push(*scene);
    }
    state.counters["bytes_added"] = double(added);
    state.counters["drawing_text_bytes"] = double(scene->Serialization().size());
}
BENCHMARK(BM_UndoSnapshotAfterMove)->Arg(10000)->Unit(benchmark::kMillisecond);

// One Undo: the previous snapshot read back into a new scene (Redo in between is not timed).
void BM_Undo(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = drawing(count);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    nudge(*scene->SceneObjects()[size_t(count / 2)], 1);
    history.push(*scene);
    for (auto _ : state) {
        auto restored = history.undo();
        benchmark::DoNotOptimize(restored.get());
        state.PauseTiming();
        restored.reset();
        history.redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undo)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
