// A full repaint of a generated drawing (every kind but text, every fill style, some blended)
// into a 1920 x 1080 page, as the canvas and the exports draw it.
#include "generate.h"

#include "document/DrawingFile.h"
#include "render/Canvas.h"
#include "tools/ShapeFactory.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<lmnScene> sceneOf(int count)
{
    // Text objects need the text renderer; the benchmark keeps to the other kinds.
    std::string text = bench::makeDrawingText(count);
    auto parsed = DrawingFile::ParseDrawing(std::move(text), &tools::CreateObjectForKeyword);
    auto &objects = parsed.scene->SceneObjects();
    std::erase_if(objects, [](const ObjectPtr &o) { return o->TypeDraw() == TypeDraw::Text; });
    return parsed.scene;
}

void BM_FullRepaint(benchmark::State &state)
{
    auto scene = sceneOf(int(state.range(0)));
    ImageCanvas canvas(1920 * int(state.range(1)), 1080 * int(state.range(1)));
    // As the editor's page draws: each object keeps its display points and region.
    canvas.view.zoom = float(state.range(1));
    canvas.view.keepsObjectState = true;
    for (auto _ : state) {
        canvas.Cls();
        scene->Draw(canvas);
    }
    state.counters["objects"] = double(scene->SceneObjects().size());
}

} // namespace

BENCHMARK(BM_FullRepaint)
    ->Args({ 1000, 1 })
    ->Args({ 10000, 1 })
    ->Args({ 10000, 2 })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
