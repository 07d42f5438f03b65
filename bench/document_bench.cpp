// Reading and writing drawing text. Throughput is reported in bytes of drawing text per second;
// the same figure at 1 000, 10 000 and 100 000 objects shows that both are linear in the text.
#include "generate.h"

#include "document/DrawingFile.h"
#include "tools/ShapeFactory.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

const std::string &drawing(int count)
{
    static std::map<int, std::string> cache;
    auto it = cache.find(count);
    if (it == cache.end())
        it = cache.emplace(count, bench::makeDrawingText(count)).first;
    return it->second;
}

void BM_ReadDrawing(benchmark::State &state)
{
    const std::string &text = drawing(int(state.range(0)));
    for (auto _ : state) {
        // The copy stands for the file read and the teardown for closing: neither is timed.
        state.PauseTiming();
        std::string copy = text;
        state.ResumeTiming();
        auto parsed = DrawingFile::ParseDrawing(std::move(copy), &tools::CreateObjectForKeyword);
        benchmark::DoNotOptimize(parsed.scene);
        state.PauseTiming();
        parsed = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["text_MB"] = double(text.size()) / 1e6;
}

void BM_WriteDrawing(benchmark::State &state)
{
    const auto parsed
        = DrawingFile::ParseDrawing(drawing(int(state.range(0))), &tools::CreateObjectForKeyword);
    size_t size = 0;
    for (auto _ : state) {
        std::string out = DrawingFile::DrawingText({ 1920, 1080, 16777215 }, *parsed.scene);
        size = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// What Save does: the text streamed in pieces into a file beside the target, then renamed.
void BM_SaveDrawingFile(benchmark::State &state)
{
    const auto parsed
        = DrawingFile::ParseDrawing(drawing(int(state.range(0))), &tools::CreateObjectForKeyword);
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.vemo").toStdString();
    for (auto _ : state)
        DrawingFile::WriteDrawingFile(path, { 1920, 1080, 16777215 }, *parsed.scene);
    state.SetBytesProcessed(
        int64_t(state.iterations()) * int64_t(QFileInfo(QString::fromStdString(path)).size()));
}

} // namespace

BENCHMARK(BM_SaveDrawingFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDrawing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDrawing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
