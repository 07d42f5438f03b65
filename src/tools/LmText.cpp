#include "tools/LmText.h"

#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "render/Canvas.h"
#include "render/TextRendering.h"

#include <algorithm>
#include <limits>

void LmText::setSerialization(std::string_view text)
{
    ShapeObject::setSerialization(text);
    m_Pending.Charset = m_Draw->Charset();
}

FontSpec LmText::textFont(const lmnObject &obj)
{
    FontSpec font;
    font.Name = obj.Name();
    font.Size = float(obj.Size());
    font.Bold = obj.Bold();
    font.Italic = obj.Italic();
    font.Underline = obj.Underline();
    font.Strikethrough = obj.Strikethrough();
    font.Weight = obj.Weight();
    font.Charset = obj.Charset();
    return font;
}

PointList LmText::outline(const FontSpec &font, QPointF anchor, const std::string &text)
{
    const render::TextOutline glyphs = render::TextToPath(font, anchor, text);
    PointList points;
    points.x.reserve(glyphs.points.size());
    points.y.reserve(glyphs.points.size());
    for (const PathPoint &p : glyphs.points) {
        points.x.push_back(float(p.x));
        points.y.push_back(float(p.y));
    }
    points.types = glyphs.types;
    return points;
}

namespace {
// The top-left corner of the points' box; false when there are none.
bool topLeftOf(const std::vector<PathPoint> &points, double &left, double &top)
{
    if (points.empty())
        return false;
    int32_t l = std::numeric_limits<int32_t>::max(), t = l;
    for (const PathPoint &p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
    }
    left = l;
    top = t;
    return true;
}
} // namespace

QPointF LmText::textAnchor() const
{
    // The outline is the text drawn with its cell's corner at the anchor, so the same text at
    // the origin is the outline less the anchor.
    double left = 0, top = 0, left0 = 0, top0 = 0;
    const render::TextOutline atOrigin
        = render::TextToPath(textFont(*this), QPointF(0, 0), m_Draw->TextDraw());
    if (!topLeftOf(m_Draw->points(), left, top) || !topLeftOf(atOrigin.points, left0, top0))
        return { m_CurrentX, m_CurrentY };
    return { left - left0, top - top0 };
}

void LmText::MouseDown(int16_t, int16_t, float x, float y)
{
    if (!m_Canvas || m_Pending.TypeDraw != TypeDraw::Text)
        return;
    m_Drawing = vb::False;
    m_Canvas->DrawMode = ::Canvas::CopyPen;
    IsBox = vb::True;
    // The anchor in drawing units: the outline is kept at the size the text is drawn at zoom 1,
    // where the press shows it at this zoom.
    const float zoom = canvasZoom();
    m_CurrentX = x / zoom;
    m_CurrentY = y / zoom;

    FontSpec font;
    font.Bold = false;
    font.Charset = 0;
    font.Italic = false;
    font.Name = "Arial";
    font.Size = 20;
    font.Strikethrough = false;
    font.Underline = false;
    // Modal: the user answers inside this press.
    if (ui().ShowForm(font, m_Pending.TextDraw, m_Pending.AlingText)) {
        // Cancelled: the shape stays the tool's, deaf to the page, until a tool is chosen.
        detach();
        return;
    }

    ObjectProperties &p = m_Pending;
    p.Bold = vb::fromBool(font.Bold);
    p.Charset = font.Charset;
    p.Italic = vb::fromBool(font.Italic);
    p.Name = font.Name;
    p.Size = LmText::wholeSize(font.Size);
    p.Strikethrough = vb::fromBool(font.Strikethrough);
    p.Underline = vb::fromBool(font.Underline);
    p.Weight = font.Weight;

    // The text is drawn at its whole size, so its outline is measured at that size too.
    FontSpec drawn = font;
    drawn.Size = float(p.Size);
    m_Canvas->font = drawn;
    m_Canvas->CurrentX = x;
    m_Canvas->CurrentY = y;
    const PointList glyphs = outline(drawn, QPointF(m_CurrentX, m_CurrentY), p.TextDraw);
    if (glyphs.count() == 0) {
        // Nothing to see or pick: an empty text is not added.
        dropUnfinished();
        return;
    }

    m_Draw = std::make_shared<lmnDraw>();
    m_Draw->IsClosed = vb::True;
    NewPoint(glyphs);
    detach();

    // Black on white whatever was pending; the fill's other properties were never chosen, so
    // the path keeps its defaults for them.
    p.FillColor = RGBColor(255, 255, 255);
    p.ForeColor = RGBColor(0, 0, 0);
    writePendingProperties();
    setAlingText(p.AlingText);
    addToDrawing(zoom);
}

int16_t LmText::wholeSize(float size)
{
    return static_cast<int16_t>(std::clamp(vb::roundHalfEven(double(size)), 1.0, 32767.0));
}
