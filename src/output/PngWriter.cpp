#include "output/PngWriter.h"

#include "base/ParallelTasks.h"

#include <QIODevice>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace output {

namespace {

    static_assert(Z_DEFAULT_STRATEGY == 0 && Z_RLE == 3 && PngOptions::kStrategyPerBand < 0,
        "PngOptions::strategy is given by value");

    // IDAT chunks are flushed at this size: large enough that chunk overhead is nil, small
    // enough to stay in cache.
    constexpr size_t kChunk = 256 * 1024;

    void putBE32(unsigned char *p, uint32_t v)
    {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    }

    class ChunkSink
    {
    public:
        explicit ChunkSink(QIODevice &device)
            : m_device(device)
        { }

        bool put(const char type[4], const unsigned char *data, size_t size)
        {
            unsigned char head[8];
            putBE32(head, static_cast<uint32_t>(size));
            std::memcpy(head + 4, type, 4);
            uLong crc = crc32(0, head + 4, 4);
            if (size)
                crc = crc32_z(crc, data, size);
            unsigned char tail[4];
            putBE32(tail, static_cast<uint32_t>(crc));
            return write(head, 8) && write(data, size) && write(tail, 4);
        }

        bool write(const unsigned char *data, size_t size)
        {
            if (!m_ok || size == 0)
                return m_ok;
            const auto n = static_cast<qint64>(size);
            m_ok = m_device.write(reinterpret_cast<const char *>(data), n) == n;
            return m_ok;
        }

    private:
        QIODevice &m_device;
        bool m_ok = true;
    };

    // 0xffRRGGBB pixels to R, G, B bytes.
    void packRow(const QRgb *in, int width, unsigned char *out)
    {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out += 3;
        }
    }

    void filterSub(const unsigned char *row, size_t n, unsigned char *out)
    {
        for (size_t i = 0; i < 3 && i < n; ++i)
            out[i] = row[i];
        for (size_t i = 3; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - row[i - 3]);
    }

    void filterUp(const unsigned char *row, const unsigned char *prev, size_t n, unsigned char *out)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(row[i] - prev[i]);
    }

    void filterPaeth(
        const unsigned char *row, const unsigned char *prev, size_t n, unsigned char *out)
    {
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            out[i] = static_cast<unsigned char>(row[i] - predictor);
        }
    }

    // The usual "minimum sum of absolute differences" measure, bytes read as signed.
    uint64_t cost(const unsigned char *bytes, size_t n)
    {
        uint64_t sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<uint64_t>(std::abs(static_cast<int>(static_cast<int8_t>(bytes[i]))));
        return sum;
    }

    bool failWith(QString *error, const QString &message)
    {
        if (error)
            *error = message;
        return false;
    }

} // namespace

namespace {

    // Filters and compresses rows [first, end) of `pixels` as one deflate stream, or the part
    // of one: with its zlib header when `head`, ended by the last block when `last`, else by a
    // flush to a byte boundary, so that a stream compressed from the next rows, raw, may
    // follow it. The zlib check value is left to the caller. `out(bytes, size)` takes the
    // output as it comes.
    class RowStream
    {
    public:
        RowStream(const QImage &pixels, const PngOptions &options)
            : m_pixels(pixels)
            , m_options(options)
            , m_rowBytes(size_t(pixels.width()) * 3)
        { }

