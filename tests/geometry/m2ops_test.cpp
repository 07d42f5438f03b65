/*
 * Checks the plane geometry under drawing and picking: matrices, angles, ellipse outlines, a box
 * of points and hit tests. Matrices are built by the setting and "about" functions, joined by
 * Compose and tried on single points through a small helper, with results worked out by hand or by
 * applying the parts in turn. The hit tests share one square, given without repeating its first
 * corner, so the closed flag decides whether its last edge exists.
 */
#include "base/ConversionError.h"
#include "geometry/M2Ops.h"
#include "geometry/RectAngle.h"
#include "render/HitTest.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace M2Ops;

PointF apply(const Matrix3 &m, double x, double y)
{
    PointF p;
    Apply(m, x, y, p.x, p.y);
    return p;
}

// Uses p twice, so a call passed in runs twice and must have no side effects. The do-while makes
// the two checks act as one statement.
#define EXPECT_POINT(p, ex, ey)                                                                    \
    do {                                                                                           \
        EXPECT_NEAR((p).x, ex, 1e-4);                                                              \
        EXPECT_NEAR((p).y, ey, 1e-4);                                                              \
    } while (0)

// The point (1, 0) goes to (0, 1). With y growing downwards, as on a screen, that is a clockwise
// quarter turn.
TEST(M2Ops, RotationTurnsClockwiseOnScreen)
{
    Matrix3 m;
    SetRotation(m, Pi / 2);
    EXPECT_POINT(apply(m, 1, 0), 0, 1);
}

// Moving first takes (1, 1) to (6, 1) and then doubles it to (12, 2); scaling first gives (2, 2)
// and then (7, 2).
TEST(M2Ops, ComposeAppliesFirstThenSecond)
{
    Matrix3 t, s, p;
    SetTranslation(t, 5, 0);
    SetScaling(s, 2, 2);
    Compose(p, t, s);
    EXPECT_POINT(apply(p, 1, 1), 12, 2);
    Compose(p, s, t);
    EXPECT_POINT(apply(p, 1, 1), 7, 2);
}

// The line runs through (10, 10) along the given direction. Across the horizontal one y becomes 20
// - 4 = 16; across the vertical one x becomes 20 - 3 = 17.
TEST(M2Ops, MirrorAcrossALine)
{
    Matrix3 m;
    MirrorAcross(m, 10, 10, 90, 0);
    EXPECT_POINT(apply(m, 3, 4), 3, 16);
    MirrorAcross(m, 10, 10, 0, 90);
    EXPECT_POINT(apply(m, 3, 4), 17, 4);
}

TEST(M2Ops, SkewingOfOneIsTheIdentity)
{
    Matrix3 m;
    SetSkewing(m, 1, 1);
    EXPECT_EQ(m, Matrix3 {});
    // The skew grows with the distance from the fixed point: (0, 20) lies 10 below it, so x moves
    // by 0.5 * 10 = 5.
    SkewAbout(m, 0.5, 1, 0, 10);
    EXPECT_POINT(apply(m, 0, 20), 5, 20);
}

TEST(M2Ops, ComposedEqualsAppliedInTurn)
{
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-3, 3);
    for (int i = 0; i < 200; ++i) {
        Matrix3 a, b, ab;
        RotateAbout(a, d(rng), d(rng) * 10, d(rng) * 10);
        ScaleAbout(b, d(rng), d(rng), d(rng) * 10, d(rng) * 10);
        Compose(ab, a, b);
        const double x = d(rng) * 50, y = d(rng) * 50;
        PointF once = apply(ab, x, y), first = apply(a, x, y), twice = apply(b, first.x, first.y);
        // Looser than the other checks, because coordinates reach 150 and are scaled by up to 3,
        // which enlarges rounding errors.
        EXPECT_NEAR(once.x, twice.x, 1e-2);
        EXPECT_NEAR(once.y, twice.y, 1e-2);
    }
}

TEST(M2Ops, AngleHelpers)
{
    // The first argument is the vertical part. With both parts zero there is no direction, and the
    // result is fixed at an eighth of a turn.
    EXPECT_FLOAT_EQ(AngleOf(0, 0), float(Pi / 4));
    EXPECT_FLOAT_EQ(AngleOf(1, 0), float(Pi / 2));
    EXPECT_FLOAT_EQ(AngleOf(0, -1), float(Pi));
    EXPECT_FLOAT_EQ(Distance(0, 0, 3, 4), 5.0f);

    auto direction = [](double bx, double by) {
        return DirectionAngle({ 0, 0 }, { bx, by }, { bx, 0 });
    };
    // Positive y counts as upwards here: (10, 10) is at 45 degrees and (0, -10) at 270.
    EXPECT_NEAR(direction(10, 10), 45, 1e-6);
    EXPECT_NEAR(direction(-10, 10), 135, 1e-6);
    EXPECT_NEAR(direction(0, -10), 270, 1e-6);

    EXPECT_NEAR(SweepAngle({ 0, 0 }, { 10, 0 }, { 0, -10 }), 270, 1e-4);
    EXPECT_NEAR(SweepAngle({ 0, 0 }, { 10, 0 }, { 0, 10 }), 90, 1e-4);
    // An arm of no length has no direction, so the sweep is 0.
    EXPECT_EQ(SweepAngle({ 0, 0 }, { 10, 0 }, { 0, 0 }), 0);
}

