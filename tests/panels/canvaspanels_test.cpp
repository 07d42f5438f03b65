/*
 * Tests the pen, fill and transform panels that float on the drawing canvas, together with the
 * canvas they act on. Show flags on the control make a panel appear or vanish, and a panel's close
 * button clears its flag in turn. The fill panel's choices go to the control, which changes the
 * selected objects and its own current fill; the dropper carries an object's fill the other way,
 * back into the panel. The fixture builds a fresh drawing, control and set of panels for each
 * test.
 */
#include "canvas/drawcontrol.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "panels/canvaspanels.h"
#include "panels/colorbox.h"
#include "panels/ctlfill.h"
#include "panels/meform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

constexpr OleColor kRed = RGBColor(255, 0, 0);
constexpr OleColor kBlue = RGBColor(0, 0, 255);

// Holds an editor with its canvas and panels. Nothing is selected or active until a test arranges
// it.
class CanvasPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override { make(nullptr); }
    // May be called again to rebuild the canvas with stored settings. The panels are child widgets
    // of the control, so replacing the control destroys the old ones: fetch panel pointers anew
    // afterwards.
    void make(const QSettings *settings)
    {
        control = std::make_unique<DrawControl>(editor, nullptr, settings);
        control->resize(700, 500);
        panels = new CanvasPanels(*control);
        control->PrepareToEdit();
    }
    // Adds a green box 40 wide and selects it. It does not become the active object, a difference
    // that the picture tests rely on.
    ObjectPtr selectedBox(int left)
    {
        ObjectPtr box = testdrawings::addBox(*state.RootScene, left, 10, left + 40, 40, 0x00FF00);
        ModLumeno::AddToSelection(state, box);
        return box;
    }
    // Sends a real press and release, because the button is only known here as a QWidget, which
    // has no click().
    static void clickClose(MeForm *panel)
    {
        QWidget &close = panel->ButtonClose();
        QTest::mousePress(&close, Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseRelease(&close, Qt::LeftButton, {}, QPoint(6, 6));
    }

    ScopedRecordingUi recording;
    // The order of these members matters: the editor refers to the state and the control to the
    // editor, so they are built in this order and destroyed in reverse.
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
    CanvasPanels *panels = nullptr;
};

TEST_F(CanvasPanelsTest, ThreeHiddenPanelsOnTheCanvas)
{
    const char *captions[] = { "Pen", "Fill", "Transform" };
    const int heights[] = { 202, 226, 165 };
    // Panels are numbered from 1, the arrays from 0.
    for (int i = 1; i <= 3; ++i) {
        MeForm *p = panels->panel(i);
        EXPECT_EQ(p->parentWidget(), control.get());
        EXPECT_TRUE(p->isHidden());
        EXPECT_EQ(p->Caption(), QString::fromLatin1(captions[i - 1]));
        EXPECT_EQ(p->Alignment(), 0);
        EXPECT_EQ(p->BackColor(), RGBColor(220, 226, 241));
        EXPECT_EQ(p->size(), QSize(149, heights[i - 1]));
        EXPECT_EQ(p->font().family(), QStringLiteral("Arial"));
    }
    EXPECT_EQ(panels->CtlFill1->parentWidget(), panels->MeForm2);
    EXPECT_EQ(panels->CtlFill1->geometry(), QRect(1, 17, 144, 186));
    EXPECT_EQ(panels->CtlFill1->BackColor(), RGBColor(220, 226, 241));
    EXPECT_EQ(panels->cmdDropperFill->geometry(), QRect(18, 153, 23, 21));
    // The column: next to the vertical scroll bar, the panels one under the other.
    EXPECT_EQ(panels->columnPlace(1), QPoint(700 - 149 + 1 - 16, 0));
    // Each top is the sum of the heights above it: 202, then 202 + 226 = 428.
    EXPECT_EQ(panels->columnPlace(2), QPoint(536, 202));
    EXPECT_EQ(panels->columnPlace(3), QPoint(536, 428));
}

