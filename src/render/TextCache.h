#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>

namespace render {

// What shaping a line of text gives, kept between repaints: every repaint draws each text
// object three times (its region, its outline, its ink), and shaping and outlining the same
// text in the same font again each time would be most of the repaint's cost.
struct ShapedText
{
    // Advance width of the whole line in pixels.
    int advance = 0;
    // Glyph outlines with the text cell's top-left corner at the origin (baseline at the ascent).
    QPainterPath outline;
};

// The shaped line for `font` and `text` (a cheap copy: the outline is shared). Entries are
// evicted least recently used first, so memory stays bounded.
ShapedText shapedText(const QFont &font, const QString &text);
// The same, with `font.key()` already made: making it formats every attribute of the font.
ShapedText shapedText(const QFont &font, const QString &fontKey, const QString &text);

// `font.key()`, kept for fonts made before: making it formats every attribute of the font, and
// a surface made for one pass of a page makes it for every font it meets. Fonts that compare
// equal have the same key.
QString keyOfFont(const QFont &font);

// Ascent and descent of a font, also kept: reading them needs the font's engine each time.
struct FontExtents
{
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
};
FontExtents fontExtents(const QFont &font);
FontExtents fontExtents(const QFont &font, const QString &fontKey);

} // namespace render
