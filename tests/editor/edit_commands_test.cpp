// Editing commands and transforms of the selection, at the editor level over a page that is an
// image: the clipboard, stacking order, locking, the transform routines, point editing, Make
// Curve and Property.
#include "common/image_tool_view.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/ToolDispatch.h"
#include "render/Canvas.h"
#include "tools/LmText.h"

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared, so the recording interface comes before the
// state and the editor, and goes after them. Googletest builds a new fixture for each test, so
// counts, clipboard and history start afresh.
class EditCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view is built before the dispatcher, so it cannot be handed over in the view's
        // constructor and is connected here, before a test runs a command.
        view.listenTo(tools);
        editor.PrepareToEdit();
    }
    // Puts the box straight into the scene without a command, so view.changes stays 0. Each call
    // starts the history again: after three boxes and one command, a single Undo leads back to all
    // three boxes.
    ObjectPtr box(int l, int t, int r, int b)
    {
        ObjectPtr o = testdrawings::addBox(*state.RootScene, l, t, r, b, 0x00FF00);
        view.Redraw();
        // The history starts with the drawing as it is now.
        editor.PrepareToEdit();
        return o;
    }
    // Makes the object the whole selection and also the active object, and copies its bounds into
    // the dispatcher's box. Commands differ in which of these they use, so a test that needs them
    // to disagree calls select() and sets ActiveObject itself.
    void pick(const ObjectPtr &o)
    {
        ModLumeno::ClearSelection(state);
        ModLumeno::AddToSelection(state, o);
        state.ActiveObject = o;
        o->Bound(tools.XminBox, tools.YminBox, tools.XmaxBox, tools.YmaxBox);
    }
    // Does not set ActiveObject. A test that needs one assigns it after this call.
    void select(const ObjectList &objects)
    {
        ModLumeno::ClearSelection(state);
        for (const ObjectPtr &o : objects)
            ModLumeno::AddToSelection(state, o);
    }
    // Bottom object first. The list is fetched through state.RootScene at each call, and tests
    // look objects up here again after an Undo instead of trusting pointers they got earlier.
    const ObjectList &objects() const { return state.RootScene->SceneObjects(); }
    // Returns the corners with the object's transformation applied, where ReadPoint is used for
    // the corners as stored. A box starts at its top left corner and goes clockwise on screen, so
    // index 2 is the bottom right.
    std::vector<std::pair<float, float>> points(const ObjectPtr &o) const
    {
        PointList p = o->ReadTrPoint(1);
        std::vector<std::pair<float, float>> out;
        for (int i = 0; i < p.count(); ++i)
            out.emplace_back(p.x[size_t(i)], p.y[size_t(i)]);
        return out;
    }

    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    ImageToolView view { editor };
    ToolDispatch tools { editor, view };
};

// ---- the clipboard --------------------------------------------------------------------------

TEST_F(EditCommandsTest, CopyThenPasteAddsAnIdenticalObjectOnTopAsOneChange)
{
    ObjectPtr a = box(10, 10, 60, 40);
    pick(a);
    tools.CopyObject();
    EXPECT_EQ(recording->clipboard, a->Serialization());
    // The copy must not count as an edit, otherwise the two counts below would be one higher.
    EXPECT_EQ(view.changes, 0) << "copying changes nothing in the drawing";
    tools.PasteObject();
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(objects()[1]->Serialization(), a->Serialization());
    EXPECT_EQ(view.changes, 1);
    // One snapshot from box() and one from the paste. The copy adds none.
    EXPECT_EQ(state.UndoHistory->count(), 2);
    // The pasted object, where its text put it, is what the user now holds.
    EXPECT_EQ(state.Selection, ObjectList { objects()[1] });
    EXPECT_TRUE(objects()[1]->Selected());
    EXPECT_FALSE(objects()[0]->Selected());
    EXPECT_EQ(state.ActiveObject, objects()[1]);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(objects().size(), 1u);
}

