/*
 * Checks raster export and picture loading by going through real files: sample images are drawn or
 * computed, saved to a scratch folder, read back and compared by size and pixel colour. Formats
 * are judged by Qt's reader and, where it is installed, by ImageMagick. The GIF tests look at the
 * reduction to 256 colours, exact where the picture allows it and close where it does not. The
 * rest covers refused names, unreadable files and their messages, and drawing a file or picture
 * onto a surface.
 */
#include "output/GifWriter.h"
#include "output/ImageExport.h"
#include "render/GradientFill.h"
#include "render/Picture.h"
#include "render/RasterDC.h"

#include "common/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace output;

namespace {

// A page with flat colours and a gradient (more than 256 colours).
QImage samplePage(int w, int h)
{
    // The left half is a gradient from red to blue, the right half a green ellipse that touches
    // its box on all sides. Tests pick the ellipse's centre, at three quarters of the width and
    // half the height, as a point of known colour.
    render::RasterDC dc(QSize(w, h));
    mGradFill::GradientFillBox(dc, 0, 0, w / 2, h, RGBColor(255, 0, 0), RGBColor(0, 0, 255), 8);
    dc.setBrush(render::Brush::solid(RGBColor(0, 160, 0)));
    dc.ellipse(w / 2, 0, w, h);
    return dc.image();
}

QString scratch(const QString &name)
{
    return testenv::scratchDir() + QLatin1Char('/') + name;
}

} // namespace

struct FormatCase
{
    const char *name;
    const char *fileName;
    const char *identifyFormat;
};

class SaveBitmapTest : public ::testing::TestWithParam<FormatCase>
{
};

// Every format is written at the picture's size and decodes with an independent reader.
TEST_P(SaveBitmapTest, WritesAFileOthersCanRead)
{
    const FormatCase &c = GetParam();
    const QString path = scratch(QString::fromLatin1(c.fileName));
    QString error;
    ASSERT_TRUE(SaveBitmapFile(samplePage(96, 72), path, &error)) << error.toStdString();

    const QImage back = QImageReader(path).read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(96, 72));
    // The ellipse spans x 48 to 96 and y 0 to 72, so this is its centre. The tolerance leaves room
    // for JPEG loss and for the GIF palette.
    const QRgb green = back.pixel(72, 36);
    EXPECT_NEAR(qGreen(green), 160, 12);
    EXPECT_LT(qRed(green), 20);

    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    // Placed after the checks with Qt's reader, so those have run even where the test ends as
    // skipped.
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick identify is not installed";
    QProcess run;
    run.start(identify, { QStringLiteral("-format"), QStringLiteral("%m %w %h"), path });
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    // For page.jpg the output must read "JPEG 96 72": the real format and size, taken from the
    // file's contents.
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(),
        QStringLiteral("%1 96 72").arg(QLatin1String(c.identifyFormat)));
}

