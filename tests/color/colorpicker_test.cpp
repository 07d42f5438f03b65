/*
 * Tests of the colour picker form: its text boxes, hex entry, big and thin boxes, swatches and
 * markers. Most tests call load to set a starting colour, act through a handler, a key or a mouse
 * event, and then compare the new colour, the box texts or the painted pixels. The picker's state
 * is a hue angle from 0 to 1530, a saturation and a brightness from 0 to 255, and the chosen axis,
 * which decides what the two boxes paint and what a press in them means. One degree of hue is 4.25
 * steps of the angle, and one row of the thin box is 6.
 */
#include "color/frmcolorpicker.h"
#include "color/imagebox.h"
#include "color/modal.h"
#include "common/recording_ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Axis = frmColorPicker::Axis;

// Takes an Axis value as the index, since the text boxes are stored in axis order. It gives the
// text as shown, which can differ from the value taken from it.
QString box(const frmColorPicker &picker, int i)
{
    return picker.Text1[size_t(i)]->text();
}

QRgb rgbOf(int r, int g, int b)
{
    return qRgb(r, g, b);
}

TEST(ColorPicker, OkGivesTheColourBackUnchanged)
{
    frmColorPicker picker;
    OleColor color = RGBColor(12, 200, 99);
    whenModal<frmColorPicker>([](frmColorPicker *d) { d->Command1->click(); });
    // ShowForm answers -1 for OK and 0 for Cancel, and takes the colour by reference as both the
    // start and the result.
    EXPECT_EQ(picker.ShowForm(color), -1);
    EXPECT_EQ(color, RGBColor(12, 200, 99));
}

TEST(ColorPicker, CancelLeavesTheColourAlone)
{
    frmColorPicker picker;
    OleColor color = RGBColor(1, 2, 3);
    whenModal<frmColorPicker>([](frmColorPicker *d) {
        d->Text1[Axis::Red]->setText("200");
        // Taking the typed red into the picker first makes the cancel meaningful: the edit is
        // applied inside the form, yet the caller's colour must stay as it was.
        d->Text1_LostFocus(Axis::Red);
        d->cmdCancel->click();
    });
    EXPECT_EQ(picker.ShowForm(color), 0);
    EXPECT_EQ(color, RGBColor(1, 2, 3));
}

TEST(ColorPicker, TheOldSwatchStartsWithTheDesignColour)
{
    frmColorPicker picker;
    picker.load(RGBColor(0, 0, 255));
    // load sets only the new colour. The old swatch keeps its design colour until something copies
    // a colour into it.
    EXPECT_EQ(picker.oldColor(), frmColorPicker::DesignColor);
    EXPECT_EQ(picker.newColor(), RGBColor(0, 0, 255));
    EXPECT_EQ(picker.axis(), Axis::Hue);
}

TEST(ColorPicker, PureBlueFillsEveryBox)
{
    frmColorPicker picker;
    picker.load(RGBColor(0, 0, 255));
    // Blue is 240 degrees, and 240 / 360 * 1530 = 1020.
    EXPECT_EQ(picker.angle(), 1020);
    EXPECT_EQ(box(picker, Axis::Hue), "240");
    EXPECT_EQ(box(picker, Axis::Saturation), "100");
    EXPECT_EQ(box(picker, Axis::Brightness), "100");
    EXPECT_EQ(picker.txtHexColor->text(), "0000FF");
    // The hue axis: the thin markers point at 255 - 1020 / 1530 * 255.
    EXPECT_FLOAT_EQ(picker.thinMarkerRow(), 85.0f);
}

// One row of the typed-value table: the text is put into the box with this index, and the row says
// which message, box text and colour must follow.
struct TypedCase
{
    const char *name;
    int box;
    const char *text;
    const char *message; // null: none
    // The text left in the box. It equals the input unless the value was corrected: hue 400
    // becomes 360, while blue 300 stays 300 and only the colour is limited to 255.
    const char *boxAfter;
    OleColor newColor;
};

// Compared character for character with what the picker reports, so a change of wording there has
// to be made here as well.
const char *const kHueMessage = "An integer between 0 and 360 i required. Closest value inserted!";
const char *const kPercentMessage
    = "An number between 0 and 100 i required. Closest value inserted!";

