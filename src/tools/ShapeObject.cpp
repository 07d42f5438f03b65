/*
 * Carries a shape from its working points to a finished object in the drawing, and reads and
 * writes its saved text. The inner path m_Draw holds the lasting geometry; m_Points, m_Types and
 * m_PointCount hold what is being placed or edited, and m_Pending the properties the path gets at
 * the end. While m_Canvas is set, bands and frames are drawn on it, m_InvertShown tells whether an
 * inverted one is on show, and m_touched gathers the area to refresh. To finish, a new path goes
 * into m_Draw, writePendingProperties() fills it, and addToDrawing() hands the object to m_Host.
 */
#include "tools/ShapeObject.h"

#include "document/ContentKey.h"
#include "document/Kinds.h"
#include "document/lmnStuff.h"
#include "render/Canvas.h"
#include "tools/ShapeHost.h"

#include <algorithm>
#include <cmath>

// The path exists from the start because the methods below use m_Draw without a null check.
ShapeObject::ShapeObject()
    : m_Draw(std::make_shared<lmnDraw>())
{ }

bool ShapeObject::isOneOf(std::string_view keyword, std::initializer_list<std::string_view> list)
{
    return std::find(list.begin(), list.end(), keyword) != list.end();
}

bool ShapeObject::acceptsPathKeyword(std::string_view k) const
{
    return isOneOf(k,
        { "Polyline", "Scribble", "FreePolygon", "Polygon", "PolyDraw", "RectAngle", "Ellipse",
            "Text", "TextFrame", "TextPath", "Scene" });
}

uint64_t ShapeObject::contentKey() const
{
    // The wrappers write IsBox, the class's own IsClosed and, for lmnPolygon, the pending
    // TypeDraw (no other pending value reaches the text); the rest is the path's.
    ContentKey key;
    // The cast to 16 bits comes first so that a flag of -1 adds 0xFFFF and is not sign-extended to
    // 64 bits.
    key.add(static_cast<uint64_t>(static_cast<uint16_t>(IsBox)));
    const int16_t *isClosed = const_cast<ShapeObject *>(this)->ownIsClosed();
    // 0x10000 is beyond any 16-bit flag, so a class without its own IsClosed differs from one
    // whose flag is 0.
    key.add(isClosed ? static_cast<uint64_t>(static_cast<uint16_t>(*isClosed)) : 0x10000);
    key.add(static_cast<uint64_t>(static_cast<uint32_t>(m_Pending.TypeDraw)));
    key.add(m_Draw->contentKey());
    return key.value();
}

// Starts from a new path, so a text without a path item leaves an empty one and nothing of the
// old. Items with other keywords are skipped. The loop ends only because SplitToken shortens the
// text with each item.
void ShapeObject::setSerialization(std::string_view text)
{
    m_Draw = std::make_shared<lmnDraw>();
    std::string_view keyword, arguments;
    while (!text.empty()) {
        lmnStuff::SplitToken(text, keyword, arguments);
        if (keyword == "IsBox") {
            IsBox = vb::fromBool(vb::toBoolean(arguments));
        } else if (keyword == "IsClosed") {
            if (int16_t *flag = ownIsClosed())
                *flag = vb::fromBool(vb::toBoolean(arguments));
        } else if (acceptsPathKeyword(keyword)) {
            // A later path item replaces the path of an earlier one.
            auto path = std::make_shared<lmnDraw>();
            // Set before the hook and the parsing, so that beforePathItem() and afterPathItem()
            // already find the new path in m_Draw.
            m_Draw = path;
            beforePathItem(keyword);
            path->setSerialization(arguments);
            // A path is written with the keyword of its kind: a kind without one, or with one
            // this class does not read, would come back as an empty path. Such a path is of
            // the kind its item names, or else a polyline.
            // A PolyDraw path is written in a wrapper of its own, which only a PolyDraw
            // object reads.
            auto writable = [this](int32_t kind) {
                const std::string_view written = Kinds::keyword(kind);
                return !written.empty() && acceptsPathKeyword(written)
                    && (kind != TypeDraw::PolyDraw || holdsPolyDraw());
            };
            if (!writable(path->TypeDraw())) {
                const int32_t named = Kinds::kindOf(keyword);
                path->setTypeDraw(named >= 0 && writable(named) ? named : TypeDraw::Polyline);
            }
            afterPathItem(keyword);
        }
    }
}

