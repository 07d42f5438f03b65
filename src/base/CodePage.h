#pragma once

#include <string>

// Drawing files are 8-bit text. Files of the Windows program are Windows-1252; we keep writing
// that whenever every character fits, and fall back to UTF-8 (no byte-order mark) for text
// that does not. Inside the program all text is UTF-8.
namespace codepage {

// Bytes as read from a file to UTF-8: a leading UTF-8 byte-order mark is dropped, valid UTF-8
// holding a multi-byte sequence is taken as UTF-8, anything else as Windows-1252.
void decodeFileText(std::string &bytes);
// UTF-8 to the bytes to write: Windows-1252 when every character fits and the bytes would not
// read back as UTF-8, else unchanged. Returns false when the text was left as UTF-8.
bool encodeFileText(std::string &text);

std::string fromWindows1252(const std::string &bytes);

} // namespace codepage
