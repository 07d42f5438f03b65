#pragma once

#include "base/VbConvert.h"
#include "document/lmnObject.h"
#include "render/LazyRegion.h"

// The path object: the one class that holds geometry. Every visible object is an lmnDraw, or a
// shape class wrapping one. It keeps integer points with a type byte each, an open/closed flag,
// a transformation, and every pen, fill and font property. The transformed points (TrPoints)
// are a cache in canvas pixels, rebuilt from Points, Matrix and the zoom before they are used.
class lmnDraw : public lmnObject
{
public:
    lmnDraw();
    ~lmnDraw() override;

    void appendSerialization(std::string &out) const override;
    void setSerialization(std::string_view text) override;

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
    int16_t AlingText() const override { return m_AlingText; }
    void setAlingText(int16_t v) override { m_AlingText = v; }
    int32_t TypeFill() const override { return m_TypeFill; }
    void setTypeFill(int32_t v) override { m_TypeFill = v; }
    bool Shade() const override { return m_Shade != 0; }
    void setShade(bool v) override { m_Shade = vb::fromBool(v); }
    bool ObjLock() const override { return m_ObjLock != 0; }
    void setObjLock(bool v) override { m_ObjLock = vb::fromBool(v); }
    int16_t Blend() const override { return m_Blend; }
    void setBlend(int16_t v) override { m_Blend = v; }
    float Angle() const override { return m_angle; }
    void setAngle(float v) override { m_angle = v; }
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
    // A path keeps no position of its own: it reports 0 and ignores writes.
    float CurrentX() const override { return 0; }
    void setCurrentX(float) override { }
    float CurrentY() const override { return 0; }
    void setCurrentY(float) override { }
    const render::Region *hRegion() const override { return m_hRegion.get(); }
    Picture picture() const override { return m_Picture; }
    void setPicture(Picture v) override { m_Picture = std::move(v); }
    bool Selected() const override { return m_Selected != 0; }
    void setSelected(bool v) override { m_Selected = vb::fromBool(v); }
    ::Canvas *canvas() const override { return nullptr; }
    void setCanvas(::Canvas *) override { }

    void ClearTransformation() override;
    void AddTransformation(const Matrix3 &M) override;
    void MakeTransformation(float zoom) override;
    void Draw(::Canvas &canvas) override;
    void DrawSelect(::Canvas &canvas) override;
    void Bound(float &xmin, float &ymin, float &xmax, float &ymax) override;
    void StartBound(float &xmin, float &ymin) override;
    void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) override;
    bool IsAt(float x, float y) override;
    void NewPoint(const PointList &) override { }
    std::string Info() const override;
    PointList ReadPoint() const override;
    PointList ReadTrPoint(float zoom) override;
    void NewTrPoint(const PointList &) override { }
    void DrawPoint() override { }

    // Point access for the shape classes and the canvas; indices are 1-based.
    int16_t NumPoints() const { return static_cast<int16_t>(Points.size()); }
    void setNumPoints(int32_t n);
    float X(int i) const;
    float Y(int i) const;
    void setX(int i, double v);
    void setY(int i, double v);
    void setTypePoint(int i, double v);
    uint8_t TypePoint(int i) const;
    void TransformPoints(float pZoomFactor);
    // The zoom the display points were last made for (1 until the first rebuild).
    float displayZoom() const { return m_displayZoom; }

    const std::vector<PathPoint> &points() const { return Points; }
    const std::vector<uint8_t> &pointTypes() const { return PointTypes; }
    const std::vector<PathPoint> &trPoints() const { return TrPoints; }
    const Matrix3 &matrix() const { return Matrix; }
    void setMatrix(const Matrix3 &M) { Matrix = M; }

    // Bulk replacement of the stored points (types default to 0 when shorter).
    void setPoints(std::vector<PathPoint> points, std::vector<uint8_t> types);

    int16_t IsClosed = vb::False;

    // Issues the object's drawing calls once: the visible drawing (WithPath, blended) or the
    // bare figure that Draw records for the region.
    void DrawPath(::Canvas &canvas, bool WithPath);
    // The metafile counterparts of DrawPath and of drawing the typed points.
    void DrawObjectWMF(render::DeviceContext &picwm, bool WithPath);
    void DrawTypedPoints(render::DeviceContext &picwm);

private:
    // Runs `drawing` with display points made for `zoom`. When `keep` is false (any view but the
    // editor's page) the display points and region are restored afterwards.
    template <typename Drawing> void withDisplayPoints(float zoom, bool keep, Drawing drawing);

    int16_t m_DrawWidth = 1;
    int16_t m_DrawStyle = 0;
    OleColor m_ForeColor = 0;
    OleColor m_FillColor = 0;
    OleColor m_FillColor2 = 0;
    int32_t m_FillMode = 1;
    std::string m_Pattern;
    int16_t m_Gradient = 0;
    int16_t m_FillStyle = 1;
    int32_t m_TypeDraw = 0;
    std::string m_TextDraw;
    int16_t m_AlingText = 0;
    int32_t m_TypeFill = 0;
    int16_t m_Shade = vb::False;
    int16_t m_ObjLock = vb::False;
    int16_t m_Blend = 0;
    int16_t m_Bold = vb::False;
    int16_t m_Charset = 0;
    int16_t m_Italic = vb::False;
    std::string m_Name = "Arial";
    int16_t m_Size = 20;
    int16_t m_Strikethrough = vb::False;
    int16_t m_Underline = vb::False;
    int16_t m_Weight = 400;
    float m_angle = 0;
    int16_t m_Selected = vb::False;
    render::LazyRegion m_hRegion;
    Picture m_Picture;
    std::vector<uint8_t> PointTypes;
    std::vector<PathPoint> Points;
    std::vector<PathPoint> TrPoints;
    float m_displayZoom = 1.0f;
    Matrix3 Matrix;
};
