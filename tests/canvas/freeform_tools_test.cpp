// The polyline, free polygon, curve and free-hand tools, and point editing, driven through the
// real canvas widget with simulated mouse and keys.
#include "canvas/drawing_tools_fixture.h"
#include "common/test_drawings.h"
#include "render/Color.h"
#include "tools/lmnCurve.h"
#include "tools/lmnPolygon.h"
#include "tools/lmnScribble.h"

#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace {

// A place on the page (inside it at zoom 0.5 too) away from every handle of the tests.
const QPoint kAway { 5, 230 };

// Shared helpers for the tests below. Mouse positions are canvas pixels, while expectPoints
// compares drawing units; the two agree only at zoom 1, so a test with another zoom has to
// convert.
class FreeformTools : public DrawingTools
{
protected:
    std::shared_ptr<PointChain> chain() const
    {
        // Null when there is no current object or when it is not a point chain, which is why
        // callers assert on the result first. The shared pointer also keeps the shape alive for
        // checks made after the tool has let go of it.
        return std::dynamic_pointer_cast<PointChain>(state.CurrentObject);
    }
    void clickAll(const std::vector<Pt> &points)
    {
        for (Pt p : points)
            click({ p.x, p.y });
    }
    // Left clicks on the points, then a right click that ends the chain.
    void placeChain(int16_t tool, const std::vector<Pt> &points)
    {
        control->SelectTool(tool);
        clickAll(points);
        // The place of this click does not become a vertex. The chain stays the current object,
        // with its handles shown, and enters the drawing only on a later step such as a click on
        // kAway.
        click({ 300, 20 }, {}, Qt::RightButton);
    }
    // A stroke: a press at the first point, moves through the others, a release at the last.
    void stroke(const std::vector<Pt> &points)
    {
        // The list must not be empty, since front() and back() are read unchecked. With a single
        // point the loop is skipped and the stroke is a press and release on one spot.
        press({ points.front().x, points.front().y });
        for (size_t i = 1; i < points.size(); ++i)
            moveTo({ points[i].x, points[i].y });
        release({ points.back().x, points.back().y });
    }
    // Grabs the handle at p and lets it go in place: it becomes the selected point.
    void selectHandle(Pt p) { click({ p.x, p.y }); }
    // SelectTool(2) on the active object, running `during` inside its wait. Should the wait
    // not end by itself, choosing the arrow ends it after a few seconds.
    void editPoints(const std::function<void()> &during)
    {
        bool ran = false, rescued = false;
        // Queued before SelectTool because that call returns only once editing has ended. The zero
        // timer then fires from the event loop running inside the wait, while the locals captured
        // by reference are still alive.
        QTimer::singleShot(0, control.get(), [&] {
            ran = true;
            during();
        });
        // A local timer, so a session that ends by itself destroys it on return and the pending
        // timeout never fires into a later test.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, control.get(), [&] {
            rescued = true;
            control->SelectTool(ToolDispatch::Arrow);
        });
        rescue.start(5000);
        control->SelectTool(ToolDispatch::PointEdit);
        // Tells a real editing session from one that was refused: a refusal returns without
        // waiting, so the callback would not have run by this point.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(rescued) << "point editing did not end";
        EXPECT_FALSE(state.PointEditActive);
    }
    static void expectPoints(
        const ObjectPtr &obj, const std::vector<Pt> &points, const std::vector<uint8_t> &types)
    {
        const PointList read = obj->ReadPoint();
        // A fatal assertion leaves only this helper, not the calling test. It has to come before
        // the loop, which indexes the read lists by the size of the expected one.
        ASSERT_EQ(read.count(), int(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(read.x[i], float(points[i].x)) << "point " << i + 1;
            EXPECT_EQ(read.y[i], float(points[i].y)) << "point " << i + 1;
        }
        EXPECT_EQ(read.types, types);
    }
    // How many pixels of the colour lie on the straight run from a to b.
    int pixelsOn(Pt a, Pt b, QRgb color) const
    {
        // One sample per pixel along the longer axis, both ends included: (110, 100) to (190, 100)
        // gives 80 steps and 81 samples. Expected counts in the tests depend on that extra one.
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        int found = 0;
        for (int i = 0; i <= steps; ++i) {
            // The divisor is at least 1, so a run whose ends coincide reads its single pixel
            // instead of dividing by zero. On a slanted run the shorter axis is interpolated:
            // halfway from (13, 92) to (37, 28) is i = 32 of 64, which gives (25, 60).
            const int x = a.x + (b.x - a.x) * i / std::max(steps, 1);
            const int y = a.y + (b.y - a.y) * i / std::max(steps, 1);
            found += pixel(x, y) == color ? 1 : 0;
        }
        return found;
    }
    static bool pathClosed(const ObjectPtr &obj)
    {
        auto shape = std::dynamic_pointer_cast<ShapeObject>(obj);
        // False means either an open path or an object that is no ShapeObject at all, so a false
        // result alone does not prove that a path exists.
        return shape && shape->path()->IsClosed != 0;
    }
};

