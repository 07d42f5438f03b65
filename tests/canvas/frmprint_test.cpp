/*
 * The print preview window is tested here without a printer: pictures of known size are loaded,
 * the fields, check box and mouse are worked, and the resulting geometry is compared in preview
 * pixels. Printing is caught by a callback put in the form's printer member, which records the
 * picture and the rectangle in twips. Load a picture before checking placement or printing, since
 * the print button starts disabled.
 */
#include "canvas/frmprint.h"
#include "common/recording_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Press at `from`, one move to `to`, release there: mouse events sent straight to the widget
// (positions inside it), so the result does not depend on a window system's pointer.
inline void dragOn(QWidget *widget, QPoint from, QPoint to)
{
    // Qt's convention is kept here: the button argument names what changed and the buttons
    // argument what is held afterwards, so a move has no changed button and a release has none
    // held. The global position is worked out at each send because the widget may have moved since
    // the press.
    auto send
        = [widget](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
              QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                  buttons, Qt::NoModifier);
              QApplication::sendEvent(widget, &event);
          };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

constexpr double k = output::PrintPreview::TwipsPerPixel;

// A drawing-like picture: white, with a red left half.
QImage pictureOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

class PrintPreviewWindow : public ::testing::Test
{
protected:
    void load(QSize size)
    {
        form.setPicture1(pictureOf(size.width(), size.height()));
        form.loadPicture();
    }

    // Declared before the form, so it is constructed first and destroyed last, and the form lives
    // wholly within its scope.
    ScopedRecordingUi recording;
    frmPrint form;
};

TEST_F(PrintPreviewWindow, StartsWithTheSheetAndDisabledControls)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_EQ(form.size(), QSize(393, 369));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("PRINT PREVIEW - A4 PAPER"));
    EXPECT_EQ(form.picPaper->geometry(), QRect(27, 46, 210, 297));
    EXPECT_EQ(form.pic->geometry(), QRect(27, 41, 146, 130));
    EXPECT_EQ(form.chkVel->text(), QStringLiteral("Custom Size"));
    EXPECT_FALSE(form.chkVel->isChecked());
    EXPECT_FALSE(form.txtWidth->isEnabled());
    EXPECT_FALSE(form.txtHeight->isEnabled());
    EXPECT_TRUE(form.txtWidth->text().isEmpty());
    // The sizes say their unit beside them.
    for (const char *name : { "lblWidthUnit", "lblHeightUnit" }) {
        const auto *unit = form.findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(unit, nullptr) << name;
        EXPECT_EQ(unit->text(), QStringLiteral("px"));
    }
    EXPECT_GT(form.findChild<QLabel *>(QStringLiteral("lblWidthUnit"))->x(),
        form.txtWidth->geometry().right());
    EXPECT_FALSE(form.cmdPrint->isEnabled());
    EXPECT_EQ(form.cmdExit->text(), QStringLiteral("Exit"));
    // isHidden() is true for a child that was hidden explicitly. isVisible() would be false for
    // every child here, as the form has not been shown.
    EXPECT_TRUE(form.cmdOpen->isHidden());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(PrintPreviewWindow, PageOf640x480IsNarrowedToTheMargin)
{
    load({ 640, 480 });
    // One preview pixel stands for 2.8 page pixels: the width is held to 560, and 560 / 2.8 = 200.
    // The height keeps the 4:3 shape, 420 / 2.8 = 150. At the starting x of 27 the right edge
    // would be 227, beyond the limit of 205, so the picture moves left to 4 and ends at 204.
    EXPECT_EQ(form.pic->geometry(), QRect(4, 41, 200, 150));
    EXPECT_EQ(form.txtWidth->text(), QStringLiteral(" 560"));
    EXPECT_EQ(form.txtHeight->text(), QStringLiteral(" 420"));
    EXPECT_TRUE(form.cmdPrint->isEnabled());
    // The picture shows the drawing stretched to its size.
    const QImage shown = form.pic->grab().toImage();
    // The colour border lies at x = 100 of the 200-pixel picture, so these points are well clear
    // of any blending from the stretch.
    EXPECT_EQ(shown.pixelColor(20, 75), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(180, 75), QColor(255, 255, 255));
}