// PAGE.JPEG shows that the extension is matched without regard to case, and the doubled rows that
// both spellings of JPEG and TIFF work.
INSTANTIATE_TEST_SUITE_P(Formats, SaveBitmapTest,
    ::testing::Values(FormatCase { "Png", "page.png", "PNG" },
        FormatCase { "Gif", "page.gif", "GIF" }, FormatCase { "Jpg", "page.jpg", "JPEG" },
        FormatCase { "JpegInCapitals", "PAGE.JPEG", "JPEG" },
        FormatCase { "Tif", "page.tif", "TIFF" }, FormatCase { "Tiff", "page.tiff", "TIFF" },
        FormatCase { "Bmp", "page.bmp", "BMP3" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SaveBitmapFile, RefusesNamesWithoutAnEncoderAndWritesNothing)
{
    for (const char *name : { "page.emf", "page.wmf", "page.xyz", "noextension" }) {
        const QString path = scratch(QString::fromLatin1(name));
        QString error;
        EXPECT_FALSE(SaveBitmapFile(samplePage(10, 10), path, &error)) << name;
        EXPECT_FALSE(error.isEmpty());
        // A refused name must not leave an empty or partial file behind.
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
    // The metafile type is still recognised by name, in capitals too, although the bitmap writer
    // refuses it. In the next check the dot belongs to the folder, so the file has no extension
    // and no type.
    EXPECT_EQ(mimeTypeForFile(QStringLiteral("/a.b/page.EMF")), QStringLiteral("image/x-emf"));
    EXPECT_EQ(mimeTypeForFile(QStringLiteral("/a.png/page")), QString());
}

TEST(SaveBitmapFile, FailedWriteKeepsTheEarlierFile)
{
    const QString path = scratch(QStringLiteral("keep.png"));
    ASSERT_TRUE(SaveBitmapFile(samplePage(20, 20), path));
    const qint64 before = QFileInfo(path).size();
    // A null image cannot be encoded. The earlier file must survive the attempt, so the target may
    // not be emptied before the new contents are ready.
    EXPECT_FALSE(SaveBitmapFile(QImage(), path));
    EXPECT_EQ(QFileInfo(path).size(), before);
}

// A picture of at most 256 colours keeps them exactly in a GIF.
TEST(Gif, FewColoursAreExact)
{
    // Blocks of 4 by 4 pixels share a colour: red takes the 16 values 3, 19 to 243, green the 16
    // values 5, 21 to 245, and blue is fixed, which gives 16 * 16 = 256 colours, exactly a full
    // GIF palette.
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb((x / 4) * 16 + 3, (y / 4) * 16 + 5, 77)); // 256 colours
    EXPECT_EQ(buildPalette(image).size(), 256);
    const QString path = scratch(QStringLiteral("exact.gif"));
    ASSERT_TRUE(SaveBitmapFile(image, path));
    const QImage back = QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), image.size());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(back.pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

// A picture of many colours gets a palette close to each of them.
TEST(Gif, ManyColoursStayClose)
{
    // Red and green follow x and blue follows y in steps of 4, so no two of the 256 * 64 pixels
    // have the same colour and the palette must merge many of them.
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, 255 - x, y * 4));
    const QString path = scratch(QStringLiteral("many.gif"));
    ASSERT_TRUE(SaveBitmapFile(image, path));
    const QImage back = QImageReader(path).read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), image.size());
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
            // Keeps the largest difference seen in a single channel of any pixel, so one badly
            // matched colour is enough to fail the limit below.
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    EXPECT_LE(worst, 24); // 16384 colours into 256: cells of about 16 levels per channel
}

