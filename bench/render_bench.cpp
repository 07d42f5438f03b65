// Figures for the drawing surface and the image export: a full repaint of many objects, regions,
// gradients, and encoding a 1920 x 1080 page.
#include "generate.h"

#include "document/DrawingFile.h"
#include "output/GifWriter.h"
#include "output/ImageExport.h"
#include "output/PngWriter.h"
#include "render/BackBuffer.h"
#include "render/Canvas.h"
#include "render/GradientFill.h"
#include "render/NullDC.h"
#include "render/RasterDC.h"
#include "render/Region.h"
#include "render/TextRendering.h"
#include "tools/ShapeFactory.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace render;

namespace {

constexpr QSize kPage(1920, 1080);

// A page of the kind the program exports: flat fills, outlines, a few gradients.
QImage drawingPage()
{
    RasterDC dc(kPage);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, kPage.width() - 200), y(0, kPage.height() - 200),
        size(20, 200), colour(0, 0xffffff);
    for (int i = 0; i < 300; ++i) {
        dc.setPen(Pen::solid(colour(random), 1 + i % 3));
        dc.setBrush(i % 5 == 0 ? Brush::hatch(HatchStyle(i % 6), colour(random))
                               : Brush::solid(colour(random)));
        const int l = x(random), t = y(random);
        if (i % 2)
            dc.ellipse(l, t, l + size(random), t + size(random));
        else
            dc.rectangle(l, t, l + size(random), t + size(random));
    }
    mGradFill::GradientFillBox(dc, 100, 100, 500, 400, RGBColor(255, 0, 0), RGBColor(0, 0, 255), 8);
    return dc.image();
}

