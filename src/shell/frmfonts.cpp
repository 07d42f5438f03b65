/*
 * Runs the text-editing dialog: the constructor builds the widgets, and ShowForm loads the
 * caller's values, blocks while the user edits, then writes the choices back on OK. Two fonts are
 * kept apart: m_editFont is what the edit box shows, and m_dialogFont is the base that a change of
 * face falls back to. The character set travels beside them in m_editCharset. Font changes made
 * after construction pass through setEditFont and alignment changes through setEditAlignment, so
 * that the box, the stored value and the tool bar buttons stay in step.
 */
#include "shell/frmfonts.h"

#include "base/VbConvert.h"
#include "render/TextRendering.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextOption>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kSizes[] = { 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72 };

// Weight as a font takes it: GDI's 1..1000 scale, 0 meaning "whatever Bold says".
QFont::Weight weightOf(int16_t weight, bool bold)
{
    // A weight of 0 or less leaves the choice to Bold, giving 700 or 400. A positive weight wins
    // over Bold, and one above the scale, such as 1200, becomes 1000.
    if (weight <= 0)
        return bold ? QFont::Bold : QFont::Normal;
    return QFont::Weight(std::clamp<int>(weight, 1, 1000));
}

// The tool bar's pictures, drawn here so the dialog needs no image files.
QIcon buttonIcon(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    if (index <= 3) {
        // Lines of text, ragged on the side they are not aligned to.
        const int widths[] = { 12, 8, 12, 6 };
        for (int row = 0; row < 4; ++row) {
            const int w = widths[row];
            // The 8-pixel line runs from 2 to 9 when left-aligned, 4 to 11 when centred and 6 to
            // 13 when right-aligned.
            const int x = index == 1 ? 2 : index == 3 ? 14 - w : 8 - w / 2;
            p.drawLine(x, 3 + 3 * row, x + w - 1, 3 + 3 * row);
        }
        return QIcon(pixmap);
    }
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(13);
    font.setBold(index == 5);
    font.setItalic(index == 6);
    font.setUnderline(index == 7);
    font.setStrikeOut(index == 8);
    p.setFont(font);
    const char *letters[] = { "B", "I", "U", "S" };
    // Here index must be 5 to 8, which picks letters 0 to 3; kButtons has no entry 4, as that
    // place is the separator's.
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(letters[index - 5]));
    return QIcon(pixmap);
}

} // namespace

FrmFonts::FrmFonts(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Edit Text"));
    setFixedSize(443, 301);

    const QFont platform = QApplication::font();
    m_dialogFont.Name = platform.family().toStdString();
    // Qt reports -1 as the point size of a font that was set in pixels; 9 points stand in then.
    m_dialogFont.Size = platform.pointSizeF() > 0 ? float(platform.pointSizeF()) : 9.0f;
    m_dialogFont.Bold = false;
    m_dialogFont.Italic = false;
    m_dialogFont.Underline = false;
    m_dialogFont.Strikethrough = false;
    m_dialogFont.Weight = 400;
    m_dialogFont.Charset = 0;

    // The buttons must exist before the first setEditFont or setEditAlignment call, since both set
    // button states without a null check. The layout below needs Toolbar1 as well.
    buildToolbar();

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editFont = Text1->font();
    m_editFont.setPointSizeF(m_dialogFont.Size);

    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Return in the edit box starts a new line; anywhere else it confirms, as does Alt+O or
    // Ctrl+Return from the edit box.
    for (QPushButton *b : { cmdOk, cmdCancel }) {
        // Push buttons in a dialog are auto-default by nature, and Cancel would then take over
        // Return whenever it had the focus.
        b->setAutoDefault(false);
        b->setFixedWidth(81);
    }
    cmdOk->setDefault(true);
    // The underlined O works on every platform theme, also where mnemonics are off.
    cmdOk->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    for (const QKeySequence &keys :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        // The shortcuts click the OK button instead of accepting directly, so the cancel flag is
        // cleared in one place.
        auto *confirm = new QShortcut(keys, this);
        connect(confirm, &QShortcut::activated, cmdOk, &QPushButton::click);
    }
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // No other code clears this flag, so closing the dialog any other way counts as a cancel
        // in ShowForm.
        m_cancelled = false;
        accept();
    });
    // Escape rejects the dialog as Cancel does.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(Toolbar1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 0, 0);
    body->addWidget(Text1, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
}

FrmFonts::~FrmFonts() = default;

