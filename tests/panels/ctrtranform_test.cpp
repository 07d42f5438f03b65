// The transform panel on its own (fields, spinners, Apply) and inside the canvas's transform
// panel, where Apply transforms the selection.
#include "canvas/drawcontrol.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "panels/canvaspanels.h"
#include "panels/ctrtranform.h"
#include "panels/meform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// setText does not emit editingFinished, which a line edit sends on Enter or on losing focus, so
// the helper emits it by hand to stand for the user leaving the field.
void type(QLineEdit *field, const char *text)
{
    field->setText(QString::fromLatin1(text));
    emit field->editingFinished();
}

TEST(CtrTranformPanel, StartsOnPositionWithTheStartTexts)
{
    CtrTranform panel;
    EXPECT_EQ(panel.currentPage(), CtrTranform::Position);
    // The panel itself is not shown in this test, so isVisible would be false for both pages;
    // isHidden still tells them apart.
    EXPECT_FALSE(panel.pages[0]->isHidden());
    EXPECT_TRUE(panel.pages[1]->isHidden());
    EXPECT_EQ(panel.TextHScale->text(), "100");
    // The scale spinner counts tenths, so the text 100 pairs with 1000, and the rotation limit
    // below is -180.0 degrees. UpDownHor counts whole units.
    EXPECT_EQ(panel.UpDownHScale->value(), 1000);
    EXPECT_EQ(panel.UpDownRotate->minimum(), -1800);
    EXPECT_EQ(panel.UpDownHor->maximum(), 2000);
    EXPECT_FALSE(panel.cmdApply[CtrTranform::Mirror]->isEnabled());
    const char *tips[] = { "Position", "Rotation", "Scale", "Skew", "Mirror" };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(panel.optTransform[i]->toolTip(), tips[i]);
    panel.optTransform[3]->click();
    EXPECT_EQ(panel.currentPage(), CtrTranform::Skew);
    panel.setTypeTransform(1);
    EXPECT_EQ(panel.currentPage(), CtrTranform::Rotation);
    // An index beyond the five pages is ignored and the current page stays.
    panel.setTypeTransform(7);
    EXPECT_EQ(panel.currentPage(), CtrTranform::Rotation);
}

struct FieldCase
{
    const char *name;
    const char *typed;
    int field; // 0 Hor, 1 Rotate, 2 HScale
    int spinner;
    // Expected text afterwards: rewritten with one decimal when the spinner takes the value, left
    // as typed when it does not.
    const char *shown;
};

// 12.34 is 123.4 tenths, so the spinner takes 123 and the field becomes 12.3. 200 would be 2000
// tenths, which the rotation spinner does not take: it stays at 0 and the text is kept.
const FieldCase kFields[] = {
    { "RotationTenths", "12.34", 1, 123, "12.3" },
    { "RotationOutside", "200", 1, 0, "200" },
    { "ScaleOutsideLeavesTheSpinner", "5000", 2, 1000, "5000" },
    { "PositionWhole", "15.4", 0, 15, "15.0" },
    { "NoNumberIsZero", "abc", 0, 0, "0.0" },
};

