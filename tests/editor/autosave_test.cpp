/*
 * Drives AutoSave with a live Editor over a temporary folder and checks three things: the files on
 * disk, the questions put to the user and the resulting editor state. The saving tests change the
 * document, call saveNow and then flush, and look at the recovery file after that; the interval
 * test lets the timer start the write. The recovery tests go the other way: they plant the files
 * of a dead editor, create AutoSave over that folder, queue an answer in the recording UI and call
 * offerRecovery. The planted files must exist before offerRecovery runs, and the answer must be
 * queued before it asks.
 */
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "editor/AutoSave.h"
#include "editor/Editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Gives an empty string for a file that cannot be opened, just as for an empty one, so a missing
// file shows up as a failed comparison and needs no check of its own.
std::string readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Counts the marker "IsBox(" in the raw text, so the result does not depend on the drawing reader.
// The search resumes one character after each hit; a missing file gives 0.
size_t boxesIn(const QString &path)
{
    const std::string text = readAll(path);
    size_t count = 0;
    for (size_t at = text.find("IsBox("); at != std::string::npos; at = text.find("IsBox(", at + 1))
        ++count;
    return count;
}

// Runs the event loop (the timer's) until `done` or two seconds have passed.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns without running
    // any events.
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more because the last round of events may have fulfilled it just as the time ran
    // out. The condition therefore runs again after a success too and must bear being repeated.
    return done();
}

class AutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override { editor.NewDraw(false); }

    // A change as a finished shape makes it.
    void addBox(int left)
    {
        // The box is made in a scratch scene and handed over through InsertObject, so the editor
        // itself sees the change and has unsaved work. addBox(10) spans 10 to 60 and addBox(100)
        // spans 100 to 150.
        editor.InsertObject(
            testdrawings::sceneOf({ testdrawings::boxText(left, 10, left + 50, 60) })
                ->SceneObjects()
                .front());
    }
    QString folder() const { return dir.filePath("recovery"); }
    // The files an editor that died left behind; `lock` is the content of its lock file, none
    // when empty.
    QString leaveOrphan(const std::string &key, const std::string &text,
        const std::string &original, const std::string &lock = {})
    {
        // The folder is created here because the orphan is planted before the test's AutoSave
        // exists.
        QDir().mkpath(folder());
        const QString base = folder() + "/" + QString::fromStdString(key);
        testdrawings::writeFile(base + ".vemo", text);
        // Without an original name there is no .origin file, which stands for a drawing that was
        // never saved.
        if (!original.empty())
            testdrawings::writeFile(base + ".origin", original);
        if (!lock.empty())
            testdrawings::writeFile(base + ".lock", lock);
        return base + ".vemo";
    }
    std::string twoBoxes() const
    {
        return testdrawings::drawingText(300, 200, 255,
            { testdrawings::boxText(1, 2, 30, 40), testdrawings::boxText(5, 6, 70, 80) });
    }

    // Members are destroyed in reverse order, so the editor goes before the state it was built on,
    // and the temporary folder is removed last.
    QTemporaryDir dir;
    EditorState state;
    Editor editor { state };
    ScopedRecordingUi ui;
};

TEST_F(AutoSaveTest, UnsavedWorkIsWrittenWithItsFileAndNothingElseIs)
{
    AutoSave autoSave(editor, folder());
    // The document is new and unchanged here, so even an explicit request must not create a file.
    autoSave.saveNow();
    autoSave.flush();
    EXPECT_FALSE(QFileInfo::exists(autoSave.recoveryFile())) << "nothing unsaved, nothing kept";

    state.FileName = "/drawings/mine.vemo";
    addBox(10);
    addBox(100);
    autoSave.saveNow();
    autoSave.flush();
    EXPECT_EQ(boxesIn(autoSave.recoveryFile()), 2u);
    // completeBaseName drops just the last suffix, so the origin file is expected under the same
    // stem as the recovery file, as recovery-7-7.origin belongs to recovery-7-7.vemo.
    EXPECT_EQ(
        readAll(folder() + "/" + QFileInfo(autoSave.recoveryFile()).completeBaseName() + ".origin"),
        "/drawings/mine.vemo");
    EXPECT_TRUE(ui->messages.empty());
    // Other users cannot read the unsaved work.
    // (User, group and other: Qt's 0x0777 mask; 0700 and 0600.)
    const auto user = QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Qt reports Owner flags beside the User ones, from 0x1000 upwards; the mask drops them so
    // that the comparison is exact.
    EXPECT_EQ(QFileInfo(folder()).permissions() & 0x0777, user | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(autoSave.recoveryFile()).permissions() & 0x0777, user);
}

