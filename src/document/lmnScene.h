#pragma once

#include "base/VbConvert.h"
#include "document/lmnObject.h"

#include <functional>

// The group: an ordered list of objects that is itself an object, bottom first. The whole
// document is one scene (the RootScene). A scene's own property values are stored only; they
// are not passed to its children.
class lmnScene : public lmnObject
{
public:
    // Scenes read their own "Scene" items; every other item is made by the factory, and items it
    // makes nothing of are skipped.
    explicit lmnScene(ObjectFactory factory);
    ObjectFactory factory() const { return m_factory; }

    void appendSerialization(std::string &out) const override;
    // The same text, handed to `flush` in pieces whenever `out` has grown past `chunkSize`, so
    // a large drawing can be written without holding its whole text at once.
    void writeSerialization(
        std::string &out, size_t chunkSize, const std::function<void(std::string &)> &flush) const;
    void setSerialization(std::string_view text) override;
    // Reads the argument text of a "Scene(" item. `depth` counts the enclosing scenes so that a
    // hostile file cannot nest them without end; `alreadyBlanked` skips the character cleaning
    // an enclosing scene did already.
    void readSceneText(std::string_view text, int depth, bool alreadyBlanked);
    static constexpr int MaxNesting = 200;

    int16_t DrawWidth() const override { return m_DrawWidth; }
    void setDrawWidth(int16_t v) override { m_DrawWidth = v; }
    int16_t DrawStyle() const override { return m_DrawStyle; }
    void setDrawStyle(int16_t v) override { m_DrawStyle = v; }
    OleColor ForeColor() const override { return m_ForeColor; }
    void setForeColor(OleColor v) override { m_ForeColor = v; }
    OleColor FillColor() const override { return m_FillColor; }
    void setFillColor(OleColor v) override { m_FillColor = v; }
    OleColor FillColor2() const override { return m_FillColor2; }
    void setFillColor2(OleColor v) override { m_FillColor2 = v; }
    int32_t FillMode() const override { return m_FillMode; }
    void setFillMode(int32_t v) override { m_FillMode = v; }
    std::string Pattern() const override { return m_Pattern; }
    void setPattern(std::string v) override { m_Pattern = std::move(v); }
    int16_t Gradient() const override { return m_Gradient; }
    void setGradient(int16_t v) override { m_Gradient = v; }
    int16_t FillStyle() const override { return m_FillStyle; }
    void setFillStyle(int16_t v) override { m_FillStyle = v; }
    int32_t TypeDraw() const override { return m_TypeDraw; }
    void setTypeDraw(int32_t v) override { m_TypeDraw = v; }
    std::string TextDraw() const override { return m_TextDraw; }
    void setTextDraw(std::string v) override { m_TextDraw = std::move(v); }
    int16_t AlingText() const override { return 0; }
    void setAlingText(int16_t) override { }
    int32_t TypeFill() const override { return m_TypeFill; }
    void setTypeFill(int32_t v) override { m_TypeFill = v; }
    bool Shade() const override { return m_Shade != 0; }
    void setShade(bool v) override { m_Shade = vb::fromBool(v); }
    bool ObjLock() const override { return m_ObjLock != 0; }
    void setObjLock(bool v) override { m_ObjLock = vb::fromBool(v); }
    int16_t Blend() const override { return m_Blend; }
    void setBlend(int16_t v) override { m_Blend = v; }
    float Angle() const override { return 0; }
    void setAngle(float) override { }
    bool Bold() const override { return m_Bold != 0; }
    void setBold(bool v) override { m_Bold = vb::fromBool(v); }
    int16_t Charset() const override { return m_Charset; }
    void setCharset(int16_t v) override { m_Charset = v; }
    bool Italic() const override { return m_Italic != 0; }
    void setItalic(bool v) override { m_Italic = vb::fromBool(v); }
    std::string Name() const override { return m_Name; }
    void setName(std::string v) override { m_Name = std::move(v); }
    int16_t Size() const override { return m_Size; }
    void setSize(int16_t v) override { m_Size = v; }
    bool Strikethrough() const override { return m_Strikethrough != 0; }
    void setStrikethrough(bool v) override { m_Strikethrough = vb::fromBool(v); }
    bool Underline() const override { return m_Underline != 0; }
    void setUnderline(bool v) override { m_Underline = vb::fromBool(v); }
    int16_t Weight() const override { return m_Weight; }
    void setWeight(int16_t v) override { m_Weight = v; }
    float CurrentX() const override { return 0; }
    void setCurrentX(float) override { }
    float CurrentY() const override { return 0; }
    void setCurrentY(float) override { }
    const render::Region *hRegion() const override { return m_hRegion.get(); }
    Picture picture() const override { return m_Picture; }
    void setPicture(Picture v) override { m_Picture = std::move(v); }
    // A scene counts as selected when its first child is; selecting it selects every child.
    bool Selected() const override;
    void setSelected(bool v) override;
    ::Canvas *canvas() const override { return nullptr; }
    void setCanvas(::Canvas *) override { }

