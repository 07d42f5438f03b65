#include "common/mouse_input.h"
#include "panels/uctoolbar.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A strip of `count` 16-pixel images: a black square on magenta, the mask colour, so every
// image has transparent pixels around a dark middle.
QImage strip(int count)
{
    QImage image(16 * count, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    for (int i = 0; i < count; ++i)
        p.fillRect(16 * i + 4, 4, 8, 8, Qt::black);
    return image;
}

constexpr OleColor kMagenta = 0xFF00FF;
constexpr OleColor kFace = 0xF0F0F0; // a back colour with every channel 240

class ToolbarTest : public ::testing::Test
{
protected:
    void build(const QString &style, int images = 9, int32_t orientation = 0)
    {
        bar.setBarOrientation(orientation);
        bar.setBackColor(kFace);
        ASSERT_TRUE(bar.BuildToolbar(strip(images), kMagenta, 16, style));
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    QWidget *tip() { return bar.findChild<QLabel *>(QStringLiteral("lblTipRect")); }
    QPoint centre(int i) const { return bar.button(i).outer.center(); }
    // The mouse comes over button i, as it does before any click.
    void hover(int i) { mouseinput::moveOver(&bar, centre(i)); }
    void click(int i, Qt::MouseButton button = Qt::LeftButton)
    {
        hover(i);
        ASSERT_EQ(bar.hotButton(), i);
        QTest::mouseClick(tip(), button, {}, tip()->rect().center());
    }

    ucToolbar bar;
    QSignalSpy clicks { &bar, &ucToolbar::ButtonClick };
    QSignalSpy checks { &bar, &ucToolbar::ButtonCheck };
};

TEST_F(ToolbarTest, StyleStringBuildsButtonsGroupsAndSeparators)
{
    build(QStringLiteral("NN|NNNN|C|NN"));
    ASSERT_EQ(bar.ButtonsCount(), 9);
    // Separators follow buttons 2, 6 and 7: four groups.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(!bar.button(i).separator.isEmpty(), i == 2 || i == 6 || i == 7) << i;
    EXPECT_EQ(bar.button(7).style, ucToolbar::Check);
    EXPECT_EQ(bar.button(1).style, ucToolbar::Plain);

    // Icon size 16: 23-pixel squares (one pixel less down the bar's cross direction) from (1, 1);
    // a separator leaves 6 pixels between two buttons and sits 4 pixels past the inner edge.
    EXPECT_EQ(bar.button(1).outer, QRect(QPoint(1, 1), QPoint(23, 22)));
    EXPECT_EQ(bar.button(1).inner, QRect(QPoint(3, 3), QPoint(21, 20)));
    EXPECT_EQ(bar.button(2).outer, QRect(QPoint(24, 1), QPoint(46, 22)));
    EXPECT_EQ(bar.button(2).separator, QRect(49, 3, 1, 18));
    EXPECT_EQ(bar.button(3).outer.left(), bar.button(2).outer.right() + 1 + 6);
    EXPECT_EQ(bar.button(9).outer, QRect(QPoint(203, 1), QPoint(225, 22)));
    EXPECT_EQ(bar.size(), QSize(227, 24));
}

TEST_F(ToolbarTest, VerticalBarsRunDownwards)
{
    build(QStringLiteral("O|O"), 2, 1);
    EXPECT_EQ(bar.button(1).outer, QRect(QPoint(1, 1), QPoint(22, 23)));
    EXPECT_EQ(bar.button(1).separator, QRect(3, 26, 18, 1));
    EXPECT_EQ(bar.button(2).outer.top(), 30);
    EXPECT_EQ(bar.size(), QSize(24, 54));
}

TEST_F(ToolbarTest, EmptyStyleGivesOnePlainButtonPerImageAndNoPictureNoButtons)
{
    build(QString(), 4);
    EXPECT_EQ(bar.ButtonsCount(), 4);
    EXPECT_FALSE(bar.BuildToolbar(QImage(), kMagenta, 16, QStringLiteral("NN")));
    EXPECT_FALSE(bar.BuildToolbar(strip(1), kMagenta, 32, QStringLiteral("NN")))
        << "a strip smaller than one image";
    EXPECT_EQ(bar.ButtonsCount(), 4) << "a failed build keeps the buttons";
    EXPECT_FALSE(bar.BuildToolbar(strip(2), kMagenta, 16, QStringLiteral("|x")));
    EXPECT_EQ(bar.ButtonsCount(), 0);
    // A size of 0 or less counts as 1.
    EXPECT_TRUE(bar.BuildToolbar(strip(1), kMagenta, 0, QStringLiteral("n")));
    EXPECT_EQ(bar.button(1).outer.width(), 8);
}

TEST_F(ToolbarTest, TooltipsAreAlsoEachButtonsAccessibleName)
{
    build(QStringLiteral("NNN"), 3);
    bar.SetTooltips(QStringLiteral("New|Open"));
    EXPECT_EQ(bar.GetTooltip(1), QStringLiteral("New"));
    EXPECT_EQ(bar.GetTooltip(3), QString());
    bar.SetTooltip(3, QStringLiteral("Save"));
    EXPECT_EQ(bar.GetToolTips(3), QStringLiteral("Save"));

    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->childCount(), 3);
    EXPECT_EQ(item->child(0)->text(QAccessible::Name), QStringLiteral("New"));
    EXPECT_EQ(item->child(2)->text(QAccessible::Name), QStringLiteral("Save"));
    EXPECT_EQ(item->child(1)->role(), QAccessible::Button);

    // The tip label carries the tooltip of the button under the mouse.
    hover(2);
    EXPECT_EQ(tip()->toolTip(), QStringLiteral("Open"));
    EXPECT_EQ(tip()->geometry(), bar.button(2).outer);
}

TEST_F(ToolbarTest, PlainClickRaisesTheButtonAndTellsItsCorner)
{
    build(QStringLiteral("NN|NNNN|C|NN"));
    click(3);
    ASSERT_EQ(clicks.count(), 1);
    const QList<QVariant> args = clicks.takeFirst();
    EXPECT_EQ(args[0].toInt(), 3);
    EXPECT_EQ(args[1].toInt(), 1);
    EXPECT_EQ(args[2].toInt(), bar.button(3).outer.left());
    EXPECT_EQ(args[3].toInt(), 1);
    EXPECT_EQ(bar.button(3).look, ucToolbar::Raised);
    EXPECT_EQ(checks.count(), 0);
}

TEST_F(ToolbarTest, CheckButtonTogglesAndDoubleClickActsAsTwoClicks)
{
    build(QStringLiteral("NN|NNNN|C|NN"));
    click(7);
    EXPECT_TRUE(bar.IsButtonChecked(7));
    EXPECT_EQ(bar.button(7).look, ucToolbar::Sunken);
    EXPECT_EQ(checks.count(), 1);
    // A double click: a click, then a double-click press and its release.
    click(7);
    QTest::mouseDClick(tip(), Qt::LeftButton, {}, tip()->rect().center());
    QTest::mouseRelease(tip(), Qt::LeftButton, {}, tip()->rect().center());
    EXPECT_TRUE(bar.IsButtonChecked(7)) << "off and on again";
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(checks.count(), 3);
}

TEST_F(ToolbarTest, OptionButtonsOfAGroupClearEachOther)
{
    build(QStringLiteral("OOO|OCO"), 6);
    click(2);
    click(4);
    EXPECT_TRUE(bar.IsButtonChecked(2)) << "another group";
    EXPECT_TRUE(bar.IsButtonChecked(4));
    click(5);
    click(1);
    EXPECT_FALSE(bar.IsButtonChecked(2));
    EXPECT_EQ(bar.button(2).look, ucToolbar::Flat);
    EXPECT_TRUE(bar.IsButtonChecked(1));
    click(6);
    EXPECT_FALSE(bar.IsButtonChecked(4));
    EXPECT_TRUE(bar.IsButtonChecked(5)) << "a check button in the run is left alone";
}

TEST_F(ToolbarTest, CheckedOptionClickedAgainClicksWithoutACheck)
{
    build(QStringLiteral("OOO"), 3);
    click(2);
    checks.clear();
    clicks.clear();
    click(2);
    EXPECT_TRUE(bar.IsButtonChecked(2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(checks.count(), 0);
}

TEST_F(ToolbarTest, PressAndReleaseOutsideDoNothing)
{
    build(QStringLiteral("NCO"), 3);
    for (int i = 1; i <= 3; ++i) {
        hover(i);
        QTest::mousePress(tip(), Qt::LeftButton, {}, tip()->rect().center());
        EXPECT_EQ(bar.button(i).look, ucToolbar::Sunken);
        const QPoint away(tip()->width() + 40, tip()->height() / 2);
        QTest::mouseMove(tip(), away);
        QTest::mouseRelease(tip(), Qt::LeftButton, {}, away);
        EXPECT_EQ(bar.button(i).look, ucToolbar::Flat) << i;
        EXPECT_FALSE(bar.IsButtonChecked(i)) << i;
    }
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(checks.count(), 0);
}

TEST_F(ToolbarTest, RightClickClicksButChecksNothing)
{
    build(QStringLiteral("CO"), 2);
    click(1, Qt::RightButton);
    click(2, Qt::RightButton);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0][1].toInt(), 2);
    EXPECT_FALSE(bar.IsButtonChecked(1));
    EXPECT_FALSE(bar.IsButtonChecked(2));
    EXPECT_EQ(checks.count(), 0);
}

TEST_F(ToolbarTest, EnableButtonRules)
{
    build(QStringLiteral("NNN"), 3);
    bar.SetTooltips(QStringLiteral("a|b|c"));
    hover(2);
    bar.EnableButton(2, true);
    EXPECT_EQ(bar.hotButton(), 2) << "the same state changes nothing";
    bar.EnableButton(0, false);
    bar.EnableButton(4, false);
    EXPECT_EQ(bar.hotButton(), 2);

    bar.EnableButton(2, false);
    EXPECT_FALSE(bar.IsButtonEnabled(2));
    EXPECT_EQ(bar.hotButton(), 0);
    EXPECT_TRUE(tip()->toolTip().isEmpty()) << "the tooltip leaves with the button";
    // A disabled button cannot be clicked, nor made the button under the mouse.
    hover(2);
    EXPECT_EQ(bar.hotButton(), 0);
    EXPECT_EQ(clicks.count(), 0);

    // The control's own enabled state sets every button's.
    bar.setEnabled(false);
    EXPECT_FALSE(bar.IsButtonEnabled(1));
    bar.setEnabled(true);
    EXPECT_TRUE(bar.IsButtonEnabled(2));
}

TEST_F(ToolbarTest, CheckButtonRules)
{
    build(QStringLiteral("NOO|OC"), 5);
    bar.CheckButton(1, true);
    bar.CheckButton(0, true);
    bar.CheckButton(6, true);
    EXPECT_FALSE(bar.IsButtonChecked(1)) << "plain buttons do not check";
    EXPECT_EQ(checks.count(), 0);

    bar.CheckButton(2, true);
    bar.CheckButton(4, true);
    bar.CheckButton(3, true);
    EXPECT_FALSE(bar.IsButtonChecked(2)) << "cleared by its group";
    EXPECT_TRUE(bar.IsButtonChecked(4));
    EXPECT_EQ(bar.button(3).look, ucToolbar::Sunken);
    EXPECT_EQ(bar.hotButton(), 3);
    EXPECT_EQ(checks.count(), 3);
    bar.CheckButton(3, true);
    EXPECT_EQ(checks.count(), 3) << "already checked";
    // A check button being checked clears the option buttons of its group as well.
    bar.CheckButton(5, true);
    EXPECT_FALSE(bar.IsButtonChecked(4));
    bar.CheckButton(5, false);
    EXPECT_EQ(bar.button(5).look, ucToolbar::Flat);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ToolbarColours, EdgeColoursFromTheBackColour)
{
    EXPECT_EQ(ucToolbar::lightColorOf(0x0010F0F0), qRgb(255, 255, 63));
    EXPECT_EQ(ucToolbar::darkColorOf(0x0010F0F0), qRgb(176, 176, 0));
    // A system colour that cannot be translated counts as -1.
    EXPECT_EQ(ucToolbar::darkColorOf(SystemColor(200)), qRgb(191, 191, 191));
}

TEST_F(ToolbarTest, CheckedButtonsShowTheCheckerAndDisabledOnesAnEmbossedImage)
{
    build(QStringLiteral("CN"), 2);
    bar.CheckButton(1, true);
    bar.EnableButton(2, false);
    const QImage shot = bar.grab().toImage();
    const QRgb light = ucToolbar::lightColorOf(kFace);
    const QRgb back = qRgb(240, 240, 240);
    const QRect in = bar.button(1).inner;
    // Away from the image, the inner rectangle alternates the light and back colours.
    const QPoint p = in.topLeft() + QPoint(1, 1);
    EXPECT_NE(shot.pixel(p), shot.pixel(p + QPoint(1, 0)));
    EXPECT_EQ(shot.pixel(p), shot.pixel(p + QPoint(1, 1)));
    EXPECT_TRUE(shot.pixel(p) == light || shot.pixel(p) == back);
    // Checked and not under the mouse, the image sits one pixel lower right.
    const QPoint image1 = bar.button(1).outer.topLeft() + QPoint(4, 4);
    EXPECT_EQ(shot.pixel(image1 + QPoint(4, 4)), qRgb(0, 0, 0));

    // The disabled image: its dark shape in the dark colour, its light copy one pixel lower
    // right, and no trace of the mask colour.
    const QPoint image2 = bar.button(2).outer.topLeft() + QPoint(3, 3);
    EXPECT_EQ(shot.pixel(image2 + QPoint(4, 4)), ucToolbar::darkColorOf(kFace));
    EXPECT_EQ(shot.pixel(image2 + QPoint(12, 12)), light);
    EXPECT_EQ(shot.pixel(image2 + QPoint(1, 1)), back);
}

} // namespace
