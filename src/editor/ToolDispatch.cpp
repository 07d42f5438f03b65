#include "editor/ToolDispatch.h"

#include "base/UiServices.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/ToolView.h"
#include "geometry/M2Ops.h"
#include "render/Canvas.h"
#include "render/Region.h"
#include "tools/LmPolygon.h"
#include "tools/LmText.h"
#include "tools/lmnCurve.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"
#include "tools/lmnScribble.h"

#include <QEventLoop>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char *kSelectObject = "Select object";
// How a chain placed click by click ends, said after its tool's hint.
constexpr const char *kHowToFinish = " - Enter, a double click or the right button finishes";

// Key codes.
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyEscape = 27;
constexpr int16_t kKeyLeft = 37;
constexpr int16_t kKeyUp = 38;
constexpr int16_t kKeyRight = 39;
constexpr int16_t kKeyDown = 40;
constexpr int16_t kKeyDelete = 46;
constexpr int16_t kKeyMultiply = 106;

// Pointer pictures.
constexpr int16_t kArrowPointer = 0;
constexpr int16_t kDropperPointer = 11;
constexpr int16_t kRotatePointer = 12;
constexpr int16_t kHorizontalPointer = 13;
constexpr int16_t kVerticalPointer = 14;
constexpr int16_t kMovePointer = 19;

std::string fixed1(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The shape objects' start settings: their own pen and fill, not the canvas's current ones.
void giveStartSettings(ShapeObject &shape, int32_t typeDraw)
{
    ObjectProperties &p = shape.m_Pending;
    p.DrawStyle = DrawStyle::Solid;
    p.DrawWidth = 1;
    p.FillColor = RGBColor(255, 255, 255);
    p.FillStyle = FillStyle::Transparent;
    p.ForeColor = RGBColor(0, 0, 0);
    p.TypeDraw = typeDraw;
    p.Shade = vb::False;
}

template <typename Shape> std::shared_ptr<Shape> startShape(int32_t typeDraw)
{
    auto shape = std::make_shared<Shape>();
    giveStartSettings(*shape, typeDraw);
    return shape;
}

} // namespace

ToolDispatch::ToolDispatch(Editor &editor, ToolView &view)
    : m_editor(editor)
    , m_state(editor.state())
    , m_view(view)
{ }

ToolDispatch::~ToolDispatch()
{
    *m_alive = false;
    if (m_editLoop)
        m_editLoop->quit();
    if (auto shape = std::dynamic_pointer_cast<ShapeObject>(m_state.CurrentObject)) {
        shape->setCanvas(nullptr);
        shape->setHost(nullptr);
    }
}

std::shared_ptr<ShapeObject> ToolDispatch::attachedShape() const
{
    auto shape = std::dynamic_pointer_cast<ShapeObject>(m_state.CurrentObject);
    if (shape && shape->canvas() == &m_view.page())
        return shape;
    return nullptr;
}

// ---- choosing a tool ----------------------------------------------------------------------

