// The selection and its transforms as commands: picking all or nothing, deleting, moving, and
// the routines that append a matrix to the selected objects (the transform panel's and the
// handles'). Each tells the editor once that the drawing changed and once to repaint.
#include "editor/ToolDispatch.h"

#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/ModLumeno.h"
#include "editor/ToolCodes.h"
#include "editor/ToolView.h"
#include "geometry/M2Ops.h"
#include "tools/ShapeObject.h"

using namespace ToolCodes;

// ---- selection ----------------------------------------------------------------------------

void ToolDispatch::DeselectAll()
{
    // Unlike the two routines below, this neither repaints nor emits selectionChanged. SelectTool,
    // which calls it for every tool but the arrow, repaints by itself when something had been
    // selected.
    ModLumeno::ClearSelection(m_state);
    emit defaultColorsWanted();
    XminBox = YminBox = XmaxBox = YmaxBox = 0;
}

void ToolDispatch::SelectAllObject()
{
    m_state.RootScene->SelectAllObject(m_state.Selection);
    m_editor.repaint();
    emit selectionChanged();
}

// Leaves the box fields as they are and doesn't ask for the default colours; DeselectAll does both
// resets.
void ToolDispatch::UnSelectAllObject()
{
    m_state.RootScene->DeselectAllObject(m_state.Selection);
    m_editor.repaint();
    emit selectionChanged();
}

bool ToolDispatch::IsSelectObject() const
{
    // Asks for the active object, not for a non-empty selection.
    return m_state.ActiveObject != nullptr;
}

void ToolDispatch::DeleteSelection()
{
    // While a shape shows its handles, Delete is about its chosen vertex.
    if (auto shape = attachedShape()) {
        shape->KeyUp(kKeyDelete, 0);
        shape->showFeedback();
        return;
    }
    if (m_state.Selection.empty())
        return;
    // The number of objects before and after tells whether the drawing lost any, which decides
    // below between an undo step and a mere selection signal.
    const size_t before = m_state.RootScene->SceneObjects().size();
    ModLumeno::DeleteSelected(m_state);
    const bool removed = m_state.RootScene->SceneObjects().size() != before;
    ModLumeno::ClearSelection(m_state);
    // Deleting objects that had already left the drawing changes nothing worth an undo step.
    if (removed)
        m_editor.changed();
    else
        emit selectionChanged();
    m_editor.repaint();
}

bool ToolDispatch::moveSelection(float dx, float dy)
{
    Matrix3 move;
    M2Ops::SetTranslation(move, dx, dy);
    if (!ModLumeno::TransformSelected(m_state, move))
        return false;
    // Reached only when an object moved, so a move without effect records no change. Repainting is
    // left to the caller.
    m_editor.changed();
    return true;
}

bool ToolDispatch::MoveSelected(float dx, float dy)
{
    if (!moveSelection(dx, dy))
        return false;
    m_editor.repaint();
    return true;
}

// ---- the routines ---------------------------------------------------------------------------

bool ToolDispatch::transformSelection(const Matrix3 &m, float angle)
{
    if (!ModLumeno::TransformSelected(m_state, m, angle))
        return false;
    m_editor.changed();
    m_editor.repaint();
    return true;
}

bool ToolDispatch::RotateSelected(float angle, float L, float T, float R, float B)
{
    Matrix3 m;
    // The matrix takes radians about the box's centre, while the angle goes on in degrees. A box
    // from (10, 20) to (110, 60) turns about (60, 40).
    M2Ops::RotateAbout(m, angle * M2Ops::Pi / 180, (L + R) / 2.0, (T + B) / 2.0);
    return transformSelection(m, angle);
}

namespace {

// The point a handle keeps in place: the opposite corner or edge; 9 is the box's centre.
Anchor scaleAnchor(int16_t handle, float L, float T, float R, float B)
{
    // Handles run clockwise from 1 at the top left, so 5, the bottom right, keeps (L, T). An edge
    // handle gets one end of the opposite edge: 2, the top middle, keeps (L, B). Another index
    // gives the origin.
    switch (handle) {
    case 1:
        return { R, B };
    case 2:
    case 3:
        return { L, B };
    case 4:
    case 5:
    case 6:
        return { L, T };
    case 7:
    case 8:
        return { R, T };
    case 9:
        return { (L + R) / 2.0, (T + B) / 2.0 };
    default:
        return {};
    }
}

Anchor skewAnchor(int16_t handle, float L, float T, float R, float B)
{
    // Only the edge handles and the centre have an anchor here; the corners 1, 3, 5 and 7 fall
    // through to the origin.
    switch (handle) {
    case 2:
        return { L, B };
    case 4:
    case 6:
        return { L, T };
    case 8:
        return { R, T };
    case 9:
        return { (L + R) / 2.0, (T + B) / 2.0 };
    default:
        return {};
    }
}

} // namespace

