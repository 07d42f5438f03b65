#include "render/WmfDC.h"

#include "common/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <array>

using namespace render;
using namespace render::wmf;

namespace {

uint16_t u16(const QByteArray &b, int at)
{
    return static_cast<uint16_t>(
        static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t u32(const QByteArray &b, int at)
{
    return u16(b, at) | (uint32_t(u16(b, at + 2)) << 16);
}

int countOf(const WmfDC &dc, uint16_t function)
{
    return static_cast<int>(std::count_if(dc.records().begin(), dc.records().end(),
        [function](const WmfRecord &r) { return r.function == function; }));
}

const WmfRecord *firstOf(const WmfDC &dc, uint16_t function)
{
    for (const WmfRecord &r : dc.records())
        if (r.function == function)
            return &r;
    return nullptr;
}

// The 13 typed points of an ellipse in the box (0, 0)-(40, 40): a move and four Bezier
// segments, the last closing the figure.
constexpr std::array<QPoint, 13> kEllipse = { QPoint(40, 20), QPoint(40, 9), QPoint(31, 0),
    QPoint(20, 0), QPoint(9, 0), QPoint(0, 9), QPoint(0, 20), QPoint(0, 31), QPoint(9, 40),
    QPoint(20, 40), QPoint(31, 40), QPoint(40, 31), QPoint(40, 20) };

// Issues the ellipse the way curves reach a metafile: each segment as a move to its start
// followed by one Bezier, then a close.
void walkEllipse(DeviceContext &dc)
{
    for (size_t s = 0; s < 4; ++s) {
        dc.moveTo(kEllipse[3 * s]);
        dc.polyBezierTo(std::span(kEllipse).subspan(3 * s + 1, 3));
    }
    dc.closeFigure();
}

} // namespace

TEST(WmfDC, HeaderAndWindowExtentOfAnEmptyDrawing)
{
    WmfDC dc(QSize(1280, 960));
    ASSERT_EQ(dc.records().size(), 1u);
    EXPECT_EQ(dc.records()[0].function, META_SETWINDOWEXT);
    EXPECT_EQ(dc.records()[0].params, (std::vector<uint16_t> { 960, 1280 })); // y, then x

    const QByteArray b = dc.bytes();
    EXPECT_EQ(u16(b, 0), 1); // mtType
    EXPECT_EQ(u16(b, 2), 9); // mtHeaderSize
    EXPECT_EQ(u16(b, 4), 0x0300); // mtVersion
    EXPECT_EQ(u32(b, 6) * 2, static_cast<uint32_t>(b.size())); // mtSize in words
    EXPECT_EQ(u16(b, 10), 0); // mtNoObjects
    EXPECT_EQ(u32(b, 12), 5u); // mtMaxRecord: SETWINDOWEXT has 5 words
    EXPECT_EQ(u32(b, 18), 5u);
    EXPECT_EQ(u16(b, 22), META_SETWINDOWEXT);
    const int size = static_cast<int>(b.size());
    EXPECT_EQ(u32(b, size - 6), 3u); // META_EOF closes the file
    EXPECT_EQ(u16(b, size - 2), META_EOF);
}

// A filled ellipse recorded segment by segment is one polygon, not four slivers.
TEST(WmfDC, FilledEllipseIsOnePolygon)
{
    WmfDC dc(QSize(100, 100));
    dc.setPen(Pen::solid(RGBColor(0, 0, 255), 2));
    dc.setBrush(Brush::solid(RGBColor(255, 0, 0)));
    dc.beginPath();
    walkEllipse(dc);
    dc.endPath();
    dc.strokeAndFillPath();
    EXPECT_EQ(countOf(dc, META_POLYGON), 1);
    EXPECT_EQ(countOf(dc, META_POLYPOLYGON), 0);
    const WmfRecord *polygon = firstOf(dc, META_POLYGON);
    ASSERT_NE(polygon, nullptr);
    const int n = polygon->params[0];
    EXPECT_GT(n, 16); // the curves are flattened into many points
    EXPECT_EQ(polygon->params.size(), 1u + 2u * static_cast<size_t>(n));
    // Every flattened point lies on the circle of radius 20 within the curve's own error.
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<int16_t>(polygon->params[1 + 2 * i]) - 20.0;
        const double y = static_cast<int16_t>(polygon->params[2 + 2 * i]) - 20.0;
        EXPECT_NEAR(std::hypot(x, y), 20.0, 1.0);
    }
    // The pen and the brush objects come before the polygon, with their colours.
    const WmfRecord *pen = firstOf(dc, META_CREATEPENINDIRECT);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->params, (std::vector<uint16_t> { 0, 2, 0, 0x0000, 0x00ff }));
    const WmfRecord *brush = firstOf(dc, META_CREATEBRUSHINDIRECT);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->params, (std::vector<uint16_t> { 0, 0x00ff, 0x0000, 0 }));

    WmfDC direct(QSize(100, 100));
    direct.setBrush(Brush::solid(RGBColor(255, 0, 0)));
    direct.ellipse(0, 0, 41, 41);
    EXPECT_EQ(countOf(direct, META_POLYGON), 1);
}

