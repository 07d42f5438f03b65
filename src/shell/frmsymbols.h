#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

class CtrFonts;
class Editor;
class QPushButton;

// The symbol window ("Symbols"): the symbol picker and its Insert button, a small tool window
// that stays above the others, beside its main window and wholly on the screen. Insert adds the
// chosen symbol's outline to the drawing as one filled PolyDraw path centred on the target
// point, selected, as one undoable change; the clipboard is not used. Closing the window clears
// the editor's SymbolWindowOpen and destroys it.
class frmSymbols : public QWidget
{
    Q_OBJECT
public:
    explicit frmSymbols(Editor &editor, QWidget *parent = nullptr);
    ~frmSymbols() override;

    // The outline of the chosen symbol joins the drawing; nothing happens without one.
    void Insert();
    // Where Insert puts the symbol's centre, in drawing units; the page's centre when unset.
    void setTarget(std::function<QPointF()> target) { m_target = std::move(target); }

    CtrFonts *CtrFonts1;
    QPushButton *cmdInsert;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Beside the main window, on the side with room, and never past the screen's edges.
    void placeBesideOwner();

    Editor &m_editor;
    std::function<QPointF()> m_target;
    bool m_placed = false;
};
