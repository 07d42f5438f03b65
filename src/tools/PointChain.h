#pragma once

#include "tools/ShapeObject.h"

// What the polyline, curve and free-hand shapes share: a chain of working points placed one by
// one, then shown with a handle on every point. A handle is dragged to move its point alone or
// deleted with the Delete key; a press away from the handles, or the page losing the focus,
// finishes the shape. The same editing serves point editing of an object already in the
// drawing (NewTrPoint, then DrawPoint).
class PointChain : public ShapeObject
{
public:
    bool takesPointEditing() const override { return true; }
    void DrawPoint() override;
    void Repainted() override;
    // A chain being placed is complete with its fewest points; one already shown with its
    // handles was taken by the user and keeps what its editing left of it.
    bool complete() const override { return m_PointCount >= (editing() ? 2 : fewestPoints()); }

    // Removes working point k (1-based) with its type, keeping the order of the others.
    void removeWorkingPoint(int32_t k);

    int16_t IsClosed = vb::False;
    int16_t m_Dragging = vb::False;
    float m_EndX = 0, m_EndY = 0;

protected:
    // Appends a working point at (x, y), rounded, with the type; false, with nothing added,
    // when it repeats the last one (the second press of a double click).
    bool appendWorkingPoint(float x, float y, uint8_t type);

    // The working points as the page draws them.
    std::vector<QPoint> framePoints() const;
    // A press of a chain placed click by click: while editing it grabs the handle under it or
    // finishes the shape (true); otherwise false, and before the first point placing starts.
    bool editingPress(float x, float y);

    // Editing. A press grabs the handle under it (true) or finds none (false: the caller
    // finishes the shape); the grabbed point then follows the pointer until the release.
    bool grabHandle(float x, float y);
    void dragHandle(float x, float y);
    void releaseHandle(float x, float y);
    // The Delete key removes the selected point when the rule allows it; any key release while
    // editing shows the frame again.
    void deleteKey(int16_t keyCode, int32_t firstDeletable);

    // Draws the chain placed so far after a repaint, while it is still being placed.
    virtual void drawPlacedChain();
    // Ends the shape: builds the path from the working points, or drops a shape with too few.
    void finishShape() override = 0;
    // Builds the inner path from the working points divided by the zoom, with the working types
    // and IsClosed, gives it the pending properties and hands the object over.
    void addPathFromWorkingPoints(double zoom);

    bool editing() const { return m_DrawingEdit != vb::False; }
};