TEST_F(PrintPreviewWindow, SmallPageStaysAtItsStartPlace)
{
    load({ 320, 200 });
    EXPECT_EQ(form.pic->pos(), QPoint(27, 41));
    // 320 / 2.8 is 114.3 and 200 / 2.8 is 71.4, cut to whole pixels by the widget. The right edge
    // is 27 + 114 = 141, so no shift is needed.
    EXPECT_EQ(form.pic->size(), QSize(114, 71));
    EXPECT_EQ(form.txtWidth->text(), QStringLiteral(" 320"));
    EXPECT_EQ(form.txtHeight->text(), QStringLiteral(" 200"));
}

TEST_F(PrintPreviewWindow, TypedWidthAboveTheLargestBecomes560)
{
    load({ 320, 200 });
    form.chkVel->click();
    ASSERT_TRUE(form.txtWidth->isEnabled());
    ASSERT_TRUE(form.txtHeight->isEnabled());
    // Selecting the text first makes the first key replace " 320" instead of adding to it.
    form.txtWidth->selectAll();
    QTest::keyClicks(form.txtWidth, QStringLiteral("600"));
    EXPECT_EQ(form.txtWidth->text(), QStringLiteral("560"));
    // The height follows the drawing's proportions: 200 * 200 / 320 = 125. The height field still
    // says 200, so it no longer matches the picture shown.
    EXPECT_EQ(form.pic->size(), QSize(200, 125));
    EXPECT_EQ(form.txtHeight->text(), QStringLiteral(" 200")) << "the other field is left alone";

    form.chkVel->click();
    EXPECT_FALSE(form.txtWidth->isEnabled());
}

TEST_F(PrintPreviewWindow, DragsThePictureButNotPastTheEdge)
{
    load({ 320, 200 });
    // The picture moves by the difference between the two points, (60, 15), from (27, 41) to (87,
    // 56). Its right edge is then 201, and ten more pixels would make it 211.
    dragOn(form.pic, QPoint(10, 10), QPoint(70, 25));
    EXPECT_EQ(form.pic->pos(), QPoint(87, 56));

    // Its right edge would pass 205 on the 210-pixel sheet: it stays.
    dragOn(form.pic, QPoint(0, 0), QPoint(10, 0));
    EXPECT_EQ(form.pic->pos(), QPoint(87, 56));
}

TEST_F(PrintPreviewWindow, PrintSendsThePlaceAndSizeShownAndCloses)
{
    std::vector<std::pair<QSize, QRectF>> printed;
    form.printer = [&printed](const QImage &picture, const QRectF &twips) {
        printed.emplace_back(picture.size(), twips);
        return true;
    };
    load({ 640, 480 });
    form.show();
    form.cmdPrint->click();
    ASSERT_EQ(printed.size(), 1u);
    // The callback gets the picture at its full 640 x 480, not the 200 x 150 shown; the scaling is
    // carried by the rectangle alone.
    EXPECT_EQ(printed[0].first, QSize(640, 480));
    const QRectF &r = printed[0].second;
    EXPECT_NEAR(r.left(), 4 * k, 1e-6);
    EXPECT_NEAR(r.top(), 41 * k, 1e-6);
    EXPECT_NEAR(r.width(), 200 * k, 1e-3);
    EXPECT_NEAR(r.height(), 150 * k, 1e-3);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrintPreviewWindow, PrintWithoutAPositiveWidthPrintsNothingAndCloses)
{
    int calls = 0;
    form.printer = [&calls](const QImage &, const QRectF &) { return ++calls > 0; };
    load({ 640, 480 });
    form.chkVel->click();
    // The custom size is switched on first so that the field counts as typed input. Text that is
    // no number gives no positive width, and the callback must not run, though the window still
    // closes.
    form.txtWidth->setText(QStringLiteral("x"));
    form.show();
    form.cmdPrint->click();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
