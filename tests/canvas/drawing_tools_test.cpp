// The drawing tools and the arrow tool driven through the real canvas widget with simulated
// mouse and keys, as a user would use them.
#include "canvas/drawing_tools_fixture.h"
#include "common/test_drawings.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "editor/ToolView.h"
#include "render/Color.h"
#include "tools/ShapeObject.h"
#include "tools/lmnLine.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// ---- the shapes a drag makes ---------------------------------------------------------------

struct DragCase
{
    // Used as the test's name, so it must be unique and free of spaces and punctuation other than
    // the underscore.
    const char *name;
    int16_t tool;
    float zoom;
    // Canvas pixels, as the mouse reports them; the zoom has not been taken out.
    Pt from, to;
    Qt::KeyboardModifiers mods;
    Qt::MouseButton button;
    std::vector<Pt> points; // drawing units
    std::vector<uint8_t> types;
    // How the finished object's serialized text must begin.
    const char *prefix;
};

// One type for each point of the shape: four for a box, six for a polygon, thirteen for an
// ellipse. These lists must stay above kDrags, which copies them while the file's globals are set
// up in the order they are written.
const std::vector<uint8_t> kBoxTypes = { 6, 2, 2, 3 };
const std::vector<uint8_t> kPolygonTypes = { 6, 2, 2, 2, 2, 3 };
const std::vector<uint8_t> kEllipseTypes = { 6, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4 };
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

// Ctrl alone makes both sides as long as the drag is wide and lays the shape below the start: from
// (200, 200) to (150, 120) the width is 50, so the box runs down to y 250. Shift with Ctrl turns
// this off. Points are rounded to whole units: in the 100 wide polygon 50 + 43.3 gives 93 and 50 -
// 43.3 gives 7. The order of the points follows the drag, so a drag upwards lists an ellipse's
// lower side first.
const DragCase kDrags[] = {
    { "BoxZoom1", 8, 1, { 10, 20 }, { 110, 70 }, {}, Qt::LeftButton,
        { { 10, 20 }, { 110, 20 }, { 110, 70 }, { 10, 70 } }, kBoxTypes, "RectAngle(" },
    // 200 x 100 canvas pixels at zoom 2 are 100 x 50 drawing units.
    { "BoxZoom2", 8, 2, { 100, 100 }, { 300, 200 }, {}, Qt::LeftButton,
        { { 50, 50 }, { 150, 50 }, { 150, 100 }, { 50, 100 } }, kBoxTypes, "RectAngle(" },
    // Ctrl alone, dragging up and to the left: a square below the start corner.
    { "BoxCtrlUpLeftIsSquareBelow", 8, 1, { 200, 200 }, { 150, 120 }, kCtrl, Qt::LeftButton,
        { { 200, 200 }, { 150, 200 }, { 150, 250 }, { 200, 250 } }, kBoxTypes, "RectAngle(" },
    { "BoxCtrlZoom2", 8, 2, { 100, 100 }, { 160, 50 }, kCtrl, Qt::LeftButton,
        { { 50, 50 }, { 80, 50 }, { 80, 80 }, { 50, 80 } }, kBoxTypes, "RectAngle(" },
    { "BoxShiftCtrlIsNoSquare", 8, 1, { 200, 200 }, { 150, 120 }, kShiftCtrl, Qt::LeftButton,
        { { 200, 200 }, { 150, 200 }, { 150, 120 }, { 200, 120 } }, kBoxTypes, "RectAngle(" },
    { "BoxRightButton", 8, 1, { 30, 30 }, { 60, 40 }, {}, Qt::RightButton,
        { { 30, 30 }, { 60, 30 }, { 60, 40 }, { 30, 40 } }, kBoxTypes, "RectAngle(" },

    { "EllipseZoom1", 10, 1, { 10, 10 }, { 110, 60 }, {}, Qt::LeftButton,
        { { 110, 35 }, { 110, 21 }, { 88, 10 }, { 60, 10 }, { 32, 10 }, { 10, 21 }, { 10, 35 },
            { 10, 49 }, { 32, 60 }, { 60, 60 }, { 88, 60 }, { 110, 49 }, { 110, 35 } },
        kEllipseTypes, "Ellipse(" },
    { "EllipseZoom2", 10, 2, { 20, 20 }, { 220, 120 }, {}, Qt::LeftButton,
        { { 110, 35 }, { 110, 21 }, { 88, 10 }, { 60, 10 }, { 32, 10 }, { 10, 21 }, { 10, 35 },
            { 10, 49 }, { 32, 60 }, { 60, 60 }, { 88, 60 }, { 110, 49 }, { 110, 35 } },
        kEllipseTypes, "Ellipse(" },
    // Ctrl alone: the circle in the box (10, 50)-(60, 100).
    { "EllipseCtrlIsCircleBelow", 10, 1, { 10, 50 }, { 60, 0 }, kCtrl, Qt::LeftButton,
        { { 60, 75 }, { 60, 61 }, { 49, 50 }, { 35, 50 }, { 21, 50 }, { 10, 61 }, { 10, 75 },
            { 10, 89 }, { 21, 100 }, { 35, 100 }, { 49, 100 }, { 60, 89 }, { 60, 75 } },
        kEllipseTypes, "Ellipse(" },
    { "EllipseShiftCtrlIsNoCircle", 10, 1, { 10, 50 }, { 60, 0 }, kShiftCtrl, Qt::LeftButton,
        { { 60, 25 }, { 60, 39 }, { 49, 50 }, { 35, 50 }, { 21, 50 }, { 10, 39 }, { 10, 25 },
            { 10, 11 }, { 21, 0 }, { 35, 0 }, { 49, 0 }, { 60, 11 }, { 60, 25 } },
        kEllipseTypes, "Ellipse(" },

    { "PolygonZoom1", 9, 1, { 0, 0 }, { 100, 100 }, {}, Qt::LeftButton,
        { { 50, 100 }, { 93, 75 }, { 93, 25 }, { 50, 0 }, { 7, 25 }, { 7, 75 } }, kPolygonTypes,
        "Polygon (" },
    { "PolygonCtrlIsRegular", 9, 1, { 0, 0 }, { 100, 40 }, kCtrl, Qt::LeftButton,
        { { 50, 100 }, { 93, 75 }, { 93, 25 }, { 50, 0 }, { 7, 25 }, { 7, 75 } }, kPolygonTypes,
        "Polygon (" },
    { "PolygonShiftCtrlIsFlat", 9, 1, { 0, 0 }, { 100, 40 }, kShiftCtrl, Qt::LeftButton,
        { { 50, 40 }, { 93, 30 }, { 93, 10 }, { 50, 0 }, { 7, 10 }, { 7, 30 } }, kPolygonTypes,
        "Polygon (" },
    { "PolygonWideBox", 9, 1, { 0, 0 }, { 200, 100 }, {}, Qt::LeftButton,
        { { 100, 100 }, { 187, 75 }, { 187, 25 }, { 100, 0 }, { 13, 25 }, { 13, 75 } },
        kPolygonTypes, "Polygon (" },
    { "PolygonZoom2", 9, 2, { 0, 0 }, { 200, 200 }, {}, Qt::LeftButton,
        { { 50, 100 }, { 93, 75 }, { 93, 25 }, { 50, 0 }, { 7, 25 }, { 7, 75 } }, kPolygonTypes,
        "Polygon (" },
};