bool ToolDispatch::ScaleSelected(float sx, float sy)
{
    m_view.MsgControl(pairReadOut("Scale", sx, sy));
    const float z = m_state.CurrentZoom;
    // The box fields are canvas pixels and the matrix works in drawing units, hence the division:
    // at zoom 2 an edge at pixel 200 lies at 100.
    const Anchor a = scaleAnchor(HandleIndex, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
    Matrix3 m;
    // Percent become factors: 100 gives 1 and keeps the size, 50 halves it.
    M2Ops::ScaleAbout(m, sx / 100.0, sy / 100.0, a.x, a.y);
    return transformSelection(m, 0);
}

bool ToolDispatch::SkewSelected(float kx, float ky)
{
    m_view.MsgControl(pairReadOut("Skew", kx, ky));
    const float z = m_state.CurrentZoom;
    const Anchor a = skewAnchor(HandleIndex, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
    Matrix3 m;
    // Here 0 is the neutral value, not 100 as in scaling; 50 gives 0.5.
    M2Ops::SkewAbout(m, kx / 100.0, ky / 100.0, a.x, a.y);
    return transformSelection(m, 0);
}

bool ToolDispatch::MirrorSelected(int16_t v, int16_t h)
{
    const ObjectPtr &active = m_state.ActiveObject;
    // Without a box there is no centre, and without a box checked no mirror line.
    if (!active || (v <= 0 && h <= 0))
        return false;
    float l, t, r, b;
    // Read into locals, so the box fields the handles use stay untouched. With l = 100, r = 300
    // and zoom 2 the mirror centre's x is 100.
    active->Bound(l, t, r, b);
    const float z = m_state.CurrentZoom;
    Matrix3 m;
    M2Ops::MirrorAcross(
        m, (l + r) / 2.0 / z, (t + b) / 2.0 / z, v > 0 ? 90.0 : 0.0, h > 0 ? 90.0 : 0.0);
    return transformSelection(m, 0);
}

void ToolDispatch::ClearTransform()
{
    bool changed = false;
    for (const ObjectPtr &obj : m_state.Selection) {
        if (!obj->Selected())
            continue;
        obj->setAngle(0);
        obj->ClearTransformation();
        // Must follow the two resets, so that what is rebuilt for the current zoom no longer holds
        // the old transformation.
        obj->MakeTransformation(m_state.CurrentZoom);
        changed = true;
    }
    if (changed)
        m_editor.changed();
    m_editor.repaint();
}

void ToolDispatch::TransformMove(float X_Move, float Y_Move)
{
    MoveSelected(X_Move, Y_Move);
}

void ToolDispatch::TransformRotate(float t_Angle)
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return;
    // Refreshes the shared box fields too, in canvas pixels; only the arguments below are divided
    // by the zoom.
    active->Bound(XminBox, YminBox, XmaxBox, YmaxBox);
    const float z = m_state.CurrentZoom;
    RotateSelected(t_Angle, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
}

void ToolDispatch::TransformScale(float X_scale, float Y_Scale)
{
    // 9 is no handle on the page but makes scaleAnchor choose the centre of the box fields as they
    // stand. It is set back to 0 afterwards, whatever it was before.
    HandleIndex = 9;
    ScaleSelected(X_scale, Y_Scale);
    HandleIndex = 0;
}

void ToolDispatch::TransformSkew(float X_Skew, float Y_Skew)
{
    HandleIndex = 9;
    SkewSelected(X_Skew, Y_Skew);
    HandleIndex = 0;
}

void ToolDispatch::TransformMirror(int16_t X_Skew, int16_t Y_Skew)
{
    // The arguments are switches, not amounts: the first goes in as v, the second as h, and a
    // value above 0 turns each on.
    MirrorSelected(X_Skew, Y_Skew);
}
