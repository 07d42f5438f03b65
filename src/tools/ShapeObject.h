#pragma once

#include "document/lmnDraw.h"

#include <initializer_list>

// What the seven shape classes share. A shape object owns one path (its inner lmnDraw) and
// forwards nearly every property and operation to it; the classes add their own keyword and
// flags to the text form, and later their interactive creation and point editing on a canvas.
class ShapeObject : public lmnObject
{
public:
    ShapeObject();

    // The text form: the class keyword and flags wrapped round the inner path's text.
    void appendSerialization(std::string &out) const override = 0;
    // Reads the text inside the class keyword: "IsBox", the class's own "IsClosed" where it has
    // one, and path items of the keywords the class accepts; anything else is skipped.
    void setSerialization(std::string_view text) override;

    int16_t DrawWidth() const override { return m_Draw->DrawWidth(); }
    void setDrawWidth(int16_t v) override { m_Draw->setDrawWidth(v); }
    int16_t DrawStyle() const override { return m_Draw->DrawStyle(); }
    void setDrawStyle(int16_t v) override { m_Draw->setDrawStyle(v); }
    OleColor ForeColor() const override { return m_Draw->ForeColor(); }
    void setForeColor(OleColor v) override { m_Draw->setForeColor(v); }
    OleColor FillColor() const override { return m_Draw->FillColor(); }
    void setFillColor(OleColor v) override { m_Draw->setFillColor(v); }
    OleColor FillColor2() const override { return m_Draw->FillColor2(); }
    void setFillColor2(OleColor v) override { m_Draw->setFillColor2(v); }
    int32_t FillMode() const override { return m_Draw->FillMode(); }
    void setFillMode(int32_t v) override { m_Draw->setFillMode(v); }
    std::string Pattern() const override { return m_Draw->Pattern(); }
    void setPattern(std::string v) override { m_Draw->setPattern(std::move(v)); }
    int16_t Gradient() const override { return m_Draw->Gradient(); }
    void setGradient(int16_t v) override { m_Draw->setGradient(v); }
    int16_t FillStyle() const override { return m_Draw->FillStyle(); }
    void setFillStyle(int16_t v) override { m_Draw->setFillStyle(v); }
    int32_t TypeDraw() const override { return m_Draw->TypeDraw(); }
    void setTypeDraw(int32_t v) override { m_Draw->setTypeDraw(v); }
    std::string TextDraw() const override { return m_Draw->TextDraw(); }
    void setTextDraw(std::string v) override { m_Draw->setTextDraw(std::move(v)); }
    int16_t AlingText() const override { return m_Draw->AlingText(); }
    void setAlingText(int16_t v) override { m_Draw->setAlingText(v); }
    int32_t TypeFill() const override { return m_Draw->TypeFill(); }
    void setTypeFill(int32_t v) override { m_Draw->setTypeFill(v); }
    bool Shade() const override { return m_Draw->Shade(); }
    void setShade(bool v) override { m_Draw->setShade(v); }
    bool ObjLock() const override { return m_Draw->ObjLock(); }
    void setObjLock(bool v) override { m_Draw->setObjLock(v); }
    int16_t Blend() const override { return m_Draw->Blend(); }
    void setBlend(int16_t v) override { m_Draw->setBlend(v); }
    float Angle() const override { return m_Draw->Angle(); }
    void setAngle(float v) override { m_Draw->setAngle(v); }
    bool Bold() const override { return m_Draw->Bold(); }
    void setBold(bool v) override { m_Draw->setBold(v); }
    int16_t Charset() const override { return m_Draw->Charset(); }
    void setCharset(int16_t v) override { m_Draw->setCharset(v); }
    bool Italic() const override { return m_Draw->Italic(); }
    void setItalic(bool v) override { m_Draw->setItalic(v); }
    std::string Name() const override { return m_Draw->Name(); }
    void setName(std::string v) override { m_Draw->setName(std::move(v)); }
    int16_t Size() const override { return m_Draw->Size(); }
    void setSize(int16_t v) override { m_Draw->setSize(v); }
    bool Strikethrough() const override { return m_Draw->Strikethrough(); }
    void setStrikethrough(bool v) override { m_Draw->setStrikethrough(v); }
    bool Underline() const override { return m_Draw->Underline(); }
    void setUnderline(bool v) override { m_Draw->setUnderline(v); }
    int16_t Weight() const override { return m_Draw->Weight(); }
    void setWeight(int16_t v) override { m_Draw->setWeight(v); }
    float CurrentX() const override { return m_Draw->CurrentX(); }
    void setCurrentX(float v) override { m_Draw->setCurrentX(v); }
    float CurrentY() const override { return m_Draw->CurrentY(); }
    void setCurrentY(float v) override { m_Draw->setCurrentY(v); }
    const render::Region *hRegion() const override { return m_Draw->hRegion(); }
    Picture picture() const override { return m_Draw->picture(); }
    void setPicture(Picture v) override { m_Draw->setPicture(std::move(v)); }
    bool Selected() const override { return m_Draw->Selected(); }
    void setSelected(bool v) override { m_Draw->setSelected(v); }
    ::Canvas *canvas() const override { return m_Canvas; }
    void setCanvas(::Canvas *New_Canvas) override { m_Canvas = New_Canvas; }