void FrmFonts::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    struct Button
    {
        int index;
        const char *key;
        const char *tip;
    };
    // With an exclusive group, checking one alignment button unchecks the other two;
    // setEditAlignment relies on this.
    auto *alignments = new QActionGroup(this);
    alignments->setExclusive(true);
    static constexpr Button kButtons[] = { { 1, "TextLeft", "Align Text Left" },
        { 2, "TextCenter", "Align Text Center" }, { 3, "TextRight", "Align Text Right" },
        { 5, "Bold", "Bold" }, { 6, "Italic", "Italic" }, { 7, "Underline", "Underline" },
        { 8, "Strikethru", "Strikethru" } };
    for (const Button &b : kButtons) {
        if (b.index == 5)
            Toolbar1->addSeparator(); // index 4
        QAction *action = Toolbar1->addAction(buttonIcon(b.index), QString::fromLatin1(b.key));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.tip));
        // The alignment buttons are one choice; the style buttons each show their own.
        action->setCheckable(true);
        if (b.index <= 3)
            alignments->addAction(action);
        const int index = b.index;
        // triggered fires on a user's click but not on setChecked, so setEditFont can update the
        // buttons without running buttonClicked again.
        connect(action, &QAction::triggered, this, [this, index] { buttonClicked(index); });
        m_buttons[size_t(b.index)] = action;
    }
    Toolbar1->addSeparator();

    CboFontName = new QComboBox(Toolbar1);
    CboFontName->setObjectName(QStringLiteral("CboFontName"));
    CboFontName->setToolTip(QStringLiteral("Font Name"));
    CboFontName->setEditable(true);
    CboFontName->setInsertPolicy(QComboBox::NoInsert);
    // The name box holds exactly what was typed or chosen: no completion.
    CboFontName->setCompleter(nullptr);
    CboFontName->setMinimumWidth(170);
    CboFontName->setMaxVisibleItems(20);
    Toolbar1->addWidget(CboFontName);
    // This signal also fires when code changes the text, which ShowForm depends on. The activated
    // signal below covers picking the entry already shown, where the text does not change; picking
    // a different entry may run the handler twice, with the same result.
    connect(CboFontName, &QComboBox::editTextChanged, this, [this] { nameChanged(); });
    connect(CboFontName, &QComboBox::activated, this, [this] { nameChanged(); });

    CboFontSize = new QComboBox(Toolbar1);
    CboFontSize->setObjectName(QStringLiteral("CboFontSize"));
    CboFontSize->setToolTip(QStringLiteral("Font Size"));
    CboFontSize->setEditable(true);
    CboFontSize->setInsertPolicy(QComboBox::NoInsert);
    CboFontSize->setCompleter(nullptr);
    CboFontSize->setFixedWidth(56);
    CboFontSize->setMaxVisibleItems(19);
    Toolbar1->addWidget(CboFontSize);
    connect(CboFontSize, &QComboBox::activated, this, [this] { sizePicked(); });
}

QAction *FrmFonts::button(int index) const
{
    if (index < 1 || index >= int(m_buttons.size()))
        return nullptr;
    return m_buttons[size_t(index)];
}

bool FrmFonts::ShowForm(FontSpec &font, std::string &text, int16_t &alignment)
{
    // Set again for each showing, since the dialog can be reused after an earlier OK.
    m_cancelled = true;
    // Work on a copy: the caller's font must stay untouched if the user cancels.
    FontSpec given = font;
    given.Size = float(vb::roundHalfEven(given.Size));

    const int size = int(given.Size);
    CboFontSize->clear();
    for (int s : kSizes)
        CboFontSize->addItem(QString::number(s));
    const QString sizeText = QString::number(size);
    CboFontSize->setCurrentIndex(CboFontSize->findText(sizeText)); // -1 selects nothing
    // A size that is not in the list, such as 13, still appears in the box. Setting it from code
    // does not emit activated, so sizePicked does not run and m_dialogFont keeps its own size.
    CboFontSize->setEditText(sizeText);

    // The font list is filled on the first showing and kept for later ones. Setting "Arial" gives
    // the name box, and through nameChanged m_dialogFont, a face to use when the caller's font has
    // no name.
    if (CboFontName->count() == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList families;
        render::FillFontList(families);
        families.sort(Qt::CaseInsensitive);
        CboFontName->addItems(families);
        CboFontName->setEditText(QStringLiteral("Arial"));
        QApplication::restoreOverrideCursor();
    }

    const QString name = QString::fromStdString(given.Name);
    Text1->setPlainText(QString::fromStdString(text));
    QFont f = m_editFont;
    f.setFamily(name);
    f.setItalic(given.Italic);
    m_editCharset = given.Charset;
    setEditFont(f);
    // A different name runs nameChanged before this call returns, which also stores the face in
    // m_dialogFont.Name, where the result is read from. An empty name skips this, so OK returns
    // the face already in the name box.
    if (!name.isEmpty())
        CboFontName->setEditText(name); // the name-change rule resets the edit box's style
    // Read the edit font again, because nameChanged may have replaced it; the caller's size and
    // style are then laid over it.
    f = m_editFont;
    f.setFamily(name);
    if (given.Size > 0)
        f.setPointSizeF(given.Size);
    f.setStrikeOut(given.Strikethrough);
    f.setUnderline(given.Underline);
    f.setWeight(weightOf(given.Weight, given.Bold));
    // The name change above cleared italic and the character set whenever the face differed
    // from the one in the name box, so an italic text lost its italic merely by being opened
    // for editing. The font handed in keeps its whole style.
    f.setItalic(given.Italic);
    m_editCharset = given.Charset;
    setEditFont(f);
    // A re-edited frame keeps its alignment unless the user picks another.
    setEditAlignment(alignment);

    // The keyboard goes where the user types: into the text, all of it selected so that typing
    // replaces it and a new text starts empty.
    Text1->selectAll();
    Text1->setFocus(Qt::OtherFocusReason);

    // move() takes the top-left corner, so half of the dialog's own size is taken off the centre
    // of the usable screen area.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    exec();

    // Nothing has been written to the arguments up to here, which is what keeps them unchanged on
    // a cancel.
    if (m_cancelled)
        return true;
    QFont result = m_editFont;
    // The face follows the name box through m_dialogFont; the size and style come from the edit
    // font.
    result.setFamily(QString::fromStdString(m_dialogFont.Name));
    // Qt derives bold() from the weight, true above 500, so a text of weight 600 comes back with
    // Bold set and Weight still 600.
    font.Bold = result.bold();
    font.Charset = m_editCharset;
    font.Italic = result.italic();
    font.Name = result.family().toStdString();
    font.Size = float(result.pointSizeF());
    font.Strikethrough = result.strikeOut();
    font.Underline = result.underline();
    font.Weight = int16_t(result.weight());
    alignment = m_alignment;
    text = Text1->toPlainText().toStdString();
    return false;
}