// The clipboard gets b alone although a is removed with it, so pasting afterwards would bring back
// only b. The unselected c stays, and both removals count as one change.
TEST_F(EditCommandsTest, CutTakesOnlyTheActiveObjectsTextAndRemovesTheWholeSelection)
{
    ObjectPtr a = box(10, 10, 60, 40), b = box(100, 10, 160, 40), c = box(200, 10, 260, 40);
    select({ a, b });
    state.ActiveObject = b;
    tools.CutObject();
    EXPECT_EQ(recording->clipboard, b->Serialization());
    EXPECT_EQ(objects(), (ObjectList { c }));
    EXPECT_EQ(view.changes, 1);
}

// The box exists but is neither selected nor active. The marker text shows that the clipboard is
// left as it was, and not overwritten with an empty text.
TEST_F(EditCommandsTest, CopyAndCutWithoutAnActiveObjectDoNothing)
{
    box(10, 10, 60, 40);
    recording->clipboard = "kept";
    tools.CopyObject();
    tools.CutObject();
    EXPECT_EQ(recording->clipboard, "kept");
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(view.changes, 0);
}

TEST_F(EditCommandsTest, APasteThatCannotBeReadLeavesTheDrawingAndSaysWhy)
{
    box(10, 10, 60, 40);
    const std::string before = state.RootScene->Serialization();
    // The inner object has a word where DrawWidth needs a number, so reading fails after the outer
    // object has already been opened. Comparing the whole scene's text shows that no half-read
    // object stays behind.
    recording->clipboard = "RectAngle( IsBox(True) RectAngle( DrawWidth(wide) ))";
    tools.PasteObject();
    EXPECT_EQ(state.RootScene->Serialization(), before);
    EXPECT_EQ(view.changes, 0);
    ASSERT_EQ(recording->messages.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the message starts with these words.
    EXPECT_EQ(recording->messages[0].text.rfind("Error 13 pasting the drawing.", 0), 0u)
        << recording->messages[0].text;
}

TEST_F(EditCommandsTest, ClearEmptiesTheClipboard)
{
    recording->clipboard = testdrawings::boxText(1, 1, 5, 5);
    tools.ClearObject();
    EXPECT_EQ(recording->clipboard, "");
}

// ---- stacking order -------------------------------------------------------------------------

struct OrderCase
{
    const char *name;
    std::vector<int> selected; // indexes into the drawing a, b, c, d, bottom first
    // As the rows show, 0 moves to the front, 1 to the back, 2 one step forward and 3 one step
    // backward. Another value, such as 7, leaves the order alone.
    int16_t order;
    // The same original indexes in their new order, again bottom first: { 1, 2, 3, 0 } means that
    // a has ended on top.
    std::vector<int> after;
};

// With a and b selected and moved forward, b passes c to give a c b d, then a passes c to give c a
// b d, which is { 2, 0, 1, 3 }. Taking a first would only swap it with b, so the upper one has to
// go first. Moving backward mirrors this, with the lower one first.
const OrderCase kOrders[] = {
    { "BottomToFront", { 0 }, 0, { 1, 2, 3, 0 } },
    { "TopToBack", { 3 }, 1, { 3, 0, 1, 2 } },
    { "OneForward", { 1 }, 2, { 0, 2, 1, 3 } },
    { "OneBackward", { 2 }, 3, { 0, 2, 1, 3 } },
    // Several: each steps past its nearest unselected neighbour, none is duplicated.
    { "TwoApartForward", { 0, 2 }, 2, { 1, 0, 3, 2 } },
    { "TwoAdjacentForward", { 0, 1 }, 2, { 2, 0, 1, 3 } },
    { "TwoAdjacentBackward", { 2, 3 }, 3, { 0, 2, 3, 1 } },
    { "TopForwardStays", { 3 }, 2, { 0, 1, 2, 3 } },
    { "UnknownOrder", { 1 }, 7, { 0, 1, 2, 3 } },
};

class StackingOrder : public EditCommandsTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(StackingOrder, MovesTheSelection)
{
    const OrderCase &c = GetParam();
    // A braced list is evaluated from left to right, so the boxes are stacked a, b, c, d from the
    // bottom, as the indexes in the table assume.
    const ObjectList all
        = { box(10, 10, 20, 20), box(30, 10, 40, 20), box(50, 10, 60, 20), box(70, 10, 80, 20) };
    ObjectList chosen;
    for (int i : c.selected)
        chosen.push_back(all[size_t(i)]);
    select(chosen);
    tools.SetObjectOrder(c.order);
    ObjectList expected;
    for (int i : c.after)
        expected.push_back(all[size_t(i)]);
    EXPECT_EQ(objects(), expected);
    // A command that leaves the order as it was must not be reported as a change. This is the case
    // for the top object moved forward and for the unknown order.
    EXPECT_EQ(view.changes, expected == all ? 0 : 1);
    EXPECT_GE(view.redraws, 1);
}

// The row's name becomes part of the test's name, so it must be unique within the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Orders, StackingOrder, ::testing::ValuesIn(kOrders),
    [](const auto &row) { return std::string(row.param.name); });

