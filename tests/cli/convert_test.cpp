// The converter as a user runs it: the real program on real files.
#include "common/test_drawings.h"
#include "common/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    int status = -1;
    QString out, err;
};

ProgramRun convert(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TESSARY_BINARY_DIR "/tessary-convert"), args);
    p.waitForFinished(60000);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QString kSample = testenv::sourcePath("data/Samples/Showcase.vemo");
const QString kWorked = testenv::sourcePath("tests/document/fixtures/worked_example.vemo");

TEST(Convert, RewritesExactlyAsSaveDoes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.vemo");
    ASSERT_EQ(convert({ kWorked, out }).status, 0);
    EXPECT_EQ(readAll(out), readAll(kWorked));
    const ProgramRun toStdout = convert({ kWorked, "-" });
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out.toUtf8(), readAll(kWorked));
}

TEST(Convert, InfoDescribesPageAndKinds)
{
    const ProgramRun r = convert({ "--info", kSample });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Page: 640 x 480"));
    EXPECT_TRUE(r.out.contains("Objects: 11"));
    EXPECT_TRUE(r.out.contains("  Ellipse: 2"));
}

TEST(Convert, AFileWithoutHeaderKeepsTheNewCanvasPage)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("bare.vemo");
    QFile f(in);
    f.open(QIODevice::WriteOnly);
    f.write("Scene(\r\n  )\r\n");
    f.close();
    const ProgramRun r = convert({ in, "-" });
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith("Page (W(640)  H(480) C(-2147483643))\r\nScene("));
}

TEST(Convert, ReadErrorsWriteNothingAndSayWhy)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.vemo");
    const QString missing = dir.filePath("missing.vemo");
    ProgramRun r = convert({ missing, out });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("Error 53 loading file " + missing + ".")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    const QString junk = dir.filePath("junk.vemo");
    QFile f(junk);
    f.open(QIODevice::WriteOnly);
    f.write("\x01\x02 not a drawing (((");
    f.close();
    r = convert({ junk, out });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("This is not a Tessary Draw drawing.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    EXPECT_EQ(convert({ kSample, dir.filePath("x.emf") }).status, 2);
    EXPECT_EQ(convert({ kSample, dir.filePath("x.png"), "--zoom", "9" }).status, 2);
    EXPECT_EQ(convert({}).status, 2);
}

// A damaged drawing is refused whole: exit status 1, the message naming what is wrong and on
// which line, and nothing written, so a save can never make the damage permanent.
struct DamageCase
{
    const char *name;
    std::function<QByteArray(const QByteArray &)> damage;
    const char *message;
};

QByteArray cutAt(const QByteArray &text, const char *marker, int past = 0)
{
    return text.left(text.indexOf(marker) + past);
}

const DamageCase kDamages[] = {
    { "CutInsideAnItem", [](const QByteArray &t) { return cutAt(t, "FillColor(", 6); },
        "Error 62 loading file %1.\nThe drawing is cut short: \"RectAngle(\" is never closed "
        "(line 3)." },
    { "CutInsideAPointList", [](const QByteArray &t) { return cutAt(t, "X(200) Y(140)", 9); },
        "Error 62 loading file %1.\nThe drawing is cut short: \"Y(\" is never closed (line 7)." },
    { "CutBeforeTheScenesEnd", [](const QByteArray &t) { return t.left(t.lastIndexOf(')')); },
        "Error 62 loading file %1.\nThe drawing is cut short: \"Scene(\" is never closed "
        "(line 2)." },
    { "AShortNumPoints",
        [](const QByteArray &t) {
            QByteArray d = t;
            return d.replace("    X(200) Y(140) P(2)\r\n", "");
        },
        "Error 321 loading file %1.\nNumPoints(4) is followed by only 3 points (line 4)." },
    { "TextAfterTheEnd", [](const QByteArray &t) { return t + "Scene(\r\n  )\r\n"; },
        "Error 321 loading file %1.\nText follows the end of the drawing (line 128)." },
};

