// The main window's colours: the palette bar, the swatch in the status bar, the fill panel on
// the canvas, and the colour chooser that core code reaches through ui().
#include "canvas/pagesurface.h"
#include "color/colorpalette.h"
#include "color/ctrcolor.h"
#include "color/imagebox.h"
#include "color/modal.h"
#include "editor/ModLumeno.h"
#include "editor/ToolDispatch.h"
#include "panels/canvaspanels.h"
#include "panels/ctlfill.h"
#include "panels/meform.h"
#include "panels/penpanel.h"
#include "render/Color.h"
#include "shell/qtuiservices.h"
#include "window_fixture.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int Cell = ColorPalette::CellSize;
constexpr OleColor kRed = RGBColor(255, 0, 0);
constexpr OleColor kBlue = RGBColor(0, 0, 255);

class ColorWiring : public WindowFixture
{
protected:
    ObjectPtr selectBox(int left, int top, int right, int bottom, int fill)
    {
        ObjectPtr box = testdrawings::addBox(*state.RootScene, left, top, right, bottom, fill);
        ModLumeno::AddToSelection(state, box);
        return box;
    }
    // A press on cell k of the palette bar (0 is the no-colour cell).
    void pressCell(int k, Qt::MouseButton button)
    {
        QTest::mousePress(
            window->ColorPalette1->PicturePalette, button, {}, QPoint(k * Cell + Cell / 2, 8));
    }
    OleColor cellColor(int k) const
    {
        const ColorPalette &bar = *window->ColorPalette1;
        return bar.colors()[size_t(bar.firstShown() + k - 1)];
    }
    QRgb pagePixel(int x, int y) const
    {
        return window->DrawControl1->PicCanvas().image().pixel(x, y);
    }
    CanvasPanels &panels() const { return *window->DrawControl1Panels; }
};

TEST_F(ColorWiring, PaletteBarSitsBetweenTheCanvasAndTheStatusBar)
{
    showWindow();
    const ColorPalette *bar = window->ColorPalette1;
    ASSERT_GT(bar->count(), 2) << "the default palette is shown";
    const QRect canvas(
        window->DrawControl1->mapTo(window.get(), QPoint(0, 0)), window->DrawControl1->size());
    const QRect palette(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    EXPECT_EQ(palette.top(), canvas.bottom() + 1);
    EXPECT_LE(palette.bottom(), window->statusBar()->geometry().top());
    EXPECT_EQ(palette.width(), canvas.width());
}

TEST_F(ColorWiring, PaletteCellsColourTheSelectedObject)
{
    showWindow();
    const ObjectPtr box = selectBox(100, 100, 200, 160, 0xFFFFFF);
    const ObjectPtr other = testdrawings::addBox(*state.RootScene, 300, 100, 350, 160, 0xFFFFFF);

    pressCell(2, Qt::LeftButton);
    EXPECT_EQ(box->FillColor(), cellColor(2));
    EXPECT_EQ(box->FillStyle(), 0);
    EXPECT_EQ(other->FillColor(), 0xFFFFFF) << "only the selection";
    EXPECT_EQ(window->ColorFill(), cellColor(2));
    EXPECT_TRUE(state.IsDirty) << "recolouring an object is a change";

    pressCell(3, Qt::RightButton);
    EXPECT_EQ(box->ForeColor(), cellColor(3));
    EXPECT_EQ(box->DrawStyle(), 0);
    EXPECT_EQ(box->FillColor(), cellColor(2)) << "the pen press keeps the fill";
    EXPECT_EQ(window->ColorBorder(), cellColor(3));
    // The page shows the new fill.
    EXPECT_EQ(render::fromQRgb(pagePixel(120, 115)), render::resolveColor(cellColor(2)));

    // The swatch in status panel 4 shows both colours.
    const QImage swatch = window->panelPicture(4).toImage();
    ASSERT_FALSE(swatch.isNull());
    EXPECT_EQ(swatch, window->CtrColor1->surface());
    EXPECT_EQ(render::fromQRgb(swatch.pixel(30, 22)), cellColor(2));
    EXPECT_EQ(render::fromQRgb(swatch.pixel(95, 22)), cellColor(3));
    EXPECT_TRUE(window->CtrColor1->isHidden());

    // The no-colour cell: no pen, and the swatch says so.
    pressCell(0, Qt::RightButton);
    EXPECT_EQ(box->DrawStyle(), 5);
    EXPECT_EQ(box->ForeColor(), cellColor(3));
    EXPECT_TRUE(window->CtrColor1->BorderNone());
    EXPECT_NE(window->panelPicture(4).toImage(), swatch);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), cellColor(2));
}