// ---- lock -----------------------------------------------------------------------------------

TEST_F(EditCommandsTest, LockAndUnlockTheActiveObject)
{
    ObjectPtr a = box(10, 10, 60, 40);
    pick(a);
    tools.SetActiveLock(true);
    EXPECT_TRUE(a->ObjLock());
    // The command sets both the object's own lock and the lock flag in the editor state.
    EXPECT_TRUE(state.LockObject);
    EXPECT_EQ(view.changes, 1);
    EXPECT_FALSE(tools.MoveSelected(5, 5)) << "a locked object does not move";
    tools.SetActiveLock(false);
    EXPECT_FALSE(a->ObjLock());
    // Unlocking has to work on an object that is locked, unlike the move above, and is a change of
    // its own.
    EXPECT_EQ(view.changes, 2);
    EXPECT_TRUE(tools.MoveSelected(5, 5));
}

// The box is in the drawing but not active, so the flag in the state is set while the box keeps
// its own.
TEST_F(EditCommandsTest, LockWithoutAnActiveObjectOnlyStoresTheFlag)
{
    ObjectPtr a = box(10, 10, 60, 40);
    tools.SetActiveLock(true);
    EXPECT_TRUE(state.LockObject);
    EXPECT_FALSE(a->ObjLock());
    EXPECT_EQ(view.changes, 0);
}

// ---- transforms -----------------------------------------------------------------------------

TEST_F(EditCommandsTest, PanelRotationTurnsAboutTheActiveBoxAndAddsTheAngle)
{
    ObjectPtr a = box(100, 100, 200, 200), b = box(300, 100, 320, 120);
    select({ a, b });
    state.ActiveObject = a;
    // Starting b at 10 tells adding from setting: 10 + 90 gives 100, where a plain assignment
    // would give 90.
    b->setAngle(10);
    tools.TransformRotate(90);
    // A quarter turn clockwise on screen about (150, 150): (100, 100) goes to (200, 100).
    const auto p = points(a);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0].first, 200, 0.01);
    EXPECT_NEAR(p[0].second, 100, 0.01);
    EXPECT_FLOAT_EQ(a->Angle(), 90);
    EXPECT_FLOAT_EQ(b->Angle(), 100);
    EXPECT_EQ(view.changes, 1);
    ASSERT_TRUE(editor.Undo());
    // Looked up again, since Undo may have put another object in the place of a.
    EXPECT_EQ(objects()[0]->Angle(), 0);
    EXPECT_NEAR(points(objects()[0])[0].first, 100, 0.01);
}

TEST_F(EditCommandsTest, LockedObjectsAreSkippedAndNothingChangedIsNoChange)
{
    ObjectPtr a = box(100, 100, 200, 200);
    pick(a);
    // Set on the object directly and not through SetActiveLock, so the lock itself does not count
    // as a change and view.changes must still be 0 at the end.
    a->setObjLock(true);
    EXPECT_FALSE(tools.RotateSelected(45, 100, 100, 200, 200));
    tools.TransformScale(200, 200);
    tools.TransformSkew(110, 100);
    tools.TransformMirror(1, 1);
    EXPECT_EQ(view.changes, 0);
    // Compared exactly, without a tolerance, because a skipped object's points must not have been
    // recalculated.
    EXPECT_EQ(points(a)[0], std::make_pair(100.0f, 100.0f));
    EXPECT_EQ(a->Angle(), 0);
}