void FrmFonts::nameChanged()
{
    const QString name = CboFontName->currentText();
    // The new edit font takes its size, style and character set from m_dialogFont, so styles set
    // with the buttons, which live only in m_editFont, are lost. A bold 24-point text becomes
    // plain at the dialog font's size. While a name is being typed this happens at each keystroke.
    m_dialogFont.Italic = false;
    m_dialogFont.Name = name.toStdString();
    QFont f = m_editFont;
    f.setFamily(name);
    f.setBold(m_dialogFont.Bold);
    m_editCharset = m_dialogFont.Charset;
    f.setItalic(m_dialogFont.Italic);
    if (m_dialogFont.Size > 0)
        f.setPointSizeF(m_dialogFont.Size);
    f.setStrikeOut(m_dialogFont.Strikethrough);
    f.setUnderline(m_dialogFont.Underline);
    // This comes after setBold and decides the final weight: with the dialog font's 400, the text
    // is normal.
    f.setWeight(weightOf(m_dialogFont.Weight, m_dialogFont.Bold));
    setEditFont(f);
}

void FrmFonts::sizePicked()
{
    const double size = vb::leadingNumber(CboFontSize->currentText().toStdString());
    // Written as a negation so that a NaN is turned away along with zero and negative sizes.
    if (!(size > 0))
        return;
    // Stored in the dialog font too, so that a later change of face keeps the picked size; the
    // edit font keeps its style.
    m_dialogFont.Size = float(size);
    QFont f = m_editFont;
    f.setPointSizeF(size);
    setEditFont(f);
}

void FrmFonts::buttonClicked(int index)
{
    // A checkable action has already switched by the time triggered arrives, so isChecked() below
    // gives the new state.
    QAction *action = button(index);
    QFont f = m_editFont;
    switch (index) {
    case 1:
        setEditAlignment(0);
        return;
    case 2:
        // Button order and alignment codes differ: the buttons run left, centre, right, while the
        // codes are 0 left, 2 centre, 1 right.
        setEditAlignment(2);
        return;
    case 3:
        setEditAlignment(1);
        return;
    case 5:
        // setBold knows two weights only: a text of weight 900 becomes 400 when switched off and
        // 700 when switched on again.
        f.setBold(action->isChecked());
        break;
    case 6:
        f.setItalic(action->isChecked());
        break;
    case 7:
        f.setUnderline(action->isChecked());
        break;
    case 8:
        f.setStrikeOut(action->isChecked());
        break;
    default:
        return;
    }
    setEditFont(f);
}

void FrmFonts::setEditFont(const QFont &font)
{
    m_editFont = font;
    Text1->setFont(font);
    // The style buttons show the style the text will get.
    m_buttons[5]->setChecked(font.bold());
    m_buttons[6]->setChecked(font.italic());
    m_buttons[7]->setChecked(font.underline());
    m_buttons[8]->setChecked(font.strikeOut());
}

void FrmFonts::setEditAlignment(int16_t code)
{
    if (code != 1 && code != 2)
        code = 0;
    m_alignment = code;
    // Maps the code back to its button: 1 to button 3, 2 to button 2, and 0 to button 1.
    m_buttons[code == 1 ? 3 : code == 2 ? 2 : 1]->setChecked(true);
    // The alignment belongs to the document's default option, so it covers the whole text.
    // Starting from the current option keeps its other settings, such as the wrap mode.
    QTextOption option = Text1->document()->defaultTextOption();
    option.setAlignment(code == 1 ? Qt::AlignRight : code == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    Text1->document()->setDefaultTextOption(option);
}
