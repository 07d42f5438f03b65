/*
 * Converts colours between RGB and hue, saturation and brightness, turns typed box texts into
 * values in range, and computes the pixel columns for the rainbow and the fade. The conversions
 * round through two helpers: roundToInt for double results, and byteOf for single-precision
 * components, which also clamps. The typed decimal boxes share numberOf, which turns conversion
 * errors into values the callers can clamp or default. No function keeps state between calls, so
 * they can run in any order.
 */
#include "base/ColorMath.h"

#include "base/ConversionError.h"
#include "base/VbConvert.h"

#include <algorithm>
#include <cmath>

namespace ColorMath {

namespace {

    int roundToInt(double v)
    {
        return static_cast<int>(vb::roundHalfEven(v));
    }

    // A component computed in single precision, stored as a byte.
    int byteOf(float v)
    {
        return std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255);
    }

    bool isHexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }

    // The text as a number, or nothing.
    std::optional<double> numberOf(std::string_view text)
    {
        try {
            return vb::toNumber(text);
        } catch (const ConversionError &error) {
            // A number too large for a double becomes an infinity of its sign, so correctHue and
            // correctPercent take it to the nearer limit instead of treating it as no number.
            if (error.number() == vberr::Overflow)
                return vb::trimSpaces(text).starts_with('-') ? -HUGE_VAL : HUGE_VAL;
            return std::nullopt;
        }
    }

} // namespace

std::optional<Rgb> HSLToRGB(int angle, int saturation, int brightness)
{
    if (angle < 0 || angle > HueMax)
        return std::nullopt;
    const int s = std::clamp(saturation, 0, 255);
    const int l = std::clamp(brightness, 0, 255);
    // m is the smallest component, l the largest; a is the step of a rising or falling one.
    const int m = roundToInt(double(255 - s) * l / 255.0);
    // One component moves by l - m over the 255 steps of a sector. With angle 300, saturation 255
    // and brightness 200, m is 0 and falling(45) is 200 - 35.3, so the result is red 165, green
    // 200, blue 0.
    const float a = float(l - m) / 255.0f;
    const float fm = float(m), fl = float(l);
    auto rising = [&](int steps) { return byteOf(float(steps) * a + fm); };
    auto falling = [&](int steps) { return byteOf(float(-steps) * a + fl); };

    if (angle <= 255)
        return Rgb { l, rising(angle), m };
    if (angle <= 510)
        return Rgb { falling(angle - 255), l, m };
    if (angle <= 765)
        return Rgb { m, l, rising(angle - 510) };
    if (angle <= 1020)
        return Rgb { m, falling(angle - 765), l };
    if (angle <= 1275)
        return Rgb { rising(angle - 1020), m, l };
    // Angle 1530 falls all the way to m and gives the same colour as angle 0, which closes the
    // circle.
    return Rgb { l, m, falling(angle - 1275) };
}

Hsb RGBToHSL(OleColor color)
{
    const Rgb c = fromOleColor(color);
    const int mx = std::max({ c.red, c.green, c.blue });
    const int mn = std::min({ c.red, c.green, c.blue });

    Hsb out;
    out.brightnessPercent = roundToInt(mx / 255.0 * 100.0);
    // A grey has no spread to divide by; the zero factor gives it angle 0.
    const float f = mx == mn ? 0.0f : 60.0f / float(mx - mn);
    float h;
    if (c.red == mx) {
        h = f * float(c.green - c.blue);
        // Hues between magenta and red come out negative here and are moved up a full turn: (255,
        // 0, 1) gives 359.76 degrees, angle 1529.
        if (c.green < c.blue)
            h = h + 360.0f;
    } else if (c.green == mx) {
        h = 120.0f + f * float(c.blue - c.red);
    } else {
        h = 240.0f + f * float(c.red - c.green);
    }
    out.angle = roundToInt(double(h) * 4.25);
    out.hueDegrees = hueDegrees(out.angle);
    // Black would divide by zero: its saturation stays 0 and its percent stays empty.
    if (mx > 0) {
        out.saturation = roundToInt(double(mx - mn) * 255.0 / mx);
        out.saturationPercent = roundToInt(double(mx - mn) * 100.0 / mx);
    }
    out.brightness = mx;
    return out;
}

