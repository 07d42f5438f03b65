/*
 * Drives a MeForm with synthetic mouse and key events and checks its geometry, its signals and its
 * moves. Each test gets a fresh panel at (100, 100), sized 200 by 150, inside a shown 600 by 400
 * host, and the expected positions follow from these numbers. The title bar and the body both
 * start a drag, which moves the panel itself or the widget given to setObjHWND. Signals are
 * counted with spies or caught in lambdas, and a click on the close button sends Hide while the
 * panel stays visible.
 */
#include "panels/meform.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>

namespace {

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(600, 400);
        panel = new MeForm(&host);
        panel->setGeometry(100, 100, 200, 150);
        // The panel was created before this call, so showing the host shows it too; a child added
        // to a visible parent stays hidden until its own show().
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget &close() { return panel->ButtonClose(); }

    QWidget host;
    // Owned by host through Qt's parent link, so nothing here deletes it.
    MeForm *panel = nullptr;
};

TEST_F(PanelTest, StartsAsDesigned)
{
    EXPECT_EQ(panel->Caption(), QStringLiteral("MeForm"));
    EXPECT_EQ(panel->Alignment(), 2);
    EXPECT_EQ(panel->BackStyle(), 1);
    EXPECT_TRUE(panel->CloseButton());
    EXPECT_EQ(panel->ObjHWND(), nullptr);
    panel->setWState(2);
    EXPECT_EQ(panel->WState(), 0);
    // The title bar lies inside the frame, the client area below it.
    EXPECT_EQ(panel->ActiveTitle().geometry().topLeft(), QPoint(2, 2));
    // The panel's 200 pixels less a 2-pixel frame on both sides.
    EXPECT_EQ(panel->ActiveTitle().width(), 196);
    EXPECT_GT(panel->clientArea().top(), panel->ActiveTitle().geometry().bottom());
}

TEST_F(PanelTest, CloseButtonClickedSendsHideAndLeavesHidingToTheOwner)
{
    QSignalSpy hide(panel, &MeForm::Hide);
    QTest::mousePress(&close(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(panel->closeButtonDown());
    QTest::mouseRelease(&close(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(panel->closeButtonDown());
    EXPECT_EQ(hide.count(), 1);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelTest, CloseButtonReleasedOutsideRestoresItAndSendsNothing)
{
    QSignalSpy hide(panel, &MeForm::Hide);
    QTest::mousePress(&close(), Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseMove(&close(), QPoint(30, 6));
    QTest::mouseRelease(&close(), Qt::LeftButton, {}, QPoint(30, 6));
    EXPECT_FALSE(panel->closeButtonDown());
    EXPECT_EQ(hide.count(), 0);
}

TEST_F(PanelTest, WithoutCloseButtonTheCaptionSpansTheTitle)
{
    const int title = panel->ActiveTitle().width();
    EXPECT_LT(panel->Label1().width(), title - close().width());
    panel->setCloseButton(false);
    EXPECT_FALSE(close().isVisible());
    EXPECT_EQ(panel->Label1().width(), title);
    panel->setCloseButton(true);
    // An icon pushes the caption to the right of it.
    const int plainLeft = panel->Label1().x();
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    panel->setIcon(icon);
    EXPECT_TRUE(panel->Image1().isVisible());
    EXPECT_GT(panel->Label1().x(), plainLeft);
}

TEST_F(PanelTest, BackStyleTakesOnlyTransparentOrOpaque)
{
    panel->setBackStyle(0);
    EXPECT_EQ(panel->BackStyle(), 0);
    // 2 is refused. Starting from 0 tells this apart from a fall back to the initial 1.
    panel->setBackStyle(2);
    EXPECT_EQ(panel->BackStyle(), 0);
    panel->setBackStyle(1);
    EXPECT_EQ(panel->BackStyle(), 1);
}

TEST_F(PanelTest, TitleAndBodyDragThePanelWithinItsParent)
{
    QWidget &title = panel->ActiveTitle();
    const QPoint grip(40, 5);
    QTest::mousePress(&title, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&title, grip + QPoint(30, 20));
    EXPECT_EQ(panel->pos(), QPoint(130, 120));
    // Far beyond the parent's corner, the panel stops at its edge.
    QTest::mouseMove(&title, grip + QPoint(900, 900));
    // 600 - 200 = 400 and 400 - 150 = 250, so the panel stays wholly inside the host.
    EXPECT_EQ(panel->pos(), QPoint(400, 250));
    QTest::mouseRelease(&title, Qt::LeftButton, {}, grip + QPoint(900, 900));

    // The body drags as well; a press without a move is a click.
    QSignalSpy clicks(panel, &MeForm::Click);
    const QPoint body = panel->clientArea().center();
    QTest::mouseClick(panel, Qt::LeftButton, {}, body);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(panel, Qt::LeftButton, {}, body);
    QTest::mouseMove(panel, body - QPoint(100, 50));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, body - QPoint(100, 50));
    // Moved from (400, 250) by (-100, -50). The release that ends a drag sends no Click, so the
    // count stays at 1.
    EXPECT_EQ(panel->pos(), QPoint(300, 200));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(PanelTest, ADragCanMoveAnotherWidget)
{
    // As the panel's new parent, frame deletes the panel when it goes out of scope, so the
    // fixture's pointer must not be used after this test body.
    QWidget frame(&host);
    frame.setGeometry(0, 0, 300, 300);
    panel->setParent(&frame);
    panel->setGeometry(10, 10, 100, 80);
    // setParent hides a widget, so show() has to follow it.
    panel->show();
    panel->setObjHWND(&frame);
    QTest::mousePress(&panel->ActiveTitle(), Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(&panel->ActiveTitle(), QPoint(60, 25));
    EXPECT_EQ(frame.pos(), QPoint(50, 20));
    // Positions are relative to the parent, so the panel keeps (10, 10) while the frame carries it
    // along by (60 - 10, 25 - 5).
    EXPECT_EQ(panel->pos(), QPoint(10, 10));
    QTest::mouseRelease(&panel->ActiveTitle(), Qt::LeftButton, {}, QPoint(60, 25));
}

TEST_F(PanelTest, KeysArePassedOnWithTheirCodes)
{
    int16_t down = 0, shift = 0, ascii = 0;
    QObject::connect(panel, &MeForm::KeyDown, [&](int16_t &k, int16_t &s) {
        down = k;
        shift = s;
    });
    QObject::connect(panel, &MeForm::KeyPress, [&](int16_t &k) { ascii = k; });
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(down, 65);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(std::toupper(ascii), 'A');
    QTest::keyClick(panel, Qt::Key_Left);
    // 37 is the Windows virtual key code of the left arrow, not the value of Qt::Key_Left.
    EXPECT_EQ(down, 37);
}

} // namespace
