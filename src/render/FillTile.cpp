/*
 * Turns images and hatch styles into tiles that can be laid over a page, deciding for each whether
 * its pixels may be copied or must be blended. An image is brought to a 32-bit format, scanned for
 * alpha, widened, and then searched for opaque runs if it mixes opaque and clear pixels. Hatches
 * in plain colours skip the scan, since their alpha is known beforehand. Small patterns go through
 * a list shared by all threads, guarded by a mutex.
 */
#include "render/FillTile.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

namespace render {

namespace {

    constexpr int kWideTile = 64;
    constexpr int kHatchSize = 8;

    // Expects a non-null image of 32-bit pixels. Only whole copies are laid, so the result still
    // repeats without a seam: width 8 gives 71 / 8 = 8 copies, 64 pixels; width 24 gives 87 / 24 =
    // 3 copies, 72 pixels.
    QImage widened(const QImage &image)
    {
        const int narrow = image.width(), rows = image.height();
        if (narrow >= kWideTile)
            return image;
        const int copies = (kWideTile + narrow - 1) / narrow;
        QImage wide(narrow * copies, rows, image.format());
        for (int y = 0; y < rows; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(wide.scanLine(y));
            for (int c = 0; c < copies; ++c)
                std::copy(from, from + narrow, to + c * narrow);
        }
        return wide;
    }

    std::shared_ptr<const TileRuns> opaqueRuns(const QImage &image)
    {
        auto result = std::make_shared<TileRuns>();
        // The leading 0 gives a tile of h rows h + 1 entries, so the last row has an end too. A
        // wholly clear row repeats the entry before it.
        result->rowRuns.push_back(0);
        const int w = image.width();
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w;) {
                if (!qAlpha(row[x])) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < w && qAlpha(row[x]))
                    ++x;
                result->runs.emplace_back(start, x);
            }
            result->rowRuns.push_back(static_cast<int>(result->runs.size()));
        }
        return result;
    }

    bool samePixels(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size() || a.format() != b.format())
            return false;
        // Row padding is left out of the comparison. Four bytes a pixel holds because
        // patternFillTile lets only 32-bit formats get this far.
        const auto bytes = static_cast<size_t>(a.width()) * 4;
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) != 0)
                return false;
        return true;
    }

} // namespace

FillTile analyseTile(QImage image, QPoint origin)
{
    FillTile tile;
    tile.origin = origin;
    if (image.isNull())
        return tile;
    if (image.format() == QImage::Format_RGB32) {
        tile.opaque = tile.direct = true;
    } else {
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        // Only wholly opaque and wholly clear pixels can be copied; anything else blends.
        bool opaque = true, direct = true;
        const int w = image.width(), h = image.height();
        // Stopping early is sound: the pixel that clears `direct` has cleared `opaque` as well.
        for (int y = 0; y < h && direct; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const uint a = qAlpha(row[x]);
                opaque = opaque && a == 255;
                direct = direct && (a == 255 || a == 0);
            }
        }
        tile.opaque = opaque;
        tile.direct = direct;
    }
    // Runs are searched for after widening, as their columns refer to the wide image and may cross
    // from one copy into the next.
    image = widened(image);
    if (tile.direct && !tile.opaque)
        tile.runs = opaqueRuns(image);
    tile.size = image.size();
    tile.image = std::move(image);
    return tile;
}

FillTile hatchFillTile(HatchStyle style, QRgb ink, QRgb gap)
{
    const QRgb inkP = qPremultiply(ink), gapP = qPremultiply(gap);
    if (qAlpha(inkP) != 255 || (qAlpha(gapP) != 255 && qAlpha(gapP) != 0))
        return analyseTile(hatchTile(style, ink, gap)); // translucent: blended, not copied
    FillTile tile;
    tile.size = QSize(kWideTile, kHatchSize);
    tile.direct = true;
    // No image is made here; `hatchRows` is a borrowed pointer that the tile does not own.
    if (qAlpha(gapP) == 0) {
        tile.hatchRows = hatchRows(style);
        tile.runColour = inkP;
        return tile;
    }
    tile.opaque = true;
    tile.image = QImage(tile.size, QImage::Format_ARGB32_Premultiplied);
    const unsigned char *rows = hatchRows(style);
    for (int y = 0; y < kHatchSize; ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.image.scanLine(y));
        for (int x = 0; x < kHatchSize; ++x)
            line[x] = (rows[y] & (0x80 >> x)) ? inkP : gapP;
        // Starts at 1 because the first eight pixels are already in place.
        for (int c = 1; c < kWideTile / kHatchSize; ++c)
            std::copy(line, line + kHatchSize, line + c * kHatchSize);
    }
    return tile;
}

FillTile patternFillTile(const QImage &image, QPoint origin)
{
    // Patterns are 8 x 8; a picture fill's tile is as large as its object and is used once.
    constexpr qint64 kKeptPixels = 64 * 64;
    constexpr size_t kKeptTiles = 16;
    const QImage::Format format = image.format();
    if (qint64(image.width()) * image.height() > kKeptPixels
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
            && format != QImage::Format_ARGB32_Premultiplied))
        return analyseTile(image, origin);

    struct Kept
    {
        qint64 key;
        // The pixels the tile was made from. The key alone is no proof: pixels written through
        // another image over the same memory leave it as it was.
        QImage source;
        FillTile tile;
    };
    static std::mutex mutex;
    static std::list<Kept> kept; // most recently used first
    const qint64 key = image.cacheKey();
    {
        std::lock_guard lock(mutex);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->key == key && samePixels(it->source, image)) {
                // Splicing relinks the node without moving its contents, so `it` can still be read
                // below.
                kept.splice(kept.begin(), kept, it);
                FillTile tile = it->tile;
                tile.origin = origin;
                return tile;
            }
        }
    }
    // Analysed without the lock, so other threads can look up tiles meanwhile.
    FillTile tile = analyseTile(image);
    {
        std::lock_guard lock(mutex);
        // A deep copy, so later writes to the caller's pixels cannot change what samePixels
        // compares against.
        kept.push_front({ key, image.copy(), tile });
        if (kept.size() > kKeptTiles)
            kept.pop_back();
    }
    tile.origin = origin;
    return tile;
}

} // namespace render