class ShapeDrag : public DrawingTools, public ::testing::WithParamInterface<DragCase>
{
};

// Draws one shape per row from choosing the tool to the finished object. The zoom is set first,
// since the row's pixels are meant at that zoom.
TEST_P(ShapeDrag, AddsTheShapeWithItsPointsAndTypes)
{
    const DragCase &c = GetParam();
    control->setZoomFactor(c.zoom);
    control->SelectTool(c.tool);
    drag({ c.from.x, c.from.y }, { c.to.x, c.to.y }, c.mods, c.button);
    // The box tool alone needs a second step: releasing the mouse leaves the box open for
    // correction, while the ellipse and the polygon are finished by the release.
    if (c.tool == ToolDispatch::Rectangle) {
        EXPECT_TRUE(objects().empty()) << "a box waits with its handles";
        // A press away from the handles finishes it.
        click({ 630, 470 });
    }
    ASSERT_EQ(objects().size(), 1u);
    const ObjectPtr &obj = objects().front();
    const PointList points = obj->ReadPoint();
    // Stops here on a wrong count, because the loop below indexes the object's points by the
    // expected ones.
    ASSERT_EQ(points.count(), int(c.points.size()));
    for (size_t i = 0; i < c.points.size(); ++i) {
        // Compared exactly, without a tolerance: the tools are expected to give whole numbers, at
        // zoom 2 as well.
        EXPECT_EQ(points.x[i], float(c.points[i].x)) << "point " << i + 1;
        EXPECT_EQ(points.y[i], float(c.points[i].y)) << "point " << i + 1;
    }
    EXPECT_EQ(points.types, c.types);
    // A search backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the prefix.
    EXPECT_EQ(obj->Serialization().rfind(c.prefix, 0), 0u) << obj->Serialization();
    // The shape's own start settings, not the canvas's pen and fill.
    EXPECT_EQ(obj->ForeColor(), 0);
    EXPECT_EQ(obj->FillStyle(), FillStyle::Transparent);
    EXPECT_EQ(obj->DrawWidth(), 1);
    // Finishing hands back to the arrow tool.
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(state.CurrentObject, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tools, ShapeDrag, ::testing::ValuesIn(kDrags),
    [](const auto &row) { return std::string(row.param.name); });

// ---- the box tool's handles ----------------------------------------------------------------

std::shared_ptr<lmnLine> boxUnderConstruction(const EditorState &state)
{
    // Gives null both when no shape is under construction and when the current one is of another
    // class, so callers check the result before using it.
    return std::dynamic_pointer_cast<lmnLine>(state.CurrentObject);
}

TEST_F(DrawingTools, BoxHandlesKeepARectangleAndTheGrabbedOneStaysRed)
{
    control->SelectTool(ToolDispatch::Rectangle);
    // The release leaves the box waiting in CurrentObject with its handles on show; it is not in
    // the scene yet.
    drag({ 100, 100 }, { 200, 150 });
    auto box = boxUnderConstruction(state);
    ASSERT_NE(box, nullptr);
    // Nonzero while the box waits with its handles to be corrected or finished.
    EXPECT_NE(box->m_DrawingEdit, 0);
    // Four green handles on the corners.
    for (Pt corner : { Pt { 100, 100 }, Pt { 200, 100 }, Pt { 200, 150 }, Pt { 100, 150 } })
        EXPECT_EQ(pixel(corner.x - 1, corner.y - 1), render::toQRgb(0x00FF00))
            << corner.x << "," << corner.y;

    // Corner 3 dragged: corner 2 takes its x, corner 4 its y.
    drag({ 201, 151 }, { 240, 190 });
    // Corners count from 1, starting where the drag began. The press was one pixel off the corner
    // at (200, 150), yet the corner ends exactly where the pointer was let go, at (240, 190).
    EXPECT_EQ(box->m_SelPoint, 3);
    const std::vector<PathPoint> expected
        = { { 100, 100 }, { 240, 100 }, { 240, 190 }, { 100, 190 } };
    // Corner 1, opposite the dragged one, stays put. Corner 2 goes from (200, 100) to (240, 100)
    // and corner 4 from (100, 150) to (100, 190), so the sides stay level and upright.
    EXPECT_EQ(box->m_Points, expected);
    // Colours are written with red in the lowest byte, so 0x0000FF is red; the conversion turns it
    // into Qt's order before comparing.
    EXPECT_EQ(pixel(239, 189), render::toQRgb(0x0000FF)) << "the grabbed handle is red";
    // This was the place of corner 3's handle before the drag.
    EXPECT_EQ(pixel(199, 149), render::toQRgb(state.Page.BackColor)) << "the old frame is gone";
    // Moving a handle only corrects the waiting box; it must not put it into the scene.
    EXPECT_TRUE(objects().empty());

    // A press inside the box but away from the handles finishes it.
    click({ 150, 140 });
    ASSERT_EQ(objects().size(), 1u);
    // The finished object carries the corrected corners, not those of the first drag.
    const PointList points = objects().front()->ReadPoint();
    EXPECT_EQ(points.x, (std::vector<float> { 100, 240, 240, 100 }));
    EXPECT_EQ(points.y, (std::vector<float> { 100, 100, 190, 190 }));
}

// A press and release on one spot still makes a box, with all four corners at (50, 60).
TEST_F(DrawingTools, AClickMakesABoxOfFourEqualCornersAndAPressThereGrabsTheFirst)
{
    control->SelectTool(ToolDispatch::Rectangle);
    click({ 50, 60 });
    auto box = boxUnderConstruction(state);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->m_PointCount, 4);
    // One pixel right and two up from the point is still on the handle. All four handles lie
    // there, and the first one wins.
    press({ 51, 58 });
    EXPECT_EQ(box->m_SelPoint, 1);
    // The grab lasts while the button is held, so it is checked before the release.
    EXPECT_NE(box->m_Dragging, 0);
    release({ 51, 58 });
}

