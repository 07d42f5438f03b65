#pragma once

#include "base/FontSpec.h"
#include "base/PathPoint.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CFontPreview;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSettings;

// The character list of the symbol picker: a read-only text whose caret the mouse and the arrow
// keys move. A click, or the release of an arrow key, reports a character choice; an arrow key
// starts from the chosen character, not from the end of its selection.
class SymbolList : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit SymbolList(QWidget *parent = nullptr);

signals:
    void characterChosen();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The symbol picker: a symbol font, a character of it shown large, and the outline of that
// character at 100 points, which the host inserts into the drawing. The fonts are the four
// built-in symbol faces and every readable font file of the program's fonts folder; a face the
// system does not have leaves the character list as it is and makes character choices do
// nothing.
class CtrFonts : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 202;
    static constexpr int kHeight = 447;
    // The character list holds the single-byte codes 33 to 255.
    static constexpr int kFirstCode = 33;
    static constexpr int kLastCode = 255;
    // Sizes in points: the list's, the preview's at start, the preview's largest while a
    // character is shown, and the outline's.
    static constexpr int kListSize = 24;
    static constexpr int kStartPreviewSize = 36;
    static constexpr int kMaxShownSize = 100;
    static constexpr int kOutlineSize = 100;
    static const std::array<const char *, 4> kBuiltInFaces;

    // Reads the stored "Symbol" and "Font" from `settings` (null: empty symbol, the host's
    // font), then lists the fonts and chooses the first one whose face the system has (the
    // first entry when none has).
    explicit CtrFonts(QWidget *parent = nullptr, const QSettings *settings = nullptr);
    ~CtrFonts() override;
    void writeProperties(QSettings &settings) const;

    // The chosen character (one character), or empty.
    QString Symbol() const { return m_Symbol; }
    void setSymbol(const QString &New_Symbol);
    // The character list's font.
    FontSpec Font() const;
    void setFont(const FontSpec &New_Font);
    using QWidget::setFont;

    // Records the outline of Symbol at 100 points (top-left of the character cell at 0, 0) and
    // gives its point count; with no Symbol, count is left as it is.
    void ExportSymbol(int32_t &count);
    // Outline point `index` (from 0); x and y are left as they are past the end.
    void GetPointCoods(int32_t index, int32_t &x, int32_t &y) const;
    // Outline point type at `index`, 0 past the end.
    uint8_t GetPointType(int32_t index) const;
    // A new font reader in place of the current one (which lets go of the font it added).
    void NewPreview();

    // Choosing entry `index` of the font list, and choosing the character at the caret: what
    // the list and the character list do on a selection.
    void chooseFont(int index);
    void chooseCharacter();

    // The full path of each font list entry's file; empty for the built-in faces.
    const std::vector<QString> &fontFiles() const { return m_FontFiles; }
    // The face of the chosen font; empty when none is usable.
    const QString &faceName() const { return m_FaceName; }
    const CFontPreview *fontReader() const { return m_FontReader.get(); }
    // The preview font's size in points, and the size the shown character was drawn at (0
    // before any).
    int previewFontSize() const { return m_previewPoints; }
    int shownSize() const { return m_shownPoints; }
    const QImage &previewImage() const { return m_preview; }

    QComboBox *cboFont;
    QLabel *Picturefont;
    QScrollBar *VScroll1;
    SymbolList *txtSymbol;
    QLineEdit *TextSize;
    QScrollBar *VScroll2;
    QLabel *LabelInfo;

signals:
    // A stored property ("Symbol", "Font") was set.
    void propertyChanged(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lists the readable font files of the fonts folder, noting for each whether its face
    // resolves.
    void loadFontList();
    void clearPreview();
    void drawPreview(QChar character);
    void previewSizeChanged(int points);

    QString m_Symbol;
    QString m_FaceName;
    std::vector<QString> m_FontFiles;
    std::unique_ptr<CFontPreview> m_FontReader;
    std::vector<PathPoint> m_OutlinePoints;
    std::vector<uint8_t> m_OutlineTypes;
    // The preview's font: face and styles, and its size in points.
    FontSpec m_previewFont;
    int m_previewPoints = kStartPreviewSize;
    int m_shownPoints = 0;
    QImage m_preview;
};
