/*
 * Lists the main window's commands as one constant table and gives menus and toolbars two ways to
 * read it: the whole span, or a single row by name. Choosing a command calls the row's `run` with
 * the window, and from there the work goes to the window itself, to its canvas `DrawControl1`, to
 * that canvas's editor or to the output commands. Enabling and check marks are not worked out
 * here; a row just points at the CommandState field that holds the answer. The table is constant,
 * so spans and row pointers handed out stay valid while the program runs and are not to be freed.
 */
#include "shell/actions.h"

#include "canvas/drawcontrol.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "shell/frmlumeno.h"
#include "shell/outputcommands.h"
#include "shell/viewsettings.h"

namespace {

using S = CommandState;
using A = ActionRow;

// Shortens the way from the window to its editor for the rows below. DrawControl1 has to point to
// the canvas by the time a command runs; reading the table needs no window at all, because a row
// touches one only when its `run` is called.
Editor &editorOf(frmLumeno &w)
{
    return w.DrawControl1->editor();
}

// A button of the tools toolbar.
template <int Tool> void chooseTool(frmLumeno &w)
{
    // `run` takes the window and nothing else, so the tool number has to be part of the function
    // itself. Each number used in the table makes a separate function whose address fits the row:
    // chooseTool<8>, in the row "toolRectAngle", calls drawToolbar_Click(8).
    w.drawToolbar_Click(Tool);
}

// The transform panel on one of its pages.
template <int16_t Page> void viewTransform(frmLumeno &w)
{
    // The page is fixed at compile time for the same reason as the tool number. The rows use pages
    // 0 to 4, and page 0 twice: "mnutransformform" in the View menu opens it at any time, while
    // "mnuMove" needs a selection.
    w.DrawControl1->ViewTransform(Page);
}

// Turned on or off for this window and for the next start alike.
void toggleSmoothDrawing(frmLumeno &w)
{
    // Bound once because the steps below go to the same editor three times: to read the setting,
    // to change it and to read it back.
    Editor &editor = editorOf(w);
    // The new value comes from the editor's own state and not from the menu's check mark, so the
    // command turns the setting round correctly wherever it was last changed. The check mark
    // follows by itself through the row's `smoothView` rule.
    editor.setSmoothView(!editor.state().SmoothView);
    // Must come after the change: the state is read again here, so what is stored for the next
    // start is what the editor now holds. With smoothing off before the command, the line above
    // asks for true and this one stores the state that results; the other way round, the old value
    // would be stored.
    viewsettings::setSmoothDrawing(editor.state().SmoothView);
}

// Moves the selected objects in the stacking order, with the kind of move fixed at compile time.
// The numbers do not follow the order of the menu: 0 is to the front, 1 to the back, 2 one step
// forward and 3 one step backward, so the four rows read 0, 2, 3, 1 from top to bottom.
// Renumbering them by position would swap commands.
template <int16_t Order> void objectOrder(frmLumeno &w)
{
    w.DrawControl1->SetObjectOrder(Order);
}

// Marks a row that is shown without doing anything. It is a plain null, so code that runs a row
// has to test `run` first; these rows also take the rule `never`, which keeps them from being
// enabled. Separators and the submenu row write nullptr directly, as they are not commands.
constexpr auto kNoCommand = nullptr;
// Commands whose work is not built yet: present, disabled until a `run` is given. Their enabling
// rule is already the one they will follow.
constexpr auto kPending = nullptr;

// Menu paths, spelled once so that all rows of a menu carry the same text. The ampersand marks the
// access key and belongs to the path, so "File" and "&File" are different paths.
const char *const kFile = "&File";
const char *const kEdit = "&Edit";
const char *const kView = "&View";
const char *const kText = "&Text";
const char *const kArrange = "&Arrange";
// Has to equal the path of the parent menu, a slash and the caption of the row "mnutransform",
// which opens the submenu: "&Arrange" + "/" + "&Transform". Changing that caption or kArrange
// means changing this text too, or the rows below it name a submenu that no row opens.
const char *const kTransform = "&Arrange/&Transform";
const char *const kHelp = "Help";

// The values are positional: menu, name, caption, shortcut, icon, run, enabledBy, checkedBy,
// start. Several neighbours accept nullptr, so a value left out can shift the rest without an
// error at once. Row order is menu order, and a submenu's own row comes before its entries. The
// lambdas capture nothing, which is what lets them become plain function pointers. "Mnunormal" and
// "mnuSimpleWireframe" act as a pair: each sets one of the two wireframe values, and just the
// first starts checked.
const ActionRow kRows[] = {
    // File
    { kFile, "mnuFileNew", "&New", "Ctrl+N", "", [](frmLumeno &w) { editorOf(w).FileNew(); },
        &S::always, nullptr, A::Normal },
    { kFile, "mnuFileOpen", "&Open...", "Ctrl+O", "", [](frmLumeno &w) { editorOf(w).FileOpen(); },
        &S::always, nullptr, A::Normal },
    { kFile, "mnuFileOpenSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    // Without a file name yet, Save asks for one as Save As does.
    { kFile, "mnuFileSave", "&Save", "Ctrl+S", "", [](frmLumeno &w) { editorOf(w).FileSave(); },
        &S::always, nullptr, A::Normal },
    { kFile, "mnuFileSaveAs", "Save &As...", "", "", [](frmLumeno &w) { editorOf(w).FileSaveAs(); },
        &S::always, nullptr, A::Normal },
    { kFile, "mnuFileSaveBitmapSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kFile, "mnuImport", "Import ...", "Ctrl+I", "",
        [](frmLumeno &w) { outputcommands::Import(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { kFile, "mnuFileSaveBitmap", "Export ...", "Ctrl+E", "",
        [](frmLumeno &w) { outputcommands::Export(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { kFile, "mnuFileSaveMetafile", "Export &Metafile...", "Ctrl+M", "", kNoCommand, &S::never,
        nullptr, A::Hidden | A::Disabled },
    { kFile, "mnuFilePrintSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kFile, "mnuprintersetup", "Printer setup", "", "",
        [](frmLumeno &w) { outputcommands::PrinterSetup(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { kFile, "mnuprint", "Print", "Ctrl+P", "",
        [](frmLumeno &w) { outputcommands::Print(*w.DrawControl1); }, &S::always, nullptr,
        A::Normal },
    { kFile, "mnuFileExitSep", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kFile, "mnuFileExit", "E&xit", "", "", [](frmLumeno &w) { w.close(); }, &S::always, nullptr,
        A::Normal },

    // Edit; opening the menu runs its enabling again.
    { kEdit, "mnuEditUndo", "&Undo", "Ctrl+Z", "", [](frmLumeno &w) { w.Undo(); }, &S::canUndo,
        nullptr, A::Normal },
    { kEdit, "mnuEditRedo", "&Redo", "Ctrl+Y", "", [](frmLumeno &w) { w.Redo(); }, &S::canRedo,
        nullptr, A::Normal },
    { kEdit, "mnusepcut", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kEdit, "mnuCut", "Cut", "Ctrl+X", "", [](frmLumeno &w) { w.DrawControl1->CutObject(); },
        &S::hasActiveObject, nullptr, A::Normal },
    { kEdit, "MnuCopy", "Copy", "Ctrl+C", "", [](frmLumeno &w) { w.DrawControl1->CopyObject(); },
        &S::hasActiveObject, nullptr, A::Normal },
    { kEdit, "mnupaste", "Paste", "Ctrl+V", "", [](frmLumeno &w) { w.DrawControl1->PasteObject(); },
        &S::canPaste, nullptr, A::Normal },
    { kEdit, "mnusepclear", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kEdit, "mnuclear", "Clear ClipBoard", "", "",
        [](frmLumeno &w) { w.DrawControl1->ClearObject(); }, &S::canPaste, nullptr, A::Normal },
    { kEdit, "mnusepDel", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kEdit, "mnuDelete", "Delete", "Del", "", [](frmLumeno &w) { w.DrawControl1->DelObject(); },
        &S::hasActiveObject, nullptr, A::WorksOnShape },

    // View
    { kView, "Mnunormal", "Normal", "", "", [](frmLumeno &w) { editorOf(w).setWireframe(false); },
        &S::always, &S::normalView, A::Checked },
    { kView, "mnuSimpleWireframe", "Simple Wireframe", "", "",
        [](frmLumeno &w) { editorOf(w).setWireframe(true); }, &S::always, &S::wireframe,
        A::Normal },
    { kView, "mnusepSmooth", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kView, "mnuSmoothDrawing", "Smooth drawing", "", "", toggleSmoothDrawing, &S::always,
        &S::smoothView, A::Normal },
    { kView, "mnufullscreenpreview", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kView, "mnufullscreen", "Full screen preview", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kView, "mnusepSymbol", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kView, "mnuSymbol", "Symbol", "", "", [](frmLumeno &w) { w.ShowSymbols(); }, &S::always,
        nullptr, A::Normal },
    { kView, "mnusepform", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kView, "mnupenform", "Pen", "", "", [](frmLumeno &w) { w.Open_Form(12); }, &S::always,
        nullptr, A::Normal },
    { kView, "mnufillform", "Fills", "", "", [](frmLumeno &w) { w.Open_Form(13); }, &S::always,
        nullptr, A::Normal },
    { kView, "mnutransformform", "Transform", "", "", viewTransform<0>, &S::always, nullptr,
        A::Normal },

    // Text; Edit text edits the active text as a double click on it does, the others have no
    // command.
    { kText, "mnuedittext", "Edit text", "", "",
        [](frmLumeno &w) { w.DrawControl1->tools().EditText(); }, &S::always, nullptr, A::Normal },
    { kText, "mnuexptudetext", "Extrude text", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kText, "sepparag", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kText, "mnuConvertparagraph", "Convert paragraph", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kText, "mnuConvertarttext", "Convert Art Text", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kText, "sepfittext", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kText, "mnufitPath", "Fit Text To Path", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kText, "mnufitframe", "Fit Text to Frame", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },

    // Arrange.
    { kArrange, "mnutransform", "&Transform", "", "", nullptr, nullptr, nullptr, A::Submenu },
    { kTransform, "mnuMove", "&Position", "Ctrl+F5", "", viewTransform<0>, &S::hasSelection,
        nullptr, A::Normal },
    { kTransform, "mnuTransformRotate", "&Rotate", "Ctrl+F6", "", viewTransform<1>,
        &S::hasSelection, nullptr, A::Normal },
    { kTransform, "mnuTransformScale", "&Scale", "Ctrl+F7", "", viewTransform<2>, &S::hasSelection,
        nullptr, A::Normal },
    { kTransform, "mnuskew", "S&kew", "Ctrl+F8", "", viewTransform<3>, &S::hasSelection, nullptr,
        A::Normal },
    { kTransform, "mnuReflect", "&Mirror", "Ctrl+F9", "", viewTransform<4>, &S::hasSelection,
        nullptr, A::Normal },
    { kArrange, "mnuTransformClear", "&Clear Transformations", "", "",
        [](frmLumeno &w) { w.DrawControl1->ClearTransform(); }, &S::hasSelection, nullptr,
        A::Normal },
    { kArrange, "mnusepSelectAll", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kArrange, "mnuselectall", "Select All", "Ctrl+A", "",
        [](frmLumeno &w) { w.DrawControl1->SelectAllObject(); }, &S::always, nullptr, A::Normal },
    { kArrange, "mnuunselectall", "UnSelect all", "Shift+F2", "",
        [](frmLumeno &w) { w.DrawControl1->UnSelectAllObject(); }, &S::always, nullptr, A::Normal },
    { kArrange, "mnuSepBringFront", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kArrange, "mnuArrangeSendToFront", "&Bring To Front", "Ctrl+F1", "", objectOrder<0>,
        &S::hasSelection, nullptr, A::Disabled },
    { kArrange, "mnuArrangeSendToForward", "&Bring To Forward", "Ctrl+F2", "", objectOrder<2>,
        &S::hasSelection, nullptr, A::Disabled },
    { kArrange, "mnuArrangeSendToBackward", "&Send To Backward", "Ctrl+F3", "", objectOrder<3>,
        &S::hasSelection, nullptr, A::Disabled },
    { kArrange, "mnuArrangeSendToBack", "&Send To Back", "Ctrl+F4", "", objectOrder<1>,
        &S::hasSelection, nullptr, A::Disabled },
    { kArrange, "mnusepLock", "-", "", "", nullptr, nullptr, nullptr, A::Normal },
    { kArrange, "mnuLock", "Lock Object", "", "", kNoCommand, &S::never, nullptr, A::Disabled },
    { kArrange, "mnuunloackobject", "Unlock Object", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },
    { kArrange, "mnuUnlockAllObject", "Unlock All Object", "", "", kNoCommand, &S::never, nullptr,
        A::Disabled },

    // Help
    { kHelp, "mnuabout", "About Tessary Draw...", "", "", [](frmLumeno &w) { w.ShowAbout(); },
        &S::always, nullptr, A::Normal },

    // Commands that only a toolbar shows.
    // The tools toolbar.
    { nullptr, "toolArrow", "Arrow", "", "", chooseTool<1>, &S::always, nullptr, A::Normal },
    { nullptr, "toolPoint", "Point", "", "", chooseTool<2>, &S::always, nullptr, A::Normal },
    { nullptr, "toolPolyline", "Polyline", "", "", chooseTool<3>, &S::always, nullptr, A::Normal },
    { nullptr, "toolFreePolygon", "FreePolygon", "", "", chooseTool<4>, &S::always, nullptr,
        A::Normal },
    { nullptr, "toolFreeLine", "Free Line", "", "", chooseTool<5>, &S::always, nullptr, A::Normal },
    { nullptr, "toolFreeLineClosed", "Free Line Closed", "", "", chooseTool<6>, &S::always, nullptr,
        A::Normal },
    { nullptr, "toolCurve", "Curve", "", "", chooseTool<7>, &S::always, nullptr, A::Normal },
    { nullptr, "toolRectAngle", "RectAngle", "", "", chooseTool<8>, &S::always, nullptr,
        A::Normal },
    { nullptr, "toolPolygon", "Polygon", "", "", chooseTool<9>, &S::always, nullptr, A::Normal },
    { nullptr, "toolEllipse", "Ellipse", "", "", chooseTool<10>, &S::always, nullptr, A::Normal },
    { nullptr, "toolText", "Text Art", "", "", chooseTool<11>, &S::always, nullptr, A::Normal },
    { nullptr, "toolPen", "Pen", "", "", chooseTool<12>, &S::always, nullptr, A::Normal },
    { nullptr, "toolFill", "Fill", "", "", chooseTool<13>, &S::always, nullptr, A::Normal },
    // The toolbar's Save also works while the menu entry is disabled (a drawing without a file
    // name goes to Save As).
    { nullptr, "toolbarSave", "Save draw", "", "", [](frmLumeno &w) { editorOf(w).FileSave(); },
        &S::always, nullptr, A::Normal },
    // Lock toggles the canvas's lock flag, and with it the active object's lock.
    { nullptr, "toolbarLock", "Lock", "", "",
        [](frmLumeno &w) { w.DrawControl1->setLockObject(!w.DrawControl1->LockObject()); },
        &S::always, &S::locked, A::Normal },
    { nullptr, "toolbarGroup", "Group", "", "", kNoCommand, &S::never, nullptr, A::Disabled },
    { nullptr, "toolbarUngroup", "Ungroup", "", "", kNoCommand, &S::never, nullptr, A::Disabled },
    // Zoom steps.
    { nullptr, "zoomReset", "Zoom All", "", "", [](frmLumeno &w) { w.ZoomStep(1); }, &S::canZoom,
        nullptr, A::Normal },
    { nullptr, "zoomOut", "Zoom+", "", "", [](frmLumeno &w) { w.ZoomStep(2); }, &S::canZoom,
        nullptr, A::Normal },
    { nullptr, "zoomIn", "Zoom-", "", "", [](frmLumeno &w) { w.ZoomStep(3); }, &S::canZoom, nullptr,
        A::Normal },
};

} // namespace

// Hands out a view of the table, not a copy. The length comes from the array, so a new row is
// included without a count to update; callers that build menus should keep the sequence, since
// separators are rows like the others and mean something only by their place.
std::span<const ActionRow> actionRows()
{
    return kRows;
}

// Looks a row up by its object name, comparing the text and not the pointer. Case counts, and the
// names are not uniform: "MnuCopy" is found, "mnuCopy" is not. Separators have names as well and
// can be returned, with a null `run`.
const ActionRow *findActionRow(std::string_view name)
{
    // Goes from the top and stops at the first match, so names need to be unique: a second row
    // with the same name could never be reached through here. Every row needs a name too, because
    // the comparison reads it as a C string.
    for (const ActionRow &row : kRows)
        if (name == row.name)
            return &row;
    // A misspelled or removed name ends here, so callers have to test the result before using it.
    return nullptr;
}