// ---- chains placed click by click ----------------------------------------------------------

struct ChainCase
{
    const char *name;
    // Passed straight to SelectTool. In the rows below 3 yields a polyline, 4 a free polygon and 7
    // a curve, as the expected text of each shows.
    int16_t tool;
    float zoom;
    std::vector<Pt> clicks; // canvas pixels
    std::vector<Pt> points; // drawing units
    // One entry per point. The rows start with 6 and go on with 2 for straight sides or 4 for
    // curves; the closed polygon differs from the polyline only in its last entry, 3 instead of 2.
    std::vector<uint8_t> types;
    bool closed;
    // Compared with the start of the serialized text only, so a row can stop early and leave the
    // rest unchecked.
    const char *prefix;
};

// Clicks and points differ only in the row at zoom 0.5, where each pixel is divided by the zoom:
// (100, 40) is stored as (200, 80) and (150, 60) as (300, 120).
const ChainCase kChains[] = {
    { "Polyline", 3, 1, { { 10, 10 }, { 50, 10 }, { 50, 40 } },
        { { 10, 10 }, { 50, 10 }, { 50, 40 } }, { 6, 2, 2 }, false, "Polyline( IsClosed(False)" },
    { "FreePolygon", 4, 1, { { 10, 10 }, { 50, 10 }, { 50, 40 } },
        { { 10, 10 }, { 50, 10 }, { 50, 40 } }, { 6, 2, 3 }, true, "FreePolygon( IsClosed(True)" },
    { "PolylineAtZoomHalf", 3, 0.5f, { { 100, 40 }, { 150, 60 } }, { { 200, 80 }, { 300, 120 } },
        { 6, 2 }, false, "Polyline(" },
    { "CurveOfFourClicks", 7, 1, { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 } },
        { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 } }, { 6, 4, 4, 4 }, false,
        "Curve( IsClosed(False)" },
    { "CurveOfSevenClicks", 7, 1,
        { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 }, { 150, 180 }, { 200, 180 },
            { 230, 100 } },
        { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 }, { 150, 180 }, { 200, 180 },
            { 230, 100 } },
        { 6, 4, 4, 4, 4, 4, 4 }, false, "Curve(" },
    // Not a whole Bezier chain: stored all the same.
    { "CurveOfFiveClicksIsStored", 7, 1,
        { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 }, { 150, 180 } },
        { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 }, { 150, 180 } }, { 6, 4, 4, 4, 4 },
        false, "Curve(" },
};

class ChainPlacing : public FreeformTools, public ::testing::WithParamInterface<ChainCase>
{
};

// Checks the two stages of placing. After the right click the chain is still only the current
// object with handles; the click away from them moves it into the drawing and returns to the
// arrow.
TEST_P(ChainPlacing, AddsThePointsClickedWithTheirTypes)
{
    const ChainCase &c = GetParam();
    control->setZoomFactor(c.zoom);
    placeChain(c.tool, c.clicks);
    auto shape = chain();
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->m_DrawingEdit, 0) << "the right click ends the chain";
    EXPECT_EQ(shape->m_PointCount, int(c.clicks.size())) << "and adds no point";
    // Every point shows a green handle.
    for (Pt p : c.clicks)
        EXPECT_EQ(pixel(p.x - 1, p.y - 1), render::toQRgb(0x00FF00)) << p.x << "," << p.y;
    EXPECT_TRUE(objects().empty());

    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    const ObjectPtr &obj = objects().front();
    expectPoints(obj, c.points, c.types);
    EXPECT_EQ(pathClosed(obj), c.closed);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". Any other text gives npos and fails.
    EXPECT_EQ(obj->Serialization().rfind(c.prefix, 0), 0u) << obj->Serialization();
    EXPECT_EQ(obj->ForeColor(), 0);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    // The history holds one entry before anything is drawn, as the tests that add nothing confirm,
    // so 2 means that the whole chain was recorded as a single change.
    EXPECT_EQ(state.UndoHistory->count(), 2);
    // What the page shows is the drawing alone: no rubber band, marker or handle is left.
    EXPECT_EQ(page().image(), pageWithoutShape());
}

