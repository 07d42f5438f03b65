// The arrow tool: picking objects, the handles under the pointer, moving the selection and
// dragging its handles to scale, skew and rotate, with their inverted feedback on the page.
#include "editor/ToolDispatch.h"

#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/ModLumeno.h"
#include "editor/ToolCodes.h"
#include "editor/ToolView.h"
#include "geometry/M2Ops.h"
#include "render/Canvas.h"
#include "render/Region.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>

using namespace ToolCodes;

namespace {

// The page draws feedback inverted with a dotted pen, so drawing a figure twice removes it.
class InvertPen
{
public:
    // Saves the page's drawing settings and puts them back when the scope ends, so code after the
    // block draws as before; page must outlive the pen.
    explicit InvertPen(Canvas &page)
        : m_page(page)
        , m_mode(page.DrawMode)
        , m_style(page.DrawStyle)
        , m_width(page.DrawWidth)
        , m_fill(page.FillStyle)
    {
        page.DrawMode = Canvas::Invert;
        page.DrawStyle = DrawStyle::Dot;
        page.DrawWidth = 1;
        page.FillStyle = FillStyle::Transparent;
    }
    ~InvertPen()
    {
        m_page.DrawMode = m_mode;
        m_page.DrawStyle = m_style;
        m_page.DrawWidth = m_width;
        m_page.FillStyle = m_fill;
    }
    // A copy would restore the settings a second time, perhaps over newer ones.
    InvertPen(const InvertPen &) = delete;
    InvertPen &operator=(const InvertPen &) = delete;

private:
    Canvas &m_page;
    int16_t m_mode, m_style, m_width, m_fill;
};

QRect around(float l, float t, float r, float b)
{
    return QRect(QPoint(int(std::floor(std::min(l, r))) - 2, int(std::floor(std::min(t, b))) - 2),
        QPoint(int(std::ceil(std::max(l, r))) + 2, int(std::ceil(std::max(t, b))) + 2));
}

} // namespace

namespace {

// The box of an object's region as last drawn, in canvas pixels; without a region, its bounds
// when `boundsWhenNoRegion`, else the empty box.
void objectBox(lmnObject &obj, bool boundsWhenNoRegion, float &l, float &t, float &r, float &b)
{
    const render::BoxL box = obj.regionBox();
    if (box == render::BoxL {} && boundsWhenNoRegion) {
        obj.Bound(l, t, r, b);
        return;
    }
    l = float(box.left);
    t = float(box.top);
    r = float(box.right);
    b = float(box.bottom);
}

} // namespace

void ToolDispatch::readActiveBox(bool boundsWhenNoRegion)
{
    if (const ObjectPtr &obj = m_state.ActiveObject)
        objectBox(*obj, boundsWhenNoRegion, XminBox, YminBox, XmaxBox, YmaxBox);
}

// ---- the arrow tool -----------------------------------------------------------------------