class DamagedDrawing : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedDrawing, IsRefusedWithWhereAndNothingIsWritten)
{
    const DamageCase &c = GetParam();
    QTemporaryDir dir;
    const QString in = dir.filePath("damaged.vemo"), out = dir.filePath("out.vemo");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.damage(readAll(kSample)));
    f.close();
    const ProgramRun r = convert({ in, out });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.trimmed().replace("\r\n", "\n"), QString::fromUtf8(c.message).arg(in));
    EXPECT_FALSE(QFile::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Convert, DamagedDrawing, ::testing::ValuesIn(kDamages),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Convert, LineEndsOfAnyKindAndAByteOrderMarkReadAsTheDrawing)
{
    QTemporaryDir dir;
    const QByteArray sample = readAll(kSample);
    QByteArray lf = sample;
    lf.replace("\r\n", "\n");
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    const std::pair<const char *, QByteArray> variants[]
        = { { "lf", lf }, { "cr", cr }, { "bom", "\xEF\xBB\xBF" + sample } };
    for (const auto &[name, bytes] : variants) {
        const QString in = dir.filePath(QString::fromLatin1(name) + ".vemo");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ProgramRun r = convert({ in, "-" });
        EXPECT_EQ(r.status, 0) << name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out.toUtf8(), sample) << name << ": written with CR LF, the same drawing";
    }
}

// Under a file-size limit every format fails with the cause and keeps the older file whole.
TEST(Convert, AWriteThatDoesNotFitKeepsTheOlderFile)
{
    QTemporaryDir dir;
    for (const char *extension :
        { "svg", "pdf", "png", "bmp", "gif", "tif", "jpg", "wmf", "vemo" }) {
        const QString out = dir.filePath(QStringLiteral("old.") + extension);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older file");
        f.close();
        QProcess p;
        p.start("bash",
            { "-c", "ulimit -f 1; exec \"$0\" \"$1\" \"$2\" --zoom 2",
                QStringLiteral(TESSARY_BINARY_DIR "/tessary-convert"), kSample, out });
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << extension;
        EXPECT_EQ(p.exitCode(), 1) << extension << " " << err.toStdString();
        EXPECT_TRUE(err.contains(out)) << err.toStdString();
        EXPECT_EQ(readAll(out), "older file") << extension;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 9) << "no temporary left";
}

TEST(Convert, DevicesAreNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    ProgramRun r = convert({ "--info", "/dev/zero" });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
    // A name that leads to a device is written through, never replaced by a file.
    for (const char *name : { "null.png", "null.svg", "null.wmf", "null.vemo" }) {
        const QString link = dir.filePath(name);
        ASSERT_TRUE(QFile::link("/dev/null", link));
        r = convert({ kSample, link });
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo("/dev/null").isFile());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// Shapes reaching far past the page cost what shows of them: every format is written, and the
// metafiles and vector files hold the page's worth, not the shape's.
TEST(Convert, FarReachingShapesCostWhatShows)
{
    QTemporaryDir dir;
    // A picture fill stretched over the same 30000 x 30000 box as the gradient.
    const QString picture = dir.filePath("picture.png");
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::darkGreen);
    ASSERT_TRUE(tile.save(picture));
    QByteArray wide = readAll(testenv::sourcePath("tests/cli/hostile/wide_gradient.vemo"));
    wide.replace("FillStyle(9)", "FillStyle(10) Pattern(" + picture.toUtf8() + ")");
    const QString widePicture = dir.filePath("wide_picture.vemo");
    QFile f(widePicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wide);
    f.close();

    const QString inputs[] = { testenv::sourcePath("tests/cli/hostile/far_dash.vemo"),
        testenv::sourcePath("tests/cli/hostile/wide_gradient.vemo"), widePicture };
    for (const QString &in : inputs) {
        for (const char *extension : { "png", "wmf", "svg", "pdf" }) {
            const QString out = dir.filePath(QStringLiteral("out.") + extension);
            const ProgramRun r = convert({ in, out });
            EXPECT_EQ(r.status, 0) << in.toStdString() << " " << r.err.toStdString();
            EXPECT_LT(QFileInfo(out).size(), 8 << 20) << in.toStdString() << " " << extension;
        }
        const QImage page(dir.filePath("out.png"));
        ASSERT_FALSE(page.isNull());
        // Each shows on the page: dashes along the diagonal, the fills all over it.
        int inked = 0;
        for (int i = 0; i < 480; ++i)
            inked += (page.pixel(i, i) | 0xff000000) != 0xffffffff;
        EXPECT_GT(inked, 100) << in.toStdString();
    }
}