TEST_F(CanvasPanelsTest, FlagsShowAndHideThePanelsAtTheirPlaceOnce)
{
    control->resize(900, 600);
    control->setShowFillProperty(true);
    EXPECT_FALSE(panels->MeForm2->isHidden());
    // The place is worked out from the canvas size at the time of showing, so x is now 736. The
    // room for the pen panel above is kept although that panel is hidden.
    EXPECT_EQ(panels->MeForm2->pos(), QPoint(900 - 149 + 1 - 16, 202));
    EXPECT_TRUE(panels->placed(2));
    EXPECT_TRUE(panels->MeForm1->isHidden());

    // Moved by the user, the panel stays where it was put.
    panels->MeForm2->move(10, 20);
    control->setShowFillProperty(false);
    EXPECT_TRUE(panels->MeForm2->isHidden());
    control->setShowFillProperty(true);
    // The default place is used only for the first showing; later ones must not undo the user's
    // move.
    EXPECT_EQ(panels->MeForm2->pos(), QPoint(10, 20));

    control->setShowTranformProperty(true);
    EXPECT_EQ(panels->MeForm3->pos(), QPoint(736, 428));
    control->setShowPenProperty(true);
    EXPECT_EQ(panels->MeForm1->pos(), QPoint(736, 0));
    EXPECT_TRUE(control->changedProperties().contains("ShowPenProperty"));
}

TEST_F(CanvasPanelsTest, CloseButtonHidesThePanelAndClearsItsFlagOnly)
{
    // A canvas whose stored settings show the fill panel.
    const QString path = testenv::scratchDir() + "/canvas_settings.ini";
    // A file left by an earlier run would bring its own settings into this one.
    QFile::remove(path);
    {
        // This store lives in its own block so that its destructor writes the file before the next
        // one opens it.
        QSettings store(path, QSettings::IniFormat);
        store.setValue("ShowFillProperty", true);
    }
    QSettings store(path, QSettings::IniFormat);
    make(&store);
    EXPECT_TRUE(control->ShowFillProperty());
    EXPECT_FALSE(panels->MeForm2->isHidden());

    clickClose(panels->MeForm2);
    EXPECT_TRUE(panels->MeForm2->isHidden());
    EXPECT_FALSE(control->ShowFillProperty());
    EXPECT_FALSE(control->changedProperties().contains("ShowFillProperty"))
        << "closing does not mark the setting changed";
}

TEST_F(CanvasPanelsTest, FillPanelAppliesToTheSelectedObjectsAndReportsTheChange)
{
    const ObjectPtr a = selectedBox(10), b = selectedBox(100);
    const ObjectPtr other = testdrawings::addBox(*state.RootScene, 200, 10, 240, 40, 0x00FF00);
    // Counted after the boxes are added, so that only the change made by the panel is measured.
    const int snapshots = state.UndoHistory->count();
    CtlFill &fill = *panels->CtlFill1;
    fill.setColor1(kRed);
    fill.setColor2(kBlue);
    fill.Combo1->setCurrentIndex(2);
    fill.setBlend(60);
    // The setters above only fill in the panel; this click is what sends the values to the
    // control.
    fill.CommandGrd->click();
    for (const ObjectPtr &o : { a, b }) {
        EXPECT_EQ(o->FillStyle(), 9);
        EXPECT_EQ(o->FillColor(), kRed);
        EXPECT_EQ(o->FillColor2(), kBlue);
        EXPECT_EQ(o->Gradient(), 2);
        EXPECT_EQ(o->Blend(), 60);
    }
    EXPECT_EQ(other->FillStyle(), 0) << "not selected";
    EXPECT_EQ(control->FillStyle(), 9);
    EXPECT_EQ(control->Gradient(), 2);
    EXPECT_EQ(control->Blend(), 60);
    EXPECT_TRUE(state.IsDirty);
    // Two objects changed, but a single undo step must restore both.
    EXPECT_EQ(state.UndoHistory->count(), snapshots + 1) << "one undoable change";
}

