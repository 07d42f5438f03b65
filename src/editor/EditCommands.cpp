// The editing commands of the canvas: the clipboard, stacking order, locking, the fill rule,
// the context menu's point editing, curve conversion and property box, and editing a text.
#include "editor/ToolDispatch.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/EditorState.h"
#include "editor/ModLumeno.h"
#include "editor/ToolView.h"
#include "geometry/M2Ops.h"
#include "render/Canvas.h"
#include "render/NullDC.h"
#include "render/TextRendering.h"
#include "tools/LmText.h"

namespace {

void reportError(const ConversionError &e, const char *what)
{
    ui().messageBox("Error " + std::to_string(e.number()) + " " + what + ".\r\n" + e.description(),
        UiServices::Buttons::OK, UiServices::Icon::Error);
}

// The plain number-to-text rule: a leading blank stands where a minus sign would.
std::string plainNumber(float v)
{
    return (v < 0 ? "" : " ") + vb::formatReal(v);
}

std::string plainNumber(int64_t v)
{
    return (v < 0 ? "" : " ") + std::to_string(v);
}

// A text object's outline as the page draws it at the zoom, in whole canvas pixels.
PointList textOutline(lmnObject &obj, float zoom)
{
    float xmin, ymin, xmax, ymax;
    obj.Bound(xmin, ymin, xmax, ymax);
    FontSpec font;
    font.Name = obj.Name();
    font.Size = float(obj.Size()) * zoom;
    font.Bold = obj.Bold();
    font.Italic = obj.Italic();
    font.Underline = obj.Underline();
    font.Strikethrough = obj.Strikethrough();
    font.Weight = obj.Weight();
    font.Charset = obj.Charset();
    render::NullDC dc;
    dc.beginPath();
    render::DrawRotatedText(dc, (xmin + xmax) / 2, (ymin + ymax) / 2, obj.TextDraw(), font,
        int(vb::roundHalfEven(double(obj.Angle()) * -10.0)));
    dc.endPath();
    const render::PathData path = dc.path();
    PointList points;
    for (size_t i = 0; i < path.points.size(); ++i) {
        points.x.push_back(float(path.points[i].x()));
        points.y.push_back(float(path.points[i].y()));
        points.types.push_back(path.types[i]);
    }
    return points;
}

} // namespace

// ---- the clipboard --------------------------------------------------------------------------

// The active object left the drawing: a drag armed over it goes too, so the next press picks
// afresh.
void ToolDispatch::forgetActiveObject()
{
    m_state.ActiveObject = nullptr;
    clearDragFlags();
    HoverArmed = false;
}

// Copying changes nothing in the drawing, so it is no change to record: only the enabling of
// Paste follows.
void ToolDispatch::CopyObject()
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return;
    m_state.CopiedText = active->Serialization();
    ui().clearClipboard();
    ui().setClipboardText(m_state.CopiedText);
    emit selectionChanged();
}

void ToolDispatch::CutObject()
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return;
    m_state.CopiedText = active->Serialization();
    ui().clearClipboard();
    ui().setClipboardText(m_state.CopiedText);
    DeleteSelection();
    forgetActiveObject();
    emit selectionChanged();
}

// The drawing is read again with the clipboard's objects on top. It is read into a new scene and
// takes the old one's place only when the whole text could be read, so a broken clipboard text
// leaves the drawing as it was. The objects of the old scene are gone, so the pasted objects,
// where their text put them, become the selection: the user sees what arrived and can move it.
void ToolDispatch::PasteObject()
{
    const std::string text = ui().clipboardText();
    std::shared_ptr<lmnScene> scene;
    try {
        scene = DrawingFile::PastedScene(*m_state.RootScene, text);
    } catch (const ConversionError &e) {
        reportError(e, "pasting the drawing");
        return;
    }
    DeselectAll();
    forgetActiveObject();
    m_state.LockObject = false;
    const size_t kept = m_state.RootScene->SceneObjects().size();
    m_state.RootScene = std::move(scene);
    ModLumeno::RetransformAll(m_state);
    m_editor.changed();
    const ObjectList &objects = m_state.RootScene->SceneObjects();
    for (size_t i = kept; i < objects.size(); ++i)
        ModLumeno::AddToSelection(m_state, objects[i]);
    if (objects.size() > kept) {
        m_state.ActiveObject = objects.back();
        m_state.LockObject = m_state.ActiveObject->ObjLock();
    }
    // The drawing is drawn first: the box of the active object comes from its drawing.
    m_editor.repaint();
    readActiveBox(true);
    emit selectionChanged();
}

void ToolDispatch::ClearObject()
{
    ui().clearClipboard();
    emit selectionChanged();
}