void ToolDispatch::arrowDown(int16_t button, int16_t shift, float x, float y)
{
    if (ArrowSuspended || m_state.CurrentObject)
        return;
    // A band whose release went elsewhere ends with the next press.
    Banding = false;
    // Remembered so that a press on empty ground with nothing active before ends without a repaint
    // or selectionChanged.
    const bool wasEmpty = !m_state.ActiveObject;
    // While a hover test has armed a drag on the selection's handles, the press keeps the
    // active object even when the point lies outside it. An object that is no longer selected
    // (Undo, Paste and Open bring other objects) has no handles to grab.
    const bool armed = (DragRotate || DragScale || DragSkew || DragMove) && m_state.ActiveObject
        && m_state.ActiveObject->Selected();
    if (!armed) {
        clearDragFlags();
        m_state.ActiveObject = ModLumeno::ObjectAt(m_state, x, y);
    }
    // A copy of the pointer, not a reference: it keeps the object alive and the same while the
    // calls and signals below may change the state's ActiveObject.
    const ObjectPtr active = m_state.ActiveObject;

    if (!active) {
        // A press on the empty page may start a band; with Shift what is selected stays.
        m_bandKeeps = (shift & 1) ? m_state.Selection : ObjectList {};
        if (button == 1 && !DropperPen && !DropperFill) {
            Banding = true;
            BandX0 = BandX1 = x;
            BandY0 = BandY1 = y;
        }
        // Comes after the copy into m_bandKeeps, from which finishBand selects the kept objects
        // again.
        DeselectAll();
        clearDragFlags();
        m_state.LockObject = false;
        if (wasEmpty)
            return;
    } else if (button == 2) {
        emit objectMenuWanted();
        return;
    } else if (button == 1 && (shift & 1)) {
        if (active->Selected()) {
            ModLumeno::RemoveFromSelection(m_state, active);
            DragRotate = DragScale = DragMove = false;
            XminBox = YminBox = XmaxBox = YmaxBox = 0;
        } else {
            ModLumeno::AddToSelection(m_state, active);
        }
    } else if (button == 1) {
        // The selection must be left alone here, since ClearSelection below would cut it down to
        // the pressed object. DragMove takes precedence over a handle flag in dragFeedback and
        // finishDrag, so the release is treated as a move.
        if (m_state.Selection.size() > 1 && active->Selected()) {
            // The whole selection will move, whichever of its objects was pressed.
            DragMove = true;
            HoverArmed = true;
            DownX = LastX = x;
            DownY = LastY = y;
            return;
        }
        ModLumeno::ClearSelection(m_state);
        ModLumeno::AddToSelection(m_state, active);
        // The lock flag mirrors the picked object; picking changes nothing in the drawing.
        m_state.LockObject = active->ObjLock();
        if (DropperPen) {
            emit penDropped(*active);
            DropperPen = false;
            SelectTool(Arrow);
        }
        if (DropperFill) {
            emit fillDropped(*active);
            DropperFill = false;
            SelectTool(Arrow);
        }
        emit styleTaken(*active);
        DownX = LastX = x;
        DownY = LastY = y;
        readActiveBox(true);
        // The edges relative to the press, so the outline can follow the pointer: edges at 100 and
        // 150 with a press at 110 give -10 and 40, and a pointer at 130 draws 120 to 170.
        GrabBox = { XminBox - DownX, YminBox - DownY, XmaxBox - DownX, YmaxBox - DownY };
        // A handle armed by hoverTest keeps its drag; otherwise a press on the object moves it.
        if (!DragScale && !DragRotate && !DragSkew) {
            DragMove = true;
            HoverArmed = true;
        }
        // An outline drawn here would be cleared at once by the repaint below; the drag
        // draws its own from the first move on.
    }

    m_editor.repaint();
    emit selectionChanged();
}

bool ToolDispatch::hoverTest(float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    // With a box from 100 to 200 across and 50 to 100 down, the centre is (150, 75): the move zone
    // spans 144 to 156 by 72 to 78, the rotate zone 218 to 222 by 72 to 78. On a small box the
    // zones overlap and the first test that matches wins, the centre before the handles.
    const float cx = L + (R - L) / 2, cy = T + (B - T) / 2;
    const auto in = [x, y](float x0, float x1, float y0, float y1) {
        return x0 <= x && x <= x1 && y0 <= y && y <= y1;
    };
    if (in(cx - 6, cx + 6, cy - 3, cy + 3)) {
        clearDragFlags();
        DragMove = true;
        HoverArmed = true;
        m_view.setPointer(kMovePointer);
        return true;
    }
    if (in(R + 18, R + 22, cy - 3, cy + 3)) {
        clearDragFlags();
        DragRotate = true;
        HoverArmed = true;
        m_view.setPointer(kRotatePointer);
        return true;
    }
    // Handles are numbered clockwise from the top left corner: odd ones are corners, even ones the
    // middles of edges. The sign tables and the outline switches go by this number.
    int16_t handle = 0;
    if (in(L - 6, L + 6, T - 6, T + 6))
        handle = 1;
    else if (in(cx - 3, cx + 3, T - 6, T))
        handle = 2;
    else if (in(R - 6, R + 6, T - 6, T + 6))
        handle = 3;
    else if (in(R - 6, R + 6, cy - 3, cy + 3))
        handle = 4;
    else if (in(R, R + 6, B, B + 6))
        handle = 5;
    else if (in(cx - 3, cx + 3, B, B + 6))
        handle = 6;
    else if (in(L - 6, L + 6, B - 6, B + 6))
        handle = 7;
    else if (in(L - 6, L + 6, cy - 3, cy + 3))
        handle = 8;
    if (handle == 0)
        return false;
    HandleIndex = handle;
    const bool corner = handle % 2 == 1;
    DragScale = corner;
    DragSkew = !corner;
    DragMove = DragRotate = false;
    HoverArmed = true;
    switch (handle) {
    case 1:
    case 5:
        m_view.setPointer(ToolView::SizeNwSePointer);
        break;
    case 3:
    case 7:
        m_view.setPointer(ToolView::SizeNeSwPointer);
        break;
    case 2:
    case 6:
        m_view.setPointer(kHorizontalPointer);
        break;
    default:
        m_view.setPointer(kVerticalPointer);
        break;
    }
    return true;
}

