/*
 * Holds the toolbars as constant tables and hands them out as one read-only view. Each row ties
 * together a style string, a tooltip string and a command array that are matched by position, so
 * adding, removing or moving a button means the same edit in each of them.
 */
#include "shell/toolbars.h"

namespace {

// toolArrow has to stay first, because the drawing toolbar's last field, 1, checks button 1 at the
// start.
const char *const kTools[] = { "toolArrow", "toolPoint", "toolPolyline", "toolFreePolygon",
    "toolFreeLine", "toolFreeLineClosed", "toolCurve", "toolRectAngle", "toolPolygon",
    "toolEllipse", "toolText", "toolPen", "toolFill" };

const char *const kFileAndEdit[] = { "mnuFileNew", "mnuFileOpen", "toolbarSave",
    "mnuFileSaveBitmap", "mnuprint", "mnuCut", "MnuCopy", "mnupaste", "mnuEditUndo", "mnuEditRedo",
    "mnuDelete", "mnuSymbol", "mnupenform", "mnufillform", "mnutransformform" };

const char *const kSelectionAndStacking[] = { "mnuselectall", "mnuunselectall",
    "mnuArrangeSendToFront", "mnuArrangeSendToBack", "mnuArrangeSendToForward",
    "mnuArrangeSendToBackward", "toolbarLock", "toolbarGroup", "toolbarUngroup" };

const char *const kZoom[] = { "zoomReset", "zoomOut", "zoomIn" };

// Separators in a style string have no tooltip or command: "NN|NNNN|C|NN" makes nine buttons, the
// seventh being the check button for toolbarLock. Row order matters too: drawToolbar3 starts a new
// row and drawToolbar2, coming after it, joins that row.
const ToolbarDef kToolbars[] = {
    { "drawToolbar1", "File and edit", ToolbarDef::Top, 0, ":/icons/toolbar1.svg",
        "NNNNN|NNN|NN|N|NNNN",
        "New draw|Open draw|Save draw|Export draw|Print|Cut|Copy|Paste|Undo|Redo|Delete|Symbol|"
        "Pen|Fill|Transforming",
        kFileAndEdit, 0 },
    { "drawToolbar3", "Zoom", ToolbarDef::TopNewRow, 0, ":/icons/toolbar3.svg", "NNN",
        "Zoom All|Zoom+|Zoom-", kZoom, 0 },
    { "drawToolbar2", "Selection and stacking", ToolbarDef::Top, 0, ":/icons/toolbar2.svg",
        "NN|NNNN|C|NN",
        "Select all|UnselectAll|Bring to front|Send to back|Bring Forward|Send Backward|Lock|"
        "Group|Ungroup",
        kSelectionAndStacking, 0 },
    { "drawToolbar", "Drawing tools", ToolbarDef::Left, 1, ":/icons/tools.svg", "OOOOOOOOOOOOO",
        // With each tool's shortcut key on the page.
        "Arrow (S)|Point (N)|Polyline (L)|FreePolygon (Shift+L)|Free Line (P)|"
        "Free Line Closed (Shift+P)|Curve (B)|RectAngle (R)|Polygon (*)|Ellipse (E)|Text Art (T)|"
        "Pen|Fill",
        kTools, 1 },
};

} // namespace

std::span<const ToolbarDef> toolbarDefs()
{
    // The span views a static array, so it stays valid while the program runs and the caller frees
    // nothing.
    return kToolbars;
}
