/*
 * Tests the symbol picker at three levels: the control by itself, the tool window around it, and
 * the main window's command that opens that window. Every level works with a fonts folder that is
 * set up for the test and holds one broken and one valid file. Characters are chosen by real mouse
 * clicks and key presses, so the widgets must be shown and laid out first. Expected outline counts
 * come from the text renderer, independently of the picker.
 */
#include "base/ProgramFolder.h"
#include "common/test_env.h"
#include "render/TextRendering.h"
#include "shell/ctrfonts.h"
#include "shell/frmsymbols.h"
#include "text/CFontPreview.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>

namespace {

// The one font the tests need from the system. The fixtures assert that its copy exists, so a
// machine without it fails with a clear message.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// The data root's fonts folder holding a file that is no font, then a valid font.
class FontsFolder
{
public:
    // Must run before a picker is built, because the picker is expected to list these files from
    // the start.
    FontsFolder()
    {
        folder = ProgramFolder::subFolder(QStringLiteral("fonts"));
        // Starts from an empty folder: leftover files would add entries to the font list, and
        // QFile::copy does not overwrite an existing file.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile broken(folder + QStringLiteral("/a_broken.ttf"));
        broken.open(QIODevice::WriteOnly);
        broken.write("this is not a font file at all");
        // Closed here so that the bytes are in the file before anything tries to read it as a
        // font.
        broken.close();
        validFont = folder + QStringLiteral("/b_valid.ttf");
        QFile::copy(kDejaVuSans, validFont);
    }
    ~FontsFolder() { QDir(folder).removeRecursively(); }

    QString folder;
    QString validFont;
};

// The outline point count of a character of DejaVu Sans at the outline size.
int outlineCount(const char *character)
{
    // Builds the outline directly with the renderer, at the size the picker uses for its outlines,
    // to have a count that the picker's own can be compared with.
    FontSpec font;
    font.Name = "DejaVu Sans";
    font.Size = CtrFonts::kOutlineSize;
    return render::TextToPath(font, QPointF(0, 0), character).count();
}

// A click on the left half of the character at `position` of the character list.
void clickCharacter(CtrFonts &picker, int position)
{
    // Asks the text widget where the caret stands in front of the character, then clicks two
    // pixels to the right of it at half height. A click nearer the right edge could put the caret
    // behind the character.
    QTextCursor cursor(picker.txtSymbol->document());
    cursor.setPosition(position);
    const QRect caret = picker.txtSymbol->cursorRect(cursor);
    // cursorRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // surrounding widget.
    QTest::mouseClick(picker.txtSymbol->viewport(), Qt::LeftButton, {},
        QPoint(caret.left() + 2, caret.center().y()));
}

// The entry of that name, chosen afresh.
void chooseFont(CtrFonts &picker, const QString &name)
{
    // Goes to a different entry and then to the wanted one, because setting a combo box to its
    // current index emits no change. In a list of five, entry 0 is reached by way of entry 4, any
    // other by way of entry 0.
    const int index = picker.cboFont->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    picker.cboFont->setCurrentIndex(index == 0 ? picker.cboFont->count() - 1 : 0);
    picker.cboFont->setCurrentIndex(index);
}

// The font folder is declared ahead of the picker, so it is filled before the picker exists and
// removed after the picker is gone.
class SymbolPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(fonts.validFont)) << "DejaVu Sans is needed";
        picker = std::make_unique<CtrFonts>();
        picker->show();
        // The clicks rely on positions from the laid-out text, which are not dependable until the
        // window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    }
    // The valid font's entry, chosen afresh.
    void chooseValidFont() { chooseFont(*picker, QStringLiteral("DejaVu Sans")); }

    FontsFolder fonts;
    std::unique_ptr<CtrFonts> picker;
};