// A recovery file that cannot be written is reported once, and its return is reported too.
TEST_F(AutoSaveTest, AFailedWriteIsReportedOnceUntilWritingWorksAgain)
{
    AutoSave autoSave(editor, folder());
    QStringList lost;
    int back = 0;
    QObject::connect(
        &autoSave, &AutoSave::protectionLost, [&lost](const QString &cause) { lost << cause; });
    QObject::connect(&autoSave, &AutoSave::protectionBack, [&back] { ++back; });
    // A folder where the recovery file should go: nothing can be written in its place.
    ASSERT_TRUE(QDir().mkpath(autoSave.recoveryFile()));
    addBox(10);
    // Two rounds fail for the same reason, but the signal may come just once.
    for (int i = 0; i < 2; ++i) {
        autoSave.saveNow();
        autoSave.flush();
        // Lets a report that travels through the event loop arrive before the counts are read.
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(lost.count(), 1);
    EXPECT_FALSE(lost.at(0).isEmpty()) << "with its cause";
    EXPECT_EQ(back, 0);

    // rmdir succeeds on an empty folder alone, so this also shows that the failed writes left
    // nothing inside it.
    ASSERT_TRUE(QDir().rmdir(autoSave.recoveryFile()));
    // A further change gives the next save something new to write; the file must then hold both
    // boxes, including the one whose write failed.
    addBox(100);
    autoSave.saveNow();
    autoSave.flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(back, 1);
    EXPECT_EQ(boxesIn(autoSave.recoveryFile()), 2u);
}

TEST_F(AutoSaveTest, WritesAfterTheIntervalAndAtMostOncePerInterval)
{
    AutoSave autoSave(editor, folder());
    // Long enough to check that no file exists right after the change, and short enough to pass
    // several times within the two seconds of waitFor.
    autoSave.setInterval(300ms);
    addBox(10);
    // flush does not bring a save forward: with the interval still running there must be no file
    // after it.
    autoSave.flush();
    EXPECT_FALSE(QFileInfo::exists(autoSave.recoveryFile())) << "written before the interval";
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(autoSave.recoveryFile()); }));
    autoSave.flush();
    EXPECT_EQ(boxesIn(autoSave.recoveryFile()), 1u);

    // This change comes right after the first write, so the file must keep its one box until
    // another interval has passed.
    addBox(100);
    QCoreApplication::processEvents();
    autoSave.flush();
    EXPECT_EQ(boxesIn(autoSave.recoveryFile()), 1u) << "a second write within the interval";
    EXPECT_TRUE(waitFor([&] {
        // Flushing inside the condition settles a write that has been started before the boxes are
        // counted.
        autoSave.flush();
        return boxesIn(autoSave.recoveryFile()) == 2u;
    }));
}

