/*
 * Pins the colour conversions and the reading of typed colour values to worked numbers. Tables of
 * named rows drive the parameterised tests for both conversion directions, hex entry and typed hue
 * or percent, while single tests cover bounds, the round trip, the rainbow and the fade. The hue
 * circle has 1530 steps, six sectors of 255, so one degree is 4.25 steps. Exact halves go to the
 * even neighbour, and several rows exist only to hold that rule.
 */
#include "base/ColorMath.h"

#include <gtest/gtest.h>

using ColorMath::Rgb;

namespace {

struct HslCase
{
    const char *name;
    int angle, saturation, brightness;
    Rgb expected;
};

// In each sector one component runs between its ends while the other two stand still. Angle 1400
// lies in the last sector, 1275 to 1530, where blue falls: 1530 - 1400 = 130. Less saturation
// raises the lowest component towards the brightness, until at 0 all three equal it whatever the
// angle.
const HslCase kHslCases[] = {
    { "AngleZeroIsRed", 0, 255, 255, { 255, 0, 0 } },
    { "FullCircleIsRedAgain", 1530, 255, 255, { 255, 0, 0 } },
    { "Yellow", 255, 255, 255, { 255, 255, 0 } },
    { "Green", 510, 255, 255, { 0, 255, 0 } },
    { "HalfCircleIsCyan", 765, 255, 255, { 0, 255, 255 } },
    { "Blue", 1020, 255, 255, { 0, 0, 255 } },
    { "Magenta", 1275, 255, 255, { 255, 0, 255 } },
    { "RisingGreen", 128, 255, 255, { 255, 128, 0 } },
    { "FallingBlue", 1400, 255, 255, { 255, 0, 130 } },
    // m = round(127 * 200 / 255) = 100; green = 100 * 100/255 + 100 = 139.2
    { "PartSaturation", 100, 128, 200, { 200, 139, 100 } },
    { "NoSaturationIsGreyAtRed", 0, 0, 128, { 128, 128, 128 } },
    { "NoSaturationIsGreyAtCyan", 765, 0, 128, { 128, 128, 128 } },
    { "NoSaturationIsGreyAtEnd", 1530, 0, 77, { 77, 77, 77 } },
    { "NoBrightnessIsBlack", 300, 255, 0, { 0, 0, 0 } },
};

class HslToRgb : public ::testing::TestWithParam<HslCase>
{
};

TEST_P(HslToRgb, GivesTheComponents)
{
    const HslCase &c = GetParam();
    const auto rgb = ColorMath::HSLToRGB(c.angle, c.saturation, c.brightness);
    // The result is optional, so the test has to stop here before the components are read.
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->red, c.expected.red);
    EXPECT_EQ(rgb->green, c.expected.green);
    EXPECT_EQ(rgb->blue, c.expected.blue);
}

// The row's name becomes part of the test's name, so it must be unique within its table and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(ColorMath, HslToRgb, ::testing::ValuesIn(kHslCases),
    [](const auto &row) { return std::string(row.param.name); });

// Both ends of the circle, 0 and 1530, are valid angles; the first step beyond either is refused
// and not wrapped round.
TEST(ColorMath, AnglesOutsideTheCircleGiveNothing)
{
    EXPECT_FALSE(ColorMath::HSLToRGB(-1, 255, 255));
    EXPECT_FALSE(ColorMath::HSLToRGB(1531, 255, 255));
}

struct RgbCase
{
    const char *name;
    Rgb color;
    int angle, saturation, brightness, hueDegrees;
    // Nothing here means that the colour gives no percentage, which differs from a percentage of
    // 0.
    std::optional<int> saturationPercent;
    int brightnessPercent;
};

// For the design colour the highest component is 221 and the lowest 153, a spread of 68. The hue
// is 60 * (204 - 153) / 68 = 45 degrees and the angle 45 * 4.25 = 191.25, so 191. The saturation
// is 68 / 221, which is 78 of 255 or 31 percent, and the brightness is 221 of 255 or 87 percent.
// Black would divide by a highest component of 0, so its saturation percentage is left out, while
// grey has a true 0.
const RgbCase kRgbCases[] = {
    { "Red", { 255, 0, 0 }, 0, 255, 255, 0, 100, 100 },
    { "PureBlue", { 0, 0, 255 }, 1020, 255, 255, 240, 100, 100 },
    { "Cyan", { 0, 255, 255 }, 765, 255, 255, 180, 100, 100 },
    { "MagentaWrapsPast360", { 255, 0, 255 }, 1275, 255, 255, 300, 100, 100 },
    { "Orange", { 255, 128, 0 }, 128, 255, 255, 30, 100, 100 },
    // The picker's design colour 0x0099CCDD.
    { "DesignColour", { 221, 204, 153 }, 191, 78, 221, 45, 31, 87 },
    // h * 4.25 = 127.5 and 382.5: halves go to the even neighbour.
    { "HalfRoundsUpToEven", { 2, 1, 0 }, 128, 255, 2, 30, 100, 1 },
    { "HalfRoundsDownToEven", { 1, 2, 0 }, 382, 255, 2, 90, 100, 1 },
    { "GreyHasNoHue", { 128, 128, 128 }, 0, 0, 128, 0, 0, 50 },
    { "BlackLeavesTheSaturationBox", { 0, 0, 0 }, 0, 0, 0, 0, std::nullopt, 0 },
};

