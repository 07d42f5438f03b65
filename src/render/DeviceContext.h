#pragma once

#include "base/FontSpec.h"
#include "render/Brush.h"
#include "render/Color.h"
#include "render/GradientMesh.h"
#include "render/PathData.h"
#include "render/Pen.h"
#include "render/Region.h"
#include "render/ShapeCache.h"
#include "render/TextCache.h"

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace render {

// GDI's mix modes (SetROP2) that the program uses, with their R2_* values.
enum class Rop2 : int {
    MaskPenNot = 5, // pen AND NOT destination (R2_MASKPENNOT)
    Not = 6, // NOT destination; drawing the same figure twice restores the pixels
    CopyPen = 13,
};

// SetBkMode: whether the gaps of hatches and the text cell are painted with the background
// colour. Surfaces start transparent, as the program's canvases are.
enum class BackgroundMode : int { Transparent = 1, Opaque = 2 };

// Which part of a closed figure to paint.
enum class PaintOp : unsigned { Stroke = 1, Fill = 2, StrokeAndFill = 3 };
inline bool strokes(PaintOp op)
{
    return static_cast<unsigned>(op) & 1u;
}
inline bool fills(PaintOp op)
{
    return static_cast<unsigned>(op) & 2u;
}

// DrawText formatting flags with GDI's DT_* values (the subset the program passes).
enum DrawTextFlag : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_WORD_ELLIPSIS = 0x40000,
};

// The lines DrawText lays `text` out in for a rectangle `width` pixels wide: line breaks end
// lines (unless DT_SINGLELINE), DT_EXPANDTABS turns tabs into blanks up to the next multiple of
// eight characters, DT_WORDBREAK breaks between words, and with DT_WORD_ELLIPSIS a word wider
// than the rectangle is cut and ends in an ellipsis. No line is longer than kMaxLineLength
// characters, and no more than `maxLines` lines are laid out.
QStringList layoutTextLines(const QFont &font, const QString &text, int width, unsigned flags,
    qsizetype maxLines = std::numeric_limits<qsizetype>::max());

// GDI's TEXTMETRIC values the program reads, in device pixels.
struct TextMetrics
{
    int height = 0; // cell height: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height minus the em size
    int averageCharWidth = 0;
};

// One line of text for a back end: glyphs laid out from the cell's top-left corner at the
// origin of text space, x to the right and y down; `toDevice` places text space on the surface.
struct TextRun
{
    QTransform toDevice;
    QString text;
    // Laid out in pieces, as part of a long line (see kLongLine).
    bool inPieces = false;
    QFont font;
    QRgb color = 0;
    bool opaque = false; // paint the cell with `background` first
    QRgb background = 0;
    // Device area outside which nothing of the run may show; empty for no clipping.
    QPolygonF clip;
};

// The drawing surface: GDI's device context, ported once. State (pen, brush, fill mode, mix
// mode, current position, world transform, font and the path bracket) lives here; back ends
// implement a few primitives that receive normalised device coordinates.
//
// Coordinates: logical points go through the world transform, then the viewport origin, to
// device pixels (integers, y down). "A * B" on QTransform means A first, then B.
//
// Path bracket: between beginPath() and endPath() every figure call is recorded into the path
// in device coordinates instead of painted, as GDI does; strokePath()/fillPath()/
// strokeAndFillPath()/takePath()/pathToRegion() consume the closed path. Text drawn in a
// bracket records its glyph outlines.
class DeviceContext
{
public:
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    // The surface size in device pixels (what a back end knows of it).
    virtual QSize size() const = 0;
    // The surface's pixels when they can be read back (raster surfaces), else null. Sources of
    // bitBlt and alphaBlend must have pixels; a metafile has none, so snapshots of it fail.
    virtual const QImage *pixels() const { return nullptr; }
    // The device pixels drawing may change: the whole surface unless a back end narrows it.
    virtual QRect clipBox() const { return QRect(QPoint(0, 0), size()); }
    // Takes over `other`'s drawing state: pen, brush, modes, colours, font, transforms and
    // current position (not a path being recorded).
    void copyStateFrom(const DeviceContext &other);
    // The shapes of the object being drawn, kept with it (see ShapeMemo); null for none. A
    // surface without a shape cache passes it by.
    void setShapeMemo(ShapeMemo *memo) { m_shapeMemo = memo; }