// The row name becomes part of the test name, so it must be unique within the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tools, ChainPlacing, ::testing::ValuesIn(kChains),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(FreeformTools, TheRubberSegmentFollowsThePointerFromTheLastVertex)
{
    control->SelectTool(ToolDispatch::Polyline);
    click({ 100, 100 });
    const QRgb white = render::toQRgb(0xFFFFFF), black = render::toQRgb(0);
    moveTo({ 200, 100 });
    // The run starts ten pixels from the vertex, so whatever is drawn close to the vertex is not
    // counted. Fewer than 70 white pixels out of 81 means at least 12 are covered, which does not
    // demand a solid line.
    EXPECT_LT(pixelsOn({ 110, 100 }, { 190, 100 }, white), 70) << "the rubber segment shows";
    moveTo({ 100, 200 });
    EXPECT_EQ(pixelsOn({ 110, 100 }, { 190, 100 }, white), 81) << "and leaves its old place";
    EXPECT_LT(pixelsOn({ 100, 110 }, { 100, 190 }, white), 70);
    click({ 100, 200 });
    // The rubber segment now starts at (100, 200) and leads away from the run tested next, so the
    // black pixels there can only belong to the placed side.
    moveTo({ 300, 300 });
    EXPECT_EQ(pixelsOn({ 100, 110 }, { 100, 190 }, black), 81) << "a placed side stays, solid";
}

TEST_F(FreeformTools, ARightClickAsTheFirstPressAddsNothing)
{
    control->SelectTool(ToolDispatch::Polyline);
    click({ 100, 100 }, {}, Qt::RightButton);
    click({ 200, 200 });
    EXPECT_TRUE(objects().empty());
    // The placing tests find their chain in CurrentObject, so null here means that neither the
    // right click nor the left click after it left a chain behind.
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

// Two vertices are enough for a chain to be stored, as the polyline at zoom 0.5 shows; a single
// one is below that. The last click is the one that would otherwise put the chain into the
// drawing.
TEST_F(FreeformTools, AChainOfOneVertexIsDropped)
{
    control->SelectTool(ToolDispatch::Curve);
    click({ 100, 100 });
    click({ 100, 100 }, {}, Qt::RightButton);
    click({ 300, 300 });
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
}

TEST_F(FreeformTools, APolylineIsFinishedWhenThePageLosesTheFocus)
{
    // A child of the control, so focus moves within the same window. It must be shown, since a
    // hidden widget does not take the focus at once. Being local, it is destroyed before the
    // control and leaves its parent's list by itself.
    QLineEdit other(control.get());
    other.show();
    control->SelectTool(ToolDispatch::Polyline);
    clickAll({ { 10, 10 }, { 60, 10 } });
    // Stands in for both the right click and the click away: the chain is still being placed here
    // and goes into the drawing in one step.
    other.setFocus();
    ASSERT_EQ(objects().size(), 1u);
    expectPoints(objects().front(), { { 10, 10 }, { 60, 10 } }, { 6, 2 });
}

// ---- Delete ----------------------------------------------------------------------------------

struct DeleteCase
{
    const char *name;
    int16_t tool;
    std::vector<Pt> placed;
    // Doubles as the expected m_SelPoint, hence counted from 1; the test subtracts 1 to find the
    // place to click in `placed`.
    int selected; // 1-based
    std::vector<Pt> after;
};

const std::vector<Pt> kFour = { { 10, 10 }, { 60, 10 }, { 60, 60 }, { 10, 60 } };
const std::vector<Pt> kThree = { { 10, 10 }, { 60, 10 }, { 60, 60 } };

// Rules covered: a chain of three vertices loses none, the first vertex of a chain placed click by
// click cannot be removed, and any shape of four may drop to three. A refused deletion is written
// as `after` equal to `placed`.
const DeleteCase kDeletes[] = {
    { "FourVerticesLoseTheThird", 3, kFour, 3, { { 10, 10 }, { 60, 10 }, { 10, 60 } } },
    { "ThreeVerticesStay", 3, kThree, 3, kThree },
    { "TheFirstVertexStays", 4, kFour, 1, kFour },
    { "ACurvePointGoes", 7, kFour, 2, { { 10, 10 }, { 60, 60 }, { 10, 60 } } },
};

class DeleteVertex : public FreeformTools, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteVertex, FollowsTheRules)
{
    const DeleteCase &c = GetParam();
    placeChain(c.tool, c.placed);
    // Works without conversion because the zoom stays at 1, so the placed pixels are also the
    // places of the handles.
    selectHandle(c.placed[size_t(c.selected - 1)]);
    auto shape = chain();
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->m_SelPoint, c.selected);
    QTest::keyClick(&page(), Qt::Key_Delete);
    ASSERT_EQ(shape->m_PointCount, int(c.after.size()));
    // The number stays while the vertices move up. In the first row 3 meant (60, 60) before the
    // deletion and means (10, 60) after it.
    EXPECT_EQ(shape->m_SelPoint, c.selected);
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    // Compared by hand instead of through expectPoints, because the rows hold no types.
    const PointList read = objects().front()->ReadPoint();
    ASSERT_EQ(read.count(), int(c.after.size()));
    for (size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(read.x[i], float(c.after[i].x)) << i;
        EXPECT_EQ(read.y[i], float(c.after[i].y)) << i;
    }
    EXPECT_EQ(page().image(), pageWithoutShape());
}

