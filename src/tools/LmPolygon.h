#pragma once

#include "tools/lmnLine.h"

// The regular polygon tool's shape: the user drags a box as with the box tool (Ctrl alone makes
// it a square), and on release the hexagon inscribed in the box joins the drawing. It writes
// "Polygon (" (with the blank), which a reader takes for a box-tool object holding the same path.
class LmPolygon : public lmnLine
{
public:
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "Polygon (");
    }

    void MouseUp(int16_t button, int16_t shift, float x, float y) override;

    // Points 0, 1, ... of the n-gon inscribed in the ellipse that fits the box (x1, y1)-(x2, y2),
    // at every 360 / n degrees (rounded) from the middle of the bottom side through the right
    // side, the top and the left; the last equals the first.
    static std::vector<PathPoint> RegularPolygonPoints(
        int n, double x1, double y1, double x2, double y2);
    // The number of corners of the kind (6 for a regular polygon), 0 for a kind without.
    static int vertexCount(int32_t typeDraw);

    // The polygon last computed (0-based).
    std::vector<PathPoint> m_PolyPoints;

protected:
    // The box, the polygon inscribed in it, and handles on the box's corners.
    void drawFrameOutline() override;
    void finishShape() override;
};
