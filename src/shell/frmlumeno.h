#pragma once

#include "document/CodeTables.h"
#include "shell/recentfiles.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <vector>

class DrawControl;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

// The editor's main window: the canvas, the status bar, the file commands with the dirty flag
// and the window title, the zoom box and zoom steps, the recent-file list and Undo/Redo.
class frmLumeno : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *AppTitle = "Tessary Draw";

    explicit frmLumeno(QWidget *parent = nullptr);
    ~frmLumeno() override;

    // The restored size (the screen less 1000 twips each way, centred), then maximized.
    void showAtStart();

    DrawControl *DrawControl1;
    QComboBox *ComboZoom;
    QToolBar *drawToolbar3 = nullptr;
    QAction *mnuFileNew = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileSaveAs = nullptr;
    QAction *mnuFileExit = nullptr;
    QAction *mnuEditUndo = nullptr;
    QAction *mnuEditRedo = nullptr;
    // Entry 0 is the separator before the recent files; entries 1.. are made when needed.
    std::vector<QAction *> mnuFileMRU;
    QAction *zoomResetButton = nullptr;
    QAction *zoomOutButton = nullptr;
    QAction *zoomInButton = nullptr;

    // Status panel texts (1 to 4).
    QString panelText(int panel) const;

    // File commands.
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    // True when the caller may go on: nothing unsaved, or the user saved or dropped it.
    bool ConfirmSaveChanges();
    void SetDocumentFile(const QString &path, const QString &title);
    void MarkDirty();

    // Recent files.
    void LoadRecentFiles();
    void AddRecentFile(const QString &path);
    void RebuildRecentMenu();
    const QStringList &recentFiles() const { return m_recent.files(); }
    // Click on entry i (from 1).
    void OpenRecentEntry(int index);
    void OpenRecentFile(const QString &path, const QString &title);

    // Undo history commands.
    void Undo();
    void Redo();

    // Zoom box and the three zoom steps (1: 100 %, 2: out, 3: in).
    void ComboZoomClick();
    void ZoomStep(int step);

    // The palette bar's colour choice: button 1 fill, 2 pen; colour -1 is the no-colour cell.
    void PaletteColorSelected(int16_t button, OleColor color);
    void ColorOver(OleColor color);
    // The swatch of the current fill and border colours.
    OleColor ColorFill() const { return m_colorFill; }
    OleColor ColorBorder() const { return m_colorBorder; }

    void DrawControl1_EnableMenusForSelection();
    void DrawControl1_SetDirty() { MarkDirty(); }
    void SelectArrowTool();
    void CancelObject();

    // How the file commands ask for a file: the full path, empty when cancelled. The default
    // shows Qt's own file dialog (not the desktop's, so it works on any display).
    enum class FileDialogKind { Open, Save };
    std::function<QString(FileDialogKind, const QString &folder, const QString &proposed)>
        fileChooser;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString chooseFile(FileDialogKind kind, const QString &proposed);
    void buildMenus();
    void onMouseMove(int16_t button, int16_t shift, float x, float y);
    void onColorSelected(int16_t tColor, OleColor cColor);
    void setPanel(int panel, const QString &text);

    std::array<QLabel *, 4> m_panels {};
    QMenu *m_fileMenu = nullptr;
    RecentFiles m_recent;
    OleColor m_colorFill = 0xFFFFFF;
    OleColor m_colorBorder = 0;
};
