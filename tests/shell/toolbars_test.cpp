/*
 * Opens the main window and checks its toolbars from three sides: how they are built, which
 * actions their buttons are wired to, and what happens when buttons or shortcut keys are used. The
 * tables hold the expected layout and wiring; the other tests change the fixture's editor state,
 * or click, and then read the buttons, panels and document back. Button numbers start at 1, while
 * the strings, command lists and accessible children they are compared with start at 0, hence the
 * many `i - 1`. Tests that send mouse or key events show the window first.
 */
#include "canvas/pagesurface.h"
#include "shell/toolbars.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QToolBar>

namespace {

using Toolbars = WindowFixture;

// One toolbar as the window opens: its buttons' styles ("|" where a separator follows), the
// tooltips, and which buttons are checked and enabled ("x" yes, "." no).
struct BarCase
{
    const char *name;
    int32_t orientation;
    // N stands for Plain, C for Check and O for a button with another style. "NN|NNNN|C|NN" is
    // thus nine buttons, with separators after the second, sixth and seventh.
    const char *style;
    // Split at "|", so a tooltip can't contain that character. The number of pieces is also the
    // expected button count.
    const char *tooltips;
    // One character per button and, unlike the styles, no "|" for separators. This string and the
    // next must be as long as the tooltip list, because the test indexes them by button number.
    const char *checked;
    const char *enabled;
};

// Enabled below means: as the window opens on a new drawing. Cut, Copy, Paste, Delete and the
// stacking buttons wait for an object or the clipboard.
const BarCase kBars[] = {
    { "drawToolbar", 1, "OOOOOOOOOOOOO",
        "Arrow (S)|Point (N)|Polyline (L)|FreePolygon (Shift+L)|Free Line (P)|"
        "Free Line Closed (Shift+P)|Curve (B)|RectAngle (R)|Polygon (*)|Ellipse (E)|Text Art (T)|"
        "Pen|Fill",
        "x............", "xxxxxxxxxxxxx" },
    { "drawToolbar1", 0, "NNNNN|NNN|NN|N|NNNN",
        "New draw|Open draw|Save draw|Export draw|Print|Cut|Copy|Paste|Undo|Redo|Delete|Symbol|"
        "Pen|Fill|Transforming",
        "...............", "xxxxx......xxxx" },
    { "drawToolbar2", 0, "NN|NNNN|C|NN",
        "Select all|UnselectAll|Bring to front|Send to back|Bring Forward|Send Backward|Lock|"
        "Group|Ungroup",
        ".........", "xx....x.." },
    { "drawToolbar3", 0, "NNN", "Zoom All|Zoom+|Zoom-", "...", "xxx" },
};

// The window fixture already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class ToolbarStart : public WindowFixture, public ::testing::WithParamInterface<BarCase>
{
};

TEST_P(ToolbarStart, BuiltAsDesigned)
{
    const BarCase &c = GetParam();
    // Finds the bar by type and object name. A renamed object gives null, and the assertion below
    // stops the test before the pointer is used.
    auto *bar = window->findChild<ucToolbar *>(QString::fromLatin1(c.name));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->BarOrientation(), c.orientation);
    EXPECT_TRUE(bar->BarEdge());
    EXPECT_EQ(bar->IconSize(), 16);

    QString style;
    for (int i = 1; i <= bar->ButtonsCount(); ++i) {
        const ucToolbar::Button &b = bar->button(i);
        style += b.style == ucToolbar::Plain ? 'N' : b.style == ucToolbar::Check ? 'C' : 'O';
        // A separator is stored with the button before it, so one after the last button would show
        // as a trailing "|".
        if (!b.separator.isEmpty())
            style += '|';
    }
    EXPECT_EQ(style, QString::fromLatin1(c.style));

    const QStringList tips = QString::fromLatin1(c.tooltips).split('|');
    // Has to be an ASSERT: the loop below indexes the tips and both flag strings by the bar's own
    // count.
    ASSERT_EQ(bar->ButtonsCount(), tips.size());
    // Qt keeps the returned interface in its own cache, so the test doesn't delete it.
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->childCount(), tips.size());
    for (int i = 1; i <= bar->ButtonsCount(); ++i) {
        EXPECT_EQ(bar->GetTooltip(i), tips[i - 1]);
        EXPECT_EQ(item->child(i - 1)->text(QAccessible::Name), tips[i - 1]) << i;
        EXPECT_EQ(bar->IsButtonChecked(i), c.checked[i - 1] == 'x') << tips[i - 1].toStdString();
        EXPECT_EQ(bar->IsButtonEnabled(i), c.enabled[i - 1] == 'x') << tips[i - 1].toStdString();
        EXPECT_FALSE(bar->buttonImage(i).isNull()) << "every button has its picture";
    }
}

