#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

// Lines longer than this are laid out in pieces: each piece of kLinePiece characters is shaped
// on its own and laid after the one before. Where a piece starts on the line then never depends
// on which part of the line is drawn, so any part of a long line (the part a surface shows) can
// be shaped alone and meets the rest exactly, and measuring the line costs no outlines.
constexpr qsizetype kLongLine = 256;
constexpr qsizetype kLinePiece = 32;
// No line is laid out past this many characters; the text itself is kept whole.
constexpr qsizetype kMaxLineLength = 16384;

inline bool isLongLine(const QString &text)
{
    return text.size() > kLongLine;
}

// Lays `text` out in pieces as a long line is: calls `visit` with each piece, the character it
// starts at and where it starts on the line; gives the line's advance.
int forEachPiece(const QFont &font, const QString &text,
    const std::function<void(qsizetype start, const QString &piece, int x)> &visit);

// A long line measured piece by piece: piece i holds the characters from starts[i] to
// starts[i + 1] and starts at x[i]; the last entries are the line's end and its advance.
struct LineSteps
{
    std::vector<int> starts;
    std::vector<int> x;
    int advance() const { return x.empty() ? 0 : x.back(); }
    int pieces() const { return int(starts.size()) - 1; }
};
std::shared_ptr<const LineSteps> lineSteps(
    const QFont &font, const QString &fontKey, const QString &text);

// The shaped line for `font` and `text` (a cheap copy: the outline is shared); `inPieces` lays
// it out in pieces as a long line is, starting at a piece's start. Entries are evicted least
// recently used first, so memory stays bounded.
ShapedText shapedText(const QFont &font, const QString &text, bool inPieces = false);
// The same, with `font.key()` already made: making it formats every attribute of the font.
ShapedText shapedText(
    const QFont &font, const QString &fontKey, const QString &text, bool inPieces = false);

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