// Every case starts from pure red: angle 0, full saturation and brightness.
const TypedCase kTypedCases[] = {
    { "Hue180IsCyan", Axis::Hue, "180", nullptr, "180", RGBColor(0, 255, 255) },
    { "Hue360IsRed", Axis::Hue, "360", nullptr, "360", RGBColor(255, 0, 0) },
    { "HueAbove360", Axis::Hue, "400", kHueMessage, "360", RGBColor(255, 0, 0) },
    { "EmptyHue", Axis::Hue, "", kHueMessage, "0", RGBColor(255, 0, 0) },
    { "HalfSaturation", Axis::Saturation, "50", nullptr, "50", RGBColor(255, 127, 127) },
    { "SaturationAbove100", Axis::Saturation, "150", kPercentMessage, "100", RGBColor(255, 0, 0) },
    { "BrightnessZeroIsBlack", Axis::Brightness, "0", nullptr, "0", RGBColor(0, 0, 0) },
    { "GreenTyped", Axis::Green, "128", nullptr, "128", RGBColor(255, 128, 0) },
    { "BlueAbove255CountsAs255", Axis::Blue, "300", nullptr, "300", RGBColor(255, 0, 255) },
};

// Runs the same test body once for each row of kTypedCases, named after the row.
class TypedValues : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedValues, AreCorrectedAndTaken)
{
    const TypedCase &c = GetParam();
    // Collects the messages the picker raises so that the test can read them.
    ScopedRecordingUi recording;
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.Text1[size_t(c.box)]->setText(c.text);
    // Setting the text does not move the focus, so the handler that takes the value is called
    // directly.
    picker.Text1_LostFocus(c.box);
    if (c.message) {
        ASSERT_EQ(recording->messages.size(), 1u);
        EXPECT_EQ(recording->messages[0].text, c.message);
        EXPECT_EQ(recording->messages[0].icon, UiServices::Icon::Error);
    } else {
        EXPECT_TRUE(recording->messages.empty());
    }
    EXPECT_EQ(box(picker, c.box), c.boxAfter);
    EXPECT_EQ(picker.newColor(), c.newColor);
}

INSTANTIATE_TEST_SUITE_P(ColorPicker, TypedValues, ::testing::ValuesIn(kTypedCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ColorPicker, Hue360TypedIsTheLastAngle)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.Text1[Axis::Hue]->setText("360");
    picker.Text1_LostFocus(Axis::Hue);
    // 0 and 360 degrees are the same red but different angles: 360 gives 1530, at the top of the
    // thin box, while 0 would put the marker at row 255.
    EXPECT_EQ(picker.angle(), 1530);
    EXPECT_FLOAT_EQ(picker.thinMarkerRow(), 0.0f);
}

TEST(ColorPicker, ComplementaryColourTurnsTheHueHalfWay)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    for (auto [from, to] : { std::pair { "200", "20" }, std::pair { "90", "270" } }) {
        picker.Text1[Axis::Hue]->setText(from);
        // No focus handler runs in between, so the click has to read the hue from the box itself.
        // 200 + 180 passes 360 and wraps to 20; 90 + 180 gives 270.
        picker.lblComplementaryColor_Click();
        EXPECT_EQ(box(picker, Axis::Hue), to);
    }
    // 270 * 4.25 is 1147.5, which comes out as 1148.
    EXPECT_EQ(picker.angle(), 1148); // 270 degrees
}

TEST(ColorPicker, HexEntryTakesRedGreenBlue)
{
    ScopedRecordingUi recording;
    frmColorPicker picker;
    picker.load(RGBColor(255, 255, 255));
    // The digits are read as red, green, blue, so FF at the end is blue. Reading them in the
    // opposite order would give red.
    picker.txtHexColor->setText("0000FF");
    picker.txtHexColor_LostFocus();
    EXPECT_EQ(picker.newColor(), RGBColor(0, 0, 255));
    EXPECT_EQ(box(picker, Axis::Red), "0");
    EXPECT_EQ(box(picker, Axis::Blue), "255");
    EXPECT_EQ(box(picker, Axis::Hue), "240");

    picker.txtHexColor->setText("");
    picker.txtHexColor_LostFocus();
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text,
        "An error occured while translating hexnumber to decimal number!");
    // An entry that cannot be translated raises the message and leaves the last good colour in
    // place.
    EXPECT_EQ(picker.newColor(), RGBColor(0, 0, 255));
}

