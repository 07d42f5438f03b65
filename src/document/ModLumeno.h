#pragma once

#include "document/UndoHistory.h"
#include "document/lmnObject.h"

#include <functional>
#include <string>
#include <vector>

class lmnScene;

// The application-wide state of the editor: the document, the selection, the shape being
// built and the view flags every object consults. One instance; tests reset it.
namespace ModLumeno {

// What the rest of the program does when the document changes; the main window and the canvas
// install these, tests may install their own. Unset hooks do nothing.
struct Hooks
{
    std::function<void()> objectFinished; // update menus for the empty selection, arrow tool
    std::function<void()> pushUndoSnapshot;
    std::function<void()> redraw;
};

struct State
{
    State();
    std::shared_ptr<lmnScene> RootScene;
    ObjectList Selection;
    ObjectPtr CurrentObject;
    ObjectPtr EditedObject;
    bool IsDirty = false;
    float CurrentZoom = 1.0f;
    bool WireframeView = false;
    bool PointEditActive = false;
    bool SymbolWindowOpen = false;
    // Absent until the canvas prepares its first document; the position lives inside it
    // (UndoHistory->position() is the UndoPosition).
    std::unique_ptr<::UndoHistory> UndoHistory;
    Hooks hooks;
};

State &app();
// A new empty document with every flag at its start value; hooks are kept.
void reset();

void AddToSelection(const ObjectPtr &obj);
void RemoveFromSelection(const ObjectPtr &obj);
void ClearSelection();
void DeleteSelected();
ObjectPtr ObjectAt(float x, float y);
void AddFinishedObject(const ObjectPtr &obj);
// Rebuilds every object's display points for the current zoom.
void RetransformAll();

void SetSelectedForeColor(OleColor value);
void SetSelectedFillStyle(int16_t value);
void SetSelectedBlend(int16_t value);
void SetSelectedDrawWidth(int16_t value);
void SetSelectedDrawStyle(int16_t value);
void SetSelectedPattern(const std::string &value);
void SetSelectedGradient(int16_t value);
// which = 1 sets FillColor, any other value FillColor2.
void SetSelectedFillColor(int which, OleColor value);

// Undo history of the root scene. PushUndoSnapshot does nothing while there is no history.
// Undo and Redo replace RootScene with the restored snapshot and clear the selection; they give
// false when there was nothing to restore, and a snapshot that cannot be read raises
// ConversionError with the document left as it was.
void RestartUndoHistory();
void PushUndoSnapshot();
bool Undo();
bool Redo();

// True when the text names an object kind anywhere; enables Paste.
bool LooksLikeDrawingText(std::string_view text);

} // namespace ModLumeno