// A page whose picture would pass the pixel cap is refused at once with its size, not drawn.
TEST(Convert, APageTooLargeForAPictureIsRefusedWithItsSize)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("big.vemo");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Page (W(20000)  H(20000) C(16777215))\r\nScene(\r\n  )\r\n");
    f.close();
    const QString out = dir.filePath("big.png");
    const ProgramRun r = convert({ in, out });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("20000 x 20000 pixels, more than the 134217728"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // Its metafile and vector forms hold no pixels and are written.
    EXPECT_EQ(convert({ in, dir.filePath("big.svg") }).status, 0);
}

// Every export format, decoded by an independent reader at the page size times the zoom.
TEST(Convert, ExportsDecodeAtThePageSizeTimesTheZoom)
{
    const QString identify = QStandardPaths::findExecutable("identify");
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick identify is not installed";
    QTemporaryDir dir;
    for (const char *ext : { "png", "bmp", "gif", "tif", "tiff", "jpg", "jpeg", "svg" }) {
        const QString out = dir.filePath(QStringLiteral("page.") + ext);
        const ProgramRun r = convert({ kSample, out, "--zoom", "1.5" });
        ASSERT_EQ(r.status, 0) << ext << r.err.toStdString();
        QProcess id;
        id.start(identify, { "-format", "%w %h", out });
        id.waitForFinished(30000);
        EXPECT_EQ(QString::fromUtf8(id.readAllStandardOutput()).trimmed(), "960 720") << ext;
    }
}

// The sample's text object, bold 18-point "Tessary Draw" centred in (30, 440)-(230, 470), is
// drawn in every format but the metafile, which takes no text.
TEST(Convert, TextShowsInEveryExport)
{
    QTemporaryDir dir;
    for (const char *ext : { "png", "bmp", "gif", "tif", "jpg" }) {
        const QString out = dir.filePath(QStringLiteral("page.") + ext);
        ASSERT_EQ(convert({ kSample, out }).status, 0) << ext;
        const QImage page(out);
        ASSERT_FALSE(page.isNull()) << ext;
        int dark = 0;
        QRect ink;
        for (int y = 430; y < 480; ++y)
            for (int x = 20; x < 240; ++x)
                if (qGray(page.pixel(x, y)) < 96) {
                    ++dark;
                    ink |= QRect(x, y, 1, 1);
                }
        EXPECT_GT(dark, 400) << ext;
        EXPECT_NEAR(ink.center().x(), 130, 3) << ext;
        EXPECT_NEAR(ink.center().y(), 455, 3) << ext;
    }

    const QString svg = dir.filePath("page.svg");
    ASSERT_EQ(convert({ kSample, svg }).status, 0);
    EXPECT_TRUE(readAll(svg).contains(">Tessary Draw</text>"));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        return;
    const QString pdf = dir.filePath("page.pdf");
    ASSERT_EQ(convert({ kSample, pdf }).status, 0);
    QProcess p;
    p.start(pdftotext, { pdf, "-" });
    p.waitForFinished(30000);
    EXPECT_TRUE(p.readAllStandardOutput().contains("Tessary Draw"));
}

TEST(Convert, SvgKeepsPatternAndGradientFills)
{
    // SVG has no texture brushes; such fills travel as images of the filled shape.
    QTemporaryDir dir;
    const QString out = dir.filePath("page.svg");
    ASSERT_EQ(convert({ kSample, out }).status, 0);
    const QByteArray svg = readAll(out);
    EXPECT_GE(svg.count("<image"), 3); // hatch, pattern and gradient fills of the sample
}

