#pragma once

#include "editor/EditorState.h"
#include "geometry/M2Ops.h"

// The shared routines of the editor's state, each over the one EditorState it is given.
namespace ModLumeno {

void AddToSelection(EditorState &state, const ObjectPtr &obj);
void RemoveFromSelection(EditorState &state, const ObjectPtr &obj);
void ClearSelection(EditorState &state);
void DeleteSelected(EditorState &state);
ObjectPtr ObjectAt(EditorState &state, float x, float y);
// Rebuilds every object's display points for the state's zoom.
void RetransformAll(EditorState &state);
// Appends the matrix to every selected, unlocked object (and turns its angle by `angle`
// degrees); true when one changed. The caller records and shows the change.
bool TransformSelected(EditorState &state, const Matrix3 &m, float angle = 0);

void SetSelectedForeColor(EditorState &state, OleColor value);
void SetSelectedFillStyle(EditorState &state, int16_t value);
void SetSelectedBlend(EditorState &state, int16_t value);
void SetSelectedDrawWidth(EditorState &state, int16_t value);
void SetSelectedDrawStyle(EditorState &state, int16_t value);
void SetSelectedPattern(EditorState &state, const std::string &value);
void SetSelectedGradient(EditorState &state, int16_t value);
// which = 1 sets FillColor, any other value FillColor2.
void SetSelectedFillColor(EditorState &state, int which, OleColor value);

// Undo history of the root scene. PushUndoSnapshot does nothing while there is no history.
void RestartUndoHistory(EditorState &state);
void PushUndoSnapshot(EditorState &state);

} // namespace ModLumeno