class PanelField : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(PanelField, LeavingTheFieldSetsItsSpinner)
{
    const FieldCase &c = GetParam();
    CtrTranform panel;
    // Both arrays follow the numbering of FieldCase::field, so a new field needs its entry at the
    // same index in each.
    QLineEdit *fields[] = { panel.TextHor, panel.TextRotate, panel.TextHScale };
    QSpinBox *spinners[] = { panel.UpDownHor, panel.UpDownRotate, panel.UpDownHScale };
    type(fields[c.field], c.typed);
    EXPECT_EQ(spinners[c.field]->value(), c.spinner);
    EXPECT_EQ(fields[c.field]->text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Fields, PanelField, ::testing::ValuesIn(kFields),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CtrTranformPanel, SpinnersWriteTheirFields)
{
    CtrTranform panel;
    panel.UpDownHor->setValue(15);
    EXPECT_EQ(panel.TextHor->text(), "15.0");
    panel.UpDownHSkew->setValue(-25);
    EXPECT_EQ(panel.TextHSkew->text(), "-2.5");
}

TEST(CtrTranformPanel, ApplySendsTheFieldsOfItsPage)
{
    CtrTranform panel;
    QSignalSpy skew(&panel, &CtrTranform::TransformSkew);
    QSignalSpy rotate(&panel, &CtrTranform::TransformRotate);
    QSignalSpy scale(&panel, &CtrTranform::TransformScale);
    QSignalSpy mirror(&panel, &CtrTranform::TransformMirror);
    // Plain setText, without editingFinished, is enough here, as Apply sends the fields' text.
    // Position is still the current page, but click() also acts on a hidden button as long as it
    // is enabled.
    panel.TextHSkew->setText("10");
    panel.TextVSkew->setText("0");
    panel.cmdApply[CtrTranform::Skew]->click();
    ASSERT_EQ(skew.count(), 1);
    // Skew goes out as 100 plus the field: 10 becomes 110 and 0 becomes 100.
    EXPECT_EQ(skew[0][0].toFloat(), 110);
    EXPECT_EQ(skew[0][1].toFloat(), 100);
    panel.TextRotate->setText("45");
    panel.cmdApply[CtrTranform::Rotation]->click();
    ASSERT_EQ(rotate.count(), 1);
    EXPECT_EQ(rotate[0][0].toFloat(), 45);
    EXPECT_EQ(rotate[0][1].toFloat(), 0);
    // Beyond the spinner's limits, still sent as typed.
    type(panel.TextHScale, "5000");
    panel.cmdApply[CtrTranform::Scale]->click();
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(scale[0][0].toFloat(), 5000);
    EXPECT_EQ(scale[0][1].toFloat(), 100);
    panel.optTransform[CtrTranform::Mirror]->click();
    // The box has to come first, because click() on a disabled button does nothing. The vertical
    // box sets the first argument, giving 1 and 0.
    panel.CheckVReflect->click();
    EXPECT_TRUE(panel.cmdApply[CtrTranform::Mirror]->isEnabled());
    panel.cmdApply[CtrTranform::Mirror]->click();
    ASSERT_EQ(mirror.count(), 1);
    EXPECT_EQ(mirror[0][0].value<int16_t>(), 1);
    EXPECT_EQ(mirror[0][1].value<int16_t>(), 0);
    panel.CheckVReflect->click();
    EXPECT_FALSE(panel.cmdApply[CtrTranform::Mirror]->isEnabled());
}

// Through the canvas: Apply on the rotation page turns the selection about the active object's
// box and adds to its angle; Undo takes it back.
TEST(CtrTranformOnTheCanvas, RotationApplyTurnsTheSelection)
{
    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    DrawControl control(editor);
    control.resize(700, 500);
    auto *panels = new CanvasPanels(control);
    ObjectPtr a = testdrawings::addBox(*state.RootScene, 100, 100, 200, 200, 0x00FF00);
    control.PrepareToEdit();
    control.Redraw();
    ModLumeno::AddToSelection(state, a);
    state.ActiveObject = a;
    control.ViewTransform(1);
    EXPECT_FALSE(panels->MeForm3->isHidden());
    CtrTranform &panel = *panels->CtrTranform1;
    EXPECT_EQ(panel.currentPage(), CtrTranform::Rotation);
    panel.TextRotate->setText("45");
    panel.cmdApply[CtrTranform::Rotation]->click();
    EXPECT_FLOAT_EQ(a->Angle(), 45);
    PointList p = a->ReadTrPoint(1);
    // (100, 100) turned 45 degrees clockwise about (150, 150) lies straight above the centre
    // (display points are whole pixels).
    EXPECT_NEAR(p.x[0], 150, 0.5);
    // 50 * sqrt(2) is about 70.71, so the corner belongs at y 79.29; the whole pixel 79 is 0.29
    // away, which the tolerance allows.
    EXPECT_NEAR(p.y[0], 150 - 50 * std::sqrt(2.0), 0.5);
    EXPECT_TRUE(state.IsDirty);
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    // Read from the scene again rather than through a, so the check also holds if Undo puts a
    // different object there.
    EXPECT_EQ(state.RootScene->SceneObjects()[0]->Angle(), 0);
}

} // namespace