// A dashed pen becomes a solid pen with one POLYLINE per dash, lengths in pixels.
TEST(WmfDC, DashedPolylineWritesOneLinePerDash)
{
    WmfDC dc(QSize(100, 100));
    dc.setPen(Pen::dashed(RGBColor(0, 0, 0), 1, { 9, 3 }));
    const std::array<QPoint, 3> line = { QPoint(0, 10), QPoint(20, 10), QPoint(20, 30) };
    dc.polyline(line);
    std::vector<std::vector<uint16_t>> dashes;
    for (const WmfRecord &r : dc.records())
        if (r.function == META_POLYLINE)
            dashes.push_back(r.params);
    const std::vector<std::vector<uint16_t>> expected = {
        { 2, 0, 10, 9, 10 },
        { 3, 12, 10, 20, 10, 20, 11 }, // a dash runs on round the corner, joined
        { 2, 20, 14, 20, 23 },
        { 2, 20, 26, 20, 30 }, // the last dash is cut short where the line ends
    };
    EXPECT_EQ(dashes, expected);
    const WmfRecord *pen = firstOf(dc, META_CREATEPENINDIRECT);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->params[0], 0); // PS_SOLID: the dashes are in the geometry
}

// Coordinates past 16 bits are never clamped: what reaches past them is cut where it leaves
// their range, far outside the page, so the picture on the page stays whole.
TEST(WmfDC, ShapesReachingPastSixteenBitsAreCutNotClamped)
{
    WmfDC dc(QSize(640, 480));
    dc.setPen(Pen::solid(RGBColor(0, 0, 0), 1));
    dc.setBrush(Brush::solid(RGBColor(255, 0, 0)));
    // The box 400..79600 across, 10..100 down.
    const std::array<QPoint, 4> box
        = { QPoint(400, 10), QPoint(79600, 10), QPoint(79600, 100), QPoint(400, 100) };
    const int count = 4;
    dc.polyPolygon(box, std::span<const int>(&count, 1));
    const WmfRecord *polygon = firstOf(dc, META_POLYGON);
    ASSERT_NE(polygon, nullptr);
    const std::vector<uint16_t> expected = { 4, 400, 10, 32767, 10, 32767, 100, 400, 100 };
    EXPECT_EQ(polygon->params, expected);

    // A line from far corner to far corner, and one wholly out of reach.
    const std::array<QPoint, 2> diagonal = { QPoint(-100000, -100000), QPoint(100000, 100000) };
    dc.polyline(diagonal);
    const std::array<QPoint, 2> gone = { QPoint(40000, 0), QPoint(50000, 0) };
    dc.polyline(gone);
    std::vector<std::vector<uint16_t>> lines;
    for (const WmfRecord &r : dc.records())
        if (r.function == META_POLYLINE)
            lines.push_back(r.params);
    const std::vector<std::vector<uint16_t>> cut = { { 2, 32768, 32768, 32767, 32767 } };
    EXPECT_EQ(lines, cut);
}

// A dashed line across the whole coordinate range writes the dashes near the page only.
TEST(WmfDC, DashesFarOffThePageAreNotWritten)
{
    WmfDC dc(QSize(640, 480));
    dc.setPen(Pen::dashed(RGBColor(0, 0, 0), 1, { 9, 3 }));
    const std::array<QPoint, 2> line
        = { QPoint(-2147483520, -2147483520), QPoint(2147483520, 2147483520) };
    dc.polyline(line);
    const int dashes = countOf(dc, META_POLYLINE);
    EXPECT_GT(dashes, 40); // the diagonal of the page, about 800 pixels, in dashes of 12
    EXPECT_LT(dashes, 100);
    for (const WmfRecord &r : dc.records()) {
        if (r.function != META_POLYLINE)
            continue;
        for (size_t i = 1; i < r.params.size(); ++i)
            EXPECT_LT(std::abs(int16_t(r.params[i])), 700);
    }
}

