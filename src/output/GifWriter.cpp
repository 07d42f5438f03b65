/*
 * Encodes an image as a single-frame GIF in memory, with a palette of at most 256 colours.
 * buildPalette keeps the exact colours when they fit the limit and otherwise falls back to a
 * median cut over a reduced histogram. encodeGif copies that palette into a giflib colour map,
 * opens an encoder whose output goes to a byte array, and writes the picture row by row as palette
 * indices. Colours outside the palette go to the nearest entry, without dithering. A failure it
 * detects gives an empty array and, if the caller passed a string, a message.
 */
#include "output/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace output {

namespace {

    struct ColorCount
    {
        QRgb color;
        uint32_t count;
    };

    // Distinct colours of the image with their pixel counts; stops early (returning false) once
    // more than `limit` colours have been seen.
    bool countColors(const QImage &image, size_t limit, std::unordered_map<QRgb, uint32_t> &counts)
    {
        counts.clear();
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Forcing the alpha byte to one value makes pixels that differ only there count as
                // the same colour.
                ++counts[line[x] | 0xff000000u];
                if (counts.size() > limit)
                    return false;
            }
        }
        return true;
    }

    // A half-open slice of the one histogram vector. Splitting a box only sorts and divides its
    // slice, so the vector must not grow while boxes exist.
    struct Box
    {
        std::vector<ColorCount>::iterator begin, end;
        int range = 0; // the widest channel spread
        int channel = 0; // 0 red, 1 green, 2 blue
    };

    int channelOf(QRgb c, int channel)
    {
        return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
    }

    void measure(Box &box)
    {
        std::array<int, 3> lo { 255, 255, 255 }, hi { 0, 0, 0 };
        for (auto it = box.begin; it != box.end; ++it)
            for (int ch = 0; ch < 3; ++ch) {
                lo[ch] = std::min(lo[ch], channelOf(it->color, ch));
                hi[ch] = std::max(hi[ch], channelOf(it->color, ch));
            }
        // Starting below zero lets a single-colour box record a range of 0. On a tie the earlier
        // channel stays: spreads of 40, 200 and 200 choose green.
        box.range = -1;
        for (int ch = 0; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > box.range) {
                box.range = hi[ch] - lo[ch];
                box.channel = ch;
            }
    }

    QVector<QRgb> medianCut(const QImage &image, int maxColors)
    {
        // The histogram is taken at 6 bits per channel: close enough for a palette and small.
        std::unordered_map<QRgb, uint32_t> counts;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x] & 0x00fcfcfcu];
        }
        std::vector<ColorCount> colors;
        colors.reserve(counts.size());
        for (auto [c, n] : counts)
            colors.push_back({ c, n });

        std::vector<Box> boxes { { colors.begin(), colors.end() } };
        measure(boxes.front());
        while (static_cast<int>(boxes.size()) < maxColors) {
            auto widest = std::max_element(boxes.begin(), boxes.end(),
                [](const Box &a, const Box &b) { return a.range < b.range; });
            // The histogram colours are distinct, so a widest range of 0 means that each box holds
            // a single colour and nothing is left to split. The palette then has fewer than
            // maxColors entries.
            if (widest->range <= 0)
                break;
            Box box = *widest;
            std::sort(
                box.begin, box.end, [ch = box.channel](const ColorCount &a, const ColorCount &b) {
                    return channelOf(a.color, ch) < channelOf(b.color, ch);
                });
            uint64_t total = 0;
            for (auto it = box.begin; it != box.end; ++it)
                total += it->count;
            uint64_t running = 0;
            auto split = box.begin;
            // Colours move to the lower half while it holds no more than half the pixels. Counts
            // of 3, 2, 4 and 1 total 10, so the split falls after the second colour. Stopping at
            // the last colour keeps the upper half from being empty.
            while (split != box.end - 1 && running + split->count <= total / 2)
                running += (split++)->count;
            // When the first colour alone outweighs half, as with counts 10, 1 and 1, the loop
            // takes nothing; moving on by one keeps the lower half from being empty.
            if (split == box.begin)
                ++split;
            Box low { box.begin, split }, high { split, box.end };
            measure(low);
            measure(high);
            *widest = low;
            // This comes after the write through widest, because push_back may reallocate the
            // vector and invalidate that iterator.
            boxes.push_back(high);
        }

        QVector<QRgb> palette;
        for (const Box &box : boxes) {
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (auto it = box.begin; it != box.end; ++it) {
                // The middle of the 6-bit cell, so light colours can still reach 255.
                r += uint64_t(qRed(it->color) | 2) * it->count;
                g += uint64_t(qGreen(it->color) | 2) * it->count;
                b += uint64_t(qBlue(it->color) | 2) * it->count;
                n += it->count;
            }
            // Each entry is the pixel-weighted mean of its box; adding n / 2 before dividing
            // rounds to the nearest integer instead of down.
            if (n)
                palette << qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
        }
        return palette;
    }

    int nearest(const QVector<QRgb> &palette, QRgb c)
    {
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (int i = 0; i < palette.size(); ++i) {
            const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                       db = qBlue(c) - qBlue(palette[i]);
            // A squared distance with green weighted most and blue least: a difference of 10
            // counts 400 in green, 300 in red and 200 in blue. The largest sum, 585225, fits a
            // long, and on a tie the lower index wins.
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    // The giflib output callback. UserData is the byte array given to EGifOpen, and returning the
    // full length tells the library that the write succeeded.
    int gifWrite(GifFileType *gif, const GifByteType *data, int length)
    {
        static_cast<QByteArray *>(gif->UserData)
            ->append(reinterpret_cast<const char *>(data), length);
        return length;
    }

} // namespace

QVector<QRgb> buildPalette(const QImage &source, int maxColors)
{
    maxColors = std::clamp(maxColors, 2, 256);
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, uint32_t> counts;
    if (countColors(image, static_cast<size_t>(maxColors), counts)) {
        QVector<QRgb> palette;
        for (auto [c, n] : counts)
            palette << c;
        // The hash map has no defined order, so sorting gives the same palette for the same set of
        // colours.
        std::sort(palette.begin(), palette.end());
        return palette;
    }
    return medianCut(image, maxColors);
}

QByteArray encodeGif(const QImage &source, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (source.isNull())
        return fail(QStringLiteral("The picture is empty."));
    // GIF stores width and height in 16 bits each.
    if (source.width() > 65535 || source.height() > 65535)
        return fail(QStringLiteral("The picture is too large for a GIF file."));
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QVector<QRgb> palette = buildPalette(image, 256);

    int mapSize = 2; // a GIF colour table has a power-of-two size
    // 5 colours give a table of 8 and 256 give exactly 256; a picture of one colour still gets 2
    // entries. The entries beyond the palette are filled with black below.
    while (mapSize < palette.size())
        mapSize *= 2;
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> map(
        GifMakeMapObject(mapSize, nullptr), GifFreeMapObject);
    if (!map)
        return fail(QStringLiteral("Out of memory while encoding the GIF file."));
    for (int i = 0; i < mapSize; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        map->Colors[i] = { static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
            static_cast<GifByteType>(qBlue(c)) };
    }

    // Colour to index: exact colours first, and a 6-bit-per-channel table of nearest colours,
    // filled on demand, for everything else.
    std::unordered_map<QRgb, int> exact;
    for (int i = 0; i < palette.size(); ++i)
        exact.emplace(palette[i] | 0xff000000u, i);
    // One slot for each of the 2^18 reduced colours, with -1 for not yet looked up; palette
    // indices up to 255 fit beside that mark.
    std::vector<int16_t> nearestCache(1 << 18, -1);

    QByteArray out;
    int status = 0;
    GifFileType *gif = EGifOpen(&out, gifWrite, &status);
    if (!gif)
        return fail(QStringLiteral("Cannot start the GIF encoder: %1").arg(GifErrorString(status)));
    // Once the encoder is open, error exits go through here so that it is closed and freed. The
    // message is built before the call, while gif->Error can still be read.
    auto closeWith = [&](const QString &message) {
        int closeStatus = 0;
        EGifCloseFile(gif, &closeStatus);
        return fail(message);
    };
    // The number of bits per colour for the screen descriptor: 8 for a table of 256, 1 for a table
    // of 2.
    const int bits = std::max(1, static_cast<int>(std::log2(mapSize)));
    if (EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR)
        return closeWith(QStringLiteral("GIF encoder error: %1").arg(GifErrorString(gif->Error)));
    std::vector<GifPixelType> row(static_cast<size_t>(image.width()));
    QRgb lastColor = 0;
    int lastIndex = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            // Runs of one colour reuse the last index and skip both lookups; the negative index
            // forces a lookup for the first pixel.
            if (c != lastColor || lastIndex < 0) {
                lastColor = c;
                if (auto it = exact.find(c); it != exact.end()) {
                    lastIndex = it->second;
                } else {
                    // The top 6 bits of each channel are packed into 18: (255, 128, 0) becomes 63,
                    // 32 and 0, so key 260096. The first colour to reach a slot sets the index for
                    // all non-palette colours that share it.
                    const size_t key
                        = ((qRed(c) >> 2) << 12) | ((qGreen(c) >> 2) << 6) | (qBlue(c) >> 2);
                    if (nearestCache[key] < 0)
                        nearestCache[key] = static_cast<int16_t>(nearest(palette, c));
                    lastIndex = nearestCache[key];
                }
            }
            row[static_cast<size_t>(x)] = static_cast<GifPixelType>(lastIndex);
        }
        if (EGifPutLine(gif, row.data(), image.width()) == GIF_ERROR)
            return closeWith(
                QStringLiteral("GIF encoder error: %1").arg(GifErrorString(gif->Error)));
    }
    // Closing writes the end of the file and frees the encoder, so the array is complete only
    // after it succeeds. The error is read from status because gif is gone by then.
    if (EGifCloseFile(gif, &status) == GIF_ERROR)
        return fail(QStringLiteral("GIF encoder error: %1").arg(GifErrorString(status)));
    return out;
}

} // namespace output
