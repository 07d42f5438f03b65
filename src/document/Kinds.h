#pragma once

#include <cstdint>
#include <string_view>

// The object kinds (TypeDraw codes) and the keyword each is written with in drawing text. The one
// table that the writer, the clipboard test and the converter's description share.
namespace Kinds {

struct Kind
{
    int32_t typeDraw;
    std::string_view keyword;
};

// Every kind a drawing can hold, in code order.
const Kind *begin();
const Kind *end();

// The keyword of a kind ("Polyline", "RectAngle", ...), or an empty view for a code that names
// no kind.
std::string_view keyword(int32_t typeDraw);
// The kind written with `keyword`, or -1 when no kind is.
int32_t kindOf(std::string_view keyword);

} // namespace Kinds
