#pragma once

#include "base/FontSpec.h"

#include <QDialog>
#include <QFont>
#include <array>
#include <string>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// The edit-text dialog ("Edit Text"): the text of a text object with its font, size, style and
// alignment. The text tool opens it when a text is placed and the canvas when a text is
// double-clicked, both through ui().ShowForm.
//
// The edit box shows the text in the chosen font and holds the keyboard when the dialog opens,
// its text selected. Choosing a face resets the edit box to the dialog's own font: plain style,
// and the size last picked from the size list (or the default size). A size counts only when
// picked from the list. The style and alignment buttons always show the edit box's state,
// starting from the font and alignment passed in.
class FrmFonts : public QDialog
{
    Q_OBJECT

public:
    explicit FrmFonts(QWidget *parent = nullptr);
    ~FrmFonts() override;

    // Shows the dialog modally. On OK (the default button, Alt+O, Ctrl+Return) the three
    // arguments hold the choices (alignment 0 left, 1 right, 2 centre; any other code opens as
    // left) and the result is false; on Cancel or Escape they are left exactly as
    // they were and the result is true. The font's size is taken rounded to a whole number.
    bool ShowForm(FontSpec &font, std::string &text, int16_t &alignment);

    QToolBar *Toolbar1 = nullptr;
    QComboBox *CboFontName = nullptr;
    QComboBox *CboFontSize = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Toolbar1's buttons by their index: 1 "TextLeft", 2 "TextCenter", 3 "TextRight", 5 "Bold",
    // 6 "Italic", 7 "Underline", 8 "Strikethru"; null for 4 (a separator) and any other index.
    QAction *button(int index) const;
    // The edit box's font and alignment code as they stand.
    const QFont &editFont() const { return m_editFont; }
    int16_t editAlignment() const { return m_alignment; }

private:
    void buildToolbar();
    void buttonClicked(int index);
    // Runs when a face is clicked in the name list and on every change of the name box's text.
    void nameChanged();
    // Runs when a size is clicked in the size list.
    void sizePicked();
    void setEditFont(const QFont &font);
    void setEditAlignment(int16_t code);

    // The dialog font: the platform's default face and size in plain style until a face or a
    // size is chosen here.
    FontSpec m_dialogFont;
    QFont m_editFont;
    int16_t m_editCharset = 0;
    int16_t m_alignment = 0;
    bool m_cancelled = true;
    std::array<QAction *, 9> m_buttons {};
};