        template <typename Out> bool run(int first, int end, bool head, bool last, Out out)
        {
            z_stream z {};
            const bool perBand = m_options.strategy == PngOptions::kStrategyPerBand;
            int strategy = perBand ? Z_DEFAULT_STRATEGY : m_options.strategy;
            if (deflateInit2(&z, m_options.level, Z_DEFLATED,
                    head ? m_options.windowBits : -m_options.windowBits, m_options.memLevel,
                    strategy)
                != Z_OK)
                return false;
            std::vector<unsigned char> compressed(kChunk);
            z.next_out = compressed.data();
            z.avail_out = static_cast<uInt>(compressed.size());
            auto flushOut = [&] {
                const bool ok = out(compressed.data(), compressed.size() - z.avail_out);
                z.next_out = compressed.data();
                z.avail_out = static_cast<uInt>(compressed.size());
                return ok;
            };
            // Compresses what is in z.next_in, handing the output on whenever the buffer fills.
            auto drain = [&](int flush) {
                for (;;) {
                    const int rc = deflate(&z, flush);
                    if (rc == Z_STREAM_ERROR)
                        return false;
                    if (z.avail_out == 0) {
                        if (!flushOut())
                            return false;
                        if (rc == Z_STREAM_END)
                            return true;
                        continue;
                    }
                    // Room left over means all input was taken, or with Z_FINISH, the stream
                    // ended.
                    return flush != Z_FINISH || rc == Z_STREAM_END;
                }
            };

            // Raw rows (current and previous, the previous starting as zeros above the first
            // row as the format wants) and the filtered row with its leading filter byte.
            const size_t rowBytes = m_rowBytes;
            std::vector<unsigned char> current(rowBytes), previous(rowBytes, 0),
                filtered(rowBytes + 1);
            std::vector<unsigned char> spare(
                m_options.filter == PngFilter::Adaptive ? rowBytes + 1 : 0);
            if (first > 0)
                packRow(row(first - 1), m_pixels.width(), previous.data());

            constexpr int kBandRows = 32;
            size_t bandZeros = 0, bandBytes = 0;
            bool ok = true;
            for (int y = first; y < end && ok; ++y) {
                packRow(row(y), m_pixels.width(), current.data());
                filterRow(current, previous, filtered, spare);
                // A stream with its zlib header keeps the check value itself.
                if (!head)
                    m_check = adler32_z(m_check, filtered.data(), rowBytes + 1);
                z.next_in = filtered.data();
                z.avail_in = static_cast<uInt>(rowBytes + 1);
                ok = drain(Z_NO_FLUSH);
                if (perBand) {
                    // Rows that filter to many zeros are flat fills and long matches pay; rows
                    // of noise (photos, dense detail) find few matches, and run lengths only
                    // code them faster and smaller.
                    bandZeros += static_cast<size_t>(std::count(
                        filtered.begin() + 1, filtered.end(), static_cast<unsigned char>(0)));
                    bandBytes += rowBytes;
                    if ((y + 1 - first) % kBandRows == 0) {
                        const int wanted = bandZeros * 4 < bandBytes ? Z_RLE : Z_DEFAULT_STRATEGY;
                        if (ok && wanted != strategy) {
                            // zlib flushes the pending block first and may need more room for
                            // it; when it cannot, the old strategy simply stays.
                            int rc = deflateParams(&z, m_options.level, wanted);
                            while (ok && rc == Z_BUF_ERROR && z.avail_out == 0) {
                                ok = flushOut();
                                rc = deflateParams(&z, m_options.level, wanted);
                            }
                            if (rc == Z_OK)
                                strategy = wanted;
                            else if (rc != Z_BUF_ERROR)
                                ok = false;
                        }
                        bandZeros = bandBytes = 0;
                    }
                }
                current.swap(previous);
            }
            if (head)
                m_check = z.adler;
            if (ok) {
                ok = drain(last ? Z_FINISH : Z_SYNC_FLUSH);
                if (ok && z.avail_out < compressed.size())
                    ok = flushOut();
            }
            deflateEnd(&z);
            return ok;
        }

        // The zlib check value of the rows compressed so far.
        uLong check() const { return m_check; }

    private:
        const QRgb *row(int y) const
        {
            return reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
        }