// ---- stacking, lock, fill rule --------------------------------------------------------------

void ToolDispatch::SetObjectOrder(int16_t mOrder)
{
    lmnScene &root = *m_state.RootScene;
    const ObjectList before = root.SceneObjects();
    switch (mOrder) {
    case 0:
        root.MoveToFront(m_state.Selection);
        break;
    case 1:
        root.MoveToBack(m_state.Selection);
        break;
    case 2:
        root.MoveToFoward(m_state.Selection);
        break;
    case 3:
        root.MoveToBackward(m_state.Selection);
        break;
    default:
        break;
    }
    // An order that stayed as it was is no change worth an undo step.
    if (root.SceneObjects() != before)
        m_editor.changed();
    m_editor.repaint();
}

void ToolDispatch::SetActiveLock(bool value)
{
    m_state.LockObject = value;
    const ObjectPtr &active = m_state.ActiveObject;
    if (active) {
        const bool was = active->ObjLock();
        active->setObjLock(value);
        m_state.LockObject = active->ObjLock();
        if (was != m_state.LockObject)
            m_editor.changed();
        m_editor.repaint();
    }
    emit selectionChanged();
}

void ToolDispatch::SetActiveFillMode(int32_t fillMode)
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active || active->FillMode() == fillMode)
        return;
    active->setFillMode(fillMode);
    // The fill rule is saved with the object, so it is a change like any other.
    m_editor.changed();
    m_editor.repaint();
}

// ---- point editing, curve conversion, properties --------------------------------------------

void ToolDispatch::EditPoints()
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return;
    float xmin, ymin, xmax, ymax;
    active->Bound(xmin, ymin, xmax, ymax);
    const std::string answer = ui().inputBox("Number of points (3-20)", "Polygon");
    if (answer.empty())
        return;
    const double number = vb::leadingNumber(answer);
    if (number < 3 || number > 20)
        return;
    const int n = int(vb::roundHalfEven(number));
    // The box is in canvas pixels; the object keeps drawing units.
    const double z = m_state.CurrentZoom;
    const std::vector<PathPoint> corners
        = lmnStuff::EllipsePolygon(n, xmin / z, ymin / z, xmax / z, ymax / z);
    PointList points;
    for (int i = 0; i < n; ++i) {
        points.x.push_back(float(corners[size_t(i)].x));
        points.y.push_back(float(corners[size_t(i)].y));
        points.types.push_back(i == 0 ? 6 : i == n - 1 ? 3 : 2);
    }
    active->NewPoint(points);
    active->MakeTransformation(m_state.CurrentZoom);
    // The new outline is saved with the drawing: a change to record and show.
    m_editor.changed();
    m_editor.repaint();
}

std::string ToolDispatch::MakeCurveText() const
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return {};
    const int32_t t = active->TypeDraw();
    PointList points;
    if (t >= 0 && t <= 5)
        points = active->ReadPoint();
    else if (t == TypeDraw::Text)
        points = textOutline(*active, m_state.CurrentZoom);
    const int n = points.count();
    if (n == 0)
        return {};

    std::string s = "PolyDraw(PolyDraw(";
    auto item = [&s](const char *name, const std::string &value) {
        s += ' ';
        s += name;
        s += '(';
        s += value;
        s += ')';
    };
    auto whole = [](int64_t v) { return std::to_string(v); };
    auto real = [](float v) { return vb::formatReal(v); };
    item("DrawWidth", whole(active->DrawWidth()));
    item("DrawStyle", whole(active->DrawStyle()));
    item("ForeColor", whole(active->ForeColor()));
    item("FillColor", whole(active->FillColor()));
    item("FillColor2", whole(active->FillColor2()));
    item("FillMode", whole(active->FillMode()));
    item("Pattern", active->Pattern());
    item("Gradient", whole(active->Gradient()));
    item("FillStyle", whole(active->FillStyle()));
    item("TypeDraw", "9");
    item("TextDraw", "");
    item("CurrentX", real(active->CurrentX()));
    item("CurrentY", real(active->CurrentY()));
    item("TypeFill", whole(active->TypeFill()));
    item("ObjLock", active->ObjLock() ? "True" : "False");
    item("Blend", whole(active->Blend()));
    s += " Shade(False) AlingText(0) Bold(0) Charset(0) Italic(0) Name() Size(0) "
         "Strikethrough(0) Underline(0) Weight(400)";
    item("Angle", real(active->Angle()));
    s += "\rTransformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(" + whole(n) + ")";
    for (int i = 0; i < n; ++i) {
        const auto at = size_t(i);
        s += "\r\n    X(" + whole(int64_t(vb::roundHalfEven(points.x[at]))) + ") Y("
            + whole(int64_t(vb::roundHalfEven(points.y[at]))) + ") P("
            + whole(at < points.types.size() ? points.types[at] : 2) + ")";
    }
    return s + "))";
}