TEST_F(DrawingTools, TheBoxIsFinishedWhenThePageLosesTheFocus)
{
    // A child of the control, so that the focus can leave the page while the window stays active.
    QLineEdit other(control.get());
    other.show();
    control->SelectTool(ToolDispatch::Rectangle);
    drag({ 20, 30 }, { 60, 90 });
    // A repaint keeps the waiting box's frame and handles on show.
    control->Redraw();
    // One pixel up and left of the corner at (20, 30) lies on its green handle, which must survive
    // the redraw.
    EXPECT_EQ(pixel(19, 29), render::toQRgb(0x00FF00));
    other.setFocus();
    // The change of focus alone has finished the box; no further click was made.
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(objects().front()->ReadPoint().x, (std::vector<float> { 20, 60, 60, 20 }));
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
}

TEST_F(DrawingTools, ABoxNeverDrawnIsDroppedWhenThePageLosesTheFocus)
{
    // The same change of focus as above, but with the tool chosen and no drag made, so there is no
    // shape worth keeping.
    QLineEdit other(control.get());
    other.show();
    control->SelectTool(ToolDispatch::Rectangle);
    other.setFocus();
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow) << "the arrow tool comes back";
    // The history still holds its starting entry alone: dropping an empty shape is not a change to
    // undo.
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

