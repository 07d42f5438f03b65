#pragma once

#include "tools/ShapeObject.h"

// Text objects: the text and font live in the path's properties, the glyph outline in its
// points. The anchor (CurrentX/Y) and the character set stay with the shape; TypeFill and the
// picture are inert.
class LmText : public ShapeObject
{
public:
    // "Text(" for kind 6, "TextFrame(" for 11. A path of any other kind is written as "Text("
    // too, so such an object is never lost from a saved drawing.
    void appendSerialization(std::string &out) const override;

    float CurrentX() const override { return m_CurrentX; }
    void setCurrentX(float v) override { m_CurrentX = v; }
    float CurrentY() const override { return m_CurrentY; }
    void setCurrentY(float v) override { m_CurrentY = v; }
    int16_t Charset() const override { return m_Pending.Charset; }
    void setCharset(int16_t v) override { m_Pending.Charset = v; }
    int32_t TypeFill() const override { return 0; }
    void setTypeFill(int32_t) override { }
    Picture picture() const override { return {}; }
    void setPicture(Picture) override { }

    // The glyph outline arrives as it is, without an offset.
    void NewPoint(const PointList &points) override;
    PointList ReadPoint() const override { return {}; }
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    int16_t m_Drawing = vb::True;

protected:
    void afterPathItem(std::string_view keyword) override;
};
