/*
 * Implements lmnObject's accessors by forwarding them to a single plain value, so a derived class
 * starts with working storage for its pen, fill and font settings. Data goes in either one
 * property at a time through the virtual setters or all at once through setProperties, and comes
 * back out the same two ways. Numbers and strings pass through unchanged, while flags are
 * converted between bool and the stored 16-bit form. The picture is held beside that value, and
 * position and canvas are not stored at all.
 */
#pragma once

#include "document/ObjectProperties.h"
#include "document/lmnObject.h"

// The property accessors of lmnObject over one ObjectProperties value: what the path object and
// the scene share. Their own behaviour (a path ignores a position, a scene its alignment and
// angle) overrides the few accessors that differ.
class PropertyHolder : public lmnObject
{
public:
    // Without an argument the holder gets the member defaults of ObjectProperties, such as width
    // 1, size 20 and weight 400, which differ from the all-zero state of ObjectProperties::zero().
    explicit PropertyHolder(ObjectProperties initial = {})
        : m_props(std::move(initial))
    { }

    // Refers to the live value, so later setter calls show through it; copy the result to keep a
    // state for comparing or restoring.
    const ObjectProperties &properties() const { return m_props; }
    // Replaces every property at once without calling the virtual setters, so behaviour a derived
    // class adds in an override does not run here. m_Picture keeps its value.
    void setProperties(ObjectProperties properties) { m_props = std::move(properties); }

    int16_t DrawWidth() const override { return m_props.DrawWidth; }
    void setDrawWidth(int16_t v) override { m_props.DrawWidth = v; }
    int16_t DrawStyle() const override { return m_props.DrawStyle; }
    void setDrawStyle(int16_t v) override { m_props.DrawStyle = v; }
    OleColor ForeColor() const override { return m_props.ForeColor; }
    void setForeColor(OleColor v) override { m_props.ForeColor = v; }
    OleColor FillColor() const override { return m_props.FillColor; }
    void setFillColor(OleColor v) override { m_props.FillColor = v; }
    OleColor FillColor2() const override { return m_props.FillColor2; }
    void setFillColor2(OleColor v) override { m_props.FillColor2 = v; }
    int32_t FillMode() const override { return m_props.FillMode; }
    void setFillMode(int32_t v) override { m_props.FillMode = v; }
    std::string Pattern() const override { return m_props.Pattern; }
    void setPattern(std::string v) override { m_props.Pattern = std::move(v); }
    int16_t Gradient() const override { return m_props.Gradient; }
    void setGradient(int16_t v) override { m_props.Gradient = v; }
    int16_t FillStyle() const override { return m_props.FillStyle; }
    void setFillStyle(int16_t v) override { m_props.FillStyle = v; }
    int32_t TypeDraw() const override { return m_props.TypeDraw; }
    void setTypeDraw(int32_t v) override { m_props.TypeDraw = v; }
    std::string TextDraw() const override { return m_props.TextDraw; }
    void setTextDraw(std::string v) override { m_props.TextDraw = std::move(v); }
    int16_t AlingText() const override { return m_props.AlingText; }
    void setAlingText(int16_t v) override { m_props.AlingText = v; }
    int32_t TypeFill() const override { return m_props.TypeFill; }
    void setTypeFill(int32_t v) override { m_props.TypeFill = v; }
    // Any nonzero value reads as true, yet equality of ObjectProperties compares the raw numbers:
    // a stored 1 and a stored -1 both give true here but make two values unequal.
    bool Shade() const override { return m_props.Shade != 0; }
    void setShade(bool v) override { m_props.Shade = vb::fromBool(v); }
    bool ObjLock() const override { return m_props.ObjLock != 0; }
    void setObjLock(bool v) override { m_props.ObjLock = vb::fromBool(v); }
    int16_t Blend() const override { return m_props.Blend; }
    // No range is enforced. The occlusion test counts 1 to 254 as mixing, so a Blend of 300 would
    // pass there as unblended, just as 0 and 255 do.
    void setBlend(int16_t v) override { m_props.Blend = v; }
    float Angle() const override { return m_props.Angle; }
    void setAngle(float v) override { m_props.Angle = v; }
    bool Bold() const override { return m_props.Bold != 0; }
    void setBold(bool v) override { m_props.Bold = vb::fromBool(v); }
    int16_t Charset() const override { return m_props.Charset; }
    void setCharset(int16_t v) override { m_props.Charset = v; }
    bool Italic() const override { return m_props.Italic != 0; }
    void setItalic(bool v) override { m_props.Italic = vb::fromBool(v); }
    std::string Name() const override { return m_props.Name; }
    void setName(std::string v) override { m_props.Name = std::move(v); }
    int16_t Size() const override { return m_props.Size; }
    void setSize(int16_t v) override { m_props.Size = v; }
    bool Strikethrough() const override { return m_props.Strikethrough != 0; }
    void setStrikethrough(bool v) override { m_props.Strikethrough = vb::fromBool(v); }
    bool Underline() const override { return m_props.Underline != 0; }
    void setUnderline(bool v) override { m_props.Underline = vb::fromBool(v); }
    int16_t Weight() const override { return m_props.Weight; }
    void setWeight(int16_t v) override { m_props.Weight = v; }
    // Neither a path nor a scene keeps a position of its own: they report 0 and ignore writes.
    float CurrentX() const override { return 0; }
    void setCurrentX(float) override { }
    float CurrentY() const override { return 0; }
    void setCurrentY(float) override { }
    Picture picture() const override { return m_Picture; }
    void setPicture(Picture v) override { m_Picture = std::move(v); }
    ::Canvas *canvas() const override { return nullptr; }
    // The pointer is dropped, so canvas() still returns null afterwards unless a derived class
    // overrides the pair.
    void setCanvas(::Canvas *) override { }

protected:
    ObjectProperties m_props;
    // Kept outside m_props, so copying or comparing properties() neither carries nor notices the
    // picture.
    Picture m_Picture;
};