void ToolDispatch::arrowMove(int16_t button, float x, float y)
{
    if (ArrowSuspended || m_state.CurrentObject)
        return;
    if (Banding) {
        // The first drawBand removes the band drawn to the old corner, the second draws the new
        // one; both need the same inverted pen. A move without the left button leaves the band as
        // it is.
        if (button & 1) {
            InvertPen pen(m_view.page());
            drawBand();
            BandX1 = x;
            BandY1 = y;
            drawBand();
        }
        return;
    }
    const ObjectPtr &active = m_state.ActiveObject;
    // A locked object can be active but not dragged, so an armed drag is dropped.
    if (active && active->ObjLock()) {
        clearDragFlags();
        m_view.setPointer(kArrowPointer);
        return;
    }
    if ((button & 1) && active && HoverArmed && (DragMove || DragScale || DragSkew || DragRotate)) {
        dragFeedback(x, y);
        return;
    }
    if (!active || !HoverArmed)
        return;
    if (hoverTest(x, y))
        return;
    // While a dropper is active or a button is held, leaving the handles does not disarm them.
    if (DropperPen || DropperFill || button != 0)
        return;
    clearDragFlags();
    m_view.setPointer(kArrowPointer);
}

void ToolDispatch::drawMoveOutline(float x, float y)
{
    Canvas &page = m_view.page();
    const float l = x + GrabBox.left, t = y + GrabBox.top;
    const float r = x + GrabBox.right, b = y + GrabBox.bottom;
    page.Box(l, t, r, b);
    page.refreshArea(around(l, t, r, b));
}

void ToolDispatch::dragFeedback(float x, float y)
{
    if (!DragMove) {
        handleFeedback(x, y);
        return;
    }
    {
        InvertPen pen(m_view.page());
        // The figure at the previous position goes (before the first move that draws the figure
        // at the press point, which then stays in view until the release repaints the page).
        drawMoveOutline(LastX, LastY);
        LastX = x;
        LastY = y;
        drawMoveOutline(x, y);
    }
    m_view.MsgControl("Move X:" + fixed1(DownX) + " Y:" + fixed1(DownY) + " DX:" + fixed1(LastX)
        + " DY:" + fixed1(LastY));
}

bool ToolDispatch::finishDrag(int16_t button, float x, float y)
{
    if (!DragMove) {
        finishHandleDrag(button, x, y);
        return true;
    }
    const float zoom = m_state.CurrentZoom;
    // Pointer travel is in pixels, the move in drawing units: 30 pixels at zoom 2 move by 15.
    const float dx = (x - DownX) / zoom, dy = (y - DownY) / zoom;
    // False makes arrowUp return at once, without a repaint, a tool change or arrowReleased.
    if (dx == 0 && dy == 0)
        return false;
    moveSelection(dx, dy);
    m_view.MsgControl("Move X:" + fixed1(dx) + " Y:" + fixed1(dy));
    return true;
}

void ToolDispatch::drawBand()
{
    Canvas &page = m_view.page();
    page.Box(BandX0, BandY0, BandX1, BandY1);
    page.refreshArea(around(BandX0, BandY0, BandX1, BandY1));
}

