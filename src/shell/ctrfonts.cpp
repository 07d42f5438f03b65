/*
 * Lets the user pick a symbol from a symbol font, shows it enlarged and keeps its outline as
 * points and point types for the caller. Choosing a font in the box gives the character list a new
 * face; a click or arrow key in the list then emits characterChosen, which selects one character,
 * draws it and exports its outline. The position in the list stands for the character code, so the
 * text must stay exactly the run of codes the constructor puts in. Box entries and m_FontFiles are
 * parallel: the same index is the same font, and an empty path means an installed face. The
 * current font reader must outlive the list's use of a face loaded from a file.
 */
#include "shell/ctrfonts.h"

#include "base/ProgramFolder.h"
#include "render/TextRendering.h"
#include "text/CFontPreview.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Tells the keys that move the caret from the rest; press and release must agree on this set,
// since the press prepares the move and the release reports it.
bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// A widget font in points from a font description, and back.
QFont widgetFont(const FontSpec &wanted)
{
    // A size of 0 or less leaves the default size of the new QFont in place.
    QFont font(QString::fromStdString(wanted.Name));
    if (wanted.Size > 0)
        font.setPointSizeF(double(wanted.Size));
    // A given Weight wins over Bold, held to the 1 to 1000 that Qt accepts: 1200 becomes 1000, and
    // 400 with Bold set stays 400. Bold decides only when Weight is 0 or less.
    font.setWeight(QFont::Weight(wanted.Weight > 0 ? std::clamp<int>(wanted.Weight, 1, 1000)
            : wanted.Bold                          ? int(QFont::Bold)
                                                   : int(QFont::Normal)));
    font.setItalic(wanted.Italic);
    font.setUnderline(wanted.Underline);
    font.setStrikeOut(wanted.Strikethrough);
    return font;
}

// A font set in pixels reports no point size, so its pixels are converted at 96 per inch, 72
// points to the inch: 16 pixels give 12 points. Weight is filled in as well as Bold, so widgetFont
// restores in-between weights too.
FontSpec specOf(const QFont &font)
{
    FontSpec described;
    described.Name = font.family().toStdString();
    described.Size
        = font.pointSizeF() > 0 ? float(font.pointSizeF()) : float(font.pixelSize()) * 0.75f;
    described.Weight = int16_t(font.weight());
    described.Bold = font.weight() >= QFont::Bold;
    described.Italic = font.italic();
    described.Underline = font.underline();
    described.Strikethrough = font.strikeOut();
    return described;
}

// The character of a single-byte code as the symbol fonts place their symbols on it: the code
// itself (symbol fonts map 0x21..0xFF, or the same codes moved to 0xF021..0xF0FF).
QChar characterOf(int code)
{
    return QChar(char16_t(code));
}

} // namespace

// ---- the character list -------------------------------------------------------------------

SymbolList::SymbolList(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Comes after setReadOnly, which chooses interaction flags of its own. The keyboard flag is
    // what lets the arrow keys move the caret in a read-only list.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    // The characters form one long paragraph without line breaks, so lines must be able to break
    // between any two of them.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SymbolList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class places the caret first; whoever receives the signal reads the position from
    // it.
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit characterChosen();
}

