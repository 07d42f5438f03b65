#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "render/Color.h"
#include "shell/frmlumeno.h"
#include "tools/ShapeFactory.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using Answer = UiServices::Answer;

// Compared character by character with the recorded message, so a change of wording in the editor
// has to be made here too.
const char *kQuestion = "The data has been modified. Do you want to save the changes?";

// The settings outlive a test, so entries left by an earlier one would otherwise show up in the
// next window. Removing the group name removes each key below it. The organisation and application
// names must match those the window uses.
void clearRecentKeys()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
    s.remove("MRU");
}

// Gives each test a fresh state, a window on it and a directory of its own.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the window is made, because the window reads the list while it is
        // constructed.
        clearRecentKeys();
        // The name of a parameterised test contains a slash, as in
        // DecidesWhetherTheWindowCloses/YesSaves, so mkpath is needed to create both levels.
        dir = testenv::scratchDir() + "/"
            + QString::fromStdString(
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(dir);
        window = std::make_unique<frmLumeno>(state);
        window->resize(900, 700);
        // Takes the place of the page dialog, which would otherwise wait for a user. Returning
        // false declines the page settings; FileNew still empties the drawing.
        window->DrawControl1->pageChooser = [](PageSettings &) { return false; };
    }
    // Destroys the window while the state and the recording it uses are still alive.
    void TearDown() override { window.reset(); }
    // A change as the canvas reports one: the document changes, then SetDirty.
    void change(int left)
    {
        // The box must be in the scene before Set_Dirty, which records the state for Undo; the
        // other way round, each recorded state would lack the newest box.
        testdrawings::addBox(*state.RootScene, left, 10, left + 30, 40);
        window->DrawControl1->Set_Dirty();
    }
    QString writeDrawing(const QString &name, const std::string &text)
    {
        const QString path = dir + "/" + name;
        testdrawings::writeFile(path, text);
        return path;
    }
    size_t objectCount() const { return state.RootScene->SceneObjects().size(); }

    // The choice stays in force until the next call and serves both open and save dialogs.
    void choose(const QString &path) { recording->chosenFile = path.toStdString(); }
    size_t fileDialogs() { return recording->fileRequests.size(); }

    // Members are destroyed in reverse order, so keep the recording and the state above the window
    // that depends on them.
    ScopedRecordingUi recording;
    EditorState state;
    std::unique_ptr<frmLumeno> window;
    QString dir;
};

TEST_F(MainWindowTest, StartsAtHundredPercentWithNoFillAndABlackPen)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw []"));
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (100%)"));
    EXPECT_EQ(window->ComboZoom->currentText(), QStringLiteral("100 %"));
    EXPECT_EQ(window->DrawControl1->FillColor(), 0xFFFFFF);
    // The fill colour is white, yet the transparent style means a new shape is not filled with it.
    EXPECT_EQ(window->DrawControl1->FillStyle(), FillStyle::Transparent);
    EXPECT_EQ(window->DrawControl1->ForeColor(), 0);
    EXPECT_EQ(window->DrawControl1->DrawStyle(), DrawStyle::Solid);
    EXPECT_TRUE(window->action("mnuFileSave")->isEnabled()) << "Save asks for a name";
    // The history starts with one state, the empty drawing, and there is nothing before it to go
    // back to.
    EXPECT_FALSE(window->action("mnuEditUndo")->isEnabled());
}

