#pragma once

#include <QRgb>
#include <cstdint>

namespace render {

// Colours travel through the whole program as the Windows COLORREF layout 0x00BBGGRR: red in the
// low byte. A value with bit 31 set is a system colour whose low byte is a Windows COLOR_* index;
// it is resolved to RGB at the moment of drawing, never stored resolved.
using Color = int32_t;

constexpr Color rgb(int red, int green, int blue)
{
    return static_cast<Color>((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16));
}
constexpr int redOf(Color c)
{
    return c & 0xff;
}
constexpr int greenOf(Color c)
{
    return (c >> 8) & 0xff;
}
constexpr int blueOf(Color c)
{
    return (c >> 16) & 0xff;
}
constexpr bool isSystemColor(Color c)
{
    return (static_cast<uint32_t>(c) & 0x80000000u) != 0;
}

// The RGB value (0x00BBGGRR) of a system colour, taken from the application palette where a
// Windows COLOR_* index has a palette counterpart and from the classic Windows scheme otherwise.
// Unknown indices give black, as GetSysColor does.
Color systemColorToRgb(Color systemColor);

// Any colour, plain or system, as a plain 0x00BBGGRR value.
inline Color resolveColor(Color c)
{
    return isSystemColor(c) ? systemColorToRgb(c) : (c & 0xffffff);
}

// Any colour (plain or system) as an opaque QRgb.
QRgb toQRgb(Color c);
// An opaque QRgb back to 0x00BBGGRR.
constexpr Color fromQRgb(QRgb v)
{
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

} // namespace render