struct PanelCase
{
    const char *name;
    int kind; // 0 scale, 1 skew, 2 mirror
    // For scale and skew these are percentages for x and y, where 100 leaves that direction as it
    // is. For mirror they are flags, 1 or 0.
    float a, b;
    // Where the box's corners (100, 100) and (200, 150) go.
    std::pair<float, float> topLeft, bottomRight;
    std::string readOut;
};

// Scale5000 multiplies the x offset of -50 by 50, so the left edge goes to 150 - 2500 = -2350.
// Scale60 turns the offsets (-50, -25) into (-30, -15), giving (120, 110). SkewH20 uses 120 - 100
// = 20 percent: at y = 100 the shift is -0.2 * -25 = 5, giving 105. MirrorBoth swaps (-50, -25)
// into (-25, -50), giving (125, 75).
const PanelCase kPanelCases[] = {
    // About the box's centre (150, 125).
    { "Scale5000", 0, 5000, 100, { -2350, 100 }, { 2650, 150 }, "Scale X:5000.0 Y:100.0" },
    { "Scale60", 0, 60, 60, { 120, 110 }, { 180, 140 }, "Scale X:60.0 Y:60.0" },
    // x' = x - 0.2 (y - 125).
    { "SkewH20", 1, 120, 100, { 105, 100 }, { 195, 150 }, "Skew X:120.0 Y:100.0" },
    { "MirrorVertical", 2, 1, 0, { 100, 150 }, { 200, 100 }, "" },
    { "MirrorHorizontal", 2, 0, 1, { 200, 100 }, { 100, 150 }, "" },
    // Across the diagonal through the centre: the x and y offsets swap.
    { "MirrorBoth", 2, 1, 1, { 125, 75 }, { 175, 175 }, "" },
};

