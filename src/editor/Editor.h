#pragma once

#include "editor/CommandState.h"
#include "editor/EditorState.h"
#include "editor/PageCache.h"
#include "tools/ShapeHost.h"

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

// The editor without its widgets: the document's life cycle (New, Open, Save, Undo, Redo), the
// dirty flag, the zoom and the view flags, over the one EditorState it is given. The canvas and
// the main window listen to its signals; tests drive it directly. Messages go through ui().
class Editor : public QObject, public ShapeHost
{
    Q_OBJECT
public:
    explicit Editor(EditorState &state, QObject *parent = nullptr);
    ~Editor() override;

    EditorState &state() const { return m_state; }

    // How New asks for the page (the page setup dialog); false when nothing was chosen. Unset,
    // New keeps the page as it is.
    std::function<bool(PageSettings &)> pageChooser;

    // Document life cycle. On any failure the document, its page, file name and history stay
    // exactly as they were, and the message has been shown.
    void NewDraw(bool SelectPage);
    bool OpenDraw(const std::string &file_name, const std::string &file_title);
    bool SaveDraw(const std::string &file_name, const std::string &file_title);

    // A new undo history with the current drawing as its one snapshot; `source`, when given,
    // is the text the drawing was just read from (see UndoHistory::push).
    void PrepareToEdit(::UndoHistory::Source source = {});
    // The drawing changed: it is marked unsaved and an undo snapshot is recorded.
    void SetDirty();
    // What a command or a tool did to the drawing, told to whoever shows it: changed() is
    // SetDirty and then documentChanged; repaint() asks for the page to be drawn again
    // (redrawNeeded). A command calls each at most once.
    void changed();
    void repaint() { emit redrawNeeded(); }
    // Step through the history; the selection is cleared. False (and a message for a snapshot
    // that cannot be read) when nothing changed.
    bool Undo();
    bool Redo();
    // Memory ran out in the middle of something the user did: the drawing goes back to the
    // last snapshot (what that action may have changed of it is dropped), the shape being built
    // and the selection are dropped, and the user is told.
    void RecoverFromOutOfMemory();

    // A finished shape joins the drawing on top, as one undoable change.
    // An object made whole elsewhere (an inserted symbol) joins the drawing on top as one
    // undoable change. The selection and a shape being built stay as they are.
    void InsertObject(const ObjectPtr &obj);
    // The same, and the object becomes the selection and the active object, so the user sees
    // where it went and can move it at once.
    void InsertAndSelect(const ObjectPtr &obj);
    void AddFinishedObject(const ObjectPtr &obj) override;
    // A shape that ended with nothing to add: the tool ends, the page is repainted.
    void DropUnfinishedObject(const ObjectPtr &obj) override;
    // Clears the editor's page and draws the drawing on it at the zoom (the objects keep the
    // display points and regions of this drawing for hit testing). What the page showed before
    // is reused where it can be: see PageCache.
    void DrawDocument(Canvas &canvas);
    // The selection marks, drawn on the page's feedback layer after the drawing.
    void DrawSelectionMarks(Canvas &canvas);
    // The next DrawDocument draws the whole page.
    void forgetShownPage() { m_pageCache.clear(); }

    // The zoom used for every display point; ignored outside MinZoom..MaxZoom.
    static constexpr float MinZoom = 0.05f;
    static constexpr float MaxZoom = 4.0f;
    bool setZoom(float zoom);
    void setWireframe(bool on);
    void setSmoothView(bool on);

    CommandState commandState(std::string_view clipboardText) const;

    // The File commands as the menus run them; questions and file dialogs go through ui().
    static constexpr const char *AppTitle = "Tessary Draw";
    // "Tessary Draw [title]", with "*" for the space while there are unsaved changes.
    std::string windowTitle() const;
    // True when the caller may go on: nothing unsaved, or the user saved or dropped it.
    bool ConfirmSaveChanges();
    void FileNew();
    void FileOpen();
    // Opens the drawing at `path` as Open does once a file is chosen (the program's file
    // argument).
    void OpenFile(const std::string &path);
    void FileSave();
    void FileSaveAs();
    // Opening an entry of the recent-file list: asks about unsaved changes first.
    void OpenRecentFile(const std::string &path);
    // Opens a recovery file as unsaved changes to `file_name` (empty: a drawing never saved), so
    // the title and Save go to the drawing's own file. False after the read-error message, with
    // nothing changed.
    bool RecoverDraw(const std::string &recovery_file, const std::string &file_name);

signals:
    // A drawing was opened from or saved to this file (the recent-file list follows).
    void fileUsed(const QString &path);
    // New or Open put another drawing in place (its page may differ): lay out and repaint.
    void documentReplaced();
    // The drawing's pixels changed (undo, redo, a finished object, the view flags).
    void redrawNeeded();
    // A command or a tool changed the drawing (changed()).
    void documentChanged();
    // The dirty flag, file name, history or selection changed: titles and enabling follow.
    void stateChanged();
    // A shape tool finished (or dropped) its object: the arrow tool comes back.
    void objectFinished();
    // The selection was replaced by an object that came from outside the tools.
    void objectSelected();

private:
    void replaceDocument(std::shared_ptr<lmnScene> scene, ::UndoHistory::Source source = {});
    bool stepHistory(bool forward);

    EditorState &m_state;
    PageCache m_pageCache;
};