TEST(ColorPicker, KeyFiltersKeepDigitsAndUpperCaseHex)
{
    frmColorPicker picker;
    picker.txtHexColor->clear();
    // Lower-case a and b are turned into capitals, while G and z are not hex digits and are
    // dropped, which leaves AB01.
    QTest::keyClicks(picker.txtHexColor, "ab0Gz1");
    EXPECT_EQ(picker.txtHexColor->text(), "AB01");
    QTest::keyClick(picker.txtHexColor, Qt::Key_Backspace);
    // The key filter swallows Backspace too, so the text does not get shorter.
    EXPECT_EQ(picker.txtHexColor->text(), "AB01");

    QLineEdit *red = picker.Text1[Axis::Red];
    red->clear();
    QTest::keyClicks(red, "1a-2.5");
    // Letters, the minus sign and the point are dropped, so a colour box can receive only digits
    // from the keyboard.
    EXPECT_EQ(red->text(), "125");
    QTest::keyClick(red, Qt::Key_Backspace);
    EXPECT_EQ(red->text(), "125");
}

TEST(ColorPicker, LeavingABoxTakesItsValue)
{
    ScopedRecordingUi recording;
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.show();
    // Qt gives keyboard focus to a widget only in the active window, and this test relies on real
    // focus changes instead of calling the handler.
    QApplication::setActiveWindow(&picker);
    picker.Text1[Axis::Hue]->setFocus(Qt::OtherFocusReason);
    // Selecting the old text makes the typed digits replace it; otherwise they would be added to
    // the 0 already there.
    picker.Text1[Axis::Hue]->selectAll();
    QTest::keyClicks(picker.Text1[Axis::Hue], "120");
    picker.Text1[Axis::Saturation]->setFocus(Qt::TabFocusReason);
    // Hue 120 was taken when the focus moved on to the saturation box: 120 * 4.25 = 510, pure
    // green.
    EXPECT_EQ(picker.newColor(), RGBColor(0, 255, 0));
    EXPECT_TRUE(recording->messages.empty());
}

TEST(ColorPicker, TheRainbowStripIsRedAtBothEnds)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    const QImage &thin = picker.thinBox();
    const QRgb red = rgbOf(255, 0, 0);
    for (int x : { 0, 10, 19 }) {
        EXPECT_EQ(thin.pixel(x, 255), red);
        EXPECT_EQ(thin.pixel(x, 0), red);
    }
    // Runs of 42 and 43 rows per sector, from the bottom up: row 255 - 42 starts yellow, row
    // 255 - 85 green, row 255 - 127 cyan.
    EXPECT_EQ(thin.pixel(5, 255 - 42), rgbOf(255, 255, 0));
    EXPECT_EQ(thin.pixel(5, 255 - 85), rgbOf(0, 255, 0));
    EXPECT_EQ(thin.pixel(5, 255 - 127), rgbOf(0, 255, 255));
    EXPECT_EQ(thin.pixel(5, 1), rgbOf(255, 0, 1)); // angle 1529
}

TEST(ColorPicker, DraggingInTheThinBoxClampsToItsEnds)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.thinBoxMouseDown(-40);
    // The row is limited to 0 first, and the angle is (255 - row) * 6, so row 0 gives 1530 and row
    // 255 gives 0.
    EXPECT_EQ(picker.angle(), 1530);
    EXPECT_FLOAT_EQ(picker.thinMarkerRow(), 0.0f);
    picker.thinBoxMouseMove(300);
    EXPECT_EQ(picker.angle(), 0);
    EXPECT_FLOAT_EQ(picker.thinMarkerRow(), 255.0f);
    picker.thinBoxMouseMove(255 - 85); // 85 rows up: angle 510, green
    picker.thinBoxMouseUp(255 - 85);
    // The release ends the drag, which is what makes the later move without a press have no
    // effect.
    EXPECT_FALSE(picker.DragActive);
    EXPECT_EQ(picker.angle(), 510);
    EXPECT_EQ(box(picker, Axis::Green), "255");
    // Without a press a move does nothing.
    picker.thinBoxMouseMove(0);
    // Row 0 would have given 1530 if the move had been followed.
    EXPECT_EQ(picker.angle(), 510);
}

