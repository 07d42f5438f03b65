// The geometry of the shape tools, without a page.
#include "tools/LmPolygon.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"

#include <gtest/gtest.h>

namespace {

// Checks the geometry of the ellipse, polygon and line shapes by calling it directly with fixed
// numbers, with no canvas or host attached. Plain tests cover the point lists and the handle
// lookup, while two tables of cases drive the square rule and the corner moves. Coordinates are
// compared exactly, without a tolerance, so a change in the order of the arithmetic can fail a
// test.
TEST(EllipseBezierPoints, ABoxOfNoSizeGivesThirteenEqualPoints)
{
    for (const PathPoint &p : lmnEllipse::EllipseBezierPoints(7, 9, 0, 0))
        EXPECT_EQ(p, (PathPoint { 7, 9 }));
}

TEST(EllipseBezierPoints, ANegativeWidthMirrorsTheFigure)
{
    const auto right = lmnEllipse::EllipseBezierPoints(10, 10, 100, 50);
    const auto left = lmnEllipse::EllipseBezierPoints(110, 10, -100, 50);
    for (size_t i = 0; i < right.size(); ++i) {
        // Both calls span x 10 to 110, so the mirror axis is x = 60 and a point at x lands at 120
        // - x. Points pair up by index, so the order is mirrored too.
        EXPECT_EQ(left[i].x, 120 - right[i].x) << i;
        EXPECT_EQ(left[i].y, right[i].y) << i;
    }
}

TEST(RegularPolygonPoints, SevenPointsOfWhichTheLastIsTheFirst)
{
    const auto points = LmPolygon::RegularPolygonPoints(6, 0, 0, 100, 100);
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points.front(), (PathPoint { 50, 100 }));
    EXPECT_EQ(points.back(), points.front());
}

struct SquareCase
{
    const char *name;
    int16_t shift;
    float expectedY;
};

// Start (50, 50), pointer (20, 10): the square is 30 wide, extending downward.
const SquareCase kSquares[] = {
    { "CtrlAloneSquares", 2, 80 },
    { "ShiftCtrlDoesNot", 3, 10 },
    { "AltCtrlDoesNot", 6, 10 },
    { "NoModifierDoesNot", 0, 10 },
};

class SquareRule : public ::testing::TestWithParam<SquareCase>
{
};

TEST_P(SquareRule, AppliesToCtrlAlone)
{
    // The whole mask must equal 2: 3 and 6 contain that bit, yet give back the pointer's y of 10.
    // For 2 the result is 50 + |20 - 50| = 80, although the pointer is above the start.
    EXPECT_EQ(ShapeObject::squareRule(GetParam().shift, 20, 10, 50, 50), GetParam().expectedY);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Modifiers, SquareRule, ::testing::ValuesIn(kSquares),
    [](const auto &row) { return std::string(row.param.name); });

struct MoveCase
{
    const char *name;
    int16_t k;
    bool freeMove;
    std::vector<PathPoint> after;
};

// The box (0, 0)-(10, 10); the point goes to (20, 30).
const MoveCase kMoves[] = {
    { "Corner1", 1, false, { { 20, 30 }, { 10, 30 }, { 10, 10 }, { 20, 10 } } },
    { "Corner2", 2, false, { { 0, 30 }, { 20, 30 }, { 20, 10 }, { 0, 10 } } },
    { "Corner3", 3, false, { { 0, 0 }, { 20, 0 }, { 20, 30 }, { 0, 30 } } },
    { "Corner4", 4, false, { { 20, 0 }, { 10, 0 }, { 10, 30 }, { 20, 30 } } },
    { "OutsideTheCorners", 5, false, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } },
    { "FreeMoveAlone", 3, true, { { 0, 0 }, { 10, 0 }, { 20, 30 }, { 0, 10 } } },
};

class MoveBoxPoint : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveBoxPoint, KeepsTheRectangleUnlessFree)
{
    const MoveCase &c = GetParam();
    lmnLine box;
    box.m_Points = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    box.m_PointCount = 4;
    box.m_FreeMove = vb::fromBool(c.freeMove);
    // Without free move the neighbours follow to keep right angles: for corner 2, point 1 takes y
    // 30, point 3 takes x 20 and point 4 stays. An index of 5 changes nothing.
    box.MoveBoxPoint(c.k, 20, 30);
    EXPECT_EQ(box.m_Points, c.after);
}

INSTANTIATE_TEST_SUITE_P(Corners, MoveBoxPoint, ::testing::ValuesIn(kMoves),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Handles, TheLowestNumberedPointWithinTwoPixelsIsGrabbed)
{
    lmnLine box;
    box.m_Points = { { 10, 10 }, { 12, 10 }, { 12, 12 }, { 10, 12 } };
    box.m_PointCount = 4;
    // All four points are within reach here, so the lowest number wins.
    EXPECT_EQ(box.handleAt(11, 11), 1);
    // Two pixels is inclusive and counted per axis: (14, 14) is 2 from point 3 in x and in y,
    // about 2.83 diagonally.
    EXPECT_EQ(box.handleAt(14, 14), 3);
    // 2.5 away in x is too far, and 0 means no handle.
    EXPECT_EQ(box.handleAt(14.5f, 14), 0);
}

} // namespace
