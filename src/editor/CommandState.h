#pragma once

#include <string_view>

struct EditorState;

// Whether each command can run now, computed in one place from the editor's state and the
// clipboard, so a menu entry and the toolbar button of the same command never disagree. A field
// per enabling rule; the shell's actions table names the field each command follows.
struct CommandState
{
    // Every command that is simply available.
    bool always = true;
    bool canUndo = false;
    bool canRedo = false;
    // Some object is selected: stacking, transforms, Clear Transformations.
    bool hasSelection = false;
    // An object is active (the arrow tool's pick): Cut, Copy, Delete.
    bool hasActiveObject = false;
    // The clipboard holds drawing text: Paste, Clear ClipBoard.
    bool canPaste = false;
    // The active object is locked: the Lock button shows checked.
    bool locked = false;
    // A point-editing session runs: zoom commands refuse.
    bool canZoom = true;
    // View > Simple Wireframe, and View > Normal as its opposite.
    bool wireframe = false;
    bool normalView = true;
    // View > Smooth drawing.
    bool smoothView = false;
    // Commands without an implementation stay disabled.
    bool never = false;

    friend bool operator==(const CommandState &, const CommandState &) = default;
};

// The enabling rules, as one pure function of the state.
CommandState computeCommandState(const EditorState &state, std::string_view clipboardText);