INSTANTIATE_TEST_SUITE_P(Rules, DeleteVertex, ::testing::ValuesIn(kDeletes),
    [](const auto &row) { return std::string(row.param.name); });

// Three points are no whole Bezier chain, and the tool change comes without a click away. Neither
// may cost the user the shape: the key both stores the curve and switches the tool.
TEST_F(FreeformTools, AChainShownWithItsHandlesIsKeptByAnotherToolAfterADeletion)
{
    placeChain(ToolDispatch::Curve, kFour);
    selectHandle(kFour[1]);
    QTest::keyClick(&page(), Qt::Key_Delete);
    QTest::keyClick(&page(), Qt::Key_R);
    ASSERT_EQ(objects().size(), 1u) << "the curve the user sees stays";
    EXPECT_EQ(objects().front()->ReadPoint().count(), 3);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Rectangle);
}

TEST_F(FreeformTools, ADeletedVertexTakesItsTypeAlong)
{
    // A path whose types differ from point to point: a line, then a Bezier segment.
    lmnPolygon shape;
    // Count, points and types describe the same chain and are filled by hand here, so they must
    // agree in length before removeWorkingPoint is called.
    shape.m_PointCount = 5;
    shape.m_Points = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 } };
    shape.m_Types = { 6, 2, 4, 4, 4 };
    // The argument counts from 1, so this removes the entry at index 1, the only 2 among the
    // types. Cutting the types at the end, or counting from 0, would leave 6, 2, 4, 4 instead of
    // 6, 4, 4, 4.
    shape.removeWorkingPoint(2);
    EXPECT_EQ(shape.m_Types, (std::vector<uint8_t> { 6, 4, 4, 4 }));
    EXPECT_EQ(shape.m_Points.size(), 4u);
}

// ---- curves ------------------------------------------------------------------------------------

TEST_F(FreeformTools, ACurveHandleMovesWithTheLeftButtonOnly)
{
    const std::vector<Pt> clicks = { { 10, 100 }, { 40, 20 }, { 90, 20 }, { 120, 100 } };
    placeChain(ToolDispatch::Curve, clicks);
    auto shape = chain();
    ASSERT_NE(shape, nullptr);
    // Tried before the left-button drag, while the point is still at its placed position, so that
    // a move by the wrong button would show up by itself.
    drag({ 40, 20 }, { 60, 50 }, {}, Qt::RightButton);
    EXPECT_EQ(shape->m_Points[1], (PathPoint { 40, 20 })) << "the right button moves nothing";
    drag({ 40, 20 }, { 60, 50 });
    EXPECT_EQ(shape->m_Points[1], (PathPoint { 60, 50 }));
    // The dotted blue control polygon follows the point: the side 1-2 now runs to (60, 50).
    EXPECT_GT(pixelsOn({ 20, 90 }, { 50, 60 }, render::toQRgb(0xFF0000)), 10);
    // Both ends lie on the old side from (10, 100) to (40, 20), which falls 8 pixels for every 3
    // across. Colour numbers carry blue in the high byte, so 0xFF0000 is the blue of the control
    // polygon.
    EXPECT_EQ(pixelsOn({ 13, 92 }, { 37, 28 }, render::toQRgb(0xFF0000)), 0) << "not to (40, 20)";
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    expectPoints(
        objects().front(), { { 10, 100 }, { 60, 50 }, { 90, 20 }, { 120, 100 } }, { 6, 4, 4, 4 });
}

