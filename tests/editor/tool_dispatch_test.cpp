// The tool dispatch and the arrow tool at the editor level, over a page that is an image.
#include "common/image_tool_view.h"
#include "common/test_drawings.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/ToolDispatch.h"
#include "render/Canvas.h"
#include "tools/ShapeObject.h"

#include <gtest/gtest.h>

namespace {

// Wires a dispatch, an editor and a view to one EditorState, which the tests then inspect. The
// members are built in the order they are declared and each takes references to earlier ones, so
// that order must stay.
class ToolDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.listenTo(dispatch);
        editor.PrepareToEdit();
    }
    // Adds a box to the root scene and returns it, so that a test can compare it with the
    // selection or the active object.
    ObjectPtr box(int l, int t, int r, int b)
    {
        ObjectPtr o = testdrawings::addBox(*state.RootScene, l, t, r, b, 0x00FF00);
        view.Redraw(); // regions for hit testing
        return o;
    }
    // Plays a whole click: a move with no button held, then press and release at the same point,
    // so nothing is dragged. Button 1 is the left one, 2 the right one.
    void click(float x, float y, int16_t shift = 0, int16_t button = 1)
    {
        dispatch.MouseMove(0, shift, x, y);
        dispatch.MouseDown(button, shift, x, y);
        dispatch.MouseUp(button, shift, x, y);
    }

    EditorState state;
    Editor editor { state };
    ImageToolView view { editor };
    ToolDispatch dispatch { editor, view };
};

// The boxes are added a, b, c, so c lies on top and comes first in the selection. The two calls
// give two notifications in total, not one for each object.
TEST_F(ToolDispatchTest, SelectAllSelectsTopToBottom)
{
    ObjectPtr a = box(10, 10, 20, 20), b = box(30, 10, 40, 20), c = box(50, 10, 60, 20);
    dispatch.SelectAllObject();
    EXPECT_EQ(state.Selection, (ObjectList { c, b, a }));
    dispatch.UnSelectAllObject();
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(view.notifications, 2);
}

TEST_F(ToolDispatchTest, ChoosingADrawingToolAndTheArrowAgainChangesNothing)
{
    box(10, 10, 20, 20);
    // Taken once the box is in the scene and before any tool is chosen, so it shows whether the
    // unfinished curve left something behind.
    const std::string before = state.RootScene->Serialization();
    dispatch.SelectTool(ToolDispatch::Curve);
    EXPECT_TRUE(dispatch.ArrowSuspended);
    ASSERT_NE(state.CurrentObject, nullptr);
    // The unfinished object is tied to the view's canvas while its tool is active; going back to
    // the arrow drops it.
    EXPECT_EQ(state.CurrentObject->canvas(), &view.canvas);
    dispatch.SelectTool(ToolDispatch::Arrow);
    EXPECT_FALSE(dispatch.ArrowSuspended);
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_EQ(state.RootScene->Serialization(), before);
    EXPECT_EQ(view.hints.back(), "Select object");
    EXPECT_EQ(view.changes, 0);
}