TEST(ColorPicker, ThePressBesideTheThinBoxCountsAsOnIt)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.show();
    // Ten pixels left of the thin box, at its row 170 (the container starts two rows above).
    const QPoint beside(2, 2 + 170);
    // The press goes to the container, not to the thin box, so its row has to be converted: 172 -
    // 2 = 170, which is 85 rows above the bottom, angle 510.
    QTest::mousePress(picker.lblThinContainer, Qt::LeftButton, {}, beside);
    QTest::mouseRelease(picker.lblThinContainer, Qt::LeftButton, {}, beside);
    EXPECT_EQ(picker.angle(), 510);
}

TEST(ColorPicker, UpAndDownNudgeTheHueOnlyOnTheHueAxis)
{
    frmColorPicker picker;
    picker.load(RGBColor(0, 0, 255)); // angle 1020
    QTest::keyClick(picker.picThinBox, Qt::Key_Up);
    EXPECT_EQ(picker.angle(), 1021);
    QTest::keyClick(picker.picThinBox, Qt::Key_Down);
    QTest::keyClick(picker.picThinBox, Qt::Key_Down);
    EXPECT_EQ(picker.angle(), 1019);
    picker.objOption[Axis::Saturation]->click();
    QTest::keyClick(picker.picThinBox, Qt::Key_Up);
    // With the saturation axis chosen the same key leaves the hue angle at 1019.
    EXPECT_EQ(picker.angle(), 1019);
}

TEST(ColorPicker, BigBoxOnTheHueAxisPicksSaturationAndBrightness)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.bigBoxMouseDown(100, 55);
    EXPECT_TRUE(picker.DragActive);
    // On the hue axis, x is the saturation and 255 - y the brightness, so (100, 55) gives 100 and
    // 200.
    EXPECT_EQ(picker.saturation(), 100);
    EXPECT_EQ(picker.brightness(), 200);
    const auto expected = ColorMath::HSLToRGB(0, 100, 200);
    EXPECT_EQ(picker.newColor(), ColorMath::toOleColor(*expected));
    picker.bigBoxMouseMove(400, -3); // clamped to the box
    EXPECT_EQ(picker.saturation(), 255);
    EXPECT_EQ(picker.brightness(), 255);
    picker.bigBoxMouseUp(400, -3);
    EXPECT_FALSE(picker.DragActive);
    // The marker rests at the limited position, not at the mouse position (400, -3).
    EXPECT_EQ(picker.MarkerX, 255);
    EXPECT_EQ(picker.MarkerY, 0);
}

TEST(ColorPicker, TheRedAxisPaintsGreenDownAndBlueAcross)
{
    frmColorPicker picker;
    picker.load(RGBColor(40, 0, 0));
    picker.objOption[Axis::Red]->click();
    EXPECT_EQ(picker.axis(), Axis::Red);
    // Red stays at the current 40, green is 255 - 200 = 55 and blue is the column, 10.
    EXPECT_EQ(picker.bigBox().pixel(10, 200), rgbOf(40, 55, 10));
    // The thin box varies red alone, 255 - 15 = 240, with the green and blue of the current
    // colour, both 0 here.
    EXPECT_EQ(picker.thinBox().pixel(3, 15), rgbOf(240, 0, 0));
    // A press takes the pixel under it, and the boxes follow.
    picker.bigBoxMouseDown(10, 200);
    picker.bigBoxMouseUp(10, 200);
    EXPECT_EQ(picker.newColor(), RGBColor(40, 55, 10));
    EXPECT_EQ(box(picker, Axis::Green), "55");
    EXPECT_EQ(box(picker, Axis::Blue), "10");
    // The marker follows the axis value from the bottom: 255 - 40 = 215, unchanged because a press
    // in the big box leaves red alone.
    EXPECT_FLOAT_EQ(picker.thinMarkerRow(), 215.0f);
}