class RgbToHsl : public ::testing::TestWithParam<RgbCase>
{
};

TEST_P(RgbToHsl, GivesTheModelAndTheBoxes)
{
    const RgbCase &c = GetParam();
    const ColorMath::Hsb hsb = ColorMath::RGBToHSL(ColorMath::toOleColor(c.color));
    EXPECT_EQ(hsb.angle, c.angle);
    EXPECT_EQ(hsb.saturation, c.saturation);
    EXPECT_EQ(hsb.brightness, c.brightness);
    EXPECT_EQ(hsb.hueDegrees, c.hueDegrees);
    EXPECT_EQ(hsb.saturationPercent, c.saturationPercent);
    EXPECT_EQ(hsb.brightnessPercent, c.brightnessPercent);
}

INSTANTIATE_TEST_SUITE_P(ColorMath, RgbToHsl, ::testing::ValuesIn(kRgbCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ColorMath, EveryFullyBrightColourOfTheCircleComesBackToItsAngle)
{
    // The two conversions are not exact inverses (both round), but at full saturation and
    // brightness each step of the circle is a distinct colour that reads back within a step.
    for (int angle = 0; angle < ColorMath::HueMax; ++angle) {
        const auto rgb = ColorMath::HSLToRGB(angle, 255, 255);
        ASSERT_TRUE(rgb);
        const ColorMath::Hsb back = ColorMath::RGBToHSL(ColorMath::toOleColor(*rgb));
        EXPECT_NEAR(back.angle, angle, 1) << "angle " << angle;
        EXPECT_EQ(back.saturation, 255);
        EXPECT_EQ(back.brightness, 255);
    }
}

TEST(ColorMath, DegreesAndAngles)
{
    EXPECT_EQ(ColorMath::angleOfDegrees(360), 1530);
    EXPECT_EQ(ColorMath::angleOfDegrees(180), 765);
    EXPECT_EQ(ColorMath::hueDegrees(1530), 360);
    EXPECT_EQ(ColorMath::hueDegrees(1020), 240);
    // The opposite hue is 180 degrees on, brought back into the circle: 200 + 180 - 360 = 20. For
    // 180 the answer is 0 and not 360.
    EXPECT_EQ(ColorMath::complementaryHue(200), 20);
    EXPECT_EQ(ColorMath::complementaryHue(90), 270);
    EXPECT_EQ(ColorMath::complementaryHue(180), 0);
    EXPECT_EQ(ColorMath::percentOfByte(128), 50);
    EXPECT_EQ(ColorMath::byteOfPercent(50), 128); // 127.5 to the even neighbour
    EXPECT_EQ(ColorMath::byteOfPercent(100), 255);
}

struct HexCase
{
    const char *name;
    const char *text;
    std::optional<OleColor> color;
};

// Digits fill red, then green, then blue, and components not typed are 0, so "A0B0" has no blue. A
// wrong digit or a seventh one refuses the whole entry.
const HexCase kHexCases[] = {
    { "PureBlue", "0000FF", RGBColor(0, 0, 255) },
    { "AllSix", "123456", RGBColor(0x12, 0x34, 0x56) },
    { "LowerCase", "ff8000", RGBColor(255, 128, 0) },
    { "TwoDigitsAreRed", "FF", RGBColor(255, 0, 0) },
    { "FourDigitsAreRedAndGreen", "A0B0", RGBColor(0xA0, 0xB0, 0) },
    { "Empty", "", std::nullopt },
    { "NotHex", "12G456", std::nullopt },
    { "TooLong", "1234567", std::nullopt },
};

class HexEntry : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexEntry, ReadsRedGreenBlue)
{
    EXPECT_EQ(ColorMath::colorOfHexEntry(GetParam().text), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(ColorMath, HexEntry, ::testing::ValuesIn(kHexCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ColorMath, HexTextIsSixUpperCaseDigits)
{
    EXPECT_EQ(ColorMath::hexText({ 0, 0, 255 }), "0000FF");
    EXPECT_EQ(ColorMath::hexText({ 0xAB, 0x0C, 0x01 }), "AB0C01");
}

struct TypedCase
{
    const char *name;
    // Holding the function in the row lets one table cover both the hue and the percent rules.
    ColorMath::TypedValue (*correct)(std::string_view);
    const char *text;
    double value;
    bool corrected;
};

// The flag tells whether the number had to change, so a leading blank does not set it but a
// fraction does: 12.5 becomes 12 and 13.5 becomes 14. A number too large for a double still counts
// as above the range and gives 360, not 0.
const TypedCase kTypedCases[] = {
    { "HueInRange", &ColorMath::correctHue, "90", 90, false },
    { "HueWithBlank", &ColorMath::correctHue, " 360", 360, false },
    { "HueAboveRange", &ColorMath::correctHue, "361", 360, true },
    { "HueFractionRounds", &ColorMath::correctHue, "12.5", 12, true },
    { "HueFractionRoundsToEven", &ColorMath::correctHue, "13.5", 14, true },
    { "HueBelowRange", &ColorMath::correctHue, "-5", 0, true },
    { "HueEmpty", &ColorMath::correctHue, "", 0, true },
    { "HueHuge", &ColorMath::correctHue, "1e999", 360, true },
    { "PercentInRange", &ColorMath::correctPercent, "50", 50, false },
    { "PercentAbove", &ColorMath::correctPercent, "101", 100, true },
    { "PercentBelow", &ColorMath::correctPercent, "-1", 0, true },
    { "PercentNoNumber", &ColorMath::correctPercent, "abc", 0, true },
};

class TypedValues : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedValues, AreCorrectedToTheNearestBound)
{
    const TypedCase &c = GetParam();
    const ColorMath::TypedValue v = c.correct(c.text);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.corrected, c.corrected);
}

INSTANTIATE_TEST_SUITE_P(ColorMath, TypedValues, ::testing::ValuesIn(kTypedCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ColorMath, RgbBoxesCountAbove255As255)
{
    EXPECT_EQ(ColorMath::boxComponent(" 255"), 255);
    EXPECT_EQ(ColorMath::boxComponent("300"), 255);
    // These digits exceed a 64-bit integer, and the box must still read them as too large and not
    // as no number.
    EXPECT_EQ(ColorMath::boxComponent("99999999999999999999999"), 255);
    EXPECT_EQ(ColorMath::boxComponent("12"), 12);
    EXPECT_EQ(ColorMath::boxComponent(""), 0);
}

// The first 255 pixels are split into runs of 42 or 43, one for each sector, and every run spreads
// the offsets 0 to 254 evenly. The second run covers pixels 42 to 84, from 255 to 255 + 254 = 509.
// Pixel 255 returns to 0, so the rising check stops before it.
TEST(ColorMath, RainbowRunsThroughSixSectorsAndEndsAtRed)
{
    const auto angles = ColorMath::rainbowAngles();
    EXPECT_EQ(angles[0], 0);
    EXPECT_EQ(angles[1], 6); // 254 / 41 = 6.2
    EXPECT_EQ(angles[41], 254); // the end of the first run of 42
    EXPECT_EQ(angles[42], 255); // the second run starts its sector
    EXPECT_EQ(angles[84], 509);
    EXPECT_EQ(angles[85], 510);
    EXPECT_EQ(angles[212], 1275); // the last run of 43
    EXPECT_EQ(angles[254], 1529);
    EXPECT_EQ(angles[255], 0);
    for (size_t i = 1; i < 255; ++i)
        EXPECT_GT(angles[i], angles[i - 1]) << "pixel " << i;
}

TEST(ColorMath, FadeToBlackDropsEachComponentByItsOwnStep)
{
    const auto rows = ColorMath::fadeToBlack({ 255, 128, 0 });
    EXPECT_EQ(rows[0], (Rgb { 255, 128, 0 }));
    EXPECT_EQ(rows[1], (Rgb { 254, 127, 0 })); // 128 - 128/255 = 127.498
    EXPECT_EQ(rows[128], (Rgb { 127, 64, 0 })); // 128 - 128 * 128/255 = 63.75
    EXPECT_EQ(rows[255], (Rgb { 0, 0, 0 }));
    // Equal neighbours are allowed: green has only 128 steps to lose over 255 rows, so some rows
    // must repeat its value.
    for (size_t y = 1; y < rows.size(); ++y) {
        EXPECT_LE(rows[y].red, rows[y - 1].red);
        EXPECT_LE(rows[y].green, rows[y - 1].green);
    }
}

} // namespace
