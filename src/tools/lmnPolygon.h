#pragma once

#include "tools/ShapeObject.h"

// The polyline and free polygon tools' shape; it also holds "PolyDraw" paths (converted curves
// and symbols). Its own kind (m_Pending.TypeDraw) decides the keyword it writes: 0 "Polyline(", 2
// "FreePolygon(", 9 the path text alone, anything else nothing.
class lmnPolygon : public ShapeObject
{
public:
    void appendSerialization(std::string &out) const override;

    int16_t IsClosed = vb::False;
    int16_t m_Dragging = vb::False;
    float m_LastX = 0, m_LastY = 0, m_EndX = 0, m_EndY = 0;

protected:
    void beforePathItem(std::string_view keyword) override;
    void afterPathItem(std::string_view keyword) override;
    int16_t *ownIsClosed() override { return &IsClosed; }
};
