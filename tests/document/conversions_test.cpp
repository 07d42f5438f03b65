/*
 * Checks how text becomes numbers and Booleans, and how single-precision values become text,
 * through functions of the vb namespace. Two tables drive parameterized tests: one pairs a text
 * with a 16-bit result or an error number, the other pairs a float with its written form, which is
 * then read back. Failures are expected as ConversionError; the 16-bit test also compares its
 * number and description. The last test holds vb::roundHalfEven against std::nearbyint over chosen
 * edge values and a seeded random sweep.
 */
#include "base/ConversionError.h"
#include "base/VbConvert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct WholeCase
{
    const char *name;
    const char *text;
    int expected; // ignored when error != 0
    int error;
};

// Ties go to the even neighbour: "2.5" gives 2, "3.5" gives 4, and "10,5" is read as 10.5 and
// gives 10. Text that is no number is a type mismatch, while a number outside -32768..32767 is an
// overflow, even one as large as 1E999.
const WholeCase kInt16Cases[] = {
    { "plain", "42", 42, 0 },
    { "negative", "-7", -7, 0 },
    { "spaces_around", "  12 ", 12, 0 },
    { "half_down_to_even", "2.5", 2, 0 },
    { "half_up_to_even", "3.5", 4, 0 },
    { "negative_half", "-2.5", -2, 0 },
    { "comma_decimal", "10,5", 10, 0 },
    { "exponent", "1E3", 1000, 0 },
    { "largest", "32767", 32767, 0 },
    { "smallest", "-32768", -32768, 0 },
    { "overflow_high", "32768", 0, vberr::Overflow },
    { "overflow_low", "-32769", 0, vberr::Overflow },
    { "word", "abc", 0, vberr::TypeMismatch },
    { "empty", "", 0, vberr::TypeMismatch },
    { "trailing_garbage", "12px", 0, vberr::TypeMismatch },
    { "huge_exponent", "1E999", 0, vberr::Overflow },
};

class Int16Conversion : public ::testing::TestWithParam<WholeCase>
{
};

TEST_P(Int16Conversion, RoundsHalfToEvenAndRaisesVbErrors)
{
    const WholeCase &c = GetParam();
    if (c.error == 0) {
        EXPECT_EQ(vb::toInt16(c.text), c.expected);
    } else {
        try {
            vb::toInt16(c.text);
            // Reached when the conversion returned normally, so a missing exception fails the row
            // instead of passing unnoticed.
            FAIL() << "expected error " << c.error;
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.description(), vberr::description(c.error));
        }
    }
}

// The row name becomes part of the test name, so it must be unique in the table and use just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vb, Int16Conversion, ::testing::ValuesIn(kInt16Cases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(VbConversion, Int32RangeAndBooleans)
{
    EXPECT_EQ(vb::toInt32("16777215"), 16777215);
    EXPECT_EQ(vb::toInt32("-2147483643"), -2147483643);
    EXPECT_THROW(vb::toInt32("2147483648"), ConversionError);

    EXPECT_TRUE(vb::toBoolean("True"));
    EXPECT_TRUE(vb::toBoolean("tRUE"));
    EXPECT_TRUE(vb::toBoolean("-1"));
    EXPECT_TRUE(vb::toBoolean("1"));
    EXPECT_FALSE(vb::toBoolean("False"));
    EXPECT_FALSE(vb::toBoolean("0"));
    EXPECT_THROW(vb::toBoolean("maybe"), ConversionError);
}

TEST(VbConversion, NumbersTooSmallForADoubleReadAsZeroHowEverWritten)
{
    // With 400 zeros, "0." + zeros + "1" is 1e-401, far below the smallest positive double (about
    // 4.9e-324), and e5 lifts it only to 1e-396.
    const std::string zeros(400, '0');
    EXPECT_EQ(vb::toNumber("1e-400"), 0.0);
    EXPECT_EQ(vb::toNumber("0." + zeros + "1"), 0.0);
    EXPECT_EQ(vb::toNumber("-0." + zeros + "1"), 0.0);
    EXPECT_EQ(vb::toNumber("0." + zeros + "1e5"), 0.0);
    EXPECT_EQ(vb::toReal("0." + zeros + "1"), 0.0f);
    // Too large stays an overflow, however written.
    EXPECT_THROW(vb::toNumber("1" + zeros), ConversionError);
    // Here the exponent outweighs the zeros: 1e-401 times 1e800 is 1e399, above the largest double
    // (about 1.8e308).
    EXPECT_THROW(vb::toNumber("0." + zeros + "1e800"), ConversionError);
    EXPECT_THROW(vb::toNumber("1e400"), ConversionError);
}

