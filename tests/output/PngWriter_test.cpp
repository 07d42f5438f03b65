#include "output/PngWriter.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <zlib.h>

using namespace output;

namespace {

enum class Kind { White, Drawing, Photo, Mixed };

// White, flat shapes with hard edges and runs, noise on a smooth ramp (no runs at all), or
// bands of drawing and noise, so that the compressor changes its approach part-way.
QImage makePicture(Kind kind, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgb p = qRgb(255, 255, 255);
            const Kind here
                = kind != Kind::Mixed ? kind : ((y / 50) % 2 ? Kind::Photo : Kind::Drawing);
            if (here == Kind::Drawing)
                p = (x / 7 + y / 5) % 3 == 0    ? qRgb(200, 30, 40)
                    : (x * x + y * y) % 97 < 20 ? qRgb(10, 120, 250)
                                                : qRgb(255, 255, 255);
            else if (here == Kind::Photo)
                p = qRgb((x * 3 + noise(random) / 8) & 0xff, noise(random), (y * 5) & 0xff);
            image.setPixel(x, y, p);
        }
    return image;
}

uint32_t be32(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Walks the chunks as a strict reader would: the signature, IHDR first with 8-bit truecolour,
// every CRC right, nothing after IEND. Returns the chunk types in order.
std::vector<std::string> checkChunks(const QByteArray &png, QSize size)
{
    std::vector<std::string> types;
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png, at);
        if (at + 12 + qsizetype(length) > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            break;
        }
        const auto *type = reinterpret_cast<const Bytef *>(png.constData() + at + 4);
        EXPECT_EQ(crc32(0, type, length + 4), be32(png, at + 8 + length)) << "CRC at " << at;
        types.emplace_back(png.constData() + at + 4, 4);
        if (types.back() == "IHDR") {
            EXPECT_EQ(length, 13u);
            EXPECT_EQ(be32(png, at + 8), uint32_t(size.width()));
            EXPECT_EQ(be32(png, at + 12), uint32_t(size.height()));
            EXPECT_EQ(png.mid(at + 16, 5), QByteArray("\x08\x02\x00\x00\x00", 5));
        }
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
    return types;
}

// The IDAT chunks' data, joined.
QByteArray idatData(const QByteArray &png)
{
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(png, at);
        if (png.mid(at + 4, 4) == "IDAT")
            data += png.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    return data;
}

struct PngCase
{
    const char *name;
    Kind kind;
    int width;
    int height;
};

class PngWriterTest : public ::testing::TestWithParam<PngCase>
{
};

} // namespace

// Every filter gives a well-formed file that decodes to exactly the pixels written.
TEST_P(PngWriterTest, ReadsBackExactly)
{
    const PngCase &c = GetParam();
    const QImage picture = makePicture(c.kind, c.width, c.height);
    for (PngFilter filter :
        { PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth, PngFilter::Adaptive }) {
        SCOPED_TRACE(static_cast<int>(filter));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        PngOptions options;
        options.filter = filter;
        QString error;
        ASSERT_TRUE(writePng(picture, out, options, &error)) << error.toStdString();

        const std::vector<std::string> types = checkChunks(out.data(), picture.size());
        ASSERT_GE(types.size(), 3u);
        EXPECT_EQ(types.front(), "IHDR");
        EXPECT_EQ(types.back(), "IEND");
        if (c.kind == Kind::Photo && c.width * c.height >= 350000) {
            EXPECT_GT(std::count(types.begin(), types.end(), "IDAT"), 1);
        }

        // The image data is one zlib stream, its check value right, holding a filter byte and
        // the row for every row (however many cores compressed it).
        const QByteArray data = idatData(out.data());
        std::vector<unsigned char> rows(size_t(c.height) * (size_t(c.width) * 3 + 1) + 1);
        uLongf rowsSize = uLongf(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &rowsSize, reinterpret_cast<const Bytef *>(data.data()),
                      uLong(data.size())),
            Z_OK);
        EXPECT_EQ(rowsSize, rows.size() - 1);

        QImage back;
        ASSERT_TRUE(back.loadFromData(out.data(), "PNG"));
        back = back.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), picture.size());
        for (int y = 0; y < picture.height(); ++y)
            ASSERT_EQ(0,
                std::memcmp(
                    back.constScanLine(y), picture.constScanLine(y), size_t(picture.width()) * 4))
                << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngWriterTest,
    ::testing::Values(PngCase { "OnePixel", Kind::Photo, 1, 1 },
        PngCase { "ThreeByFive", Kind::Drawing, 3, 5 }, PngCase { "WideRow", Kind::Photo, 5000, 2 },
        PngCase { "TallColumn", Kind::Drawing, 1, 300 }, PngCase { "White", Kind::White, 640, 480 },
        PngCase { "Drawing", Kind::Drawing, 333, 201 },
        // Large enough that the compressed data spans several IDAT chunks.
        PngCase { "Photo", Kind::Photo, 700, 500 }, PngCase { "Mixed", Kind::Mixed, 400, 300 }),
    [](const auto &row) { return std::string(row.param.name); });

// A picture with transparency is written opaque, as the page is: colour kept, alpha dropped.
TEST(PngWriter, DropsAlpha)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    picture.setPixel(1, 1, qRgba(90, 60, 30, 0));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePng(picture, out));
    checkChunks(out.data(), picture.size());
    const QImage back = QImage::fromData(out.data(), "PNG");
    EXPECT_FALSE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(back.pixel(1, 1), picture.convertToFormat(QImage::Format_RGB32).pixel(1, 1));
}

// A device that stops taking bytes part-way makes the write fail with a message, at whatever
// point it stops: in the header, in the pixel data, at the end.
TEST(PngWriter, RefusedBytesFail)
{
    class Limited : public QBuffer
    {
    public:
        explicit Limited(qint64 limit)
            : m_limit(limit)
        { }

    protected:
        qint64 writeData(const char *data, qint64 len) override
        {
            if (size() + len > m_limit) {
                setErrorString(QStringLiteral("No space left on device"));
                return -1;
            }
            return QBuffer::writeData(data, len);
        }

    private:
        qint64 m_limit;
    };

    const QImage picture = makePicture(Kind::Photo, 300, 200);
    QBuffer full;
    full.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePng(picture, full));
    for (qint64 limit : { qint64(0), qint64(20), full.size() / 2, full.size() - 1 }) {
        Limited out(limit);
        out.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_FALSE(writePng(picture, out, {}, &error)) << limit;
        EXPECT_EQ(error, QStringLiteral("No space left on device")) << limit;
    }
    EXPECT_FALSE(writePng(QImage(), full));
}