// The bar name becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Four, ToolbarStart, ::testing::ValuesIn(kBars),
    [](const auto &row) { return std::string(row.param.name); });

// Which command each button runs: the same action as the menu entry where there is one.
struct ButtonCommand
{
    const char *bar;
    // Counted from 1, as on the bar itself; button 3 is entry 2 of the definition's command list.
    int button;
    const char *action;
};

const ButtonCommand kCommands[] = {
    { "drawToolbar1", 1, "mnuFileNew" },
    { "drawToolbar1", 2, "mnuFileOpen" },
    { "drawToolbar1", 3, "toolbarSave" },
    { "drawToolbar1", 4, "mnuFileSaveBitmap" },
    { "drawToolbar1", 5, "mnuprint" },
    { "drawToolbar1", 6, "mnuCut" },
    { "drawToolbar1", 7, "MnuCopy" },
    { "drawToolbar1", 8, "mnupaste" },
    { "drawToolbar1", 9, "mnuEditUndo" },
    { "drawToolbar1", 10, "mnuEditRedo" },
    { "drawToolbar1", 11, "mnuDelete" },
    { "drawToolbar1", 12, "mnuSymbol" },
    { "drawToolbar1", 13, "mnupenform" },
    { "drawToolbar1", 14, "mnufillform" },
    { "drawToolbar1", 15, "mnutransformform" },
    { "drawToolbar2", 1, "mnuselectall" },
    { "drawToolbar2", 2, "mnuunselectall" },
    { "drawToolbar2", 3, "mnuArrangeSendToFront" },
    { "drawToolbar2", 4, "mnuArrangeSendToBack" },
    { "drawToolbar2", 5, "mnuArrangeSendToForward" },
    { "drawToolbar2", 6, "mnuArrangeSendToBackward" },
    { "drawToolbar2", 7, "toolbarLock" },
    { "drawToolbar2", 8, "toolbarGroup" },
    { "drawToolbar2", 9, "toolbarUngroup" },
    { "drawToolbar3", 1, "zoomReset" },
    { "drawToolbar3", 2, "zoomOut" },
    { "drawToolbar3", 3, "zoomIn" },
};

TEST_F(Toolbars, EachButtonRunsTheActionOfItsCommand)
{
    for (const ButtonCommand &c : kCommands) {
        // Stays null when no definition carries the bar's name. The names are compared as text
        // because the two tables hold separate pointers.
        const ToolbarDef *def = nullptr;
        for (const ToolbarDef &d : toolbarDefs())
            if (qstrcmp(d.name, c.bar) == 0)
                def = &d;
        ASSERT_NE(def, nullptr);
        // Keeps the index on the next line in range: button 15 needs a command list of at least 15
        // entries.
        ASSERT_LE(size_t(c.button), def->commands.size());
        EXPECT_STREQ(def->commands[size_t(c.button - 1)], c.action) << c.bar << " " << c.button;
        // A matching name in the definition isn't enough; the window must also have an action
        // under that name.
        EXPECT_NE(action(c.action), nullptr) << c.action;
    }
}

TEST_F(Toolbars, ButtonsFollowTheirActionsInEveryState)
{
    // Pairs each of the three bars with the definition of the same name, then compares button i
    // with the action of command i - 1. The text passed in tells which stage failed.
    auto expectFollow = [this](const char *when) {
        for (ucToolbar *bar : { window->drawToolbar1, window->drawToolbar2, window->drawToolbar3 })
            for (const ToolbarDef &def : toolbarDefs()) {
                if (QString::fromLatin1(def.name) != bar->objectName())
                    continue;
                for (int i = 1; i <= bar->ButtonsCount(); ++i) {
                    QAction *a = action(def.commands[size_t(i - 1)]);
                    EXPECT_EQ(bar->IsButtonEnabled(i), a->isEnabled())
                        << when << ": " << def.name << " " << i;
                    // The check mark is compared just for checkable actions; for the others only
                    // the enabled state has to agree.
                    if (a->isCheckable()) {
                        EXPECT_EQ(bar->IsButtonChecked(i), a->isChecked()) << when;
                    }
                }
            }
    };
    expectFollow("at start");
    change(10);
    expectFollow("after a change");
    // Selection, active object, lock flag and clipboard are set directly, with no canvas event to
    // announce them. That is why the menu update is called by hand below, after all four are in
    // place.
    const ObjectPtr box = state.RootScene->SceneObjects().front();
    state.Selection.push_back(box);
    state.ActiveObject = box;
    state.LockObject = true;
    recording->clipboard = testdrawings::boxText(1, 1, 5, 5);
    window->DrawControl1_EnableMenusForSelection();
    expectFollow("with a selection");
    EXPECT_TRUE(window->drawToolbar2->IsButtonChecked(7)) << "Lock shows the lock flag";
    // The flag is cleared without a menu update of its own. Undo has to bring the buttons up to
    // date, or button 7 would stay checked.
    state.LockObject = false;
    window->Undo();
    expectFollow("after undo");
    EXPECT_FALSE(window->drawToolbar2->IsButtonChecked(7));
}

