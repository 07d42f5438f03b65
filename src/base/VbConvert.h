#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// Conversions between drawing text and numbers, with the rules drawings have always been read
// and written by: whole numbers round halves to the even neighbour, 16-bit values overflow
// outside -32768..32767, a word where a number belongs is a type mismatch, and booleans are
// kept as -1 (true) and 0 (false). Failures throw ConversionError.
namespace vb {

constexpr int16_t True = -1;
constexpr int16_t False = 0;
inline int16_t fromBool(bool b)
{
    return b ? True : False;
}

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Inline: making display points calls it for both coordinates of every point, and a call into
// the maths library cost more than the rounding.
inline double roundHalfEven(double value)
{
    // Adding and taking away 2^52 leaves a whole number, rounded as the floating-point unit
    // rounds by default: to nearest, halves to even. Larger magnitudes are whole already (and
    // infinities and NaN come back as they are). The sign is put back so that -0.3 gives -0.
    constexpr double kWhole = 4503599627370496.0;
    const double magnitude = std::fabs(value);
    if (!(magnitude < kWhole))
        return value;
    return std::copysign((magnitude + kWhole) - kWhole, value);
}

// Reads a number: optional sign, digits, one "." or "," and an exponent; spaces around it are
// allowed. Anything else, or no digit at all, is a type mismatch.
double toNumber(std::string_view text);

int16_t toInt16(std::string_view text);
int32_t toInt32(std::string_view text);
float toReal(std::string_view text);
bool toBoolean(std::string_view text);

// Range-checked narrowing of an already numeric value (overflow error 6 outside the range).
int16_t toInt16(double value);
int32_t toInt32(double value);
uint8_t toByte(double value);
float toReal(double value);

// The longest numeric prefix of the text after leading blanks, 0 when there is none.
double leadingNumber(std::string_view text);

void appendWhole(std::string &out, int64_t value);
// At most 7 significant digits, no trailing zeros, no point for whole values, "E-17" style
// exponents for very small or large magnitudes, always "." as the separator.
void appendReal(std::string &out, float value);
std::string formatReal(float value);
inline const char *booleanText(bool value)
{
    return value ? "True" : "False";
}

// Text helpers shared by the readers: trimming removes spaces (code 32) only.
std::string_view trimSpaces(std::string_view text);

} // namespace vb