    // --- State ---
    void setPen(const Pen &pen);
    const Pen &pen() const { return m_pen; }
    void setBrush(const Brush &brush);
    const Brush &brush() const { return m_brush; }
    void setFillMode(FillMode mode);
    FillMode fillMode() const { return m_fillMode; }
    void setRop2(Rop2 mode);
    Rop2 rop2() const { return m_rop2; }
    // How opaque what is drawn from now on is, 0 to 1. Only vector back ends take it; a page of
    // pixels blends through its snapshots instead.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        stateChanged(StateChange::Opacity);
    }
    // Whether edges are drawn antialiased (the smooth view and smooth exports): shapes and
    // text then go through the painter's antialiasing rather than the exact pixel rules. A
    // metafile has no pixels and ignores it.
    bool antialiased() const { return m_antialiased; }
    void setAntialiased(bool on)
    {
        if (on == m_antialiased)
            return;
        m_antialiased = on;
        stateChanged(StateChange::Antialiasing);
    }
    void setBackgroundMode(BackgroundMode mode);
    BackgroundMode backgroundMode() const { return m_bkMode; }
    void setBackgroundColor(OleColor color);
    OleColor backgroundColor() const { return m_bkColor; }
    void setTextColor(OleColor color) { m_textColor = color; }
    OleColor textColor() const { return m_textColor; }
    // A font given in points is taken at 96 dots per inch; escapement is GDI's, in tenths of a
    // degree counter-clockwise.
    void setFont(const QFont &font, int escapement = 0);
    // Sets the font `description` describes; the font made for the last description is kept,
    // since every pass of a text sets the same one.
    void setFont(const FontSpec &description, int escapement);
    const QFont &font() const { return m_font; }
    int escapement() const { return m_escapement; }
    void setWorldTransform(const QTransform &transform);
    const QTransform &worldTransform() const { return m_world; }
    void setViewportOrigin(QPoint origin);
    QPoint viewportOrigin() const { return m_viewportOrigin; }
    // The current position in logical coordinates.
    QPoint currentPosition() const { return m_current; }

    // --- Figures (recorded when a path bracket is open) ---
    void moveTo(int x, int y);
    void moveTo(QPoint p) { moveTo(p.x(), p.y()); }
    void lineTo(int x, int y);
    void lineTo(QPoint p) { lineTo(p.x(), p.y()); }
    void polyline(std::span<const QPoint> points);
    // Outline with the pen, interior with the brush and the fill mode.
    void polygon(std::span<const QPoint> points);
    // Several closed polygons filled together; `counts` gives each polygon's number of points.
    // Returns false (and draws nothing) when the counts do not match the points.
    bool polyPolygon(std::span<const QPoint> points, std::span<const int> counts);
    // 1 + 3n points: start, then (control, control, end) per segment. False when malformed.
    bool polyBezier(std::span<const QPoint> points);
    // 3n points from the current position; moves the current position to the last point.
    bool polyBezierTo(std::span<const QPoint> points);
    // Typed points (PointType::MoveTo, PointType::LineTo, PointType::BezierTo in threes, each
    // optionally with PointType::CloseFigure), starting from the current position. Validated first:
    // a malformed list draws nothing and gives false, as GDI's PolyDraw does.
    bool polyDraw(std::span<const QPoint> points, std::span<const uint8_t> types);
    void closeFigure();
    // GDI's Rectangle and Ellipse: the box is sorted and its right and bottom are exclusive.
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);

    // --- Path bracket ---
    void beginPath(); // discards any previous path
    void endPath();
    void abortPath();
    bool isRecordingPath() const { return m_bracket == Bracket::Open; }
    // A path is closed by endPath() and not yet consumed.
    bool hasPath() const { return m_bracket == Bracket::Closed; }
    bool strokePath();
    bool fillPath();
    bool strokeAndFillPath();
    // The closed path's region under the current fill mode; consumes the path (empty region
    // when there is none).
    Region pathToRegion();
    // Hands the closed path over without building a region (for callers that build the region
    // only when asked); consumes the path.
    PathData takePath();
    // GetPath: the closed path's points in logical coordinates, without consuming it.
    PathData path() const;

    // --- Text ---
    // Text whose cell's top-left corner is at (x, y), rotated by the escapement.
    void textOut(int x, int y, const QString &text);
    // Device pixels that hold every point textOut(x, y, text) would record into a path (the
    // box of the glyph outlines' control points, grown by the rounding), found without
    // recording them.
    QRect textOutBox(int x, int y, const QString &text) const;
    // Text laid out in a rectangle with DrawTextFlag flags (layoutTextLines), clipped to the
    // rectangle unless DT_NOCLIP; returns the height of the lines laid out (when clipped, those
    // that start inside the rectangle; on a surface with a size, those starting above the
    // bottom of what it shows).
    int drawText(const QRect &rect, const QString &text, unsigned flags);
    TextMetrics textMetrics() const;
    int textWidth(const QString &text) const;

    // --- Transfers (device pixels, not recorded in paths) ---
    bool gradientFill(std::span<const TriVertex> vertices, std::span<const GradientRect> rects,
        GradientMode mode);
    bool gradientFill(
        std::span<const TriVertex> vertices, std::span<const GradientTriangle> triangles);
    // Copies w x h pixels from (sx, sy) of `source` to (x, y).
    bool bitBlt(int x, int y, int w, int h, const DeviceContext &source, int sx, int sy);
    // Lays `image` at (x, y), opaque or at the constant opacity opacity/255.
    bool drawImage(int x, int y, const QImage &image, uint8_t opacity = 255);
    // Lays w x h pixels of `source` over (x, y) with the constant opacity `opacity`/255:
    // destination = source * opacity/255 + destination * (255 - opacity)/255.
    bool alphaBlend(
        int x, int y, int w, int h, const DeviceContext &source, int sx, int sy, uint8_t opacity);

    // The device point of a logical point.
    QPoint toDevice(QPoint logical) const;