bool ToolDispatch::finishBand(float x, float y)
{
    {
        InvertPen pen(m_view.page());
        // Drawn once more to the old corner, before BandX1 and BandY1 change, which removes it
        // from the page.
        drawBand();
    }
    Banding = false;
    BandX1 = x;
    BandY1 = y;
    const float l = std::min(BandX0, BandX1), r = std::max(BandX0, BandX1);
    const float t = std::min(BandY0, BandY1), b = std::max(BandY0, BandY1);
    // A press that hardly moved is a click on the empty page, not a band.
    if (r - l < 3 && b - t < 3) {
        m_bandKeeps.clear();
        // Both sides had to be under 3 pixels to get here: 2 by 40 is still a band. False lets
        // arrowUp go on as for an ordinary release.
        return false;
    }
    ObjectList selection = std::move(m_bandKeeps);
    m_bandKeeps.clear();
    for (const ObjectPtr &obj : selection)
        ModLumeno::AddToSelection(m_state, obj);
    ObjectPtr last = selection.empty() ? nullptr : selection.back();
    for (const ObjectPtr &obj : m_state.RootScene->SceneObjects()) {
        float bl = 0, bt = 0, br = 0, bb = 0;
        objectBox(*obj, true, bl, bt, br, bb);
        // The object must lie wholly inside, edges included; those already selected, the kept ones
        // among them, are not added twice.
        if (bl >= l && br <= r && bt >= t && bb <= b && !obj->Selected()) {
            ModLumeno::AddToSelection(m_state, obj);
            last = obj;
        }
    }
    // The scene's list runs bottom first, so the last object caught is the topmost of them; with
    // none caught it is the last of the kept ones.
    if (last) {
        m_state.ActiveObject = last;
        m_state.LockObject = last->ObjLock();
    }
    m_editor.repaint();
    if (last)
        readActiveBox(true);
    emit selectionChanged();
    return true;
}

void ToolDispatch::arrowUp(int16_t button, int16_t shift, float x, float y)
{
    if (ArrowSuspended || m_state.CurrentObject)
        return;
    if (Banding && finishBand(x, y)) {
        clearDragFlags();
        emit arrowReleased(button, shift, x, y);
        return;
    }
    const ObjectPtr active = m_state.ActiveObject;
    // A move of several objects works without an active object too, so it is decided before active
    // is looked at.
    const bool movingSelection = m_state.Selection.size() > 1 && DragMove;
    if (movingSelection) {
        LastX = x;
        LastY = y;
    }
    if (!movingSelection && !active) {
        SelectTool(Arrow);
    } else if (!active || !active->ObjLock()) {
        // Reached with an unlocked active object, or with a moving selection and no active one; a
        // locked active object holds the whole selection in place.
        m_view.page().DrawMode = Canvas::CopyPen;
        if (!finishDrag(button, x, y))
            return;
        m_editor.repaint();
        SelectTool(Arrow);
    }
    clearDragFlags();
    if (active)
        readActiveBox(false);
    emit arrowReleased(button, shift, x, y);
}

void ToolDispatch::arrowKeyUp(int16_t keyCode)
{
    if (!m_state.ActiveObject)
        return;
    float dx = 0, dy = 0;
    switch (keyCode) {
    case kKeyLeft:
        dx = -1;
        break;
    case kKeyUp:
        dy = -1;
        break;
    case kKeyRight:
        dx = 1;
        break;
    case kKeyDown:
        dy = 1;
        break;
    default:
        // Other keys move nothing, and so change nothing.
        return;
    }
    // One key moves the selection by one pixel on screen whatever the zoom: at zoom 2 that is 0.5
    // units.
    const float zoom = m_state.CurrentZoom;
    MoveSelected(dx / zoom, dy / zoom);
}

// ---- dragging the handles -------------------------------------------------------------------

// Which way a handle's drag counts along each axis: +1 the pointer's gain over the press, -1 its
// loss, 0 the axis stays at 100 %. Index 0 is no handle.
const ToolDispatch::DragSigns ToolDispatch::kScaleSigns[9] = { { 0, 0 }, { -1, -1 }, { 0, -1 },
    { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 } };