// The new path is read from its text and takes the place of the object it was asked for (the
// active one, selected or not: the object menu asks for the object under the pointer) on top of
// the drawing in one change; the other objects stay. The user's clipboard plays no part.
void ToolDispatch::MakeCurve()
{
    const std::string text = MakeCurveText();
    if (text.empty())
        return;
    std::shared_ptr<lmnScene> made;
    try {
        made = DrawingFile::SceneFromSnapshot("Scene(" + text + ")", m_state.RootScene->factory());
    } catch (const ConversionError &e) {
        reportError(e, "making the curve");
        return;
    }
    m_state.RootScene->RemoveObjects({ m_state.ActiveObject });
    ModLumeno::ClearSelection(m_state);
    forgetActiveObject();
    for (const ObjectPtr &obj : made->SceneObjects()) {
        obj->MakeTransformation(m_state.CurrentZoom);
        m_state.RootScene->append(obj);
    }
    m_editor.changed();
    m_editor.repaint();
}

void ToolDispatch::Property()
{
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active)
        return;
    float xmin, ymin, xmax, ymax;
    active->Bound(xmin, ymin, xmax, ymax);
    const std::string text = "StartX:" + plainNumber(xmin) + " - StartY:" + plainNumber(ymin)
        + "\rEndX:" + plainNumber(xmax) + " - EndY:" + plainNumber(ymax) + "\r" + active->Info()
        + "\rFillColor1:" + plainNumber(int64_t(active->FillColor()))
        + "\rFillColor2:" + plainNumber(int64_t(active->FillColor2()))
        + "\rForeColor:" + plainNumber(int64_t(active->ForeColor()))
        + "\rFillMode:" + plainNumber(int64_t(active->FillMode()))
        + "\rFillStyle:" + plainNumber(int64_t(active->FillStyle()))
        + "\rGradient:" + plainNumber(int64_t(active->Gradient()))
        + "\rBlend:" + plainNumber(int64_t(active->Blend())) + "\rPattern:" + active->Pattern();
    ui().messageBox(text, UiServices::Buttons::OK, UiServices::Icon::Information, Editor::AppTitle);
}

// ---- text ----------------------------------------------------------------------------------

bool ToolDispatch::EditText()
{
    const ObjectPtr obj = m_state.ActiveObject;
    if (!obj)
        return false;
    const int32_t kind = obj->TypeDraw();
    if (kind != TypeDraw::Text && kind != TypeDraw::TextFrame)
        return false;
    // Bold stays out: the weight says it.
    FontSpec font;
    font.Name = obj->Name();
    font.Size = float(obj->Size());
    font.Italic = obj->Italic();
    font.Underline = obj->Underline();
    font.Strikethrough = obj->Strikethrough();
    font.Weight = obj->Weight();
    font.Charset = obj->Charset();
    std::string text = obj->TextDraw();
    int16_t alignment = obj->AlingText();
    // Where the text stands, read before its font and text change.
    const auto shape = std::dynamic_pointer_cast<LmText>(obj);
    const QPointF anchor = shape ? shape->textAnchor() : QPointF();
    if (ui().ShowForm(font, text, alignment))
        return false;

    font.Size = float(LmText::wholeSize(font.Size));
    obj->setBold(font.Bold);
    obj->setCharset(font.Charset);
    obj->setItalic(font.Italic);
    obj->setName(font.Name);
    obj->setSize(int16_t(font.Size));
    obj->setStrikethrough(font.Strikethrough);
    obj->setUnderline(font.Underline);
    obj->setWeight(font.Weight);
    obj->setTextDraw(text);
    obj->setAlingText(alignment);
    Canvas &page = m_view.page();
    page.font = font;
    if (kind == TypeDraw::Text && shape) {
        const float zoom = m_state.CurrentZoom;
        page.CurrentX = float(anchor.x()) * zoom;
        page.CurrentY = float(anchor.y()) * zoom;
        const PointList glyphs = LmText::outline(font, anchor, text);
        if (glyphs.count() == 0) {
            // A text without ink could be neither seen nor picked again.
            m_state.RootScene->RemoveObjects({ obj });
            ModLumeno::RemoveFromSelection(m_state, obj);
            m_state.ActiveObject = nullptr;
            XminBox = YminBox = XmaxBox = YmaxBox = 0;
        } else {
            obj->NewPoint(glyphs);
            obj->MakeTransformation(zoom);
        }
    }
    // Unsaved work and an undo step like any other change of the drawing.
    m_editor.changed();
    UnSelectAllObject();
    return true;
}
