#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace output {

// The row filter put before every scanline. Adaptive picks, per row, whichever of None, Sub and
// Up leaves the smallest sum of absolute byte values.
enum class PngFilter { None, Sub, Up, Paeth, Adaptive };

struct PngOptions
{
    // Chooses zlib's strategy for each band of rows: run lengths where at most a quarter of the
    // filtered bytes are zero (photos, noise), the default elsewhere.
    static constexpr int kStrategyPerBand = -1;

    // The defaults were chosen with BM_PngWriter in bench_render on white, drawing, photo-like
    // and dense generated 1920 x 1080 pages: Up with zlib level 1 is the fastest that keeps a
    // drawing's file about the size QImageWriter made. Run lengths only (Z_RLE, 3) code a
    // photo faster and smaller but triple a drawing's file, hence the choice per band. zlib's
    // table sizes pull two ways: it slides its hash tables every window's worth of input (half
    // the time on a white page, so smaller is better) and ends a block, building new codes,
    // whenever its symbol buffer fills (most of the time on a dense page at memory level 5).
    PngFilter filter = PngFilter::Up;
    int level = 1;
    int strategy = kStrategyPerBand; // else a zlib strategy, by value so this needs no zlib
    int windowBits = 13;
    int memLevel = 7;
};

// Writes `image` to `out` as an opaque 8-bit RGB PNG (alpha, if any, is dropped as with a
// conversion to QImage::Format_RGB32). Streams IDAT chunks as the compressor fills them, so
// memory stays at a few rows plus one chunk. Returns false with a message in `error` when the
// device refuses bytes or the compressor fails.
bool writePng(
    const QImage &image, QIODevice &out, const PngOptions &options = {}, QString *error = nullptr);

} // namespace output
