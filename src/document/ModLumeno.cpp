/*
 * Keeps the editor's one document state and runs the operations that change it. Functions that
 * work on the document reach it through app(), so they share one root scene and one selection.
 * Being selected is recorded twice, in the Selection list and in the object's own flag, and the
 * functions here that select or deselect update both. A finished shape enters the scene before the
 * hooks run, while undo and redo swap in a whole scene.
 */
#include "document/ModLumeno.h"

#include "document/lmnScene.h"

#include <algorithm>

namespace ModLumeno {

State::State()
    : RootScene(std::make_shared<lmnScene>())
{
}

State &app()
{
    static State state;
    return state;
}

void reset()
{
    State &s = app();
    // The hooks are taken out first because assigning a fresh State overwrites them along with
    // everything else.
    Hooks hooks = std::move(s.hooks);
    s = State();
    s.hooks = std::move(hooks);
}

void AddToSelection(const ObjectPtr &obj)
{
    // An object whose flag is already set is skipped, so a second call adds no duplicate to the
    // list.
    if (!obj || obj->Selected())
        return;
    app().Selection.push_back(obj);
    obj->setSelected(true);
}

void RemoveFromSelection(const ObjectPtr &obj)
{
    if (!obj)
        return;
    auto &selection = app().Selection;
    auto it = std::find(selection.begin(), selection.end(), obj);
    if (it != selection.end())
        selection.erase(it);
    obj->setSelected(false);
}

void ClearSelection()
{
    for (const ObjectPtr &obj : app().Selection)
        if (obj->Selected())
            obj->setSelected(false);
    app().Selection = {};
}

void DeleteSelected()
{
    if (!app().Selection.empty())
        app().RootScene->RemoveObjects(app().Selection);
}

ObjectPtr ObjectAt(float x, float y) { return app().RootScene->FindObjectAt(x, y); }

void AddFinishedObject(const ObjectPtr &obj)
{
    State &s = app();
    s.RootScene->append(obj);
    s.CurrentObject = nullptr;
    // The hooks below run once the shape is in the scene and nothing is selected, so a snapshot
    // taken there includes it.
    ClearSelection();
    if (s.hooks.objectFinished)
        s.hooks.objectFinished();
    if (s.hooks.pushUndoSnapshot)
        s.hooks.pushUndoSnapshot();
    if (s.hooks.redraw)
        s.hooks.redraw();
}

void RetransformAll() { app().RootScene->NewTransformation(); }

namespace {
template<typename Setter>
void forSelected(Setter set)
{
    // An object still listed but with its flag turned off is passed over.
    for (const ObjectPtr &obj : app().Selection)
        if (obj->Selected())
            set(*obj);
}
} // namespace

void SetSelectedForeColor(OleColor v) { forSelected([v](lmnObject &o) { o.setForeColor(v); }); }
void SetSelectedFillStyle(int16_t v) { forSelected([v](lmnObject &o) { o.setFillStyle(v); }); }
void SetSelectedBlend(int16_t v) { forSelected([v](lmnObject &o) { o.setBlend(v); }); }
void SetSelectedDrawWidth(int16_t v) { forSelected([v](lmnObject &o) { o.setDrawWidth(v); }); }
void SetSelectedDrawStyle(int16_t v) { forSelected([v](lmnObject &o) { o.setDrawStyle(v); }); }
void SetSelectedPattern(const std::string &v) { forSelected([&v](lmnObject &o) { o.setPattern(v); }); }
void SetSelectedGradient(int16_t v) { forSelected([v](lmnObject &o) { o.setGradient(v); }); }
void SetSelectedFillColor(int which, OleColor v)
{
    forSelected([which, v](lmnObject &o) {
        if (which == 1)
            o.setFillColor(v);
        else
            o.setFillColor2(v);
    });
}

void RestartUndoHistory() { app().UndoHistory = std::make_unique<::UndoHistory>(); }

void PushUndoSnapshot()
{
    State &s = app();
    if (s.UndoHistory && s.RootScene)
        s.UndoHistory->push(*s.RootScene);
}

namespace {
bool replaceRoot(std::shared_ptr<lmnScene> scene)
{
    // Tested before anything changes, so with nothing to restore the scene and selection stay.
    // Otherwise the selection is cleared along with the old scene, because its entries are that
    // scene's objects.
    if (!scene)
        return false;
    ClearSelection();
    app().RootScene = std::move(scene);
    return true;
}
} // namespace

bool Undo() { return app().UndoHistory && replaceRoot(app().UndoHistory->undo()); }

bool Redo() { return app().UndoHistory && replaceRoot(app().UndoHistory->redo()); }

bool LooksLikeDrawingText(std::string_view text)
{
    // "Text" covers "TextFrame" and "TextPath", "Polygon" covers "FreePolygon"; the full list
    // stays for the reader of this code.
    static constexpr std::string_view keywords[] = { "Polygon", "Polyline", "Scribble",
        "FreePolygon", "RectAngle", "PolyDraw", "Ellipse", "TextFrame", "TextPath", "Text" };
    return std::any_of(std::begin(keywords), std::end(keywords),
                       [text](std::string_view k) { return text.find(k) != std::string_view::npos; });
}

} // namespace ModLumeno
