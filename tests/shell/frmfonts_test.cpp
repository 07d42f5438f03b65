// The edit-text dialog, driven as a user drives it while ShowForm waits.
#include "shell/frmfonts.h"
#include "shell/qtuiservices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `user` on the dialog once it is shown; if the user leaves it open, it is cancelled so a
// failing test cannot hang.
void whenShown(const std::function<void(FrmFonts &)> &user)
{
    // The zero timer fires from the next event loop that runs, which is the one ShowForm spins
    // while the dialog is modal, so whenShown has to be called before ShowForm. `user` is copied
    // into the timer, but whatever it captures by reference must outlive ShowForm.
    QTimer::singleShot(0, [user] {
        auto *dialog = qobject_cast<FrmFonts *>(QApplication::activeModalWidget());
        // The cast gives null when no modal window is up or when it is of another class; the
        // assertion then leaves this lambda without running `user`.
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
        // A failed ASSERT inside `user` returns from `user` alone, so control still arrives here
        // and the dialog gets closed.
        if (dialog->isVisible())
            dialog->reject();
    });
}

void clickOk(FrmFonts &d)
{
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
}

void clickButton(FrmFonts &d, int index)
{
    // The click goes to the widget the tool bar made for the action, so it takes the same path as
    // a real press. Index 4 has no action, so it must not be passed here.
    QTest::mouseClick(d.Toolbar1->widgetForAction(d.button(index)), Qt::LeftButton);
}

// A click on an entry of a combo box's drop-down list.
void pick(QComboBox *combo, const QString &entry)
{
    // findText matches the whole entry with its case and gives -1 when there is none. The
    // assertion below then leaves pick, but the calling test carries on.
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QModelIndex item = view->model()->index(index, 0);
    // An entry outside the visible part of the list has its rectangle outside the viewport, and a
    // click at its centre would miss it.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

void typeName(FrmFonts &d, const QString &name)
{
    // Goes through the line edit key by key, so the dialog sees the box emptied and then each
    // partial name before the full one.
    QLineEdit *edit = d.CboFontName->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, name);
}

FontSpec arial(float size)
{
    // Fields not set here keep the defaults of FontSpec; tests that need a style set it
    // afterwards.
    FontSpec f;
    f.Name = "Arial";
    f.Size = size;
    return f;
}

// One row of the rounding table. `name` becomes part of the test's name, so it may hold just
// letters, digits and underscores.
struct SizeCase
{
    const char *name;
    float given;
    // Counted from 0: sizes 5 to 12 are entries 0 to 7, 14 to 28 are 8 to 15, then 36, 48 and 72
    // are 16, 17 and 18.
    int selectedEntry; // index in the size list, -1 for none
    const char *shown;
    float returned;
};

class SizeRounding : public ::testing::TestWithParam<SizeCase>
{
};

// A half goes to the even neighbour: 10.5 lies between 10 and 11 and opens as 10, while 11.5 lies
// between 11 and 12 and opens as 12. A size missing from the list, such as 13, is still shown as
// text with no entry selected.
TEST_P(SizeRounding, OpensWithTheRoundedSize)
{
    const SizeCase c = GetParam();
    FontSpec font = arial(c.given);
    std::string text = "Hello";
    int16_t alignment = 0;
    // Neither an index nor the -1 of "no entry", so the check after ShowForm fails in each row if
    // the lambda never ran.
    int selected = -2;
    QString shown;
    whenShown([&](FrmFonts &d) {
        selected = d.CboFontSize->currentIndex();
        shown = d.CboFontSize->currentText();
        clickOk(d);
    });
    FrmFonts dialog;
    // ShowForm returns false when the dialog was confirmed and true when it was cancelled.
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(selected, c.selectedEntry);
    EXPECT_EQ(shown.toStdString(), c.shown);
    // The rounded size is handed back even though the user touched nothing: 10.5 goes in and 10
    // comes out.
    EXPECT_FLOAT_EQ(font.Size, c.returned);
}