namespace {

// What each drawing tool starts: its shape with its kind and flags, the pointer over the page and
// the hint in the status bar.
struct ShapeTool
{
    int16_t tool;
    std::shared_ptr<ShapeObject> (*make)();
    int16_t pointer;
    const char *hint;
    // Chains placed click by click say how they end.
    bool sayHowToFinish;
};

template <typename Shape, int32_t typeDraw, int16_t isClosed = vb::False, int16_t isBox = vb::False>
std::shared_ptr<ShapeObject> make()
{
    auto shape = startShape<Shape>(typeDraw);
    if constexpr (requires { shape->IsClosed; })
        shape->IsClosed = isClosed;
    if (isBox != vb::False)
        shape->IsBox = isBox;
    return shape;
}

const ShapeTool kShapeTools[] = {
    { ToolDispatch::Polyline, make<lmnPolygon, TypeDraw::Polyline>, 1, "Draw Line or Polyline",
        true },
    { ToolDispatch::FreePolygon, make<lmnPolygon, TypeDraw::FreePolygon, vb::True>, 3,
        "Draw free Polygon", true },
    { ToolDispatch::FreeLine, make<lmnScribble, TypeDraw::Scribble>, 2, "Draw free line", false },
    { ToolDispatch::FreeLineClosed, make<lmnScribble, TypeDraw::Scribble, vb::True>, 2,
        "Draw free line close", false },
    { ToolDispatch::Curve, make<lmnCurve, TypeDraw::Curve>, 6, "Select 4 point to draw curve",
        true },
    { ToolDispatch::Rectangle, make<lmnLine, TypeDraw::RectAngle, vb::False, vb::True>, 5,
        "Press and Hold ''Ctrl'' Button to make a Cube", false },
    { ToolDispatch::RegularPolygon, make<LmPolygon, TypeDraw::Polygon, vb::False, vb::True>, 4,
        "Press and Hold ''Ctrl'' Button to make a Polygon", false },
    { ToolDispatch::Ellipse, make<lmnEllipse, TypeDraw::Ellipse>, 6,
        "Press and Hold ''Ctrl'' Button to make a Circle", false },
    { ToolDispatch::Text, make<LmText, TypeDraw::Text, vb::False, vb::True>, 7,
        "Select position for text", false },
};

} // namespace

ObjectPtr ToolDispatch::makeShape(int16_t index, int16_t &pointer, std::string &hint) const
{
    for (const ShapeTool &t : kShapeTools) {
        if (t.tool != index)
            continue;
        pointer = t.pointer;
        hint = t.hint;
        if (t.sayHowToFinish)
            hint += kHowToFinish;
        return t.make();
    }
    return nullptr;
}

void ToolDispatch::SelectTool(int16_t index)
{
    // The shape being built, or an object whose points are being edited, goes into the
    // drawing first: what the user sees is never thrown away with the tool.
    m_choosingTool = true;
    finishEditing();
    m_choosingTool = false;
    ArrowSuspended = true;
    // The selection marks go from the page when another tool takes it.
    bool repaint = false;
    if (index != Arrow) {
        repaint = !m_state.Selection.empty();
        DeselectAll();
    }

    std::string hint;
    switch (index) {
    case Arrow:
    case Dropper:
        m_view.setPointer(index == Arrow ? kArrowPointer : kDropperPointer);
        hint = kSelectObject;
        ArrowSuspended = false;
        break;
    case PenPanel:
        emit penPanelWanted();
        break;
    case FillPanel:
        emit fillPanelWanted();
        break;
    case PointEdit:
        m_tool = index;
        if (repaint)
            m_editor.repaint();
        emit toolChosen(index);
        editPoints();
        return;
    default: {
        int16_t pointer = kArrowPointer;
        if (ObjectPtr shape = makeShape(index, pointer, hint)) {
            m_state.CurrentObject = shape;
            m_view.setPointer(pointer);
        }
        break;
    }
    }
    m_tool = index;

    if (auto shape = std::dynamic_pointer_cast<ShapeObject>(m_state.CurrentObject)) {
        Canvas &page = m_view.page();
        page.view.zoom = m_state.CurrentZoom;
        shape->setHost(&m_editor);
        shape->setCanvas(&page);
    }
    if (repaint)
        m_editor.repaint();
    m_view.MsgControl(hint);
    emit toolChosen(index);
}

std::shared_ptr<ShapeObject> ToolDispatch::editedShape() const
{
    if (!m_state.PointEditActive)
        return nullptr;
    auto shape = std::dynamic_pointer_cast<ShapeObject>(m_state.EditedObject);
    return shape && shape->canvas() == &m_view.page() ? shape : nullptr;
}

