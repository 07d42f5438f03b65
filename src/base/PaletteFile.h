#pragma once

#include "base/CodeTables.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// JASC palette files: the line "JASC-PAL" (any letter case), a version line that nobody reads,
// the number of colours n, then one colour a line as red, green and blue numbers separated by
// blanks. Lines end in CR LF in files made on Windows; LF and CR alone end a line too.
namespace PaletteFile {

// The palette bar and the palette chooser have always split colour lines differently, and a
// palette looks different in the two when its blanks are doubled; both rules are kept.
enum class LineRule {
    // The bar: runs of blanks count as one; the first three fields must be numbers, otherwise
    // the line leaves its colour black.
    MergeBlanks,
    // The chooser's preview: every blank ends a field, so two blanks enclose an empty field;
    // each field counts by the number it starts with, 0 when it starts with none.
    EveryBlank,
};

struct Palette
{
    // n, from the third line.
    int16_t count = 0;
    // Positions 0 to n (n + 1 entries); positions 0 to n - 1 are the ones shown. Lines that
    // are missing or cannot be read leave their position black.
    std::vector<OleColor> colors;
};

// Nothing when the text is not a palette: a first line other than the marker, fewer than three
// lines, or a colour count below 0 or above 32767.
std::optional<Palette> parse(std::string_view text, LineRule rule);

// The colour of one colour line; nothing when the rule finds no colour in it. Components above
// 255 count as 255 and those below 0 as 0; fractions round to the nearest, halves to even.
std::optional<OleColor> colorOfLine(std::string_view line, LineRule rule);

// Reads the file; nothing when it cannot be opened or is not a palette. Only the first
// MaxFileBytes are read: room for the 32768 colour lines a palette can have, even padded, while
// a huge file that is no palette costs no more.
std::optional<Palette> read(const QString &path, LineRule rule);
constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

} // namespace PaletteFile