TEST_F(Toolbars, UndoAndRedoButtonsFollowTheMenuEntries)
{
    showWindow();
    ucToolbar *bar = window->drawToolbar1;
    EXPECT_FALSE(bar->IsButtonEnabled(9));
    // Two changes give two undo steps. The object count then goes 2, 1, 0 with two clicks on Undo,
    // and back to 1 with Redo.
    change(10);
    change(60);
    EXPECT_TRUE(bar->IsButtonEnabled(9));
    EXPECT_FALSE(bar->IsButtonEnabled(10));
    ASSERT_TRUE(clickButton(bar, 9));
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_TRUE(bar->IsButtonEnabled(10));
    ASSERT_TRUE(clickButton(bar, 9));
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_FALSE(bar->IsButtonEnabled(9));
    // clickButton returns false because the disabled button doesn't become the hot one, so no
    // press is sent.
    EXPECT_FALSE(clickButton(bar, 9)) << "disabled";
    ASSERT_TRUE(clickButton(bar, 10));
    EXPECT_EQ(objectCount(), 1u);
}

TEST_F(Toolbars, FileButtonsRunTheFileCommands)
{
    showWindow();
    ucToolbar *bar = window->drawToolbar1;
    // The fixture's page chooser counts the request and returns false.
    ASSERT_TRUE(clickButton(bar, 1));
    EXPECT_EQ(pagesAsked, 1) << "New shows the page dialog";
    ASSERT_TRUE(clickButton(bar, 2));
    ASSERT_EQ(recording->fileRequests.size(), 1u);
    EXPECT_EQ(recording->fileRequests[0].kind, UiServices::FileDialog::Open);
    // Save, as the menu entry: a drawing without a file goes to Save As.
    ASSERT_TRUE(clickButton(bar, 3));
    // The list keeps growing: entry 0 is the Open request, entry 1 the Save request. A count still
    // at 2 at the end shows that Transforming asked for no file.
    ASSERT_EQ(recording->fileRequests.size(), 2u);
    EXPECT_EQ(recording->fileRequests[1].kind, UiServices::FileDialog::Save);
    ASSERT_TRUE(clickButton(bar, 15));
    EXPECT_TRUE(window->DrawControl1->ShowTranformProperty()) << "Transforming shows the panel";
    EXPECT_EQ(recording->fileRequests.size(), 2u);
}

TEST_F(Toolbars, ZoomButtonsStepTheZoom)
{
    showWindow();
    ucToolbar *bar = window->drawToolbar3;
    // From 100% this click gives 90%. The two clicks on button 3 then pass through 100% to 110%,
    // so both directions are covered.
    ASSERT_TRUE(clickButton(bar, 2));
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (90%)"));
    ASSERT_TRUE(clickButton(bar, 3));
    ASSERT_TRUE(clickButton(bar, 3));
    EXPECT_EQ(window->panelText(1), QStringLiteral("Zoom (110%)"));
    // The combo box writes the percentage with spaces around the number, unlike the panel text
    // checked above.
    EXPECT_EQ(window->ComboZoom->currentText(), QStringLiteral(" 110 %"));
    ASSERT_TRUE(clickButton(bar, 1));
    EXPECT_FLOAT_EQ(window->DrawControl1->ZoomFactor(), 1.0f);
}

