/*
 * Turns an object's properties into drawing text and back, driven by one table with a row for each
 * keyword. A row holds the keyword and plain functions that write, read and reset its value, so
 * writing and resetting walk the table while reading looks up a single row. Table order is
 * therefore the order of the written text, and a property without a row is neither saved nor read.
 * The functions keep no state between calls; they work only on the properties and text handed to
 * them.
 */
#include "document/ObjectProperties.h"

#include <algorithm>
#include <iterator>
#include <vector>

// Starts from the default values and blanks only the fields named here; the others keep their
// defaults, so this is not an object with every field at zero.
ObjectProperties ObjectProperties::zero()
{
    ObjectProperties p;
    p.DrawWidth = 0;
    p.FillMode = 0;
    p.FillStyle = 0;
    p.Name.clear();
    p.Size = 0;
    p.Weight = 0;
    return p;
}

namespace lmnStuff {

using vb::trimSpaces;

namespace {

    using P = ObjectProperties;

    // The table's lambdas capture nothing, which is what lets them be stored as plain function
    // pointers. A new property needs a row with write and read both set, because they are called
    // without a null test; only reset may be null.
    struct Field
    {
        std::string_view keyword;
        // Appends the value (without the keyword and parentheses).
        void (*write)(const P &, std::string &);
        void (*read)(P &, std::string_view);
        // Restores the new path's value before a path's text is read; null keeps the value.
        void (*reset)(P &);
    };

    // Takes the widest integer, so the 16-bit and 32-bit fields can share one writer.
    void whole(std::string &out, int64_t v)
    {
        vb::appendWhole(out, v);
    }

