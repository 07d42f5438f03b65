/*
 * Works on the one EditorState it is handed: it changes the selection, finds, deletes and
 * transforms objects, sets their pen and fill, and takes undo snapshots. The pen and fill setters
 * share one loop over the selection. Transforms and setters neither record undo nor ask for a
 * redraw, so the caller does both, and snapshots are kept only once RestartUndoHistory has made a
 * history.
 */
#include "editor/ModLumeno.h"

#include "document/lmnScene.h"
#include "tools/ShapeFactory.h"

EditorState::EditorState()
    : RootScene(tools::NewScene())
{ }

EditorState::~EditorState() = default;

namespace ModLumeno {

void AddToSelection(EditorState &state, const ObjectPtr &obj)
{
    ::AddToSelection(state.Selection, obj);
}

void RemoveFromSelection(EditorState &state, const ObjectPtr &obj)
{
    ::RemoveFromSelection(state.Selection, obj);
}

void ClearSelection(EditorState &state)
{
    ::ClearSelection(state.Selection);
}

void DeleteSelected(EditorState &state)
{
    if (!state.Selection.empty())
        state.RootScene->RemoveObjects(state.Selection);
}

ObjectPtr ObjectAt(EditorState &state, float x, float y)
{
    return state.RootScene->FindObjectAt(x, y);
}

void RetransformAll(EditorState &state)
{
    state.RootScene->NewTransformation(state.CurrentZoom);
}

bool TransformSelected(EditorState &state, const Matrix3 &m, float angle)
{
    bool changed = false;
    for (const ObjectPtr &obj : state.Selection) {
        // An object in the list is still passed over when its own selected flag is off or it is
        // locked. If that leaves none, the result is false and the caller has nothing to record.
        if (!obj->Selected() || obj->ObjLock())
            continue;
        obj->AddTransformation(m);
        // The display points are rebuilt at once, because the appended matrix alone would leave
        // them at the old place.
        obj->MakeTransformation(state.CurrentZoom);
        // The angle is kept apart from the matrix: an object at 30 degrees turned by 15 is set to
        // 45.
        if (angle != 0)
            obj->setAngle(obj->Angle() + angle);
        changed = true;
    }
    return changed;
}

namespace {
    // Unlike TransformSelected, this tests only the selected flag, not the lock.
    template <typename Setter> void forSelected(EditorState &state, Setter set)
    {
        for (const ObjectPtr &obj : state.Selection)
            if (obj->Selected())
                set(*obj);
    }
} // namespace

void SetSelectedForeColor(EditorState &s, OleColor v)
{
    forSelected(s, [v](lmnObject &o) { o.setForeColor(v); });
}
void SetSelectedFillStyle(EditorState &s, int16_t v)
{
    forSelected(s, [v](lmnObject &o) { o.setFillStyle(v); });
}
void SetSelectedBlend(EditorState &s, int16_t v)
{
    forSelected(s, [v](lmnObject &o) { o.setBlend(v); });
}
void SetSelectedDrawWidth(EditorState &s, int16_t v)
{
    forSelected(s, [v](lmnObject &o) { o.setDrawWidth(v); });
}
void SetSelectedDrawStyle(EditorState &s, int16_t v)
{
    forSelected(s, [v](lmnObject &o) { o.setDrawStyle(v); });
}
void SetSelectedPattern(EditorState &s, const std::string &v)
{
    forSelected(s, [&v](lmnObject &o) { o.setPattern(v); });
}
void SetSelectedGradient(EditorState &s, int16_t v)
{
    forSelected(s, [v](lmnObject &o) { o.setGradient(v); });
}
void SetSelectedFillColor(EditorState &s, int which, OleColor v)
{
    forSelected(s, [which, v](lmnObject &o) {
        if (which == 1)
            o.setFillColor(v);
        else
            o.setFillColor2(v);
    });
}

void RestartUndoHistory(EditorState &state)
{
    // This drops all earlier undo steps and takes the factory of the present root scene, so it
    // belongs after RootScene has been replaced.
    state.UndoHistory = std::make_unique<::UndoHistory>(state.RootScene->factory());
}

void PushUndoSnapshot(EditorState &state)
{
    if (state.UndoHistory && state.RootScene)
        state.UndoHistory->push(*state.RootScene);
}

} // namespace ModLumeno
