/*
 * Translates between kind codes and their keywords by searching one constant table from the front;
 * both directions and the iterator pair use that table, so an entry added to it is seen by every
 * lookup here.
 */
#include "document/Kinds.h"

#include "base/CodeTables.h"

#include <algorithm>

namespace Kinds {

namespace {
    constexpr Kind kKinds[] = {
        { TypeDraw::Polyline, "Polyline" },
        { TypeDraw::Scribble, "Scribble" },
        { TypeDraw::FreePolygon, "FreePolygon" },
        { TypeDraw::Polygon, "Polygon" },
        { TypeDraw::RectAngle, "RectAngle" },
        { TypeDraw::Ellipse, "Ellipse" },
        { TypeDraw::Text, "Text" },
        { TypeDraw::PolyDraw, "PolyDraw" },
        { TypeDraw::TextFrame, "TextFrame" },
        { TypeDraw::Curve, "Curve" },
    };
} // namespace

const Kind *begin()
{
    return std::begin(kKinds);
}
const Kind *end()
{
    return std::end(kKinds);
}

std::string_view keyword(int32_t typeDraw)
{
    const auto it = std::find_if(
        begin(), end(), [typeDraw](const Kind &k) { return k.typeDraw == typeDraw; });
    return it == end() ? std::string_view() : it->keyword;
}

int32_t kindOf(std::string_view keyword)
{
    // The whole word must match, case included: "Text" gives Text and not TextFrame, while "text"
    // gives -1.
    const auto it
        = std::find_if(begin(), end(), [keyword](const Kind &k) { return k.keyword == keyword; });
    return it == end() ? -1 : it->typeDraw;
}

} // namespace Kinds
