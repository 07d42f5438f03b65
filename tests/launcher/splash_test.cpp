/*
 * Checks that one click or key press, whatever it is, takes the user from the splash window to the
 * main window. Each row of the table holds a function that performs one gesture on the splash; the
 * shared test starts a Launcher, runs the gesture and compares which windows are visible before
 * and after.
 */
#include "launcher.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct DismissCase
{
    const char *name;
    std::function<void(QWidget *)> act;
};

void PrintTo(const DismissCase &c, std::ostream *os)
{
    *os << c.name;
}

// Without a position QTest clicks the widget's centre; QPoint(3, 3) lies just inside its top left
// corner.
const DismissCase kDismissCases[] = {
    { "ClickInTheMiddle", [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); } },
    { "ClickNearACorner",
        [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); } },
    { "Letter", [](QWidget *w) { QTest::keyClick(w, 'q'); } },
    { "Digit", [](QWidget *w) { QTest::keyClick(w, '7'); } },
    { "Enter", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); } },
    { "Escape", [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); } },
};

class SplashDismissal : public ::testing::TestWithParam<DismissCase>
{
};

TEST_P(SplashDismissal, ClosesSplashAndShowsMainWindowOnce)
{
    Launcher launcher(ProgramStarter(QStringList {}));
    launcher.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher.splash()));
    EXPECT_FALSE(launcher.form().isVisible());
    // Attached before the gesture, so the count at the end covers both the gesture and the further
    // key.
    QSignalSpy dismissed(&launcher.splash(), &frmSplash::dismissed);

    GetParam().act(&launcher.splash());
    EXPECT_FALSE(launcher.splash().isVisible());
    EXPECT_TRUE(launcher.form().isVisible());
    EXPECT_EQ(launcher.form().windowTitle(), "Panoriel");

    // Further keys, as from a key held down, change nothing.
    QTest::keyClick(&launcher.splash(), 'x');
    // Two inputs were sent but one signal is expected: the key that follows the dismissal must not
    // emit it again.
    EXPECT_EQ(dismissed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Launcher, SplashDismissal, ::testing::ValuesIn(kDismissCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