    // Free text goes into the drawing between parentheses, and the format has no escaping: a
    // reader pairs brackets, so an unpaired one would take the rest of the object with it.
    // Paired brackets are written as they are; an unpaired one becomes its full-width form,
    // which looks alike and reads back as itself.
    void appendFreeText(std::string &out, std::string_view text)
    {
        // Two tests are needed, as the final depth alone is not enough. For ")(" the depth goes to
        // -1 and back to 0, and only the paired flag shows that the first bracket closes nothing.
        // For "(a" the flag stays true, and the depth of 1 shows the bracket left open.
        int depth = 0;
        bool paired = true;
        for (const char c : text) {
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth < 0)
                paired = false;
        }
        // The usual case, copied through unchanged without building the two lists below.
        if (paired && depth == 0) {
            out += text;
            return;
        }
        // Which opening brackets find a partner: those matched by a later closing one.
        std::vector<bool> matched(text.size(), false);
        // Positions of opening brackets still waiting for a partner, innermost last. In "a(b(c)"
        // positions 1 and 3 are pushed; the closing bracket at 5 pairs with 3, so 1 stays
        // unmatched and is the one replaced, giving a text whose only plain brackets are "(c)".
        std::vector<size_t> open;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back(i);
            } else if (text[i] == ')' && !open.empty()) {
                matched[open.back()] = matched[i] = true;
                open.pop_back();
            }
        }
        // Going byte by byte does not harm UTF-8 text, since the bytes of a multi-byte character
        // never equal an ASCII bracket. A replaced bracket grows from one byte to three.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(' && !matched[i])
                out += "\xEF\xBC\x88"; // U+FF08
            else if (text[i] == ')' && !matched[i])
                out += "\xEF\xBC\x89"; // U+FF09
            else
                out += text[i];
        }
    }

    // In the order drawings list them.
    const Field kFields[] = {
        { "DrawWidth", [](const P &p, std::string &o) { whole(o, p.DrawWidth); },
            [](P &p, std::string_view v) { p.DrawWidth = vb::toInt16(v); },
            [](P &p) { p.DrawWidth = P {}.DrawWidth; } },
        { "DrawStyle", [](const P &p, std::string &o) { whole(o, p.DrawStyle); },
            [](P &p, std::string_view v) { p.DrawStyle = vb::toInt16(v); },
            [](P &p) { p.DrawStyle = P {}.DrawStyle; } },
        { "ForeColor", [](const P &p, std::string &o) { whole(o, p.ForeColor); },
            [](P &p, std::string_view v) { p.ForeColor = vb::toInt32(v); },
            [](P &p) { p.ForeColor = P {}.ForeColor; } },
        { "FillColor", [](const P &p, std::string &o) { whole(o, p.FillColor); },
            [](P &p, std::string_view v) { p.FillColor = vb::toInt32(v); },
            [](P &p) { p.FillColor = P {}.FillColor; } },
        { "FillColor2", [](const P &p, std::string &o) { whole(o, p.FillColor2); },
            [](P &p, std::string_view v) { p.FillColor2 = vb::toInt32(v); }, nullptr },
        { "FillMode", [](const P &p, std::string &o) { whole(o, p.FillMode); },
            [](P &p, std::string_view v) { p.FillMode = vb::toInt32(vb::toNumber(v)); },
            [](P &p) { p.FillMode = P {}.FillMode; } },
        { "Pattern", [](const P &p, std::string &o) { appendFreeText(o, trimSpaces(p.Pattern)); },
            [](P &p, std::string_view v) { p.Pattern = trimSpaces(v); }, nullptr },
        { "Gradient", [](const P &p, std::string &o) { whole(o, p.Gradient); },
            [](P &p, std::string_view v) { p.Gradient = vb::toInt16(v); }, nullptr },
        { "FillStyle", [](const P &p, std::string &o) { whole(o, p.FillStyle); },
            [](P &p, std::string_view v) { p.FillStyle = vb::toInt16(v); },
            [](P &p) { p.FillStyle = P {}.FillStyle; } },
        { "TextDraw", [](const P &p, std::string &o) { appendFreeText(o, p.TextDraw); },
            [](P &p, std::string_view v) { p.TextDraw = trimSpaces(v); },
            [](P &p) { p.TextDraw.clear(); } },
        { "TypeDraw", [](const P &p, std::string &o) { whole(o, p.TypeDraw); },
            [](P &p, std::string_view v) { p.TypeDraw = vb::toInt16(v); },
            [](P &p) { p.TypeDraw = P {}.TypeDraw; } },
        { "CurrentX", [](const P &, std::string &o) { o += '0'; },
            [](P &, std::string_view v) { (void)vb::toReal(v); }, nullptr },
        { "CurrentY", [](const P &, std::string &o) { o += '0'; },
            [](P &, std::string_view v) { (void)vb::toReal(v); }, nullptr },
        { "TypeFill", [](const P &p, std::string &o) { whole(o, p.TypeFill); },
            [](P &p, std::string_view v) { p.TypeFill = vb::toInt16(v); },
            [](P &p) { p.TypeFill = P {}.TypeFill; } },
        { "Shade", [](const P &p, std::string &o) { o += vb::booleanText(p.Shade != 0); },
            [](P &p, std::string_view v) { p.Shade = vb::fromBool(vb::toBoolean(v)); }, nullptr },
        { "ObjLock", [](const P &p, std::string &o) { o += vb::booleanText(p.ObjLock != 0); },
            [](P &p, std::string_view v) { p.ObjLock = vb::fromBool(vb::toBoolean(v)); }, nullptr },
        { "Blend", [](const P &p, std::string &o) { whole(o, p.Blend); },
            [](P &p, std::string_view v) { p.Blend = vb::toInt16(vb::leadingNumber(v)); },
            nullptr },
        { "AlingText", [](const P &p, std::string &o) { whole(o, p.AlingText); },
            [](P &p, std::string_view v) { p.AlingText = vb::toInt16(vb::toNumber(v)); }, nullptr },
        { "Bold", [](const P &p, std::string &o) { o += vb::booleanText(p.Bold != 0); },
            [](P &p, std::string_view v) { p.Bold = vb::fromBool(vb::toBoolean(v)); },
            [](P &p) { p.Bold = P {}.Bold; } },
        { "Charset", [](const P &p, std::string &o) { whole(o, p.Charset); },
            [](P &p, std::string_view v) { p.Charset = vb::toInt16(v); },
            [](P &p) { p.Charset = P {}.Charset; } },
        { "Italic", [](const P &p, std::string &o) { o += vb::booleanText(p.Italic != 0); },
            [](P &p, std::string_view v) { p.Italic = vb::fromBool(vb::toBoolean(v)); },
            [](P &p) { p.Italic = P {}.Italic; } },
        { "Name", [](const P &p, std::string &o) { appendFreeText(o, p.Name); },
            [](P &p, std::string_view v) { p.Name = trimSpaces(v); },
            [](P &p) { p.Name = P {}.Name; } },
        { "Size", [](const P &p, std::string &o) { whole(o, p.Size); },
            [](P &p, std::string_view v) { p.Size = vb::toInt16(v); },
            [](P &p) { p.Size = P {}.Size; } },
        { "Strikethrough",
            [](const P &p, std::string &o) { o += vb::booleanText(p.Strikethrough != 0); },
            [](P &p, std::string_view v) { p.Strikethrough = vb::fromBool(vb::toBoolean(v)); },
            [](P &p) { p.Strikethrough = P {}.Strikethrough; } },
        { "Underline", [](const P &p, std::string &o) { o += vb::booleanText(p.Underline != 0); },
            [](P &p, std::string_view v) { p.Underline = vb::fromBool(vb::toBoolean(v)); },
            [](P &p) { p.Underline = P {}.Underline; } },
        { "Weight", [](const P &p, std::string &o) { whole(o, p.Weight); },
            [](P &p, std::string_view v) { p.Weight = vb::toInt16(double(vb::toInt32(v))); },
            [](P &p) { p.Weight = P {}.Weight; } },
        { "Angle", [](const P &p, std::string &o) { vb::appendReal(o, p.Angle); },
            [](P &p, std::string_view v) { p.Angle = vb::toReal(v); },
            [](P &p) { p.Angle = P {}.Angle; } },
    };

    // Finds the row for a keyword, or null when there is none. The match is exact and takes in the
    // case, so "FillColor" does not pick up "FillColor2".
    const Field *fieldFor(std::string_view keyword)
    {
        // A second accepted name for the same value. Only "Blend" has a row, so text read with
        // "Opacity" is written back as "Blend".
        if (keyword == "Opacity")
            keyword = "Blend";
        const auto it = std::find_if(std::begin(kFields), std::end(kFields),
            [keyword](const Field &f) { return f.keyword == keyword; });
        return it == std::end(kFields) ? nullptr : it;
    }

} // namespace