TEST(Convert, MetafileIsReadByLibwmf)
{
    const QString wmf2svg = QStandardPaths::findExecutable("wmf2svg");
    if (wmf2svg.isEmpty())
        GTEST_SKIP() << "libwmf's wmf2svg is not installed";
    QTemporaryDir dir;
    const QString out = dir.filePath("page.wmf");
    ASSERT_EQ(convert({ kSample, out }).status, 0);
    const QByteArray bytes = readAll(out);
    ASSERT_GT(bytes.size(), 18);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 1); // memory metafile, no placeable header
    QProcess p;
    p.start(wmf2svg, { "-o", dir.filePath("page.svg"), out });
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray svg = readAll(dir.filePath("page.svg"));
    EXPECT_TRUE(svg.contains("<svg"));
    // libwmf names colours: the sample's solid green ellipse (65280) and silver hexagon
    // (12632256) come through as their exact names.
    EXPECT_TRUE(svg.contains("fill:lime"));
    EXPECT_TRUE(svg.contains("fill:silver"));
    // The sample's text is text, in its bold face.
    EXPECT_TRUE(svg.contains(">Tessary Draw</text>")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("font-weight:bold"));
}

} // namespace

namespace {

// Thumbnails: the longest side is the size asked for, the page's shape is kept, and a file
// name without a bitmap extension (as thumbnailers pass) still gets a PNG.
TEST(Convert, SizeGivesThePageWithItsLongestSideThatLong)
{
    QTemporaryDir dir;
    const QString tall = dir.filePath("tall.vemo");
    {
        QFile f(tall);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Page (W(300)  H(1000) C(16777215))\r\nScene(\r\n  )\r\n");
    }
    const struct
    {
        QString in;
        const char *size, *out;
        QSize expected;
    } cases[] = {
        { kSample, "256", "thumb.png", { 256, 192 } },
        { kSample, "128", "thumb-no-extension", { 128, 96 } },
        { kSample, "2000", "big.png", { 2000, 1500 } },
        { tall, "100", "tall.png", { 30, 100 } },
        { tall, "1", "tiny.png", { 1, 1 } },
    };
    for (const auto &row : cases) {
        const QString out = dir.filePath(row.out);
        const ProgramRun r = convert({ "--size", row.size, row.in, out });
        ASSERT_EQ(r.status, 0) << row.out << r.err.toStdString();
        EXPECT_TRUE(readAll(out).startsWith("\x89PNG")) << row.out;
        const QImage picture(out, "PNG");
        EXPECT_EQ(picture.size(), row.expected) << row.out;
    }
    // The sample's objects show in its thumbnail: not a blank page.
    const QImage thumb(dir.filePath("thumb.png"));
    int coloured = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            coloured += thumb.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, thumb.width() * thumb.height() / 10);
}

TEST(Convert, SizeRefusesWhatIsNotAPictureSize)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("thumb.png");
    for (const QStringList &args : { QStringList { "--size", "0", kSample, out },
             QStringList { "--size", "5000", kSample, out },
             QStringList { "--size", "12px", kSample, out },
             QStringList { "--size", "-3", kSample, out }, QStringList { kSample, out, "--size" },
             QStringList { "--size", "64", "--zoom", "2", kSample, out },
             QStringList { "--size", "64", "--smooth", kSample, out },
             QStringList { "--size", "64", "--info", kSample } }) {
        const ProgramRun r = convert(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out));
    const ProgramRun missing = convert({ "--size", "64", dir.filePath("none.vemo"), out });
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(QFile::exists(out));
}