// ---- free-hand lines ---------------------------------------------------------------------------

TEST_F(FreeformTools, AStrokeSkipsARepeatedPositionAndShowsHandles)
{
    control->SelectTool(ToolDispatch::FreeLine);
    stroke({ { 10, 10 }, { 11, 10 }, { 11, 10 }, { 12, 12 } });
    auto shape = chain();
    ASSERT_NE(shape, nullptr);
    // Four positions and a release make three vertices: the second (11, 10) is skipped, and so is
    // the release, which repeats (12, 12).
    ASSERT_EQ(shape->m_PointCount, 3);
    EXPECT_EQ(shape->m_Points, (std::vector<PathPoint> { { 10, 10 }, { 11, 10 }, { 12, 12 } }));
    EXPECT_EQ(shape->m_Types, (std::vector<uint8_t> { 0, 0, 0 }));
    // The release alone ends a stroke and shows the handles; unlike a chain placed by clicks it
    // needs no right click.
    EXPECT_NE(shape->m_DrawingEdit, 0);
    EXPECT_EQ(pixel(13, 13), render::toQRgb(0x00FF00)) << "the last vertex's handle";
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    expectPoints(objects().front(), { { 10, 10 }, { 11, 10 }, { 12, 12 } }, { 0, 0, 0 });
    EXPECT_EQ(objects().front()->Serialization().rfind("Scribble(  IsBox(False) ", 0), 0u);
}

struct StrokeCase
{
    const char *name;
    int16_t tool;
    float zoom;
    bool closed;
    // Shows the rounding at zoom 2: 11 becomes 5.5 and then 6, but 21 becomes 10.5 and then 10.
    // Always rounding halves up would give 11 there and fail the row.
    std::vector<Pt> stored;
};

// The stroke (11, 11), (21, 31), (41, 51), (41, 11) in canvas pixels; at zoom 2 each coordinate
// is halved and rounded to the even neighbour.
const StrokeCase kStrokes[] = {
    { "OpenAtZoom1", 5, 1, false, { { 11, 11 }, { 21, 31 }, { 41, 51 }, { 41, 11 } } },
    { "ClosedAtZoom1", 6, 1, true, { { 11, 11 }, { 21, 31 }, { 41, 51 }, { 41, 11 } } },
    { "OpenAtZoom2", 5, 2, false, { { 6, 6 }, { 10, 16 }, { 20, 26 }, { 20, 6 } } },
};

class StrokeStorage : public FreeformTools, public ::testing::WithParamInterface<StrokeCase>
{
};

// The pixel at (26, 11) is the middle of the closing side, and no drawn part of the stroke passes
// through it. The check works both ways: it must be black for the closed tool and must not be for
// the open one.
TEST_P(StrokeStorage, StoresEveryVertexInDrawingUnits)
{
    const StrokeCase &c = GetParam();
    control->setZoomFactor(c.zoom);
    control->SelectTool(c.tool);
    stroke({ { 11, 11 }, { 21, 31 }, { 41, 51 }, { 41, 11 } });
    // The closed line's frame shows its closing side (41, 11)-(11, 11).
    EXPECT_EQ(pixel(26, 11) == render::toQRgb(0), c.closed);
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    // The types are all 0 for the closed line too. Unlike the free polygon, whose last type
    // differs, a closed stroke is told apart only by the flag of its path, checked next.
    expectPoints(objects().front(), c.stored, { 0, 0, 0, 0 });
    EXPECT_EQ(pathClosed(objects().front()), c.closed);
    EXPECT_EQ(objects().front()->TypeDraw(), TypeDraw::Scribble);
}

INSTANTIATE_TEST_SUITE_P(Tools, StrokeStorage, ::testing::ValuesIn(kStrokes),
    [](const auto &row) { return std::string(row.param.name); });

