/*
 * Compares the main window's menus with a table of expected entries, then triggers the entries and
 * looks at what they change. The table is used twice: entry by entry for caption, shortcut, state
 * and enabling rule, and menu by menu for order and completeness. The remaining tests alter the
 * editor state, either directly or through the window's commands. After a direct alteration they
 * call DrawControl1_EnableMenusForSelection(), because the window has to be told before its
 * entries can follow. The results are read from appliedCommandState() and from the actions
 * themselves.
 */
#include "shell/actions.h"
#include "shell/frmabout.h"
#include "window_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

using S = CommandState;

// What the menu bar shows as the window opens: a new drawing, nothing selected, nothing on the
// clipboard. `rule` is the enabling rule the entry follows once its command is there; entries
// without a command yet are disabled whatever the rule says.
struct Entry
{
    // Titles joined by '/', ampersands included, because menuAt() compares them with the
    // unstripped action text.
    const char *menu;
    // The object name the action is looked up by. It also becomes the name of the generated test,
    // so it has to be unique in the table and consist of letters, digits and underscores.
    const char *name;
    // A lone "-" marks a separator. For such a row just the place and the separator property are
    // checked; the fields after this one are ignored.
    const char *caption;
    // Parsed into a QKeySequence before the comparison, so the keys have to agree and not the
    // spelling.
    const char *shortcut;
    bool visible;
    bool enabled;
    // 1 expects a checked entry and 0 an unchecked but checkable one: the window opens with
    // Mnunormal at 1 and mnuSimpleWireframe at 0.
    int checked; // -1 not a check entry
    // A pointer to a flag of CommandState. It is compared as a pointer, so two rules count as
    // different even while both flags hold the same value. Separators carry nullptr.
    bool S::*rule;
};