// What drawing one path object costs: its region path, then the visible figure, with a blend
// snapshot, as the path renderer does it.
void BM_RepaintObjects(benchmark::State &state)
{
    const int objects = static_cast<int>(state.range(0));
    const bool blend = state.range(1) != 0;
    RasterDC dc(kPage);
    std::mt19937 random(1);
    std::uniform_int_distribution<int> x(0, kPage.width() - 60), y(0, kPage.height() - 60);
    std::vector<std::array<QPoint, 4>> boxes;
    for (int i = 0; i < objects; ++i) {
        const QPoint p(x(random), y(random));
        boxes.push_back({ p, p + QPoint(50, 0), p + QPoint(50, 40), p + QPoint(0, 40) });
    }
    std::vector<PathData> regions(static_cast<size_t>(objects));
    for (auto _ : state) {
        for (int i = 0; i < objects; ++i) {
            const auto &box = boxes[static_cast<size_t>(i)];
            dc.setFillMode(FillMode::Alternate);
            dc.setPen(Pen::solid(RGBColor(0, 0, 0), 1));
            dc.setBrush(Brush::solid(RGBColor(i & 0xff, 128, 200)));
            dc.beginPath();
            dc.polygon(box);
            dc.endPath();
            regions[static_cast<size_t>(i)] = dc.takePath();
            clsBackBuffer buffer;
            if (blend)
                buffer.CreateSnapshop(dc, box[0].x(), box[0].y(), 51, 41);
            dc.polygon(box);
        }
        benchmark::DoNotOptimize(dc.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_RepaintObjects)->Args({ 10000, 0 })->Args({ 10000, 1 })->Unit(benchmark::kMillisecond);

void BM_PathToRegion(benchmark::State &state)
{
    RasterDC dc(QSize(600, 600));
    for (auto _ : state) {
        dc.beginPath();
        dc.ellipse(10, 10, 500, 400);
        dc.endPath();
        benchmark::DoNotOptimize(dc.pathToRegion().box());
    }
}
BENCHMARK(BM_PathToRegion)->Unit(benchmark::kMicrosecond);

// The box of an object's area, which each selection mark sits on: a label's outline (0), turned
// (1), and a small polygon (2), as the generated drawings have them.
void BM_RegionBox(benchmark::State &state)
{
    NullDC dc(kPage);
    dc.beginPath();
    if (state.range(0) < 2) {
        FontSpec font;
        font.Size = 20;
        DrawRotatedText(dc, 400.5f, 300, "Label 123456", font, state.range(0) ? 300 : 0);
    } else {
        std::vector<QPoint> points;
        for (int k = 0; k < 9; ++k)
            points.emplace_back(
                400 + int(60 * std::cos(k * 0.7)), 300 + int(45 * std::sin(k * 0.7)));
        dc.polygon(points);
    }
    dc.endPath();
    const PathData path = dc.takePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(Region::boxOfPath(path, FillMode::Alternate));
}
BENCHMARK(BM_RegionBox)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_GradientPage(benchmark::State &state)
{
    RasterDC dc(kPage);
    for (auto _ : state)
        mGradFill::GradientFillBox(dc, 0, 0, kPage.width(), kPage.height(), RGBColor(255, 0, 0),
            RGBColor(0, 0, 255), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GradientPage)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

// PNG "quality" (Qt's name for the zlib level: level = (100 - quality) * 9 / 91) on a drawing
// page, for the choice SaveBitmapFile makes.
void BM_PngQuality(benchmark::State &state)
{
    const QImage page = drawingPage();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "png");
        if (state.range(0) >= 0)
            writer.setQuality(static_cast<int>(state.range(0)));
        writer.write(state.range(1) ? page.convertToFormat(QImage::Format_RGB888) : page);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngQuality)
    ->Args({ -1, 0 })
    ->Args({ 80, 0 })
    ->Args({ 80, 1 })
    ->Args({ 70, 1 })
    ->Args({ -1, 1 })
    ->Unit(benchmark::kMillisecond);

// The kinds of page the PNG settings were chosen on: an empty page, a drawing, a photo-like
// picture (smooth shading with sensor-like noise, the worst case for long matches), and the
// dense generated drawing of 10 000 objects.
QImage pngPage(int64_t kind)
{
    if (kind == 0) {
        QImage white(kPage, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }
    if (kind == 1)
        return drawingPage();
    if (kind == 3) {
        // The generated drawing of 10 000 objects that whole-program runs convert.
        auto parsed = DrawingFile::ParseDrawing(
            bench::makeDrawingText(10000), &tools::CreateObjectForKeyword);
        ImageCanvas canvas(kPage.width(), kPage.height());
        canvas.Cls();
        parsed.scene->Draw(canvas);
        return canvas.image();
    }
    QImage photo(kPage, QImage::Format_RGB32);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double u = x / 160.0, v = y / 120.0;
            const auto channel = [&](double phase) {
                const double value = 128 + 60 * std::sin(u + phase) * std::cos(v * 0.7 - phase)
                    + 40 * std::sin(u * 0.31 + v * 0.53 + phase) + noise(random);
                return std::clamp(static_cast<int>(value), 0, 255);
            };
            line[x] = qRgb(channel(0), channel(2.1), channel(4.2));
        }
    }
    return photo;
}

// Today's encoder: QImageWriter at quality 70 (zlib level 2, libpng's adaptive filtering).
void BM_PngQt(benchmark::State &state)
{
    const QImage page = pngPage(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "png");
        writer.setQuality(70);
        writer.write(page);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngQt)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Our encoder: page kind (0 white, 1 drawing, 2 photo, 3 dense drawing), filter, zlib level, zlib
// strategy (0 default, 1 filtered, 3 run lengths, -1 chosen per band), zlib's window bits and
// memory level.
void BM_PngWriter(benchmark::State &state)
{
    const QImage page = pngPage(state.range(0));
    output::PngOptions options;
    options.filter = static_cast<output::PngFilter>(state.range(1));
    options.level = static_cast<int>(state.range(2));
    options.strategy = static_cast<int>(state.range(3));
    options.windowBits = static_cast<int>(state.range(4));
    options.memLevel = static_cast<int>(state.range(5));
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        output::writePng(page, out, options);
        bytes = out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngWriter)
    ->ArgsProduct({ { 0, 1, 2, 3 },
        { int(output::PngFilter::None), int(output::PngFilter::Sub), int(output::PngFilter::Up),
            int(output::PngFilter::Paeth), int(output::PngFilter::Adaptive) },
        { 1 }, { 0, 3 }, { 15 }, { 9 } })
    ->ArgsProduct({ { 0, 1, 2, 3 }, { int(output::PngFilter::Up), int(output::PngFilter::Sub) },
        { 2, 3, 6 }, { 0, 3 }, { 15 }, { 9 } })
    ->ArgsProduct({ { 0, 1, 2, 3 }, { int(output::PngFilter::None), int(output::PngFilter::Up) },
        { 1 }, { 0 }, { 13, 15 }, { 5, 7, 8 } })
    ->ArgsProduct({ { 0, 1, 2, 3 }, { int(output::PngFilter::Up) }, { 1 },
        { output::PngOptions::kStrategyPerBand, 0, 3 }, { 13 }, { 7 } })
    ->Unit(benchmark::kMillisecond);

void BM_SaveBitmapFile(benchmark::State &state, const char *name)
{
    const QImage page = drawingPage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    for (auto _ : state)
        benchmark::DoNotOptimize(output::SaveBitmapFile(page, path));
}
BENCHMARK_CAPTURE(BM_SaveBitmapFile, png, "page.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveBitmapFile, gif, "page.gif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveBitmapFile, jpg, "page.jpg")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