// The panels work on the selection: opening one keeps it, and a drawing tool gives way to the
// arrow that picks what the panel changes.
TEST_F(ToolDispatchTest, PanelsKeepTheSelectionAndBringTheArrow)
{
    const ObjectPtr picked = box(10, 10, 20, 20);
    // Selected directly in the state, without a click, so the test depends only on what opening
    // the panel does.
    ModLumeno::AddToSelection(state, picked);
    dispatch.SelectTool(ToolDispatch::PenPanel);
    EXPECT_FALSE(dispatch.ArrowSuspended);
    EXPECT_EQ(state.Selection, ObjectList { picked });
    EXPECT_EQ(dispatch.currentTool(), ToolDispatch::Arrow);

    // Now a drawing tool is active and holds an unfinished object, which opening a panel must
    // drop. The view is told of the arrow last, not of the panel.
    dispatch.SelectTool(ToolDispatch::Ellipse);
    ASSERT_NE(state.CurrentObject, nullptr);
    dispatch.ChooseTool(ToolDispatch::FillPanel);
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_FALSE(dispatch.ArrowSuspended);
    EXPECT_EQ(dispatch.currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(view.tools.back(), ToolDispatch::Arrow);
}

// A new shape gets the style chosen for the next object; untouched, a thin black pen and no fill.
TEST_F(ToolDispatchTest, ANewShapeTakesTheNextObjectsStyle)
{
    // Chosen while NextStyle is still untouched, so the values checked here are its defaults.
    dispatch.SelectTool(ToolDispatch::Rectangle);
    auto plain = std::dynamic_pointer_cast<ShapeObject>(state.CurrentObject);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_Pending.FillStyle, FillStyle::Transparent);
    EXPECT_EQ(plain->m_Pending.ForeColor, 0);
    EXPECT_EQ(plain->m_Pending.DrawWidth, 1);

    // Set before the ellipse is chosen, because the style is looked up in the new object straight
    // after SelectTool.
    state.NextStyle.FillStyle = FillStyle::Gradient;
    state.NextStyle.FillColor = RGBColor(255, 0, 0);
    state.NextStyle.FillColor2 = RGBColor(0, 0, 255);
    state.NextStyle.Gradient = 4;
    state.NextStyle.DrawWidth = 3;
    state.NextStyle.Blend = 120;
    dispatch.SelectTool(ToolDispatch::Ellipse);
    auto styled = std::dynamic_pointer_cast<ShapeObject>(state.CurrentObject);
    ASSERT_NE(styled, nullptr);
    const ObjectProperties &p = styled->m_Pending;
    // The kind of figure comes from the tool; the other values checked come from NextStyle.
    EXPECT_EQ(p.TypeDraw, TypeDraw::Ellipse);
    EXPECT_EQ(p.FillStyle, FillStyle::Gradient);
    EXPECT_EQ(p.FillColor2, RGBColor(0, 0, 255));
    EXPECT_EQ(p.Gradient, 4);
    EXPECT_EQ(p.DrawWidth, 3);
    EXPECT_EQ(p.Blend, 120);
}

// Besides the hint, this checks that the untouched style leaves the polygon unfilled although its
// fill colour is white: the fill style decides, not the colour.
TEST_F(ToolDispatchTest, AChainToolSaysHowItEnds)
{
    dispatch.SelectTool(ToolDispatch::FreePolygon);
    auto shape = std::dynamic_pointer_cast<ShapeObject>(state.CurrentObject);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_Pending.TypeDraw, TypeDraw::FreePolygon);
    EXPECT_EQ(shape->m_Pending.FillColor, RGBColor(255, 255, 255));
    EXPECT_EQ(shape->m_Pending.FillStyle, FillStyle::Transparent);
    EXPECT_EQ(shape->m_Pending.ForeColor, 0);
    EXPECT_EQ(view.pointer, 3);
    EXPECT_EQ(view.hints.back(),
        "Draw free Polygon - Enter, a double click or the right button finishes");
}

// The left click selects a. The right click inside b makes b the active object but leaves a
// selected, so the active object need not be part of the selection.
TEST_F(ToolDispatchTest, RightPressShowsTheMenuAndKeepsTheSelection)
{
    ObjectPtr a = box(10, 10, 50, 50), b = box(100, 10, 150, 50);
    click(30, 30);
    click(120, 30, 0, 2);
    EXPECT_EQ(view.menus, 1);
    EXPECT_EQ(state.ActiveObject, b);
    EXPECT_EQ(state.Selection, (ObjectList { a }));
}

// A plain click activates the object and leaves the undo history at one entry; a drag adds a
// second. The drag goes from (30, 30) to (40, 35), so the left edge moves from 10 to 20 and the
// top from 10 to 15.
TEST_F(ToolDispatchTest, APressOnAnObjectIsNoChangeButAMoveIs)
{
    ObjectPtr a = box(10, 10, 50, 50);
    click(30, 30);
    EXPECT_EQ(state.ActiveObject, a);
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 1);
    dispatch.MouseDown(1, 0, 30, 30);
    dispatch.MouseMove(1, 0, 40, 35);
    dispatch.MouseUp(1, 0, 40, 35);
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 2);
    float l, t, r, b;
    a->Bound(l, t, r, b);
    EXPECT_EQ(l, 20);
    EXPECT_EQ(t, 15);
}