TEST_F(DrawingTools, RepaintDuringTheDragShowsTheDrawingWithoutTheBand)
{
    // Something is in the drawing already, so that a redraw which loses the document would show up
    // in the comparison.
    testdrawings::addBox(*state.RootScene, 300, 300, 350, 350, 0xFF0000);
    control->Redraw();
    control->SelectTool(ToolDispatch::Rectangle);
    press({ 10, 10 });
    moveTo({ 100, 100 });
    // The screen holds the band and the image does not. This is what lets a drag go on without
    // touching the drawing itself.
    EXPECT_NE(page().screen(), pageWithoutShape()) << "the band shows";
    EXPECT_EQ(page().image(), pageWithoutShape()) << "over the drawing, not in it";
    control->Redraw();
    // A redraw in the middle of the drag wipes the band, and it stays away until the pointer moves
    // again.
    EXPECT_EQ(page().screen(), pageWithoutShape());
    // The next move draws the band at its new place only: nothing is left where it was.
    moveTo({ 120, 80 });
    moveTo({ 100, 100 });
    moveTo({ 120, 80 });
    release({ 120, 80 });
    click({ 630, 470 });
    // The box from the start and the new one. The reference picture is drawn from the scene, so it
    // now contains both, and any leftover of the band or the handles would make the screen differ.
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(page().screen(), pageWithoutShape());
}

TEST_F(DrawingTools, ChoosingAnotherToolFinishesTheShapeTheUserSees)
{
    control->SelectTool(ToolDispatch::Rectangle);
    drag({ 20, 20 }, { 120, 90 });
    ASSERT_NE(boxUnderConstruction(state), nullptr);
    // Kept here because CurrentObject no longer points to the box once another tool is chosen.
    auto box = boxUnderConstruction(state);
    control->SelectTool(ToolDispatch::Ellipse);
    EXPECT_EQ(box->canvas(), nullptr) << "the box no longer listens to the page";
    ASSERT_EQ(objects().size(), 1u) << "the box the user drew is kept";
    // The object in the scene is the very one the user was drawing, not a copy.
    EXPECT_EQ(objects().front(), box);
    // The starting entry and the box; choosing the ellipse tool adds none.
    EXPECT_EQ(state.UndoHistory->count(), 2) << "one change: the box";
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Ellipse);
    EXPECT_EQ(page().screen(), pageWithoutShape()) << "its frame and handles are gone";
    // The ellipse tool works at once.
    drag({ 10, 10 }, { 110, 60 });
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(objects().back()->TypeDraw(), TypeDraw::Ellipse);
    // The ellipse adds one more entry, so the change of tool did not merge the two shapes into one
    // step.
    EXPECT_EQ(state.UndoHistory->count(), 3);
    EXPECT_EQ(page().screen(), pageWithoutShape());
}

// Unlike a box that waits with its handles, which a change of tool keeps, a box whose drag is not
// over is thrown away.
TEST_F(DrawingTools, ADragStillUnderWayIsDroppedByEscape)
{
    control->SelectTool(ToolDispatch::Rectangle);
    press({ 20, 20 });
    moveTo({ 120, 90 });
    QTest::keyClick(&page(), Qt::Key_Escape);
    // The button comes up after Escape, as it would under a real hand, and this late release must
    // not bring the shape back.
    release({ 120, 90 });
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(page().screen(), pageWithoutShape()) << "the band is gone";
}

TEST_F(DrawingTools, UndoTakesAFinishedShapeAway)
{
    control->SelectTool(ToolDispatch::Ellipse);
    drag({ 10, 10 }, { 110, 60 });
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_TRUE(state.IsDirty);
    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(objects().empty());
    // The page must be repainted by Undo itself; the test asks for no redraw.
    EXPECT_EQ(page().image(), pageWithoutShape());
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(objects().size(), 1u);
}

TEST_F(DrawingTools, TheHintFollowsTheTool)
{
    // Starts listening before the first choice, so that the count of three means one hint for each
    // choice.
    QSignalSpy hints(control.get(), &DrawControl::MsgControl);
    control->SelectTool(ToolDispatch::Rectangle);
    control->SelectTool(ToolDispatch::Ellipse);
    control->SelectTool(ToolDispatch::Arrow);
    ASSERT_EQ(hints.count(), 3);
    EXPECT_EQ(hints.at(0).at(0).toString(),
        QStringLiteral("Press and Hold ''Ctrl'' Button to make a Cube"));
    EXPECT_EQ(hints.at(1).at(0).toString(),
        QStringLiteral("Press and Hold ''Ctrl'' Button to make a Circle"));
    EXPECT_EQ(hints.at(2).at(0).toString(), QStringLiteral("Select object"));
    // Back on the arrow tool, with nothing selected, the pointer is the plain one.
    EXPECT_EQ(control->MousePointer(), 0);
}

// ---- shortcuts and Escape ------------------------------------------------------------------

struct ShortcutCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    // The number of the tool that must be current after the key.
    int16_t tool;
};

