#pragma once

#include <QWidget>

class CtrFonts;
class Editor;
class QPushButton;

// The symbol window ("Symbols"): the symbol picker and its Insert button, a small tool window
// that stays above the others at the right edge of the screen. Insert adds the chosen symbol's
// outline to the drawing as one filled PolyDraw path, directly: the clipboard is not used.
// Closing the window clears the editor's SymbolWindowOpen and destroys it.
class frmSymbols : public QWidget
{
    Q_OBJECT
public:
    explicit frmSymbols(Editor &editor, QWidget *parent = nullptr);
    ~frmSymbols() override;

    // The outline of the chosen symbol joins the drawing; nothing happens without one.
    void Insert();

    CtrFonts *CtrFonts1;
    QPushButton *cmdInsert;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // At the right edge of the screen the window is on, centred vertically.
    void placeAtRightEdge();

    Editor &m_editor;
    bool m_placed = false;
};
