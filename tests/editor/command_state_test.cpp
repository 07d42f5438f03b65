/*
 * Runs computeCommandState over a table of editor situations and compares the flags it returns
 * with the row's expectations. Each row starts from a fresh EditorState, builds and undoes
 * changes, then adds the object to be selected or active, and sets the plain flags last. That
 * order matters, because undoing replaces the root scene and would drop an object added earlier.
 */
#include "common/test_drawings.h"
#include "editor/CommandState.h"
#include "editor/EditorState.h"
#include "editor/ModLumeno.h"

#include <gtest/gtest.h>

namespace {

// One situation of the editor and the clipboard, and the rules it must give.
struct StateCase
{
    const char *name;
    bool selected; // one object in the selection
    bool active; // the arrow tool's active object
    const char *clipboard;
    int changes; // undoable changes made after the first snapshot
    int undos; // of them undone
    bool locked;
    bool pointEditing;
    bool wireframe;
    // Expected
    bool hasSelection, hasActiveObject, canPaste, canUndo, canRedo, locked_, canZoom, normalView;
};

const StateCase kCases[] = {
    { "NothingAtAll", false, false, "", 0, 0, false, false, false, //
        false, false, false, false, false, false, true, true },
    { "ASelectedObject", true, false, "", 0, 0, false, false, false, //
        true, false, false, false, false, false, true, true },
    { "AnActiveObject", true, true, "", 0, 0, false, false, false, //
        true, true, false, false, false, false, true, true },
    { "DrawingTextOnTheClipboard", false, false, "RectAngle( IsBox(True) )", 0, 0, false, false,
        false, //
        false, false, true, false, false, false, true, true },
    { "PlainTextOnTheClipboard", false, false, "hello", 0, 0, false, false, false, //
        false, false, false, false, false, false, true, true },
    { "AfterTwoChanges", false, false, "", 2, 0, false, false, false, //
        false, false, false, true, false, false, true, true },
    { "OneUndone", false, false, "", 2, 1, false, false, false, //
        false, false, false, true, true, false, true, true },
    { "AllUndone", false, false, "", 2, 2, false, false, false, //
        false, false, false, false, true, false, true, true },
    { "LockedWhilePointEditingInWireframe", false, false, "", 0, 0, true, true, true, //
        false, false, false, false, false, true, false, false },
};

class CommandStateRules : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(CommandStateRules, FollowTheEditorAndTheClipboard)
{
    const StateCase &c = GetParam();
    EditorState state;
    ModLumeno::RestartUndoHistory(state);
    // This snapshot is the state that undo can go back to. Two changes then make three snapshots,
    // so two undos are possible; after both, canUndo is false and canRedo is true.
    ModLumeno::PushUndoSnapshot(state);
    for (int i = 0; i < c.changes; ++i) {
        testdrawings::addBox(*state.RootScene, 10 + 40 * i, 10, 40 + 40 * i, 40);
        ModLumeno::PushUndoSnapshot(state);
    }
    for (int i = 0; i < c.undos; ++i)
        state.RootScene = state.UndoHistory->undo();
    if (c.selected || c.active) {
        // No snapshot follows this box, so it leaves the expected undo and redo flags as the
        // changes above made them.
        testdrawings::addBox(*state.RootScene, 200, 10, 240, 40);
        // The box just added is the last object of the scene; a row that asks for both uses it as
        // selected and active object.
        ObjectPtr obj = state.RootScene->SceneObjects().back();
        if (c.selected)
            ModLumeno::AddToSelection(state, obj);
        if (c.active)
            state.ActiveObject = obj;
    }
    state.LockObject = c.locked;
    state.PointEditActive = c.pointEditing;
    state.WireframeView = c.wireframe;

    const CommandState s = computeCommandState(state, c.clipboard);
    EXPECT_EQ(s.hasSelection, c.hasSelection);
    EXPECT_EQ(s.hasActiveObject, c.hasActiveObject);
    EXPECT_EQ(s.canPaste, c.canPaste);
    EXPECT_EQ(s.canUndo, c.canUndo);
    EXPECT_EQ(s.canRedo, c.canRedo);
    EXPECT_EQ(s.locked, c.locked_);
    EXPECT_EQ(s.canZoom, c.canZoom);
    EXPECT_EQ(s.wireframe, !c.normalView);
    EXPECT_EQ(s.normalView, c.normalView);
    // These two are the same in every situation, whatever the row sets.
    EXPECT_TRUE(s.always);
    EXPECT_FALSE(s.never);
}

// The row's name becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Situations, CommandStateRules, ::testing::ValuesIn(kCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
