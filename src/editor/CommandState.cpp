/*
 * Computes command flags from the editor state and clipboard text as a snapshot, which goes stale
 * once either changes.
 */
#include "editor/CommandState.h"

#include "document/DrawingFile.h"
#include "editor/EditorState.h"

CommandState computeCommandState(const EditorState &state, std::string_view clipboardText)
{
    CommandState c;
    // A null history gives false here and for redo.
    c.canUndo = state.UndoHistory && state.UndoHistory->canUndo();
    c.canRedo = state.UndoHistory && state.UndoHistory->canRedo();
    c.hasSelection = !state.Selection.empty();
    c.hasActiveObject = state.ActiveObject != nullptr;
    c.canPaste = DrawingFile::LooksLikeDrawingText(clipboardText);
    c.locked = state.LockObject;
    c.canZoom = !state.PointEditActive;
    c.wireframe = state.WireframeView;
    // Ignores SmoothView, so normalView and smoothView can both be true.
    c.normalView = !state.WireframeView;
    c.smoothView = state.SmoothView;
    return c;
}
