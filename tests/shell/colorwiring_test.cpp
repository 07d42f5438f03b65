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
#include "render/Color.h"
#include "shell/qtuiservices.h"
#include "window_fixture.h"

#include <QColorDialog>
#include <QComboBox>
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

    // The no-colour cell: no pen, and the swatch stays.
    pressCell(0, Qt::RightButton);
    EXPECT_EQ(box->DrawStyle(), 5);
    EXPECT_EQ(window->panelPicture(4).toImage(), swatch);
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
    window->DrawControl1->setFillColor(kBlue);
    EXPECT_EQ(window->ColorFill(), kBlue);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(30, 22)), kBlue);
    window->DrawControl1->setForeColor(kRed);
    EXPECT_EQ(window->ColorBorder(), kRed);
    EXPECT_EQ(render::fromQRgb(window->panelPicture(4).toImage().pixel(95, 22)), kRed);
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
    // Opening the panel goes through a tool change, which clears the selection: select after.
    action("mnufillform")->trigger();
    const ObjectPtr box = selectBox(100, 100, 300, 200, 0xFFFFFF);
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