// The title carries a star while there are unsaved changes, and the brackets hold the file name
// without its directory, or nothing for a drawing that has no file.
TEST_F(MainWindowTest, TitleAndDirtyFlagFollowChangesSaveAndOpen)
{
    change(10);
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw*[]"));

    // Save on a drawing that never had a file asks for one.
    choose(dir + "/first");
    window->editor().FileSave();
    ASSERT_EQ(fileDialogs(), 1u);
    EXPECT_EQ(recording->fileRequests[0].kind, UiServices::FileDialog::Save);
    EXPECT_TRUE(QFile::exists(dir + "/first")) << "no extension is added";
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw [first]"));
    EXPECT_TRUE(window->action("mnuFileSave")->isEnabled());

    change(60);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw*[first]"));
    window->editor().FileSave();
    // The count covers the whole test, so 1 means that the second save added no request.
    EXPECT_EQ(fileDialogs(), 1u) << "a named drawing saves without asking";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw [first]"));

    // Open reads the file back into a fresh document.
    window->editor().FileNew();
    EXPECT_EQ(objectCount(), 0u);
    choose(dir + "/first");
    window->editor().FileOpen();
    EXPECT_EQ(objectCount(), 2u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw [first]"));
    EXPECT_FALSE(state.IsDirty);
    // Opening starts the history over with the loaded drawing as its single state, so Undo cannot
    // lead back into the previous document.
    EXPECT_EQ(state.UndoHistory->count(), 1);
    EXPECT_EQ(window->recentFiles().front(), dir + "/first");
    // FileNew and FileOpen each ran on a saved drawing, so neither had a reason to ask about
    // changes.
    EXPECT_TRUE(recording->messages.empty());
}

TEST_F(MainWindowTest, OpenShowsTheDrawingOnThePage)
{
    choose(writeDrawing("red.vemo",
        testdrawings::drawingText(
            640, 480, 16777215, { testdrawings::boxText(100, 50, 300, 200, 255) })));
    window->editor().FileOpen();
    const QImage page = window->DrawControl1->PicCanvas().image();
    // Colours hold red in the low byte, so 255 is pure red. The point 200, 100 lies inside the
    // box, while 50, 100 lies left of its edge at 100 and shows the page colour 16777215, which is
    // white.
    EXPECT_EQ(page.pixel(200, 100), render::toQRgb(255));
    EXPECT_EQ(page.pixel(50, 100), render::toQRgb(16777215));
}

TEST_F(MainWindowTest, OpenOfABrokenFileKeepsTheDocumentAndTitle)
{
    change(10);
    choose(writeDrawing("broken.vemo", "Scene(RectAngle(RectAngle(NumPoints(1) X(1) X(2))))"));
    window->editor().FileOpen();
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw*[]"));
    EXPECT_TRUE(window->recentFiles().isEmpty());
}

// One answer to the question and its outcome. `saveAsChoosesFile` is both input and expectation:
// it decides whether the save dialog yields a file and whether that file must exist afterwards.
struct QuestionCase
{
    const char *name;
    Answer answer;
    bool saveAsChoosesFile;
    bool goesOn;
    bool dirtyAfter;
};

// After No the drawing is still dirty: the answer merely lets the command go on, and it is the
// command, such as FileNew, that clears the flag. Yes followed by a cancelled file dialog counts
// as a stop, or the changes would be lost.
const QuestionCase kQuestionCases[] = {
    { "YesSaves", Answer::Yes, true, true, false },
    { "YesButSaveAsCancelled", Answer::Yes, false, false, true },
    { "NoDropsTheChanges", Answer::No, false, true, true },
    { "CancelStops", Answer::Cancel, false, false, true },
};

// TestWithParam would bring in a second ::testing::Test base beside that of MainWindowTest, so the
// parameter interface is added on its own.
class UnsavedChangesQuestion : public MainWindowTest,
                               public ::testing::WithParamInterface<QuestionCase>
{
};

TEST_P(UnsavedChangesQuestion, AnswersDecideWhetherTheCommandGoesOn)
{
    const QuestionCase &c = GetParam();
    change(10);
    recording->answers = { c.answer };
    choose(c.saveAsChoosesFile ? dir + "/saved.vemo" : QString());
    EXPECT_EQ(window->editor().ConfirmSaveChanges(), c.goesOn);
    // Exactly one message: the question is not repeated, and a save that was cancelled reports no
    // error.
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, kQuestion);
    EXPECT_EQ(recording->messages[0].buttons, UiServices::Buttons::YesNoCancel);
    EXPECT_EQ(recording->messages[0].icon, UiServices::Icon::Information);
    EXPECT_EQ(state.IsDirty, c.dirtyAfter);
    EXPECT_EQ(QFile::exists(dir + "/saved.vemo"), c.saveAsChoosesFile);
}

TEST_P(UnsavedChangesQuestion, DecidesWhetherTheWindowCloses)
{
    const QuestionCase &c = GetParam();
    // The window has to be visible first, or the check that a refused close leaves it open would
    // mean nothing.
    window->show();
    change(10);
    // The user copied an object of this drawing.
    state.CopiedText = testdrawings::boxText(1, 1, 9, 9);
    // Clipboard and CopiedText are equal here, which marks the content as this editor's own and
    // lets closing clear it.
    recording.get().clipboard = state.CopiedText;
    recording->answers = { c.answer };
    choose(c.saveAsChoosesFile ? dir + "/saved.vemo" : QString());
    EXPECT_EQ(window->close(), c.goesOn);
    EXPECT_EQ(window->isVisible(), !c.goesOn);
    // Closing clears what this editor copied; a cancelled close leaves it.
    EXPECT_EQ(recording.get().clipboard.empty(), c.goesOn);
}