void ShapeObject::AddTransformation(const Matrix3 &M)
{
    m_Draw->AddTransformation(M);
    m_Draw->MakeTransformation(m_Draw->displayZoom());
}

// Replaces the path's points, shifting each by the path's CurrentX/Y: with CurrentX at 10, an x of
// 5 is stored as 15. A point without a type in the list gets type 0.
void ShapeObject::NewPoint(const PointList &points)
{
    const int count = points.count();
    m_Draw->setNumPoints(count);
    const float dx = m_Draw->CurrentX();
    const float dy = m_Draw->CurrentY();
    for (int i = 1; i <= count; ++i) {
        m_Draw->setX(i, double(points.x[size_t(i - 1)]) + dx);
        m_Draw->setY(i, double(points.y[size_t(i - 1)]) + dy);
        m_Draw->setTypePoint(
            i, size_t(i - 1) < points.types.size() ? points.types[size_t(i - 1)] : 0);
    }
}

// Loads points for editing into the working arrays, rounded to whole numbers; the path itself is
// left alone. The types are all reset to 0 first, so a short type list leaves no types of an
// earlier chain behind.
void ShapeObject::NewTrPoint(const PointList &points)
{
    m_PointCount = points.count();
    m_Points.resize(size_t(m_PointCount));
    m_Types.assign(size_t(m_PointCount), 0);
    for (size_t i = 0; i < size_t(m_PointCount); ++i) {
        m_Points[i] = { vb::toInt32(double(points.x[i])), vb::toInt32(double(points.y[i])) };
        if (i < points.types.size())
            m_Types[i] = points.types[i];
    }
}

// The keyword must bring its own opening parenthesis, as in "Polygon (", because the last
// character written here closes it.
void ShapeObject::appendBoxWrapped(std::string &out, const char *keyword) const
{
    out += keyword;
    out += "  IsBox(";
    out += vb::booleanText(IsBox != 0);
    out += ") ";
    m_Draw->appendSerialization(out);
    out += ')';
}

void ShapeObject::appendClosedWrapped(std::string &out, const char *keyword, int16_t isClosed) const
{
    out += keyword;
    out += " IsClosed(";
    out += vb::booleanText(isClosed != 0);
    out += ')';
    m_Draw->appendSerialization(out);
    out += ')';
}

// ---- interactive life ---------------------------------------------------------------------

float ShapeObject::squareRule(int16_t shift, float x, float y, float startX, float startY)
{
    // Only Ctrl by itself matches; with another key held too, y passes through. From a start at
    // (10, 20), a pointer at x = 50 or x = -30 gives 60, so the square lies below the start
    // whichever side the pointer is on.
    return shift == 2 ? startY + std::fabs(x - startX) : y;
}

// Gives the 1-based number of the handle at (x, y), or 0 for none. The edges count: a point at x =
// 100 is hit from 98 to 102, the same square drawHandles() shows. Where handles overlap, the
// lowest number wins.
int16_t ShapeObject::handleAt(float x, float y) const
{
    const size_t count = std::min(size_t(std::max(m_PointCount, 0)), m_Points.size());
    for (size_t i = 0; i < count; ++i) {
        const PathPoint &p = m_Points[i];
        if (float(p.x) - 2 <= x && x <= float(p.x) + 2 && float(p.y) - 2 <= y
            && y <= float(p.y) + 2)
            return static_cast<int16_t>(i + 1);
    }
    return 0;
}

// The result is always above 0, so callers can divide by it.
float ShapeObject::canvasZoom() const
{
    return m_Canvas && m_Canvas->view.zoom > 0 ? m_Canvas->view.zoom : 1.0f;
}