int hueDegrees(int angle)
{
    // Angles just short of a full turn show as 360, not 0: 1529 gives 359.76.
    return roundToInt(angle / double(HueMax) * 360.0);
}

int angleOfDegrees(double degrees)
{
    return roundToInt(degrees / 360.0 * 255.0 * 6.0);
}

int percentOfByte(int value)
{
    return roundToInt(value / 255.0 * 100.0);
}

int byteOfPercent(double percent)
{
    // A round trip through percentOfByte can shift a value: 127 shows as 50, and 50 reads back as
    // 128.
    return roundToInt(percent / 100.0 * 255.0);
}

std::string hexText(Rgb c)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const int v = (c.red & 0xff) << 16 | (c.green & 0xff) << 8 | (c.blue & 0xff);
    std::string out(6, '0');
    for (int i = 0; i < 6; ++i)
        out[size_t(5 - i)] = digits[(v >> (4 * i)) & 0xf];
    return out;
}

std::optional<OleColor> colorOfHexEntry(std::string_view text)
{
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    // RRGGBB becomes BBGGRR: from the fifth character on, then the third and fourth, then the
    // first two.
    std::string reordered;
    // An odd length leaves a single digit in the last pair: "ABC" becomes "CAB", which is red AB,
    // green 0C, blue 0.
    if (text.size() > 4)
        reordered += text.substr(4);
    if (text.size() > 2)
        reordered += text.substr(2, 2);
    reordered += text.substr(0, 2);
    return static_cast<OleColor>(std::stoul(reordered, nullptr, 16));
}

int complementaryHue(int degrees)
{
    return degrees < 180 ? degrees + 180 : degrees - 180;
}

TypedValue correctHue(std::string_view text)
{
    const auto number = numberOf(text);
    if (!number)
        return { 0, true };
    if (*number > 360)
        return { 360, true };
    if (*number < 0)
        return { 0, true };
    const double whole = vb::roundHalfEven(*number);
    // A fraction counts as a correction: 12.5 becomes 12 and is flagged.
    return { whole, whole != *number };
}

TypedValue correctPercent(std::string_view text)
{
    const auto number = numberOf(text);
    if (!number)
        return { 0, true };
    if (*number > 100)
        return { 100, true };
    if (*number < 0)
        return { 0, true };
    // Unlike the hue, a percent in range keeps its fraction and is not flagged.
    return { *number, false };
}

int boxComponent(std::string_view text)
{
    const auto number = numberOf(text);
    if (!number)
        return 0;
    const double rounded = vb::roundHalfEven(*number);
    // The limits are tested on the double, so a huge number never reaches the cast to int.
    if (rounded > 255)
        return 255;
    return rounded < 0 ? 0 : static_cast<int>(rounded);
}

std::array<int, 256> rainbowAngles()
{
    // The runs add up to 255, which leaves the last pixel for the closing angle 0.
    static constexpr int runs[6] = { 42, 43, 42, 43, 42, 43 };
    std::array<int, 256> angles {};
    size_t pixel = 0;
    for (int sector = 0; sector < 6; ++sector) {
        const int n = runs[sector];
        // Dividing by n - 1 makes each run end exactly 254 steps after its sector's start, whether
        // it has 42 or 43 pixels; the next run then begins at 255 * (sector + 1).
        for (int k = 1; k <= n; ++k)
            angles[pixel++] = roundToInt(255.0 * sector + (k - 1) * 254.0 / (n - 1));
    }
    angles[255] = 0;
    return angles;
}

std::array<Rgb, 256> fadeToBlack(Rgb top)
{
    std::array<Rgb, 256> rows {};
    float r = float(top.red), g = float(top.green), b = float(top.blue);
    const float dr = r / 255.0f, dg = g / 255.0f, db = b / 255.0f;
    for (Rgb &row : rows) {
        // The row is stored before the subtraction, so row 0 is exactly `top`; after 255
        // subtractions byteOf rounds away the tiny remainder and row 255 is black.
        row = { byteOf(r), byteOf(g), byteOf(b) };
        r -= dr;
        g -= dg;
        b -= db;
    }
    return rows;
}

} // namespace ColorMath
