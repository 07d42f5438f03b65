#pragma once

#include "base/CodeTables.h"
#include "base/VbConvert.h"

#include <cstdint>
#include <string>
#include <string_view>

// The pen, fill and font properties every drawing object carries, in the order the drawing text
// lists them; booleans are stored -1/0. One value type for the path object, the scene and the
// properties a shape tool gives the object it builds.
struct ObjectProperties
{
    int16_t DrawWidth = 1;
    int16_t DrawStyle = 0;
    OleColor ForeColor = 0;
    OleColor FillColor = 0;
    OleColor FillColor2 = 0;
    int32_t FillMode = 1;
    std::string Pattern;
    int16_t Gradient = 0;
    int16_t FillStyle = 1;
    std::string TextDraw;
    int32_t TypeDraw = 0;
    int32_t TypeFill = 0;
    int16_t Shade = vb::False;
    int16_t ObjLock = vb::False;
    int16_t Blend = 0;
    int16_t AlingText = 0;
    int16_t Bold = vb::False;
    int16_t Charset = 0;
    int16_t Italic = vb::False;
    std::string Name = "Arial";
    int16_t Size = 20;
    int16_t Strikethrough = vb::False;
    int16_t Underline = vb::False;
    int16_t Weight = 400;
    float Angle = 0;

    // Every value 0, false or empty: what a scene starts with.
    static ObjectProperties zero();

    friend bool operator==(const ObjectProperties &, const ObjectProperties &) = default;
};

// The property list in drawing text. One table of the properties feeds the writer, the reader and
// the reset, so the three cannot disagree.
namespace lmnStuff {

// Each item preceded by a space, ending in "\r\n" and four spaces. A path keeps no position of
// its own, so CurrentX and CurrentY are always written as 0.
void WriteProperties(const ObjectProperties &properties, std::string &out);
std::string WriteProperties(const ObjectProperties &properties);

// Sets the one property that `keyword` names ("Opacity" is read as Blend); other keywords, and
// CurrentX and CurrentY, are ignored. Raises ConversionError for a value that does not convert.
void ReadProperty(ObjectProperties &properties, std::string_view keyword, std::string_view value);

// What reading a path's text starts from: the values a new path has, except Pattern, Gradient,
// FillColor2, Shade, ObjLock, Blend and AlingText, which keep theirs.
void SetDefaultProperties(ObjectProperties &properties);

} // namespace lmnStuff