// Tries hovering, dragging and an arrow key on a locked object in turn. The 15 pixel drag must
// leave the left edge at 10, and none of the three may count as a change.
TEST_F(ToolDispatchTest, LockedObjectsShowNoSpotsAndDoNotMove)
{
    ObjectPtr a = box(10, 10, 50, 50);
    a->setObjLock(true);
    click(30, 30);
    EXPECT_TRUE(state.LockObject);
    dispatch.MouseMove(0, 0, 30, 30);
    EXPECT_EQ(view.pointer, 0);
    EXPECT_FALSE(dispatch.DragMove);
    dispatch.MouseDown(1, 0, 30, 30);
    dispatch.MouseMove(1, 0, 45, 30);
    dispatch.MouseUp(1, 0, 45, 30);
    float l, t, r, b;
    a->Bound(l, t, r, b);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(view.changes, 0);
    dispatch.KeyUp(39, 0);
    EXPECT_EQ(view.changes, 0) << "the arrow keys skip locked objects";
}

// Taking b out of the full selection leaves a and c to delete, and both go as one change. The
// test's own pointer keeps a alive, so its selected flag can still be read after the deletion.
TEST_F(ToolDispatchTest, DeleteRemovesTheSelectedObjectsAsOneChange)
{
    ObjectPtr a = box(10, 10, 50, 50), b = box(100, 10, 150, 50), c = box(200, 10, 250, 50);
    dispatch.SelectAllObject();
    ModLumeno::RemoveFromSelection(state, b);
    dispatch.DeleteSelection();
    EXPECT_EQ(state.RootScene->SceneObjects(), (ObjectList { b }));
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(view.changes, 1);
    dispatch.DeleteSelection();
    EXPECT_EQ(view.changes, 1) << "nothing selected, nothing changed";
}

// KeyDown returns whether the key was used. With the arrow active Escape is passed up; with a
// shape tool active it is used and brings the arrow back.
TEST_F(ToolDispatchTest, EscapeWithoutAShapeIsNotUsed)
{
    EXPECT_FALSE(dispatch.KeyDown(27, 0));
    dispatch.SelectTool(ToolDispatch::Rectangle);
    EXPECT_TRUE(dispatch.KeyDown(27, 0));
    EXPECT_EQ(dispatch.currentTool(), ToolDispatch::Arrow);
}

// One key press and the tool it should give, where 0 means no shortcut. As the rows show, shift is
// 1 for Shift, 2 for Ctrl and 4 for Alt. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct KeyCase
{
    const char *name;
    int16_t keyCode;
    int16_t shift;
    int16_t tool;
};

// The modifiers count as much as the key: L gives 3, Shift with L gives 4, and Alt with L gives
// nothing.
const KeyCase kKeys[] = {
    { "s", 'S', 0, 1 },
    { "n", 'N', 0, 2 },
    { "l", 'L', 0, 3 },
    { "ShiftL", 'L', 1, 4 },
    { "p", 'P', 0, 5 },
    { "ShiftP", 'P', 1, 6 },
    { "b", 'B', 0, 7 },
    { "r", 'R', 0, 8 },
    { "Star", 106, 1, 9 },
    { "e", 'E', 0, 10 },
    { "t", 'T', 0, 11 },
    { "ShiftR", 'R', 1, 0 },
    { "CtrlR", 'R', 2, 0 },
    { "AltL", 'L', 4, 0 },
    { "x", 'X', 0, 0 },
};

class Shortcut : public ::testing::TestWithParam<KeyCase>
{
};

// Needs no editor or view, since shortcutTool is called on the class itself.
TEST_P(Shortcut, NamesItsTool)
{
    EXPECT_EQ(ToolDispatch::shortcutTool(GetParam().keyCode, GetParam().shift), GetParam().tool);
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcut, ::testing::ValuesIn(kKeys),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