// Only fonts that can be shown are offered: the built-in faces this system has, then the font
// files whose face can be read.
TEST_F(SymbolPicker, ListsOnlyTheFontsThatExist)
{
    // Which built-in faces exist differs between systems, so the expected list is worked out with
    // the same question to the system, in the order of kBuiltInFaces.
    QStringList expected;
    for (const char *face : CtrFonts::kBuiltInFaces)
        if (CFontPreview::SystemKnowsFace(QString::fromLatin1(face)))
            expected << QString::fromLatin1(face);
    const int builtIn = int(expected.size());
    expected << QStringLiteral("DejaVu Sans");
    ASSERT_EQ(picker->cboFont->count(), expected.size())
        << "the file that is no font is not listed";
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(picker->cboFont->itemText(i), expected[i]);
    // fontFiles() runs parallel to the combo box: an empty path for a built-in face, the file's
    // path for a font from the folder. The broken file has no place in either list.
    ASSERT_EQ(picker->fontFiles().size(), size_t(expected.size()));
    for (int i = 0; i < builtIn; ++i)
        EXPECT_TRUE(picker->fontFiles()[size_t(i)].isEmpty());
    EXPECT_EQ(picker->fontFiles().back(), fonts.validFont);

    chooseValidFont();
    ASSERT_NE(picker->fontReader(), nullptr);
    EXPECT_EQ(picker->fontReader()->FontFile(), fonts.validFont) << "choosing it loads the file";
    EXPECT_EQ(picker->faceName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(picker->txtSymbol->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(picker->txtSymbol->font().pointSize(), CtrFonts::kListSize);
}

TEST_F(SymbolPicker, ListsTheCharactersOfTheCodes33To255)
{
    const QString text = picker->txtSymbol->toPlainText();
    // Codes 33 to 255 inclusive make 255 - 33 + 1 = 223 characters, so position p in the list
    // holds code 33 + p.
    ASSERT_EQ(text.size(), 223);
    EXPECT_EQ(text.front().unicode(), 33);
    EXPECT_EQ(text.back().unicode(), 255);
    EXPECT_EQ(picker->cboFont->toolTip(), QStringLiteral("Symbols"));
    EXPECT_EQ(picker->txtSymbol->toolTip(), QStringLiteral("Select symbol"));
    EXPECT_EQ(picker->Picturefont->toolTip(), QStringLiteral("Preview select"));
}

TEST_F(SymbolPicker, OpensOnTheFirstFontListed)
{
    EXPECT_EQ(picker->cboFont->currentIndex(), 0);
    // The first font is not just shown in the box but also loaded, without any choice by the user.
    EXPECT_FALSE(picker->faceName().isEmpty());
}

TEST_F(SymbolPicker, ClickingTheFirstCharacterChoosesCode33AndCountsItsOutline)
{
    chooseValidFont();
    // Position 0 is code 33, the exclamation mark. The click must both set the symbol and select
    // the character in the list.
    clickCharacter(*picker, 0);
    EXPECT_EQ(picker->Symbol(), QStringLiteral("!"));
    EXPECT_EQ(picker->txtSymbol->textCursor().selectedText(), QStringLiteral("!"));
    const int expected = outlineCount("!");
    ASSERT_GT(expected, 0);
    EXPECT_EQ(picker->LabelInfo->text(), QStringLiteral("Point :") + QString::number(expected));

    // Starts at -1, which no outline can have as its count, so the comparison shows that
    // ExportSymbol() wrote the value.
    int32_t count = -1;
    picker->ExportSymbol(count);
    EXPECT_EQ(count, expected);
    // -99 marks a coordinate that was not written. Point 0 must overwrite it and start the outline
    // with a MoveTo.
    int32_t x = -99, y = -99;
    picker->GetPointCoods(0, x, y);
    EXPECT_NE(x, -99);
    EXPECT_EQ(picker->GetPointType(0), PointType::MoveTo);
    // Past the end nothing is given.
    x = y = -99;
    // Points run from 0 to count - 1, so count is the first index past the end. The coordinates
    // then keep their old values and the type is 0.
    picker->GetPointCoods(count, x, y);
    EXPECT_EQ(x, -99);
    EXPECT_EQ(y, -99);
    EXPECT_EQ(picker->GetPointType(count), 0);

    // The preview shows the character.
    const QImage preview = picker->previewImage();
    // The preview has a white background; the loops stop at the first pixel of another colour.
    bool ink = false;
    for (int py = 0; py < preview.height() && !ink; ++py)
        for (int px = 0; px < preview.width() && !ink; ++px)
            ink = preview.pixel(px, py) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
}

TEST_F(SymbolPicker, ArrowKeysChooseTheNeighbouringCharacters)
{
    chooseValidFont();
    clickCharacter(*picker, 0);
    // Key events need the list to have the focus. From code 33, Right gives 34 and then 35, and
    // Left goes back to 34.
    picker->txtSymbol->setFocus();
    QTest::keyClick(picker->txtSymbol, Qt::Key_Right);
    EXPECT_EQ(picker->Symbol(), QStringLiteral("\""));
    QTest::keyClick(picker->txtSymbol, Qt::Key_Right);
    EXPECT_EQ(picker->Symbol(), QStringLiteral("#"));
    QTest::keyClick(picker->txtSymbol, Qt::Key_Left);
    EXPECT_EQ(picker->Symbol(), QStringLiteral("\""));
    // The count must follow the keys as it follows the mouse, so it is compared for the character
    // reached last.
    EXPECT_EQ(
        picker->LabelInfo->text(), QStringLiteral("Point :") + QString::number(outlineCount("\"")));
}

TEST_F(SymbolPicker, PreviewSizeFollowsTheBarAndNeverShowsAboveHundredPoints)
{
    chooseValidFont();
    clickCharacter(*picker, 0);
    EXPECT_EQ(picker->shownSize(), CtrFonts::kStartPreviewSize);
    EXPECT_EQ(picker->TextSize->text(), QStringLiteral("36"));

    // Moving the first bar carries the second along, and both the label and the shown size take
    // the new value.
    picker->VScroll1->setValue(80);
    EXPECT_EQ(picker->VScroll2->value(), 80);
    EXPECT_EQ(picker->TextSize->text(), QStringLiteral("80"));
    EXPECT_EQ(picker->shownSize(), 80);

    // The second bar goes higher than the preview may show.
    picker->VScroll2->setValue(300);
    // The label gives the size asked for, 300, even though the preview stops at kMaxShownSize.
    EXPECT_EQ(picker->TextSize->text(), QStringLiteral("300"));
    // Clicks twice, because the limit must hold when the preview is drawn again and not just the
    // first time.
    for (int i = 0; i < 2; ++i) {
        clickCharacter(*picker, 5);
        EXPECT_LE(picker->shownSize(), CtrFonts::kMaxShownSize);
    }
    EXPECT_EQ(picker->shownSize(), CtrFonts::kMaxShownSize);
    // Position 5 holds code 38, the ampersand.
    EXPECT_EQ(picker->Symbol(), QString(QChar(33 + 5)));
    EXPECT_EQ(picker->VScroll1->maximum(), 100);
    EXPECT_EQ(picker->VScroll2->maximum(), 300);

    // Two places, so that the pointer moves whatever place an earlier test left it at.
    QTest::mouseMove(picker->Picturefont, QPoint(10, 10));
    QTest::mouseMove(picker->Picturefont, QPoint(20, 20));
    // Moving over the preview replaces the starting tooltip, "Preview select", with one that tells
    // the size.
    EXPECT_TRUE(picker->Picturefont->toolTip().startsWith(QStringLiteral("Preview symbol size=")));
}

TEST_F(SymbolPicker, ExportWithoutASymbolLeavesTheCount)
{
    ASSERT_TRUE(picker->Symbol().isEmpty());
    // 7 is an arbitrary value that has to survive, since a picker without a symbol exports
    // nothing.
    int32_t count = 7;
    picker->ExportSymbol(count);
    EXPECT_EQ(count, 7);
}

TEST_F(SymbolPicker, SymbolIsAStoredPropertyThatReportsItsChange)
{
    // The signal carries the name of the property, so a listener can tell which one changed.
    QSignalSpy changed(picker.get(), &CtrFonts::propertyChanged);
    picker->setSymbol(QStringLiteral("A"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Symbol"));

    QSettings store(testenv::scratchDir() + QStringLiteral("/picker.ini"), QSettings::IniFormat);
    picker->writeProperties(store);
    // Built with the settings as its second argument, the new picker restores the symbol by
    // itself.
    CtrFonts restored(nullptr, &store);
    EXPECT_EQ(restored.Symbol(), QStringLiteral("A"));
}

// ---- the window ---------------------------------------------------------------------------

class SymbolWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(fonts.validFont)) << "DejaVu Sans is needed";
        editor.PrepareToEdit();
        // Held by a QPointer because the window deletes itself after closing. The pointer then
        // turns null, and the delete in TearDown() does nothing.
        window = new frmSymbols(editor);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        chooseFont(*window->CtrFonts1, QStringLiteral("DejaVu Sans"));
    }
    void TearDown() override { delete window.data(); }
    size_t objectCount() const { return state.RootScene->SceneObjects().size(); }

    FontsFolder fonts;
    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    QPointer<frmSymbols> window;
};

TEST_F(SymbolWindow, InsertAddsTheOutlineAsOnePolyDrawObjectAndLeavesTheClipboard)
{
    // The clipboard gets a text beforehand to show that inserting a symbol does not go through it.
    recording->clipboard = "the user's text";
    clickCharacter(*window->CtrFonts1, 0);
    const QString label = window->CtrFonts1->LabelInfo->text();
    ASSERT_TRUE(label.startsWith(QStringLiteral("Point :")));
    // "Point :" is seven characters long, so the number starts at index 7.
    const int points = label.mid(7).toInt();
    ASSERT_GT(points, 0);

    // The target is a function giving the page point to centre on; a fixed one makes the expected
    // centre known.
    window->setTarget([] { return QPointF(300, 200); });
    window->cmdInsert->click();
    ASSERT_EQ(objectCount(), 1u);
    const ObjectPtr symbol = state.RootScene->SceneObjects().front();
    EXPECT_EQ(symbol->TypeDraw(), TypeDraw::PolyDraw);
    // Centred on the target, and selected.
    float l = 0, t = 0, r = 0, b = 0;
    symbol->Bound(l, t, r, b);
    // The middle of the bounds may be off by up to one unit.
    EXPECT_NEAR((l + r) / 2, 300, 1);
    EXPECT_NEAR((t + b) / 2, 200, 1);
    EXPECT_EQ(state.Selection, ObjectList { symbol });
    EXPECT_EQ(state.ActiveObject, symbol);
    // The object must hold as many points as the label announced, so the outline arrives whole.
    EXPECT_EQ(symbol->ReadPoint().count(), points);
    EXPECT_EQ(symbol->FillStyle(), FillStyle::Solid);
    EXPECT_EQ(symbol->FillColor(), 0);
    EXPECT_EQ(recording->clipboard, "the user's text");
    EXPECT_TRUE(state.IsDirty);

    // One undoable change.
    EXPECT_TRUE(editor.Undo());
    // A single undo takes the symbol away again.
    EXPECT_EQ(objectCount(), 0u);
}

TEST_F(SymbolWindow, InsertWithoutACharacterDoesNothing)
{
    window->cmdInsert->click();
    EXPECT_EQ(objectCount(), 0u);
    EXPECT_FALSE(state.IsDirty);
    EXPECT_TRUE(recording->messages.empty());
}

TEST_F(SymbolWindow, IsASmallToolWindowOnTopWhollyOnTheScreen)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Symbols"));
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    const QRect area = window->screen()->availableGeometry();
    // Gives the window system a moment to settle the frame, whose position is compared next.
    QTest::qWait(20);
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "wholly on the screen";
}