TEST_F(Toolbars, ToolButtonsMoveTheCheckAndTheArrowComesBack)
{
    showWindow();
    ucToolbar *tools = window->drawToolbar;
    // Starts from a tool that keeps its check, so the first pass of the loop below sees the arrow
    // really come back.
    ASSERT_TRUE(clickButton(tools, 3));
    EXPECT_TRUE(tools->IsButtonChecked(3));
    EXPECT_FALSE(tools->IsButtonChecked(1));
    // Point editing and the pen and fill panels hand back to the arrow.
    for (int back : { 2, 12, 13 }) {
        ASSERT_TRUE(clickButton(tools, back));
        EXPECT_TRUE(tools->IsButtonChecked(1)) << back;
        EXPECT_FALSE(tools->IsButtonChecked(back)) << back;
    }
    // The ellipse must be checked first; otherwise the arrow's return after the finished object
    // couldn't be told from its earlier state.
    ASSERT_TRUE(clickButton(tools, 10));
    EXPECT_TRUE(tools->IsButtonChecked(10));
    // A finished object brings the arrow back too.
    window->editor().AddFinishedObject(
        testdrawings::sceneOf({ testdrawings::boxText(1, 1, 9, 9) })->SceneObjects().front());
    EXPECT_TRUE(tools->IsButtonChecked(1));
    EXPECT_FALSE(tools->IsButtonChecked(10));
    EXPECT_EQ(objectCount(), 1u) << "choosing tools drew nothing";
}

TEST_F(Toolbars, DockedAroundTheCanvas)
{
    showWindow();
    // Climbs from the bar to the QToolBar that holds it, since that is what the main window docks.
    // Gives an empty rectangle if there is none.
    auto bandOf = [this](ucToolbar *bar) {
        QWidget *w = bar;
        while (w && !qobject_cast<QToolBar *>(w))
            w = w->parentWidget();
        return w ? w->geometry() : QRect();
    };
    const QRect tools = bandOf(window->drawToolbar), one = bandOf(window->drawToolbar1),
                two = bandOf(window->drawToolbar2), three = bandOf(window->drawToolbar3);
    // Mapped to window coordinates, the same ones the docked toolbars' geometry uses. QRect's
    // right() and bottom() name the last pixel inside, so a bar 30 wide at x 0 has right() 29.
    const QRect canvas(
        window->DrawControl1->mapTo(window.get(), QPoint(0, 0)), window->DrawControl1->size());
    EXPECT_LE(tools.right(), canvas.left());
    EXPECT_LT(one.bottom(), three.top()) << "the zoom bar starts a new row";
    EXPECT_EQ(two.top(), three.top());
    EXPECT_LT(three.right(), two.left());
    EXPECT_LE(three.bottom(), canvas.top());
    // The zoom box sits beside the zoom buttons.
    EXPECT_EQ(bandOf(window->drawToolbar3), window->ComboZoom->parentWidget()->geometry());
}

} // namespace

namespace {

TEST_F(Toolbars, ShortcutKeysOnThePageCheckTheirToolAsAClickWould)
{
    showWindow();
    ucToolbar *tools = window->drawToolbar;
    QWidget &page = window->DrawControl1->PicCanvas();
    page.setFocus();
    QTest::keyClick(&page, Qt::Key_R);
    EXPECT_TRUE(tools->IsButtonChecked(8));
    EXPECT_FALSE(tools->IsButtonChecked(1));
    EXPECT_EQ(
        window->panelText(1), QStringLiteral("Press and Hold ''Ctrl'' Button to make a Cube"));
    // Shift decides between two tools here: L alone belongs to button 3, Shift+L to button 4.
    QTest::keyClick(&page, Qt::Key_L, Qt::ShiftModifier);
    EXPECT_TRUE(tools->IsButtonChecked(4));
    // Point editing hands back to the arrow, as its button does.
    QTest::keyClick(&page, Qt::Key_N);
    EXPECT_TRUE(tools->IsButtonChecked(1));
    QTest::keyClick(&page, Qt::Key_E);
    EXPECT_TRUE(tools->IsButtonChecked(10));
    // Pressed while the ellipse is checked, so the arrow's check can only come from this key.
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_TRUE(tools->IsButtonChecked(1));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw []")) << "nothing changed";
    EXPECT_FALSE(action("mnuEditUndo")->isEnabled());
}

TEST_F(Toolbars, ADrawnRectangleIsAChangeAndTheArrowComesBack)
{
    showWindow();
    ucToolbar *tools = window->drawToolbar;
    ASSERT_TRUE(clickButton(tools, 8));
    QWidget &page = window->DrawControl1->PicCanvas();
    QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(&page, QPoint(80, 70));
    QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(120, 90));
    // A further click well away from the rectangle; the count below must still be 1 after it.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(objectCount(), 1u);
    EXPECT_TRUE(tools->IsButtonChecked(1));
    EXPECT_TRUE(action("mnuEditUndo")->isEnabled());
    // The star marks the changed document; the shortcut test expects the title without it.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessary Draw*[]"));
}

} // namespace
