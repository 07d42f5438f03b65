// Drawing path objects on a canvas and into metafiles, with their selection marks.
#include "document/ObjectBrush.h"

#include "base/MemoryGuard.h"
#include "base/ProgramFolder.h"
#include "document/lmnDraw.h"
#include "render/BackBuffer.h"
#include "render/Canvas.h"
#include "render/GradientFill.h"
#include "render/MeshCapture.h"
#include "render/NullDC.h"
#include "render/Picture.h"
#include "render/StylePen.h"
#include "render/TextCache.h"
#include "render/TextRendering.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace render {

namespace {

    int px(double v)
    {
        return int(vb::roundHalfEven(v));
    }

    struct Box
    {
        float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    };

    Box boundOf(const lmnDraw &o)
    {
        Box b;
        const_cast<lmnDraw &>(o).Bound(b.xmin, b.ymin, b.xmax, b.ymax);
        return b;
    }

    // The gradient brush: the gradient painted over (xmin - 5, ymin - 5)..(xmax, ymax) in a bitmap
    // that, tiled from the device origin, lines up with the object's box. Only the part of that
    // bitmap from the gradient's own corner (or the origin) on is described; it is shaded when a
    // surface needs it, and a surface over an image shades only the pixels the fill covers.
    //
    // Only what can show on the surface is described: a gradient reaching far past the page
    // gets a tile that ends at the page's edge, so its cost is that of the page, not the box.
    Brush gradientBrush(const lmnDraw &o, const Box &b, QSize surface)
    {
        int right = px(b.xmax), bottom = px(b.ymax);
        const int gx = px(b.xmin - 5), gy = px(b.ymin - 5);
        const int ox = std::max(gx, 0), oy = std::max(gy, 0);
        if (right - ox <= 0 || bottom - oy <= 0)
            return Brush::null();
        MeshCapture capture;
        mGradFill::GradientFillBox(capture, gx - ox, gy - oy, right - ox, bottom - oy,
            resolveColor(o.FillColor()), resolveColor(o.FillColor2()), o.Gradient());
        if (!surface.isEmpty()) {
            right = std::min(right, surface.width());
            bottom = std::min(bottom, surface.height());
            if (right - ox <= 0 || bottom - oy <= 0)
                return Brush::null();
        }
        // A gradient that shades nothing leaves the tile black.
        return Brush::shadedPattern(
            std::move(capture.mesh), QSize(right - ox, bottom - oy), QPoint(ox, oy));
    }

    Brush pictureBrush(const lmnDraw &o, const Box &b, QSize surface)
    {
        const int w = px(b.xmax - b.xmin), h = px(b.ymax - b.ymin);
        if (w <= 0 || h <= 0 || px(b.xmax) <= 0 || px(b.ymax) <= 0)
            return Brush::null();
        const QPoint origin(std::max(px(b.xmin), 0), std::max(px(b.ymin), 0));
        const QString path = QString::fromStdString(o.Pattern());
        // A picture stretched far past the surface is made only as far as the surface reaches.
        const QSize shown = surface.isEmpty() ? QSize(w, h)
                                              : QSize(std::min(w, surface.width() - origin.x()),
                                                  std::min(h, surface.height() - origin.y()));
        if (shown.isEmpty())
            return Brush::null();
        const QImage picture = shown == QSize(w, h) ? lmnStuff::LoadBitmapFile(path, w, h)
                                                    : lmnStuff::LoadBitmapPart(path, w, h, shown);
        if (picture.isNull())
            return Brush::null();
        return Brush::pattern(picture, origin);
    }

    // Makes the brush current and restores the previous pen and brush when it goes.
    class SelectedPenAndBrush
    {
    public:
        SelectedPenAndBrush(DeviceContext &dc, const Pen &pen, const Brush &brush)
            : m_dc(dc)
            , m_pen(dc.pen())
            , m_brush(dc.brush())
        {
            m_dc.setPen(pen);
            m_dc.setBrush(brush);
        }
        ~SelectedPenAndBrush()
        {
            m_dc.setPen(m_pen);
            m_dc.setBrush(m_brush);
        }

    private:
        DeviceContext &m_dc;
        Pen m_pen;
        Brush m_brush;
    };

