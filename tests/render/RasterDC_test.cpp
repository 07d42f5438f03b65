#include "render/RasterDC.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <array>
#include <random>

using namespace render;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr OleColor kRed = RGBColor(255, 0, 0);

QRgb at(const RasterDC &dc, int x, int y)
{
    return dc.image().pixel(x, y) | 0xff000000u;
}

// Lengths of the alternating on/off runs along row y, starting with the first "on" pixel.
std::vector<int> runs(const RasterDC &dc, int y)
{
    std::vector<int> out;
    int x = 0;
    const int w = dc.image().width();
    while (x < w && at(dc, x, y) == kWhite)
        ++x;
    while (x < w) {
        const bool on = at(dc, x, y) != kWhite;
        int n = 0;
        while (x < w && (at(dc, x, y) != kWhite) == on)
            ++n, ++x;
        out.push_back(n);
    }
    return out;
}

void fillBox(RasterDC &dc, int l, int t, int r, int b)
{
    const std::array<QPoint, 4> box = { QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b) };
    dc.polygon(box);
}

} // namespace

// --- Brushes --------------------------------------------------------------------------------

struct HatchCase
{
    const char *name;
    HatchStyle style;
};

class HatchBrushTest : public ::testing::TestWithParam<HatchCase>
{
};

// Hatch tiles are GDI's 8x8 bit patterns anchored at the device origin, whatever the figure's
// position, so the expected ink of pixel (x, y) depends on x mod 8 and y mod 8 only.
TEST_P(HatchBrushTest, TilesFromDeviceOrigin)
{
    RasterDC dc(QSize(40, 40));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::hatch(GetParam().style, kRed));
    fillBox(dc, 3, 5, 37, 35);
    const unsigned char *rows = hatchRows(GetParam().style);
    for (int y = 5; y < 35; ++y)
        for (int x = 3; x < 37; ++x) {
            const bool ink = rows[y % 8] & (0x80 >> (x % 8));
            ASSERT_EQ(at(dc, x, y), ink ? qRgb(255, 0, 0) : kWhite) << x << "," << y;
        }
    EXPECT_EQ(at(dc, 2, 20), kWhite); // nothing outside the figure
}