// Whatever the user last chose is what the swatch shows and what the next object gets: the
// palette with nothing selected, the no-colour cell, and an object picked alone.
TEST_F(ColorWiring, TheSwatchShowsWhatTheNextObjectGets)
{
    showWindow();
    DrawControl &canvas = *window->DrawControl1;
    ASSERT_TRUE(window->CtrColor1->FillNone()) << "at start no fill";
    EXPECT_FALSE(window->CtrColor1->BorderNone());

    pressCell(2, Qt::LeftButton);
    pressCell(3, Qt::RightButton);
    EXPECT_FALSE(window->CtrColor1->FillNone());
    const QImage swatch = window->panelPicture(4).toImage();
    EXPECT_EQ(render::fromQRgb(swatch.pixel(30, 22)), cellColor(2));
    EXPECT_EQ(render::fromQRgb(swatch.pixel(95, 22)), cellColor(3));
    EXPECT_FALSE(state.IsDirty) << "nothing selected: the drawing is untouched";

    // A box drawn now has them.
    ASSERT_TRUE(clickButton(window->drawToolbar, 8));
    QWidget &page = canvas.PicCanvas();
    // Events as the window system sends them, the held button with each move.
    const auto send = [&page](QEvent::Type type, QPoint p, Qt::MouseButtons held) {
        QMouseEvent event(type, p, page.mapToGlobal(p),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QApplication::sendEvent(&page, &event);
    };
    ASSERT_EQ(canvas.tools().currentTool(), ToolDispatch::Rectangle);
    ASSERT_NE(state.CurrentObject, nullptr);
    send(QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
    send(QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(60, 60), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(90, 80), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(90, 80), Qt::NoButton);
    // The box shows its handles until the arrow tool is chosen.
    ASSERT_TRUE(clickButton(window->drawToolbar, 1));
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    const ObjectPtr drawn = state.RootScene->SceneObjects().front();
    EXPECT_EQ(drawn->FillColor(), cellColor(2));
    EXPECT_EQ(drawn->FillStyle(), FillStyle::Solid);
    EXPECT_EQ(drawn->ForeColor(), cellColor(3));

    // The no-colour fill shows as no fill, and the next box gets none.
    pressCell(0, Qt::LeftButton);
    EXPECT_TRUE(window->CtrColor1->FillNone());
    EXPECT_NE(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), cellColor(2));
    EXPECT_EQ(drawn->FillStyle(), FillStyle::Solid) << "it was not selected";

    // Picking an object alone makes its pen and fill the next object's.
    const ObjectPtr blue = testdrawings::addBox(*state.RootScene, 200, 200, 260, 260, kBlue);
    canvas.Redraw();
    send(QEvent::MouseMove, QPoint(230, 230), Qt::NoButton);
    send(QEvent::MouseButtonPress, QPoint(230, 230), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(230, 230), Qt::NoButton);
    ASSERT_EQ(state.ActiveObject, blue);
    EXPECT_EQ(canvas.FillColor(), kBlue);
    EXPECT_EQ(canvas.FillStyle(), blue->FillStyle());
    EXPECT_FALSE(window->CtrColor1->FillNone());
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), kBlue);
}

// A click on a box of the swatch opens the colour chooser at that colour; OK sets it.
TEST_F(ColorWiring, AClickOnTheSwatchChoosesThatColour)
{
    showWindow();
    auto *swatch = window->findChild<QLabel *>(QStringLiteral("StatusPanel4"));
    ASSERT_NE(swatch, nullptr);
    // The swatch's picture is centred from top to bottom; its boxes span rows 12 to 30.
    const int row = (swatch->height() - CtrColor::SwatchHeight) / 2 + 22;
    recording->chosenColors = { kRed };
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(95, row));
    EXPECT_EQ(window->DrawControl1->ForeColor(), kRed);
    EXPECT_EQ(window->DrawControl1->FillStyle(), FillStyle::Transparent) << "the fill stays";
    recording->chosenColors = { kBlue };
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(30, row));
    EXPECT_EQ(window->DrawControl1->FillColor(), kBlue);
    EXPECT_EQ(window->DrawControl1->FillStyle(), FillStyle::Solid);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), kBlue);
    // Cancel (no colour scripted) changes nothing.
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(30, row));
    EXPECT_EQ(window->DrawControl1->FillColor(), kBlue);
}