TEST_F(CanvasPanelsTest, ApplyWithoutASelectionOnlySetsTheCurrentFill)
{
    // The arguments are the fill kind, style, colour 1, colour 2, pattern name, gradient type and
    // blend.
    control->CtlFill1_Apply(1, 6, kRed, kBlue, QString(), 0, 0);
    EXPECT_EQ(control->FillStyle(), 6);
    EXPECT_EQ(control->FillColor(), kRed);
    EXPECT_EQ(control->FillColor2(), 0) << "a solid fill leaves colour 2";
    // Only the fill for later objects changed, not the drawing, so there is nothing to save.
    EXPECT_FALSE(state.IsDirty);
}

TEST_F(CanvasPanelsTest, PictureKindOfApplyLeavesTheColours)
{
    const ObjectPtr a = selectedBox(10);
    control->CtlFill1_Apply(4, 10, kRed, kBlue, QStringLiteral("/x/picture.bmp"), 3, 20);
    EXPECT_EQ(a->FillColor(), 0x00FF00);
    EXPECT_EQ(a->FillStyle(), 10);
    EXPECT_EQ(a->Pattern(), "/x/picture.bmp");
    EXPECT_EQ(a->Blend(), 20);
    // The gradient type 3 passed above is ignored for this kind, just as the two colours are;
    // style, name and blend are taken over.
    EXPECT_EQ(a->Gradient(), 0);
}

TEST_F(CanvasPanelsTest, ApplyImageNeedsAnActiveObject)
{
    const ObjectPtr a = selectedBox(10);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    control->CtlFill1_ApplyImage(4, 10, QStringLiteral("/x/p.bmp"), picture, 30);
    // The box is selected, yet stays untouched: unlike the plain Apply, this call works on the
    // active object and not on the selection.
    EXPECT_EQ(a->FillStyle(), 0) << "nothing without an active object";
    EXPECT_EQ(a->picture(), nullptr);

    state.ActiveObject = a;
    control->CtlFill1_ApplyImage(4, 10, QStringLiteral("/x/p.bmp"), picture, 30);
    EXPECT_EQ(a->FillStyle(), 10);
    EXPECT_EQ(a->Pattern(), "/x/p.bmp");
    EXPECT_EQ(a->Blend(), 30);
    ASSERT_NE(a->picture(), nullptr);
    // The pixels themselves reach the object; the path is only recorded as its pattern name.
    EXPECT_EQ(a->picture()->pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_TRUE(state.IsDirty);
}

TEST_F(CanvasPanelsTest, FillDropperCopiesAnObjectsFillIntoThePanel)
{
    panels->cmdDropperFill->click();
    EXPECT_TRUE(control->DropperFill());

    const ObjectPtr box = testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    box->setFillColor(kRed);
    box->setFillColor2(kBlue);
    box->setFillStyle(9);
    box->setGradient(4);
    box->setBlend(80);
    control->DropFill(*box);
    // The dropper works once: taking a fill switches it off again.
    EXPECT_FALSE(control->DropperFill());
    const CtlFill &fill = *panels->CtlFill1;
    EXPECT_EQ(fill.Color1(), kRed);
    EXPECT_EQ(fill.Color2(), kBlue);
    EXPECT_EQ(fill.FillStyle(), 9);
    // The kind is derived from the style: a dropped style 9 makes the panel a gradient fill and
    // turns to page 3.
    EXPECT_EQ(fill.TypeFill(), 3);
    EXPECT_EQ(fill.visiblePage(), 3);
    EXPECT_EQ(fill.Combo1->currentIndex(), 4);
    EXPECT_EQ(fill.Blend(), 80);
    EXPECT_EQ(fill.PictureGrd1->color(), kRed);
}

TEST_F(CanvasPanelsTest, DroppedPatternFillSelectsThePattern)
{
    const QStringList files = panels->CtlFill1->patternFiles();
    ASSERT_GE(files.size(), 2);
    const ObjectPtr box = testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    box->setFillStyle(8);
    // The second file is used because the list starts on the first, so a drop that selected
    // nothing would be noticed. The lower case name checks that case is ignored.
    box->setPattern(files[1].toLower().toStdString());
    control->setDropperFill(true);
    control->DropFill(*box);
    EXPECT_EQ(panels->CtlFill1->visiblePage(), 2);
    EXPECT_EQ(panels->CtlFill1->List1->currentIndex(), 1);
}

} // namespace
