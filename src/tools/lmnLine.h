#pragma once

#include "tools/ShapeObject.h"

// The box tool's shape, and the class that holds "RectAngle" and "Polygon" items of a drawing.
// The user drags a box (any button; Ctrl alone makes a square), may then drag its corners by
// their handles, and finishes it with a press away from the handles or when the page loses the
// focus.
class lmnLine : public ShapeObject
{
public:
    lmnLine() { IsBox = vb::True; }
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "RectAngle(");
    }

    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    void Repainted() override;
    bool complete() const override { return m_DrawingEdit != vb::False && m_PointCount >= 1; }
    // Point editing of an object held by this class: the working points (from NewTrPoint) are
    // shown with their handles, each handle moving alone.
    void DrawPoint() override;
    bool takesPointEditing() const override { return true; }

    // Moves working point k (1-based) to (x, y). In free-move mode the point moves alone;
    // otherwise the four corners stay a rectangle: the two neighbours of k follow it.
    void MoveBoxPoint(int16_t k, float x, float y);

    float m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;
    int16_t m_Dragging = vb::False;
    int16_t m_FreeMove = vb::False;

protected:
    // The working points as a closed polygon.
    void drawFrameOutline() override;
    // The band while the box is dragged open.
    void drawBoxBand() { drawBand(m_StartX, m_StartY, m_EndX, m_EndY, IsBox != 0); }
    // Builds the path from the working points and hands the object over (or drops a box that
    // was never drawn).
    void finishShape() override;
    // The four corners of the band, rounded: start, (end x, start y), end, (start x, end y).
    void setBoxCorners();
};
