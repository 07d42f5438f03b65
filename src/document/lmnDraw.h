#pragma once

#include "base/FontSpec.h"
#include "base/VbConvert.h"
#include "document/PropertyHolder.h"
#include "render/LazyRegion.h"
#include "render/ShapeCache.h"
#include "render/TextRendering.h"

#include <memory>

// The path object: the one class that holds geometry. Every visible object is an lmnDraw, or a
// shape class wrapping one. It keeps integer points with a type byte each, an open/closed flag,
// a transformation, and every pen, fill and font property. The transformed points (TrPoints)
// are a cache in canvas pixels, rebuilt from Points, Matrix and the zoom before they are used.
class lmnDraw : public PropertyHolder
{
public:
    lmnDraw();
    ~lmnDraw() override;

    void appendSerialization(std::string &out) const override;
    void setSerialization(std::string_view text) override;
    uint64_t contentKey() const override;

    const render::Region *hRegion() const override { return m_hRegion.get(); }
    render::BoxL regionBox() const override { return m_hRegion.box(); }
    bool Selected() const override { return m_Selected != 0; }
    void setSelected(bool v) override { m_Selected = vb::fromBool(v); }

    void ClearTransformation() override;
    void AddTransformation(const Matrix3 &M) override;
    void MakeTransformation(float zoom) override;
    void Draw(::Canvas &canvas) override;
    void DrawSelect(::Canvas &canvas) override;
    void Bound(float &xmin, float &ymin, float &xmax, float &ymax) override;
    void StartBound(float &xmin, float &ymin) override;
    void DrawInMetafile(render::DeviceContext &mf_dc, float zoom) override;
    lmnDraw *pathObject() override { return this; }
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
    const std::vector<PathPoint> &trPoints() const { return displayPoints(); }
    // The smallest box holding the display points (all zero when there are none).
    struct DisplayBox
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    const DisplayBox &displayBox() const { return m_displayBox; }
    const Matrix3 &matrix() const { return Matrix; }
    void setMatrix(const Matrix3 &M) { Matrix = M; }

    // Bulk replacement of the stored points (types default to 0 when shorter).
    void setPoints(std::vector<PathPoint> points, std::vector<uint8_t> types);

    int16_t IsClosed = vb::False;

    // The display points and the zoom they were made for, taken out and put back by views that
    // draw at a zoom of their own.
    struct DisplayPoints
    {
        std::vector<PathPoint> points;
        float zoom = 1.0f;
        bool samePoints = false; // see m_displayIsPoints
    };
    DisplayPoints takeDisplayPoints();
    void restoreDisplayPoints(DisplayPoints &&kept);
    // Draws with the display points as they are (made for the canvas's zoom by the caller);
    // `keepRegion` keeps the region covered, for hit testing, as the editor's page does.
    void drawDisplayed(::Canvas &canvas, bool keepRegion);
    // Makes the display points and the region as drawing on the editor's page would, painting
    // nothing: for a page whose picture was kept from drawing this same state before.
    void recordRegion(::Canvas &canvas);
    // The same with the display points as they are (made for the canvas's zoom by the caller):
    // for an object that drawing would leave wholly painted over.
    void recordDisplayedRegion(::Canvas &canvas);
    // The bare figure of the object with the display points as they are, as its region is
    // made from: for a closed, filled object, the outline its fill covers.
    render::PathData figurePath(::Canvas &canvas);
    // For a text, a device box that holds its glyph outlines with the display points as they
    // are (the outlines' control points, a pixel of rounding around them, the pen's width not
    // included); empty for anything else or no ink. Shapes the text, so drawing it next finds
    // the shape made.
    QRect textInk(float zoom);
    // Whether the object is drawn at all: a path needs two points.
    bool drawable() const { return Points.size() >= 2; }

    // Issues the object's drawing calls once: the visible drawing (WithPath, blended) or the
    // bare figure that Draw records for the region.
    void DrawPath(::Canvas &canvas, bool WithPath);
    // The metafile counterparts of DrawPath and of drawing the typed points.
    void DrawObjectWMF(render::DeviceContext &picwm, bool WithPath, float zoom);
    void DrawTypedPoints(render::DeviceContext &picwm);

private:
    // Runs `drawing` with display points made for `zoom`. When `keep` is false (any view but the
    // editor's page) the display points and region are restored afterwards.
    template <typename Drawing> void withDisplayPoints(float zoom, bool keep, Drawing drawing);

    int16_t m_Selected = vb::False;
    render::LazyRegion m_hRegion;
    // What the editor's page worked out drawing the object last, made when first needed (most
    // objects that are read and written are never shown). A copy of the object starts afresh.
    struct Drawn
    {
        // The last textInk and what it was worked out from: every full repaint asks for it
        // again, and placing a text means measuring it.
        struct Ink
        {
            float cx = 0, cy = 0;
            FontSpec font;
            std::string text;
            int escapement = 0;
            QRect box;
            bool valid = false;
        } ink;
        // The box of the text's region the last time it was worked out, with how the text
        // was laid: Select All asks for every text's box, and again after a drag moved them
        // all by whole pixels, which moves each box as far.
        struct TextBox
        {
            FontSpec font;
            std::string text;
            int escapement = 0;
            QSize surface;
            render::TextPlacement placed;
            render::BoxL box;
            bool valid = false;
        } textBox;
        render::ShapeMemo shapes; // see render::ShapeMemo
    };
    struct DrawnHolder
    {
        std::unique_ptr<Drawn> drawn;
        DrawnHolder() = default;
        DrawnHolder(const DrawnHolder &) { }
        DrawnHolder &operator=(const DrawnHolder &) { return *this; }
        Drawn &get()
        {
            if (!drawn)
                drawn = std::make_unique<Drawn>();
            return *drawn;
        }
    };
    DrawnHolder m_drawn;
    std::vector<uint8_t> PointTypes;
    std::vector<PathPoint> Points;
    std::vector<PathPoint> TrPoints;
    // The display points are the stored points themselves (no transformation, zoom 1: most
    // objects of a drawing as read), and TrPoints holds none: a copy per object is a large
    // drawing's memory for nothing. The stored points are copied out before they change.
    bool m_displayIsPoints = false;
    const std::vector<PathPoint> &displayPoints() const
    {
        return m_displayIsPoints ? Points : TrPoints;
    }
    // The display points become the stored points.
    void showStoredPoints();
    void keepDisplayPoints()
    {
        if (m_displayIsPoints) {
            TrPoints = Points;
            m_displayIsPoints = false;
        }
    }
    // Asked for several times by each drawing of the object: kept up to date wherever TrPoints
    // changes.
    DisplayBox m_displayBox;
    void measureDisplayPoints();
    float m_displayZoom = 1.0f;
    Matrix3 Matrix;
};