// Shift picks the closed variant on L and P. The star carries Shift as well, as on keyboards where
// it is typed that way.
const ShortcutCase kShortcuts[] = {
    { "R_Rectangle", Qt::Key_R, {}, 8 },
    { "E_Ellipse", Qt::Key_E, {}, 10 },
    { "Star_RegularPolygon", Qt::Key_Asterisk, Qt::ShiftModifier, 9 },
    { "L_Polyline", Qt::Key_L, {}, 3 },
    { "ShiftL_FreePolygon", Qt::Key_L, Qt::ShiftModifier, 4 },
    { "P_FreeLine", Qt::Key_P, {}, 5 },
    { "ShiftP_ClosedFreeLine", Qt::Key_P, Qt::ShiftModifier, 6 },
    { "B_Curve", Qt::Key_B, {}, 7 },
    { "T_Text", Qt::Key_T, {}, 11 },
    { "S_Arrow", Qt::Key_S, {}, 1 },
};

class ToolShortcut : public DrawingTools, public ::testing::WithParamInterface<ShortcutCase>
{
};

TEST_P(ToolShortcut, ChoosesTheToolAndChangesNothing)
{
    const ShortcutCase &c = GetParam();
    // Starts from a drawing tool and not from the arrow, so that the row that leads to the arrow
    // has something to change.
    control->SelectTool(ToolDispatch::Curve);
    // Created after the first choice, so it counts the key's effect alone.
    QSignalSpy chosen(control.get(), &DrawControl::ToolChosen);
    QTest::keyClick(&page(), c.key, c.mods);
    EXPECT_EQ(tools().currentTool(), c.tool);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<int16_t>(), c.tool);
    // Choosing a tool leaves the document as it was: not dirty, and with no new history entry.
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ToolShortcut, ::testing::ValuesIn(kShortcuts),
    [](const auto &row) { return std::string(row.param.name); });

// N does not choose a tool of its own here: the box tool that was active gives way to the arrow.
TEST_F(DrawingTools, TheLetterForPointEditingHandsBackToTheArrow)
{
    control->SelectTool(ToolDispatch::Rectangle);
    QTest::keyClick(&page(), Qt::Key_N);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
}

TEST_F(DrawingTools, EscapeDropsTheShapeBeingDrawn)
{
    // The same rule as for the box, with a tool that would otherwise finish on release.
    control->SelectTool(ToolDispatch::Ellipse);
    press({ 10, 10 });
    moveTo({ 100, 80 });
    QTest::keyClick(&page(), Qt::Key_Escape);
    EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(state.CurrentObject, nullptr);
    release({ 100, 80 });
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(page().image(), pageWithoutShape());
    // A dropped shape must not leave the document marked as changed.
    EXPECT_FALSE(state.IsDirty);
}

// ---- the arrow tool ------------------------------------------------------------------------

class ArrowTool : public DrawingTools
{
protected:
    // The base goes first because it builds the control. The box is then put into the scene
    // directly, not drawn with a tool, so it adds nothing to the history and leaves the document
    // unmarked; the redraw brings it onto the page.
    void SetUp() override
    {
        DrawingTools::SetUp();
        box = testdrawings::addBox(*state.RootScene, 100, 100, 200, 150, 0x00FFFF);
        control->Redraw();
    }
    // A move with no button held, unless a press has not been released yet.
    void hover(QPoint p) { moveTo(p); }
    // Covers (100, 100) to (200, 150) with its middle at (150, 125); the points used in the tests
    // below are measured from this.
    ObjectPtr box;
};

// A drag that starts on the empty page draws a band and selects what lies wholly inside it;
// with Shift the band adds to the selection.
TEST_F(ArrowTool, ABandOnTheEmptyPageSelectsTheObjectsInsideIt)
{
    // Lies beside the first box, within the rows 80 to 200 of the first band; the third box begins
    // at row 250, below it.
    const ObjectPtr second = testdrawings::addBox(*state.RootScene, 300, 100, 350, 150, 0xFF00FF);
    const ObjectPtr third = testdrawings::addBox(*state.RootScene, 100, 250, 150, 300, 0xFF0000);
    control->Redraw();
    // Kept to show that selecting leaves the document's text unchanged.
    const std::string drawing = state.RootScene->Serialization();

    // While the band is dragged it shows, and only on the feedback.
    press({ 80, 80 });
    moveTo({ 250, 200 }, {});
    moveTo({ 380, 200 }, {});
    // The band's top edge runs along row 80, over the empty page.
    const auto inkOnTopEdge = [this] {
        // Looks at the columns 240 to 259, between the two upper boxes, and compares each with a
        // fresh drawing. Counting over twenty of them keeps the check from hanging on one pixel,
        // in case the line has gaps.
        int ink = 0;
        for (int x = 240; x < 260; ++x)
            ink += pixel(x, 80) != pageWithoutShape().pixel(x, 80) ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkOnTopEdge(), 0) << "the band shows";
    release({ 380, 200 });
    EXPECT_EQ(state.Selection, (ObjectList { box, second })) << "the third box is outside";
    // The last object the band took becomes the active one.
    EXPECT_EQ(state.ActiveObject, second);
    EXPECT_TRUE(box->Selected());
    EXPECT_EQ(inkOnTopEdge(), 0) << "no band is left behind";
    EXPECT_EQ(state.RootScene->Serialization(), drawing) << "selecting changes nothing";
    EXPECT_FALSE(state.IsDirty);

    // A band touching only part of an object leaves it out; Shift keeps what was selected.
    press({ 90, 240 }, Qt::ShiftModifier);
    // This band, from (90, 240) to (170, 320), encloses the third box and touches neither of the
    // others, so they can stay selected only because of Shift.
    moveTo({ 170, 320 }, Qt::ShiftModifier);
    release({ 170, 320 }, Qt::ShiftModifier);
    EXPECT_EQ(state.Selection, (ObjectList { box, second, third }));

    // Without Shift a new band starts afresh; a click on the empty page selects nothing.
    drag({ 280, 90 }, { 360, 160 });
    // The band from (280, 90) to (360, 160) encloses the second box alone, and the two selected
    // earlier are let go.
    EXPECT_EQ(state.Selection, ObjectList { second });
    click({ 500, 400 });
    EXPECT_TRUE(state.Selection.empty());
}