TEST(ReadPicture, ScalesAndRefusesMissingFiles)
{
    EXPECT_TRUE(render::readPicture(scratch(QStringLiteral("missing.bmp")), 8, 8).isNull());
    // A path of blanks is treated like a missing file and gives a null image.
    EXPECT_TRUE(render::readPicture(QStringLiteral("  "), 8, 8).isNull());
    const QString path = scratch(QStringLiteral("load.bmp"));
    ASSERT_TRUE(SaveBitmapFile(samplePage(40, 30), path));
    // The 40 by 30 picture comes back as exactly 8 by 8, so the requested size wins over the
    // picture's proportions. Without a size it keeps its own.
    EXPECT_EQ(render::readPicture(path, 8, 8).size(), QSize(8, 8));
    EXPECT_EQ(render::readPicture(path).size(), QSize(40, 30));
    QFile junk(scratch(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    // The file exists and has a picture's extension, but its contents do not decode, so the result
    // is null as well.
    EXPECT_TRUE(render::readPicture(junk.fileName(), 8, 8).isNull());
}

TEST(DrawImageFile, MessagesAndDrawing)
{
    render::RasterDC dc(QSize(50, 50));
    QString message;
    EXPECT_FALSE(DrawImageFile(scratch(QStringLiteral("nothing.png")), dc, message));
    EXPECT_EQ(message, QStringLiteral("File does not exist"));
    QFile junk(scratch(QStringLiteral("junk2.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("garbage");
    junk.close();
    EXPECT_FALSE(DrawImageFile(junk.fileName(), dc, message));
    EXPECT_EQ(message, QStringLiteral("Bitmap can not be opened"));
    const QString path = scratch(QStringLiteral("draw.png"));
    ASSERT_TRUE(SaveBitmapFile(samplePage(40, 30), path));
    EXPECT_TRUE(DrawImageFile(path, dc, message));
    // message still held the text of the failure before, so success has to clear it.
    EXPECT_TRUE(message.isEmpty());
    // The picture is drawn unscaled from the corner: its ellipse spans x 20 to 40 and y 0 to 30,
    // with its centre at (30, 15).
    EXPECT_EQ(dc.image().pixel(30, 15), qRgb(0, 160, 0));
}

struct DrawImageCase
{
    const char *name;
    const char *fileName; // written by the case's setup, or missing
    const char *contents; // null: a real picture is written
    // False with null contents means that no file is written at all, which makes the missing
    // cases.
    bool drawn;
    const char *message;
};

class DrawImageFileTest : public ::testing::TestWithParam<DrawImageCase>
{
};

TEST_P(DrawImageFileTest, DrawsOrSaysWhy)
{
    const DrawImageCase &c = GetParam();
    // An empty name must stay an empty path; joined to the scratch folder it would name the folder
    // itself, which exists.
    const QString path = c.fileName[0] ? scratch(QString::fromLatin1(c.fileName)) : QString();
    // The file object closes at the end of this block, so its contents are on disk before
    // DrawImageFile opens it.
    if (c.contents) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contents);
    } else if (c.drawn) {
        ASSERT_TRUE(SaveBitmapFile(samplePage(40, 30), path));
    }
    // Larger than the 40 by 30 picture and blue all over, so the part that must stay untouched can
    // be recognised, for instance at (50, 40).
    render::RasterDC target(QSize(60, 50), RGBColor(0, 0, 255));
    // Starts with old text to show that the message is replaced on success as well as on failure.
    QString message = QStringLiteral("stale");
    EXPECT_EQ(DrawImageFile(path, target, message), c.drawn);
    EXPECT_EQ(message, QString::fromLatin1(c.message));
    if (c.drawn) {
        // At its own size at the corner; the rest of the surface is as it was.
        EXPECT_EQ(qGreen(target.image().pixel(35, 15)), 160);
        EXPECT_EQ(target.image().pixel(50, 40), qRgb(0, 0, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DrawImageFileTest,
    ::testing::Values(DrawImageCase { "Picture", "draw.png", nullptr, true, "" },
        DrawImageCase { "Missing", "missing.png", nullptr, false, "File does not exist" },
        DrawImageCase { "BlankPath", "", nullptr, false, "File does not exist" },
        DrawImageCase {
            "NotAPicture", "broken.png", "not a picture", false, "Bitmap can not be opened" }),
    [](const auto &row) { return std::string(row.param.name); });

// Covers the exact copy at equal size, the stretch to a larger surface, and a null picture, which
// is refused.
TEST(StretchPictureToBox, CopiesOrStretchesOverTheWholeSurface)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));

    QImage same(2, 1, QImage::Format_RGB32);
    ASSERT_TRUE(StretchPictureToBox(picture, same, true));
    EXPECT_EQ(same, picture);

    QImage wide(20, 10, QImage::Format_RGB32);
    // From 2 by 1 to 20 by 10, either source pixel covers ten columns. The samples at x = 2 and x
    // = 17 lie well away from the border at column 10.
    ASSERT_TRUE(StretchPictureToBox(picture, wide, false));
    EXPECT_EQ(wide.pixel(2, 5), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(17, 5), qRgb(0, 0, 255));

    EXPECT_FALSE(StretchPictureToBox(QImage(), wide, true));
    // The refused call must leave the surface alone, so the red of the stretch before it is still
    // there.
    EXPECT_EQ(wide.pixel(2, 5), qRgb(255, 0, 0));
}