// Within one menu the rows must stand in the order the menu shows them, because the order test
// collects them as they come. Rows of different menus may be mixed freely: the five
// "&Arrange/&Transform" rows form a list of their own, apart from the "&Arrange" rows.
const Entry kEntries[] = {
    { "&File", "mnuFileNew", "&New", "Ctrl+N", true, true, -1, &S::always },
    { "&File", "mnuFileOpen", "&Open...", "Ctrl+O", true, true, -1, &S::always },
    { "&File", "mnuFileOpenSep", "-", "", true, false, -1, nullptr },
    { "&File", "mnuFileSave", "&Save", "Ctrl+S", true, true, -1, &S::always },
    { "&File", "mnuFileSaveAs", "Save &As...", "", true, true, -1, &S::always },
    { "&File", "mnuFileSaveBitmapSep", "-", "", true, false, -1, nullptr },
    { "&File", "mnuImport", "Import ...", "Ctrl+I", true, true, -1, &S::always },
    { "&File", "mnuFileSaveBitmap", "Export ...", "Ctrl+E", true, true, -1, &S::always },
    { "&File", "mnuFileSaveMetafile", "Export &Metafile...", "Ctrl+M", false, false, -1,
        &S::never },
    { "&File", "mnuFilePrintSep", "-", "", true, false, -1, nullptr },
    { "&File", "mnuprintersetup", "Printer setup", "", true, true, -1, &S::always },
    { "&File", "mnuprint", "Print", "Ctrl+P", true, true, -1, &S::always },
    { "&File", "mnuFileExitSep", "-", "", true, false, -1, nullptr },
    { "&File", "mnuFileExit", "E&xit", "", true, true, -1, &S::always },
    { "&Edit", "mnuEditUndo", "&Undo", "Ctrl+Z", true, false, -1, &S::canUndo },
    { "&Edit", "mnuEditRedo", "&Redo", "Ctrl+Y", true, false, -1, &S::canRedo },
    { "&Edit", "mnusepcut", "-", "", true, false, -1, nullptr },
    { "&Edit", "mnuCut", "Cut", "Ctrl+X", true, false, -1, &S::hasActiveObject },
    { "&Edit", "MnuCopy", "Copy", "Ctrl+C", true, false, -1, &S::hasActiveObject },
    { "&Edit", "mnupaste", "Paste", "Ctrl+V", true, false, -1, &S::canPaste },
    { "&Edit", "mnusepclear", "-", "", true, false, -1, nullptr },
    { "&Edit", "mnuclear", "Clear ClipBoard", "", true, false, -1, &S::canPaste },
    { "&Edit", "mnusepDel", "-", "", true, false, -1, nullptr },
    { "&Edit", "mnuDelete", "Delete", "Del", true, false, -1, &S::hasActiveObject },
    { "&View", "Mnunormal", "Normal", "", true, true, 1, &S::always },
    { "&View", "mnuSimpleWireframe", "Simple Wireframe", "", true, true, 0, &S::always },
    { "&View", "mnusepSmooth", "-", "", true, false, -1, nullptr },
    { "&View", "mnuSmoothDrawing", "Smooth drawing", "", true, true, 0, &S::always },
    { "&View", "mnufullscreenpreview", "-", "", true, false, -1, nullptr },
    { "&View", "mnufullscreen", "Full screen preview", "", true, false, -1, &S::never },
    { "&View", "mnusepSymbol", "-", "", true, false, -1, nullptr },
    { "&View", "mnuSymbol", "Symbol", "", true, true, -1, &S::always },
    { "&View", "mnusepform", "-", "", true, false, -1, nullptr },
    { "&View", "mnupenform", "Pen", "", true, true, -1, &S::always },
    { "&View", "mnufillform", "Fills", "", true, true, -1, &S::always },
    { "&View", "mnutransformform", "Transform", "", true, true, -1, &S::always },
    { "&Text", "mnuedittext", "Edit text", "", true, true, -1, &S::always },
    { "&Text", "mnuexptudetext", "Extrude text", "", true, false, -1, &S::never },
    { "&Text", "sepparag", "-", "", true, false, -1, nullptr },
    { "&Text", "mnuConvertparagraph", "Convert paragraph", "", true, false, -1, &S::never },
    { "&Text", "mnuConvertarttext", "Convert Art Text", "", true, false, -1, &S::never },
    { "&Text", "sepfittext", "-", "", true, false, -1, nullptr },
    { "&Text", "mnufitPath", "Fit Text To Path", "", true, false, -1, &S::never },
    { "&Text", "mnufitframe", "Fit Text to Frame", "", true, false, -1, &S::never },
    { "&Arrange/&Transform", "mnuMove", "&Position", "Ctrl+F5", true, false, -1, &S::hasSelection },
    { "&Arrange/&Transform", "mnuTransformRotate", "&Rotate", "Ctrl+F6", true, false, -1,
        &S::hasSelection },
    { "&Arrange/&Transform", "mnuTransformScale", "&Scale", "Ctrl+F7", true, false, -1,
        &S::hasSelection },
    { "&Arrange/&Transform", "mnuskew", "S&kew", "Ctrl+F8", true, false, -1, &S::hasSelection },
    { "&Arrange/&Transform", "mnuReflect", "&Mirror", "Ctrl+F9", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnuTransformClear", "&Clear Transformations", "", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnusepSelectAll", "-", "", true, false, -1, nullptr },
    { "&Arrange", "mnuselectall", "Select All", "Ctrl+A", true, true, -1, &S::always },
    { "&Arrange", "mnuunselectall", "UnSelect all", "Shift+F2", true, true, -1, &S::always },
    { "&Arrange", "mnuSepBringFront", "-", "", true, false, -1, nullptr },
    { "&Arrange", "mnuArrangeSendToFront", "&Bring To Front", "Ctrl+F1", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnuArrangeSendToForward", "&Bring To Forward", "Ctrl+F2", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnuArrangeSendToBackward", "&Send To Backward", "Ctrl+F3", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnuArrangeSendToBack", "&Send To Back", "Ctrl+F4", true, false, -1,
        &S::hasSelection },
    { "&Arrange", "mnusepLock", "-", "", true, false, -1, nullptr },
    { "&Arrange", "mnuLock", "Lock Object", "", true, false, -1, &S::never },
    { "&Arrange", "mnuunloackobject", "Unlock Object", "", true, false, -1, &S::never },
    { "&Arrange", "mnuUnlockAllObject", "Unlock All Object", "", true, false, -1, &S::never },
    { "Help", "mnuabout", "About Tessary Draw...", "", true, true, -1, &S::always },
};

