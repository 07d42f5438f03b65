/*
 * Tests of colour choosing through Qt's own colour dialog, and of the small widget that shows a
 * fill and a border colour. A handler given to whenModal plays the user: it is armed before the
 * call that opens the dialog, then reads or sets the dialog's colour and accepts or rejects it.
 * The tests then look at what came back in the colour variable or the box. The swatch is judged by
 * its pixels.
 */
#include "color/colordialog.h"
#include "color/ctrcolor.h"
#include "color/modal.h"
#include "render/Color.h"

#include <QColorDialog>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(ColorDialog, CustomColoursAreTheFirstSixteenSystemColours)
{
    ColorDialog dialog;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dialog.customColors()[size_t(i)], render::systemColorToRgb(SystemColor(i)));
}

TEST(ColorDialog, OkGivesTheChosenColour)
{
    ColorDialog dialog;
    OleColor color = RGBColor(10, 20, 30);
    QColor started;
    whenModal<QColorDialog>([&started](QColorDialog *d) {
        started = d->currentColor();
        d->setCurrentColor(QColor(1, 2, 3));
        d->accept();
    });
    EXPECT_TRUE(dialog.ChooseSystemColor(color, true, true, false, nullptr, 0));
    EXPECT_EQ(started, QColor(10, 20, 30));
    EXPECT_EQ(color, RGBColor(1, 2, 3));
}

TEST(ColorDialog, CancelGivesMinusOne)
{
    ColorDialog dialog;
    OleColor color = RGBColor(10, 20, 30);
    // On cancel the variable does not keep its old value but becomes -1, so a caller must test the
    // result before using the colour.
    whenModal<QColorDialog>([](QColorDialog *d) { d->reject(); });
    EXPECT_FALSE(dialog.ChooseSystemColor(color, true, true, false, nullptr, 0));
    EXPECT_EQ(color, -1);
}

TEST(ColorDialog, CustomColoursAddedOnceAreNotOfferedNextTime)
{
    QLabel box;
    setBoxColor(&box, RGBColor(200, 0, 0));
    whenModal<QColorDialog>([](QColorDialog *d) {
        // Qt's custom colours are static, shared by every QColorDialog in the process. Without a
        // refill at the next opening, this colour would still be in slot 0.
        QColorDialog::setCustomColor(0, QColor(1, 1, 1)); // the user adds a custom colour
        d->reject();
    });
    ChooseBoxColor(&box);
    QColor offered;
    whenModal<QColorDialog>([&offered](QColorDialog *d) {
        offered = QColorDialog::customColor(0);
        d->reject();
    });
    ChooseBoxColor(&box);
    // Slot 0 holds system colour 0 again, not the (1, 1, 1) set during the first run.
    EXPECT_EQ(offered, QColor(render::toQRgb(SystemColor(0))));
}

TEST(ColorDialog, ABoxTakesTheChoiceAndKeepsItsColourOnCancel)
{
    QLabel box;
    setBoxColor(&box, SystemColor(COLOR_WINDOW));
    whenModal<QColorDialog>([](QColorDialog *d) { d->reject(); });
    EXPECT_FALSE(ChooseBoxColor(&box));
    // The box still holds the system colour itself, not the RGB value it resolves to; only the
    // dialog's starting colour below is resolved.
    EXPECT_EQ(boxColor(&box), SystemColor(COLOR_WINDOW));

    QColor started;
    whenModal<QColorDialog>([&started](QColorDialog *d) {
        started = d->currentColor();
        d->setCurrentColor(QColor(0, 128, 255));
        d->accept();
    });
    EXPECT_TRUE(ChooseBoxColor(&box));
    EXPECT_EQ(started, QColor(render::toQRgb(SystemColor(COLOR_WINDOW))));
    EXPECT_EQ(boxColor(&box), RGBColor(0, 128, 255));
    EXPECT_EQ(box.palette().color(box.backgroundRole()), QColor(0, 128, 255));
}

TEST(ColourSwatch, DrawsFillAndBorderSideBySide)
{
    CtrColor swatch;
    swatch.setColorFill(RGBColor(255, 0, 0));
    swatch.setColorBorder(RGBColor(0, 0, 255));
    swatch.Redraw();
    const QImage image = swatch.Image().toImage();
    EXPECT_EQ(image.size(), QSize(130, 35));
    EXPECT_EQ(image.pixel(30, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(100, 20), qRgb(0, 0, 255));
    // Outlined in black, both corners included.
    for (QPoint p : { QPoint(5, 12), QPoint(60, 30), QPoint(64, 12), QPoint(125, 30) })
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    // The left outline ends at column 60 and the right one starts at 64, so column 61 lies in the
    // gap between them.
    EXPECT_NE(image.pixel(61, 20), qRgb(0, 0, 0));
}

TEST(ColourSwatch, ChangingAColourWithoutRedrawShowsTheOldOne)
{
    CtrColor swatch;
    swatch.readProperties(RGBColor(0, 255, 0), 0);
    swatch.setColorFill(RGBColor(255, 255, 0));
    // The setter only stores the colour. The surface keeps the green painted by readProperties
    // until Redraw paints it again.
    EXPECT_EQ(swatch.surface().pixel(30, 20), qRgb(0, 255, 0));
    swatch.Redraw();
    EXPECT_EQ(swatch.surface().pixel(30, 20), qRgb(255, 255, 0));
}

TEST(ColourSwatch, KeepsItsSize)
{
    CtrColor swatch;
    swatch.resize(300, 100);
    EXPECT_EQ(swatch.size(), QSize(130, 35));
}

} // namespace
