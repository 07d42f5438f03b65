/*
 * Moves the shared EditorState from one drawing state to the next and tells listeners by signals.
 * New and Open build a scene and pass it to replaceDocument, which restarts the history; edits
 * append to or alter RootScene and then push a snapshot; Undo, Redo and the recovery from lost
 * memory put a snapshot's scene in RootScene. A scene that is swapped in needs RetransformAll
 * before it is shown, and painting goes through the page cache to avoid drawing everything again.
 */
#include "editor/Editor.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "document/lmnScene.h"
#include "editor/DocumentFiles.h"
#include "editor/ModLumeno.h"
#include "render/Canvas.h"

Editor::Editor(EditorState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{ }

Editor::~Editor() = default;

// The one place where a drawing takes the place of another: the selection goes, the display
// points follow the zoom and the history starts again, once.
void Editor::replaceDocument(std::shared_ptr<lmnScene> scene, ::UndoHistory::Source source)
{
    // Cleared while the old scene is still in place, because the selected objects belong to it.
    ModLumeno::ClearSelection(m_state);
    m_state.RootScene = std::move(scene);
    m_state.Selection = {};
    m_state.IsDirty = false;
    ModLumeno::RetransformAll(m_state);
    // This emits stateChanged, so the scene, the dirty flag and the display points must be settled
    // by now; documentReplaced follows it.
    PrepareToEdit(std::move(source));
    emit documentReplaced();
}

void Editor::NewDraw(bool SelectPage)
{
    if (SelectPage && pageChooser) {
        // The chooser works on a copy: when it returns false the copy is dropped, and the new
        // drawing starts with the current page.
        PageSettings page = m_state.Page;
        if (pageChooser(page)) {
            page.CanvasWidth = ClampPageSize(page.CanvasWidth);
            page.CanvasHeight = ClampPageSize(page.CanvasHeight);
            m_state.Page = page;
        }
    }
    m_state.FileName.clear();
    m_state.FileTitle.clear();
    // A negative size makes ChangedOnDisk answer false until a file is opened or saved, whatever
    // FileModified still holds.
    m_state.FileSize = -1;
    replaceDocument(std::make_shared<lmnScene>(m_state.RootScene->factory()));
}

bool Editor::OpenDraw(const std::string &file_name, const std::string &file_title)
{
    // The text read is kept as the first undo snapshot's: a drawing is not written again
    // for it.
    std::optional<DrawingFile::Parsed> parsed
        = DocumentFiles::Read(file_name, m_state.RootScene->factory(), true);
    if (!parsed)
        return false;
    // Nothing in the state is touched before the read has succeeded; page and file name are then
    // set before replaceDocument sends its signals.
    m_state.Page = DocumentFiles::PageOf(*parsed, m_state.Page);
    m_state.FileName = file_name;
    m_state.FileTitle = file_title;
    DocumentFiles::RememberStamp(m_state);
    replaceDocument(
        std::move(parsed->scene), { std::move(parsed->text), std::move(parsed->objectTexts) });
    return true;
}

bool Editor::SaveDraw(const std::string &file_name, const std::string &file_title)
{
    if (!DocumentFiles::Write(file_name, m_state.Page, *m_state.RootScene))
        return false;
    m_state.FileName = file_name;
    m_state.FileTitle = file_title;
    // The stamp is taken from FileName in the state, so the new name must be stored first. The
    // undo history is left alone, so steps from before the save remain.
    DocumentFiles::RememberStamp(m_state);
    m_state.IsDirty = false;
    emit stateChanged();
    return true;
}

void Editor::PrepareToEdit(::UndoHistory::Source source)
{
    ModLumeno::RestartUndoHistory(m_state);
    m_state.UndoHistory->push(*m_state.RootScene, std::move(source));
    emit stateChanged();
}

void Editor::SetDirty()
{
    // Call this after the drawing has been altered, since the snapshot records the scene as it
    // stands.
    ModLumeno::PushUndoSnapshot(m_state);
    m_state.IsDirty = true;
    emit stateChanged();
}

void Editor::changed()
{
    SetDirty();
    emit documentChanged();
}

bool Editor::stepHistory(bool forward)
{
    if (!m_state.UndoHistory)
        return false;
    std::shared_ptr<lmnScene> scene;
    try {
        // The scene is fetched before anything is cleared, so an exception or a null result leaves
        // the drawing and the selection as they were.
        scene = forward ? m_state.UndoHistory->redo() : m_state.UndoHistory->undo();
    } catch (const ConversionError &e) {
        ui().messageBox("Error " + std::to_string(e.number()) + " restoring the drawing.\r\n"
            + e.description());
        return false;
    }
    if (!scene)
        return false;
    ModLumeno::ClearSelection(m_state);
    m_state.RootScene = std::move(scene);
    // The zoom may have changed since the snapshot was taken, so the display points are made again
    // for the current one.
    ModLumeno::RetransformAll(m_state);
    emit stateChanged();
    emit redrawNeeded();
    return true;
}

void Editor::RecoverFromOutOfMemory()
{
    // The unfinished shape, the selection and the page cache are let go before the snapshot is
    // read, because reading it needs memory too.
    m_state.CurrentObject = nullptr;
    ModLumeno::ClearSelection(m_state);
    m_pageCache.clear();
    std::shared_ptr<lmnScene> scene;
    try {
        if (m_state.UndoHistory)
            scene = m_state.UndoHistory->current();
    } catch (const std::exception &) {
        // Short of memory still, or the snapshot does not read: the drawing stays as it is,
        // which may keep part of the action, and can still be saved.
    }
    // Without a scene the present one stays. The signals below go out either way, since the shape
    // and the selection are already dropped.
    if (scene) {
        m_state.RootScene = std::move(scene);
        ModLumeno::RetransformAll(m_state);
    }
    emit objectFinished();
    emit stateChanged();
    emit redrawNeeded();
    ui().messageBox(vberr::description(vberr::OutOfMemory)
            + ".\r\nWhat you were doing could not be finished; the drawing is as it was "
              "before it.",
        UiServices::Buttons::OK, UiServices::Icon::Error, AppTitle);
}

bool Editor::Undo()
{
    return stepHistory(false);
}

bool Editor::Redo()
{
    return stepHistory(true);
}

void Editor::AddFinishedObject(const ObjectPtr &obj)
{
    m_state.RootScene->append(obj);
    // A new object is unsaved work like any other change, so closing the window asks about it.
    m_state.IsDirty = true;
    // Reset before objectFinished goes out, so its listeners find no shape under construction.
    m_state.CurrentObject = nullptr;
    ModLumeno::ClearSelection(m_state);
    emit objectFinished();
    ModLumeno::PushUndoSnapshot(m_state);
    emit stateChanged();
    emit redrawNeeded();
}

void Editor::InsertObject(const ObjectPtr &obj)
{
    if (!obj)
        return;
    // The object was made outside the tools, so its display points are worked out here for the
    // current zoom before it is drawn.
    obj->MakeTransformation(m_state.CurrentZoom);
    m_state.RootScene->append(obj);
    SetDirty();
    emit redrawNeeded();
}

void Editor::InsertAndSelect(const ObjectPtr &obj)
{
    if (!obj)
        return;
    obj->MakeTransformation(m_state.CurrentZoom);
    m_state.RootScene->append(obj);
    ModLumeno::ClearSelection(m_state);
    ModLumeno::AddToSelection(m_state, obj);
    // Selection, active object and lock are set before SetDirty, whose stateChanged makes
    // listeners work out the enabling from them.
    m_state.ActiveObject = obj;
    m_state.LockObject = obj->ObjLock();
    SetDirty();
    emit redrawNeeded();
    emit objectSelected();
}

void Editor::DropUnfinishedObject(const ObjectPtr &obj)
{
    // Another shape that has become current in the meantime is kept. The scene did not change, so
    // there is no snapshot and no dirty flag.
    if (m_state.CurrentObject == obj)
        m_state.CurrentObject = nullptr;
    emit objectFinished();
    emit redrawNeeded();
}

void Editor::DrawDocument(Canvas &canvas)
{
    if (!m_state.RootScene)
        return;
    canvas.view.zoom = m_state.CurrentZoom;
    canvas.view.wireframe = m_state.WireframeView;
    canvas.view.smooth = m_state.SmoothView;
    canvas.view.keepsObjectState = true;
    // Whatever drew on this canvas before, the drawing starts from the plain copy mode; bands
    // and patches start from this state too.
    canvas.resetDrawingState();
    // A patch refreshes just its own area, while a restored or unchanged page is refreshed whole
    // without drawing; only MustDraw goes on to the full drawing below.
    switch (m_pageCache.update(*m_state.RootScene, canvas)) {
    case PageCache::Result::Patched:
        canvas.refreshArea(m_pageCache.lastPatch());
        return;
    case PageCache::Result::Restored:
    case PageCache::Result::Unchanged:
        canvas.refresh();
        return;
    case PageCache::Result::MustDraw:
        break;
    }
    canvas.Cls();
    std::vector<bands::Reach> reaches;
    m_state.RootScene->drawPage(canvas, reaches);
    // The reaches filled in by drawPage go to the cache together with the scene, for use by later
    // updates.
    m_pageCache.drawn(*m_state.RootScene, canvas, std::move(reaches));
    canvas.refresh();
}

void Editor::DrawSelectionMarks(Canvas &canvas)
{
    if (!m_state.RootScene)
        return;
    canvas.view.zoom = m_state.CurrentZoom;
    canvas.view.wireframe = m_state.WireframeView;
    canvas.view.singleSelection = m_state.Selection.size() == 1;
    m_state.RootScene->drawSelectionMarks(canvas);
}

bool Editor::setZoom(float zoom)
{
    // Written as a negated range so that NaN is refused too, as it fails both comparisons. 0.05
    // and 4 are accepted, 4.5 is not. No signal is sent, so the caller has to ask for the repaint.
    if (!(zoom >= MinZoom && zoom <= MaxZoom))
        return false;
    m_state.CurrentZoom = zoom;
    ModLumeno::RetransformAll(m_state);
    return true;
}

void Editor::setWireframe(bool on)
{
    m_state.WireframeView = on;
    emit stateChanged();
    emit redrawNeeded();
}

void Editor::setSmoothView(bool on)
{
    if (m_state.SmoothView == on)
        return;
    m_state.SmoothView = on;
    emit stateChanged();
    emit redrawNeeded();
}

CommandState Editor::commandState(std::string_view clipboardText) const
{
    return computeCommandState(m_state, clipboardText);
}
