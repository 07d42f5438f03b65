// Transforming the selection: the routines that append a matrix to the selected objects, the
// handles' drag feedback and release, and what the transform panel asks for.
#include "editor/ToolDispatch.h"

#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/ToolView.h"
#include "geometry/M2Ops.h"
#include "render/Canvas.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

std::string fixed1(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string pairReadOut(const char *what, double x, double y)
{
    return std::string(what) + " X:" + fixed1(x) + " Y:" + fixed1(y);
}

// The page draws feedback inverted with a dotted pen, so drawing a figure twice removes it.
class InvertPen
{
public:
    // Saves the four drawing settings before changing them. The destructor puts them back, so the
    // pen must live as long as the drawing does, and the page must outlive the pen.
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
    // A copy would write the saved settings back a second time, at the end of its own life.
    InvertPen(const InvertPen &) = delete;
    InvertPen &operator=(const InvertPen &) = delete;

private:
    Canvas &m_page;
    int16_t m_mode, m_style, m_width, m_fill;
};

QRect around(float l, float t, float r, float b)
{
    // The ends may come in either order, as when a handle is dragged past the opposite edge.
    // Rounding outward plus two pixels leaves a margin round the lines: 10.3 to 20.6 becomes 8 to
    // 23.
    return QRect(QPoint(int(std::floor(std::min(l, r))) - 2, int(std::floor(std::min(t, b))) - 2),
        QPoint(int(std::ceil(std::max(l, r))) + 2, int(std::ceil(std::max(t, b))) + 2));
}

} // namespace

// ---- the routines ---------------------------------------------------------------------------

bool ToolDispatch::transformSelection(const Matrix3 &m, float angle)
{
    bool changed = false;
    for (const ObjectPtr &obj : m_state.Selection) {
        if (!obj->Selected() || obj->ObjLock())
            continue;
        obj->AddTransformation(m);
        obj->MakeTransformation(m_state.CurrentZoom);
        // The turn itself is already in m; this keeps the object's running angle, in degrees, in
        // step with it. Scaling, skewing and mirroring pass 0.
        if (angle != 0)
            obj->setAngle(obj->Angle() + angle);
        changed = true;
    }
    if (changed) {
        m_editor.changed();
        m_editor.repaint();
    }
    return changed;
}

// The box is in unzoomed units and serves only for its centre. The matrix takes radians, the
// objects' running angle degrees.
bool ToolDispatch::RotateSelected(float angle, float L, float T, float R, float B)
{
    Matrix3 m;
    M2Ops::RotateAbout(m, angle * M2Ops::Pi / 180, (L + R) / 2.0, (T + B) / 2.0);
    return transformSelection(m, angle);
}

