#pragma once

#include "tools/lmnPolygon.h"

// The curve tool's shape: a Bezier chain through clicked points (a start point, then two
// control points and an end point per segment). Left presses place points; while the left
// button is held a marker follows the pointer. The chain is shown with its dotted control
// polygon and handles; another button ends it, and handles move with the left button only.
class lmnCurve : public lmnPolygon
{
public:
    lmnCurve() { m_Pending.TypeDraw = TypeDraw::Curve; }
    void appendSerialization(std::string &out) const override
    {
        appendClosedWrapped(out, "Curve(", IsClosed);
    }

    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    // A start point, two control points and an end point make the first segment.
    int32_t fewestPoints() const override { return 4; }

    // Colours of the placement marker and the control polygon.
    static constexpr OleColor MarkerColor = 0x00FF00;
    static constexpr OleColor ControlColor = 0xFF0000;

protected:
    bool acceptsPathKeyword(std::string_view k) const override;
    void beforePathItem(std::string_view) override { }
    // The chain through its types, then the control polygon, dotted.
    void drawFrameOutline() override;
    void drawPlacedChain() override;
    // A closed curve ends on a Bezier end point: Bezier-to and close.
    uint8_t closingType() const override { return PointType::BezierTo | PointType::CloseFigure; }

private:
    void drawMarker(float x, float y);
};