TEST_F(AutoSaveTest, TheIntervalIsAStoredSettingKeptWithinReason)
{
    // Values are held between 1 second and 3600: "0" and "-30" become 1, "99999" becomes 3600. A
    // missing value and one that is no number, such as "soon", give the default of 60.
    const struct
    {
        const char *stored; // null: not stored
        int seconds;
    } cases[] = { { nullptr, 60 }, { "5", 5 }, { "0", 1 }, { "-30", 1 }, { "99999", 3600 },
        { "soon", 60 } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        {
            // This must name the same store that storedIntervalSeconds reads. The inner scope ends
            // the object before the value is read, and its destructor writes out pending changes.
            QSettings settings(
                QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
            if (row.stored)
                settings.setValue("AutoSave/IntervalSeconds", row.stored);
            else
                settings.remove("AutoSave/IntervalSeconds");
        }
        EXPECT_EQ(AutoSave::storedIntervalSeconds(), row.seconds);
        AutoSave autoSave(editor, folder());
        EXPECT_EQ(autoSave.interval(), std::chrono::seconds(row.seconds));
    }
    // Stored settings outlive the test, so the whole group is removed; otherwise the last row's
    // value would reach later tests.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw")
        .remove("AutoSave");
}

TEST_F(AutoSaveTest, SaveNewOpenAndACleanExitRemoveTheRecoveryFile)
{
    const QString drawing = dir.filePath("other.vemo");
    testdrawings::writeFile(drawing, twoBoxes());
    const struct
    {
        const char *name;
        // The pointer is passed by reference so that the "exit" row can delete the object and set
        // the test's own pointer to null.
        std::function<void(AutoSave *&)> action;
    } cases[] = {
        { "save",
            [&](AutoSave *&) {
                editor.SaveDraw(dir.filePath("saved.vemo").toStdString(), "saved.vemo");
            } },
        { "new", [&](AutoSave *&) { editor.NewDraw(false); } },
        { "open", [&](AutoSave *&) { editor.OpenDraw(drawing.toStdString(), "other.vemo"); } },
        { "exit",
            [&](AutoSave *&autoSave) {
                delete autoSave;
                autoSave = nullptr;
            } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto *autoSave = new AutoSave(editor, folder());
        // The rows share one editor, so each adds a box to have unsaved work again after the
        // previous row's action.
        addBox(10);
        autoSave->saveNow();
        autoSave->flush();
        // The path is fetched before the action, since after "exit" there is no object left to
        // ask.
        const QString file = autoSave->recoveryFile();
        ASSERT_TRUE(QFileInfo::exists(file));
        row.action(autoSave);
        if (autoSave)
            autoSave->flush();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(QDir(folder()).entryList({ "*.vemo", "*.origin" }, QDir::Files), QStringList {})
            << "files left behind";
        // For the "exit" row the pointer is null by now, and deleting null does nothing.
        delete autoSave;
    }
    // The last AutoSave is gone here, so not even a lock file may remain; inside the loop one is
    // still allowed.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList {}) << "locks left behind";
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AutoSaveTest, TwoRunningEditorsKeepApartAndNeitherIsAnOrphan)
{
    EditorState otherState;
    Editor other { otherState };
    other.NewDraw(false);
    // Both run in one process over one folder, so the process alone cannot tell their files apart.
    AutoSave first(editor, folder()), second(other, folder());
    EXPECT_NE(first.recoveryFile(), second.recoveryFile());
    addBox(10);
    other.InsertObject(
        testdrawings::sceneOf({ testdrawings::boxText(0, 0, 9, 9) })->SceneObjects().front());
    first.saveNow();
    second.saveNow();
    first.flush();
    second.flush();
    EXPECT_TRUE(QFileInfo::exists(first.recoveryFile()));
    EXPECT_TRUE(QFileInfo::exists(second.recoveryFile()));
    // The second editor's file lies in the same folder, but its owner is running, so it is neither
    // listed nor offered.
    EXPECT_TRUE(first.orphans().empty());
    EXPECT_FALSE(first.offerRecovery());
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AutoSaveTest, RestoringOpensTheDrawingAsUnsavedChangesToItsFile)
{
    // The lock of an editor killed without a chance to clean up: its process is gone.
    const std::string deadLock
        = "2147483000\ntessary-draw\n" + QSysInfo::machineHostName().toStdString() + "\n";
    const QString orphan = leaveOrphan("recovery-7-7", twoBoxes(), "/drawings/plan.vemo", deadLock);
    AutoSave autoSave(editor, folder());
    ui->answers = { UiServices::Answer::Yes };
    ASSERT_TRUE(autoSave.offerRecovery());

    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string question = ui->messages[0].text;
    EXPECT_NE(question.find("\"plan.vemo\""), std::string::npos) << question;
    EXPECT_NE(question.find(QFileInfo(orphan).lastModified().toString("yyyy-MM-dd").toStdString()),
        std::string::npos)
        << question;
    EXPECT_EQ(ui->messages[0].buttons, UiServices::Buttons::YesNo);

    EXPECT_EQ(state.RootScene->SceneObjects().size(), 2u);
    EXPECT_EQ(state.Page, (PageSettings { 300, 200, 255 }));
    // The name comes from the .origin file, not from the path in the recovery folder that the text
    // was read from.
    EXPECT_EQ(state.FileName, "/drawings/plan.vemo");
    EXPECT_EQ(state.FileTitle, "plan.vemo");
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(editor.windowTitle(), "Tessary Draw*[plan.vemo]");

    // The work moved into this editor's own recovery file; the orphan is gone.
    autoSave.flush();
    EXPECT_EQ(boxesIn(autoSave.recoveryFile()), 2u);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    // The pattern has no suffix, so it covers the .origin and .lock files as well.
    EXPECT_EQ(QDir(folder()).entryList({ "recovery-7-7*" }, QDir::Files), QStringList {});
}

TEST_F(AutoSaveTest, ADrawingNeverSavedComesBackUntitled)
{
    // There is no lock file at all here, and the drawing still counts as an orphan.
    leaveOrphan("recovery-8-8", twoBoxes(), "");
    AutoSave autoSave(editor, folder());
    ui->answers = { UiServices::Answer::Yes };
    ASSERT_TRUE(autoSave.offerRecovery());
    EXPECT_NE(ui->messages.at(0).text.find("\"Untitled\""), std::string::npos);
    EXPECT_EQ(state.FileName, "");
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(state.RootScene->SceneObjects().size(), 2u);
}

TEST_F(AutoSaveTest, DecliningDeletesTheRecoveryAndKeepsTheDocument)
{
    const QString orphan = leaveOrphan("recovery-9-9", twoBoxes(), "/drawings/plan.vemo");
    AutoSave autoSave(editor, folder());
    ui->answers = { UiServices::Answer::No };
    EXPECT_FALSE(autoSave.offerRecovery());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_EQ(QDir(folder()).entryList({ "recovery-9-9*" }, QDir::Files), QStringList {});
    // The document is still the empty one from SetUp, and declining does not mark it as changed.
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    EXPECT_FALSE(state.IsDirty);
}

TEST_F(AutoSaveTest, AnUnreadableRecoveryGetsTheReadErrorAndIsMovedAside)
{
    // W(wide) is no number, so reading fails with error 13 after the user has agreed. That makes
    // two messages: the question, then the error.
    const QString orphan = leaveOrphan("recovery-10-10",
        "Page (W(wide)  H(480) C(0))\r\nScene(\r\n  )\r\n", "/drawings/plan.vemo");
    AutoSave autoSave(editor, folder());
    ui->answers = { UiServices::Answer::Yes };
    EXPECT_FALSE(autoSave.offerRecovery());
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->messages[1].text.find("Error 13 loading file " + orphan.toStdString()),
        std::string::npos)
        << ui->messages[1].text;
    EXPECT_FALSE(QFileInfo::exists(orphan));
    // The suffix is added after .vemo, so the text is kept for the user while orphans() no longer
    // lists it.
    EXPECT_TRUE(QFileInfo::exists(orphan + ".unreadable"));
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    EXPECT_FALSE(state.IsDirty);
    EXPECT_TRUE(autoSave.orphans().empty()) << "asked again on every start";
}

// A killed editor that never wrote a drawing leaves nothing behind after the next start.
TEST_F(AutoSaveTest, LocksAndOriginsWithoutADrawingAreCleanedUp)
{
    QDir().mkpath(folder());
    testdrawings::writeFile(folder() + "/recovery-13-13.origin", "");
    // A lock whose holder is gone: a process id that cannot be running.
    testdrawings::writeFile(folder() + "/recovery-13-13.lock",
        "2147483000\ntessary-draw\n" + QSysInfo::machineHostName().toStdString() + "\n");
    AutoSave autoSave(editor, folder());
    // False means that nothing was restored; the leftovers are nevertheless gone once it returns.
    EXPECT_FALSE(autoSave.offerRecovery());
    EXPECT_EQ(QDir(folder()).entryList({ "recovery-13-13*" }, QDir::Files), QStringList {});
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AutoSaveTest, TheFileOfALiveEditorIsNotOffered)
{
    leaveOrphan("recovery-11-11", twoBoxes(), "");
    QLockFile live(folder() + "/recovery-11-11.lock");
    // Zero means no waiting. The lock is held by this running process, which makes its owner
    // alive.
    ASSERT_TRUE(live.tryLock(0));
    AutoSave autoSave(editor, folder());
    EXPECT_TRUE(autoSave.orphans().empty());
    live.unlock();
    // The same AutoSave now lists the file, so orphans() looks at the locks afresh on each call.
    EXPECT_EQ(autoSave.orphans().size(), 1u);
}

} // namespace