TEST(WmfDC, ObjectsAreReplacedAndStateWrittenOnlyWhenNeeded)
{
    WmfDC dc(QSize(50, 50));
    dc.setPen(Pen::solid(RGBColor(255, 0, 0)));
    dc.setPen(Pen::solid(RGBColor(0, 255, 0))); // no figure in between: nothing is written
    EXPECT_EQ(dc.records().size(), 1u);
    dc.setFillMode(FillMode::Winding);
    dc.setRop2(Rop2::Not);
    dc.moveTo(1, 1);
    dc.lineTo(10, 10);
    dc.setPen(Pen::solid(RGBColor(0, 0, 255)));
    dc.lineTo(20, 10);
    EXPECT_EQ(countOf(dc, META_SETPOLYFILLMODE), 1);
    EXPECT_EQ(firstOf(dc, META_SETPOLYFILLMODE)->params[0], 2);
    EXPECT_EQ(firstOf(dc, META_SETROP2)->params[0], 6);
    EXPECT_EQ(countOf(dc, META_MOVETO), 1); // the second line starts where the first ended
    EXPECT_EQ(countOf(dc, META_LINETO), 2);
    EXPECT_EQ(countOf(dc, META_DELETEOBJECT), 1); // the first pen, once the second is selected
    // Two pens and the null brush at most live at once.
    EXPECT_LE(dc.objectTableSize(), 3);
    const QByteArray b = dc.bytes();
    EXPECT_EQ(u16(b, 10), dc.objectTableSize());
}

TEST(WmfDC, PatternBrushIsADibPatternRecord)
{
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(qRgb(1, 2, 3));
    WmfDC dc(QSize(50, 50));
    dc.setBrush(Brush::pattern(tile));
    dc.setPen(Pen::null());
    const std::array<QPoint, 3> tri = { QPoint(0, 0), QPoint(40, 0), QPoint(0, 40) };
    dc.polygon(tri);
    const WmfRecord *brush = firstOf(dc, META_DIBCREATEPATTERNBRUSH);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->params[0], 5); // BS_DIBPATTERN
    EXPECT_EQ(brush->params[2], 40); // BITMAPINFOHEADER size
    EXPECT_EQ(brush->params.size(), 2u + 20u + 8u * 24u / 2u);
    EXPECT_EQ(countOf(dc, META_POLYGON), 1);
}

TEST(WmfDC, NothingCanBeReadBack)
{
    WmfDC dc(QSize(10, 10));
    EXPECT_EQ(dc.pixels(), nullptr);
    const std::array<QPoint, 4> box = { QPoint(0, 0), QPoint(5, 0), QPoint(5, 5), QPoint(0, 5) };
    dc.beginPath();
    dc.polygon(box);
    dc.endPath();
    EXPECT_EQ(dc.pathToRegion().box(), (BoxL { 0, 0, 5, 5 })); // regions still work
    EXPECT_EQ(dc.records().size(), 1u); // and the bracket wrote nothing
}

// An independent reader (libwmf's wmf2svg) accepts the file and shows its colours.
TEST(WmfDC, Wmf2SvgReadsTheFile)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    if (tool.isEmpty())
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    WmfDC dc(QSize(200, 100));
    dc.setPen(Pen::solid(RGBColor(0, 0, 255), 3));
    dc.setBrush(Brush::solid(RGBColor(255, 0, 0)));
    dc.beginPath();
    walkEllipse(dc);
    dc.endPath();
    dc.strokeAndFillPath();
    dc.setBrush(Brush::hatch(HatchStyle::Cross, RGBColor(0, 128, 0)));
    const std::array<QPoint, 4> box
        = { QPoint(100, 10), QPoint(190, 10), QPoint(190, 90), QPoint(100, 90) };
    dc.polygon(box);
    dc.setPen(Pen::dashed(RGBColor(0, 0, 0), 1, { 4, 3, 2, 3 }));
    const std::array<QPoint, 2> line = { QPoint(0, 95), QPoint(200, 95) };
    dc.polyline(line);

    const QString dir = testenv::scratchDir();
    const QString wmfPath = dir + QStringLiteral("/drawing.wmf");
    const QString svgPath = dir + QStringLiteral("/drawing.svg");
    QString error;
    ASSERT_TRUE(dc.saveTo(wmfPath, &error)) << error.toStdString();
    QProcess run;
    run.start(tool, { QStringLiteral("-o"), svgPath, wmfPath });
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile svg(svgPath);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll()).toLower();
    // wmf2svg names the colours it knows.
    EXPECT_TRUE(text.contains(QStringLiteral("fill:red"))) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("stroke:blue")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill:green"))); // the hatch
}
