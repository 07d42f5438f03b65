#include "shell/actions.h"

#include "canvas/drawcontrol.h"
#include "editor/Editor.h"
#include "shell/frmlumeno.h"
#include "shell/outputcommands.h"

namespace {

using S = CommandState;
using A = ActionRow;

Editor &editorOf(frmLumeno &w)
{
    return w.DrawControl1->editor();
}

const ActionRow kRows[] = {
    // File
    { "&File", "mnuFileNew", "&New", "Ctrl+N", "", [](frmLumeno &w) { editorOf(w).FileNew(); },
        &S::always, nullptr, A::Normal },
    { "&File", "mnuFileOpen", "&Open...", "Ctrl+O", "",
        [](frmLumeno &w) { editorOf(w).FileOpen(); }, &S::always, nullptr, A::Normal },
    { "&File", "mnuFileOpenSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { "&File", "mnuFileSave", "&Save", "Ctrl+S", "", [](frmLumeno &w) { editorOf(w).FileSave(); },
        &S::hasFileTitle, nullptr, A::Disabled },
    { "&File", "mnuFileSaveAs", "Save &As...", "", "",
        [](frmLumeno &w) { editorOf(w).FileSaveAs(); }, &S::always, nullptr, A::Normal },
    { "&File", "mnuFileSaveBitmap", "Export ...", "Ctrl+E", "",
        [](frmLumeno &w) { outputcommands::Export(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { "&File", "mnuprint", "Print", "Ctrl+P", "",
        [](frmLumeno &w) { outputcommands::Print(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { "&File", "mnuFileExitSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { "&File", "mnuFileExit", "E&xit", "", "", [](frmLumeno &w) { w.close(); }, &S::always, nullptr,
        A::Normal },
    // Edit
    { "&Edit", "mnuEditUndo", "&Undo", "Ctrl+Z", "", [](frmLumeno &w) { w.Undo(); }, &S::canUndo,
        nullptr, A::Normal },
    { "&Edit", "mnuEditRedo", "&Redo", "Ctrl+Y", "", [](frmLumeno &w) { w.Redo(); }, &S::canRedo,
        nullptr, A::Normal },
    // Zoom buttons
    { nullptr, "zoomReset", "Zoom All", "", "", [](frmLumeno &w) { w.ZoomStep(1); }, &S::canZoom,
        nullptr, A::Normal },
    { nullptr, "zoomOut", "Zoom+", "", "", [](frmLumeno &w) { w.ZoomStep(2); }, &S::canZoom,
        nullptr, A::Normal },
    { nullptr, "zoomIn", "Zoom-", "", "", [](frmLumeno &w) { w.ZoomStep(3); }, &S::canZoom, nullptr,
        A::Normal },
};

} // namespace

std::span<const ActionRow> actionRows()
{
    return kRows;
}