// The menu at a path of titles ("&Arrange/&Transform").
QMenu *menuAt(QMenuBar *bar, const QString &path)
{
    // The search goes down one level per title. For "&Arrange/&Transform" the bar's actions give
    // the Arrange menu, which becomes the parent whose actions are searched for the Transform
    // menu.
    QWidget *parent = bar;
    QMenu *found = nullptr;
    for (const QString &title : path.split(QLatin1Char('/'))) {
        // Cleared at every level, so that a missing second title cannot return the menu found for
        // the first.
        found = nullptr;
        // Plain entries are passed over even if their text matches, since just an action with a
        // menu can lead further down.
        for (QAction *a : parent->actions())
            if (a->menu() && a->text() == title)
                found = a->menu();
        if (!found)
            return nullptr;
        parent = found;
    }
    return found;
}

using MenuBar = WindowFixture;

// Joins the window fixture with a table row as parameter, which TEST_P needs. GoogleTest builds a
// new fixture object for each row, so no row sees what an earlier one did.
class MenuEntries : public WindowFixture, public ::testing::WithParamInterface<Entry>
{
};

// Checks one row against a freshly opened window, from the entry's place in its menu to the rule
// behind its enabled state. The pointers are asserted before use, so a wrong title or name ends
// this row's test and leaves the other rows running.
TEST_P(MenuEntries, StartAsDesigned)
{
    const Entry &e = GetParam();
    QMenu *menu = menuAt(window->menuBar(), QString::fromUtf8(e.menu));
    ASSERT_NE(menu, nullptr) << e.menu;
    QAction *a = action(e.name);
    ASSERT_NE(a, nullptr);
    // The action was looked up by name, which says nothing about where it sits. Its presence in
    // the menu's own list proves the place.
    EXPECT_TRUE(menu->actions().contains(a)) << "in " << e.menu;
    // A separator has no caption, shortcut or rule worth comparing, so its check ends here, before
    // findActionRow() is asked for a row.
    if (qstrcmp(e.caption, "-") == 0) {
        EXPECT_TRUE(a->isSeparator());
        return;
    }
    EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
    EXPECT_EQ(a->isVisible(), e.visible);
    EXPECT_EQ(a->isEnabled(), e.enabled);
    // Checkability is compared for ordinary entries too, so a row with -1 fails if its action can
    // be checked.
    EXPECT_EQ(a->isCheckable(), e.checked >= 0);
    if (e.checked >= 0) {
        EXPECT_EQ(a->isChecked(), e.checked == 1);
    }
    // The opening state alone cannot tell the rules apart: an entry under hasSelection and one
    // under never are both disabled at first. Comparing the rule pointer in the program's own row
    // catches a mix-up between them.
    const ActionRow *row = findActionRow(e.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->enabledBy, e.rule) << "the enabling rule";
}

// Names every generated test after its entry, as in Table/MenuEntries.StartAsDesigned/mnuCut, so a
// failure points at the row. GoogleTest rejects duplicate names here.
INSTANTIATE_TEST_SUITE_P(Table, MenuEntries, ::testing::ValuesIn(kEntries),
    [](const auto &row) { return std::string(row.param.name); });

// Finds what the row-by-row test cannot: surplus entries, and entries in the wrong order.
TEST_F(MenuBar, MenusHoldTheirEntriesInOrderAndNothingElse)
{
    QStringList titles;
    for (QAction *a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({ "&File", "&Edit", "&View", "&Text", "&Arrange", "Help" }));

    // Groups the rows by menu path while keeping their order within a group. The hash has no order
    // of its own, which does no harm because the menus are compared one at a time.
    QHash<QString, QStringList> expected;
    for (const Entry &e : kEntries)
        expected[QString::fromUtf8(e.menu)] << QString::fromLatin1(e.name);
    // The submenu sits first in its menu; the File menu ends with the recent-file entries.
    expected[QStringLiteral("&Arrange")].prepend(QStringLiteral("mnutransform"));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QMenu *menu = menuAt(window->menuBar(), it.key());
        ASSERT_NE(menu, nullptr);
        QStringList names;
        // For an entry that opens a submenu the name is taken from the menu and not from its
        // action; that is how "mnutransform" gets into the list for Arrange.
        for (QAction *a : menu->actions())
            names << (a->menu() ? a->menu()->objectName() : a->objectName());
        // Cuts the File menu to as many names as the table has rows for it, 14 at present, so the
        // recent-file entries behind them do not count. The other menus are compared whole.
        if (it.key() == QLatin1String("&File"))
            names = names.mid(0, it.value().size());
        EXPECT_EQ(names, it.value()) << it.key().toStdString();
    }
}

