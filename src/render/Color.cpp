#include "render/Color.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace render {

namespace {

    // Windows COLOR_* indices that the application palette describes. The rest keep the classic
    // Windows scheme so a drawing looks the same on every desktop theme.
    std::optional<QPalette::ColorRole> paletteRole(int index)
    {
        switch (index) {
        case 5:
            return QPalette::Base; // COLOR_WINDOW
        case 8:
            return QPalette::Text; // COLOR_WINDOWTEXT
        case 13:
            return QPalette::Highlight; // COLOR_HIGHLIGHT
        case 14:
            return QPalette::HighlightedText; // COLOR_HIGHLIGHTTEXT
        case 15:
            return QPalette::Button; // COLOR_BTNFACE
        case 16:
            return QPalette::Mid; // COLOR_BTNSHADOW
        case 18:
            return QPalette::ButtonText; // COLOR_BTNTEXT
        case 20:
            return QPalette::Light; // COLOR_BTNHIGHLIGHT
        case 21:
            return QPalette::Shadow; // COLOR_3DDKSHADOW
        case 22:
            return QPalette::Midlight; // COLOR_3DLIGHT
        case 23:
            return QPalette::ToolTipText; // COLOR_INFOTEXT
        case 24:
            return QPalette::ToolTipBase; // COLOR_INFOBK
        case 26:
            return QPalette::Link; // COLOR_HOTLIGHT
        default:
            return std::nullopt;
        }
    }

    constexpr std::array<OleColor, 31> kClassicScheme = {
        RGBColor(200, 200, 200), // 0 scroll bar
        RGBColor(0, 128, 128), // 1 desktop
        RGBColor(0, 0, 128), // 2 active caption
        RGBColor(128, 128, 128), // 3 inactive caption
        RGBColor(212, 208, 200), // 4 menu
        RGBColor(255, 255, 255), // 5 window
        RGBColor(0, 0, 0), // 6 window frame
        RGBColor(0, 0, 0), // 7 menu text
        RGBColor(0, 0, 0), // 8 window text
        RGBColor(255, 255, 255), // 9 caption text
        RGBColor(212, 208, 200), // 10 active border
        RGBColor(212, 208, 200), // 11 inactive border
        RGBColor(128, 128, 128), // 12 application workspace
        RGBColor(10, 36, 106), // 13 highlight
        RGBColor(255, 255, 255), // 14 highlight text
        RGBColor(212, 208, 200), // 15 button face
        RGBColor(128, 128, 128), // 16 button shadow
        RGBColor(128, 128, 128), // 17 grey text
        RGBColor(0, 0, 0), // 18 button text
        RGBColor(212, 208, 200), // 19 inactive caption text
        RGBColor(255, 255, 255), // 20 button highlight
        RGBColor(64, 64, 64), // 21 3D dark shadow
        RGBColor(212, 208, 200), // 22 3D light
        RGBColor(0, 0, 0), // 23 info text
        RGBColor(255, 255, 225), // 24 info background
        RGBColor(0, 0, 0), // 25 (unused)
        RGBColor(0, 0, 128), // 26 hot-tracked item
        RGBColor(166, 202, 240), // 27 gradient active caption
        RGBColor(192, 192, 192), // 28 gradient inactive caption
        RGBColor(49, 106, 197), // 29 menu highlight
        RGBColor(212, 208, 200), // 30 menu bar
    };

} // namespace

OleColor systemColorToRgb(OleColor systemColor)
{
    const int index = systemColor & 0xffffff;
    if (index < 0 || index >= static_cast<int>(kClassicScheme.size()))
        return 0;
    if (auto role = paletteRole(index); role && qobject_cast<QGuiApplication *>(qApp))
        return fromQRgb(QGuiApplication::palette().color(QPalette::Active, *role).rgb());
    return kClassicScheme[static_cast<size_t>(index)];
}

QRgb toQRgb(OleColor c)
{
    if (IsSystemColor(c))
        c = systemColorToRgb(c);
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

} // namespace render