// Four steps give five points, since the last repeats the first to close the outline. From the
// bottom they go right, top, left.
TEST(M2Ops, EllipsePolygonStartsAtTheBottomMiddle)
{
    const auto points = lmnStuff::EllipsePolygon(4, 0, 0, 100, 50);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], (PathPoint { 50, 50 }));
    EXPECT_EQ(points[1], (PathPoint { 100, 25 }));
    EXPECT_EQ(points[2], (PathPoint { 50, 0 }));
    EXPECT_EQ(points[3], (PathPoint { 0, 25 }));
    EXPECT_EQ(points[4], points[0]);
}

// Points are numbered from 1. Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes
// 4. Setting a new count clears the old coordinates, and an index past the count throws.
TEST(RectAngleBox, RecreatesPointsAndTransformsWithoutZoom)
{
    RectAngle r;
    r.setNumPoints(2);
    r.setX(1, 2.5);
    r.setY(2, 3.5);
    EXPECT_EQ(r.X(1), 2);
    EXPECT_EQ(r.Y(2), 4);
    Matrix3 t;
    SetTranslation(t, 10, -1);
    r.Transform(t);
    EXPECT_EQ(r.X(1), 12);
    EXPECT_EQ(r.Y(2), 3);
    r.setNumPoints(4);
    EXPECT_EQ(r.X(1), 0);
    EXPECT_THROW(r.X(5), ConversionError);
}

struct HitCase
{
    const char *name;
    bool closed;
    float x, y;
    bool near;
};

const std::vector<PathPoint> kSquare = { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };

// The point (5, 50) is near only the edge from the last corner back to the first, so it hits only
// when closed. The point (108, 108) is 8 off on each axis but about 11.3 from the corner, beyond
// the tolerance of 10.
const HitCase kOutlineCases[] = {
    { "bottom_edge_within_10", true, 50, 95, true },
    { "closing_edge", true, 5, 50, true },
    { "closing_edge_open_figure", false, 5, 50, false },
    { "centre", true, 50, 50, false },
    { "just_outside_corner", true, 108, 108, false },
};

class OutlineHits : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(OutlineHits, UseTenPixelTolerance)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(lmnStuff::IsNearOutline(c.closed, c.x, c.y, kSquare), c.near);
}

INSTANTIATE_TEST_SUITE_P(HitTest, OutlineHits, ::testing::ValuesIn(kOutlineCases),
    [](const auto &row) { return std::string(row.param.name); });

// The tolerance includes 10 itself and also holds past the end of the line: x = 110 hits, 111 does
// not.
TEST(HitTest, HorizontalLineTolerance)
{
    const std::vector<PathPoint> line = { { 0, 0 }, { 100, 0 } };
    EXPECT_TRUE(lmnStuff::IsNearOutline(false, 50, 10, line));
    EXPECT_FALSE(lmnStuff::IsNearOutline(false, 50, 11, line));
    EXPECT_TRUE(lmnStuff::IsNearOutline(false, 110, 0, line));
    EXPECT_FALSE(lmnStuff::IsNearOutline(false, 111, 0, line));
}

// The star's edges wind twice around its centre, an even number, so that counts as outside; the
// tip at (100, 30) is enclosed once.
TEST(HitTest, InsideUsesTheEvenOddRule)
{
    EXPECT_TRUE(lmnStuff::IsInsidePolygon(50, 50, kSquare));
    EXPECT_FALSE(lmnStuff::IsInsidePolygon(150, 50, kSquare));
    // A five-pointed star drawn in one stroke: its centre is outside under even-odd.
    const std::vector<PathPoint> star
        = { { 100, 0 }, { 159, 181 }, { 5, 69 }, { 195, 69 }, { 41, 181 } };
    EXPECT_FALSE(lmnStuff::IsInsidePolygon(100, 100, star));
    EXPECT_TRUE(lmnStuff::IsInsidePolygon(100, 30, star));
}

} // namespace