TEST_F(ArrowTool, AfterUndoAPressInTheMiddleSelectsTheObject)
{
    // The box was put into the scene without the history knowing. Starting the history now makes
    // Undo return to the box in its first place and not to a page without it.
    editor.PrepareToEdit();
    click({ 150, 125 });
    // Moves the box by (20, 10), so its middle goes to (160, 130) and comes back to (150, 125)
    // with Undo.
    drag({ 150, 125 }, { 170, 135 });
    ASSERT_TRUE(editor.Undo());
    // Read from the scene after Undo, since the object from before may have been replaced.
    const ObjectPtr restored = objects().front();
    // The pointer rests where the moved box's centre handle was, then presses.
    hover({ 150, 125 });
    click({ 150, 125 });
    // The press has to find the object in the restored scene; a handle remembered from the moved
    // box must not swallow it.
    EXPECT_EQ(state.Selection, ObjectList { restored });
    EXPECT_EQ(state.ActiveObject, restored);
}

TEST_F(ArrowTool, APressPicksTheObjectWithoutChangingTheDrawing)
{
    QSignalSpy menus(control.get(), &DrawControl::EnableMenusForSelection);
    QSignalSpy colours(control.get(), &DrawControl::ColorSelected);
    click({ 150, 125 });
    EXPECT_EQ(state.ActiveObject, box);
    ASSERT_EQ(state.Selection.size(), 1u);
    EXPECT_TRUE(box->Selected());
    EXPECT_EQ(menus.count(), 1);
    ASSERT_EQ(colours.count(), 2);
    // The first of the two reports carries the box's fill colour, so the owner can show it.
    EXPECT_EQ(colours.at(0).at(1).value<OleColor>(), 0x00FFFF);
    // Picking is no change: nothing to save, nothing to undo.
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

struct HoverCase
{
    const char *name;
    Pt at;
    // The pointer number the control must report over this spot.
    int16_t pointer;
    int16_t handle; // 0: not a handle
    char drag; // M move, R rotate, S scale, K skew, '-' none
};

// The spots are measured from the box (100, 100) to (200, 150): its middle moves, 20 pixels right
// of its right edge rotates, corners scale and the middles of the sides skew. Handle numbers run
// clockwise from the top left: 1 there, 2 top middle, 3 top right, 5 bottom right, 8 left middle.
const HoverCase kHovers[] = {
    { "CentreIsTheMoveSpot", { 150, 125 }, 19, 0, 'M' },
    { "RightOfTheBoxIsTheRotationSpot", { 220, 125 }, 12, 0, 'R' },
    { "TopMiddleSkews", { 150, 97 }, 13, 2, 'K' },
    { "BottomRightScales", { 203, 153 }, ToolView::SizeNwSePointer, 5, 'S' },
    { "TopRightScales", { 205, 96 }, ToolView::SizeNeSwPointer, 3, 'S' },
    { "LeftMiddleSkews", { 98, 125 }, 14, 8, 'K' },
    // The top-left corner's window reaches 6 pixels to either side.
    { "JustLeftOfTheTopLeftCorner", { 95, 97 }, ToolView::SizeNwSePointer, 1, 'S' },
    { "InsideAwayFromTheSpots", { 150, 140 }, 0, 0, '-' },
};

class ArrowHover : public ArrowTool, public ::testing::WithParamInterface<HoverCase>
{
};

TEST_P(ArrowHover, ShowsTheSpotsPointer)
{
    const HoverCase &c = GetParam();
    // A plain click selects the box and arms its handles; without it no spot would answer the
    // pointer.
    click({ 150, 125 });
    ASSERT_EQ(tools().XminBox, 100);
    ASSERT_EQ(tools().YminBox, 100);
    ASSERT_EQ(tools().XmaxBox, 200);
    ASSERT_EQ(tools().YmaxBox, 150);
    // Goes to the empty page first, so the pointer really arrives at the spot and the result
    // cannot be left over from the click in the middle.
    hover({ 60, 300 });
    hover({ c.at.x, c.at.y });
    EXPECT_EQ(control->MousePointer(), c.pointer);
    const ToolDispatch &t = tools();
    // All four flags are compared, not just the expected one: two set at once would make the next
    // drag ambiguous.
    EXPECT_EQ(t.DragMove, c.drag == 'M');
    EXPECT_EQ(t.DragRotate, c.drag == 'R');
    EXPECT_EQ(t.DragScale, c.drag == 'S');
    EXPECT_EQ(t.DragSkew, c.drag == 'K');
    // HandleIndex is checked for handles alone; for the other spots the row makes no claim about
    // it.
    if (c.handle) {
        EXPECT_EQ(t.HandleIndex, c.handle);
    }
    const Qt::CursorShape shape = page().cursor().shape();
    // The two slanted pointers are Qt's own shapes. The rest are bitmaps, and that includes
    // pointer 0 inside the box.
    if (c.pointer == ToolView::SizeNwSePointer)
        EXPECT_EQ(shape, Qt::SizeFDiagCursor);
    else if (c.pointer == ToolView::SizeNeSwPointer)
        EXPECT_EQ(shape, Qt::SizeBDiagCursor);
    else
        EXPECT_EQ(shape, Qt::BitmapCursor);
}

INSTANTIATE_TEST_SUITE_P(ExampleBox, ArrowHover, ::testing::ValuesIn(kHovers),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ArrowTool, AShiftPressFirstArmsNoHandles)
{
    // The press with Shift selects the box but does not prepare it for dragging.
    click({ 150, 125 }, Qt::ShiftModifier);
    EXPECT_TRUE(box->Selected());
    hover({ 150, 125 });
    EXPECT_EQ(control->MousePointer(), 0) << "no spot until a plain press";
    click({ 150, 125 });
    // One pixel away from the click, so that the pointer really moves, and still on the middle
    // spot.
    hover({ 151, 125 });
    EXPECT_EQ(control->MousePointer(), 19);
}

TEST_F(ArrowTool, ShiftPressesAddAndRemoveObjects)
{
    ObjectPtr other = testdrawings::addBox(*state.RootScene, 300, 100, 400, 150, 0xFF00FF);
    control->Redraw();
    click({ 150, 125 });
    click({ 350, 125 }, Qt::ShiftModifier);
    EXPECT_EQ(state.Selection, (ObjectList { box, other }));
    EXPECT_TRUE(box->Selected());
    EXPECT_TRUE(other->Selected());
    // Pressing a selected object with Shift takes it out, and this happens on the press; the
    // release comes after the checks.
    press({ 150, 125 }, Qt::ShiftModifier);
    EXPECT_FALSE(box->Selected());
    EXPECT_EQ(state.Selection, (ObjectList { other }));
    // With the selection changed this way the handle box is emptied, so no spot of the old
    // selection can be grabbed.
    EXPECT_EQ(tools().XminBox, 0);
    EXPECT_EQ(tools().XmaxBox, 0);
    release({ 150, 125 }, Qt::ShiftModifier);
}

TEST_F(ArrowTool, APlainPressOnAThirdObjectSelectsItAlone)
{
    ObjectPtr second = testdrawings::addBox(*state.RootScene, 300, 100, 400, 150, 0xFF00FF);
    ObjectPtr third = testdrawings::addBox(*state.RootScene, 100, 300, 200, 350, 0x00FF00);
    // At zoom 2 the second box covers (600, 200) to (800, 300) and the third (200, 600) to (400,
    // 700), so the clicks below fall in their middles.
    control->setZoomFactor(2.0f);
    // At zoom 2 the boxes cover twice the canvas pixels.
    click({ 300, 250 });
    click({ 700, 250 }, Qt::ShiftModifier);
    ASSERT_EQ(state.Selection.size(), 2u);
    // One gesture does both: the press replaces the selection by the third box, and the drag moves
    // it by 60 and 40 pixels, which is 30 and 20 drawing units.
    drag({ 300, 650 }, { 360, 690 });
    EXPECT_EQ(state.Selection, ObjectList { third });
    EXPECT_FALSE(box->Selected());
    // Read at zoom 1, so the results are drawing units whatever the page's zoom: 100 + 30 = 130
    // and 300 + 20 = 320.
    auto firstX = [](const ObjectPtr &o) { return o->ReadTrPoint(1.0f).x.front(); };
    auto firstY = [](const ObjectPtr &o) { return o->ReadTrPoint(1.0f).y.front(); };
    EXPECT_EQ(firstX(box), 100) << "the others stay";
    EXPECT_EQ(firstX(second), 300);
    EXPECT_EQ(firstX(third), 130) << "the pressed object moves";
    EXPECT_EQ(firstY(third), 320);
    EXPECT_TRUE(state.IsDirty);
    // The starting entry and one for the move: the steps of a drag do not each add their own.
    EXPECT_EQ(state.UndoHistory->count(), 2);
}

TEST_F(ArrowTool, DraggingOneObjectMovesItAndClickingDoesNot)
{
    // Selects the box first, so the drag starts on the armed middle spot.
    click({ 150, 125 });
    EXPECT_EQ(box->ReadTrPoint(1.0f).x.front(), 100) << "a click moves nothing";
    QSignalSpy hints(control.get(), &DrawControl::MsgControl);
    drag({ 150, 125 }, { 170, 115 });
    // The drag goes 20 to the right and 10 up: the left edge from 100 to 120, the top from 100 to
    // 90.
    EXPECT_EQ(box->ReadTrPoint(1.0f).x.front(), 120);
    EXPECT_EQ(box->ReadTrPoint(1.0f).y.front(), 90);
    QStringList texts;
    for (const auto &h : hints)
        texts << h.at(0).toString();
    // During the drag the hint gives the start and the present place; the next one gives the whole
    // distance moved. Afterwards the tool's usual hint returns.
    EXPECT_TRUE(texts.contains(QStringLiteral("Move X:150.0 Y:125.0 DX:170.0 DY:115.0")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Move X:20.0 Y:-10.0")));
    EXPECT_EQ(texts.last(), QStringLiteral("Select object"));
    // The handle box follows the object, or the next drag would look for the handles in the old
    // place.
    EXPECT_EQ(tools().XminBox, 120);
    EXPECT_EQ(page().image(), pageWithoutShape()) << "no outline is left";
}

TEST_F(ArrowTool, APressOnTheEmptyPage)
{
    QSignalSpy menus(control.get(), &DrawControl::EnableMenusForSelection);
    // Nothing was active: nothing at all happens.
    press({ 400, 400 });
    EXPECT_EQ(menus.count(), 0);
    release({ 400, 400 });
    // Something was active: it is deselected and the owner told.
    click({ 150, 125 });
    ASSERT_TRUE(box->Selected());
    // Forgets the signals from selecting the box, so that the count belongs to the press on the
    // empty page.
    menus.clear();
    press({ 400, 400 });
    EXPECT_EQ(menus.count(), 1);
    // Checked before the release: the press alone deselects.
    EXPECT_FALSE(box->Selected());
    EXPECT_EQ(state.ActiveObject, nullptr);
    EXPECT_EQ(tools().XmaxBox, 0);
    release({ 400, 400 });
}

TEST_F(ArrowTool, RightPressOpensTheMenuWithoutSelecting)
{
    click({ 150, 125 }, {}, Qt::RightButton);
    // The object under the pointer becomes the active one, so a menu has something to act on,
    // while the selection stays as it was.
    EXPECT_EQ(state.ActiveObject, box);
    EXPECT_FALSE(box->Selected());
}

TEST_F(ArrowTool, ArrowKeysMoveBy1OverTheZoom)
{
    control->setZoomFactor(2.0f);
    // The middle of the box at zoom 2.
    click({ 300, 250 });
    ASSERT_TRUE(box->Selected());
    QTest::keyClick(&page(), Qt::Key_Right);
    auto shape = std::dynamic_pointer_cast<ShapeObject>(box);
    ASSERT_NE(shape, nullptr);
    // A key moves by one canvas pixel, and 1 / 2 is half a drawing unit. The move goes into the
    // path's matrix: m31 is the shift across, m32 the shift down, so Up makes it negative.
    EXPECT_FLOAT_EQ(shape->path()->matrix().m31, 0.5f);
    QTest::keyClick(&page(), Qt::Key_Up);
    EXPECT_FLOAT_EQ(shape->path()->matrix().m32, -0.5f);
    EXPECT_TRUE(state.IsDirty);
    // The starting entry and one for each of the two keys.
    EXPECT_EQ(state.UndoHistory->count(), 3);
    // Other keys move nothing and change nothing.
    QTest::keyClick(&page(), Qt::Key_Q);
    EXPECT_EQ(state.UndoHistory->count(), 3);
}

TEST_F(ArrowTool, DeleteRemovesTheSelection)
{
    click({ 150, 125 });
    QTest::keyClick(&page(), Qt::Key_Delete);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 2);
    // The page is repainted without the box and its marks, with no redraw asked for by the test.
    EXPECT_EQ(page().image(), pageWithoutShape());
    // Nothing selected: nothing happens.
    QTest::keyClick(&page(), Qt::Key_Delete);
    // A second Delete must not add an entry, or Undo would have a step that changes nothing.
    EXPECT_EQ(state.UndoHistory->count(), 2);
}

TEST_F(ArrowTool, ChoosingADrawingToolClearsTheSelectionAndItsMarks)
{
    click({ 150, 125 });
    ASSERT_TRUE(box->Selected());
    // The selection belongs to the arrow tool, so it is let go before another tool takes over the
    // page.
    control->SelectTool(ToolDispatch::Rectangle);
    EXPECT_FALSE(box->Selected());
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_EQ(page().image(), pageWithoutShape());
    // The arrow's own handlers stay silent while a drawing tool is chosen.
    click({ 150, 125 });
    // The click lands on the box but goes to the rectangle tool, so nothing is selected.
    EXPECT_FALSE(box->Selected());
}

} // namespace
