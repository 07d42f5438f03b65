#pragma once

#include "tools/ShapeObject.h"

// The free-hand tools' shape.
class lmnScribble : public ShapeObject
{
public:
    void appendSerialization(std::string &out) const override
    {
        appendBoxWrapped(out, "Scribble(");
    }

    int16_t IsClosed = vb::False;
    int16_t m_Drawing = vb::False;
    int16_t m_Dragging = vb::False;
    float m_EndX = 0, m_EndY = 0;

protected:
    bool acceptsPathKeyword(std::string_view k) const override;
};
