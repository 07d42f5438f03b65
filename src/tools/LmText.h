#pragma once

#include "base/FontSpec.h"
#include "tools/ShapeObject.h"

#include <QPointF>

// Text objects: the text and font live in the path's properties, the glyph outline in its
// points. The anchor (CurrentX/Y) stays with the shape; TypeFill and the picture are inert.
//
// The text tool's shape waits for one press: the edit-text dialog opens there (through
// ui().ShowForm) and on OK the text joins the drawing with its outline as points, in drawing
// units like every other tool's points, so a text placed at any zoom lands where it shows.
// Cancel detaches the shape and adds nothing; a text without ink (empty or blanks) is dropped.
class LmText : public ShapeObject
{
public:
    // "Text(" for kind 6, "TextFrame(" for 11. A path of any other kind is written as "Text("
    // too, so such an object is never lost from a saved drawing.
    void appendSerialization(std::string &out) const override;
    // The character set the path was saved with becomes the object's own again.
    void setSerialization(std::string_view text) override;

    float CurrentX() const override { return m_CurrentX; }
    void setCurrentX(float v) override { m_CurrentX = v; }
    float CurrentY() const override { return m_CurrentY; }
    void setCurrentY(float v) override { m_CurrentY = v; }
    // Kept by the object and passed on to the path, so a saved text keeps its character set.
    int16_t Charset() const override { return m_Pending.Charset; }
    void setCharset(int16_t v) override
    {
        m_Pending.Charset = v;
        m_Draw->setCharset(v);
    }
    int32_t TypeFill() const override { return 0; }
    void setTypeFill(int32_t) override { }
    Picture picture() const override { return {}; }
    void setPicture(Picture) override { }

    // The glyph outline arrives as it is, without an offset.
    void NewPoint(const PointList &points) override;
    PointList ReadPoint() const override { return {}; }
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    // The press that places a text (the shape's own kind must be Text): the edit-text dialog,
    // then the finished object or nothing.
    void MouseDown(int16_t button, int16_t shift, float x, float y) override;

    // The font of a text object's properties.
    static FontSpec textFont(const lmnObject &obj);
    // A dialog's font size as a text object keeps it: whole points, at least 1.
    static int16_t wholeSize(float size);
    // The outline of `text` in `font` with the text cell's top-left corner at `anchor`, as the
    // points NewPoint takes (types 0-based with the points).
    static PointList outline(const FontSpec &font, QPointF anchor, const std::string &text);
    // Where the text cell's top-left corner lies in the path's own coordinates: found from the
    // outline the object holds, so it is right for a text read from a drawing as well as for one
    // just placed; the object's CurrentX/Y when the outline says nothing.
    QPointF textAnchor() const;

    int16_t m_Drawing = vb::True;
};