TEST_F(SymbolWindow, ClosingClearsTheOpenFlag)
{
    // Set by hand, because this test opens the window directly and not through the main window's
    // command.
    state.SymbolWindowOpen = true;
    window->close();
    EXPECT_FALSE(state.SymbolWindowOpen);
    // Closing just schedules the deletion. Delivering the deferred deletes runs it now, and the
    // QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed window is gone";
}

// ---- the main window's Symbol command -------------------------------------------------------

class SymbolCommand : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showWindow();
    }
    // Needs an open symbol window. The deferred delete is delivered at once, so symbolWindow() is
    // null when this returns.
    void closeSymbolWindow()
    {
        window->symbolWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FontsFolder fonts;
};

TEST_F(SymbolCommand, MenuEntryOpensTheWindowWithoutBlockingAndTheFlagFollowsIt)
{
    ASSERT_TRUE(action("mnuSymbol")->isEnabled());
    action("mnuSymbol")->trigger();
    frmSymbols *symbols = window->symbolWindow();
    ASSERT_NE(symbols, nullptr);
    EXPECT_TRUE(symbols->isVisible());
    EXPECT_FALSE(symbols->isModal());
    EXPECT_TRUE(state.SymbolWindowOpen);
    // Again: the same window.
    action("mnuSymbol")->trigger();
    // A second trigger must not create another window, so the pointer has to be the same.
    EXPECT_EQ(window->symbolWindow(), symbols);

    closeSymbolWindow();
    EXPECT_FALSE(state.SymbolWindowOpen);
    EXPECT_EQ(window->symbolWindow(), nullptr);
}