TEST_F(ColorWiring, AClickOnAColourLeavesTheKeysWithThePage)
{
    showWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PageSurface &page = window->DrawControl1->PicCanvas();
    page.setFocus();
    pressCell(3, Qt::LeftButton);
    QTest::mouseRelease(
        window->ColorPalette1->PicturePalette, Qt::LeftButton, {}, QPoint(3 * Cell + Cell / 2, 8));
    EXPECT_TRUE(page.hasFocus());
    QTest::keyClick(&page, Qt::Key_E);
    EXPECT_EQ(window->DrawControl1->tools().currentTool(), ToolDispatch::Ellipse);
}

TEST_F(ColorWiring, ColourUnderTheMouseShowsInPanelThree)
{
    showWindow();
    QWidget *strip = window->ColorPalette1->PicturePalette;
    QMouseEvent move(QEvent::MouseMove, QPointF(2 * Cell + 4, 8),
        strip->mapToGlobal(QPointF(2 * Cell + 4, 8)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    const OleColor c = cellColor(2);
    EXPECT_EQ(window->panelText(3),
        QStringLiteral("R: %1 - G: %2 - B: %3").arg(redOf(c)).arg(greenOf(c)).arg(blueOf(c)));
}

TEST_F(ColorWiring, CanvasColourReportsUpdateTheSwatch)
{
    window->DrawControl1->setFillStyle(FillStyle::Solid);
    window->DrawControl1->setFillColor(kBlue);
    EXPECT_EQ(window->ColorFill(), kBlue);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), kBlue);
    window->DrawControl1->setForeColor(kRed);
    EXPECT_EQ(window->ColorBorder(), kRed);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(95, 22)), kRed);
}

// The pen panel changes the selection when there is one, as one undoable change, and otherwise
// the pen of new objects; it says which above its Apply button.
TEST_F(ColorWiring, PenPanelAppliesToTheSelectionOrToNewObjects)
{
    showWindow();
    const ObjectPtr box = selectBox(100, 100, 200, 160, 0xFFFFFF);
    window->DrawControl1->Set_Dirty(); // the box is a change of its own
    const int steps = state.UndoHistory->count();
    action("mnupenform")->trigger();
    PenPanel &pen = *panels().PenPanel1;
    ASSERT_TRUE(panels().MeForm1->isVisible());
    ASSERT_EQ(state.Selection, ObjectList { box });
    EXPECT_EQ(panels().PenTarget->text(), QStringLiteral("For 1 selected object"));

    pen.icbDrawWidth->setCurrentIndex(4); // 5 points
    pen.cmdApply->click();
    EXPECT_EQ(box->DrawWidth(), 5);
    EXPECT_TRUE(state.IsDirty);
    ASSERT_EQ(state.UndoHistory->count(), steps + 1) << "one step";
    ASSERT_TRUE(window->editor().Undo());
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    const ObjectPtr restored = state.RootScene->SceneObjects().front();
    EXPECT_EQ(restored->DrawWidth(), 1);

    // Nothing selected: the panel says so, and Apply sets only the pen of new objects.
    window->DrawControl1->UnSelectAllObject();
    EXPECT_EQ(panels().PenTarget->text(), QStringLiteral("For new objects"));
    const std::string drawing = state.RootScene->Serialization();
    pen.icbDrawWidth->setCurrentIndex(2);
    pen.cmdApply->click();
    EXPECT_EQ(state.NextStyle.DrawWidth, 3);
    EXPECT_EQ(state.RootScene->Serialization(), drawing);
}

// The three ways to the fill panel: View > Fills, the file bar's "Fill", the tools bar's "Fill".
struct OpenCase
{
    const char *name;
    const char *bar; // null: the menu entry
    int button;
};