TEST_F(MainWindowTest, ClosingLeavesWhatAnotherProgramCopied)
{
    window->show();
    state.CopiedText = testdrawings::boxText(1, 1, 9, 9);
    // The clipboard no longer equals CopiedText, so closing has to compare the two before clearing
    // and leave this content alone.
    recording.get().clipboard = "copied in another program";
    EXPECT_TRUE(window->close());
    EXPECT_EQ(recording.get().clipboard, "copied in another program");
}

// Both parameterised tests of the suite run with the four rows, which makes eight tests.
INSTANTIATE_TEST_SUITE_P(Answers, UnsavedChangesQuestion, ::testing::ValuesIn(kQuestionCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(MainWindowTest, CleanDocumentClosesWithoutAQuestion)
{
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(recording->messages.empty());
}

TEST_F(MainWindowTest, UndoAndRedoStepThroughChangesWithoutTouchingTheTitle)
{
    change(10);
    change(60);
    change(110);
    // The empty drawing at the start plus one state for each of the three changes.
    EXPECT_EQ(state.UndoHistory->count(), 4);
    EXPECT_TRUE(window->action("mnuEditUndo")->isEnabled());

    window->Undo();
    EXPECT_EQ(objectCount(), 2u);
    window->Undo();
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_TRUE(window->action("mnuEditRedo")->isEnabled());
    window->Redo();
    EXPECT_EQ(objectCount(), 2u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw*[]"));
    // Undo and Redo restore objects but leave the dirty flag and the star as they are.
    EXPECT_TRUE(state.IsDirty);

    // A change after Undo drops the redo states.
    window->Undo();
    // One box is left at this point, so the new one makes two. The history is now empty drawing,
    // first box, first box with the new one.
    change(160);
    EXPECT_EQ(objectCount(), 2u);
    EXPECT_FALSE(window->action("mnuEditRedo")->isEnabled());
    // Calls the method directly, past the disabled menu entry, to check that it does nothing
    // without a redo state.
    window->Redo();
    EXPECT_EQ(objectCount(), 2u);
    // Two of these three calls lead back to the empty drawing; the third meets the start of the
    // history and must be harmless.
    window->Undo();
    window->Undo();
    window->Undo();
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_FALSE(window->action("mnuEditUndo")->isEnabled());
}

TEST_F(MainWindowTest, FinishedShapesPushThroughTheHook)
{
    // Set_Dirty is not called here: AddFinishedObject itself must record the undo state. The
    // temporary scene lives to the end of the statement, so its object is still there during the
    // call.
    window->editor().AddFinishedObject(
        testdrawings::sceneOf({ testdrawings::boxText(1, 1, 9, 9) })->SceneObjects().front());
    EXPECT_EQ(state.UndoHistory->count(), 2);
    window->Undo();
    EXPECT_EQ(objectCount(), 0u);
}

TEST_F(MainWindowTest, OpenAsksAboutChangesBeforeAnotherDrawingTakesTheirPlace)
{
    const QString other = dir + "/other.vemo";
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Page (W(640)  H(480) C(16777215))\r\nScene()\r\n");
    // Closing flushes the text to disk before the editor reads it.
    file.close();
    change(10);
    // Cancel has to stop the command before the file dialog, so an unwanted Open costs the user
    // neither the drawing nor a choice of file.
    recording->answers = { Answer::Cancel };
    choose(other);
    window->editor().FileOpen();
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, kQuestion);
    EXPECT_TRUE(recording->fileRequests.empty()) << "cancelled before any file was chosen";
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_TRUE(state.IsDirty);

    // The chosen file is still the one set above, so the second attempt gets past the question and
    // loads it. Its scene is empty, hence no objects.
    recording->answers = { Answer::No };
    window->editor().FileOpen();
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw [other.vemo]"));
}

TEST_F(MainWindowTest, SaveOnANewDrawingAsksForAFileAsSaveAsDoes)
{
    change(10);
    QAction *save = window->action("mnuFileSave");
    ASSERT_TRUE(save->isEnabled()) << "Ctrl+S works before the drawing has a name";
    choose(dir + "/first.vemo");
    // Uses the menu action, so the link from the menu to the editor is tested as well as the save
    // itself.
    save->trigger();
    ASSERT_EQ(recording->fileRequests.size(), 1u);
    EXPECT_EQ(recording->fileRequests[0].title, "Save As");
    EXPECT_TRUE(QFile::exists(dir + "/first.vemo"));
    EXPECT_FALSE(state.IsDirty);
}

TEST_F(MainWindowTest, NewAsksAboutChangesAndShowsThePageDialog)
{
    int asked = 0;
    // Replaces the fixture's refusing chooser with one that counts its calls, fills in a page and
    // accepts it.
    window->DrawControl1->pageChooser = [&asked](PageSettings &page) {
        ++asked;
        page.CanvasWidth = 800;
        page.CanvasHeight = 600;
        return true;
    };
    change(10);
    recording->answers = { Answer::Cancel };
    window->editor().FileNew();
    // The question comes before the page dialog; after Cancel the user must not be asked for a
    // page size.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(objectCount(), 1u);
    recording->answers = { Answer::No };
    window->editor().FileNew();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(objectCount(), 0u);
    // At a zoom of 100 % the surface has one pixel for each drawing unit, so the accepted page
    // gives exactly 800 by 600.
    EXPECT_EQ(window->DrawControl1->PicCanvas().size(), QSize(800, 600));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw []"));
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

TEST_F(MainWindowTest, RecentEntriesOpenTheirFilesAndMoveToTheFront)
{
    const QString a = writeDrawing("a.vemo",
        testdrawings::drawingText(640, 480, 16777215, { testdrawings::boxText(1, 1, 9, 9) }));
    const QString b = writeDrawing("b.vemo", testdrawings::drawingText(300, 200, 255, {}));
    window->AddRecentFile(a);
    window->AddRecentFile(b);
    // Slot 0 is not a file entry, so two files make three items and the entry numbers match the
    // indices. The newest file comes first.
    ASSERT_EQ(window->mnuFileMRU.size(), 3u);
    EXPECT_TRUE(window->mnuFileMRU[0]->isVisible());
    EXPECT_EQ(window->mnuFileMRU[1]->text(), "&1 " + b);
    EXPECT_EQ(window->mnuFileMRU[2]->text(), "&2 " + a);

    window->mnuFileMRU[2]->trigger();
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw [a.vemo]"));
    // Opening an entry moves it to the front instead of adding it again: b, a becomes a, b and not
    // a, b, a.
    EXPECT_EQ(window->recentFiles(), QStringList({ a, b }));
    EXPECT_EQ(window->DrawControl1->PicCanvas().size(), QSize(640, 480));
}

TEST_F(MainWindowTest, RecentFileThatIsNotADrawingChangesNothing)
{
    change(10);
    const QString history = QString::number(state.UndoHistory->count());
    // The page header is well formed and asks for a width of 100, but no scene follows. The file
    // must be refused as a whole, without its page size being applied first.
    const QString bad = writeDrawing("notes.vemo", "Page (W(100)  H(100) C(0))\r\nHello(1)");
    // Answers the question about changes, which is message 0; the load error is then message 1.
    recording->answers = { Answer::No };
    window->AddRecentFile(bad);
    // Entries are numbered from 1, as in the menu.
    window->OpenRecentEntry(1);
    ASSERT_EQ(recording->messages.size(), 2u);
    EXPECT_EQ(recording->messages[1].text,
        "Error loading file " + bad.toStdString() + ".\r\nThis is not a Tessary Draw drawing.");
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(window->DrawControl1->CanvasWidth(), 640) << "the page stays as it was";
    EXPECT_EQ(QString::number(state.UndoHistory->count()), history);
}

TEST_F(MainWindowTest, RecentListLoadsAtStartWithEmptyKeysClosedUp)
{
    // The fixture's window has already read its list, so a new one is needed to see the keys
    // written below.
    window.reset();
    {
        // The inner block ends the settings object, which writes out its keys, before the new
        // window reads them.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Tessary Draw", "Tessary Draw");
        s.setValue("MRU/1", "");
        s.setValue("MRU/2", "/somewhere/x.vemo");
    }
    window = std::make_unique<frmLumeno>(state);
    // Slot 0 plus one file. The empty first key takes up no place, so the file stored under key 2
    // is shown as entry 1.
    ASSERT_EQ(window->mnuFileMRU.size(), 2u);
    EXPECT_EQ(window->mnuFileMRU[1]->text(), QStringLiteral("&1 /somewhere/x.vemo"));
}

TEST_F(MainWindowTest, AZoomTypedIntoTheBoxGivesTheKeysBackToThePage)
{
    window->show();
    window->activateWindow();
    // Focus can only move between widgets of an active window, and the rest of the test depends on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ComboZoom->setFocus();
    window->ComboZoom->lineEdit()->selectAll();
    QTest::keyClicks(window->ComboZoom->lineEdit(), QStringLiteral("200 %"));
    QTest::keyClick(window->ComboZoom->lineEdit(), Qt::Key_Return);
    EXPECT_FLOAT_EQ(window->DrawControl1->ZoomFactor(), 2.0f);
    PageSurface &page = window->DrawControl1->PicCanvas();
    EXPECT_TRUE(page.hasFocus());
    // With the focus on the page, R selects the rectangle tool; if the zoom box had kept it, the
    // letter would have ended up in its text.
    QTest::keyClick(&page, Qt::Key_R);
    EXPECT_EQ(window->DrawControl1->tools().currentTool(), ToolDispatch::Rectangle);
    EXPECT_EQ(window->ComboZoom->currentText(), QStringLiteral("200 %")) << "no key typed into it";
}

// The wheel over the page: it scrolls, Shift scrolls sideways, Ctrl zooms in the zoom box's
// steps and keeps the point under the pointer where it was.
TEST_F(MainWindowTest, TheWheelScrollsAndCtrlZoomsAboutThePointer)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    DrawControl &canvas = *window->DrawControl1;
    PageSurface &page = canvas.PicCanvas();
    // A notch is an angle of 120, positive for zooming in or scrolling up. sendEvent delivers the
    // event before it returns, so results can be checked at once.
    const auto wheel = [&page](QPoint at, int notches, Qt::KeyboardModifiers mods) {
        QWheelEvent event(at, page.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&page, &event);
    };

    // 100 % to 150 %, then 200 %: the drawing point under the pointer stays under it.
    const QPoint pointer(300, 200);
    // The page widget grows and moves with each zoom, so the pointer is kept in canvas
    // coordinates, which stay put, and mapped back to the page for each wheel event.
    const QPoint inCanvas = page.mapTo(&canvas, pointer);
    wheel(pointer, 1, Qt::ControlModifier);
    EXPECT_EQ(window->ComboZoom->currentText(), QStringLiteral("150 %"));
    EXPECT_FLOAT_EQ(canvas.ZoomFactor(), 1.5f);
    wheel(page.mapFrom(&canvas, inCanvas), 1, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(canvas.ZoomFactor(), 2.0f);
    const QPoint nowAt = page.mapFrom(&canvas, inCanvas);
    // At 200 % the drawing point 300, 200 lies at 600, 400 on the page. The tolerance of 2 allows
    // for rounding to whole pixels in the two steps.
    EXPECT_NEAR(nowAt.x(), 600, 2) << "the point 300, 200 of the drawing is still there";
    EXPECT_NEAR(nowAt.y(), 400, 2);

    // Scrolling: down moves the page up, Shift moves it sideways.
    ASSERT_TRUE(canvas.verticalBar().isVisible());
    // These are the offsets of the page within the canvas: scrolling down moves the page up and
    // makes PageTop smaller.
    const int top = canvas.PageTop(), left = canvas.PageLeft();
    wheel(QPoint(100, 100), -1, {});
    EXPECT_LT(canvas.PageTop(), top);
    EXPECT_EQ(canvas.PageLeft(), left);
    wheel(QPoint(100, 100), -1, Qt::ShiftModifier);
    EXPECT_LT(canvas.PageLeft(), left);

    // Ctrl and the wheel back: one step out each notch.
    wheel(QPoint(100, 100), -1, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(canvas.ZoomFactor(), 1.5f);
}

TEST_F(MainWindowTest, ZoomBoxAndStepsSetTheCanvasZoom)
{
    // Selecting entry 4, 150 %, does not count as the user's choice by itself; ComboZoomClick is
    // what applies it.
    window->ComboZoom->setCurrentIndex(4);
    window->ComboZoomClick();
    EXPECT_FLOAT_EQ(window->DrawControl1->ZoomFactor(), 1.5f);
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (150%)"));

    // Step 1 returns to 100 %, step 2 takes off ten points and step 3 adds ten: 150 goes to 100,
    // then 90, and two steps in give 110. The wheel differs, moving along the entries of the zoom
    // box.
    window->ZoomStep(1);
    window->ZoomStep(2);
    // The leading space belongs to the text of the entry, so a lookup of "90 %" without it would
    // not match.
    EXPECT_EQ(window->ComboZoom->currentText(), QStringLiteral(" 90 %"));
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (90%)"));
    window->ZoomStep(3);
    window->ZoomStep(3);
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (110%)"));

    // Setting the flag alone is enough to make both the steps and the box refuse, without a real
    // point edit running.
    state.PointEditActive = true;
    window->ZoomStep(1);
    window->ComboZoom->setCurrentIndex(0);
    window->ComboZoomClick();
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (110%)"));
    state.PointEditActive = false;

    // The box limits its value to 10 %; the steps leave limits to the canvas.
    window->ComboZoomClick();
    EXPECT_FLOAT_EQ(window->DrawControl1->ZoomFactor(), 0.1f);
    // Two steps of ten points down from 10 % would reach zero and then a negative zoom, so the
    // canvas has to stop at its minimum.
    window->ZoomStep(2);
    window->ZoomStep(2);
    EXPECT_GE(window->DrawControl1->ZoomFactor(), DrawControl::MinZoom);
}

TEST_F(MainWindowTest, DuringPointEditingZoomRefusesAndOtherCommandsPutTheObjectBack)
{
    ObjectPtr line = tools::CreateObjectForKeyword("Polyline");
    line->setSerialization(" IsClosed(False)Polyline( TypeDraw(0) NumPoints(2) X(10) Y(10) P(6) "
                           "X(90) Y(60) P(2))");
    line->MakeTransformation(1.0f);
    state.RootScene->append(line);
    // Point editing works on the active object, so this has to be set before the tool is selected
    // below.
    state.ActiveObject = line;
    bool ran = false;
    // Point editing waits in an event loop of its own inside SelectTool, so the checks made during
    // the edit have to be queued beforehand and run from that loop.
    QTimer::singleShot(0, window.get(), [&] {
        ran = true;
        ASSERT_TRUE(state.PointEditActive);
        EXPECT_EQ(objectCount(), 0u) << "the edited object is out of the drawing";
        window->ZoomStep(3);
        window->action(QStringLiteral("zoomIn"))->trigger();
        EXPECT_FLOAT_EQ(window->DrawControl1->ZoomFactor(), 1.0f);
        EXPECT_FALSE(window->action(QStringLiteral("zoomIn"))->isEnabled());
        // Select All works on the whole drawing: the edited object is put back first.
        window->action(QStringLiteral("mnuselectall"))->trigger();
        // Putting the object back also ends the edit, which is what lets SelectTool return.
        EXPECT_EQ(objectCount(), 1u);
        EXPECT_TRUE(line->Selected());
    });
    window->DrawControl1->SelectTool(ToolDispatch::PointEdit);
    // Guards against a silent pass: if the edit never waited, the checks inside the lambda would
    // not have run by now.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(state.PointEditActive);
    EXPECT_TRUE(window->action(QStringLiteral("zoomIn"))->isEnabled());
    ASSERT_EQ(objectCount(), 1u);
    // The object comes back with the same points it had before the edit, neither lost nor scaled.
    EXPECT_EQ(line->ReadPoint().x, (std::vector<float> { 10, 90 }));
}

TEST_F(MainWindowTest, PaletteColoursBecomeTheCurrentFillAndPen)
{
    // The first argument tells the two uses apart: 1 sets the fill and 2 the pen. Choosing a fill
    // colour also ends the transparent style the window starts with.
    window->PaletteColorSelected(1, 0x0000FF);
    EXPECT_EQ(window->DrawControl1->FillColor(), 0x0000FF);
    EXPECT_EQ(window->DrawControl1->FillStyle(), 0);
    // The value -1 comes from the no-colour cell. It changes the pen's style and must not be
    // stored as a colour, so the pen is still black when a visible style returns.
    window->PaletteColorSelected(2, -1);
    EXPECT_EQ(window->DrawControl1->DrawStyle(), 5);
    EXPECT_EQ(window->DrawControl1->ForeColor(), 0) << "the no-colour cell keeps the colours";
    // Moving over a cell only reports its colour; the low byte is red, so 0x0000FF reads as R 255.
    window->ColorOver(0x0000FF);
    EXPECT_EQ(window->panelText(3), QStringLiteral("R: 255 - G: 0 - B: 0"));
}

} // namespace