// The opposite of the rule for chains placed click by click, where the first vertex stays. The
// next vertex, (30, 10), becomes the start of the line.
TEST_F(FreeformTools, DeletingTheFirstVertexOfAStrokeLeavesTheOthers)
{
    control->SelectTool(ToolDispatch::FreeLine);
    stroke({ { 10, 10 }, { 30, 10 }, { 50, 10 }, { 70, 10 }, { 90, 10 } });
    selectHandle({ 10, 10 });
    QTest::keyClick(&page(), Qt::Key_Delete);
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    expectPoints(
        objects().front(), { { 30, 10 }, { 50, 10 }, { 70, 10 }, { 90, 10 } }, { 0, 0, 0, 0 });
}

// The same loss of focus that stores a polyline with two vertices finds nothing to store here, so
// the tool must clean up its current object and go back to the arrow.
TEST_F(FreeformTools, AStrokeNeverDrawnIsDropped)
{
    QLineEdit other(control.get());
    other.show();
    control->SelectTool(ToolDispatch::FreeLine);
    other.setFocus();
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
}

// ---- point editing -----------------------------------------------------------------------------

struct PointEditCase
{
    const char *name;
    int16_t tool;
    // Applies to the editing only; the shape is placed and stored before the zoom is set.
    float zoom;
    std::vector<Pt> placed; // at zoom 1
    int moved; // 1-based
    // Divided by the zoom when it reaches the point: (40, 20) at zoom 2 moves (60, 60) by (20, 10)
    // to (80, 70), and (-20, 10) moves (60, 10) to (50, 15).
    Pt by; // canvas pixels
    std::vector<Pt> after; // drawing units
    std::vector<uint8_t> types;
};

const std::vector<Pt> kCurve = { { 100, 100 }, { 130, 40 }, { 170, 40 }, { 200, 100 } };

const PointEditCase kPointEdits[] = {
    { "PolylineAtZoom1", 3, 1, kThree, 3, { 40, 20 }, { { 10, 10 }, { 60, 10 }, { 100, 80 } },
        { 6, 2, 2 } },
    { "PolylineAtZoom2", 3, 2, kThree, 3, { 40, 20 }, { { 10, 10 }, { 60, 10 }, { 80, 70 } },
        { 6, 2, 2 } },
    { "FreePolygonAtZoom2", 4, 2, kThree, 2, { -20, 10 }, { { 10, 10 }, { 50, 15 }, { 60, 60 } },
        { 6, 2, 3 } },
    { "CurveAtZoom1", 7, 1, kCurve, 2, { 10, 10 },
        { { 100, 100 }, { 140, 50 }, { 170, 40 }, { 200, 100 } }, { 6, 4, 4, 4 } },
    { "CurveAtZoom2", 7, 2, kCurve, 2, { 10, 10 },
        { { 100, 100 }, { 135, 45 }, { 170, 40 }, { 200, 100 } }, { 6, 4, 4, 4 } },
};

class PointEditing : public FreeformTools, public ::testing::WithParamInterface<PointEditCase>
{
};