// Walks the state from nothing selected to a selected box and back, and in between swaps the
// clipboard text, watching the flags that the enabling rules point to.
TEST_F(MenuBar, SelectionAndClipboardDecideTheEnabling)
{
    // Nothing selected, nothing on the clipboard.
    EXPECT_FALSE(window->appliedCommandState().hasSelection);
    EXPECT_FALSE(window->appliedCommandState().hasActiveObject);
    EXPECT_FALSE(window->appliedCommandState().canPaste);

    // The box goes into the scene and the selection directly, past the editor's commands, so the
    // window does not learn of it until the enabling call below. Selection and active object are
    // separate: the first feeds hasSelection, the second hasActiveObject.
    const ObjectPtr box = testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    state.Selection.push_back(box);
    state.ActiveObject = box;
    window->DrawControl1_EnableMenusForSelection();
    EXPECT_TRUE(window->appliedCommandState().hasSelection);
    EXPECT_TRUE(window->appliedCommandState().hasActiveObject);

    // Opening the Edit menu reads the clipboard again.
    recording->clipboard = "hello";
    // Emitting aboutToShow runs the connected slots as opening the menu would, without putting a
    // popup on the screen.
    QMenu *edit = menuAt(window->menuBar(), QStringLiteral("&Edit"));
    emit edit->aboutToShow();
    // Text on the clipboard is not enough. "hello" leaves pasting off, while the text of a box,
    // set next, turns it on.
    EXPECT_FALSE(window->appliedCommandState().canPaste);
    recording->clipboard = testdrawings::boxText(1, 1, 5, 5);
    emit edit->aboutToShow();
    EXPECT_TRUE(window->appliedCommandState().canPaste);

    // These names cover three rules: Delete, Cut and Copy need an active object, Paste and Clear
    // ClipBoard need pasteable text, and the rest need a selection. All three hold at this point.
    EXPECT_TRUE(action("mnuDelete")->isEnabled());
    // The editing, stacking and transform entries follow their rules.
    for (const char *name : { "mnuCut", "MnuCopy", "mnupaste", "mnuclear", "mnuArrangeSendToFront",
             "mnuTransformRotate", "mnuTransformClear" })
        EXPECT_TRUE(action(name)->isEnabled()) << name;

    // Both are emptied together, so that the active object does not outlive the selection it
    // belonged to.
    state.Selection.clear();
    state.ActiveObject = nullptr;
    window->DrawControl1_EnableMenusForSelection();
    EXPECT_FALSE(window->appliedCommandState().hasSelection);
}

TEST_F(MenuBar, SaveWorksWithOrWithoutAFileAndTheViewEntriesFollowTheWireframeFlag)
{
    // Save is available before the drawing has a file name. Giving it one and applying the rules
    // again must make no difference.
    EXPECT_TRUE(action("mnuFileSave")->isEnabled());
    state.FileTitle = "x.vemo";
    window->DrawControl1_EnableMenusForSelection();
    EXPECT_TRUE(action("mnuFileSave")->isEnabled());

    // trigger() acts like a click. The two view entries work as a pair on one flag: choosing one
    // sets WireframeView, checks that entry and unchecks the other.
    action("mnuSimpleWireframe")->trigger();
    EXPECT_TRUE(state.WireframeView);
    EXPECT_TRUE(action("mnuSimpleWireframe")->isChecked());
    EXPECT_FALSE(action("Mnunormal")->isChecked());
    action("Mnunormal")->trigger();
    EXPECT_FALSE(state.WireframeView);
    EXPECT_TRUE(action("Mnunormal")->isChecked());
    EXPECT_FALSE(action("mnuSimpleWireframe")->isChecked());
    // Choosing the checked entry again keeps it checked.
    action("Mnunormal")->trigger();
    // A checkable action on its own flips with every trigger, so a second choice would uncheck it.
    // The pair must hold its mark instead, as one of the two views is in force at any time.
    EXPECT_TRUE(action("Mnunormal")->isChecked());
}

