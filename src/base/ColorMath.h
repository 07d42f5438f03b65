#pragma once

#include "base/CodeTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The colour picker's arithmetic. The picker paints its boxes pixel by pixel from these
// functions, so they are exact to the step: integer and single-precision arithmetic, every
// rounding to the nearest whole number with halves to the even neighbour.
//
// The model is hue, saturation and value, with the value called brightness ("B:") and, in the
// routine names, luminance. Hue is an angle from 0 to HueMax: six sectors of 255 steps, so 1530
// steps make 360 degrees. Saturation and brightness are 0 to 255.
namespace ColorMath {

constexpr int HueMax = 1530;

struct Rgb
{
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

constexpr OleColor toOleColor(Rgb c)
{
    return RGBColor(c.red, c.green, c.blue);
}
constexpr Rgb fromOleColor(OleColor c)
{
    return { c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff };
}

// The colour of an angle, saturation and brightness; nothing for an angle outside 0 to HueMax.
// Saturation and brightness are taken within 0 to 255.
std::optional<Rgb> HSLToRGB(int angle, int saturation, int brightness);

// What the picker shows for a colour.
struct Hsb
{
    int angle = 0; // 0 to HueMax
    int saturation = 0; // 0 to 255
    int brightness = 0; // 0 to 255, the largest component
    int hueDegrees = 0; // the hue box, 0 to 360
    // The saturation box; nothing for black, whose saturation box keeps what it showed.
    std::optional<int> saturationPercent;
    int brightnessPercent = 0; // the brightness box
};
Hsb RGBToHSL(OleColor color);

// The hue box for an angle: degrees 0 to 360.
int hueDegrees(int angle);
// The angle of a hue in degrees (0 to 360 give 0 to HueMax).
int angleOfDegrees(double degrees);
// A saturation or brightness as the box shows it, 0 to 100.
int percentOfByte(int value);
// A box's percent as a saturation or brightness, 0 to 255.
int byteOfPercent(double percent);

// "RRGGBB", upper case.
std::string hexText(Rgb c);
// The hex box's text RRGGBB read as a colour: the pairs are reordered to BBGGRR first, so a
// shorter text fills the red end ("FF" is red). Nothing for an empty text, one with a character
// that is no hexadecimal digit, or one longer than six.
std::optional<OleColor> colorOfHexEntry(std::string_view text);

// The hue, in degrees, opposite the given one.
int complementaryHue(int degrees);

// A typed box value after the picker's corrections.
struct TypedValue
{
    double value = 0;
    bool corrected = false; // the value differs from the text: the picker says so
};
// The hue box: a whole number of degrees from 0 to 360; fractions round. A text that is no
// number is corrected to 0.
TypedValue correctHue(std::string_view text);
// The saturation and brightness boxes: 0 to 100. A text that is no number is corrected to 0.
TypedValue correctPercent(std::string_view text);
// An R, G or B box as a component: above 255 counts as 255; no number counts as 0.
int boxComponent(std::string_view text);

// The rainbow's angles, pixel by pixel from its start (the bottom row of the thin box, the left
// column of the big box): six sectors over the first 255 pixels in runs of 42, 43, 42, 43, 42
// and 43, each run from its sector's start to one step short of the next sector; the last
// pixel is angle 0 again.
std::array<int, 256> rainbowAngles();

// A column that fades from `top` (row 0) to black (row 255): each component drops by its own
// 1/255 every row, in single precision, and each row shows the running values rounded.
std::array<Rgb, 256> fadeToBlack(Rgb top);

} // namespace ColorMath
