#pragma once

#include "tools/ShapeObject.h"

// The box tool's shape, and the class that holds "RectAngle" and "Polygon" items of a drawing.
class lmnLine : public ShapeObject
{
public:
    lmnLine() { IsBox = vb::True; }
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "RectAngle(");
    }

    float m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;
    int16_t m_SelPoint = 0;
    int16_t m_Dragging = vb::False;
    int16_t m_FreeMove = vb::False;
};