// View > Smooth drawing turns the smooth view on and off, and the next window starts as the
// last one was left.
TEST_F(MenuBar, SmoothDrawingIsCheckedAndRememberedForTheNextStart)
{
    // The test counts on starting with the smooth view off, as the first trigger is expected to
    // turn it on.
    EXPECT_FALSE(state.SmoothView);
    action("mnuSmoothDrawing")->trigger();
    EXPECT_TRUE(state.SmoothView);
    EXPECT_TRUE(action("mnuSmoothDrawing")->isChecked());
    EXPECT_FALSE(state.WireframeView) << "independent of the wireframe entries";
    // The first window has to be gone before the next one is built, because whatever it leaves for
    // the next start must be stored by then.
    window.reset();

    // A new state object shares nothing with the old one, so a SmoothView that is on after
    // construction must have been restored by the window.
    EditorState next;
    auto reopened = std::make_unique<frmLumeno>(next);
    EXPECT_TRUE(next.SmoothView);
    EXPECT_TRUE(reopened->action("mnuSmoothDrawing")->isChecked());
    // Turning it off and opening a third window shows that "off" is remembered as well as "on". It
    // also leaves the setting off for tests that run later.
    reopened->action("mnuSmoothDrawing")->trigger();
    EXPECT_FALSE(next.SmoothView);
    EXPECT_FALSE(reopened->action("mnuSmoothDrawing")->isChecked());
    reopened.reset();
    EditorState third;
    frmLumeno again(third);
    EXPECT_FALSE(third.SmoothView);
}

TEST_F(MenuBar, UndoAndRedoEnablingFollowsEveryChange)
{
    // Adds one object as an undoable change. Undo then takes the count from 1 to 0 and redo brings
    // it back to 1, and the two entries swap their enabled state each time.
    change(10);
    EXPECT_TRUE(action("mnuEditUndo")->isEnabled());
    EXPECT_FALSE(action("mnuEditRedo")->isEnabled());
    action("mnuEditUndo")->trigger();
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_FALSE(action("mnuEditUndo")->isEnabled());
    EXPECT_TRUE(action("mnuEditRedo")->isEnabled());
    action("mnuEditRedo")->trigger();
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_FALSE(action("mnuEditRedo")->isEnabled());

    // A finished object is an undoable change too.
    action("mnuEditUndo")->trigger();
    // The undo just before left one step to redo. Adding an object now is a new change, so undo
    // becomes available and the waiting redo step is dropped.
    window->editor().AddFinishedObject(
        testdrawings::sceneOf({ testdrawings::boxText(1, 1, 9, 9) })->SceneObjects().front());
    EXPECT_TRUE(action("mnuEditUndo")->isEnabled());
    EXPECT_FALSE(action("mnuEditRedo")->isEnabled());
}

TEST_F(MenuBar, HelpAboutShowsTheAboutBoxModallyWithItsOKButton)
{
    showWindow();
    bool seen = false, okVisible = false;
    QString title;
    // Has to be queued before the trigger: the box is modal, so trigger() does not return until it
    // closes. The timer fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        // If some other window or none is modal, the lambda leaves `seen` false and the
        // expectation below reports it.
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        seen = true;
        title = about->windowTitle();
        // Read before the click, because the click closes the box and the button would be hidden
        // with it.
        okVisible = about->cmdOK->isVisible();
        about->cmdOK->click();
    });
    action("mnuabout")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("About Tessary Draw"));
    EXPECT_TRUE(okVisible);
    // No modal window may be left over, or it would block input to the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

namespace {

// Runs the selection commands through their menu entries on two objects, then deletes both and
// brings them back with a single undo.
TEST_F(MenuBar, SelectAllUnselectAllAndDeleteRunTheirCommands)
{
    change(10);
    change(60);
    ASSERT_TRUE(action("mnuselectall")->isEnabled());
    action("mnuselectall")->trigger();
    EXPECT_EQ(state.Selection.size(), 2u);
    EXPECT_TRUE(window->appliedCommandState().hasSelection);
    // The toolbar follows the same change as the menus: button 1 of the second toolbar is enabled
    // once something is selected.
    EXPECT_TRUE(window->drawToolbar2->IsButtonEnabled(1));
    action("mnuunselectall")->trigger();
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(window->appliedCommandState().hasSelection);

    action("mnuselectall")->trigger();
    // Delete depends on hasActiveObject and not on hasSelection, so an active object is set by
    // hand and the rules are applied again before the entry is used.
    state.ActiveObject = state.Selection.front();
    window->DrawControl1_EnableMenusForSelection();
    ASSERT_TRUE(action("mnuDelete")->isEnabled());
    action("mnuDelete")->trigger();
    EXPECT_EQ(objectCount(), 0u);
    // One undo restores both objects, so deleting a selection counts as a single change however
    // many objects it holds.
    action("mnuEditUndo")->trigger();
    EXPECT_EQ(objectCount(), 2u);
}

} // namespace
