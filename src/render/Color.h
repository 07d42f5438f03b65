#pragma once

#include "base/CodeTables.h"

#include <QRgb>
#include <cstdint>

// Resolving the program's colours (OleColor, base/CodeTables.h) for drawing.
namespace render {

// The RGB value (0x00BBGGRR) of a system colour, taken from the application palette where a
// Windows COLOR_* index has a palette counterpart and from the classic Windows scheme otherwise.
// Unknown indices give black, as GetSysColor does.
OleColor systemColorToRgb(OleColor systemColor);

// Any colour, plain or system, as a plain 0x00BBGGRR value.
inline OleColor resolveColor(OleColor c)
{
    return IsSystemColor(c) ? systemColorToRgb(c) : (c & 0xffffff);
}

// Any colour (plain or system) as an opaque QRgb.
QRgb toQRgb(OleColor c);
// An opaque QRgb back to 0x00BBGGRR.
constexpr OleColor fromQRgb(QRgb v)
{
    return RGBColor(qRed(v), qGreen(v), qBlue(v));
}

} // namespace render
