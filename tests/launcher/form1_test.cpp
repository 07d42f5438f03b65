#include "form1.h"
#include "frmabout.h"
#include "standin.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QWidget *child(QWidget &parent, const char *name)
{
    auto *widget = parent.findChild<QWidget *>(QString::fromLatin1(name));
    // ADD_FAILURE is used because the ASSERT macros return without a value and so do not fit a
    // function that returns a pointer.
    if (!widget)
        ADD_FAILURE() << "no child " << name;
    return widget;
}

QMessageBox *visibleMessage(QWidget &parent)
{
    for (QMessageBox *box : parent.findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// The main window, over a folder that stands in for the launcher's own folder.
class Form1Test : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test clicks on a window that
    // is not on screen.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void click(const char *name) { QTest::mouseClick(child(form, name), Qt::LeftButton); }

    QTemporaryDir folder;
    // Must stay declared after folder: members are initialised in order of declaration and this
    // initialiser reads folder.path(). The form is also destroyed before the folder is removed.
    Form1 form { ProgramStarter(QStringList { folder.path() }) };
};

struct ButtonCase
{
    const char *name;
    const char *widget;
    const char *program;
    const char *other;
};

void PrintTo(const ButtonCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both programs can be reached from two widgets, a picture and a caption. The last column is the
// program that the click must leave alone.
const ButtonCase kButtonCases[] = {
    { "GlimmetPicture", "Image1", "tessary-glimmet", "tessary-draw" },
    { "GlimmetCaption", "Label2", "tessary-glimmet", "tessary-draw" },
    { "DrawPicture", "Image2", "tessary-draw", "tessary-glimmet" },
    { "DrawCaption", "Label3", "tessary-draw", "tessary-glimmet" },
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class Form1Button : public Form1Test, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(Form1Button, StartsItsProgramAndNothingElse)
{
    const ButtonCase &c = GetParam();
    standin::writeProgram(folder.path(), c.program);
    // The other program is there too, so a widget wired to the wrong one would start it and leave
    // its marker.
    standin::writeProgram(folder.path(), c.other);
    click(c.widget);
    EXPECT_TRUE(standin::waitUntilRan(folder.path(), c.program));
    EXPECT_FALSE(QFile::exists(standin::marker(folder.path(), c.other)));
    EXPECT_EQ(visibleMessage(form), nullptr);
    EXPECT_TRUE(form.isVisible()) << "the launcher keeps running";
}

TEST_P(Form1Button, MissingProgramIsReported)
{
    const ButtonCase &c = GetParam();
    // With just the other program in the folder, the message has to name the missing one and not
    // the one that is present.
    standin::writeProgram(folder.path(), c.other);
    click(c.widget);
    QMessageBox *box = visibleMessage(form);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(c.program)) << box->text().toStdString();
    EXPECT_FALSE(box->text().contains(c.other)) << box->text().toStdString();
    box->close();
}

INSTANTIATE_TEST_SUITE_P(Launcher, Form1Button, ::testing::ValuesIn(kButtonCases),
    [](const auto &row) { return std::string(row.param.name); });

struct UnstartableCase
{
    const char *name;
    // Receives the temporary folder's path and puts the unusable file there, or nothing.
    std::function<void(const QString &folder)> prepare;
    const char *expectedText;
};

void PrintTo(const UnstartableCase &c, std::ostream *os)
{
    *os << c.name;
}

// A file without execute permission counts as not found, so it shares its text with Absent. An
// executable file that is not a program is found but fails to start, which gives the other text.
const UnstartableCase kUnstartableCases[] = {
    { "Absent", [](const QString &) {}, "found neither beside Panoriel nor on PATH" },
    { "NotExecutable", [](const QString &f) { standin::writeNonExecutable(f, "tessary-draw"); },
        "found neither beside Panoriel nor on PATH" },
    { "NotAProgram", [](const QString &f) { standin::writeBrokenProgram(f, "tessary-draw"); },
        "could not be started from" },
};

class Form1Unstartable : public Form1Test, public ::testing::WithParamInterface<UnstartableCase>
{
};

TEST_P(Form1Unstartable, SaysSoAndKeepsRunning)
{
    GetParam().prepare(folder.path());
    click("Label3");
    QMessageBox *box = visibleMessage(form);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("\"tessary-draw\"")) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(GetParam().expectedText)) << box->text().toStdString();
    box->close();
    EXPECT_TRUE(form.isVisible());
    // The launcher still works once the program is there.
    QFile::remove(QDir(folder.path()).filePath("tessary-draw"));
    // The same form has to search the folder again on the second click; a failure remembered from
    // the first would break this. In the Absent row the removal before this simply finds no file.
    standin::writeProgram(folder.path(), "tessary-draw");
    click("Label3");
    EXPECT_TRUE(standin::waitUntilRan(folder.path(), "tessary-draw"));
}

INSTANTIATE_TEST_SUITE_P(Launcher, Form1Unstartable, ::testing::ValuesIn(kUnstartableCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(Form1Test, AboutOpensWithoutBlockingAndOnlyOnce)
{
    auto *about = form.findChild<QAction *>("mnuhlpabt");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "&About Panoriel...");
    about->trigger();
    // The first trigger must return for this one to run, so the window cannot be opened with a
    // blocking exec(). The second trigger has to find the existing window instead of making
    // another.
    about->trigger();
    const auto windows = form.findChildren<frmAbout *>();
    ASSERT_EQ(windows.size(), 1);
    frmAbout *window = windows.front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QTest::mouseClick(child(*window, "cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form.isVisible());

    about->trigger();
    // The list must hold the very pointer from before, so OK may hide the window but not delete
    // it.
    EXPECT_EQ(form.findChildren<frmAbout *>(), QList<frmAbout *> { window });
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Form1Test, QuitEndsTheProgram)
{
    // The click runs inside the application's event loop, which quitting must end.
    QTimer::singleShot(0, &form, [this] { click("Label1"); });
    // If the click does not quit, this ends the loop after ten seconds with code 99, so the check
    // below fails instead of the test hanging.
    QTimer::singleShot(10000, &form, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace
