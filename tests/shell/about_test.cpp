/*
 * Checks the about box in two ways: its fixed texts, colours and flags right after construction,
 * without showing it, and then its run through ShowForm, once per table row, closing it from a
 * queued callback.
 */
#include "shell/frmabout.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsTheProgramsTitleAndVersion)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tessary Draw"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Tessary Draw"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 1.0"));
    EXPECT_TRUE(about.lblDescription->text().isEmpty());
    EXPECT_EQ(about.lblTitle->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(about.lblVersion->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
    EXPECT_TRUE(about.lblTitle->font().bold());
    EXPECT_EQ(about.lblTitle->font().pointSize(), 18);
    EXPECT_FALSE(about.picIcon->pixmap().isNull());
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
}

struct ShowCase
{
    const char *name;
    bool showOK;
    bool byEscape;
};

class AboutShowForm : public ::testing::TestWithParam<ShowCase>
{
};

TEST_P(AboutShowForm, GivesZeroHoweverItCloses)
{
    const ShowCase &c = GetParam();
    frmAbout about;
    // Starts as the opposite of the expected value, so the check below fails if the callback never
    // ran.
    bool okVisible = !c.showOK;
    // Queued before ShowForm because it fires only once events are processed, which lets it look
    // at the box and close it while ShowForm is still running.
    QTimer::singleShot(0, &about, [&] {
        okVisible = about.cmdOK->isVisible();
        if (c.byEscape)
            about.reject();
        else
            about.cmdOK->click();
    });
    bool showOK = c.showOK;
    EXPECT_EQ(about.ShowForm(showOK), 0);
    EXPECT_EQ(okVisible, c.showOK);
    EXPECT_FALSE(about.isVisible());
}

const ShowCase kShowCases[] = {
    { "OKClicked", true, false },
    { "ClosedWithoutOKButton", false, true },
};

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, AboutShowForm, ::testing::ValuesIn(kShowCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