void ToolDispatch::finishEditing()
{
    auto shape = std::dynamic_pointer_cast<ShapeObject>(m_state.CurrentObject);
    if (!shape)
        return;
    // The arrow comes back once, here, not from inside the shape's own ending.
    const bool choosing = m_choosingTool;
    m_choosingTool = true;
    finishPointEditing();
    if (m_state.CurrentObject == shape)
        shape->finish();
    // Whatever the shape did, it listens to the page no longer.
    shape->setCanvas(nullptr);
    shape->setHost(nullptr);
    if (m_state.CurrentObject == shape)
        m_state.CurrentObject = nullptr;
    m_choosingTool = choosing;
    if (!choosing)
        SelectTool(Arrow);
}

void ToolDispatch::shapeEnded()
{
    if (!m_choosingTool)
        SelectTool(Arrow);
}

void ToolDispatch::finishPointEditing()
{
    if (auto edited = editedShape()) {
        edited->LostFocus();
        edited->showFeedback();
        checkPointEditingEnded();
    }
}

void ToolDispatch::checkPointEditingEnded()
{
    if (m_editLoop && !editedShape())
        m_editLoop->quit();
}

void ToolDispatch::editPoints()
{
    const ObjectPtr active = m_state.ActiveObject;
    if (!active || active->ObjLock())
        return;
    switch (active->TypeDraw()) {
    case TypeDraw::Polygon:
    case TypeDraw::RectAngle:
    case TypeDraw::Ellipse:
    case TypeDraw::Text:
    case TypeDraw::TextFrame:
        return;
    default:
        break;
    }
    auto shape = std::dynamic_pointer_cast<ShapeObject>(active);
    if (!shape || !shape->takesPointEditing() || m_state.PointEditActive)
        return;
    Canvas &page = m_view.page();
    const float zoom = m_state.CurrentZoom;
    PointList points = shape->ReadTrPoint(zoom);
    if (points.count() < shape->fewestPoints())
        return;

    m_state.PointEditActive = true;
    m_state.EditedObject = active;
    ModLumeno::AddToSelection(m_state, active);
    // Page events go to the edited object as to a shape being drawn.
    m_state.CurrentObject = active;
    page.view.zoom = zoom;
    shape->setHost(&m_editor);
    shape->setCanvas(&page);
    ModLumeno::DeleteSelected(m_state);
    shape->NewTrPoint(points);
    shape->DrawPoint();
    shape->showFeedback();
    ArrowSuspended = true;
    emit selectionChanged();

    if (editedShape()) {
        const std::shared_ptr<bool> alive = m_alive;
        QEventLoop wait;
        m_editLoop = &wait;
        wait.exec();
        if (!*alive)
            return;
        m_editLoop = nullptr;
    }
    m_state.PointEditActive = false;
    m_state.EditedObject = nullptr;
    m_editor.repaint();
    emit selectionChanged();
}

void ToolDispatch::ChooseTool(int16_t index)
{
    SelectTool(index);
    if (index == PointEdit || index == PenPanel || index == FillPanel)
        SelectTool(Arrow);
}

int16_t ToolDispatch::shortcutTool(int16_t keyCode, int16_t shift)
{
    if (shift & (2 | 4))
        return 0;
    const bool shifted = (shift & 1) != 0;
    if (keyCode == kKeyMultiply)
        return RegularPolygon;
    switch (keyCode) {
    case 'L':
        return shifted ? FreePolygon : Polyline;
    case 'P':
        return shifted ? FreeLineClosed : FreeLine;
    default:
        break;
    }
    if (shifted)
        return 0;
    switch (keyCode) {
    case 'S':
        return Arrow;
    case 'N':
        return PointEdit;
    case 'B':
        return Curve;
    case 'R':
        return Rectangle;
    case 'E':
        return Ellipse;
    case 'T':
        return Text;
    default:
        return 0;
    }
}

// ---- selection ----------------------------------------------------------------------------