    void ClearTransformation() override;
    void AddTransformation(const Matrix3 &M) override;
    // Only the selected children are rebuilt; see NewTransformation for all of them.
    void MakeTransformation(float zoom) override;
    void NewTransformation(float zoom);
    void Draw(::Canvas &canvas) override;
    void DrawSelect(::Canvas &) override { }
    void Bound(float &xmin, float &ymin, float &xmax, float &ymax) override;
    void StartBound(float &xmin, float &ymin) override;
    void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) override;
    bool IsAt(float, float) override { return false; }
    void NewPoint(const PointList &) override { }
    std::string Info() const override { return m_info; }
    PointList ReadPoint() const override { return {}; }
    PointList ReadTrPoint(float) override { return {}; }
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    const ObjectList &SceneObjects() const { return m_SceneObjects; }
    ObjectList &SceneObjects() { return m_SceneObjects; }
    void append(ObjectPtr object) { m_SceneObjects.push_back(std::move(object)); }

    // The selection helpers work on the selection list they are given (the editor's).
    void SelectAllObject(ObjectList &selection);
    void DeselectAllObject(ObjectList &selection);
    // The topmost child hit by its outline or inside wins over one hit only by its region.
    ObjectPtr FindObjectAt(float x, float y) const;
    void RemoveObjects(const ObjectList &targets);
    void MoveToFront(const ObjectList &targets);
    void MoveToBack(const ObjectList &targets);
    void MoveToFoward(const ObjectList &targets);
    void MoveToBackward(const ObjectList &targets);

private:
    ObjectFactory m_factory;
    ObjectList m_SceneObjects;
    std::string m_info;
    int16_t m_DrawWidth = 0;
    int16_t m_DrawStyle = 0;
    OleColor m_ForeColor = 0;
    OleColor m_FillColor = 0;
    OleColor m_FillColor2 = 0;
    int32_t m_FillMode = 0;
    std::string m_Pattern;
    int16_t m_Gradient = 0;
    int16_t m_FillStyle = 0;
    int32_t m_TypeDraw = 0;
    std::string m_TextDraw;
    int32_t m_TypeFill = 0;
    int16_t m_Shade = vb::False;
    int16_t m_ObjLock = vb::False;
    int16_t m_Blend = 0;
    int16_t m_Bold = vb::False;
    int16_t m_Charset = 0;
    int16_t m_Italic = vb::False;
    std::string m_Name;
    int16_t m_Size = 0;
    int16_t m_Strikethrough = vb::False;
    int16_t m_Underline = vb::False;
    int16_t m_Weight = 0;
    std::shared_ptr<render::Region> m_hRegion;
    Picture m_Picture;
};

// The selection list helpers: an object stands in a selection once, with its Selected flag set.
void AddToSelection(ObjectList &selection, const ObjectPtr &obj);
void RemoveFromSelection(ObjectList &selection, const ObjectPtr &obj);
void ClearSelection(ObjectList &selection);

namespace lmnStuff {
// Box of the region the first object of the list covered when last drawn (right and bottom
// one past the last pixel); all 0 for an empty list or an object not drawn yet.
void FirstRegionBox(const ObjectList &list, float &xmin, float &ymin, float &xmax, float &ymax);
void FirstStartBound(const ObjectList &list, float &xmin, float &ymin);
} // namespace lmnStuff