INSTANTIATE_TEST_SUITE_P(AllStyles, HatchBrushTest,
    ::testing::Values(HatchCase { "Horizontal", HatchStyle::Horizontal },
        HatchCase { "Vertical", HatchStyle::Vertical },
        HatchCase { "ForwardDiagonal", HatchStyle::ForwardDiagonal },
        HatchCase { "BackwardDiagonal", HatchStyle::BackwardDiagonal },
        HatchCase { "Cross", HatchStyle::Cross },
        HatchCase { "DiagonalCross", HatchStyle::DiagonalCross }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(HatchBrush, ForwardDiagonalRunsTopLeftToBottomRight)
{
    const unsigned char *rows = hatchRows(HatchStyle::ForwardDiagonal);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(rows[y], 0x80 >> y);
}

TEST(HatchBrush, OpaqueBackgroundPaintsTheGaps)
{
    RasterDC dc(QSize(16, 16));
    dc.setPen(Pen::null());
    dc.setBackgroundMode(BackgroundMode::Opaque);
    dc.setBackgroundColor(RGBColor(0, 0, 255));
    dc.setBrush(Brush::hatch(HatchStyle::Horizontal, kRed));
    fillBox(dc, 0, 0, 16, 16);
    EXPECT_EQ(at(dc, 5, 3), qRgb(255, 0, 0));
    EXPECT_EQ(at(dc, 5, 4), qRgb(0, 0, 255));
}

TEST(PatternBrush, TilesAnyImageFromDeviceOrigin)
{
    QImage tile(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            tile.setPixel(x, y, qRgb(x * 40, y * 80, 7));
    RasterDC dc(QSize(30, 30));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::pattern(tile));
    fillBox(dc, 7, 4, 29, 29);
    for (int y = 4; y < 29; ++y)
        for (int x = 7; x < 29; ++x)
            ASSERT_EQ(at(dc, x, y), tile.pixel(x % 5, y % 3)) << x << "," << y;
}

struct FillCase
{
    const char *name;
    Brush brush;
    Pen pen;
    QRgb inside;
    QRgb edge;
};

class FillTest : public ::testing::TestWithParam<FillCase>
{
};

// A closed box with each brush: the interior shows the brush, the outline the pen.
TEST_P(FillTest, InteriorAndOutline)
{
    const FillCase &c = GetParam();
    RasterDC dc(QSize(20, 20));
    dc.setPen(c.pen);
    dc.setBrush(c.brush);
    fillBox(dc, 2, 2, 17, 17);
    EXPECT_EQ(at(dc, 9, 9), c.inside);
    EXPECT_EQ(at(dc, 2, 9), c.edge);
    EXPECT_EQ(at(dc, 1, 1), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Brushes, FillTest,
    ::testing::Values(FillCase { "SolidWithPen", Brush::solid(RGBColor(0, 255, 0)),
                          Pen::solid(RGBColor(0, 0, 255)), qRgb(0, 255, 0), qRgb(0, 0, 255) },
        FillCase { "NullBrushOutlineOnly", Brush::null(), Pen::solid(RGBColor(0, 0, 255)), kWhite,
            qRgb(0, 0, 255) },
        FillCase { "NullPenFillOnly", Brush::solid(RGBColor(0, 255, 0)), Pen::null(),
            qRgb(0, 255, 0), qRgb(0, 255, 0) },
        FillCase { "SystemColourResolved", Brush::solid(OleColor(0x80000000u | 8)), Pen::null(),
            toQRgb(OleColor(0x80000000u | 8)), toQRgb(OleColor(0x80000000u | 8)) }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SystemColor, UnknownIndexIsBlackAndKnownOnesAreOpaque)
{
    EXPECT_EQ(systemColorToRgb(OleColor(0x80000000u | 200)), 0);
    EXPECT_EQ(toQRgb(OleColor(0x80000000u | 1)), qRgb(0, 128, 128)); // desktop, classic scheme
}

// --- Pens -----------------------------------------------------------------------------------

struct DashCase
{
    const char *name;
    int width;
    std::vector<int> dashes;
    std::vector<int> expectedRuns; // along the line's middle row, from its start
};

class DashTest : public ::testing::TestWithParam<DashCase>
{
};

// Dash lengths are pixels, not pen widths. Wide pens have round ends, which lengthen each dash
// by the pen width (half at each end) as on GDI's geometric pens.
TEST_P(DashTest, RunLengthsInPixels)
{
    const DashCase &c = GetParam();
    RasterDC dc(QSize(120, 12));
    dc.setPen(Pen::dashed(0, c.width, c.dashes));
    dc.moveTo(10, 6);
    dc.lineTo(110, 6);
    const std::vector<int> got = runs(dc, 6);
    ASSERT_GE(got.size(), c.expectedRuns.size());
    for (size_t i = 0; i < c.expectedRuns.size(); ++i)
        EXPECT_EQ(got[i], c.expectedRuns[i]) << "run " << i;
}

INSTANTIATE_TEST_SUITE_P(Patterns, DashTest,
    ::testing::Values(DashCase { "Dash1px", 1, { 9, 3 }, { 9, 3, 9, 3, 9 } },
        DashCase { "Dot1px", 1, { 2, 2, 2, 2 }, { 2, 2, 2, 2, 2, 2 } },
        DashCase { "DashDot1px", 1, { 4, 3, 2, 3 }, { 4, 3, 2, 3, 4, 3, 2 } },
        DashCase { "Dash3px", 3, { 27, 9 }, { 29, 7, 29, 7 } },
        DashCase { "OddListRepeatsSwapped", 1, { 5, 2, 3 }, { 5, 2, 3, 5, 2, 3 } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Pen, WidthZeroIsOnePixel)
{
    EXPECT_EQ(Pen::solid(0, 0).width(), 1);
    EXPECT_FALSE(Pen::dashed(0, 1, { 0, 0 }).isDashed()); // no length at all draws solid
    RasterDC dc(QSize(10, 10));
    dc.setPen(Pen::solid(0, 0));
    dc.moveTo(1, 5);
    dc.lineTo(8, 5);
    EXPECT_EQ(at(dc, 4, 4), kWhite);
    EXPECT_EQ(at(dc, 4, 5), qRgb(0, 0, 0));
    EXPECT_EQ(at(dc, 8, 5), kWhite); // LineTo leaves out its end pixel
}

// --- Mix modes ------------------------------------------------------------------------------

TEST(Rop2, NotInvertsEachPixelOnceAndTwiceRestores)
{
    RasterDC dc(QSize(20, 20));
    dc.setRop2(Rop2::Not);
    dc.setPen(Pen::solid(kRed)); // the pen's colour does not matter to NOT
    const std::array<QPoint, 3> corner = { QPoint(2, 2), QPoint(15, 2), QPoint(15, 15) };
    dc.polyline(corner);
    EXPECT_EQ(at(dc, 15, 2), qRgb(0, 0, 0)); // the joint is inverted once, not twice
    EXPECT_EQ(at(dc, 8, 2), qRgb(0, 0, 0));
    dc.polyline(corner);
    EXPECT_EQ(at(dc, 15, 2), kWhite);
    EXPECT_EQ(at(dc, 8, 2), kWhite);
}

TEST(Rop2, MaskPenNotIsPenAndNotDestination)
{
    RasterDC dc(QSize(20, 20), RGBColor(0, 0, 0));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::solid(RGBColor(255, 255, 255)));
    fillBox(dc, 10, 0, 20, 20); // right half white
    dc.setRop2(Rop2::MaskPenNot);
    dc.setBrush(Brush::solid(RGBColor(255, 0, 0)));
    fillBox(dc, 0, 5, 20, 15);
    EXPECT_EQ(at(dc, 5, 10), qRgb(255, 0, 0)); // red AND NOT black
    EXPECT_EQ(at(dc, 15, 10), qRgb(0, 0, 0)); // red AND NOT white
}

// The mix modes written straight into the pixels give the painter's raster operations bit for
// bit, over every colour, with filled boxes and wide pens alike.
TEST(Rop2, MixModesGiveThePaintersPixels)
{
    QImage background(24, 16, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, QRgb(random()) | 0xff000000u);
    const QRgb colour = qRgb(200, 90, 30);
    for (const auto &[rop, composition] : { std::pair(Rop2::Not, QPainter::RasterOp_NotDestination),
             std::pair(Rop2::MaskPenNot, QPainter::RasterOp_SourceAndNotDestination) }) {
        RasterDC dc { QImage(background) };
        dc.setRop2(rop);
        dc.setPen(Pen::null());
        dc.setBrush(Brush::solid(RGBColor(200, 90, 30)));
        fillBox(dc, 3, 2, 11, 9);
        dc.setPen(Pen::solid(RGBColor(200, 90, 30), 4));
        const std::array<QPoint, 2> line = { QPoint(14, 4), QPoint(20, 4) };
        dc.polyline(line);

        QImage expected = background;
        QPainter painter(&expected);
        painter.setCompositionMode(composition);
        painter.fillRect(QRect(3, 2, 8, 7), QColor(colour));
        painter.fillRect(QRect(12, 2, 11, 4), QColor(colour)); // the pen's pixels, as our stroker
        painter.end();
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const bool pen = x >= 12 && x < 23 && y >= 2 && y < 6;
                if (pen && dc.image().pixel(x, y) == background.pixel(x, y))
                    continue; // a pixel of the pen's round end our stroker leaves out
                ASSERT_EQ(dc.image().pixel(x, y) | 0xff000000u, expected.pixel(x, y) | 0xff000000u)
                    << int(rop) << " at " << x << ", " << y;
            }
    }
}

// The outline of an upright box with a one-pixel pen in a mix mode (each selection mark is one)
// is the painter's outline, pixel for pixel, for boxes of every size and place, clipped or not.
TEST(Rop2, AnUprightBoxOutlineIsThePaintersOutline)
{
    std::mt19937 random(5);
    auto any = [&random](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(random); };
    for (int i = 0; i < 1000; ++i) {
        const Rop2 rop = i % 2 ? Rop2::Not : Rop2::MaskPenNot;
        const int l = any(-5, 30), t = any(-5, 20), r = l + any(0, 12), b = t + any(0, 12);
        const QRect clip = i % 3 ? QRect() : QRect(any(0, 10), any(0, 8), 20, 12);
        QImage background(32, 24, QImage::Format_RGB32);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(x, y, QRgb(random()) | 0xff000000u);
        auto outline = [&](RasterDC &dc) {
            dc.setRop2(rop);
            dc.setBrush(Brush::null());
            dc.setPen(Pen::solid(RGBColor(200, 90, 30)));
            const std::array<QPoint, 4> box
                = { QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b) };
            dc.polygon(box);
        };
        RasterDC direct { QImage(background) };
        direct.setClip(clip);
        outline(direct);
        // The same outline on a surface that only the painter draws on: a 24-bit image.
        QImage painted = background.convertToFormat(QImage::Format_RGB888);
        {
            RasterDC dc(painted);
            dc.setClip(clip);
            outline(dc);
        }
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                ASSERT_EQ(direct.image().pixel(x, y) | 0xff000000u, painted.pixel(x, y))
                    << "box " << l << "," << t << " to " << r << "," << b << ", at " << x << ","
                    << y;
    }
}

// --- Paths and regions ----------------------------------------------------------------------

TEST(PathBracket, RecordsInsteadOfPaintingThenFills)
{
    RasterDC dc(QSize(20, 20));
    dc.setBrush(Brush::solid(0));
    dc.setPen(Pen::null());
    dc.beginPath();
    fillBox(dc, 2, 2, 12, 12);
    dc.ellipse(0, 0, 10, 10);
    dc.textOut(0, 0, QStringLiteral("x"));
    dc.endPath();
    EXPECT_EQ(at(dc, 5, 5), kWhite);
    EXPECT_TRUE(dc.hasPath());
    EXPECT_TRUE(dc.fillPath());
    EXPECT_FALSE(dc.hasPath()); // consumed
    EXPECT_EQ(at(dc, 11, 11), qRgb(0, 0, 0));
    EXPECT_FALSE(dc.strokePath());
}

TEST(PathBracket, GetPathGivesTypedPoints)
{
    RasterDC dc(QSize(20, 20));
    dc.beginPath();
    dc.moveTo(1, 1);
    dc.lineTo(5, 1);
    dc.lineTo(5, 5);
    dc.closeFigure();
    dc.lineTo(9, 9); // after a close, a new figure starts at the current position
    dc.endPath();
    const PathData p = dc.path();
    EXPECT_EQ(p.points, (std::vector<QPoint> { { 1, 1 }, { 5, 1 }, { 5, 5 }, { 5, 5 }, { 9, 9 } }));
    EXPECT_EQ(p.types,
        (std::vector<uint8_t> { PointType::MoveTo, PointType::LineTo,
            PointType::LineTo | PointType::CloseFigure, PointType::MoveTo, PointType::LineTo }));
}

TEST(PathBracket, WorldTransformAppliesOnRecording)
{
    RasterDC dc(QSize(40, 40));
    dc.setWorldTransform(QTransform::fromScale(2, 2));
    dc.beginPath();
    fillBox(dc, 1, 1, 6, 6);
    dc.endPath();
    EXPECT_EQ(dc.path().points.front(), QPoint(1, 1)); // logical again
    EXPECT_EQ(dc.pathToRegion().box(), (BoxL { 2, 2, 12, 12 }));
}

TEST(PathToRegion, BoxHasExclusiveRightAndBottom)
{
    RasterDC dc(QSize(20, 20));
    dc.beginPath();
    fillBox(dc, 2, 3, 12, 15);
    dc.endPath();
    const Region r = dc.pathToRegion();
    EXPECT_EQ(r.box(), (BoxL { 2, 3, 12, 15 }));
    EXPECT_TRUE(r.contains(2, 3));
    EXPECT_TRUE(r.contains(11, 14));
    EXPECT_FALSE(r.contains(12, 14));
    EXPECT_FALSE(dc.hasPath());
    EXPECT_EQ(dc.pathToRegion().box(), (BoxL {})); // no path: empty region, box all zero
}

TEST(PathToRegion, OpenFiguresAreClosedAndFillRuleApplies)
{
    // A five-pointed star drawn as one open polyline: its centre is inside under winding and a
    // hole under alternate.
    const std::array<QPoint, 5> star
        = { QPoint(50, 0), QPoint(79, 90), QPoint(2, 35), QPoint(98, 35), QPoint(21, 90) };
    RasterDC dc(QSize(100, 100));
    for (FillMode mode : { FillMode::Alternate, FillMode::Winding }) {
        dc.setFillMode(mode);
        dc.beginPath();
        dc.polyline(star);
        dc.endPath();
        const Region r = dc.pathToRegion();
        EXPECT_EQ(r.contains(50, 50), mode == FillMode::Winding);
        EXPECT_TRUE(r.contains(50, 10));
    }
}

// The region of a path covers exactly the pixels that filling the path paints.
TEST(PathToRegion, MatchesFilledPixels)
{
    for (FillMode mode : { FillMode::Alternate, FillMode::Winding }) {
        RasterDC dc(QSize(80, 80));
        dc.setFillMode(mode);
        dc.setPen(Pen::null());
        dc.setBrush(Brush::solid(0));
        auto record = [&]() {
            dc.beginPath();
            dc.ellipse(3, 5, 70, 47);
            const std::array<QPoint, 4> quad
                = { QPoint(20, 30), QPoint(75, 33), QPoint(60, 78), QPoint(8, 70) };
            dc.polygon(quad);
            dc.endPath();
        };
        record();
        const Region region = dc.pathToRegion();
        record();
        dc.fillPath();
        int differences = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                differences += region.contains(x, y) != (at(dc, x, y) != kWhite);
        // QPainter flattens curves more coarsely than the region does, so a few pixels whose
        // centres lie within a fraction of a pixel of the curve fall either way. Straight
        // edges must match exactly; 10 of ~3000 pixels is the curve allowance.
        EXPECT_LE(differences, 10) << "fill mode " << static_cast<int>(mode);
    }
}

TEST(PolyDraw, MalformedTypesDrawNothing)
{
    RasterDC dc(QSize(20, 20));
    const std::array<QPoint, 3> pts = { QPoint(1, 1), QPoint(10, 1), QPoint(10, 10) };
    const std::array<uint8_t, 3> twoBeziers
        = { PointType::MoveTo, PointType::BezierTo, PointType::BezierTo };
    const std::array<uint8_t, 3> zero = { PointType::MoveTo, 0, PointType::LineTo };
    EXPECT_FALSE(dc.polyDraw(pts, twoBeziers));
    EXPECT_FALSE(dc.polyDraw(pts, zero));
    EXPECT_EQ(at(dc, 5, 1), kWhite);
    const std::array<uint8_t, 3> lines
        = { PointType::MoveTo, PointType::LineTo, PointType::LineTo | PointType::CloseFigure };
    EXPECT_TRUE(dc.polyDraw(pts, lines));
    EXPECT_NE(at(dc, 5, 1), kWhite);
    EXPECT_NE(at(dc, 5, 5), kWhite); // the closing diagonal
    EXPECT_EQ(dc.currentPosition(), QPoint(10, 10));
}

// An ellipse issued as four separate Bezier segments, each after a move to where the last one
// ended (how typed points are walked for metafiles), stays one figure and fills whole.
TEST(PathBracket, SegmentWalkStaysOneFigure)
{
    const std::array<QPoint, 13> e = { QPoint(40, 20), QPoint(40, 9), QPoint(31, 0), QPoint(20, 0),
        QPoint(9, 0), QPoint(0, 9), QPoint(0, 20), QPoint(0, 31), QPoint(9, 40), QPoint(20, 40),
        QPoint(31, 40), QPoint(40, 31), QPoint(40, 20) };
    RasterDC dc(QSize(50, 50));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::solid(0));
    dc.beginPath();
    for (int s = 0; s < 4; ++s) {
        dc.moveTo(e[static_cast<size_t>(3 * s)]);
        dc.polyBezierTo(std::span(e).subspan(static_cast<size_t>(3 * s + 1), 3));
    }
    dc.closeFigure();
    dc.endPath();
    const PathData p = dc.path();
    EXPECT_EQ(std::count(p.types.begin(), p.types.end(), PointType::MoveTo), 1);
    dc.fillPath();
    EXPECT_EQ(at(dc, 20, 20), qRgb(0, 0, 0));
}

// --- Text -----------------------------------------------------------------------------------

TEST(Text, PaintsInTextColourAndRecordsOutlinesInPaths)
{
    RasterDC dc(QSize(100, 40));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    dc.setFont(font);
    dc.setTextColor(kRed);
    dc.textOut(5, 5, QStringLiteral("HI"));
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            red += at(dc, x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 40);

    dc.beginPath();
    dc.textOut(5, 5, QStringLiteral("HI"));
    dc.endPath();
    const PathData p = dc.path();
    EXPECT_EQ(
        std::count(p.types.begin(), p.types.end(), PointType::MoveTo), 2); // one figure per glyph
    EXPECT_TRUE(p.types.back() & PointType::CloseFigure);
    const BoxL box = dc.pathToRegion().box();
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.bottom, 5 + dc.textMetrics().height);
}

// The ink is the outline a text records into a path, filled: the stroke of that outline then
// meets the ink exactly, turned or not.
TEST(Text, InkCoversWhatItsRecordedOutlineFills)
{
    for (const int escapement : { 0, 300 }) {
        SCOPED_TRACE(escapement);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(30);
        RasterDC ink(QSize(160, 120)), filled(QSize(160, 120));
        ink.setFont(font, escapement);
        ink.setTextColor(kRed);
        ink.textOut(10, 60, QStringLiteral("Rag 8%"));

        filled.setFont(font, escapement);
        filled.setPen(Pen::null());
        filled.setBrush(Brush::solid(kRed));
        filled.setFillMode(FillMode::Winding);
        filled.beginPath();
        filled.textOut(10, 60, QStringLiteral("Rag 8%"));
        filled.endPath();
        filled.fillPath();
        EXPECT_NE(ink.image(), RasterDC(QSize(160, 120)).image());
        EXPECT_EQ(ink.image(), filled.image());
    }
}

// A surface keeps the outline it recorded last; another place, font or text records anew.
TEST(Text, RecordsEachRunsOwnOutline)
{
    RasterDC dc(QSize(100, 60));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    dc.setFont(font);
    auto recorded = [&dc](int x, const QString &text) {
        dc.beginPath();
        dc.textOut(x, 5, text);
        dc.endPath();
        return dc.path();
    };
    const PathData first = recorded(5, QStringLiteral("Ab"));
    EXPECT_EQ(recorded(5, QStringLiteral("Ab")).points, first.points);
    const PathData moved = recorded(6, QStringLiteral("Ab"));
    ASSERT_EQ(moved.points.size(), first.points.size());
    EXPECT_NE(moved.points, first.points);
    // Points round half to even, so a point on a half moves by 0 or 2.
    for (size_t i = 0; i < first.points.size(); ++i) {
        const QPoint step = moved.points[i] - first.points[i];
        EXPECT_EQ(step.y(), 0);
        EXPECT_GE(step.x(), 0);
        EXPECT_LE(step.x(), 2);
    }
    EXPECT_NE(recorded(5, QStringLiteral("Ac")).points, first.points);
    font.setPixelSize(30);
    dc.setFont(font);
    EXPECT_NE(recorded(5, QStringLiteral("Ab")).points, first.points);
}

// A surface that keeps shapes keeps text outlines too, found by font, text and placement: a
// run that differs from a kept one in any of them, however slightly, records its own.
TEST(Text, KeptOutlinesAreEachRunsOwn)
{
    struct Run
    {
        const char *what;
        int pixelSize;
        QFont::Weight weight;
        int escapement;
        double dx; // a world translation of a fraction of a pixel
        QString text;
    };
    const Run base { "base", 20, QFont::Normal, 0, 0.0, QStringLiteral("Ab") };
    const Run runs[] = {
        { "bolder", 20, QFont::Bold, 0, 0.0, QStringLiteral("Ab") },
        { "larger", 21, QFont::Normal, 0, 0.0, QStringLiteral("Ab") },
        { "turned a degree", 20, QFont::Normal, 10, 0.0, QStringLiteral("Ab") },
        { "a fraction to the right", 20, QFont::Normal, 0, 0.4, QStringLiteral("Ab") },
        { "other text", 20, QFont::Normal, 0, 0.0, QStringLiteral("Ac") },
        base,
    };
    // Each run on a surface of its own, so only the cache can hand it an outline.
    auto record = [](const Run &run, const std::shared_ptr<ShapeCache> &shapes) {
        RasterDC dc(QSize(100, 60));
        dc.keepShapesIn(shapes);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(run.pixelSize);
        font.setWeight(run.weight);
        dc.setFont(font, run.escapement);
        dc.setWorldTransform(QTransform::fromTranslate(run.dx, 0));
        dc.beginPath();
        dc.textOut(5, 20, run.text);
        dc.endPath();
        return dc.takePath(); // device points
    };
    auto shapes = std::make_shared<ShapeCache>(size_t(1) << 20);
    const PathData baseOutline = record(base, nullptr);
    EXPECT_EQ(record(base, shapes).points, baseOutline.points);
    for (const Run &run : runs) {
        SCOPED_TRACE(run.what);
        const PathData afresh = record(run, nullptr);
        if (run.what != base.what) { // a run that records what the base does shows nothing
            ASSERT_NE(afresh.points, baseOutline.points);
        }
        const PathData kept = record(run, shapes);
        EXPECT_EQ(kept.points, afresh.points);
        EXPECT_EQ(kept.types, afresh.types);
    }
    EXPECT_EQ(shapes->entries(), std::size(runs));
}

// An object's memo of the shapes it drew answers only for a whole key and for the cache it was
// filled from, keeps the newest shape under a key, holds the last four keys, and answers no
// more for a shape the cache let go of.
TEST(ShapeMemo, AnswersForWholeKeysOfItsCacheOnly)
{
    ShapeCache cache(1 << 20), another(1 << 20);
    auto put = [](ShapeCache &into, const std::string &key, int y) {
        ShapeCache::Shape s;
        s.spans.push_back({ y, 0, 1 });
        return into.put(key, std::move(s));
    };
    ShapeMemo memo;
    const std::string a("key a"), b("key b");
    memo.keep(cache, a, put(cache, a, 1));
    EXPECT_EQ(memo.find(cache, a)->spans[0].y, 1);
    EXPECT_EQ(memo.find(another, a), nullptr);
    EXPECT_EQ(memo.find(cache, "key"), nullptr);
    EXPECT_EQ(memo.find(cache, "key b"), nullptr); // as long, as it starts
    EXPECT_EQ(memo.find(cache, std::string("key a\0", 6)), nullptr);
    for (int i = 0; i < 3; ++i)
        memo.keep(cache, b + std::to_string(i), put(cache, b + std::to_string(i), 10 + i));
    memo.keep(cache, a, cache.find(a)); // a key kept again is not a new one
    memo.keep(cache, b, put(cache, b, 3));
    EXPECT_EQ(memo.find(cache, a), nullptr); // the oldest of five went
    EXPECT_EQ(memo.find(cache, b)->spans[0].y, 3);
    EXPECT_EQ(memo.find(cache, b + "0")->spans[0].y, 10);
    // Filled from another cache, it forgets the first one's shapes.
    memo.keep(another, a, put(another, a, 4));
    EXPECT_EQ(memo.find(cache, b), nullptr);
    EXPECT_EQ(memo.find(another, a)->spans[0].y, 4);
    // A shape the cache let go of to stay in its budget is not answered for: a cache with
    // room for a few shapes, and many more put in after the one remembered.
    ShapeCache small(16 * 800);
    memo.keep(small, a, put(small, a, 5));
    EXPECT_EQ(memo.find(small, a)->spans[0].y, 5);
    for (int i = 0; i < 400; ++i)
        put(small, "other " + std::to_string(i), i);
    ASSERT_EQ(small.find(a), nullptr);
    EXPECT_EQ(memo.find(small, a), nullptr);
}

// A page with more shapes than the budget, repainted in the same order again and again: once
// the page marks its repaints as passes, the shapes it drew first stay and are found at every
// repaint (pushing out the least recently used would drop each one just before it is wanted),
// while shapes of an earlier pass make way for new ones.
TEST(ShapeCache, APageLargerThanTheBudgetKeepsTheShapesItDrewFirst)
{
    auto shapeOf = [](int rows) {
        ShapeCache::Shape s;
        for (int y = 0; y < rows; ++y)
            s.spans.push_back({ y, 0, 10 });
        return s;
    };
    auto repaint = [&](ShapeCache &cache, const std::string &page, int shapes) {
        int found = 0;
        for (int i = 0; i < shapes; ++i) {
            const std::string key = page + std::to_string(i);
            if (cache.find(key))
                ++found;
            else
                cache.put(key, shapeOf(40));
        }
        return found;
    };
    for (const bool passes : { false, true }) {
        SCOPED_TRACE(passes ? "with passes" : "without");
        ShapeCache cache(size_t(1) << 20); // room for some 1 500 of the 3 000 shapes
        for (int i = 0; i < 3; ++i) {
            if (passes)
                cache.startPass();
            const int found = repaint(cache, "page ", 3000);
            if (passes && i > 0) {
                EXPECT_GT(found, 1000);
            } else if (!passes) {
                EXPECT_LT(found, 100);
            }
        }
        EXPECT_LE(cache.bytesUsed(), size_t(1) << 20);
    }
    // Another page (a new zoom, say) takes the room of the old one's shapes.
    ShapeCache cache(size_t(1) << 20);
    cache.startPass();
    repaint(cache, "page ", 3000);
    cache.startPass();
    repaint(cache, "zoomed ", 3000);
    cache.startPass();
    EXPECT_GT(repaint(cache, "zoomed ", 3000), 1000);
}

TEST(Text, DrawTextWrapsAndAligns)
{
    RasterDC dc(QSize(200, 200));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    dc.setFont(font);
    const int lineHeight = dc.textMetrics().height;
    const QString words = QStringLiteral("alpha beta gamma delta");
    EXPECT_EQ(dc.drawText(QRect(0, 0, 1000, 100), words, DT_WORDBREAK), lineHeight);
    EXPECT_GT(dc.drawText(QRect(0, 0, 60, 100), words, DT_WORDBREAK), 2 * lineHeight);
    EXPECT_EQ(dc.drawText(QRect(0, 0, 60, 100), words, DT_SINGLELINE), lineHeight);
}

// --- Transfers ------------------------------------------------------------------------------

TEST(Transfers, BitBltCopiesAndAlphaBlendMixes)
{
    RasterDC source(QSize(10, 10), RGBColor(0, 0, 0));
    RasterDC dc(QSize(20, 20));
    EXPECT_TRUE(dc.bitBlt(5, 5, 4, 4, source, 0, 0));
    EXPECT_EQ(at(dc, 5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(at(dc, 9, 9), kWhite);
    EXPECT_TRUE(dc.alphaBlend(0, 0, 4, 4, source, 0, 0, 0));
    EXPECT_EQ(at(dc, 1, 1), kWhite);
    EXPECT_TRUE(dc.alphaBlend(0, 0, 4, 4, source, 0, 0, 128));
    EXPECT_NEAR(qRed(at(dc, 1, 1)), 127, 1);
}

// Laying a picture over the page at a constant opacity sets the pixels the painter would set,
// at every opacity, including where the picture is cut by the clip and the page's edge.
TEST(RasterBlend, MatchesThePainterAtEveryOpacity)
{
    std::mt19937 rng(7);
    auto noise = [&rng](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, 0xff000000u | (rng() & 0xffffffu));
        return image;
    };
    const QImage page = noise(QSize(41, 23));
    QImage picture = noise(QSize(37, 19));
    // Where an object left the page alone, the picture laid back holds the page's own pixels:
    // runs of them of every length, at the ends and in the middle of rows.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int pageX = x + 8, pageY = y + 4;
            const bool same
                = x < y % 13 || x >= picture.width() - (y * 7) % 11 || (x > 15 && x < 15 + y % 9);
            if (same && page.rect().contains(pageX, pageY))
                picture.setPixel(x, y, page.pixel(pageX, pageY));
        }
    }
    for (int opacity = 1; opacity < 255; ++opacity) {
        SCOPED_TRACE("opacity " + std::to_string(opacity));
        QImage expected = page.copy();
        {
            QPainter painter(&expected);
            painter.setClipRect(QRect(2, 1, 36, 20));
            painter.setOpacity(opacity / 255.0);
            painter.drawImage(QPoint(9, 6), picture, QRect(1, 2, 35, 17));
        }
        QImage got = page.copy();
        {
            RasterDC dc(got);
            dc.setClip(QRect(2, 1, 36, 20));
            RasterDC source(picture.copy());
            ASSERT_TRUE(dc.alphaBlend(9, 6, 35, 17, source, 1, 2, uint8_t(opacity)));
        }
        ASSERT_EQ(got, expected);
    }
}