        void filterRow(const std::vector<unsigned char> &current,
            const std::vector<unsigned char> &previous, std::vector<unsigned char> &filtered,
            std::vector<unsigned char> &spare) const
        {
            const size_t rowBytes = m_rowBytes;
            unsigned char *body = filtered.data() + 1;
            switch (m_options.filter) {
            case PngFilter::None:
                filtered[0] = 0;
                std::memcpy(body, current.data(), rowBytes);
                break;
            case PngFilter::Sub:
                filtered[0] = 1;
                filterSub(current.data(), rowBytes, body);
                break;
            case PngFilter::Up:
                filtered[0] = 2;
                filterUp(current.data(), previous.data(), rowBytes, body);
                break;
            case PngFilter::Paeth:
                filtered[0] = 4;
                filterPaeth(current.data(), previous.data(), rowBytes, body);
                break;
            case PngFilter::Adaptive: {
                filtered[0] = 0;
                std::memcpy(body, current.data(), rowBytes);
                uint64_t best = cost(body, rowBytes);
                const auto tryFilter = [&](unsigned char type, auto apply) {
                    if (best == 0)
                        return;
                    spare[0] = type;
                    apply(spare.data() + 1);
                    const uint64_t c = cost(spare.data() + 1, rowBytes);
                    if (c < best) {
                        best = c;
                        filtered.swap(spare);
                    }
                };
                tryFilter(2, [&](unsigned char *o) {
                    filterUp(current.data(), previous.data(), rowBytes, o);
                });
                tryFilter(1, [&](unsigned char *o) { filterSub(current.data(), rowBytes, o); });
                break;
            }
            }
        }

        const QImage &m_pixels;
        const PngOptions &m_options;
        const size_t m_rowBytes;
        uLong m_check = adler32(0, nullptr, 0);
    };

    // Past this many bytes of rows, the lower half of the picture is compressed on a second
    // core while the upper half is; its output waits in memory, at most about its rows' size.
    constexpr size_t kSplitBytes = 256 * 1024;

} // namespace

bool writePng(const QImage &image, QIODevice &out, const PngOptions &options, QString *error)
{
    if (image.isNull())
        return failWith(error, QStringLiteral("There is no picture to save."));
    const QImage pixels = image.format() == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width(), height = pixels.height();
    const size_t rowBytes = static_cast<size_t>(width) * 3;

    ChunkSink sink(out);
    static constexpr unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    unsigned char header[13];
    putBE32(header, static_cast<uint32_t>(width));
    putBE32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8; // bits per channel
    header[9] = 2; // truecolour
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filtering, no interlace
    sink.write(kSignature, sizeof kSignature);
    sink.put("IHDR", header, sizeof header);

    auto toFile = [&sink](const unsigned char *data, size_t size) {
        return size == 0 || sink.put("IDAT", data, size);
    };
    bool ok = true;
    const bool split
        = processorCount() > 1 && height >= 64 && rowBytes * size_t(height) >= kSplitBytes;
    if (!split) {
        RowStream whole(pixels, options);
        ok = whole.run(0, height, true, true, toFile);
    } else {
        // The upper half goes to the file as it is compressed; the lower half, a raw stream
        // that starts afresh, follows it, and then the check value of all the rows.
        const int middle = height / 2;
        RowStream upper(pixels, options), lower(pixels, options);
        std::vector<unsigned char> lowerBytes;
        bool upperOk = true, lowerOk = true;
        runTasks(2, 2, [&](int part) {
            if (part == 0)
                upperOk = upper.run(0, middle, true, false, toFile);
            else
                lowerOk = lower.run(middle, height, false, true,
                    [&lowerBytes](const unsigned char *data, size_t size) {
                        lowerBytes.insert(lowerBytes.end(), data, data + size);
                        return true;
                    });
        });
        ok = upperOk && lowerOk;
        unsigned char check[4];
        putBE32(check,
            uint32_t(adler32_combine(
                upper.check(), lower.check(), z_off_t((rowBytes + 1) * size_t(height - middle)))));
        lowerBytes.insert(lowerBytes.end(), check, check + 4);
        for (size_t at = 0; ok && at < lowerBytes.size(); at += kChunk)
            ok = toFile(lowerBytes.data() + at, std::min(kChunk, lowerBytes.size() - at));
    }
    if (ok)
        ok = sink.put("IEND", nullptr, 0);
    if (!ok)
        return failWith(error,
            out.errorString().isEmpty() ? QStringLiteral("The PNG could not be written.")
                                        : out.errorString());
    return true;
}

} // namespace output
