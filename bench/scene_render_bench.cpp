// A full repaint of a generated drawing (every kind, every fill style, some blended) into a
// 1920 x 1080 page, as the canvas and the exports draw it, exact or smooth (the third argument);
// and the text objects alone.
#include "generate.h"

#include "document/DrawingFile.h"
#include "render/Canvas.h"
#include "tools/ShapeFactory.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

enum class Kinds { All, TextOnly };

std::shared_ptr<lmnScene> sceneOf(int count, Kinds kinds = Kinds::All)
{
    std::string text = bench::makeDrawingText(count);
    auto parsed = DrawingFile::ParseDrawing(std::move(text), &tools::CreateObjectForKeyword);
    if (kinds == Kinds::TextOnly)
        std::erase_if(parsed.scene->SceneObjects(),
            [](const ObjectPtr &o) { return o->TypeDraw() != TypeDraw::Text; });
    return parsed.scene;
}

void BM_FullRepaint(benchmark::State &state)
{
    auto scene = sceneOf(int(state.range(0)));
    ImageCanvas canvas(1920 * int(state.range(1)), 1080 * int(state.range(1)));
    // As the editor's page draws: each object keeps its display points and region.
    canvas.view.zoom = float(state.range(1));
    canvas.view.keepsObjectState = true;
    canvas.view.smooth = state.range(2) != 0;
    for (auto _ : state) {
        canvas.Cls();
        scene->Draw(canvas);
    }
    state.counters["objects"] = double(scene->SceneObjects().size());
}

// Every text object is drawn three times per repaint (its region, its outline, its ink), so
// this is where shaping and outlining text again on every repaint would show.
void BM_TextRepaint(benchmark::State &state)
{
    auto scene = sceneOf(int(state.range(0)) * 8, Kinds::TextOnly);
    ImageCanvas canvas(1920, 1080);
    canvas.view.keepsObjectState = true;
    for (auto _ : state) {
        canvas.Cls();
        scene->Draw(canvas);
    }
    state.counters["objects"] = double(scene->SceneObjects().size());
}

} // namespace

BENCHMARK(BM_FullRepaint)
    ->Args({ 1000, 1, 0 })
    ->Args({ 10000, 1, 0 })
    ->Args({ 10000, 1, 1 })
    ->Args({ 10000, 2, 0 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
