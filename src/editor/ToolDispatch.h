#pragma once

#include "base/CodeTables.h"
#include "document/lmnObject.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

class Editor;
class QEventLoop;
class ShapeObject;
class ToolView;
struct EditorState;

// The canvas's current tool and the arrow tool's selection, without widgets. Every tool but the
// arrow is a shape object that this dispatch creates and attaches to the page: page events go to
// it until it finishes (the editor then returns to the arrow). The arrow tool picks objects,
// keeps the selection, finds the handle under the pointer and moves the selection by dragging.
// The widget showing the page forwards its events here (canvas pixels, button bits 1/2/4, shift
// bits 1/2/4, key codes as the drawing code knows them), implements ToolView and listens to the
// signals; changes of the drawing and repaints go through the editor (changed(), repaint()).
class ToolDispatch : public QObject
{
    Q_OBJECT
public:
    // Tool indexes (as the tools toolbar numbers its buttons).
    enum Tool : int16_t {
        Arrow = 1,
        PointEdit = 2,
        Polyline = 3,
        FreePolygon = 4,
        FreeLine = 5,
        FreeLineClosed = 6,
        Curve = 7,
        Rectangle = 8,
        RegularPolygon = 9,
        Ellipse = 10,
        Text = 11,
        PenPanel = 12,
        FillPanel = 13,
        Dropper = 20,
    };

    ToolDispatch(Editor &editor, ToolView &view);
    ~ToolDispatch() override;
    ToolDispatch(const ToolDispatch &) = delete;
    ToolDispatch &operator=(const ToolDispatch &) = delete;

    // Chooses the tool: the shape being built is finished first (see finishEditing), every
    // tool but the arrow clears the selection, a drawing tool's shape is created and attached
    // to the page.
    void SelectTool(int16_t index);
    // A tool chosen as its toolbar button chooses it: point editing and the pen and fill panels
    // hand back to the arrow.
    void ChooseTool(int16_t index);
    int16_t currentTool() const { return m_tool; }
    // Point editing, while it runs, ends as a press away from the handles ends it: the object
    // goes back into the drawing with its points as they are (before a command that works on
    // the drawing, so that the object is part of it).
    void finishPointEditing();
    // Ends point editing and finishes the shape being built, before anything that works on the
    // drawing or leaves the tool: a shape with what its kind needs joins the drawing as one
    // undoable change, a drag still under way is dropped. The arrow tool comes back.
    void finishEditing();
    // A shape tool's object joined the drawing or was dropped: the arrow tool comes back,
    // unless a tool is being chosen already.
    void shapeEnded();
    // The shape the current tool is building, while it listens to the page.
    std::shared_ptr<ShapeObject> attachedShape() const;

    // Selection.
    void DeselectAll();
    void SelectAllObject();
    void UnSelectAllObject();
    bool IsSelectObject() const;
    // The selected objects leave the drawing, the selection is cleared, and the change is
    // recorded and repainted once. Nothing happens while nothing is selected. While a shape
    // shows its handles on the page, its chosen vertex goes instead.
    void DeleteSelection();
    // Moves every selected, unlocked object by (dx, dy) drawing units; when one moved, the
    // change is recorded and the page repainted. True when one moved.
    bool MoveSelected(float dx, float dy);

    // Transforms of the selected, unlocked objects (drawing units, angles in degrees, scale and
    // skew in percent); each reports one change and repaints when some object changed, and
    // gives whether one did. Scale and skew work about the anchor HandleIndex names (9 the
    // centre of the active box); mirroring across the active object's centre (v upside down,
    // h left to right, both across the diagonal).
    bool RotateSelected(float angle, float L, float T, float R, float B);
    bool ScaleSelected(float sx, float sy);
    bool SkewSelected(float kx, float ky);
    bool MirrorSelected(int16_t v, int16_t h);
    // Every selected object, locked or not, loses its transformation and angle.
    void ClearTransform();
    // What the transform panel asks for (its Apply buttons).
    void TransformMove(float X_Move, float Y_Move);
    void TransformRotate(float t_Angle);
    void TransformScale(float X_scale, float Y_Scale);
    void TransformSkew(float X_Skew, float Y_Skew);
    void TransformMirror(int16_t X_Skew, int16_t Y_Skew);

    // Editing commands. Copy and Cut put the active object's drawing text on the clipboard;
    // Paste adds the clipboard's objects on top as one change (a text that cannot be read
    // changes nothing and says why).
    void CopyObject();
    void CutObject();
    void PasteObject();
    void ClearObject();
    // 0 to the front, 1 to the back, 2 one step forward, 3 one step backward.
    void SetObjectOrder(int16_t mOrder);
    // Stores the lock flag and locks or unlocks the active object.
    void SetActiveLock(bool value);
    // The fill rule of the active object (1 alternate, 2 winding).
    void SetActiveFillMode(int32_t fillMode);
    // A regular polygon gets the number of corners the user types.
    void EditPoints();
    // The active object becomes a free path of its points (a text: its outline).
    void MakeCurve();
    // The active object's box and settings in a message box.
    void Property();
    // The drawing text MakeCurve builds for the active object; empty when it has no points.
    std::string MakeCurveText() const;