// Callers erase by drawing the same thing again, which works only if pen style and width match the
// first time; that is why all three are set here together.
void ShapeObject::setInvertMode()
{
    if (!m_Canvas)
        return;
    m_Canvas->DrawMode = ::Canvas::Invert;
    m_Canvas->DrawStyle = DrawStyle::Dot;
    m_Canvas->DrawWidth = 1;
}

void ShapeObject::setCopyMode()
{
    if (!m_Canvas)
        return;
    m_Canvas->DrawMode = ::Canvas::CopyPen;
    m_Canvas->DrawStyle = DrawStyle::Solid;
    m_Canvas->DrawWidth = 1;
}

// Grows the area that showFeedback() will refresh. With a pen width of 1 the margin is 5, so x
// from 10.4 to 30 covers 5 to 35; rounding outwards keeps fractional ends inside.
void ShapeObject::touch(float x1, float y1, float x2, float y2)
{
    // Pen width and the handle squares reach a little beyond the points.
    const int margin = 4 + (m_Canvas ? std::max<int>(1, m_Canvas->DrawWidth) : 1);
    const auto lo = [](float a, float b) { return int(std::floor(std::min(a, b))); };
    const auto hi = [](float a, float b) { return int(std::ceil(std::max(a, b))); };
    const QRect r(QPoint(lo(x1, x2) - margin, lo(y1, y2) - margin),
        QPoint(hi(x1, x2) + margin, hi(y1, y2) + margin));
    m_touched = m_touched.united(r);
}