// --smooth antialiases a bitmap export: the edges of the sample's slants, curves and text take
// in-between colours, and nothing else changes. Thumbnails are always smooth. A rewrite draws
// nothing, so --smooth there is refused.
TEST(Convert, SmoothSoftensTheEdgesOfBitmapsAndThumbnails)
{
    QTemporaryDir dir;
    const QString exactPng = dir.filePath("exact.png"), smoothPng = dir.filePath("smooth.png");
    ASSERT_EQ(convert({ kSample, exactPng }).status, 0);
    const ProgramRun r = convert({ kSample, smoothPng, "--smooth" });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage exact(exactPng), smooth(smoothPng);
    ASSERT_EQ(exact.size(), smooth.size());
    auto colours = [](const QImage &image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    EXPECT_GT(colours(smooth), colours(exact) + 200);
    int changed = 0;
    for (int y = 0; y < exact.height(); ++y)
        for (int x = 0; x < exact.width(); ++x)
            changed += exact.pixel(x, y) != smooth.pixel(x, y);
    EXPECT_GT(changed, 1000);
    EXPECT_LT(changed, exact.width() * exact.height() / 20);

    // The sample is 640 x 480: a 256-pixel thumbnail is the page at 0.4, drawn smooth.
    const QString thumb = dir.filePath("thumb.png"), page = dir.filePath("page.png");
    ASSERT_EQ(convert({ "--size", "256", kSample, thumb }).status, 0);
    ASSERT_EQ(convert({ kSample, page, "--zoom", "0.4", "--smooth" }).status, 0);
    EXPECT_EQ(QImage(thumb), QImage(page));

    const ProgramRun rewrite = convert({ kSample, dir.filePath("again.vemo"), "--smooth" });
    EXPECT_EQ(rewrite.status, 2);
    EXPECT_TRUE(rewrite.err.startsWith("usage:")) << rewrite.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("again.vemo")));
}

} // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves terabytes of address space for its shadow: no address-space
// limit leaves room for it, and its own allocator reports running out of memory itself.
constexpr bool kAddressLimitsWork = false;
#else
constexpr bool kAddressLimitsWork = true;
#endif

// The converter under an address-space limit (kilobytes) and a time limit, as a desktop's
// thumbnailer would run it on a downloaded file. A sanitized build runs without the limit, and
// slower.
ProgramRun convertBounded(const QStringList &args, int kilobytes, int seconds)
{
    if (!kAddressLimitsWork)
        seconds *= 10;
    QStringList shell { "-c",
        kAddressLimitsWork ? QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(kilobytes)
                           : QStringLiteral("exec \"$0\" \"$@\""),
        QStringLiteral(TESSARY_BINARY_DIR "/tessary-convert") };
    shell << args;
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), shell);
    if (!p.waitForFinished(seconds * 1000)) {
        p.kill();
        p.waitForFinished();
        return { -2, {}, QStringLiteral("did not finish in time") };
    }
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

} // namespace

// A text far longer than the page costs what shows of it: every export and the thumbnail of a
// text of a million characters stay in a small address space and finish quickly, and the
// rewritten drawing keeps the text whole.
TEST(Convert, ALongTextCostsWhatShows)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *keyword;
        bool frame;
        int characters;
        int bottom;
    };
    // The frame reaches far below the page, so it lays out more lines than show.
    for (const Case c : { Case { "Text", false, 100000, 470 }, Case { "Text", false, 1000000, 470 },
             Case { "TextFrame", true, 1000000, 900000 } }) {
        // No blank at the end, which reading a drawing trims.
        const QByteArray text = QByteArray("Lorem ipsum ").repeated(c.characters / 12).chopped(1);
        const QString in = dir.filePath("long.vemo");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string drawing = testdrawings::drawingText(640, 480, 16777215,
            { testdrawings::textObjectText(text.toStdString(), 30, 240, 600, c.bottom, c.frame) });
        f.write(drawing.data(), qint64(drawing.size()));
        f.close();
        const std::string what = std::string(c.keyword) + " " + std::to_string(c.characters);
        for (const char *extension : { "png", "svg", "pdf", "wmf", "vemo" }) {
            const QString out = dir.filePath(QStringLiteral("out.") + extension);
            const ProgramRun r = convertBounded({ in, out }, 300000, 20);
            EXPECT_EQ(r.status, 0) << what << " " << extension << " " << r.err.toStdString();
        }
        EXPECT_TRUE(readAll(dir.filePath("out.vemo")).contains("TextDraw(" + text + ")")) << what;
        const QImage page(dir.filePath("out.png"));
        ASSERT_FALSE(page.isNull()) << what;
        int inked = 0;
        for (int x = 0; x < page.width(); ++x)
            for (int y = 240; y < page.height(); ++y)
                inked += (page.pixel(x, y) | 0xff000000) != 0xffffffff;
        EXPECT_GT(inked, 1000) << what;
        const QString thumbnail = dir.filePath("thumbnail.png");
        const ProgramRun r = convertBounded({ "--size", "256", in, thumbnail }, 300000, 20);
        EXPECT_EQ(r.status, 0) << what << " " << r.err.toStdString();
        EXPECT_EQ(QImage(thumbnail).width(), 256) << what;
    }
}