void SymbolList::keyPressEvent(QKeyEvent *event)
{
    // The chosen character is selected; an arrow moves on from it, so Left goes to the
    // character before it rather than to the selection's start.
    if (isArrowKey(event->key()) && !(event->modifiers() & Qt::ShiftModifier)) {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            // With character 4 chosen the selection runs from 4 to 5. Collapsed to 4, Right leads
            // to 5 and Left to 3. Shift is left out above so that it can still extend a selection.
            cursor.setPosition(cursor.selectionStart());
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SymbolList::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    // A held key sends repeated releases; just the real one at the end reports, so a long move
    // draws and exports once.
    if (isArrowKey(event->key()) && !event->isAutoRepeat())
        emit characterChosen();
}

// ---- the picker ---------------------------------------------------------------------------

const std::array<const char *, 4> CtrFonts::kBuiltInFaces
    = { "Webdings", "Wingdings", "Wingdings 2", "Wingdings 3" };

// Builds the controls at fixed places, then fills them before connecting most signals, so that
// setting start values does not trigger a choice halfway through. `settings` may be null, which
// means nothing is stored.
CtrFonts::CtrFonts(QWidget *parent, const QSettings *settings)
    : QWidget(parent)
    , cboFont(new QComboBox(this))
    , Picturefont(new QLabel(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , txtSymbol(new SymbolList(this))
    , TextSize(new QLineEdit(this))
    , VScroll2(new QScrollBar(Qt::Vertical, this))
    , LabelInfo(new QLabel(this))
{
    setObjectName(QStringLiteral("CtrFonts"));
    setFixedSize(kWidth, kHeight);

    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFont->setEditable(false);
    cboFont->setToolTip(QStringLiteral("Symbols"));
    cboFont->setGeometry(0, 0, kWidth, 24);

    Picturefont->setObjectName(QStringLiteral("Picturefont"));
    Picturefont->setToolTip(QStringLiteral("Preview select"));
    Picturefont->setGeometry(0, 28, 182, 180);
    Picturefont->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, move events would arrive only while a button is held, and eventFilter
    // could not refresh the size in the tool tip.
    Picturefont->setMouseTracking(true);
    Picturefont->installEventFilter(this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(184, 28, 18, 180);
    VScroll1->setRange(20, 100);

    txtSymbol->setObjectName(QStringLiteral("txtSymbol"));
    txtSymbol->setToolTip(QStringLiteral("Select symbol"));
    txtSymbol->setGeometry(0, 212, kWidth, 196);

    TextSize->setObjectName(QStringLiteral("TextSize"));
    TextSize->setAlignment(Qt::AlignCenter);
    TextSize->setReadOnly(true);
    TextSize->setGeometry(0, 414, 48, 24);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    VScroll2->setGeometry(50, 414, 16, 24);
    VScroll2->setRange(20, 300);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setGeometry(74, 414, kWidth - 74, 24);

    // The stored font and symbol; the host's font when none is stored.
    FontSpec listFont = specOf(font());
    if (settings) {
        // Reads the keys that writeProperties writes. A font text that cannot be parsed leaves the
        // host's font in place.
        m_Symbol = settings->value(QStringLiteral("Symbol")).toString().left(1);
        QFont stored;
        if (settings->contains(QStringLiteral("Font"))
            && stored.fromString(settings->value(QStringLiteral("Font")).toString()))
            listFont = specOf(stored);
    }
    // The built-in faces this system has, then the font files whose face can be shown: a font
    // that is not there is not offered.
    for (const char *face : kBuiltInFaces) {
        if (!CFontPreview::SystemKnowsFace(QString::fromLatin1(face)))
            continue;
        cboFont->addItem(QString::fromLatin1(face));
        // An empty path keeps this list in step with the box and tells chooseFont that the face is
        // an installed one.
        m_FontFiles.emplace_back();
    }
    loadFontList();
    // Every character of the codes 33 to 255, in order.
    listFont.Size = kListSize;
    txtSymbol->setFont(widgetFont(listFont));
    QString characters;
    for (int code = kFirstCode; code <= kLastCode; ++code)
        characters += characterOf(code);
    txtSymbol->setPlainText(characters);
    // The preview's size; the second bar and the size box follow the first.
    connect(VScroll2, &QScrollBar::valueChanged, this,
        [this](int value) { TextSize->setText(QString::number(value)); });
    VScroll2->setValue(kStartPreviewSize);
    // Set by hand as well, because the bar sends no signal when its value does not change, as with
    // a start value equal to its minimum.
    TextSize->setText(QString::number(kStartPreviewSize));
    VScroll1->setValue(kStartPreviewSize);
    m_previewPoints = kStartPreviewSize;
    connect(VScroll1, &QScrollBar::valueChanged, this, &CtrFonts::previewSizeChanged);
    clearPreview();
    const int start = 0;
    {
        const QSignalBlocker block(cboFont);
        cboFont->setCurrentIndex(start);
    }
    // Called directly because the box is connected only afterwards. With an empty box the index
    // check returns at once and the list keeps the font set above.
    chooseFont(start);
    connect(cboFont, &QComboBox::currentIndexChanged, this, &CtrFonts::chooseFont);
    connect(txtSymbol, &SymbolList::characterChosen, this, &CtrFonts::chooseCharacter);
}

CtrFonts::~CtrFonts() = default;

// Adds a box entry and a path for each usable font file in the program's "fonts" folder, sorted by
// name without regard to case. No folder means no entries. Files whose reader gives no full name
// or no face are passed over, adding neither entry nor path.
void CtrFonts::loadFontList()
{
    const QString folder = ProgramFolder::subFolder(QStringLiteral("fonts"));
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList files = dir.entryList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf") },
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        // Each reader lets go of the font it added as it goes.
        CFontPreview reader;
        const QString path = dir.filePath(file);
        reader.setFontFile(path);
        const QString fullName = reader.FullName();
        if (fullName.isEmpty() || reader.FaceName().isEmpty())
            continue;
        cboFont->addItem(fullName);
        m_FontFiles.push_back(path);
    }
}

// Saves the symbol and the list's present font, in the text form that QFont::fromString reads back
// at the next construction.
void CtrFonts::writeProperties(QSettings &settings) const
{
    settings.setValue(QStringLiteral("Symbol"), m_Symbol);
    settings.setValue(QStringLiteral("Font"), widgetFont(Font()).toString());
}

// Keeps the first character only, so "AB" becomes "A" and an empty text clears the symbol. The
// signal goes out even for an unchanged value; selection, preview and outline stay as they are.
void CtrFonts::setSymbol(const QString &New_Symbol)
{
    m_Symbol = New_Symbol.left(1);
    emit propertyChanged(QStringLiteral("Symbol"));
}

FontSpec CtrFonts::Font() const
{
    return specOf(txtSymbol->font());
}

// Changes the list alone. The preview goes on using the face from chooseFont and takes just the
// style from here at the next choice, while ExportSymbol uses this font's name.
void CtrFonts::setFont(const FontSpec &New_Font)
{
    txtSymbol->setFont(widgetFont(New_Font));
    emit propertyChanged(QStringLiteral("Font"));
}

void CtrFonts::NewPreview()
{
    m_FontReader = std::make_unique<CFontPreview>();
}

// Switches list and preview to the entry at `index`; one outside the box is ignored. m_FaceName
// ends up empty when the face cannot be had, and chooseCharacter then does nothing until another
// font is chosen.
void CtrFonts::chooseFont(int index)
{
    if (index < 0 || index >= cboFont->count())
        return;
    // Replacing the reader drops the one before it and the font file it had loaded, so it must
    // happen before the new file is set.
    NewPreview();
    // An entry without a file names an installed face; the others come from their files,
    // which the new reader loads.
    QString face;
    if (size_t(index) >= m_FontFiles.size() || m_FontFiles[size_t(index)].isEmpty()) {
        const QString name = cboFont->itemText(index);
        if (CFontPreview::SystemKnowsFace(name))
            face = name;
    } else {
        m_FontReader->setFontFile(m_FontFiles[size_t(index)]);
        face = m_FontReader->FaceName();
    }
    m_FaceName = face;
    if (face.isEmpty()) {
        // Whatever the list showed belonged to another font.
        clearPreview();
        return;
    }

    FontSpec list;
    list.Name = face.toStdString();
    list.Size = kListSize;
    txtSymbol->setFont(widgetFont(list));
    QTextCursor cursor = txtSymbol->textCursor();
    // characterCount includes the closing paragraph mark: an empty list counts 1, which gives
    // position 0 and not one past the end.
    cursor.setPosition(std::min(1, txtSymbol->document()->characterCount() - 1));
    txtSymbol->setTextCursor(cursor);

    clearPreview();
    m_previewFont = list;
}

// Turns the caret position into a character code, shows that character and exports its outline.
// Position 0 is code 33 and position 32 is code 65, the letter A; position 223, behind the last
// character, is the case handled separately below.
void CtrFonts::chooseCharacter()
{
    if (!m_FontReader || m_FaceName.isEmpty())
        return;
    // One character at the caret becomes the selection.
    QTextCursor cursor = txtSymbol->textCursor();
    const int p = cursor.selectionStart();
    const int end = txtSymbol->document()->characterCount() - 1;
    cursor.setPosition(p);
    cursor.setPosition(std::min(p + 1, end), QTextCursor::KeepAnchor);
    txtSymbol->setTextCursor(cursor);

    // Drawing adds to the picture, so the previous character has to be wiped first.
    clearPreview();
    const FontSpec list = Font();
    m_previewFont.Name = m_FaceName.toStdString();
    m_previewFont.Bold = list.Bold;
    m_previewFont.Weight = list.Bold ? 700 : 400;
    m_previewFont.Italic = list.Italic;
    m_previewFont.Underline = list.Underline;
    m_previewFont.Strikethrough = list.Strikethrough;
    m_previewPoints = std::min(m_previewPoints, kMaxShownSize);

    // Past the last character the list has no code: the preview shows the code before it and
    // the symbol stays as it was.
    if (kFirstCode + p > kLastCode) {
        drawPreview(characterOf(kFirstCode - 1 + p));
        return;
    }
    m_Symbol = characterOf(kFirstCode + p);
    // Drawn before the export, which sets m_previewPoints anew.
    drawPreview(m_Symbol.front());
    int32_t count = 0;
    ExportSymbol(count);
    LabelInfo->setText(QStringLiteral("Point :") + QString::number(count));
}

// Outlines m_Symbol in the list's face at a fixed size, whatever the preview shows, and replaces
// the stored points. Only bold is carried over from the style. Without a symbol it returns early,
// leaving `count` and the old outline untouched, so callers set `count` beforehand.
void CtrFonts::ExportSymbol(int32_t &count)
{
    if (m_Symbol.isEmpty())
        return;
    const FontSpec list = Font();
    FontSpec outlineFont;
    outlineFont.Name = list.Name;
    outlineFont.Bold = list.Bold;
    outlineFont.Weight = list.Bold ? 700 : 400;
    outlineFont.Size = kOutlineSize;
    m_previewPoints = kOutlineSize;

    m_OutlinePoints.clear();
    m_OutlineTypes.clear();
    count = 0;
    render::TextOutline outline
        = render::TextToPath(outlineFont, QPointF(0, 0), m_Symbol.toStdString());
    // Taken before the vectors are moved out of the outline.
    count = outline.count();
    m_OutlinePoints = std::move(outline.points);
    m_OutlineTypes = std::move(outline.types);
    // Gives every point a type, 0 where none was supplied, so one index is valid for both lists.
    m_OutlineTypes.resize(m_OutlinePoints.size(), 0);

    m_previewPoints = VScroll2->value();
}

// An index outside the outline leaves x and y as the caller set them; GetPointType answers 0 in
// that case.
void CtrFonts::GetPointCoods(int32_t index, int32_t &x, int32_t &y) const
{
    if (index < 0 || size_t(index) >= m_OutlinePoints.size())
        return;
    x = m_OutlinePoints[size_t(index)].x;
    y = m_OutlinePoints[size_t(index)].y;
}

uint8_t CtrFonts::GetPointType(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_OutlineTypes.size())
        return 0;
    return m_OutlineTypes[size_t(index)];
}

void CtrFonts::previewSizeChanged(int points)
{
    m_previewPoints = points;
    // Must precede chooseCharacter, whose export reads the size back from this bar. Moving it also
    // updates the size box.
    VScroll2->setValue(points);
    chooseCharacter();
}

void CtrFonts::clearPreview()
{
    m_preview = QImage(Picturefont->size(), QImage::Format_RGB32);
    m_preview.fill(Qt::white);
    Picturefont->setPixmap(QPixmap::fromImage(m_preview));
}

void CtrFonts::drawPreview(QChar character)
{
    FontSpec shown = m_previewFont;
    shown.Size = float(m_previewPoints);
    const QFont font = render::fontFor(shown);
    {
        QPainter painter(&m_preview);
        painter.setFont(font);
        // drawText takes the baseline as its y, so the font's ascent moves the top of the cell to
        // 0. The braces end the painter before the image is copied to the label.
        painter.setPen(Qt::black);
        // The character cell's top-left corner at the picture's.
        painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), QString(character));
    }
    m_shownPoints = m_previewPoints;
    Picturefont->setPixmap(QPixmap::fromImage(m_preview));
}

// Refreshes the tool tip with the current size as the mouse moves over the picture, then passes
// the event on, so the label still handles it.
bool CtrFonts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picturefont && event->type() == QEvent::MouseMove)
        Picturefont->setToolTip(
            QStringLiteral("Preview symbol size=") + QString::number(m_previewPoints));
    return QWidget::eventFilter(watched, event);
}