void ToolDispatch::DeselectAll()
{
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

void ToolDispatch::UnSelectAllObject()
{
    m_state.RootScene->DeselectAllObject(m_state.Selection);
    m_editor.repaint();
    emit selectionChanged();
}

bool ToolDispatch::IsSelectObject() const
{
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
    bool moved = false;
    for (const ObjectPtr &obj : m_state.Selection) {
        if (!obj->Selected() || obj->ObjLock())
            continue;
        obj->AddTransformation(move);
        obj->MakeTransformation(m_state.CurrentZoom);
        moved = true;
    }
    if (moved)
        m_editor.changed();
    return moved;
}

bool ToolDispatch::MoveSelected(float dx, float dy)
{
    if (!moveSelection(dx, dy))
        return false;
    m_editor.repaint();
    return true;
}

void ToolDispatch::readActiveBox(bool boundsWhenNoRegion)
{
    const ObjectPtr &obj = m_state.ActiveObject;
    if (!obj)
        return;
    const render::Region *region = obj->hRegion();
    const render::BoxL box = region ? region->box() : render::BoxL {};
    if (box == render::BoxL {} && boundsWhenNoRegion) {
        obj->Bound(XminBox, YminBox, XmaxBox, YmaxBox);
        return;
    }
    XminBox = float(box.left);
    YminBox = float(box.top);
    XmaxBox = float(box.right);
    YmaxBox = float(box.bottom);
}

// ---- page events --------------------------------------------------------------------------

void ToolDispatch::MouseDown(int16_t button, int16_t shift, float x, float y)
{
    if (auto shape = attachedShape()) {
        shape->MouseDown(button, shift, x, y);
        shape->showFeedback();
        checkPointEditingEnded();
        return;
    }
    arrowDown(button, shift, x, y);
}

void ToolDispatch::MouseMove(int16_t button, int16_t shift, float x, float y)
{
    if (auto shape = attachedShape()) {
        shape->MouseMove(button, shift, x, y);
        shape->showFeedback();
        checkPointEditingEnded();
        return;
    }
    arrowMove(button, x, y);
}

void ToolDispatch::MouseUp(int16_t button, int16_t shift, float x, float y)
{
    if (auto shape = attachedShape()) {
        shape->MouseUp(button, shift, x, y);
        shape->showFeedback();
        checkPointEditingEnded();
        return;
    }
    arrowUp(button, shift, x, y);
}

bool ToolDispatch::KeyDown(int16_t keyCode, int16_t shift)
{
    const auto shape = attachedShape();
    // Enter ends a chain placed click by click, as the right button does.
    const bool endsChain = keyCode == kKeyEnter && std::dynamic_pointer_cast<lmnPolygon>(shape);
    if (keyCode == kKeyEscape || endsChain) {
        if (!shape)
            return false;
        m_usedKey = keyCode;
        finishEditing();
        return true;
    }
    const int16_t tool = shortcutTool(keyCode, shift);
    if (tool == 0)
        return false;
    m_usedKey = keyCode;
    ChooseTool(tool);
    return true;
}

bool ToolDispatch::wantsKey(int16_t keyCode) const
{
    return keyCode == kKeyDelete && attachedShape();
}

void ToolDispatch::KeyUp(int16_t keyCode, int16_t shift)
{
    if (keyCode != 0 && keyCode == m_usedKey) {
        m_usedKey = 0;
        return;
    }
    // The shape on the page takes its keys itself: Delete removes its chosen vertex.
    if (auto shape = attachedShape()) {
        shape->KeyUp(keyCode, shift);
        shape->showFeedback();
        checkPointEditingEnded();
        return;
    }
    if (keyCode == kKeyDelete)
        DeleteSelection();
    if (ArrowSuspended || m_state.CurrentObject)
        return;
    arrowKeyUp(keyCode);
}

void ToolDispatch::LostFocus()
{
    if (attachedShape())
        finishEditing();
}

void ToolDispatch::Repainted()
{
    if (auto shape = attachedShape()) {
        shape->Repainted();
        shape->showFeedback();
    }
}

// ---- text editing -------------------------------------------------------------------------

void ToolDispatch::DoubleClick()
{
    // A double click ends a chain placed click by click, as Enter does.
    if (std::dynamic_pointer_cast<lmnPolygon>(attachedShape()) && !m_state.PointEditActive) {
        finishEditing();
        return;
    }
    // While a drawing tool is building its shape, a quick second click is the tool's: the
    // object picked before the tool was chosen is not the user's target.
    const ObjectPtr &active = m_state.ActiveObject;
    if (!active || m_state.CurrentObject)
        return;
    const int32_t kind = active->TypeDraw();
    if (kind == TypeDraw::Text || kind == TypeDraw::TextFrame)
        EditText();
}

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

    // The alignment the dialog gives back is not kept: it shows none of its own.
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

// ---- the arrow tool -----------------------------------------------------------------------

void ToolDispatch::arrowDown(int16_t button, int16_t shift, float x, float y)
{
    if (ArrowSuspended || m_state.CurrentObject)
        return;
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
    const ObjectPtr active = m_state.ActiveObject;

    if (!active) {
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
        emit styleTaken(active->DrawWidth(), active->DrawStyle(), active->FillStyle());
        DownX = LastX = x;
        DownY = LastY = y;
        readActiveBox(true);
        GrabBox = { XminBox - DownX, YminBox - DownY, XmaxBox - DownX, YmaxBox - DownY };
        if (!DragScale && !DragRotate && !DragSkew) {
            DragMove = true;
            HoverArmed = true;
        }
        // An outline drawn here would be cleared at once by the repaint below; the drag
        // draws its own from the first move on.
    }

    if (active) {
        emit colorSelected(1, active->FillColor());
        emit colorSelected(2, active->ForeColor());
    }
    m_editor.repaint();
    emit selectionChanged();
}

bool ToolDispatch::hoverTest(float x, float y)
{
    const float L = XminBox, T = YminBox, R = XmaxBox, B = YmaxBox;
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
    const ObjectPtr &active = m_state.ActiveObject;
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
    page.refreshArea(
        QRect(QPoint(int(std::floor(std::min(l, r))) - 2, int(std::floor(std::min(t, b))) - 2),
            QPoint(int(std::ceil(std::max(l, r))) + 2, int(std::ceil(std::max(t, b))) + 2)));
}

void ToolDispatch::dragFeedback(float x, float y)
{
    if (!DragMove) {
        handleFeedback(x, y);
        return;
    }
    Canvas &page = m_view.page();
    const int16_t mode = page.DrawMode, style = page.DrawStyle, fill = page.FillStyle;
    const int16_t width = page.DrawWidth;
    page.DrawMode = Canvas::Invert;
    page.DrawStyle = DrawStyle::Dot;
    page.DrawWidth = 1;
    page.FillStyle = FillStyle::Transparent;
    // The figure at the previous position goes (before the first move that draws the figure at
    // the press point, which then stays in view until the release repaints the page).
    drawMoveOutline(LastX, LastY);
    LastX = x;
    LastY = y;
    drawMoveOutline(x, y);
    page.DrawMode = mode;
    page.DrawStyle = style;
    page.DrawWidth = width;
    page.FillStyle = fill;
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
    const float dx = (x - DownX) / zoom, dy = (y - DownY) / zoom;
    if (dx == 0 && dy == 0)
        return false;
    moveSelection(dx, dy);
    m_view.MsgControl("Move X:" + fixed1(dx) + " Y:" + fixed1(dy));
    return true;
}

void ToolDispatch::arrowUp(int16_t button, int16_t shift, float x, float y)
{
    if (ArrowSuspended || m_state.CurrentObject)
        return;
    const ObjectPtr active = m_state.ActiveObject;
    const bool movingSelection = m_state.Selection.size() > 1 && DragMove;
    if (movingSelection) {
        LastX = x;
        LastY = y;
    }
    if (!movingSelection && !active) {
        SelectTool(Arrow);
    } else if (!active || !active->ObjLock()) {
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
    const float zoom = m_state.CurrentZoom;
    MoveSelected(dx / zoom, dy / zoom);
}