// The list holds 5..12, 14..28 by two, 36, 48, 72: 10 is entry 5, 12 is entry 7.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeRounding,
    ::testing::Values(SizeCase { "half_down_to_even", 10.5f, 5, "10", 10 },
        SizeCase { "half_up_to_even", 11.5f, 7, "12", 12 },
        SizeCase { "not_in_list", 13, -1, "13", 13 }, SizeCase { "in_list", 72, 18, "72", 72 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(EditText, ShowsTheTextInTheChosenFont)
{
    FontSpec font = arial(20);
    font.Underline = true;
    std::string text = "Some text";
    int16_t alignment = 0;
    whenShown([&](FrmFonts &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Text"));
        EXPECT_EQ(d.size(), QSize(443, 301));
        EXPECT_EQ(d.Text1->toPlainText(), QStringLiteral("Some text"));
        EXPECT_EQ(d.Text1->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(d.Text1->font().pointSizeF(), 20);
        EXPECT_TRUE(d.Text1->font().underline());
        EXPECT_EQ(d.CboFontName->currentText(), QStringLiteral("Arial"));
        // The list is filled from the installed fonts, so the machine running these tests needs
        // the Liberation family.
        EXPECT_GE(d.CboFontName->findText(QStringLiteral("Liberation Sans")), 0);
        // Index 4 is the gap between the alignment buttons, 1 to 3, and the style buttons, 5 to 8.
        EXPECT_EQ(d.button(4), nullptr);
        EXPECT_EQ(d.button(1)->toolTip(), QStringLiteral("Align Text Left"));
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
}

TEST(EditText, OkReturnsTheEditedTextFontAndAlignment)
{
    FontSpec font = arial(20);
    std::string text = "Old";
    int16_t alignment = 2;
    whenShown([](FrmFonts &d) {
        // "Old" is not deleted first: the dialog opens with its text selected, so the first key
        // replaces it.
        QTest::keyClicks(d.Text1, "New text");
        clickButton(d, 3); // right: code 1
        clickButton(d, 5); // bold
        clickButton(d, 8); // strike-through
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(text, "New text");
    EXPECT_EQ(alignment, 1);
    EXPECT_TRUE(font.Bold);
    // The bold button has to set both fields, since Bold and Weight describe the same thing and
    // must agree on return.
    EXPECT_EQ(font.Weight, 700);
    EXPECT_TRUE(font.Strikethrough);
    EXPECT_FALSE(font.Italic);
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_FLOAT_EQ(font.Size, 20);
}

// Button order and alignment codes differ: buttons 1, 2 and 3 stand for left, centre and right,
// whose codes are 0, 2 and 1.
struct AlignCase
{
    const char *name;
    int button; // 0: none pressed
    int16_t returned;
};

class Alignment : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(Alignment, OkReturnsTheEditBoxAlignment)
{
    const AlignCase c = GetParam();
    FontSpec font = arial(20);
    std::string text = "x";
    // Starting from centre makes the left and right rows show a real change. In the centre row the
    // button pressed is already down, and pressing it again must not alter the code.
    int16_t alignment = 2;
    whenShown([&](FrmFonts &d) {
        if (c.button)
            clickButton(d, c.button);
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(alignment, c.returned);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Alignment,
    ::testing::Values(AlignCase { "untouched_keeps_the_given_centre", 0, 2 },
        AlignCase { "left", 1, 0 }, AlignCase { "centre", 2, 2 }, AlignCase { "right", 3, 1 }),
    [](const auto &row) { return std::string(row.param.name); });

// What the user meets on opening: the keyboard in the text with all of it selected, and the
// buttons showing the font's style and the given alignment.
TEST(EditText, OpensReadyToTypeAndShowsTheGivenState)
{
    struct Case
    {
        const char *name;
        FontSpec font;
        int16_t alignment;
        std::array<bool, 9> pressed; // by button index
    };
    FontSpec styled = arial(20);
    // Bold is not assigned here: a Weight of 700 alone has to open with the bold button down.
    styled.Weight = 700;
    styled.Italic = true;
    styled.Strikethrough = true;
    FontSpec underlined = arial(20);
    underlined.Underline = true;
    const Case cases[] = {
        { "bold_italic_strike_right", styled, 1, { 0, 0, 0, 1, 0, 1, 1, 0, 1 } },
        { "underline_centre", underlined, 2, { 0, 0, 1, 0, 0, 0, 0, 1, 0 } },
        { "unknown_code_opens_left", arial(20), 7, { 0, 1, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ShowForm writes its results into its arguments, so it gets a copy and the table row
        // stays fit for comparison.
        FontSpec font = c.font;
        std::string text = "Hello there";
        int16_t alignment = c.alignment;
        whenShown([&](FrmFonts &d) {
            d.activateWindow();
            // Keyboard focus exists only in an active window, so the focus check below would fail
            // without this wait.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            // The keys below go to whichever widget has the focus. If that were the name box,
            // "Bye" would overwrite Arial there.
            ASSERT_EQ(QApplication::focusWidget(), d.Text1);
            EXPECT_EQ(d.Text1->textCursor().selectedText(), QStringLiteral("Hello there"));
            // Indices 0 and 4 are left out; their places in `pressed` are fillers that let the
            // array be read by button index.
            for (int i : { 1, 2, 3, 5, 6, 7, 8 })
                EXPECT_EQ(d.button(i)->isChecked(), c.pressed[size_t(i)]) << "button " << i;
            // Typing replaces the text and leaves the font name alone.
            QTest::keyClicks(d.focusWidget(), "Bye");
            EXPECT_EQ(d.CboFontName->currentText(), QStringLiteral("Arial"));
            // Alt+O is the shortcut of the OK button. The loop below gives the click up to 100
            // waits of 10 ms, about a second, before whenShown would cancel the dialog.
            QTest::keyClick(d.focusWidget(), Qt::Key_O, Qt::AltModifier);
            // A shortcut clicks its button the way a press does: after a short animation.
            for (int i = 0; i < 100 && d.isVisible(); ++i)
                QTest::qWait(10);
        });
        FrmFonts dialog;
        EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
        EXPECT_EQ(text, "Bye");
        // Code 7 is no known alignment; it opens as left and so comes back as 0, not as 7.
        EXPECT_EQ(alignment, c.alignment == 7 ? 0 : c.alignment);
        EXPECT_EQ(font.Italic, c.font.Italic);
        EXPECT_EQ(font.Weight, c.font.Weight == 700 ? 700 : 400);
    }
}

TEST(EditText, ReturnIsANewLineInTheTextAndConfirmsElsewhere)
{
    FontSpec font = arial(12);
    std::string text;
    int16_t alignment = 0;
    whenShown([](FrmFonts &d) {
        EXPECT_TRUE(d.cmdOk->isDefault());
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.Text1, "one");
        QTest::keyClick(d.Text1, Qt::Key_Return);
        QTest::keyClicks(d.Text1, "two");
        EXPECT_TRUE(d.isVisible());
        // Ctrl+Return confirms from inside the text and adds no line of its own. If it did not
        // close the dialog, whenShown would cancel it and ShowForm would return true.
        QTest::keyClick(d.Text1, Qt::Key_Return, Qt::ControlModifier);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(text, "one\ntwo");
}

// The size follows two rules. A size that came with the font, 20 here, falls back to the default
// when a face is chosen; a size picked from the list, 14, survives the next change of face.
TEST(EditText, ChoosingAFaceResetsStyleAndSizeToTheDialogFont)
{
    FontSpec font = arial(20);
    font.Bold = true;
    font.Weight = 700;
    font.Italic = true;
    std::string text = "x";
    int16_t alignment = 0;
    qreal defaultSize = 0;
    whenShown([&](FrmFonts &d) {
        ASSERT_TRUE(d.editFont().bold());
        ASSERT_TRUE(d.editFont().italic());
        pick(d.CboFontName, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(d.editFont().family(), QStringLiteral("Liberation Serif"));
        EXPECT_FALSE(d.editFont().bold());
        EXPECT_FALSE(d.editFont().italic());
        defaultSize = d.editFont().pointSizeF(); // the platform's default size
        // A size picked from the list is kept for the next face.
        pick(d.CboFontSize, QStringLiteral("14"));
        EXPECT_EQ(d.editFont().pointSizeF(), 14);
        // Turns a style on again so that the second change of face has something to drop; the
        // first one already cleared bold and italic.
        clickButton(d, 6); // italic
        // Typing a face name must obey the same rule as picking it from the list.
        typeName(d, QStringLiteral("Liberation Mono"));
        EXPECT_FALSE(d.editFont().italic());
        EXPECT_FALSE(d.button(6)->isChecked());
        EXPECT_EQ(d.editFont().pointSizeF(), 14);
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(defaultSize, QApplication::font().pointSizeF());
    EXPECT_EQ(font.Name, "Liberation Mono");
    EXPECT_FLOAT_EQ(font.Size, 14);
    EXPECT_FALSE(font.Bold);
    EXPECT_EQ(font.Weight, 400);
    EXPECT_FALSE(font.Italic);
}

TEST(EditText, ASizeTypedWithoutPickingIsNotApplied)
{
    FontSpec font = arial(20);
    std::string text = "x";
    int16_t alignment = 0;
    whenShown([](FrmFonts &d) {
        QLineEdit *edit = d.CboFontSize->lineEdit();
        edit->selectAll();
        // 30 lies between the entries 28 and 36, so the typed text cannot be taken for a picked
        // entry, and the given size of 20 comes back.
        QTest::keyClicks(edit, "30");
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_FLOAT_EQ(font.Size, 20);
}

TEST(EditText, AnItalicFontOfAnyFaceOpensItalic)
{
    // Mended: opening the dialog ran the face-change rule, which dropped italic for every face
    // but the one already in the name box.
    FontSpec font = arial(16);
    font.Name = "Liberation Serif";
    font.Italic = true;
    // The character set has to pass through the dialog unchanged.
    font.Charset = 2;
    std::string text = "x";
    int16_t alignment = 0;
    whenShown([](FrmFonts &d) {
        EXPECT_TRUE(d.editFont().italic());
        EXPECT_EQ(d.editFont().family(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(d.editFont().pointSizeF(), 16);
        clickOk(d);
    });
    FrmFonts dialog;
    EXPECT_FALSE(dialog.ShowForm(font, text, alignment));
    EXPECT_TRUE(font.Italic);
    EXPECT_EQ(font.Charset, 2);
    EXPECT_EQ(font.Name, "Liberation Serif");
}

struct CancelCase
{
    const char *name;
    std::function<void(FrmFonts &)> close;
};

class Cancelling : public ::testing::TestWithParam<CancelCase>
{
};

TEST_P(Cancelling, LeavesEverythingAsItWas)
{
    FontSpec font = arial(10.5f);
    font.Bold = true;
    std::string text = "Keep me";
    int16_t alignment = 2;
    const FontSpec before = font;
    const std::function<void(FrmFonts &)> close = GetParam().close;
    // Touches the text, a style, the alignment and the face before closing, so a value written
    // back too early shows up in one of the checks below.
    whenShown([close](FrmFonts &d) {
        d.Text1->selectAll();
        QTest::keyClicks(d.Text1, "Changed");
        clickButton(d, 6);
        clickButton(d, 3);
        pick(d.CboFontName, QStringLiteral("Liberation Mono"));
        close(d);
    });
    FrmFonts dialog;
    EXPECT_TRUE(dialog.ShowForm(font, text, alignment));
    EXPECT_EQ(text, "Keep me");
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(font.Name, before.Name);
    // Confirming would have returned 10, so 10.5 shows that even the rounding done on opening
    // stays inside the dialog.
    EXPECT_FLOAT_EQ(font.Size, 10.5f);
    EXPECT_TRUE(font.Bold);
    EXPECT_FALSE(font.Italic);
}

// Escape is sent to the text box, which has to let it through to the dialog.
INSTANTIATE_TEST_SUITE_P(Ways, Cancelling,
    ::testing::Values(CancelCase { "cancel_button",
                          [](FrmFonts &d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); } },
        CancelCase { "escape", [](FrmFonts &d) { QTest::keyClick(d.Text1, Qt::Key_Escape); } }),
    [](const auto &row) { return std::string(row.param.name); });

// Goes through the services object instead of a FrmFonts made by the test. whenShown still finds
// the dialog because it looks for the active modal window.
TEST(EditText, TheUserInterfaceServicesOpenTheDialog)
{
    QtUiServices services;
    FontSpec font = arial(12);
    std::string text = "Via the services";
    int16_t alignment = 0;
    whenShown([](FrmFonts &d) {
        clickButton(d, 2);
        clickOk(d);
    });
    EXPECT_FALSE(services.ShowForm(font, text, alignment));
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(text, "Via the services");
}

} // namespace