TEST_P(PointEditing, MovesThePointByTheDragOverTheZoom)
{
    const PointEditCase &c = GetParam();
    // A second object, below the edited one, makes the order visible: without it the test could
    // not tell whether the shape comes back on top.
    ObjectPtr other = testdrawings::addBox(*state.RootScene, 300, 300, 350, 350, 0xFF0000);
    placeChain(c.tool, c.placed);
    click({ 600, 450 });
    ASSERT_EQ(objects().size(), 2u);
    const ObjectPtr edited = objects().back();
    // Set only after the click that stores the shape. Changing it earlier would turn the placed
    // pixels into other drawing units.
    control->setZoomFactor(c.zoom);
    // The arrow tool made it the active object.
    state.ActiveObject = edited;
    // Counted after the box and the shape exist, so the later check sees only what the editing
    // added.
    const int history = state.UndoHistory->count();

    // From drawing units to canvas pixels, since the drag must start on the handle: (60, 60) at
    // zoom 2 is grabbed at (120, 120).
    const Pt from { int(float(c.placed[size_t(c.moved - 1)].x) * c.zoom),
        int(float(c.placed[size_t(c.moved - 1)].y) * c.zoom) };
    editPoints([&] {
        EXPECT_TRUE(state.PointEditActive);
        EXPECT_EQ(state.EditedObject, edited);
        EXPECT_FALSE(editor.commandState("").canZoom) << "the zoom commands refuse";
        EXPECT_EQ(objects(), (ObjectList { other })) << "the object left the drawing";
        drag({ from.x, from.y }, { from.x + c.by.x, from.y + c.by.y });
        // A click away from the handles ends the editing, so SelectTool returns and the checks
        // below run on the finished object.
        click({ 630, 470 });
    });
    EXPECT_TRUE(editor.commandState("").canZoom);
    EXPECT_EQ(objects(), (ObjectList { other, edited })) << "back on top";
    expectPoints(edited, c.after, c.types);
    EXPECT_EQ(state.UndoHistory->count(), history + 1);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(page().image(), pageWithoutShape());

    // One undoable change.
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(objects().size(), 2u);
    // Reads the object from the drawing again instead of using `edited`, so the check does not
    // depend on undo keeping the same object.
    expectPoints(objects().back(), c.placed, c.types);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointEditing, ::testing::ValuesIn(kPointEdits),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(FreeformTools, PointEditingKeepsAnObjectsPenAndMovedPlace)
{
    placeChain(ToolDispatch::Polyline, kThree);
    click(kAway);
    ASSERT_EQ(objects().size(), 1u);
    const ObjectPtr line = objects().front();
    line->setForeColor(0x0000FF);
    line->setDrawWidth(3);
    state.ActiveObject = line;
    line->setSelected(true);
    // Active object, selected flag and selection list are separate pieces of state; the test sets
    // all three itself, before the move.
    state.Selection = { line };
    tools().MoveSelected(5, 7);
    // Nothing is dragged. Entering and leaving the editing is enough to write the points anew, so
    // pen and moved place must survive even an edit that changes nothing.
    editPoints([&] { click({ 630, 470 }); });
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(line->ForeColor(), 0x0000FF);
    EXPECT_EQ(line->DrawWidth(), 3);
    // The move is built into the points.
    expectPoints(line, { { 15, 17 }, { 65, 17 }, { 65, 67 } }, { 6, 2, 2 });
}

// Leaving through a tool key must keep the drag made so far, and the chosen tool must remain
// afterwards; an editing ended by a click goes back to the arrow instead.
TEST_F(FreeformTools, ChoosingAnotherToolDuringPointEditingPutsTheObjectBack)
{
    placeChain(ToolDispatch::FreePolygon, kThree);
    click(kAway);
    const ObjectPtr polygon = objects().front();
    state.ActiveObject = polygon;
    editPoints([&] {
        drag({ 60, 60 }, { 80, 90 });
        // The R key chooses the rectangle tool.
        QTest::keyClick(&page(), Qt::Key_R);
    });
    ASSERT_EQ(objects(), (ObjectList { polygon }));
    expectPoints(polygon, { { 10, 10 }, { 60, 10 }, { 80, 90 } }, { 6, 2, 3 });
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Rectangle);
}

TEST_F(FreeformTools, DeleteDuringPointEditingRemovesTheChosenVertexFromTheScreenToo)
{
    placeChain(ToolDispatch::Polyline, { { 10, 10 }, { 60, 10 }, { 60, 60 }, { 110, 60 } });
    // Return stores the chain, which the right click in placeChain has left with its handles
    // shown, so front() below has an object to find.
    QTest::keyClick(&page(), Qt::Key_Return);
    const ObjectPtr line = objects().front();
    state.ActiveObject = line;
    editPoints([&] {
        EXPECT_EQ(page().image(), pageWithoutShape()) << "the object left the drawing";
        selectHandle({ 60, 10 });
        QTest::keyClick(&page(), Qt::Key_Delete);
        EXPECT_TRUE(state.PointEditActive) << "Delete is about the vertex, not the editing";
        // (35, 10) and (60, 35) are the middles of the two sides that met at the deleted vertex.
        // The side replacing them runs from (10, 10) to (60, 60) and passes through neither.
        EXPECT_EQ(pixel(35, 10), render::toQRgb(state.Page.BackColor)) << "the side to it went";
        EXPECT_EQ(pixel(60, 35), render::toQRgb(state.Page.BackColor));
        click(kAway);
    });
    ASSERT_EQ(objects(), (ObjectList { line }));
    expectPoints(line, { { 10, 10 }, { 60, 60 }, { 110, 60 } }, { 6, 2, 2 });
}