class PanelTransform : public EditCommandsTest, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PanelTransform, WorksAboutTheActiveBoxCentre)
{
    const PanelCase &c = GetParam();
    ObjectPtr a = box(100, 100, 200, 150);
    pick(a);
    if (c.kind == 0)
        tools.TransformScale(c.a, c.b);
    else if (c.kind == 1)
        tools.TransformSkew(c.a, c.b);
    else
        tools.TransformMirror(int16_t(c.a), int16_t(c.b));
    const auto p = points(a);
    ASSERT_EQ(p.size(), 4u);
    // Points keep their index when they move. After a mirror, index 0 is still the corner that
    // began at the top left, wherever it now lies.
    EXPECT_NEAR(p[0].first, c.topLeft.first, 0.01);
    EXPECT_NEAR(p[0].second, c.topLeft.second, 0.01);
    EXPECT_NEAR(p[2].first, c.bottomRight.first, 0.01);
    EXPECT_NEAR(p[2].second, c.bottomRight.second, 0.01);
    EXPECT_EQ(tools.HandleIndex, 0);
    EXPECT_EQ(view.changes, 1);
    if (!c.readOut.empty()) {
        // front() on an empty vector is undefined, so the test has to stop here if there is no
        // hint. Mirror rows have an empty readOut and skip this check.
        ASSERT_FALSE(view.hints.empty());
        EXPECT_EQ(view.hints.front(), c.readOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelTransform, ::testing::ValuesIn(kPanelCases),
    [](const auto &row) { return std::string(row.param.name); });

// The first call has a selection but no active object. The second has an active object, but both
// flags are 0, so there is no direction to mirror in.
TEST_F(EditCommandsTest, MirrorWithoutAnActiveObjectOrABoxDoesNothing)
{
    ObjectPtr a = box(100, 100, 200, 150);
    select({ a });
    tools.TransformMirror(1, 0);
    state.ActiveObject = a;
    tools.TransformMirror(0, 0);
    EXPECT_EQ(view.changes, 0);
}

TEST_F(EditCommandsTest, ClearTransformResetsLockedObjectsToo)
{
    ObjectPtr a = box(100, 100, 200, 150);
    pick(a);
    tools.TransformRotate(30);
    // Locked after the rotation, since a locked object would have been skipped by it. Unlike the
    // other transforms, ClearTransform ignores the lock.
    a->setObjLock(true);
    tools.ClearTransform();
    EXPECT_EQ(a->Angle(), 0);
    EXPECT_EQ(points(a)[0], std::make_pair(100.0f, 100.0f));
    // The rotation is the first change and the reset the second.
    EXPECT_EQ(view.changes, 2);
}

// ---- point editing, Make Curve, Property ----------------------------------------------------

struct EditPointsCase
{
    const char *name;
    const char *answer;
    int corners; // 0: unchanged
};

// 2 and 21 lie just outside the allowed range of 3 to 20. An answer that is not a number, or a
// cancelled question, also leaves the polygon alone. 3.5 is halfway between 3 and 4 and goes to
// the even one, 4.
const EditPointsCase kEditPoints[] = {
    { "Seven", "7", 7 },
    { "Two", "2", 0 },
    { "TwentyOne", "21", 0 },
    { "Word", "abc", 0 },
    { "HalfRoundsToEven", "3.5", 4 },
    { "Cancelled", "", 0 },
};

class EditPoints : public EditCommandsTest, public ::testing::WithParamInterface<EditPointsCase>
{
};

TEST_P(EditPoints, GivesTheRegularPolygonItsCorners)
{
    const EditPointsCase &c = GetParam();
    // The object is made in a scene of its own, so its type can be changed before it joins the
    // drawing that is tested.
    auto scene = testdrawings::sceneOf({ testdrawings::boxText(0, 0, 100, 100) });
    ObjectPtr polygon = scene->SceneObjects().front();
    polygon->setTypeDraw(TypeDraw::Polygon);
    polygon->MakeTransformation(1);
    state.RootScene->append(polygon);
    pick(polygon);
    recording->inputAnswers = { c.answer };
    tools.EditPoints();
    // One question only: a refused answer is not followed by a second prompt.
    ASSERT_EQ(recording->inputPrompts.size(), 1u);
    EXPECT_EQ(recording->inputPrompts[0], "Number of points (3-20)|Polygon");
    const PointList p = polygon->ReadPoint();
    if (c.corners == 0) {
        // The polygon was made from a box, so its four corners are what has to remain.
        EXPECT_EQ(p.count(), 4);
        EXPECT_EQ(view.changes, 0);
        return;
    }
    ASSERT_EQ(p.count(), c.corners);
    // These are the point types of the Windows PolyDraw function: 6 moves to a point, 2 draws a
    // line to it, and 3 is 2 with the closing flag 1 added. The first point must therefore be 6
    // and the last 3, with lines between them.
    EXPECT_EQ(p.types.front(), 6);
    EXPECT_EQ(p.types.back(), 3);
    for (int i = 1; i + 1 < c.corners; ++i)
        EXPECT_EQ(p.types[size_t(i)], 2);
    const std::vector<PathPoint> expected = lmnStuff::EllipsePolygon(c.corners, 0, 0, 100, 100);
    for (int i = 0; i < c.corners; ++i) {
        EXPECT_EQ(p.x[size_t(i)], float(expected[size_t(i)].x));
        EXPECT_EQ(p.y[size_t(i)], float(expected[size_t(i)].y));
    }
    // A check that does not rely on EllipsePolygon: the first corner lies at the bottom centre of
    // the 100 by 100 box, as y grows downwards.
    if (c.corners == 7) {
        EXPECT_EQ(p.x[0], 50);
        EXPECT_EQ(p.y[0], 100);
    }
    EXPECT_EQ(view.changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditPoints, ::testing::ValuesIn(kEditPoints),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(EditCommandsTest, MakeCurveTurnsARectangleIntoAPathOnTopWithoutTheClipboard)
{
    ObjectPtr a = box(10, 10, 110, 60), b = box(200, 10, 220, 30);
    pick(a);
    recording->clipboard = "the user's text";
    // Only builds the text. The single change counted at the end belongs to MakeCurve below.
    const std::string text = tools.MakeCurveText();
    EXPECT_EQ(text,
        "PolyDraw(PolyDraw( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(65280) "
        "FillColor2(0) FillMode(1) Pattern() Gradient(0) FillStyle(0) TypeDraw(9) TextDraw() "
        "CurrentX(0) CurrentY(0) TypeFill(0) ObjLock(False) Blend(0) Shade(False) AlingText(0) "
        "Bold(0) Charset(0) Italic(0) Name() Size(0) Strikethrough(0) Underline(0) Weight(400) "
        "Angle(0)\rTransformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)"
        "\r\n    X(10) Y(10) P(6)\r\n    X(110) Y(10) P(2)\r\n    X(110) Y(60) P(2)"
        "\r\n    X(10) Y(60) P(3)))");
    tools.MakeCurve();
    ASSERT_EQ(objects().size(), 2u);
    // The rectangle was at the bottom. It is removed and its curve is added on top, so b moves
    // down to index 0.
    EXPECT_EQ(objects()[0], b);
    EXPECT_EQ(objects()[1]->TypeDraw(), 9);
    EXPECT_EQ(objects()[1]->ReadPoint().count(), 4);
    EXPECT_EQ(recording->clipboard, "the user's text");
    EXPECT_EQ(view.changes, 1);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(objects().size(), 2u);
    // The drawing has two objects both before and after the Undo, so the size alone proves little.
    // The type at index 0 shows that the rectangle is back at the bottom.
    EXPECT_EQ(objects()[0]->TypeDraw(), TypeDraw::RectAngle);
}

TEST_F(EditCommandsTest, MakeCurveOfATextTakesItsOutlineAndOfAGroupNothing)
{
    auto t = std::make_shared<LmText>();
    t->setSerialization("Text( TypeDraw(6) TextDraw(IT) Name(Arial) Size(40) IsClosed(True) "
                        "NumPoints(4) X(50) Y(50) P(6) X(250) Y(50) P(2) X(250) Y(150) P(2) "
                        "X(50) Y(150) P(3))");
    t->MakeTransformation(1);
    state.RootScene->append(t);
    pick(t);
    const std::string text = tools.MakeCurveText();
    // The outline depends on the installed fonts, so the test checks the start of the text, that
    // it has points, and that the curve lies within the text's box from x = 50 to 250, but no
    // exact coordinates.
    ASSERT_EQ(text.rfind("PolyDraw(PolyDraw( DrawWidth(", 0), 0u);
    // Two capitals without curves: each a closed outline that starts with a move.
    EXPECT_NE(text.find(" P(6)"), std::string::npos);
    EXPECT_EQ(text.find("NumPoints(0)"), std::string::npos);
    tools.MakeCurve();
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(objects()[0]->TypeDraw(), 9);
    float l, tp, r, b;
    objects()[0]->Bound(l, tp, r, b);
    EXPECT_GT(l, 50);
    EXPECT_LT(r, 250);

    auto group = std::make_shared<lmnScene>(state.RootScene->factory());
    state.RootScene->append(group);
    pick(group);
    // A group gives an empty text, and MakeCurve then leaves it in place. The curve from before
    // and the group make the two objects counted below.
    EXPECT_EQ(tools.MakeCurveText(), "");
    tools.MakeCurve();
    EXPECT_EQ(objects().size(), 2u);
}

TEST_F(EditCommandsTest, PropertyShowsTheBoxAndSettings)
{
    ObjectPtr a = box(10, 20, 110, 70);
    pick(a);
    float l, t, r, b;
    a->Bound(l, t, r, b);
    // Checked before the message is, so that a box with other bounds fails here and not as a
    // difference inside a long text.
    ASSERT_EQ(l, 10);
    ASSERT_EQ(t, 20);
    tools.Property();
    ASSERT_EQ(recording->messages.size(), 1u);
    const auto &m = recording->messages[0];
    EXPECT_EQ(m.icon, UiServices::Icon::Information);
    EXPECT_EQ(m.title, "Tessary Draw");
    // Lines are parted by a carriage return alone. FillColor1 is the box's 0x00FF00 in decimal,
    // 65280, and the object's own Info() is inserted between the bounds and the settings.
    EXPECT_EQ(m.text,
        "StartX: 10 - StartY: 20\rEndX: 110 - EndY: 70\r" + a->Info()
            + "\rFillColor1: 65280\rFillColor2: 0\rForeColor: 0\rFillMode: 1\rFillStyle: 0"
              "\rGradient: 0\rBlend: 0\rPattern:");
}

} // namespace