TEST(ColorPicker, TheSaturationAxisPaintsTheRainbowAcross)
{
    frmColorPicker picker;
    picker.load(RGBColor(255, 0, 0));
    picker.objOption[Axis::Saturation]->click();
    // Full saturation, brightness 255 - y.
    EXPECT_EQ(picker.bigBox().pixel(85, 0), rgbOf(0, 255, 0));
    // Column 85 is angle 85 * 6 = 510, green, and row 155 leaves a brightness of 100.
    EXPECT_EQ(picker.bigBox().pixel(85, 155), rgbOf(0, 100, 0));
    EXPECT_EQ(picker.bigBox().pixel(255, 100), rgbOf(155, 0, 0));
    // The thin box fades the hue to grey at the current brightness.
    EXPECT_EQ(picker.thinBox().pixel(0, 0), rgbOf(255, 0, 0));
    // The bottom row has saturation 0, and pure red has brightness 255, so the grey reached there
    // is white.
    EXPECT_EQ(picker.thinBox().pixel(0, 255), rgbOf(255, 255, 255));
}

TEST(ColorPicker, TheOldSwatchBringsItsColourBackIntoEveryBox)
{
    frmColorPicker picker;
    picker.load(RGBColor(0, 0, 255));
    picker.lblOldColor_Click();
    // A click on the old swatch copies its colour into the new one; a click on the new swatch,
    // tested below, copies the other way.
    EXPECT_EQ(picker.newColor(), frmColorPicker::DesignColor);
    EXPECT_EQ(box(picker, Axis::Red), "221");
    EXPECT_EQ(box(picker, Axis::Green), "204");
    EXPECT_EQ(box(picker, Axis::Blue), "153");
    EXPECT_EQ(picker.txtHexColor->text(), "DDCC99");

    picker.load(RGBColor(1, 2, 3));
    picker.lblNewColor_Click();
    EXPECT_EQ(picker.oldColor(), RGBColor(1, 2, 3));
}

// The pixels where the big box differs from its unmarked picture on the hue axis.
std::vector<std::pair<QPoint, QRgb>> markedPixels(const frmColorPicker &picker)
{
    std::vector<std::pair<QPoint, QRgb>> out;
    for (int x = 0; x < 256; ++x) {
        // Rebuilds the unmarked column: hue from the picker, saturation x, full brightness at row
        // 0 fading to black at row 255. This matches the big box only on the hue axis.
        const auto column = ColorMath::fadeToBlack(*ColorMath::HSLToRGB(picker.angle(), x, 255));
        for (int y = 0; y < 256; ++y) {
            const ColorMath::Rgb c = column[size_t(y)];
            // The unmarked colour is kept with the point, so a test can check how the marker
            // changed it. A marker pixel of the same colour as its background is not found.
            if (picker.bigBox().pixel(x, y) != qRgb(c.red, c.green, c.blue))
                out.push_back({ QPoint(x, y), qRgb(c.red, c.green, c.blue) });
        }
    }
    return out;
}

TEST(ColorPicker, TheMarkerIsDarkOnLightColoursAndWhiteOnDarkOnes)
{
    frmColorPicker picker;
    // White: saturation 0, brightness 255, so the ring inverts what lies under it. The hue
    // axis puts it at (saturation, 255 - brightness).
    picker.load(RGBColor(255, 255, 255));
    ASSERT_EQ(QPoint(picker.MarkerX, picker.MarkerY), QPoint(0, 0));
    auto marked = markedPixels(picker);
    // Without a single marked pixel the loop below would check nothing and pass.
    ASSERT_FALSE(marked.empty());
    for (const auto &[at, under] : marked) {
        // The marker is a ring of radius 5, give or take one pixel. Centred on a corner, only the
        // part inside the box is found.
        EXPECT_NEAR(std::hypot(at.x(), at.y()), 5.0, 1.0);
        // Inverting all the bits also clears the alpha, so it is set back to opaque before the
        // comparison.
        EXPECT_EQ(picker.bigBox().pixel(at), (~under | 0xff000000u));
    }

    // Dark blue: a white ring around (255, 215).
    picker.load(RGBColor(0, 0, 40));
    // Blue 40 alone is fully saturated with brightness 40, hence column 255 and row 255 - 40 =
    // 215.
    ASSERT_EQ(QPoint(picker.MarkerX, picker.MarkerY), QPoint(255, 215));
    marked = markedPixels(picker);
    ASSERT_FALSE(marked.empty());
    for (const auto &[at, under] : marked) {
        EXPECT_NEAR(std::hypot(at.x() - 255, at.y() - 215), 5.0, 1.0);
        EXPECT_EQ(picker.bigBox().pixel(at), qRgb(255, 255, 255));
    }
}

} // namespace