protected:
    DeviceContext();

    // Primitives, all in device coordinates and with the state above. A back end draws
    // nothing for a null pen (stroke) or a null brush (fill).
    // An open polyline with the pen.
    virtual void drawPolyline(std::span<const QPoint> points) = 0;
    // A line from `from` to `to` (GDI's LineTo: the end pixel is not part of it). The default
    // draws a two-point polyline.
    virtual void drawLine(QPoint from, QPoint to);
    // Closed polygons together (`counts` sums to points.size(), every count >= 2).
    virtual void drawPolygons(
        std::span<const QPoint> points, std::span<const int> counts, PaintOp op)
        = 0;
    // A path with curves; stroking leaves open figures open, filling closes them.
    virtual void drawPath(const PathData &path, PaintOp op) = 0;
    virtual void drawTextRun(const TextRun &run) = 0;
    // Surfaces that paint a run's ink as its outline filled can take, for runs without clip or
    // background cell, the outline as a path records it (device points) instead of the run:
    // the ink then covers what a fill of the text's recorded path covers.
    virtual bool fillsTextOutlines() const { return false; }
    virtual void fillTextOutline(const PathData & /*outline*/, FillMode /*rule*/, QRgb /*color*/) {
    }
    // Where a surface that draws the same page again and again keeps what it works out; text
    // outlines are kept there too. Null keeps nothing.
    virtual ShapeCache *shapeCache() const { return nullptr; }
    // The shape kept under `key` (looked for in the memo given, then the cache), or null; and
    // `shape` kept under `key` (in both). Need a cache.
    std::shared_ptr<const ShapeCache::Shape> findShape(std::string_view key);
    std::shared_ptr<const ShapeCache::Shape> putShape(
        std::string_view key, ShapeCache::Shape shape);
    virtual void drawGradient(const GradientMesh &mesh) = 0;
    // Copies (opacity 255) or blends `sourceRect` of `source` to `target`'s top-left corner.
    virtual bool drawImageRect(
        QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity)
        = 0;

    // Tells the back end that a state value changed (for caching derived objects).
    enum class StateChange { Pen, Brush, FillMode, Rop2, Background, Opacity, Antialiasing };
    virtual void stateChanged(StateChange) { }