TEST(VbConversion, LeadingNumberTakesTheNumericPrefix)
{
    EXPECT_DOUBLE_EQ(vb::leadingNumber("12.7"), 12.7);
    // Leading spaces are skipped and reading stops at the first character that can't continue the
    // number: "-3e2" is taken and "xyz" dropped. Text with no numeric prefix gives 0 instead of an
    // error.
    EXPECT_DOUBLE_EQ(vb::leadingNumber("  -3e2xyz"), -300.0);
    EXPECT_DOUBLE_EQ(vb::leadingNumber("word"), 0.0);
    EXPECT_DOUBLE_EQ(vb::leadingNumber(""), 0.0);
    EXPECT_DOUBLE_EQ(vb::leadingNumber("5 6"), 5.0);
}

struct RealCase
{
    const char *name;
    float value;
    const char *text;
};

// A float holds 123456789 as 123456792, written with seven digits as 1.234568E+08. That reads back
// as 123456800, one float step away, which EXPECT_FLOAT_EQ accepts.
const RealCase kRealCases[] = {
    { "zero", 0.0f, "0" },
    { "negative_zero", -0.0f, "0" },
    { "one", 1.0f, "1" },
    { "half", 0.5f, "0.5" },
    { "cos45", -0.7071068f, "-0.7071068" },
    { "tiny", 6.123234e-17f, "6.123234E-17" },
    { "large", 123456789.0f, "1.234568E+08" },
    { "seven_digits", 1234567.0f, "1234567" },
    { "fraction", 15.25f, "15.25" },
};

class RealFormat : public ::testing::TestWithParam<RealCase>
{
};

TEST_P(RealFormat, WritesAtMostSevenSignificantDigits)
{
    const RealCase &c = GetParam();
    EXPECT_EQ(vb::formatReal(c.value), c.text);
    // Whatever is written reads back to the same 32-bit value (to 7 digits).
    EXPECT_FLOAT_EQ(vb::toReal(vb::formatReal(c.value)), c.value == 0 ? 0.0f : c.value);
}

INSTANTIATE_TEST_SUITE_P(Vb, RealFormat, ::testing::ValuesIn(kRealCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(VbConversion, RealReadsCommaAndScientific)
{
    EXPECT_FLOAT_EQ(vb::toReal("0,5"), 0.5f);
    EXPECT_FLOAT_EQ(vb::toReal("6.123234E-17"), 6.123234e-17f);
    EXPECT_THROW(vb::toReal("1E39"), ConversionError); // beyond a 32-bit float
}

} // namespace

// Rounding is done by hand for speed: it must give what the maths library's nearbyint gives
// in the default rounding mode, bit for bit (the sign of zero included), for every magnitude.
TEST(VbConversion, RoundHalfEvenAgreesWithTheMathsLibrary)
{
    // 0.49999999999999994 is the double just below one half; adding 0.5 and taking the floor would
    // wrongly give 1. From 2^52 (4503599627370496) upwards a double has no fraction left, and the
    // 2147483647.5 pair lies just outside the 32-bit integer range.
    std::vector<double> values = { 0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
        -0.49999999999999994, 1e-300, -1e-300, 4503599627370495.5, -4503599627370495.5,
        4503599627370496.0, 4503599627370497.0, 9007199254740993.0, 1e300, -1e300,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::denorm_min(), 2147483647.5, -2147483648.5 };
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        const int exponent = int(rng() % 120) - 60;
        // The top 53 bits of the draw, scaled by 2^-53, give a fraction in [0, 1); the exponent
        // then spreads it over -60 to 59 powers of two.
        const double mantissa = std::ldexp(double(rng() >> 11), -53);
        const double v = std::ldexp(mantissa, exponent);
        values.push_back(rng() % 2 ? v : -v);
        values.push_back(std::floor(v) + 0.5); // halves
    }
    for (const double v : values) {
        const double want = std::nearbyint(v), got = vb::roundHalfEven(v);
        // Comparing bit patterns tells -0.0 from 0.0, which == treats as equal: -0.5 must round to
        // -0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << v;
    }
    EXPECT_TRUE(std::isnan(vb::roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}
