#include "frmabout.h"
#include "standin.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QMessageBox *visibleMessage(QWidget &parent)
{
    // Hidden boxes are passed over, so a closed box that still belongs to the parent does not
    // count.
    for (QMessageBox *box : parent.findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

TEST(About, ShowsTitleAndVersion)
{
    frmAbout about(ProgramStarter(QStringList {}));
    EXPECT_EQ(about.windowTitle(), "About Panoriel");
    EXPECT_EQ(about.findChild<QLabel *>("lblTitle")->text(), "Panoriel");
    EXPECT_EQ(about.findChild<QLabel *>("lblVersion")->text(), "Version 1.0");
    EXPECT_EQ(about.findChild<QPushButton *>("cmdSysInfo")->text(), "&System Info...");
}

TEST(About, EscapeClosesIt)
{
    frmAbout about(ProgramStarter(QStringList {}));
    about.show();
    // A window that was not shown is not visible either, so exposure is asserted before the key is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

struct SysInfoCase
{
    const char *name;
    QStringList present; // stand-in tools in the search folder
    QString broken; // a tool that is there but cannot run
    QString expectedToRun; // empty: the message is expected
};

void PrintTo(const SysInfoCase &c, std::ostream *os)
{
    *os << c.name;
}

// FoundButBroken expects the message although gnome-system-monitor could run: hardinfo is found
// first, fails to start, and ends the search.
const SysInfoCase kSysInfoCases[] = {
    { "FirstOfSeveral", { "kinfocenter", "gnome-system-monitor" }, {}, "kinfocenter" },
    { "LastResort", { "gnome-system-monitor" }, {}, "gnome-system-monitor" },
    { "NoneThere", {}, {}, {} },
    { "FoundButBroken", { "gnome-system-monitor" }, "hardinfo", {} },
};

class AboutSysInfo : public ::testing::TestWithParam<SysInfoCase>
{
};

TEST_P(AboutSysInfo, StartsAToolOrSaysThereIsNone)
{
    const SysInfoCase &c = GetParam();
    QTemporaryDir folder;
    for (const QString &tool : c.present)
        standin::writeProgram(folder.path(), tool);
    if (!c.broken.isEmpty())
        standin::writeBrokenProgram(folder.path(), c.broken);

    frmAbout about(ProgramStarter(QStringList { folder.path() }));
    about.show();
    QTest::mouseClick(about.findChild<QPushButton *>("cmdSysInfo"), Qt::LeftButton);

    if (c.expectedToRun.isEmpty()) {
        // The click has returned with the box still up, so the box must not block in an event loop
        // of its own.
        QMessageBox *box = visibleMessage(about);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "System Information Is Unavailable At This Time");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    } else {
        EXPECT_TRUE(standin::waitUntilRan(folder.path(), c.expectedToRun));
        EXPECT_EQ(visibleMessage(about), nullptr);
    }
    // With an empty expectedToRun this covers every present tool, which is how FoundButBroken
    // proves that gnome-system-monitor was left alone.
    for (const QString &tool : c.present) {
        if (tool != c.expectedToRun) {
            EXPECT_FALSE(QFile::exists(standin::marker(folder.path(), tool))) << qPrintable(tool);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Launcher, AboutSysInfo, ::testing::ValuesIn(kSysInfoCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
