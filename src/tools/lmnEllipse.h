#pragma once

#include "tools/ShapeObject.h"

#include <array>

// The ellipse tool's shape: a closed chain of four Bezier segments. The user drags the bounding
// box (any button; Ctrl alone makes a circle) and the release adds the ellipse at once. Font and
// text properties are inert on an ellipse, and its TypeFill and Shade stay with the shape, never
// reaching the path.
class lmnEllipse : public ShapeObject
{
public:
    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;

    // The 13 points (start, then four segments of control, control, end) of the ellipse in the
    // box from the corner (x0, y0) with the signed width w and height h, rounded; a negative w or
    // h mirrors the figure.
    static std::array<PathPoint, 13> EllipseBezierPoints(float x0, float y0, float w, float h);

    void appendSerialization(std::string &out) const override { appendBoxWrapped(out, "Ellipse("); }

    std::string TextDraw() const override { return {}; }
    void setTextDraw(std::string) override { }
    int16_t AlingText() const override { return 0; }
    void setAlingText(int16_t) override { }
    int32_t TypeFill() const override { return m_Pending.TypeFill; }
    void setTypeFill(int32_t v) override { m_Pending.TypeFill = v; }
    bool Shade() const override { return m_Pending.Shade != 0; }
    void setShade(bool v) override { m_Pending.Shade = vb::fromBool(v); }
    bool Bold() const override { return false; }
    void setBold(bool) override { }
    bool Italic() const override { return false; }
    void setItalic(bool) override { }
    std::string Name() const override { return {}; }
    void setName(std::string) override { }
    int16_t Size() const override { return 0; }
    void setSize(int16_t) override { }
    bool Strikethrough() const override { return false; }
    void setStrikethrough(bool) override { }
    bool Underline() const override { return false; }
    void setUnderline(bool) override { }
    int16_t Weight() const override { return 0; }
    void setWeight(int16_t) override { }
    float CurrentX() const override { return 0; }
    void setCurrentX(float) override { }
    float CurrentY() const override { return 0; }
    void setCurrentY(float) override { }
    Picture picture() const override { return {}; }
    void setPicture(Picture) override { }

    void NewPoint(const PointList &) override { }
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    // Kept for the public surface of the class; the tool does not use them.
    int16_t m_MovePoints = 0;
    int16_t m_MaxPoints = 10;
    void MaxPoint(int16_t n) { m_MaxPoints = n; }

    int16_t m_Drawing = vb::False;
    float m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;

protected:
    bool acceptsPathKeyword(std::string_view k) const override;

private:
    // The band: the ellipse of the box from start to end, as one Bezier chain.
    void DrawEllipseOutline();
};
