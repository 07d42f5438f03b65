#pragma once

#include "base/CodeTables.h"
#include "editor/CommandState.h"
#include "shell/recentfiles.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class CanvasPanels;
class ColorPalette;
class CtrColor;
class DrawControl;
class Editor;
struct EditorState;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class frmSymbols;
class ucToolbar;
struct ToolbarDef;

// The editor's main window: it owns the canvas, the menus and toolbars built from the actions
// table, the status bar and the recent-file list, and routes commands to the editor. The
// commands' logic lives in the editor; this window holds what only a window can: dialogs' parent,
// the zoom box, the status texts.
class frmLumeno : public QMainWindow
{
    Q_OBJECT
    // First, so that it is there for the canvas.
    std::unique_ptr<Editor> m_editor;

public:
    static constexpr const char *AppTitle = "Tessary Draw";

    explicit frmLumeno(EditorState &state, QWidget *parent = nullptr);
    ~frmLumeno() override;

    // The restored size (the screen less 1000 twips each way, centred), then maximized.
    void showAtStart();

    Editor &editor() const { return *m_editor; }
    DrawControl *DrawControl1;
    // The canvas's floating panels (pen, fill, transform).
    CanvasPanels *DrawControl1Panels;
    QComboBox *ComboZoom;
    // The palette bar at the bottom, and the hidden swatch whose picture status panel 4 shows.
    ColorPalette *ColorPalette1;
    CtrColor *CtrColor1;
    // The tools (left, vertical), file and edit, selection and stacking, and zoom toolbars.
    ucToolbar *drawToolbar = nullptr;
    ucToolbar *drawToolbar1 = nullptr;
    ucToolbar *drawToolbar2 = nullptr;
    ucToolbar *drawToolbar3 = nullptr;
    // Entry 0 is the separator before the recent files; entries 1.. are made when needed.
    std::vector<QAction *> mnuFileMRU;

    // The menu entry or toolbar command of that name ("mnuFileSave"); null for none.
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Status panel texts (1 to 4), and panel 4's picture.
    QString panelText(int panel) const;
    QPixmap panelPicture(int panel) const;

    // Recent files.
    void AddRecentFile(const QString &path);
    void RebuildRecentMenu();
    const QStringList &recentFiles() const { return m_recent.files(); }
    // Click on entry i (from 1).
    void OpenRecentEntry(int index);

    // Undo history commands.
    void Undo();
    void Redo();

    // Zoom box and the three zoom steps (1: 100 %, 2: out, 3: in).
    void ComboZoomClick();
    void ZoomStep(int step);
    // Ctrl and the wheel: the next zoom box entry in `direction`, keeping `at` (drawing units)
    // under the pointer at `inView` (canvas pixels).
    void wheelZoom(int direction, QPointF at, QPoint inView);

    // The palette bar's colour choice: button 1 fill, 2 pen; colour -1 is the no-colour cell.
    void PaletteColorSelected(int16_t button, OleColor color);
    void ColorOver(OleColor color);
    // The swatch's current fill and border colours.
    OleColor ColorFill() const;
    OleColor ColorBorder() const;

    // The enabling rules applied to every entry and button, and the title to the state.
    void DrawControl1_EnableMenusForSelection();
    // The rules again for the Edit menu as it opens (the clipboard may have changed).
    void EditMenuEnabling();
    // The rules as they were last applied.
    const CommandState &appliedCommandState() const { return m_applied; }

    // Tools: checks the arrow button and chooses the arrow tool.
    void SelectArrowTool();
    // Chooses tool `tool` (1 arrow ... 13 fill panel) on the canvas.
    void SelectTool(int tool);
    // A click on button `tool` of the tools toolbar.
    void drawToolbar_Click(int tool);
    // The Pen (12) and Fills (13) commands: the tool, then the arrow tool.
    void Open_Form(int tool);

    // Help > About: the About box, modal.
    void ShowAbout();

    // View > Symbol: opens the symbol window beside this one, or brings it back.
    void ShowSymbols();
    // The symbol window while it is open, else null.
    frmSymbols *symbolWindow() const;

    QMenu *createPopupMenu() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildToolbars();
    ucToolbar *buildToolbar(const ToolbarDef &def);
    void applyEnabling(const CommandState &state);
    void onMouseMove(int16_t button, int16_t shift, float x, float y);
    void setPanel(int panel, const QString &text);
    // The open symbol window hides while this window is minimized and shows again otherwise.
    void followSymbolWindow();
    void showSwatch();
    // The colour chooser for the swatch's box 1 (fill) or 2 (border).
    void chooseSwatchColor(int box);

    std::array<QLabel *, 4> m_panels {};
    QMenu *m_fileMenu = nullptr;
    QHash<QString, QAction *> m_actions;
    CommandState m_applied;
    RecentFiles m_recent;
    QPointer<frmSymbols> m_symbols;
};