ObjectPtr readInto(lmnScene &scene, const std::string &text)
{
    const size_t before = scene.SceneObjects().size();
    // The text is read into a scene of its own, with the same factory, and its objects are then
    // appended, so those already in the target scene keep their places.
    lmnScene read(scene.factory());
    read.setSerialization(text);
    for (const ObjectPtr &o : read.SceneObjects())
        scene.append(o);
    // Null when the text produced no object; without the size check, back() would hand out an
    // object that was there before. If the text holds several, the last one is returned.
    return scene.SceneObjects().size() > before ? scene.SceneObjects().back() : nullptr;
}

// The points are all of type 0, so the closing is carried by IsClosed(True) alone. Editing must
// bring that flag through, not only the points and types.
TEST_F(FreeformTools, AClosedFreeLineReadFromADrawingStaysClosedWhenPointEdited)
{
    const ObjectPtr line = readInto(*state.RootScene,
        "Scribble(  IsBox(False) Scribble( TypeDraw(1) IsClosed(True) NumPoints(3) X(10) Y(10) "
        "P(0) X(90) Y(10) P(0) X(50) Y(80) P(0)))");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(pathClosed(line));
    line->MakeTransformation(1.0f);
    state.ActiveObject = line;
    editPoints([&] {
        drag({ 50, 80 }, { 50, 100 });
        click({ 630, 470 });
    });
    ASSERT_EQ(objects(), (ObjectList { line }));
    expectPoints(line, { { 10, 10 }, { 90, 10 }, { 50, 100 } }, { 0, 0, 0 });
    EXPECT_TRUE(pathClosed(line));
}

struct RefusedCase
{
    const char *name;
    std::function<ObjectPtr(lmnScene &)> make;
};

// The locked polyline is of a kind that can otherwise be edited, so only its lock can refuse it.
// The ellipse has the same types as a curve of four clicks, 6, 4, 4, 4, which shows that the types
// of the points do not decide.
const RefusedCase kRefused[] = {
    { "Rectangle",
        [](lmnScene &s) { return testdrawings::addBox(s, 10, 10, 100, 100, 0xFF0000); } },
    { "Locked",
        [](lmnScene &s) {
            ObjectPtr o = readInto(s,
                "Polyline( IsClosed(False)Polyline( TypeDraw(0) ObjLock(True) NumPoints(2) X(10) "
                "Y(10) P(6) X(90) Y(90) P(2)))");
            return o;
        } },
    { "Text",
        [](lmnScene &s) {
            return readInto(s,
                "Text(  IsBox(False) Text( TypeDraw(6) TextDraw(A) NumPoints(2) X(10) Y(10) P(6) "
                "X(90) Y(90) P(2)))");
        } },
    { "Ellipse",
        [](lmnScene &s) {
            return readInto(s,
                "Ellipse(  IsBox(False) Ellipse( TypeDraw(5) NumPoints(4) X(10) Y(10) P(6) X(90) "
                "Y(10) P(4) X(90) Y(90) P(4) X(10) Y(90) P(4)))");
        } },
};

class PointEditingRefused : public FreeformTools, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(PointEditingRefused, LeavesTheObjectInTheDrawing)
{
    ObjectPtr obj = GetParam().make(*state.RootScene);
    ASSERT_NE(obj, nullptr);
    state.ActiveObject = obj;
    // Called directly and not through editPoints, which expects its callback to run: a refusal
    // returns without any wait.
    control->SelectTool(ToolDispatch::PointEdit);
    EXPECT_FALSE(state.PointEditActive);
    EXPECT_EQ(objects(), (ObjectList { obj }));
    EXPECT_EQ(obj->canvas(), nullptr);
    // Still the starting entry alone, so a refused edit leaves nothing to undo.
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointEditingRefused, ::testing::ValuesIn(kRefused),
    [](const auto &row) { return std::string(row.param.name); });

// Goes through ChooseTool, unlike the other tests here. With no active object there is no shape to
// take out of the drawing, so the arrow stays the current tool.
TEST_F(FreeformTools, PointEditingWithNothingActiveDoesNothing)
{
    control->ChooseTool(ToolDispatch::PointEdit);
    EXPECT_FALSE(state.PointEditActive);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
}

} // namespace