const OpenCase kOpenCases[] = {
    { "ViewFills", nullptr, 0 },
    { "FileBarFill", "drawToolbar1", 14 },
    { "ToolsBarFill", "drawToolbar", 13 },
};

class FillPanelOpens : public ColorWiring, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(FillPanelOpens, ShowsTheFillPanelThenTheArrowTool)
{
    const OpenCase &c = GetParam();
    showWindow();
    ASSERT_TRUE(clickButton(window->drawToolbar, 10)); // some other tool first
    MeForm *panel = panels().MeForm2;
    ASSERT_TRUE(panel->isHidden());
    if (c.bar) {
        ASSERT_TRUE(clickButton(window->findChild<ucToolbar *>(c.bar), c.button));
    } else {
        ASSERT_TRUE(action("mnufillform")->isEnabled());
        action("mnufillform")->trigger();
    }
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->DrawControl1->ShowFillProperty());
    EXPECT_TRUE(window->drawToolbar->IsButtonChecked(1)) << "the arrow tool";
    EXPECT_TRUE(panels().MeForm1->isHidden());
    // Its place: the right edge of the canvas, under the pen panel's place.
    EXPECT_EQ(panel->pos(), panels().columnPlace(2));

    // Its own close button hides it again.
    QWidget &close = panel->ButtonClose();
    QTest::mousePress(&close, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseRelease(&close, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(window->DrawControl1->ShowFillProperty());
}

INSTANTIATE_TEST_SUITE_P(Table, FillPanelOpens, ::testing::ValuesIn(kOpenCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ColorWiring, FillPanelGradientAndBlendShowOnThePage)
{
    showWindow();
    const ObjectPtr box = selectBox(100, 100, 300, 200, 0xFFFFFF);
    action("mnufillform")->trigger();
    ASSERT_EQ(state.Selection, ObjectList { box }) << "opening the panel keeps the selection";
    CtlFill &fill = *panels().CtlFill1;
    // Red to blue, left to right, half blended with the white page.
    recording->chosenColors = { kRed, kBlue };
    fill.Option[2]->click();
    fill.CommandGrd1->click();
    fill.CommandGrd2->click();
    fill.Combo1->setCurrentIndex(0);
    fill.HScroll2->setValue(127);
    fill.CommandGrd->click();

    EXPECT_EQ(box->FillStyle(), 9);
    EXPECT_EQ(box->Gradient(), 0);
    EXPECT_EQ(box->Blend(), 127);
    EXPECT_TRUE(state.IsDirty);
    EXPECT_TRUE(action("mnuEditUndo")->isEnabled());
    // Near the left edge mostly red, near the right mostly blue, each half way to white.
    const QRgb left = pagePixel(104, 150), right = pagePixel(296, 150);
    EXPECT_GE(qRed(left), 245);
    EXPECT_NEAR(qGreen(left), 127, 6);
    EXPECT_NEAR(qBlue(left), 133, 12);
    EXPECT_GE(qBlue(right), 245);
    EXPECT_NEAR(qGreen(right), 127, 6);
    EXPECT_NEAR(qRed(right), 133, 12);
    // Outside the box the page stays white.
    EXPECT_EQ(pagePixel(90, 150), qRgb(255, 255, 255));
}

TEST(QtColourChooser, IsTheSystemColourDialogWithFreshCustomColours)
{
    auto previous = installUiServices(std::make_unique<QtUiServices>());
    QColorDialog::setCustomColor(0, QColor(1, 1, 1));
    QColor started, offered;
    whenModal<QColorDialog>([&](QColorDialog *d) {
        started = d->currentColor();
        offered = QColorDialog::customColor(0);
        d->setCurrentColor(QColor(0, 128, 255));
        d->accept();
    });
    OleColor color = RGBColor(10, 20, 30);
    EXPECT_TRUE(ui().chooseColor(color));
    EXPECT_EQ(color, RGBColor(0, 128, 255));
    EXPECT_EQ(started, QColor(10, 20, 30));
    EXPECT_EQ(offered, QColor(render::toQRgb(SystemColor(0))));

    whenModal<QColorDialog>([](QColorDialog *d) { d->reject(); });
    EXPECT_FALSE(ui().chooseColor(color));
    EXPECT_EQ(color, RGBColor(0, 128, 255)) << "cancel leaves the colour";
    installUiServices(std::move(previous));
}

} // namespace