namespace {

struct Anchor
{
    double x = 0, y = 0;
};

// The point a handle keeps in place: the opposite corner or edge; 9 is the box's centre.
Anchor scaleAnchor(int16_t handle, float L, float T, float R, float B)
{
    // Handles run clockwise from 1, the top left corner, to 8, the left edge. Dragging an edge
    // handle keeps the other axis at 100 %, so the anchor's coordinate on that axis has no effect.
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

// Corners have no skew anchor; their zero entries in kSkewSigns make dragPercents refuse them
// first.
Anchor skewAnchor(int16_t handle, float L, float T, float R, float B)
{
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

// Takes percentages, 100 leaving an axis as it is. HandleIndex must be set beforehand, since it
// picks the point that stays put. The box members are in canvas pixels, hence the division by the
// zoom.
bool ToolDispatch::ScaleSelected(float sx, float sy)
{
    m_view.MsgControl(pairReadOut("Scale", sx, sy));
    const float z = m_state.CurrentZoom;
    const Anchor a = scaleAnchor(HandleIndex, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
    Matrix3 m;
    M2Ops::ScaleAbout(m, sx / 100.0, sy / 100.0, a.x, a.y);
    return transformSelection(m, 0);
}

bool ToolDispatch::SkewSelected(float kx, float ky)
{
    m_view.MsgControl(pairReadOut("Skew", kx, ky));
    const float z = m_state.CurrentZoom;
    const Anchor a = skewAnchor(HandleIndex, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
    Matrix3 m;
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
    active->Bound(l, t, r, b);
    const float z = m_state.CurrentZoom;
    // The two 90s form a direction, of which only the ratio counts. v alone gives a horizontal
    // line, swapping top and bottom; h alone a vertical one, swapping left and right; both give a
    // diagonal.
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
        // The running angle is reset along with the matrix, because transformSelection adds to
        // both.
        obj->setAngle(0);
        obj->ClearTransformation();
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
    // Reloads the box members from the active object, so the whole selection turns about that
    // object's centre.
    active->Bound(XminBox, YminBox, XmaxBox, YmaxBox);
    const float z = m_state.CurrentZoom;
    RotateSelected(t_Angle, XminBox / z, YminBox / z, XmaxBox / z, YmaxBox / z);
}

void ToolDispatch::TransformScale(float X_scale, float Y_Scale)
{
    // 9 makes the box's centre the anchor for this call; 0 afterwards means no handle.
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

// Despite their names, the parameters are mirror flags: the first picks the horizontal mirror
// line, the second the vertical one.
void ToolDispatch::TransformMirror(int16_t X_Skew, int16_t Y_Skew)
{
    MirrorSelected(X_Skew, Y_Skew);
}

// ---- dragging the handles -------------------------------------------------------------------

// Which way a handle's drag counts along each axis: +1 the pointer's gain over the press, -1 its
// loss, 0 the axis stays at 100 %. Index 0 is no handle.
const ToolDispatch::DragSigns ToolDispatch::kScaleSigns[9] = { { 0, 0 }, { -1, -1 }, { 0, -1 },
    { 1, -1 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 } };
// The signs make the dragged edge follow the pointer. On a 100 by 100 box, handle 2 moved 20 right
// gives kx = 120; the factor -0.2 times the top edge's offset of -100 from the anchor shifts that
// edge 20 right. Handle 6 lies below its anchor and needs the opposite sign.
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
    // The preview needs a size above 0, while the release also takes a negative one. An axis with
    // sign 0 is not tested, so a box without height can still be widened by handle 4.
    const auto usable = [preview](float size) { return preview ? size > 0 : size != 0; };
    if ((s.x != 0 && !usable(w)) || (s.y != 0 && !usable(h)))
        return false;
    // Travel and size are both in canvas pixels, so the zoom cancels out. On a box 200 wide,
    // handle 4 moved 50 right gives 100 + 50 * 100 / 200 = 125, as does handle 8 moved 50 left.
    px = s.x == 0 ? 100 : 100 + float(s.x) * (x - DownX) * 100 / w;
    py = s.y == 0 ? 100 : 100 + float(s.y) * (y - DownY) * 100 / h;
    return true;
}

// PreviewMatrix must be set first, and in canvas pixels, like the box it is applied to.
void ToolDispatch::drawPreviewBox()
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    const std::array<float, 4> xs { L, R, R, L }, ys { T, T, B, B };
    std::array<float, 4> px {}, py {};
    float l = 0, t = 0, r = 0, b = 0;
    for (size_t i = 0; i < 4; ++i) {
        double x, y;
        M2Ops::Apply(PreviewMatrix, xs[i], ys[i], x, y);
        px[i] = float(std::nearbyint(x));
        py[i] = float(std::nearbyint(y));
        // A turned or skewed box reaches beyond its old edges, so the repaint area comes from the
        // mapped corners.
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
    // The sweep starts at the ray through the right edge at the height of the press.
    // finishHandleDrag measures it the same way, so the release matches the preview.
    const double a = M2Ops::SweepAngle({ cx, cy }, { R, DownY }, { x, y });
    m_view.MsgControl("Rotate Angle:" + fixed1(360 - a));
    // The erasing call for the same point stops here too, so drawing and erasing stay paired.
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
    // The corners are chosen as in skewAnchor, but without dividing by the zoom, because
    // PreviewMatrix acts on canvas pixels.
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
    // The pointer replaces the edges its handle moves, and the opposite ones stay. The corners may
    // end up swapped, which around() allows for.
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
    // The pen must cover both drawings: the first inverts the old figure away, the second shows
    // the new one. LastX and LastY must therefore hold the point last drawn, and change only
    // between the two.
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
    // Written last, so it replaces the read-out from PreviewSkew. DX and DY are the pointer's new
    // position, X and Y the press point.
    m_view.MsgControl(std::string(scale ? "Scale X:" : "Skew X:") + fixed1(DownX)
        + " Y:" + fixed1(DownY) + " DX:" + fixed1(LastX) + " DY:" + fixed1(LastY));
}

void ToolDispatch::finishHandleDrag(int16_t button, float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
    if (DragRotate) {
        const double cx = L + (R - L) / 2.0, cy = T + (B - T) / 2.0;
        const auto a = float(M2Ops::SweepAngle({ cx, cy }, { R, DownY }, { x, y }));
        // The zoom does not alter an angle, so only the box is converted to unzoomed units.
        const float z = m_state.CurrentZoom;
        RotateSelected(a, L / z, T / z, R / z, B / z);
        m_view.MsgControl("Rotate angle:" + fixed1(a));
        return;
    }
    // These stay unset when dragPercents returns false, and then nothing is applied. Scaling
    // ignores the button, skewing needs button 1.
    float px, py;
    if (DragScale) {
        if (dragPercents(kScaleSigns, x, y, false, px, py))
            ScaleSelected(px, py);
    } else if (DragSkew && button == 1) {
        if (dragPercents(kSkewSigns, x, y, false, px, py))
            SkewSelected(px, py);
    }
}
