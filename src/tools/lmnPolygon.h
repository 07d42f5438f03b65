#pragma once

#include "tools/PointChain.h"

// The polyline and free polygon tools' shape; it also holds "PolyDraw" paths (converted curves
// and symbols) and edits their points. Left presses place vertices, with a rubber segment from
// the last one to the pointer; another button ends the chain and shows its handles. A chain of
// fewer than two vertices is dropped when finished. Its own kind (m_Pending.TypeDraw) decides
// the keyword it writes: 0 "Polyline(", 2 "FreePolygon(", 9 the path text alone, anything else
// nothing.
class lmnPolygon : public PointChain
{
public:
    void appendSerialization(std::string &out) const override;

    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    void KeyUp(int16_t keyCode, int16_t shift) override;
    int32_t fewestPoints() const override { return 2; }

    float m_LastX = 0, m_LastY = 0;

protected:
    void beforePathItem(std::string_view keyword) override;
    void afterPathItem(std::string_view) override;
    bool holdsPolyDraw() const override { return m_Pending.TypeDraw == TypeDraw::PolyDraw; }
    int16_t *ownIsClosed() override { return &IsClosed; }
    // PolyDraw paths with their types; otherwise closed when IsClosed or IsBox, else open.
    void drawFrameOutline() override;
    void finishShape() override;
    // The type the last point of a closed chain takes (a straight side's: line-to and close).
    virtual uint8_t closingType() const { return PointType::LineTo | PointType::CloseFigure; }

    // A point was placed: the rubber band starts from it.
    void placed(const PathPoint &p);
    // The chain is complete: it shows its handles for editing.
    void endPlacing();

private:
    // The rubber segment from the last vertex to the pointer, inverted.
    void showRubber();
    void eraseRubber();
};