    void ClearTransformation() override { m_Draw->ClearTransformation(); }
    void AddTransformation(const Matrix3 &M) override;
    void MakeTransformation(float zoom) override { m_Draw->MakeTransformation(zoom); }
    void Draw(::Canvas &canvas) override { m_Draw->Draw(canvas); }
    void DrawSelect(::Canvas &canvas) override { m_Draw->DrawSelect(canvas); }
    void Bound(float &xmin, float &ymin, float &xmax, float &ymax) override
    {
        m_Draw->Bound(xmin, ymin, xmax, ymax);
    }
    void StartBound(float &xmin, float &ymin) override { m_Draw->StartBound(xmin, ymin); }
    void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) override
    {
        m_Draw->DrawInMetafile(mf_dc, zoom);
    }
    bool IsAt(float x, float y) override { return m_Draw->IsAt(x, y); }
    void NewPoint(const PointList &points) override;
    std::string Info() const override { return m_Draw->Info(); }
    PointList ReadPoint() const override { return m_Draw->ReadPoint(); }
    PointList ReadTrPoint(float zoom) override { return m_Draw->ReadTrPoint(zoom); }
    void NewTrPoint(const PointList &points) override;
    void DrawPoint() override { }

    // Canvas notifications while the shape is attached to a canvas (buttons: 1 left, 2 right,
    // 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; positions in canvas pixels). Each tool overrides
    // the ones it handles.
    virtual void MouseDown(int16_t button, int16_t shift, float x, float y)
    {
        (void)button, (void)shift, (void)x, (void)y;
    }
    virtual void MouseMove(int16_t button, int16_t shift, float x, float y)
    {
        (void)button, (void)shift, (void)x, (void)y;
    }
    virtual void MouseUp(int16_t button, int16_t shift, float x, float y)
    {
        (void)button, (void)shift, (void)x, (void)y;
    }
    virtual void KeyUp(int16_t keyCode, int16_t shift) { (void)keyCode, (void)shift; }
    virtual void LostFocus() { }
    virtual void Paint() { }

    // The inner path; never null.
    const std::shared_ptr<lmnDraw> &path() const { return m_Draw; }
    void setPath(std::shared_ptr<lmnDraw> path) { m_Draw = std::move(path); }

    int16_t IsBox = vb::False;
    int16_t m_DrawingStarted = vb::False;
    int16_t m_DrawingEdit = vb::False;

    // Pending properties: what the tool dispatcher chose for the path built at the end, and where
    // a text is placed.
    ObjectProperties m_Pending;
    float m_CurrentX = 0;
    float m_CurrentY = 0;

    // Working points in whole canvas pixels, for creation and point editing.
    int32_t m_PointCount = 0;
    std::vector<PathPoint> m_Points;
    std::vector<uint8_t> m_Types;

protected:
    // The path keywords this class reads; a class may note the keyword before the path is read.
    virtual bool acceptsPathKeyword(std::string_view keyword) const;
    virtual void beforePathItem(std::string_view) { }
    // The class's own "IsClosed" flag, for the classes that write one.
    virtual int16_t *ownIsClosed() { return nullptr; }

    // "Keyword(" + "  IsBox(True) " + path text + ")", the form most classes write.
    void appendBoxWrapped(std::string &out, const char *keyword) const;
    // "Keyword(" + " IsClosed(True)" + path text + ")", the form of polylines and curves.
    void appendClosedWrapped(std::string &out, const char *keyword, int16_t isClosed) const;

    static bool isOneOf(std::string_view keyword, std::initializer_list<std::string_view> list);

    std::shared_ptr<lmnDraw> m_Draw;
    ::Canvas *m_Canvas = nullptr;
};
