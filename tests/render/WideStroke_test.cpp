#include "render/RasterDC.h"
#include "render/WideStroke.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <set>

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

// The "on" pieces of a figure under a dash pattern of positive lengths that starts afresh.
std::vector<std::pair<QPointF, QPointF>> onPieces(
    const std::vector<QPointF> &points, bool closed, const std::vector<int> &dashes)
{
    std::vector<QPointF> path = points;
    if (closed)
        path.push_back(points.front());
    std::vector<std::pair<QPointF, QPointF>> pieces;
    if (points.size() == 1) // a dot, where the pattern starts with the pen down
        pieces.emplace_back(points[0], points[0]);
    size_t index = 0;
    double left = dashes.empty() ? 0 : dashes[0];
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const QPointF a = path[i], d = path[i + 1] - a;
        const double length = std::hypot(d.x(), d.y());
        if (dashes.empty()) {
            pieces.emplace_back(a, path[i + 1]);
            continue;
        }
        for (double at = 0; at < length;) {
            const double step = std::min(left, length - at);
            if (index % 2 == 0)
                pieces.emplace_back(a + d * (at / length), a + d * ((at + step) / length));
            at += step;
            left -= step;
            if (left <= 0) {
                index = (index + 1) % dashes.size();
                left = dashes[index];
            }
        }
    }
    return pieces;
}

// Against a pixel-by-pixel reference: a pixel is in the stroke when its sample point (a hair
// above and left of its centre, as for fills) lies within half the pen's width of an "on" piece
// of a figure, and inside the clip; only pixels within a hair of that boundary may go either
// way. The spans come sorted, disjoint and apart, each pixel once. One stroker serves every
// case, as a device keeps it.
TEST(WideStroke, MatchesAPixelByPixelReference)
{
    struct PenCase
    {
        int width;
        std::vector<int> dashes;
    };
    const PenCase pens[] = { { 1, {} }, { 2, {} }, { 3, {} }, { 4, {} }, { 9, {} }, { 2, { 1, 2 } },
        { 3, { 6, 3 } }, { 4, { 9, 3, 2, 3 } }, { 3, { 5 } } };
    std::mt19937 rng(18);
    auto uniform
        = [&](double lo, double hi) { return std::uniform_real_distribution(lo, hi)(rng); };
    constexpr double kBias = 1.0 / 64, kHair = 1e-6;
    WideStroker stroker;
    for (const PenCase &pen : pens)
        for (int round = 0; round < 20; ++round) {
            // Figures like a text's outline (curves flattened into short steps), random
            // polylines, a far-reaching line and a dot, some reaching past the clip.
            std::vector<std::pair<std::vector<QPointF>, bool>> figures;
            const QPointF centre(uniform(10, 70), uniform(10, 70));
            const double rx = uniform(1, 14), ry = uniform(1, 14), start = uniform(0, 6.3);
            std::vector<QPointF> curve;
            for (double t = 0; t < 6.2; t += 0.25 / std::max(rx, ry))
                curve.push_back(
                    centre + QPointF(rx * std::cos(start + t), ry * std::sin(start + t)));
            figures.emplace_back(curve, round % 2 == 0);
            std::vector<QPointF> polyline;
            for (int i = 0; i < 5; ++i)
                polyline.emplace_back(uniform(-10, 90), uniform(-10, 90));
            figures.emplace_back(polyline, round % 3 == 0);
            figures.push_back({ { QPointF(uniform(-300, -200), uniform(0, 80)),
                                    QPointF(uniform(200, 300), uniform(0, 80)) },
                false });
            figures.push_back({ { QPointF(uniform(0, 80), uniform(0, 80)) }, false });
            const int clipLeft = int(uniform(-5, 40)), clipTop = int(uniform(-5, 40));
            const QRect clip(clipLeft, clipTop, int(uniform(0, 60)), int(uniform(0, 60)));

            stroker.begin(pen.width, pen.dashes, clip);
            std::vector<int> pattern = pen.dashes;
            if (pattern.size() % 2 == 1)
                pattern.insert(pattern.end(), pen.dashes.begin(), pen.dashes.end());
            std::vector<std::pair<QPointF, QPointF>> pieces;
            for (const auto &[points, closed] : figures) {
                stroker.addFigure(points, closed);
                for (const auto &piece : onPieces(points, closed, pattern))
                    pieces.push_back(piece);
            }
            std::set<std::pair<int, int>> covered;
            const PixelSpan *previous = nullptr;
            for (const PixelSpan &s : stroker.finish()) {
                ASSERT_LT(s.x0, s.x1);
                if (previous) {
                    ASSERT_TRUE(previous->y < s.y || previous->x1 < s.x0)
                        << "row " << s.y << " from " << s.x0;
                }
                previous = &s;
                for (int x = s.x0; x < s.x1; ++x)
                    covered.insert({ x, s.y });
            }
            const double half = pen.width / 2.0;
            for (int y = clip.top() - 3; y <= clip.bottom() + 3; ++y)
                for (int x = clip.left() - 3; x <= clip.right() + 3; ++x) {
                    const QPointF sample(x + 0.5 - kBias, y + 0.5 - kBias);
                    double d = 1e9;
                    for (const auto &[a, b] : pieces)
                        d = std::min(d, distanceToSegment(sample, a, b));
                    const bool in = covered.count({ x, y }) > 0;
                    const bool inClip = clip.contains(x, y);
                    if (inClip && d < half - kHair) {
                        ASSERT_TRUE(in) << x << "," << y << " at " << d << " width " << pen.width;
                    }
                    if (!inClip || d > half + kHair) {
                        ASSERT_FALSE(in) << x << "," << y << " at " << d << " width " << pen.width;
                    }
                }
        }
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
