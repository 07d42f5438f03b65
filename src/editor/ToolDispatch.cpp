// Choosing a tool, the shape tools' life on the page (finishing, point editing) and where the
// page's events go.
#include "editor/ToolDispatch.h"

#include "base/UiServices.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/ToolCodes.h"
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

using namespace ToolCodes;

namespace {

constexpr const char *kSelectObject = "Select object";
// How a chain placed click by click ends, said after its tool's hint.
constexpr const char *kHowToFinish = " - Enter, a double click or the right button finishes";

template <typename Shape> std::shared_ptr<Shape> startShape(int32_t typeDraw)
{
    auto shape = std::make_shared<Shape>();
    shape->m_Pending.TypeDraw = typeDraw;
    shape->m_Pending.Shade = vb::False;
    return shape;
}

// A new shape gets the pen and fill the user chose for the next object, as the swatch shows it.
// Without a choice that is a thin black pen and no fill.
void giveStyle(ShapeObject &shape, const NewObjectStyle &style)
{
    copyPenAndFill(style, shape.m_Pending);
}

} // namespace

ToolDispatch::ToolDispatch(Editor &editor, ToolView &view)
    : m_editor(editor)
    , m_state(editor.state())
    , m_view(view)
{
    // The drawing is already repainted: the handles take the new object's box.
    connect(&editor, &Editor::objectSelected, this, [this] {
        readActiveBox(true);
        emit selectionChanged();
    });
}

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
        std::shared_ptr<ShapeObject> shape = t.make();
        giveStyle(*shape, m_state.NextStyle);
        return shape;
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
    // The panels act on the selection: opening one keeps it. A drawing tool gives way to the
    // arrow, which picks what the panel is to change; the arrow or the dropper stays.
    if (index == PenPanel || index == FillPanel) {
        if (ArrowSuspended)
            SelectTool(Arrow);
        else
            emit toolChosen(m_tool);
        if (index == PenPanel)
            emit penPanelWanted();
        else
            emit fillPanelWanted();
        return;
    }
    ArrowSuspended = true;
    Banding = false;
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
        edited->putBack();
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
    // The page shows the drawing without the object; its points and handles go over it.
    m_editor.repaint();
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
    if (index == PointEdit)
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