// Short of memory, the converter says so: under any address-space limit, from one too small to
// read the drawing to one that fits it all, every run either writes its output or ends with
// "Out of memory" and status 1, never a crash, a hang or a cut-off file.
TEST(Convert, OutOfMemoryIsAMessage)
{
    if (!kAddressLimitsWork)
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
    QTemporaryDir dir;
    // The sample's objects (text, patterns, gradients, pens) many times over.
    const QByteArray sample = readAll(kSample);
    const qsizetype begin = sample.indexOf("Scene(") + 6, end = sample.lastIndexOf(')');
    ASSERT_GT(end, begin);
    const QString in = dir.filePath("many.vemo");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sample.left(begin) + sample.mid(begin, end - begin).repeated(1500) + ")\r\n");
    f.close();
    for (int kilobytes = 150000; kilobytes <= 450000; kilobytes += 50000) {
        for (const char *extension : { "png", "svg", "wmf" }) {
            const QString out = dir.filePath(QStringLiteral("out.") + extension);
            for (const QString &old : QDir(dir.path()).entryList({ "out*" }, QDir::Files))
                QFile::remove(dir.filePath(old));
            const ProgramRun r = convertBounded({ in, out }, kilobytes, 60);
            const std::string what = std::to_string(kilobytes) + " KB " + extension;
            if (r.status == 0) {
                EXPECT_GT(QFileInfo(out).size(), 0) << what;
            } else {
                EXPECT_EQ(r.status, 1) << what << " " << r.err.toStdString();
                EXPECT_TRUE(r.err.contains("Out of memory")) << what << " " << r.err.toStdString();
                EXPECT_FALSE(QFile::exists(out)) << what;
            }
            // Nothing is left beside the output.
            EXPECT_EQ(QDir(dir.path()).entryList({ "out*" }, QDir::Files).size(),
                qsizetype(r.status == 0 ? 1 : 0))
                << what;
        }
    }
}

// A metafile is written as the page is drawn: polygons of the most points a drawing holds,
// with dashed pens that make a record of every dash, give a file of over a hundred megabytes
// in a fraction of that memory, and the file reads back whole.
TEST(Convert, AMetafileIsStreamedToTheFile)
{
    QTemporaryDir dir;
    QByteArray drawing = "Page (W(640)  H(480) C(16777215))\r\nScene(\r\n";
    uint32_t seed = 1;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    constexpr int kPoints = 32767;
    for (int polygon = 0; polygon < 31; ++polygon) {
        drawing += "  Polyline( IsClosed(True)FreePolygon( DrawWidth(3) DrawStyle(1) ForeColor(0) "
                   "FillColor(255) FillStyle(0) TypeDraw(2)\r\n"
                   "    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(32767)";
        for (int i = 0; i < kPoints; ++i)
            drawing += "\r\n    X(" + QByteArray::number(next(641)) + ") Y("
                + QByteArray::number(next(481)) + ") P("
                + QByteArray(i == 0        ? "6"
                        : i == kPoints - 1 ? "3"
                                           : "2")
                + ")";
        drawing += "))\r\n";
    }
    drawing += "  )\r\n";
    const QString in = dir.filePath("polygons.vemo");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(drawing);
    f.close();
    const QString out = dir.filePath("polygons.wmf");
    const ProgramRun r = convertBounded({ in, out }, 300000, 60);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray file = readAll(out);
    ASSERT_GT(file.size(), 100 << 20);
    // The header's size (in words) is the file's, and the last record is the end record.
    auto word = [&file](qsizetype at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8;
    };
    EXPECT_EQ(qint64(word(6) | word(8) << 16) * 2, file.size());
    EXPECT_EQ(file.right(6), QByteArray("\x03\x00\x00\x00\x00\x00", 6));
}
