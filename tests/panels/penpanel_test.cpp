// The pen panel inside the canvas: its lists, Apply to the selection, and the pen dropper.
#include "canvas/drawcontrol.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/ToolDispatch.h"
#include "panels/canvaspanels.h"
#include "panels/colorbox.h"
#include "panels/penpanel.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class PenPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<DrawControl>(editor);
        control->resize(700, 500);
        panels = new CanvasPanels(*control);
        control->PrepareToEdit();
    }
    PenPanel &pen() const { return *panels->PenPanel1; }

    // Member order matters: editor is built on state and control on editor, so control, declared
    // after both, is destroyed before them.
    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
    CanvasPanels *panels = nullptr;
};

TEST_F(PenPanelTest, ListsHoldTheWidthsAndStyles)
{
    ASSERT_EQ(pen().icbDrawWidth->count(), 10);
    EXPECT_EQ(pen().icbDrawWidth->itemText(0), " 1 point");
    // Entry i stands for i + 1 points, so the index is one less than the width.
    EXPECT_EQ(pen().icbDrawWidth->itemText(9), " 10 point");
    ASSERT_EQ(pen().icbDrawStyle->count(), 6);
    EXPECT_EQ(pen().icbDrawStyle->itemText(3), "Dash-Dot");
    EXPECT_FALSE(pen().icbDrawStyle->itemIcon(1).isNull());
    EXPECT_EQ(pen().cmdSystemColors->toolTip(), " System colors ");
    pen().icbDrawStyle->setCurrentIndex(2);
    // The list's tooltip follows the chosen entry.
    EXPECT_EQ(pen().icbDrawStyle->toolTip(), "Dot");
}

TEST_F(PenPanelTest, ApplyGivesThePenToEverySelectedObject)
{
    ObjectPtr a = testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    ObjectPtr b = testdrawings::addBox(*state.RootScene, 60, 10, 90, 50);
    // Left out of the selection, to show that Apply does not touch other objects.
    ObjectPtr c = testdrawings::addBox(*state.RootScene, 100, 10, 150, 50);
    ModLumeno::AddToSelection(state, a);
    ModLumeno::AddToSelection(state, b);
    pen().icbDrawStyle->setCurrentIndex(1); // Dash
    pen().icbDrawWidth->setCurrentIndex(2); // 3 point
    pen().PicPenColor->setColor(RGBColor(255, 0, 0));
    pen().cmdApply->click();
    for (const ObjectPtr &o : { a, b }) {
        EXPECT_EQ(o->DrawStyle(), 1);
        EXPECT_EQ(o->DrawWidth(), 3);
        EXPECT_EQ(o->ForeColor(), RGBColor(255, 0, 0));
    }
    EXPECT_EQ(c->DrawWidth(), 1);
    // Apply also sets the canvas's own pen width, not just that of the selected objects.
    EXPECT_EQ(control->DrawWidth(), 3);
    EXPECT_TRUE(state.IsDirty);
}

TEST_F(PenPanelTest, TheDropperTakesAnObjectsPen)
{
    ObjectPtr a = testdrawings::addBox(*state.RootScene, 100, 100, 200, 200, 0x00FF00);
    a->setDrawWidth(5);
    a->setDrawStyle(2);
    a->setForeColor(RGBColor(0, 0, 255));
    control->Redraw();
    pen().cmdDropperPen->click();
    EXPECT_TRUE(control->tools().DropperPen);
    // The button only armed the dropper. This press and release at the middle of the box, which
    // spans 100 to 200 both ways, pick up its pen.
    control->tools().MouseDown(1, 0, 150, 150);
    control->tools().MouseUp(1, 0, 150, 150);
    // Width 5 sits at index 4, while a style's index is the DrawStyle value itself, here 2.
    EXPECT_EQ(pen().icbDrawWidth->currentIndex(), 4);
    EXPECT_EQ(pen().icbDrawStyle->currentIndex(), 2);
    EXPECT_EQ(pen().PicPenColor->color(), RGBColor(0, 0, 255));
    // One pick ends the dropper mode, so another pick needs the button again.
    EXPECT_FALSE(control->tools().DropperPen);
}

} // namespace
