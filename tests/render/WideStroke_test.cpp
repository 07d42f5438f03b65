#include "render/RasterDC.h"
#include "render/WideStroke.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace render;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

bool inked(const RasterDC &dc, int x, int y)
{
    return (dc.image().pixel(x, y) | 0xff000000u) != kWhite;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t
        = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + d * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

double distanceToPolyline(QPointF p, const std::vector<QPoint> &points, bool closed)
{
    double best = 1e9;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        best = std::min(best, distanceToSegment(p, points[i], points[i + 1]));
    if (closed)
        best = std::min(best, distanceToSegment(p, points.back(), points.front()));
    return best;
}

struct StrokeCase
{
    const char *name;
    int width;
    std::vector<QPoint> points;
    bool closed;
};

class WideStrokeTest : public ::testing::TestWithParam<StrokeCase>
{
};

// A wide pen has round ends and round joins: it covers every pixel whose centre lies well within
// half the width of the figure (so the discs at the joints and ends are filled) and nothing a
// pixel or more beyond it.
TEST_P(WideStrokeTest, CoversWhatARoundPenOfThatWidthCovers)
{
    const StrokeCase &c = GetParam();
    RasterDC dc(QSize(80, 80));
    dc.setPen(Pen::solid(0, c.width));
    dc.setBrush(Brush::null());
    if (c.closed)
        dc.polygon(c.points);
    else
        dc.polyline(c.points);
    const double half = c.width / 2.0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double d = distanceToPolyline(QPointF(x + 0.5, y + 0.5), c.points, c.closed);
            if (d <= half - 0.5) {
                ASSERT_TRUE(inked(dc, x, y)) << x << "," << y << " at " << d;
            }
            if (d >= half + 1) {
                ASSERT_FALSE(inked(dc, x, y)) << x << "," << y << " at " << d;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Pens, WideStrokeTest,
    ::testing::Values(StrokeCase { "HorizontalWidth2", 2, { { 10, 40 }, { 70, 40 } }, false },
        StrokeCase { "VerticalWidth3", 3, { { 40, 10 }, { 40, 70 } }, false },
        StrokeCase { "DiagonalWidth4", 4, { { 10, 12 }, { 67, 70 } }, false },
        StrokeCase { "SharpJoinWidth4", 4, { { 10, 70 }, { 40, 8 }, { 70, 70 } }, false },
        StrokeCase { "ZigzagWidth3", 3, { { 5, 5 }, { 75, 20 }, { 5, 35 }, { 75, 50 } }, false },
        StrokeCase { "ClosedTriangleWidth4", 4, { { 10, 10 }, { 70, 25 }, { 30, 70 } }, true },
        StrokeCase { "ShallowWidth4", 4, { { 6, 30 }, { 74, 37 } }, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(WideStroke, EndAndJointAreDiscs)
{
    RasterDC dc(QSize(40, 40));
    dc.setPen(Pen::solid(0, 4));
    const std::array<QPoint, 3> corner = { QPoint(10, 30), QPoint(20, 10), QPoint(30, 30) };
    dc.polyline(corner);
    // Beyond the end along the segment (a flat end would stop at the point) ...
    const QPointF away = QPointF(10, 30) + QPointF(-1, 2) / std::sqrt(5.0) * 1.4;
    EXPECT_TRUE(inked(dc, int(std::floor(away.x())), int(std::floor(away.y()))));
    // ... and above the apex, where only the joint's disc reaches (a bevel would cut it off).
    EXPECT_TRUE(inked(dc, 19, 8));
    EXPECT_TRUE(inked(dc, 20, 8));
    EXPECT_FALSE(inked(dc, 20, 6));
}

// Overlapping parts of a wide stroke are painted once, so the invert mode inverts every covered
// pixel once: drawing the figure twice restores the page, once gives the copy mode's pixels.
TEST(WideStroke, InvertModePaintsEachPixelOnce)
{
    const std::array<QPoint, 5> star
        = { QPoint(30, 2), QPoint(48, 56), QPoint(2, 21), QPoint(58, 21), QPoint(12, 56) };
    for (const Pen &pen : { Pen::solid(0, 4), Pen::dashed(0, 3, { 9, 3 }) }) {
        RasterDC copied(QSize(60, 60));
        copied.setPen(pen);
        copied.polyline(star);
        RasterDC inverted(QSize(60, 60));
        inverted.setRop2(Rop2::Not);
        inverted.setPen(pen);
        inverted.polyline(star);
        EXPECT_EQ(inverted.image(), copied.image());
        inverted.polyline(star);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_FALSE(inked(inverted, x, y)) << x << "," << y;
    }
}

// A figure's region is exactly the pixels its fill paints, straight edges and curves alike.
// A dashed segment reaching far past the page is walked only where it can show, and the dashes
// that show stand where walking all of it would put them: compare with the same line started a
// whole number of pattern periods before the page.
TEST(WideStroke, DashesOfAFarReachingSegmentKeepTheirPhase)
{
    const std::vector<int> dashes = { 15, 5, 5, 5 }; // period 30
    auto stroke = [&](QPoint from, QPoint to) {
        WideStroker s;
        s.begin(3, dashes, QRect(0, 0, 200, 100));
        const std::array<QPoint, 2> line = { from, to };
        s.addFigure(line, false);
        std::vector<std::array<int, 3>> spans;
        for (const PixelSpan &p : s.finish())
            spans.push_back({ p.y, p.x0, p.x1 });
        return spans;
    };
    const int far = -2000000010; // a whole number of periods left of 0
    const auto walkedFar = stroke(QPoint(far, 50), QPoint(2000000000, 50));
    const auto walkedNear = stroke(QPoint(0, 50), QPoint(300, 50));
    EXPECT_FALSE(walkedNear.empty());
    EXPECT_EQ(walkedFar, walkedNear);

    // Diagonal from one far corner to the other, as a hostile drawing has it: some dashes show.
    const auto diagonal = stroke(QPoint(-2147483520, -2147483520), QPoint(2147483520, 2147483520));
    EXPECT_FALSE(diagonal.empty());
}

TEST(Fill, PaintsExactlyItsRegion)
{
    for (FillMode mode : { FillMode::Alternate, FillMode::Winding }) {
        RasterDC dc(QSize(90, 90));
        dc.setFillMode(mode);
        dc.setPen(Pen::null());
        dc.setBrush(Brush::solid(0));
        auto record = [&]() {
            dc.beginPath();
            dc.ellipse(3, 5, 70, 47);
            const std::array<QPoint, 5> star
                = { QPoint(45, 20), QPoint(72, 88), QPoint(8, 40), QPoint(86, 40), QPoint(18, 88) };
            dc.polygon(star);
            dc.endPath();
        };
        record();
        const Region region = dc.pathToRegion();
        record();
        dc.fillPath();
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 90; ++x)
                ASSERT_EQ(region.contains(x, y), inked(dc, x, y))
                    << x << "," << y << " fill mode " << static_cast<int>(mode);
    }
}

// Hatches in the transparent background mode leave the page showing between their lines.
TEST(Fill, TransparentHatchGapsKeepThePage)
{
    RasterDC dc(QSize(16, 16), RGBColor(0, 0, 255));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::hatch(HatchStyle::Horizontal, RGBColor(255, 0, 0)));
    const std::array<QPoint, 4> box
        = { QPoint(0, 0), QPoint(16, 0), QPoint(16, 16), QPoint(0, 16) };
    dc.polygon(box);
    EXPECT_EQ(dc.image().pixel(5, 3), qRgb(255, 0, 0));
    EXPECT_EQ(dc.image().pixel(5, 4), qRgb(0, 0, 255));
}

// A pattern with translucent pixels is blended over the page, not copied.
TEST(Fill, TranslucentPatternBlends)
{
    QImage tile(2, 2, QImage::Format_ARGB32);
    tile.fill(qRgba(255, 0, 0, 128));
    RasterDC dc(QSize(10, 10), RGBColor(0, 0, 0));
    dc.setPen(Pen::null());
    dc.setBrush(Brush::pattern(tile));
    const std::array<QPoint, 4> box
        = { QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10) };
    dc.polygon(box);
    const QRgb p = dc.image().pixel(5, 5);
    EXPECT_NEAR(qRed(p), 128, 1);
    EXPECT_NE(p, kBlack);
}

} // namespace