// Filled for the edge handles alone: 2 and 6 skew along x, 4 and 8 along y, with opposite signs on
// opposite edges.
const ToolDispatch::DragSigns ToolDispatch::kSkewSigns[9] = { { 0, 0 }, { 0, 0 }, { 1, 0 },
    { 0, 0 }, { 0, -1 }, { 0, 0 }, { -1, 0 }, { 0, 0 }, { 0, 1 } };

// The percentages of a drag of the current handle to (x, y): 100 plus the pointer's travel as a
// share of the box's size. False when the handle has no such drag or a box dimension it divides
// by is 0 (below 1 for the preview, which needs a real box).
bool ToolDispatch::dragPercents(
    const DragSigns (&signs)[9], float x, float y, bool preview, float &px, float &py) const
{
    if (HandleIndex < 1 || HandleIndex > 8)
        return false;
    const DragSigns s = signs[HandleIndex];
    if (s.x == 0 && s.y == 0)
        return false;
    const float w = XmaxBox - XminBox, h = YmaxBox - YminBox;
    // The preview also refuses a box with reversed sides, which the final drag accepts; 0 is
    // refused by both because it is divided by.
    const auto usable = [preview](float size) { return preview ? size > 0 : size != 0; };
    if ((s.x != 0 && !usable(w)) || (s.y != 0 && !usable(h)))
        return false;
    // Example for handle 1 on a box 100 wide: dragging 10 pixels left gives 100 + (-1) * (-10) *
    // 100 / 100 = 110, as a pull outwards enlarges.
    px = s.x == 0 ? 100 : 100 + float(s.x) * (x - DownX) * 100 / w;
    py = s.y == 0 ? 100 : 100 + float(s.y) * (y - DownY) * 100 / h;
    return true;
}

void ToolDispatch::drawPreviewBox()
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    // Corners in ring order, so that joining each to the next, with the last going back to the
    // first through % 4, closes the outline.
    const std::array<float, 4> xs { L, R, R, L }, ys { T, T, B, B };
    std::array<float, 4> px {}, py {};
    float l = 0, t = 0, r = 0, b = 0;
    for (size_t i = 0; i < 4; ++i) {
        double x, y;
        M2Ops::Apply(PreviewMatrix, xs[i], ys[i], x, y);
        px[i] = float(std::nearbyint(x));
        py[i] = float(std::nearbyint(y));
        // The first corner seeds the extremes; starting from 0 would stretch the refreshed area to
        // the page's origin.
        l = i == 0 ? px[i] : std::min(l, px[i]);
        r = i == 0 ? px[i] : std::max(r, px[i]);
        t = i == 0 ? py[i] : std::min(t, py[i]);
        b = i == 0 ? py[i] : std::max(b, py[i]);
    }
    Canvas &page = m_view.page();
    for (size_t i = 0; i < 4; ++i)
        page.Line(px[i], py[i], px[(i + 1) % 4], py[(i + 1) % 4]);
    page.refreshArea(around(l, t, r, b));
}

void ToolDispatch::PreviewRotation(float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    const double cx = L + (R - L) / 2.0, cy = T + (B - T) / 2.0;
    // The sweep starts at the right edge at the height of the press, as in finishHandleDrag, so
    // preview and result turn by the same angle. It is in degrees, while RotateAbout gets radians.
    const double a = M2Ops::SweepAngle({ cx, cy }, { R, DownY }, { x, y });
    m_view.MsgControl("Rotate Angle:" + fixed1(360 - a));
    // Nothing is drawn at 0, in the erasing call as in the drawing one, so the pair still cancels
    // out.
    if (a == 0)
        return;
    M2Ops::SetIdentity(PreviewMatrix);
    M2Ops::RotateAbout(PreviewMatrix, a * M2Ops::Pi / 180, cx, cy);
    drawPreviewBox();
}

