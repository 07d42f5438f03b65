/*
 * Tests the path object's point list, its text form and the display points derived from it. Stored
 * points are whole numbers reached through 1-based indices, and bad indices or values raise
 * ConversionError. MakeTransformation derives display points from the stored ones with the matrix
 * and a zoom, and Bound reports their extent. Changing the stored points doesn't touch the display
 * points until the next rebuild, which the last test checks for several kinds of change.
 */
#include "base/ConversionError.h"
#include "document/lmnDraw.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(PathObject, PointWritesRoundHalfToEven)
{
    lmnDraw d;
    d.setNumPoints(1);
    for (auto [in, out] : { std::pair { 2.5, 2 }, { 3.5, 4 }, { -2.5, -2 }, { 7.0, 7 } }) {
        d.setX(1, in);
        EXPECT_EQ(d.X(1), out) << in;
    }
}

TEST(PathObject, IndexErrorsCarryTheirSource)
{
    lmnDraw d;
    d.setNumPoints(2);
    // With two points the valid indices are 1 and 2, so 0 and 3 are the nearest wrong ones on
    // either side.
    for (int bad : { 0, 3 }) {
        try {
            d.setX(bad, 1);
            FAIL();
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.number(), 381);
            EXPECT_EQ(e.source(), "Draw.X");
        }
        try {
            d.setY(bad, 1);
            FAIL();
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.source(), "Draw.Y");
        }
        EXPECT_THROW(d.setTypePoint(bad, 2), ConversionError);
    }
    try {
        // The index is valid here; 256 is one above the largest point type, 255, so the error is
        // an overflow (6) rather than a bad index (381).
        d.setTypePoint(1, 256);
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(PathObject, NumPointsKeepsOrEmpties)
{
    lmnDraw d;
    d.setNumPoints(5);
    for (int i = 1; i <= 5; ++i)
        d.setX(i, i * 10);
    // Shrinking keeps the leading points, so the third still holds 30; a count of 0 clears
    // coordinates and types together.
    d.setNumPoints(3);
    ASSERT_EQ(d.NumPoints(), 3);
    EXPECT_EQ(d.X(3), 30);
    d.setNumPoints(0);
    EXPECT_EQ(d.NumPoints(), 0);
    EXPECT_TRUE(d.pointTypes().empty());
}

TEST(PathObject, TextFormRoundTripsAndShortPointLists)
{
    lmnDraw d;
    // Two points are announced but one is given; the other stays at 0, 0 with type 0 and is still
    // written out below.
    d.setSerialization("NumPoints(2) X(4) Y(5) P(6)");
    ASSERT_EQ(d.NumPoints(), 2);
    EXPECT_EQ(d.points()[1], (PathPoint { 0, 0 }));
    EXPECT_EQ(d.pointTypes()[1], 0);

    d.setTypeDraw(TypeDraw::Curve);
    d.IsClosed = vb::True;
    const std::string text = d.Serialization();
    EXPECT_EQ(text.rfind("Curve( DrawWidth(1)", 0), 0u);
    EXPECT_NE(text.find("IsClosed(True) NumPoints(2)\r\n    X(4) Y(5) P(6)\r\n    X(0) Y(0) P(0))"),
        std::string::npos);
}

TEST(PathObject, KindDecidesTheKeyword)
{
    lmnDraw d;
    d.setTypeDraw(TypeDraw::PolyDraw);
    const std::string text = d.Serialization();
    // The kind's keyword is written twice, one item nested in the other, hence the two closing
    // parentheses at the end.
    EXPECT_EQ(text.rfind("PolyDraw(PolyDraw(", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "))");
    // These kinds have no text form and write nothing, not even an empty item.
    for (int unused : { 7, 8, 10, 13 }) {
        d.setTypeDraw(unused);
        EXPECT_EQ(d.Serialization(), "") << unused;
    }
}

TEST(PathObject, PointItemsOutOfPlaceAbortTheRead)
{
    lmnDraw d;
    // Points exist only once NumPoints has made room. An X before it has no point to go to, a
    // second X after NumPoints(1) runs past the end, and P(300) exceeds 255.
    EXPECT_THROW(d.setSerialization("X(1) NumPoints(1)"), ConversionError);
    EXPECT_THROW(d.setSerialization("NumPoints(1) X(1) X(2)"), ConversionError);
    EXPECT_THROW(d.setSerialization("NumPoints(1) P(300)"), ConversionError);
}

// Plain whole numbers are read by a short way; every other way of writing a point reads as the
// numbers of drawing text always read, and the short way reads what the long one would.
TEST(PathObject, PointItemsReadTheSameHoweverTheyAreWritten)
{
    struct Case
    {
        const char *items;
        PathPoint point;
        int type;
    };
    // Signs, leading zeros, inner spaces, decimal commas and missing gaps must not change the
    // meaning. Floats near 123456789 are 8 apart, giving 123456792; near 1234567890 they are 128
    // apart, giving 1234567936; and -16777217 falls back to -16777216.
    const Case cases[] = {
        { "X(12) Y(-7) P(2)", { 12, -7 }, 2 },
        { "X(-0) Y(0012) P(6)", { 0, 12 }, 6 },
        { "X( 5 ) Y(2.5) P(3.5)", { 5, 2 }, 4 },
        { "X(3,5) Y(-2.5) P(1)", { 4, -2 }, 1 },
        { "X(7)Y(8)P(2)", { 7, 8 }, 2 },
        { "X(9999999)  Y(-9999999)   P(255)  ", { 9999999, -9999999 }, 255 },
        // Past seven digits a number reads as the single it is stored through.
        { "X(123456789) Y(-16777217) P(0)", { 123456792, -16777216 }, 0 },
        { "X(1234567890) Y(1) P(2)", { 1234567936, 1 }, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items);
        lmnDraw d;
        d.setSerialization(std::string("NumPoints(1) ") + c.items);
        ASSERT_EQ(d.points().size(), 1u);
        EXPECT_EQ(d.points()[0], c.point);
        EXPECT_EQ(d.TypePoint(1), c.type);
    }
    // In turn: a coordinate too large to store, a type below 0, a type above 255, and an X that
    // would start a second point where one was announced.
    for (const char *bad : { "X(99999999999)", "P(-1)", "P(256)", "X(1) Y(2) X(3)" }) {
        lmnDraw d;
        EXPECT_THROW(d.setSerialization(std::string("NumPoints(1) ") + bad), ConversionError)
            << bad;
    }
}

TEST(PathObject, InfoAndPointCopies)
{
    lmnDraw d;
    d.setSerialization("NumPoints(2) X(1) Y(1) P(6) X(3) Y(0) P(2)");
    EXPECT_EQ(d.Info(), "Max Points: 2");
    // The copy is indexed from 0, unlike X and TypePoint, so x[1] is the second point.
    const PointList points = d.ReadPoint();
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points.types[0], 6);
    EXPECT_FLOAT_EQ(points.x[1], 3);
}

// The transformation pipeline: stored points stay, display points follow matrix and zoom.
class TransformPipeline : public ::testing::Test
{
};

TEST_F(TransformPipeline, ComposesInOrderAndAppliesTheZoom)
{
    lmnDraw d;
    d.setSerialization("NumPoints(1) X(1) Y(1) P(6)");
    Matrix3 t, s;
    M2Ops::SetTranslation(t, 10, 0);
    M2Ops::ScaleAbout(s, 2, 2, 0, 0);
    // Order matters: (1, 1) moved by 10 is (11, 1), then doubled is (22, 2). Scaling first would
    // give (12, 2).
    d.AddTransformation(t);
    d.AddTransformation(s);
    d.MakeTransformation(1);
    EXPECT_EQ(d.trPoints()[0], (PathPoint { 22, 2 }));
    // The zoom multiplies the finished result, giving (44, 4). Applied before the matrix, it would
    // give 24 for x. The stored point remains (1, 1), so rebuilding starts from it again.
    d.MakeTransformation(2);
    EXPECT_EQ(d.trPoints()[0], (PathPoint { 44, 4 }));
    EXPECT_EQ(d.points()[0], (PathPoint { 1, 1 }));
}

TEST_F(TransformPipeline, RoundsDisplayPointsHalfToEven)
{
    lmnDraw d;
    d.setSerialization("NumPoints(2) X(1) Y(1) P(6) X(3) Y(0) P(2)");
    Matrix3 m;
    // Halving x turns 1 into 0.5 and 3 into 1.5, two exact ties that go to the even numbers 0 and
    // 2.
    m.m11 = 0.5f;
    d.setMatrix(m);
    d.MakeTransformation(1);
    EXPECT_EQ(d.trPoints()[0].x, 0);
    EXPECT_EQ(d.trPoints()[1].x, 2);
}

TEST_F(TransformPipeline, BoundFollowsTheLastRebuild)
{
    lmnDraw d;
    d.setSerialization("NumPoints(1) X(5) Y(7) P(6)");
    d.MakeTransformation(3);
    float x0, y0, x1, y1;
    // A single point gives a box with no size, both corners at (5, 7) times the zoom of 3, or (15,
    // 21).
    d.Bound(x0, y0, x1, y1);
    EXPECT_EQ(std::tuple(x0, y0, x1, y1), std::tuple(15.f, 21.f, 15.f, 21.f));
    d.ClearTransformation(); // display points become the stored points, unzoomed
    d.Bound(x0, y0, x1, y1);
    EXPECT_EQ(std::tuple(x0, y0, x1, y1), std::tuple(5.f, 7.f, 5.f, 7.f));
    d.StartBound(x0, y0);
    EXPECT_EQ(std::pair(x0, y0), std::pair(5.f, 7.f));
}

// Display points made with nothing to transform are the stored points themselves until the
// next rebuild, whatever changes the stored points in between (a point moved, a new list, a
// new count, a text read), and through a view that draws at a zoom of its own.
TEST_F(TransformPipeline, DisplayPointsStayAsMadeUntilTheNextRebuild)
{
    // Four ways of changing the stored points, run in turn on a fresh path. The new values and
    // counts differ from the original two points, so display points that followed the change would
    // be noticed.
    const std::vector<std::pair<const char *, std::function<void(lmnDraw &)>>> changes = {
        { "a point moved", [](lmnDraw &d) { d.setX(1, 50); } },
        { "a new list",
            [](lmnDraw &d) {
                d.setPoints({ { 50, 60 } }, { 6 });
            } },
        { "a new count", [](lmnDraw &d) { d.setNumPoints(3); } },
        { "a text read", [](lmnDraw &d) { d.setSerialization("NumPoints(1) X(50) Y(9) P(6)"); } },
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        lmnDraw d;
        d.setSerialization("NumPoints(2) X(1) Y(2) P(6) X(3) Y(4) P(2)");
        d.MakeTransformation(1);
        // Taken out before the rebuild at zoom 2 and handed back by move afterwards, so the points
        // made at zoom 1 return without being calculated again.
        auto kept = d.takeDisplayPoints(); // as a view with a zoom of its own does
        d.MakeTransformation(2);
        EXPECT_EQ(d.trPoints()[1], (PathPoint { 6, 8 }));
        d.restoreDisplayPoints(std::move(kept));
        change(d);
        // Two points even though the changes leave one or three stored; the size is checked first
        // because the next lines index the list.
        ASSERT_EQ(d.trPoints().size(), 2u);
        EXPECT_EQ(d.trPoints()[0], (PathPoint { 1, 2 }));
        EXPECT_EQ(d.trPoints()[1], (PathPoint { 3, 4 }));
        float x0, y0, x1, y1;
        d.Bound(x0, y0, x1, y1);
        EXPECT_EQ(std::tuple(x0, y0, x1, y1), std::tuple(1.f, 2.f, 3.f, 4.f));
        // With no matrix and a zoom of 1, a rebuild makes the display points equal to the changed
        // stored points.
        d.MakeTransformation(1);
        EXPECT_EQ(d.trPoints(), d.points());
    }
}

} // namespace
