#pragma once

#include "base/CodeTables.h"
#include "geometry/M2Ops.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class Canvas;
namespace render {
class DeviceContext;
class Region;
struct BoxL;
}

// Points handed in and out of objects: 1-based in the drawing's terms, kept here as plain
// vectors with index 0 standing for point 1.
struct PointList
{
    std::vector<float> x;
    std::vector<float> y;
    std::vector<uint8_t> types;
    int count() const { return static_cast<int>(x.size()); }
};

using Picture = std::shared_ptr<const QImage>;

// The one interface through which the canvas, the scene, the file reader and the editing
// commands know drawing objects. Objects are shared (a Selection may hold objects that have
// left the scene), so they are held by std::shared_ptr.
class lmnObject
{
public:
    virtual ~lmnObject() = default;

    // The object's drawing text. Writing it rebuilds the object; readers raise ConversionError.
    std::string Serialization() const;
    virtual void appendSerialization(std::string &out) const = 0;
    virtual void setSerialization(std::string_view text) = 0;
    // A number that changes whenever the drawing text would: the undo history writes again only
    // the objects whose number moved. The default hashes the text itself, so a class that does
    // not know better is slow but never wrong; a class that overrides it folds in every stored
    // value its text is made of (see ContentKey).
    virtual uint64_t contentKey() const;

    virtual int16_t DrawWidth() const = 0;
    virtual void setDrawWidth(int16_t New_DrawWidth) = 0;
    virtual int16_t DrawStyle() const = 0;
    virtual void setDrawStyle(int16_t New_DrawStyle) = 0;
    virtual OleColor ForeColor() const = 0;
    virtual void setForeColor(OleColor New_ForeColor) = 0;
    virtual OleColor FillColor() const = 0;
    virtual void setFillColor(OleColor New_FillColor) = 0;
    virtual OleColor FillColor2() const = 0;
    virtual void setFillColor2(OleColor New_FillColor2) = 0;
    virtual int32_t FillMode() const = 0;
    virtual void setFillMode(int32_t New_FillMode) = 0;
    virtual std::string Pattern() const = 0;
    virtual void setPattern(std::string New_Pattern) = 0;
    virtual int16_t Gradient() const = 0;
    virtual void setGradient(int16_t New_Gradient) = 0;
    virtual int16_t FillStyle() const = 0;
    virtual void setFillStyle(int16_t New_FillStyle) = 0;
    virtual int32_t TypeDraw() const = 0;
    virtual void setTypeDraw(int32_t New_TypeDraw) = 0;
    virtual std::string TextDraw() const = 0;
    virtual void setTextDraw(std::string New_TextDraw) = 0;
    virtual int16_t AlingText() const = 0;
    virtual void setAlingText(int16_t New_AlingText) = 0;
    virtual int32_t TypeFill() const = 0;
    virtual void setTypeFill(int32_t New_TypeFill) = 0;
    virtual bool Shade() const = 0;
    virtual void setShade(bool New_Shade) = 0;
    virtual bool ObjLock() const = 0;
    virtual void setObjLock(bool New_ObjLock) = 0;
    virtual int16_t Blend() const = 0;
    virtual void setBlend(int16_t New_Blend) = 0;
    virtual float Angle() const = 0;
    virtual void setAngle(float New_Angle) = 0;
    virtual bool Bold() const = 0;
    virtual void setBold(bool New_Bold) = 0;
    virtual int16_t Charset() const = 0;
    virtual void setCharset(int16_t New_Charset) = 0;
    virtual bool Italic() const = 0;
    virtual void setItalic(bool New_Italic) = 0;
    virtual std::string Name() const = 0;
    virtual void setName(std::string New_Name) = 0;
    virtual int16_t Size() const = 0;
    virtual void setSize(int16_t New_Size) = 0;
    virtual bool Strikethrough() const = 0;
    virtual void setStrikethrough(bool New_Strikethrough) = 0;
    virtual bool Underline() const = 0;
    virtual void setUnderline(bool New_Underline) = 0;
    virtual int16_t Weight() const = 0;
    virtual void setWeight(int16_t New_Weight) = 0;
    virtual float CurrentX() const = 0;
    virtual void setCurrentX(float New_CurrentX) = 0;
    virtual float CurrentY() const = 0;
    virtual void setCurrentY(float New_CurrentY) = 0;
    // The area the object covered when last drawn, for hit testing; null before any drawing.
    virtual const render::Region *hRegion() const = 0;
    // The box of that area (the empty box without one), made without the area's pixels when
    // they are not made yet.
    virtual render::BoxL regionBox() const;
    virtual Picture picture() const = 0;
    virtual void setPicture(Picture New_Picture) = 0;
    virtual bool Selected() const = 0;
    virtual void setSelected(bool New_Selected) = 0;
    // The page a shape listens to while it is being created; none for finished objects.
    virtual ::Canvas *canvas() const = 0;
    virtual void setCanvas(::Canvas *New_Canvas) = 0;

    virtual void ClearTransformation() = 0;
    virtual void AddTransformation(const Matrix3 &M) = 0;
    // Rebuilds the display points for a zoom (canvas pixels = drawing units x zoom).
    virtual void MakeTransformation(float zoom) = 0;
    virtual void Draw(::Canvas &canvas) = 0;
    virtual void DrawSelect(::Canvas &canvas) = 0;
    virtual void Bound(float &xmin, float &ymin, float &xmax, float &ymax) = 0;
    virtual void StartBound(float &xmin, float &ymin) = 0;
    // Metafiles are drawn at a zoom of their own; the object's display points and region stay as
    // the page last drew them.
    // The path object that holds this object's geometry and draws it, when it is one (a scene
    // is not).
    virtual class lmnDraw *pathObject() { return nullptr; }
    virtual void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) = 0;
    virtual bool IsAt(float x, float y) = 0;
    virtual void NewPoint(const PointList &points) = 0;
    virtual std::string Info() const = 0;
    virtual PointList ReadPoint() const = 0;
    virtual PointList ReadTrPoint(float zoom) = 0;
    virtual void NewTrPoint(const PointList &points) = 0;
    virtual void DrawPoint() = 0;
};

using ObjectPtr = std::shared_ptr<lmnObject>;
using ObjectList = std::vector<ObjectPtr>;

// Makes the object of a drawing-text item with this keyword, or null for a keyword that names no
// object. Readers are given one, so the document can be read without knowing the shape classes,
// which live above it.
using ObjectFactory = ObjectPtr (*)(std::string_view keyword);