// Appends to what `out` already holds. Each row gives a space, the keyword and the value in
// parentheses, so a DrawWidth of 0 comes out as " DrawWidth(0)". CurrentX and CurrentY are written
// as 0 whatever the object holds, and flags go out as true for any value other than 0.
void WriteProperties(const ObjectProperties &properties, std::string &out)
{
    for (const Field &f : kFields) {
        out += ' ';
        out += f.keyword;
        out += '(';
        f.write(properties, out);
        out += ')';
    }
    // The list ends with a line break and four spaces, so whatever the caller appends next starts
    // on an indented line.
    out += "\r\n    ";
}

std::string WriteProperties(const ObjectProperties &properties)
{
    std::string out;
    WriteProperties(properties, out);
    return out;
}

// Changes at most one property. A keyword without a row is ignored and leaves the properties as
// they are; the values of CurrentX and CurrentY are converted but not stored.
void ReadProperty(ObjectProperties &properties, std::string_view keyword, std::string_view value)
{
    if (const Field *f = fieldFor(keyword))
        f->read(properties, value);
}

void SetDefaultProperties(ObjectProperties &properties)
{
    // Rows without a reset keep the value the caller passed in: FillColor2, Pattern, Gradient,
    // Shade, ObjLock, Blend and AlingText carry over, while the rest of the stored fields in the
    // table return to a new object's values.
    for (const Field &f : kFields)
        if (f.reset)
            f.reset(properties);
}

} // namespace lmnStuff
