#pragma once

#include "base/CodeTables.h"

#include <cstdint>
#include <string>

class Canvas;
class lmnObject;

// What the tool dispatch needs of the widget that shows the page: the page to draw feedback on
// and to hand to the shape tools, the pointer, the status text, repainting, and the canvas's
// notifications to its owner. The canvas widget implements it; tests implement it over an image.
class ToolView
{
public:
    // Pointer pictures are the ImageMouse indexes 0 to 19; these two stand for the system's
    // diagonal sizing pointers shown over the corner handles.
    static constexpr int16_t SizeNwSePointer = -1;
    static constexpr int16_t SizeNeSwPointer = -2;

    virtual ~ToolView() = default;

    // The page surface, in canvas pixels.
    virtual Canvas &page() = 0;
    virtual void setPointer(int16_t picture) = 0;
    // A status text: tool hints and drag read-outs (MsgControl).
    virtual void MsgControl(const std::string &text) = 0;
    // Clears the page and draws the drawing with the selection marks.
    virtual void Redraw() = 0;
    // The drawing changed: it is recorded as a change and the owner is told (Set_Dirty).
    virtual void Set_Dirty() = 0;
    virtual void EnableMenusForSelection() = 0;
    // A fill (1) or pen (2) colour became current.
    virtual void ColorSelected(int16_t tColor, OleColor color) = 0;
    // The canvas reports its current fill and pen colours.
    virtual void ChoiceColorForControl() = 0;
    // The canvas takes these as its current pen width, pen style and fill style (which applies
    // them to the selection).
    virtual void takeStyle(int16_t drawWidth, int16_t drawStyle, int16_t fillStyle) = 0;
    // The arrow tool's release, canvas pixels.
    virtual void MouseUp(int16_t button, int16_t shift, float x, float y) = 0;
    // A tool was chosen: the owner shows it chosen.
    virtual void toolChosen(int16_t tool) = 0;

    // The object context menu, the pen and fill panels and what the droppers give them; views
    // without them ignore these.
    virtual void ViewMenu() { }
    virtual void showPenPanel() { }
    virtual void showFillPanel() { }
    virtual void takeDroppedPen(const lmnObject &) { }
    virtual void takeDroppedFill(const lmnObject &) { }
};
