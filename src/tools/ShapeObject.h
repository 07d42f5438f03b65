#pragma once

#include "document/lmnDraw.h"

#include <QPoint>
#include <QRect>
#include <initializer_list>
#include <memory>

class ShapeHost;

// What the seven shape classes share. A shape object owns one path (its inner lmnDraw) and
// forwards nearly every property and operation to it; the classes add their own keyword and
// flags to the text form. While a tool builds it, it is attached to the page (its Canvas) and
// to the editor (its host): it hears the page's mouse and key events, draws its own feedback,
// and at the end builds a fresh path from its working points and hands itself to the host.
// A shape that is to be finished must be owned by a std::shared_ptr.
class ShapeObject : public lmnObject, public std::enable_shared_from_this<ShapeObject>
{
public:
    ShapeObject();

    // The text form: the class keyword and flags wrapped round the inner path's text.
    void appendSerialization(std::string &out) const override = 0;
    // Reads the text inside the class keyword: "IsBox", the class's own "IsClosed" where it has
    // one, and path items of the keywords the class accepts; anything else is skipped.
    void setSerialization(std::string_view text) override;
    uint64_t contentKey() const override;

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
    render::BoxL regionBox() const override { return m_Draw->regionBox(); }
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
    lmnDraw *pathObject() override { return m_Draw.get(); }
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

    // Whether the point-editing tool works on this shape: it then takes the object's displayed
    // points (NewTrPoint), shows them with handles (DrawPoint) and, when finished, goes back
    // into the drawing by its host.
    virtual bool takesPointEditing() const { return false; }
    // The fewest points the shape is finished with; point editing leaves shorter ones alone, so
    // that finishing never drops an object of the drawing.
    virtual int32_t fewestPoints() const { return 1; }

    // The editor that takes the finished object; set with the canvas by the tool dispatcher.
    void setHost(ShapeHost *host) { m_Host = host; }
    ShapeHost *host() const { return m_Host; }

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
    // The page lost the focus: the shape is finished.
    virtual void LostFocus() { finish(); }

    // Ending the shape from outside its own events: another tool, a command, Escape, Enter,
    // the page losing the focus. finish() adds the shape as a press away from its handles
    // does when it is complete(), and drops it otherwise; cancel() drops it. Either way it
    // stops listening to the page. A shape the user can see is never thrown away by finish().
    void finish();
    void cancel() { dropUnfinished(); }
    // Point editing ends: the object goes back into the drawing with its points as they are,
    // whatever a new shape of its kind would need (it was in the drawing before).
    void putBack() { finishShape(); }
    // Whether the shape has what its kind needs to join the drawing: a box after its release,
    // a chain with its fewest points. A drag still under way has not.
    virtual bool complete() const { return false; }
    // Takes all the shape drew away from the page (its feedback layer), showing the drawing as
    // it is; the shape under construction is not part of it.
    virtual void Paint();

    // The page was drawn afresh under the shape: an inverted figure it had drawn is gone, and
    // what it keeps on show for good (a box's frame and handles) is drawn again.
    virtual void Repainted();
    // Shows on screen the part of the page that the last notification drew on.
    void showFeedback();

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
    // 1-based index of the grabbed handle (drawn red); 0 when none.
    int16_t m_SelPoint = 0;

    // Colours of the edit frame's handles.
    static constexpr OleColor HandleColor = 0x00FF00;
    static constexpr OleColor SelectedHandleColor = 0x0000FF;

    // The vertical coordinate of a moving corner: with Ctrl alone (shift exactly 2) the box
    // becomes a square of side |x - startX| extending downward from the start corner.
    static float squareRule(int16_t shift, float x, float y, float startX, float startY);
    // The first working point (in index order) within 2 pixels of (x, y) each way, or 0.
    int16_t handleAt(float x, float y) const;

protected:
    // The path keywords this class reads; a class may note the keyword before the path is read.
    virtual bool acceptsPathKeyword(std::string_view keyword) const;
    virtual void beforePathItem(std::string_view) { }
    // ... and settle what the path read says of itself, so the object writes what it read.
    virtual void afterPathItem(std::string_view) { }
    // Whether this object writes its path in the PolyDraw wrapper.
    virtual bool holdsPolyDraw() const { return false; }
    // The class's own "IsClosed" flag, for the classes that write one.
    virtual int16_t *ownIsClosed() { return nullptr; }

    // "Keyword(" + "  IsBox(True) " + path text + ")", the form most classes write.
    void appendBoxWrapped(std::string &out, const char *keyword) const;
    // "Keyword(" + " IsClosed(True)" + path text + ")", the form of polylines and curves.
    void appendClosedWrapped(std::string &out, const char *keyword, int16_t isClosed) const;

    static bool isOneOf(std::string_view keyword, std::initializer_list<std::string_view> list);

    // Feedback. Rubber bands are drawn inverted with dotted lines, so drawing a figure a second
    // time at the same place erases it; final drawing is in the copy mode with solid lines.
    void setInvertMode();
    void setCopyMode();
    // A box outline (or a segment) from (x1, y1) to (x2, y2) in the page's current mode.
    void drawBand(float x1, float y1, float x2, float y2, bool box);
    // The outline through the working points and a handle on each, in the page's current mode;
    // with `capture` the pending properties then take the inner path's current pen and fill.
    void DrawEditFrame(bool capture);
    // The outline part of the edit frame, with the page's current pen and brush.
    virtual void drawFrameOutline();
    // Draws the handle squares on the working points.
    void drawHandles(int count);
    // Notes that the page changed between these canvas pixels (for showFeedback).
    void touch(float x1, float y1, float x2, float y2);
    void touchPoints(const std::vector<QPoint> &points);
    // Zoom of the attached page: canvas pixels per drawing unit.
    float canvasZoom() const;

    // The class's own ending: adds the shape built so far, or drops one with nothing to add.
    virtual void finishShape() { dropUnfinished(); }
    // Finishing. detach() leaves the page in the copy mode and stops listening to it;
    // writePendingProperties() gives the inner path the pending pen, fill and text properties
    // through the object's own setters; addToDrawing() makes the display points and hands the
    // object to the host; dropUnfinished() ends a shape that has nothing to add.
    void detach();
    void writePendingProperties();
    void addToDrawing(float zoom);
    void dropUnfinished();

    std::shared_ptr<lmnDraw> m_Draw;
    ::Canvas *m_Canvas = nullptr;
    ShapeHost *m_Host = nullptr;
    // An inverted figure drawn by the shape is on the page (drawing it again removes it).
    bool m_InvertShown = false;

private:
    QRect m_touched;
};