// Beside the main window, on the screen, and Insert puts the symbol in the middle of what the
// user sees of the page.
TEST_F(SymbolCommand, OpensBesideTheWindowAndInsertsWhereTheUserLooks)
{
    // A small main window in the corner leaves room at its right, which the placement check below
    // depends on.
    window->showNormal();
    window->resize(520, 500);
    window->move(0, 0);
    action("mnuSymbol")->trigger();
    frmSymbols *symbols = window->symbolWindow();
    ASSERT_NE(symbols, nullptr);
    QTest::qWait(20);
    const QRect area = symbols->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(symbols->frameGeometry()));
    EXPECT_GT(symbols->frameGeometry().left(), window->frameGeometry().right()) << "at its right";

    chooseFont(*symbols->CtrFonts1, QStringLiteral("DejaVu Sans"));
    clickCharacter(*symbols->CtrFonts1, 0);
    // Taken before the click, so the expected place is what the user saw when pressing Insert.
    const QPointF centre = window->DrawControl1->visiblePageCentre();
    symbols->cmdInsert->click();
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    const ObjectPtr symbol = state.RootScene->SceneObjects().front();
    float l = 0, t = 0, r = 0, b = 0;
    symbol->Bound(l, t, r, b);
    EXPECT_NEAR((l + r) / 2, centre.x(), 1);
    EXPECT_NEAR((t + b) / 2, centre.y(), 1);
    EXPECT_EQ(state.ActiveObject, symbol);
    // The symbol was inserted from another window, yet the main window's menus must already know
    // of the new active object.
    EXPECT_TRUE(window->action("mnuCut")->isEnabled()) << "the menus see the selection";
}

