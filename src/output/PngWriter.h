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
    // The defaults were chosen with BM_PngWriter in bench_render on white, drawing and
    // photo-like 1920 x 1080 pages: Up with zlib level 1 is the fastest that keeps a drawing's
    // file about the size QImageWriter made. Run lengths only (Z_RLE) suit photos but triple a
    // drawing's file. Small zlib tables matter most: zlib slides them every window's worth of
    // input, which was half the time spent on a white page.
    PngFilter filter = PngFilter::Up;
    int level = 1;
    int strategy = 0; // Z_DEFAULT_STRATEGY, spelled out so this header needs no zlib
    int windowBits = 13;
    int memLevel = 5;
};

// Writes `image` to `out` as an opaque 8-bit RGB PNG (alpha, if any, is dropped as with a
// conversion to QImage::Format_RGB32). Streams IDAT chunks as the compressor fills them, so
// memory stays at a few rows plus one chunk. Returns false with a message in `error` when the
// device refuses bytes or the compressor fails.
bool writePng(
    const QImage &image, QIODevice &out, const PngOptions &options = {}, QString *error = nullptr);

} // namespace output
