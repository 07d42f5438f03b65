#pragma once

#include "document/lmnObject.h"

#include <string>
#include <string_view>

// The grammar of drawing text. Everything is one construct, the item "Keyword(arguments)",
// where the arguments are a plain value or further items; there is no quoting. The readers work
// on views into one text so reading is linear in its length.
namespace lmnStuff {

// Consumes the first item of `text`: its keyword and argument text (both trimmed of spaces)
// come out, the trimmed rest stays in `text`. Unbalanced text ends the item at the end.
void SplitToken(std::string_view &text, std::string_view &keyword, std::string_view &arguments);

// The trimmed part before the first `separator`; `text` keeps the trimmed rest behind it.
std::string_view NextWord(std::string_view &text, std::string_view separator);

void FormatTransformation(const Matrix3 &M, std::string &out);
std::string FormatTransformation(const Matrix3 &M);
void ParseTransformation(std::string_view arguments, Matrix3 &M);

// Control characters (codes 1..31 and 127) become spaces; everything else is kept.
std::string BlankControlChars(std::string text);
void BlankControlCharsInPlace(std::string &text);
void BlankControlCharsInPlace(char *data, size_t size);
// Whether BlankControlChars would change `text`.
bool HasControlChars(std::string_view text);

} // namespace lmnStuff
