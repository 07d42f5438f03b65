/*
 * Ties the keywords of the text form to the shape classes and supplies what some of them read and
 * write differently. CreateObjectForKeyword makes the empty object for a keyword, and NewScene
 * hands that function to the scene. The keyword lists and the hooks around a path item steer
 * reading, and m_Pending.TypeDraw, noted there, later picks the form lmnPolygon writes.
 */
#include "tools/ShapeFactory.h"

#include "document/lmnScene.h"
#include "tools/LmPolygon.h"
#include "tools/LmText.h"
#include "tools/lmnCurve.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"
#include "tools/lmnScribble.h"

namespace {
bool acceptsRoundShapeKeyword(std::string_view k)
{
    // Ellipses and free-hand lines read "FreePolyline" but not "FreePolygon".
    static constexpr std::string_view list[] = { "Polygon", "RectAngle", "Polyline", "PolyDraw",
        "FreePolyline", "Scribble", "Scene", "Ellipse", "Text", "TextFrame", "TextPath" };
    for (std::string_view item : list)
        if (item == k)
            return true;
    return false;
}
} // namespace

bool lmnEllipse::acceptsPathKeyword(std::string_view k) const
{
    return acceptsRoundShapeKeyword(k);
}
bool lmnScribble::acceptsPathKeyword(std::string_view k) const
{
    return acceptsRoundShapeKeyword(k);
}

bool lmnCurve::acceptsPathKeyword(std::string_view k) const
{
    return k == "Curve" || ShapeObject::acceptsPathKeyword(k);
}

void lmnPolygon::beforePathItem(std::string_view keyword)
{
    // afterPathItem and appendSerialization both look at m_Pending for this. lmnCurve overrides
    // the hook with an empty one, so its Curve type is not replaced here.
    if (keyword == "PolyDraw") {
        m_Pending.TypeDraw = TypeDraw::PolyDraw;
        m_Draw->setTypeDraw(TypeDraw::PolyDraw);
    }
}

void lmnPolygon::afterPathItem(std::string_view)
{
    // Once a PolyDraw, the object is written as one: a path read after it, or without its own
    // TypeDraw(9), would otherwise be written back as a bare path that reads as nothing.
    if (m_Pending.TypeDraw == TypeDraw::PolyDraw)
        m_Draw->setTypeDraw(TypeDraw::PolyDraw);
}

void lmnPolygon::appendSerialization(std::string &out) const
{
    // The pending type decides, not the path's. PolyDraw leaves the whole text to the path,
    // without adding IsClosed here; a type with no case appends nothing.
    switch (m_Pending.TypeDraw) {
    case TypeDraw::Polyline:
        appendClosedWrapped(out, "Polyline(", IsClosed);
        break;
    case TypeDraw::FreePolygon:
        appendClosedWrapped(out, "FreePolygon(", IsClosed);
        break;
    case TypeDraw::PolyDraw:
        m_Draw->appendSerialization(out);
        break;
    default:
        break;
    }
}

void LmText::appendSerialization(std::string &out) const
{
    // Here the path's own TypeDraw decides. Both keywords lead back to LmText in
    // CreateObjectForKeyword.
    appendBoxWrapped(out, m_Draw->TypeDraw() == TypeDraw::TextFrame ? "TextFrame(" : "Text(");
}

void LmText::NewPoint(const PointList &points)
{
    const int count = points.count();
    // The path counts points from 1, the lists from 0. x and y need count entries, but missing
    // types become 0: three points with one type t get t, 0, 0.
    m_Draw->setNumPoints(count);
    for (int i = 1; i <= count; ++i) {
        const size_t k = size_t(i - 1);
        m_Draw->setX(i, points.x[k]);
        m_Draw->setY(i, points.y[k]);
        m_Draw->setTypePoint(i, k < points.types.size() ? points.types[k] : 0);
    }
}

namespace tools {

// Matches the whole keyword, case included; an unknown one gives null, which the caller has to
// handle.
ObjectPtr CreateObjectForKeyword(std::string_view keyword)
{
    if (keyword == "Polygon" || keyword == "RectAngle")
        return std::make_shared<lmnLine>();
    if (keyword == "Text" || keyword == "TextFrame")
        return std::make_shared<LmText>();
    if (keyword == "FreePolygon" || keyword == "Polyline" || keyword == "PolyDraw")
        return std::make_shared<lmnPolygon>();
    if (keyword == "Scribble")
        return std::make_shared<lmnScribble>();
    if (keyword == "Ellipse")
        return std::make_shared<lmnEllipse>();
    if (keyword == "Curve")
        return std::make_shared<lmnCurve>();
    return nullptr;
}

std::shared_ptr<lmnScene> NewScene()
{
    return std::make_shared<lmnScene>(&CreateObjectForKeyword);
}

} // namespace tools