void ShapeObject::touchPoints(const std::vector<QPoint> &points)
{
    if (points.empty())
        return;
    int l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (const QPoint &p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    touch(float(l), float(t), float(r), float(b));
}

// The gathered area is emptied even without a canvas, so the next round of drawing starts from
// nothing.
void ShapeObject::showFeedback()
{
    if (m_Canvas && !m_touched.isEmpty())
        m_Canvas->refreshArea(m_touched);
    m_touched = {};
}

void ShapeObject::drawBand(float x1, float y1, float x2, float y2, bool box)
{
    if (!m_Canvas)
        return;
    // A band is an outline: whatever brush the page has, nothing is filled.
    const int16_t fillStyle = m_Canvas->FillStyle;
    m_Canvas->FillStyle = FillStyle::Transparent;
    if (box)
        m_Canvas->Box(x1, y1, x2, y2);
    else
        m_Canvas->Line(x1, y1, x2, y2);
    m_Canvas->FillStyle = fillStyle;
    touch(x1, y1, x2, y2);
}

// Draws the working points as an open line. A derived class can put its own outline here, and
// DrawEditFrame() then uses that one.
void ShapeObject::drawFrameOutline()
{
    if (!m_Canvas || m_PointCount < 1)
        return;
    std::vector<QPoint> points;
    const size_t count = std::min(size_t(m_PointCount), m_Points.size());
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(m_Points[i].x, m_Points[i].y);
    m_Canvas->applyPenAndBrush(-1);
    m_Canvas->dc().polyline(points);
    touchPoints(points);
}

void ShapeObject::drawHandles(int count)
{
    if (!m_Canvas)
        return;
    const size_t n = std::min(size_t(std::max(count, 0)), m_Points.size());
    for (size_t i = 0; i < n; ++i) {
        const float x = float(m_Points[i].x), y = float(m_Points[i].y);
        // m_SelPoint counts from 1, so its value 0 marks no handle as selected.
        const OleColor color
            = m_SelPoint == static_cast<int16_t>(i + 1) ? SelectedHandleColor : HandleColor;
        m_Canvas->Box(x - 2, y - 2, x + 2, y + 2, color, true);
        m_Canvas->Box(x - 2, y - 2, x + 2, y + 2);
        touch(x - 2, y - 2, x + 2, y + 2);
    }
}

// The handles go on after the outline so that they lie on top. With capture, the path's properties
// are copied to m_Pending, to be given to the new path when editing ends. Redraws during a drag
// pass false, which keeps later changes to m_Pending from being overwritten.
void ShapeObject::DrawEditFrame(bool capture)
{
    if (!m_Canvas)
        return;
    drawFrameOutline();
    drawHandles(m_PointCount);
    if (!capture)
        return;
    const lmnDraw &d = *m_Draw;
    m_Pending.DrawStyle = d.DrawStyle();
    m_Pending.DrawWidth = d.DrawWidth();
    m_Pending.FillColor = d.FillColor();
    m_Pending.FillColor2 = d.FillColor2();
    m_Pending.FillMode = d.FillMode();
    m_Pending.FillStyle = d.FillStyle();
    m_Pending.ForeColor = d.ForeColor();
    m_Pending.TextDraw = d.TextDraw();
    m_Pending.TypeDraw = d.TypeDraw();
    m_Pending.TypeFill = d.TypeFill();
    m_Pending.Gradient = d.Gradient();
    m_Pending.Pattern = d.Pattern();
    m_Pending.Shade = vb::fromBool(d.Shade());
    m_Pending.Blend = d.Blend();
}

void ShapeObject::Paint()
{
    if (!m_Canvas)
        return;
    const int16_t mode = m_Canvas->DrawMode;
    // The page the shape draws on is the feedback over the drawing: clearing it takes away
    // all the shape showed, and the drawing beneath shows as it is.
    m_Canvas->Cls();
    m_Canvas->DrawMode = mode;
    // The band went with the page. If this stayed true, the next erasing pass would draw a band
    // instead of removing one.
    m_InvertShown = false;
}

void ShapeObject::Repainted()
{
    m_InvertShown = false;
}

// Ends the shape from outside its own mouse handling: complete() decides whether it is kept or
// dropped.
void ShapeObject::finish()
{
    if (complete())
        finishShape();
    else
        dropUnfinished();
}

// The copy mode is restored first, since setCopyMode() does nothing once m_Canvas is null.
// Afterwards the drawing methods return at their canvas checks. m_Host stays, so the object can
// still be handed over or reported as dropped.
void ShapeObject::detach()
{
    setCopyMode();
    m_InvertShown = false;
    m_Canvas = nullptr;
}

// Reads from a copy because a setter may write to m_Pending itself, as the text object's
// setCharset() does. The final path must already be in m_Draw, or the values go to the one being
// replaced.
void ShapeObject::writePendingProperties()
{
    // Through the object's own setters, so that a class keeping some of them to itself (an
    // ellipse's TypeFill and Shade) takes them there.
    const ObjectProperties p = m_Pending;
    setDrawStyle(p.DrawStyle);
    setDrawWidth(p.DrawWidth);
    setFillColor(p.FillColor);
    setFillColor2(p.FillColor2);
    setFillMode(p.FillMode);
    setFillStyle(p.FillStyle);
    setForeColor(p.ForeColor);
    setTextDraw(p.TextDraw);
    setTypeDraw(p.TypeDraw);
    setTypeFill(p.TypeFill);
    setGradient(p.Gradient);
    setPattern(p.Pattern);
    setBlend(p.Blend);
    setShade(p.Shade != 0);
    setBold(p.Bold != 0);
    setCharset(p.Charset);
    setItalic(p.Italic != 0);
    setName(p.Name);
    setSize(p.Size);
    setStrikethrough(p.Strikethrough != 0);
    setUnderline(p.Underline != 0);
    setWeight(p.Weight);
}

// The object must be owned by a shared_ptr, as shared_from_this() requires. It does not detach
// from the canvas; that is left to the caller.
void ShapeObject::addToDrawing(float zoom)
{
    MakeTransformation(zoom);
    // Cleared before the call, so that if the host calls back into the shape, it cannot be added
    // or dropped a second time.
    if (ShapeHost *host = m_Host) {
        m_Host = nullptr;
        host->AddFinishedObject(shared_from_this());
    }
}

// Also usable after detach() or after the object was handed over: with m_Host null, no second
// report is made.
void ShapeObject::dropUnfinished()
{
    detach();
    if (ShapeHost *host = m_Host) {
        m_Host = nullptr;
        host->DropUnfinishedObject(shared_from_this());
    }
}