    // Page events.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);
    // A double click on the page while no shape is being built: the active object's text is
    // edited when it is a text or a text frame.
    void DoubleClick();
    // The edit-text dialog for the active object when it is a text or a text frame: on OK its
    // font and text change, a text's outline is rebuilt where the text stands (a text left
    // without ink leaves the drawing), and the change is recorded. True when something changed.
    bool EditText();
    // A key went down on the page: the tool shortcuts; Escape, and for chains placed click by
    // click Enter, finish the shape being built. True when the key was used.
    bool KeyDown(int16_t keyCode, int16_t shift);
    // Whether the page wants the key for the shape it shows before any command's shortcut
    // does: Delete removes the chosen vertex of the shape being edited.
    bool wantsKey(int16_t keyCode) const;
    void KeyUp(int16_t keyCode, int16_t shift);
    void LostFocus();
    // The page was drawn afresh (the shape under construction puts back what it shows).
    void Repainted();

    // The tool a shortcut key chooses (0 for none): s arrow, n point editing, l polyline,
    // Shift+L free polygon, p free line, Shift+P closed free line, b curve, r rectangle,
    // * regular polygon, e ellipse, t text. Key codes are the capitals' codes, 106 for "*".
    static int16_t shortcutTool(int16_t keyCode, int16_t shift);

    // Arrow tool state (canvas pixels).
    bool ArrowSuspended = false;
    bool HoverArmed = false;
    // The selection band: a drag with the arrow tool that began on the empty page, from the
    // press to the pointer, in canvas pixels. Shift keeps the selection it began with.
    bool Banding = false;
    float BandX0 = 0, BandY0 = 0, BandX1 = 0, BandY1 = 0;
    float DownX = 0, DownY = 0;
    float LastX = 0, LastY = 0;
    // The active object's box less the press point, recorded at a single-object press.
    struct Offsets
    {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Offsets GrabBox;
    bool DragMove = false, DragRotate = false, DragScale = false, DragSkew = false;
    // Handle under the pointer: 1 top-left, then clockwise to 8 left-middle.
    int16_t HandleIndex = 0;
    bool DropperPen = false, DropperFill = false;
    // Box of the active object (left, top, right, bottom); all 0 when nothing is active.
    float XminBox = 0, YminBox = 0, XmaxBox = 0, YmaxBox = 0;

signals:
    // The selection or the active object changed: the enabling of the commands follows.
    void selectionChanged();
    // Nothing is picked: the canvas's own colours are current again.
    void defaultColorsWanted();
    // The object picked alone: its pen and fill become those of the next object, so that the
    // swatch and the panels show them and a click on the palette starts from them.
    void styleTaken(const lmnObject &picked);
    // The arrow tool's release, canvas pixels.
    void arrowReleased(int16_t button, int16_t shift, float x, float y);
    void toolChosen(int16_t tool);
    // A right press on an object asks for the object menu.
    void objectMenuWanted();
    void penPanelWanted();
    void fillPanelWanted();
    // The droppers took the pen or the fill of this object.
    void penDropped(const lmnObject &obj);
    void fillDropped(const lmnObject &obj);

private:
    void drawBand();
    // Ends the band at (x, y) and selects the objects wholly inside it; false when the drag was
    // too short to be a band.
    bool finishBand(float x, float y);
    ObjectList m_bandKeeps;

    void arrowDown(int16_t button, int16_t shift, float x, float y);
    void arrowMove(int16_t button, float x, float y);
    void arrowUp(int16_t button, int16_t shift, float x, float y);
    void arrowKeyUp(int16_t keyCode);
    // Sets the drag flags and pointer of the spot under (x, y); false when there is none.
    bool hoverTest(float x, float y);
    void clearDragFlags() { DragMove = DragRotate = DragScale = DragSkew = false; }
    void forgetActiveObject();
    // Draws the outline of the moved box with the pointer at (x, y), inverted.
    void drawMoveOutline(float x, float y);
    void dragFeedback(float x, float y);
    // Ends the running drag at (x, y); false for a move that went nowhere.
    bool finishDrag(int16_t button, float x, float y);
    // MoveSelected without the repaint.
    bool moveSelection(float dx, float dy);
    // The active object's box from its region (or its bounds when it has no region yet).
    void readActiveBox(bool boundsWhenNoRegion);
    ObjectPtr makeShape(int16_t index, int16_t &pointer, std::string &hint) const;
    // Point editing of the active object: it leaves the drawing, shows its points with handles
    // on the page, and this returns only when the object has given the page back (and is in the
    // drawing again, on top).
    void editPoints();
    // The edited object, while it still has the page.
    std::shared_ptr<ShapeObject> editedShape() const;
    // Ends the wait of point editing once the edited object has given the page back.
    void checkPointEditingEnded();
    // Appends the matrix to every selected, unlocked object; true when one changed.
    bool transformSelection(const Matrix3 &m, float angle);
    // Drag feedback and release of the handles other than the move.
    void drawScaleOutline(float x, float y);
    void drawSkewOutline(float x, float y);
    void PreviewRotation(float x, float y);
    void PreviewSkew(float kx, float ky);
    void drawPreviewBox();
    void handleFeedback(float x, float y);
    struct DragSigns
    {
        int8_t x, y;
    };
    static const DragSigns kScaleSigns[9];
    static const DragSigns kSkewSigns[9];
    bool dragPercents(
        const DragSigns (&signs)[9], float x, float y, bool preview, float &px, float &py) const;
    void finishHandleDrag(int16_t button, float x, float y);

    Editor &m_editor;
    EditorState &m_state;
    ToolView &m_view;
    int16_t m_tool = Arrow;
    // The key whose press chose a tool: its release belongs to no tool.
    int16_t m_usedKey = 0;
    // SelectTool is under way: a shape it finishes does not choose the arrow by itself.
    bool m_choosingTool = false;
    // The wait of point editing while it runs; `m_alive` tells the waiting call whether this
    // dispatch still exists when the wait ends.
    QEventLoop *m_editLoop = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Matrix3 PreviewMatrix;
};