private:
    enum class Bracket { None, Open, Closed };

    // Logical points to device points; hands back the input when nothing changes them.
    std::span<const QPoint> mapPoints(std::span<const QPoint> points);
    bool identityMapping() const { return m_identity && m_viewportOrigin.isNull(); }

    // Path recording in device coordinates.
    void recordMoveTo(QPoint device);
    void recordLineTo(QPoint device);
    void recordBezierTo(QPoint c1, QPoint c2, QPoint end);
    void recordClose();
    void ensureFigure();
    // Figures drawn outside a bracket are recorded into m_scratch with the same code that
    // records into a path; these swap it in and out, keeping a waiting path untouched.
    int beginScratch();
    void endScratch(int savedFigureStart);
    void recordPainterPath(const class QPainterPath &path, const QTransform &transform);
    void paintPath(PaintOp op);

    TextRun makeRun(QPointF reference, const QString &text) const;
    // A text's glyph outlines as a path records them, on their own. An object's text is
    // recorded for its region, for its path and for its ink in turn: the last run is kept.
    // With a shape cache the outline is looked up there first, and kept there once recorded.
    struct TextOutline
    {
        QString fontKey, text;
        bool inPieces = false;
        QTransform toDevice;
        FillMode rule = FillMode::Winding;
        std::shared_ptr<const ShapeCache::Shape> kept; // the outline as the cache holds it
        PathData recorded; // or as recorded on this surface, without a cache
        const PathData &path() const { return kept ? kept->outline : recorded; }
    };
    const TextOutline &textOutline(const TextRun &run);
    // The cache key of a text outline: the font's key, the text and the transform, in full.
    void makeOutlineKey(const TextRun &run);
    void textOut(QPointF reference, const QString &text, const QPolygonF &clip);
    // A long line cut down to the pieces that can show in the device area `within` (all of
    // them when not `bounded`), laid out in pieces and moved to where the first starts; false
    // when none can show.
    bool showingPart(TextRun &run, bool bounded, const QRectF &within) const;
    // Where the ink of a line of `advance` pixels can lie in text space: its cell, grown by an
    // em on every side for glyphs reaching past it.
    QRectF longLineReach(int advance) const;

    Pen m_pen;
    Brush m_brush;
    FillMode m_fillMode = FillMode::Alternate;
    Rop2 m_rop2 = Rop2::CopyPen;
    double m_opacity = 1.0;
    bool m_antialiased = false;
    BackgroundMode m_bkMode = BackgroundMode::Transparent;
    OleColor m_bkColor = RGBColor(255, 255, 255);
    OleColor m_textColor = 0;
    QFont m_font;
    // What the text caches look the font up by; made when first asked for, since a surface
    // made for one snapshot draws no text.
    const QString &fontKey() const;
    mutable QString m_fontKey;
    // A font as setFont was given it, what the surface draws with for it, and that one's key.
    // Texts set their font and put the one before back, so the surface keeps the last two.
    struct FontChoice
    {
        QFont given;
        QFont font;
        QString key;
    };
    bool m_fontGiven = false; // m_font was made by setFont from this given font:
    QFont m_fontAsGiven;
    std::optional<FontChoice> m_otherFont;
    std::optional<std::pair<FontSpec, QFont>> m_describedFont;
    // The line shaped last in the current font: a text asks for its shape on each pass.
    const ShapedText &shaped(const QString &text, bool inPieces = false) const;
    struct LastShaped
    {
        QString fontKey;
        QString text;
        bool inPieces;
        ShapedText shape;
    };
    mutable std::optional<LastShaped> m_lastShaped;
    int m_escapement = 0;
    QTransform m_world;
    bool m_identity = true;
    QPoint m_viewportOrigin;
    QPoint m_current;

    Bracket m_bracket = Bracket::None;
    PathData m_path;
    int m_figureStart = -1; // index of the open figure's PointType::MoveTo, -1 when none is open

    // Reused buffers, so drawing allocates nothing once they have grown.
    std::vector<QPoint> m_mapped;
    PathData m_scratch;
    TextOutline m_textOutline;
    std::string m_outlineKey;
    ShapeMemo *m_shapeMemo = nullptr;
    std::vector<uint8_t> m_bezierTypes;
};

} // namespace render