void ToolDispatch::PreviewSkew(float kx, float ky)
{
    m_view.MsgControl(pairReadOut("Skew", kx, ky));
    float l, t, r, b;
    lmnStuff::FirstRegionBox(m_state.Selection, l, t, r, b);
    // The skew goes about a point on the edge opposite the handle: the top handle takes the bottom
    // left corner, the left one the top right.
    Anchor a;
    switch (HandleIndex) {
    case 2:
        a = { l, b };
        break;
    case 4:
    case 6:
        a = { l, t };
        break;
    case 8:
        a = { r, t };
        break;
    default:
        return;
    }
    M2Ops::SetIdentity(PreviewMatrix);
    M2Ops::SkewAbout(PreviewMatrix, kx / 100.0, ky / 100.0, a.x, a.y);
    drawPreviewBox();
}

void ToolDispatch::drawScaleOutline(float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (HandleIndex) {
    case 1:
        x1 = x, y1 = y, x2 = R, y2 = B;
        break;
    case 2:
        x1 = L, y1 = y, x2 = R, y2 = B;
        break;
    case 3:
        x1 = L, y1 = B, x2 = x, y2 = y;
        break;
    case 4:
        x1 = L, y1 = T, x2 = x, y2 = B;
        break;
    case 5:
        // Keeps the corner's distance from the pointer: with the edge at 200 and a press at 204,
        // GrabBox.right is -4 and a pointer at 250 draws to 246.
        x1 = L, y1 = T, x2 = x + GrabBox.right, y2 = y + GrabBox.bottom;
        break;
    case 6:
        x1 = L, y1 = T, x2 = R, y2 = y;
        break;
    case 7:
        x1 = x, y1 = y, x2 = R, y2 = T;
        break;
    case 8:
        x1 = x, y1 = T, x2 = R, y2 = B;
        break;
    default:
        return;
    }
    Canvas &page = m_view.page();
    page.Box(x1, y1, x2, y2);
    page.refreshArea(around(x1, y1, x2, y2));
}

void ToolDispatch::drawSkewOutline(float x, float y)
{
    float kx, ky;
    if (dragPercents(kSkewSigns, x, y, true, kx, ky))
        PreviewSkew(kx, ky);
}

void ToolDispatch::handleFeedback(float x, float y)
{
    // The figure at LastX, LastY is drawn again to erase it, then the one at the pointer is drawn.
    // This works as long as the box and the press point stay the same during the drag.
    InvertPen pen(m_view.page());
    if (DragRotate) {
        PreviewRotation(LastX, LastY);
        LastX = x;
        LastY = y;
        PreviewRotation(x, y);
        return;
    }
    const bool scale = DragScale;
    if (scale)
        drawScaleOutline(LastX, LastY);
    else
        drawSkewOutline(LastX, LastY);
    LastX = x;
    LastY = y;
    if (scale)
        drawScaleOutline(x, y);
    else
        drawSkewOutline(x, y);
    m_view.MsgControl(std::string(scale ? "Scale X:" : "Skew X:") + fixed1(DownX)
        + " Y:" + fixed1(DownY) + " DX:" + fixed1(LastX) + " DY:" + fixed1(LastY));
}

void ToolDispatch::finishHandleDrag(int16_t button, float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    if (DragRotate) {
        const double cx = L + (R - L) / 2.0, cy = T + (B - T) / 2.0;
        const auto a = float(M2Ops::SweepAngle({ cx, cy }, { R, DownY }, { x, y }));
        const float z = m_state.CurrentZoom;
        // The box is in canvas pixels and is divided by the zoom into drawing units; the angle
        // needs no such change.
        RotateSelected(a, L / z, T / z, R / z, B / z);
        m_view.MsgControl("Rotate angle:" + fixed1(a));
        return;
    }
    float px, py;
    if (DragScale) {
        // A percentage is a ratio of pixels to pixels, so the zoom drops out. Nothing is scaled if
        // dragPercents refuses the box.
        if (dragPercents(kScaleSigns, x, y, false, px, py))
            ScaleSelected(px, py);
    } else if (DragSkew && button == 1) {
        // Skewing needs the left button's release; scaling and rotating do not look at the button.
        if (dragPercents(kSkewSigns, x, y, false, px, py))
            SkewSelected(px, py);
    }
}