    // Drawn areas that blending must lay back: only Blend 1..254 changes what the page shows
    // (0 and 255 and above draw the object opaque), so other values take no snapshot.
    bool blends(int16_t blend)
    {
        return blend > 0 && blend < 255;
    }

    // The snapshot area: every pixel the object's drawing can touch (its box grown by the pen
    // on all four sides), on the surface. An area that began at the box's corner left the outer
    // half of the pen at the top and left unblended, and shrank to nothing for an object that
    // crosses the page's top or left edge.
    QRect snapshotArea(const DeviceContext &dc, const Box &b, int16_t drawWidth)
    {
        const int margin = std::max<int>(drawWidth, 1) / 2 + 2;
        // Only what the surface may change: a band of the page blends its own rows alone.
        const QRect clip = dc.clipBox();
        const int left = std::max(px(b.xmin) - margin, clip.left());
        const int top = std::max(px(b.ymin) - margin, clip.top());
        const int right = std::min(px(b.xmax) + margin, clip.right() + 1);
        const int bottom = std::min(px(b.ymax) + margin, clip.bottom() + 1);
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

    std::vector<QPoint> toQPoints(const std::vector<PathPoint> &points)
    {
        std::vector<QPoint> out;
        out.reserve(points.size());
        for (const PathPoint &p : points)
            out.emplace_back(p.x, p.y);
        return out;
    }

    // Whether an outline drawn now is hidden by the same outline drawn again on top: true on a
    // surface with pixels in the copy mode, where the second outline sets the same pixels to the
    // same opaque colour whatever was drawn or blended in between.
    bool overpaintedLater(const DeviceContext &dc)
    {
        return dc.pixels() != nullptr && dc.rop2() == Rop2::CopyPen;
    }

    bool drawsByTypes(int32_t kind)
    {
        return kind == TypeDraw::Ellipse || kind == TypeDraw::PolyDraw || kind == TypeDraw::Curve;
    }

    bool isText(int32_t kind)
    {
        return kind == TypeDraw::Text || kind == TypeDraw::TextFrame;
    }

    // The object's font at the zoom of the view being drawn.
    FontSpec objectFont(const lmnDraw &o, float zoom)
    {
        FontSpec font;
        font.Name = o.Name();
        font.Size = float(o.Size()) * zoom;
        font.Bold = o.Bold();
        font.Italic = o.Italic();
        font.Underline = o.Underline();
        font.Strikethrough = o.Strikethrough();
        font.Weight = o.Weight();
        font.Charset = o.Charset();
        return font;
    }

    // A text's escapement: its Angle in GDI's tenths of a degree, counter-clockwise.
    int textEscapement(const lmnDraw &o)
    {
        return px(double(o.Angle() * -10.0f));
    }

    // Where a text object's line is laid from: the centre of the box of its points, its font at
    // the view's zoom, and its escapement, as drawBoxText lays it.
    struct TextPlace
    {
        float cx, cy;
        FontSpec font;
        int escapement;
    };
    TextPlace textPlaceOf(const lmnDraw &o, float zoom)
    {
        const Box b = boundOf(o);
        return { (b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2, objectFont(o, zoom),
            textEscapement(o) };
    }

    // The box of a text's region laid with its corner at `corner`, from the box `box` it gave
    // laid as `placed`: its outlines are those laid there, moved as far as the corner. Nothing
    // for a long line, of which only what the surface shows is laid.
    std::optional<BoxL> movedTextBox(
        const std::string &text, const BoxL &box, const TextPlacement &placed, QPoint corner)
    {
        if (text.size() > size_t(kLongLine))
            return std::nullopt;
        return box.moved(corner.x() - placed.corner.x(), corner.y() - placed.corner.y());
    }

    // A text object's `text`: one line in its colour, centred on the box of its points.
    void drawBoxText(const lmnDraw &o, const std::string &text, DeviceContext &dc,
        const FontSpec &font, const Box &box)
    {
        dc.setTextColor(resolveColor(o.ForeColor()));
        DrawRotatedText(dc, (box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, text, font,
            textEscapement(o));
    }

    // A text frame: its text laid into the box from the first stored point to the third (the
    // last when there are only two), in the object's own coordinates, so the text turns, skews
    // and scales with the object's transformation and the view's zoom. The frame's corner
    // goes through the transformation and zoom like every point; text space keeps the
    // transformation's linear part, with sizes in canvas pixels.
    void drawFrameText(const lmnDraw &o, DeviceContext &dc, const FontSpec &font, float zoom)
    {
        const std::vector<PathPoint> &points = o.points();
        if (points.size() < 2)
            return;
        const PathPoint a = points[0], b = points.size() >= 3 ? points[2] : points.back();
        const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const Matrix3 &M = o.matrix();
        const double left = (x0 * M.m11 + y0 * M.m21 + M.m31) * zoom;
        const double top = (x0 * M.m12 + y0 * M.m22 + M.m32) * zoom;
        const double width = std::abs(double(b.x) - a.x) * zoom;
        const double height = std::abs(double(b.y) - a.y) * zoom;
        const QFont previous = dc.font();
        const int previousEscapement = dc.escapement();
        dc.setFont(fontFor(font));
        DrawTextInFrame(dc,
            drawnText(o.TextDraw(), std::numeric_limits<qsizetype>::max()).toStdString(), o.Angle(),
            o.ForeColor(), o.AlingText(), float(left), float(top), float(width), float(height),
            QTransform(M.m11, M.m12, M.m21, M.m22, 0, 0));
        dc.setFont(previous, previousEscapement);
    }

} // namespace

Brush ObjectBrush(const lmnDraw &o, QSize surface)
{
    const int16_t style = o.FillStyle();
    switch (style) {
    case FillStyle::Solid:
        return Brush::solid(resolveColor(o.FillColor()));
    case FillStyle::HorizontalLine:
    case FillStyle::VerticalLine:
    case FillStyle::UpwardDiagonal:
    case FillStyle::DownwardDiagonal:
    case FillStyle::Cross:
    case FillStyle::DiagonalCross:
        return Brush::hatch(static_cast<HatchStyle>(style - 2), resolveColor(o.FillColor()));
    case FillStyle::Pattern: {
        const QString file = ProgramFolder::patternFile(QString::fromStdString(o.Pattern()));
        return file.isEmpty() ? Brush::null()
                              : Brush::pattern(lmnStuff::LoadBitmapFile(file, 8, 8));
    }
    case FillStyle::Gradient:
        return gradientBrush(o, boundOf(o), surface);
    case FillStyle::Picture:
        return pictureBrush(o, boundOf(o), surface);
    default:
        return Brush::null();
    }
}

} // namespace render

using namespace render;

namespace {

Pen objectPen(const lmnDraw &o, bool wireframe)
{
    return lmnStuff::CreateStylePen(o.DrawStyle(), wireframe ? 1 : o.DrawWidth(), o.ForeColor());
}

// "Any path still open is stroked and discarded" before an object takes the surface.
void finishOpenPath(DeviceContext &dc)
{
    if (dc.isRecordingPath())
        dc.endPath();
    if (dc.hasPath())
        dc.strokePath();
}

// The steps Draw and DrawInMetafile share: the pen and brush, the region of the bare figure, the
// visible figure (twice for kinds drawn by point types and for text), then the path still open
// (a text's glyph outline) stroked and filled. `figure(WithPath)` issues the object's calls.
template <typename Figure>
void drawObject(lmnDraw &o, DeviceContext &dc, const ::Canvas::View &view,
    render::LazyRegion &region, Figure figure)
{
    const bool wireframe = view.wireframe;
    // Only the object is smooth: marks and feedback drawn on the same surface afterwards stay
    // exact.
    struct Smooth
    {
        DeviceContext &dc;
        bool before;
        ~Smooth() { dc.setAntialiased(before); }
    } smooth { dc, dc.antialiased() };
    dc.setAntialiased(view.smooth);
    const Brush brush = wireframe ? Brush::null() : ObjectBrush(o, dc.size());
    finishOpenPath(dc);
    // A surface without pixels to snapshot (SVG, PDF, a printer) blends by the object's
    // opacity, fill and pen together, as the page shows it. Texts are not blended on the page.
    const bool byOpacity = !wireframe && !dc.pixels() && blends(o.Blend()) && !isText(o.TypeDraw());
    const double previousOpacity = dc.opacity();
    if (byOpacity)
        dc.setOpacity(previousOpacity * (1.0 - o.Blend() / 255.0));
    SelectedPenAndBrush selected(dc, objectPen(o, wireframe), brush);

    dc.beginPath();
    figure(false);
    dc.endPath();
    region.set(dc.takePath(), fillModeOf(o.FillMode()));

    figure(true);
    if (drawsByTypes(o.TypeDraw()) || o.TypeDraw() == TypeDraw::Text)
        figure(false);
    if (!wireframe && dc.hasPath())
        dc.strokeAndFillPath();
    else if (dc.hasPath())
        dc.abortPath();
    if (byOpacity)
        dc.setOpacity(previousOpacity);
}

} // namespace

lmnDraw::DisplayPoints lmnDraw::takeDisplayPoints()
{
    DisplayPoints kept { std::move(TrPoints), m_displayZoom, m_displayIsPoints };
    TrPoints.clear();
    m_displayIsPoints = false;
    return kept;
}

void lmnDraw::restoreDisplayPoints(DisplayPoints &&kept)
{
    TrPoints = std::move(kept.points);
    m_displayZoom = kept.zoom;
    m_displayIsPoints = kept.samePoints;
    measureDisplayPoints();
}

template <typename Drawing> void lmnDraw::withDisplayPoints(float zoom, bool keep, Drawing drawing)
{
    if (!drawable())
        return;
    if (keep) {
        TransformPoints(zoom);
        drawing(m_hRegion);
        return;
    }
    // Another view (an export, a preview, a metafile) draws at a zoom of its own: the display
    // points and the region the page last drew stay as they were, for hit testing and handles.
    DisplayPoints kept = takeDisplayPoints();
    render::LazyRegion unused;
    try {
        TransformPoints(zoom);
        drawing(unused);
    } catch (...) {
        restoreDisplayPoints(std::move(kept));
        throw;
    }
    restoreDisplayPoints(std::move(kept));
}

QRect lmnDraw::textInk(float zoom)
{
    if (m_props.TypeDraw != TypeDraw::Text || !drawable())
        return {};
    // Where the outlines DrawPath records for the text can lie, placed the same way on a
    // surface that paints nothing.
    const auto [cx, cy, font, escapement] = textPlaceOf(*this, zoom);
    Drawn::Ink &memo = m_drawn.get().ink;
    const bool same = memo.valid && memo.escapement == escapement && memo.font == font
        && memo.text == m_props.TextDraw;
    // A text moved by whole pixels puts its outlines where they were, moved as far, but for
    // the rounding of a point that falls on a half: a pixel more on every side holds that.
    const float dx = cx - memo.cx, dy = cy - memo.cy;
    if (same && dx == std::floor(dx) && dy == std::floor(dy) && std::abs(dx) < 1e6f
        && std::abs(dy) < 1e6f) {
        if ((dx == 0 && dy == 0) || memo.box.isEmpty())
            return memo.box;
        return memo.box.translated(int(dx), int(dy)).adjusted(-1, -1, 1, 1);
    }
    NullDC dc;
    memo.box = RotatedTextBox(dc, cx, cy, m_props.TextDraw, font, escapement);
    memo.cx = cx;
    memo.cy = cy;
    memo.font = font;
    memo.text = m_props.TextDraw;
    memo.escapement = escapement;
    memo.valid = true;
    return memo.box;
}

void lmnDraw::drawDisplayed(::Canvas &canvas, bool keepRegion)
{
    memoryguard::check();
    render::LazyRegion unused;
    // The view that keeps the region draws the object again and again: it keeps the shapes
    // drawn with the object too. (Only one band of a page keeps an object's region, so only
    // one thread uses them.)
    DeviceContext &dc = canvas.dc();
    dc.setShapeMemo(keepRegion ? &m_drawn.get().shapes : nullptr);
    struct Forget
    {
        DeviceContext &dc;
        ~Forget() { dc.setShapeMemo(nullptr); }
    } forget { dc };
    drawObject(*this, dc, canvas.view, keepRegion ? m_hRegion : unused,
        [&](bool WithPath) { DrawPath(canvas, WithPath); });
}

void lmnDraw::recordRegion(::Canvas &canvas)
{
    if (!drawable())
        return;
    TransformPoints(canvas.view.zoom);
    recordDisplayedRegion(canvas);
}

void lmnDraw::recordDisplayedRegion(::Canvas &canvas)
{
    if (!drawable())
        return;
    if (m_props.TypeDraw != TypeDraw::Text) {
        m_hRegion.set(figurePath(canvas), fillModeOf(m_props.FillMode));
        return;
    }
    // A text's outline is recorded as drawing it would record it, with what it is drawn from
    // now, when the region is first asked for. Its box may be known already: that of the same
    // text laid the same way, moved as far as the text's corner moved.
    const QSize surface = canvas.dc().size();
    const TextPlace place = textPlaceOf(*this, canvas.view.zoom);
    Drawn::TextBox &memo = m_drawn.get().textBox;
    std::optional<BoxL> known;
    if (memo.valid && memo.surface == surface && memo.escapement == place.escapement
        && memo.font == place.font && memo.text == m_props.TextDraw)
        known = movedTextBox(m_props.TextDraw, memo.box, memo.placed,
            RotatedTextCorner(place.cx, place.cy, memo.placed, place.escapement));
    // What both the recording and the box's memo need, shared.
    struct Laying
    {
        QSize surface;
        TextPlace place;
        std::string text;
        std::optional<TextPlacement> laid;
    };
    auto laying = std::make_shared<Laying>(Laying { surface, place, m_props.TextDraw, {} });
    m_hRegion.setDeferred(
        [laying] {
            NullDC dc(laying->surface);
            dc.beginPath();
            const TextPlace &at = laying->place;
            laying->laid
                = DrawRotatedTextPlaced(dc, at.cx, at.cy, laying->text, at.font, at.escapement);
            dc.endPath();
            return dc.takePath();
        },
        fillModeOf(m_props.FillMode), known,
        [&memo, laying](const BoxL &box) {
            memo = { laying->place.font, laying->text, laying->place.escapement, laying->surface,
                laying->laid.value_or(TextPlacement {}), box, true };
        });
}

PathData lmnDraw::figurePath(::Canvas &canvas)
{
    DeviceContext &dc = canvas.dc();
    finishOpenPath(dc);
    dc.beginPath();
    DrawPath(canvas, false);
    dc.endPath();
    return dc.takePath();
}

void lmnDraw::Draw(::Canvas &canvas)
{
    memoryguard::check();
    const ::Canvas::View &view = canvas.view;
    withDisplayPoints(view.zoom, view.keepsObjectState, [&](render::LazyRegion &region) {
        drawObject(
            *this, canvas.dc(), view, region, [&](bool WithPath) { DrawPath(canvas, WithPath); });
    });
}

void lmnDraw::DrawPath(::Canvas &canvas, bool WithPath)
{
    DeviceContext &dc = canvas.dc();
    dc.setFillMode(fillModeOf(m_props.FillMode));
    float xmin, ymin, xmax, ymax;
    Bound(xmin, ymin, xmax, ymax);
    const Box box { xmin, ymin, xmax, ymax };

    clsBackBuffer snapshot;
    bool haveSnapshot = false;
    QRect area;
    // Frames are not blended, and a text's visible pass only records its outline into a path,
    // so laying a snapshot back over it would change nothing.
    if (WithPath && blends(m_props.Blend) && !isText(m_props.TypeDraw)) {
        area = snapshotArea(dc, box, m_props.DrawWidth);
        haveSnapshot = area.isValid()
            && snapshot.CreateSnapshop(dc, area.x(), area.y(), area.width(), area.height());
    }

    if (m_props.TypeDraw == TypeDraw::Text) {
        canvas.font = objectFont(*this, canvas.view.zoom);
        if (WithPath)
            dc.beginPath();
        drawBoxText(*this, m_props.TextDraw, dc, canvas.font, box);
        if (WithPath)
            dc.endPath();
    } else if (m_props.TypeDraw == TypeDraw::TextFrame) {
        canvas.font = objectFont(*this, canvas.view.zoom);
        drawFrameText(*this, dc, canvas.font, canvas.view.zoom);
    } else if (drawsByTypes(m_props.TypeDraw)) {
        const std::vector<QPoint> points = toQPoints(displayPoints());
        if (WithPath) {
            dc.beginPath();
            dc.polyDraw(points, PointTypes);
            dc.endPath();
            // Draw lays this same outline, with the same pen and position, over everything
            // drawn here; on pixels in the copy mode that covers every pixel of this one, so
            // only surfaces that keep the calls (metafiles, vector output) need it drawn twice.
            if (!overpaintedLater(dc))
                dc.polyDraw(points, PointTypes);
            dc.fillPath();
        } else {
            dc.polyDraw(points, PointTypes);
        }
    } else if (IsClosed) {
        dc.polygon(toQPoints(displayPoints()));
    } else {
        dc.polyline(toQPoints(displayPoints()));
    }

    if (haveSnapshot)
        snapshot.Draw(dc, area.x(), area.y(), static_cast<uint8_t>(m_props.Blend));
}

void lmnDraw::DrawSelect(::Canvas &canvas)
{
    if (Points.size() <= 1 || !Selected())
        return;
    float l, t, r, b;
    if (m_props.TypeDraw == TypeDraw::TextFrame) {
        Bound(l, t, r, b);
    } else {
        const BoxL box = regionBox();
        if (box == BoxL {}) {
            Bound(l, t, r, b);
        } else {
            l = float(box.left), t = float(box.top), r = float(box.right), b = float(box.bottom);
        }
    }
    const float cx = (l + r) / 2, cy = (t + b) / 2;

    const int16_t savedWidth = canvas.DrawWidth, savedStyle = canvas.DrawStyle,
                  savedFillStyle = canvas.FillStyle, savedMode = canvas.DrawMode;
    const OleColor savedFill = canvas.FillColor, savedFore = canvas.ForeColor;
    canvas.DrawWidth = 1;
    canvas.DrawStyle = 0;
    canvas.FillStyle = 0;
    canvas.FillColor = RGBColor(255, 0, 0);
    canvas.DrawMode = ::Canvas::MaskPenNot;
    const OleColor red = RGBColor(255, 0, 0);
    DeviceContext &dc = canvas.dc();

    auto polygonWithCanvasPen = [&](std::initializer_list<QPoint> pts) {
        canvas.applyPenAndBrush(canvas.ForeColor);
        dc.polygon(std::vector<QPoint>(pts));
    };
    auto lockIcon = [&](int x, int y) {
        canvas.applyPenAndBrush(canvas.ForeColor);
        const std::vector<QPoint> shackle = { { x + 1, y + 3 }, { x + 1, y + 2 }, { x + 2, y },
            { x + 4, y }, { x + 6, y + 3 }, { x + 6, y + 4 } };
        dc.polyline(shackle);
        const std::vector<QPoint> body = { { x, y + 3 }, { x + 6, y + 3 }, { x + 6, y + 6 },
            { x, y + 6 }, { x + 2, y + 3 }, { x + 4, y + 3 }, { x + 4, y + 6 }, { x + 2, y + 6 } };
        const int counts[] = { 4, 4 };
        dc.setFillMode(FillMode::Alternate);
        dc.polyPolygon(body, counts);
    };
    auto horizontalArrow = [&](int x, int y) {
        canvas.Line(float(x - 4), float(y), float(x + 4), float(y), red);
        polygonWithCanvasPen({ { x - 8, y }, { x - 4, y - 4 }, { x - 4, y + 4 } });
        polygonWithCanvasPen({ { x + 8, y }, { x + 4, y - 4 }, { x + 4, y + 4 } });
    };
    auto verticalArrow = [&](int x, int y) {
        canvas.Line(float(x), float(y - 4), float(x), float(y + 4), red);
        polygonWithCanvasPen({ { x, y - 8 }, { x - 4, y - 4 }, { x + 4, y - 4 } });
        polygonWithCanvasPen({ { x, y + 8 }, { x - 4, y + 4 }, { x + 4, y + 4 } });
    };

    if (ObjLock()) {
        lockIcon(px(l - 6), px(t - 6));
        lockIcon(px(l - 6), px(b));
        lockIcon(px(r), px(t - 6));
        lockIcon(px(r), px(b));
    } else {
        const ::Canvas::Corners corners[] = { { l - 6, t - 6, l, t }, { l - 6, b, l, b + 6 },
            { r, t - 6, r + 6, t }, { r, b, r + 6, b + 6 } };
        canvas.FilledBoxes(corners, red);
    }

    if (canvas.view.singleSelection && !ObjLock()) {
        canvas.DrawWidth = 2;
        canvas.Line(cx - 3, cy - 3, cx + 3, cy + 3, red);
        canvas.Line(cx - 3, cy + 3, cx + 3, cy - 3, red);
        canvas.DrawWidth = 1;
        if (m_props.TypeDraw != TypeDraw::TextFrame) {
            horizontalArrow(px(cx), px(t - 6));
            horizontalArrow(px(cx), px(b + 6));
            verticalArrow(px(r + 6), px(cy));
            verticalArrow(px(l - 6), px(cy));
        }
        canvas.Line(r + 6, cy, r + 17, cy, red);
        canvas.Circle(r + 20, cy, 3, red);
    }

    canvas.DrawWidth = savedWidth;
    canvas.DrawStyle = savedStyle;
    canvas.FillStyle = savedFillStyle;
    canvas.FillColor = savedFill;
    canvas.DrawMode = savedMode;
    canvas.ForeColor = savedFore;
    canvas.applyPenAndBrush(savedFore);
}

void lmnDraw::DrawInMetafile(DeviceContext &mf_dc, float zoom)
{
    withDisplayPoints(zoom, false, [&](render::LazyRegion &region) {
        drawObject(*this, mf_dc, ::Canvas::View {}, region,
            [&](bool WithPath) { DrawObjectWMF(mf_dc, WithPath, zoom); });
    });
}

void lmnDraw::DrawObjectWMF(DeviceContext &picwm, bool WithPath, float zoom)
{
    picwm.setFillMode(fillModeOf(m_props.FillMode));
    // A metafile cannot be read back, so no snapshot is taken and metafile output is not blended.
    // Texts are written as text, where the page draws their ink (a metafile has no paths for
    // their outlines): a text once, after its outline's pass; a frame's lines in its pass.
    if (m_props.TypeDraw == TypeDraw::Text) {
        if (!WithPath && !picwm.isRecordingPath())
            drawBoxText(*this, m_props.TextDraw, picwm, objectFont(*this, zoom), boundOf(*this));
        return;
    }
    if (m_props.TypeDraw == TypeDraw::TextFrame) {
        if (WithPath)
            drawFrameText(*this, picwm, objectFont(*this, zoom), zoom);
        return;
    }
    if (drawsByTypes(m_props.TypeDraw)) {
        if (WithPath) {
            picwm.beginPath();
            DrawTypedPoints(picwm);
            picwm.endPath();
            DrawTypedPoints(picwm);
            picwm.fillPath();
        } else {
            DrawTypedPoints(picwm);
        }
        return;
    }
    const std::vector<QPoint> points = toQPoints(displayPoints());
    if (IsClosed)
        picwm.polygon(points);
    else
        picwm.polyline(points);
}

void lmnDraw::DrawTypedPoints(DeviceContext &picwm)
{
    int k = 0;
    const std::vector<PathPoint> &shown = displayPoints();
    const size_t n = std::min(shown.size(), PointTypes.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t type = PointTypes[i];
        if (!(type & PointType::BezierTo))
            k = 0;
        const uint8_t t = type & ~PointType::CloseFigure;
        const QPoint p(shown[i].x, shown[i].y);
        if (t == PointType::LineTo) {
            picwm.lineTo(p);
        } else if (t == PointType::MoveTo) {
            picwm.moveTo(p);
        } else if (t == PointType::BezierTo) {
            if (k == 2 && i >= 3) {
                // Each segment starts with a move to its start point; the surface keeps a move
                // to where the figure already ends in the same figure.
                picwm.moveTo(shown[i - 3].x, shown[i - 3].y);
                const QPoint segment[]
                    = { { shown[i - 2].x, shown[i - 2].y }, { shown[i - 1].x, shown[i - 1].y }, p };
                picwm.polyBezierTo(segment);
            }
            k = (k + 1) % 3;
        }
        if (type & PointType::CloseFigure)
            picwm.closeFigure();
    }
}