TEST_F(SymbolCommand, ToolbarButtonOpensTheWindow)
{
    ASSERT_TRUE(clickButton(window->drawToolbar1, 12));
    ASSERT_NE(window->symbolWindow(), nullptr);
    EXPECT_TRUE(window->symbolWindow()->isVisible());
    EXPECT_TRUE(state.SymbolWindowOpen);
}

TEST_F(SymbolCommand, WindowHidesWhileTheMainWindowIsMinimizedAndComesBack)
{
    action("mnuSymbol")->trigger();
    frmSymbols *symbols = window->symbolWindow();
    window->showMinimized();
    // The window is hidden and not closed, so the flag stays set and the same window can come
    // back.
    EXPECT_FALSE(symbols->isVisible());
    EXPECT_TRUE(state.SymbolWindowOpen);
    window->showNormal();
    EXPECT_TRUE(symbols->isVisible());
    window->resize(800, 600);
    EXPECT_TRUE(symbols->isVisible());

    // A closed window stays closed.
    closeSymbolWindow();
    // Resizing must not bring back or recreate a window the user has closed.
    window->resize(900, 650);
    EXPECT_EQ(window->symbolWindow(), nullptr);
    EXPECT_FALSE(state.SymbolWindowOpen);
}

TEST_F(SymbolCommand, ClosingTheMainWindowClosesItEvenWhenTheCloseIsCancelled)
{
    action("mnuSymbol")->trigger();
    // An unsaved change makes closing ask a question, and the prepared answer is Cancel, so
    // close() returns false.
    change(10);
    recording->answers = { UiServices::Answer::Cancel };
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The symbol window is closed although the main window stays open.
    EXPECT_FALSE(state.SymbolWindowOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->symbolWindow(), nullptr);
}

} // namespace
