/*
 * Turns drawing text into numbers and numbers back into text. Text passes through scanNumber,
 * which finds where a number ends, and then parseScanned, which works out its value; toNumber
 * insists that the whole text is a number, while leadingNumber takes what it can and falls back to
 * 0. The text forms of toInt16, toInt32 and toReal run toNumber first and then the range-checked
 * form for doubles. Writing goes through appendWhole and appendReal, which add to the caller's
 * string.
 */
#include "base/VbConvert.h"

#include "base/ConversionError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vb {

std::string_view trimSpaces(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.substr(begin, end - begin);
}

namespace {

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // Scans a numeric prefix starting at `pos`; returns its end (== pos when there is none).
    // `digits` tells whether a mantissa digit was seen.
    size_t scanNumber(std::string_view s, size_t pos, bool &digits)
    {
        // The scan never fails, it only stops: "1.5E+3mm" gives 6, and the caller decides whether
        // the rest of the text matters.
        size_t i = pos;
        digits = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            digits = true;
        }
        if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
            ++i;
            while (i < s.size() && isDigit(s[i])) {
                ++i;
                digits = true;
            }
        }
        // A sign or a point alone, as in "-" or ".", is no number, so the start is returned as if
        // nothing had been read.
        if (!digits)
            return pos;
        if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
            // The exponent is looked at ahead through j and taken only when a digit follows. "12E"
            // therefore ends after "12": leadingNumber reads 12, while toNumber reports a type
            // mismatch because the "E" is left over.
            size_t j = i + 1;
            if (j < s.size() && (s[j] == '+' || s[j] == '-'))
                ++j;
            if (j < s.size() && isDigit(s[j])) {
                while (j < s.size() && isDigit(s[j]))
                    ++j;
                i = j;
            }
        }
        return i;
    }

    // Converts a scanned numeric text (which may use "," or "D") with from_chars.
    double parseScanned(std::string_view number)
    {
        // Fast path: plain whole numbers, by far the most common value in a drawing.
        {
            size_t i = 0;
            bool negative = false;
            if (i < number.size() && (number[i] == '-' || number[i] == '+'))
                negative = number[i++] == '-';
            // Up to 15 digits fit both an int64_t and the exact whole-number range of a double, so
            // no rounding can creep in. A point, comma or exponent stops the digit loop early, and
            // the text then takes the general path below.
            if (i < number.size() && number.size() - i <= 15) {
                int64_t v = 0;
                size_t j = i;
                for (; j < number.size() && isDigit(number[j]); ++j)
                    v = v * 10 + (number[j] - '0');
                if (j == number.size())
                    return negative ? -double(v) : double(v);
            }
        }
        std::array<char, 64> buffer {};
        std::string longBuffer;
        char *out = buffer.data();
        // Texts of 64 characters or more, such as a long run of decimals, go to the heap instead.
        // The copy never grows, since each character is replaced or skipped, so the size of the
        // input is enough.
        if (number.size() >= buffer.size()) {
            longBuffer.resize(number.size());
            out = longBuffer.data();
        }
        size_t n = 0;
        for (char c : number) {
            if (c == ',')
                c = '.';
            else if (c == 'D' || c == 'd')
                c = 'e';
            if (n == 0 && c == '+')
                continue; // from_chars takes no leading plus
            out[n++] = c;
        }
        double value = 0;
        auto result = std::from_chars(out, out + n, value);
        // from_chars reports the same error for too large and too small and leaves value
        // unchanged, so the text has to be looked at again.
        if (result.ec == std::errc::result_out_of_range) {
            // Too large for a double is an overflow; too small underflows to zero as VB did.
            // Which of the two it is follows from the decimal magnitude: where the first
            // significant digit stands, moved by the exponent ("0.000...1" is tiny too).
            long magnitude = 0;
            bool seenPoint = false, significant = false;
            size_t k = 0;
            if (k < n && out[k] == '-')
                ++k;
            for (; k < n && out[k] != 'e'; ++k) {
                if (out[k] == '.') {
                    seenPoint = true;
                } else if (!significant) {
                    // Zeros before the first significant digit count only after the point, each
                    // moving the magnitude down by one; digits after it count only before the
                    // point, each moving it up. "123" gives 2 and "0.01" gives -1.
                    if (out[k] != '0')
                        significant = true;
                    else if (seenPoint)
                        --magnitude;
                } else if (!seenPoint) {
                    ++magnitude;
                }
            }
            long exponent = 0;
            if (k < n) {
                bool negativeExponent = false;
                ++k;
                if (k < n && (out[k] == '-' || out[k] == '+'))
                    negativeExponent = out[k++] == '-';
                // The cap keeps a very long exponent from overflowing the long while leaving its
                // sign and its size beyond the range of a double.
                for (; k < n && isDigit(out[k]); ++k)
                    exponent = std::min(exponent * 10 + (out[k] - '0'), 1000000L);
                if (negativeExponent)
                    exponent = -exponent;
            }
            // Only the sign of the sum matters here: "123e400" gives 2 + 400 and overflows, while
            // "0.01e-400" gives -1 - 400 and becomes 0.
            if (magnitude + exponent < 0)
                return 0.0;
            throw ConversionError::overflow();
        }
        if (result.ec != std::errc())
            throw ConversionError::typeMismatch();
        return value;
    }

} // namespace

// Blanks at both ends, tabs and line ends included, are stepped over before the scan. Empty or
// blank text has no digit and is a type mismatch, not 0.
double toNumber(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    bool digits = false;
    size_t stop = scanNumber(text, begin, digits);
    if (!digits || stop != end)
        throw ConversionError::typeMismatch();
    return parseScanned(text.substr(begin, stop - begin));
}

int16_t toInt16(double value)
{
    double r = roundHalfEven(value);
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768
    // and overflows. Written as a negated "inside" test, it also catches NaN, for which every
    // comparison is false.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw ConversionError::overflow();
    return static_cast<int16_t>(r);
}

int32_t toInt32(double value)
{
    double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ConversionError::overflow();
    return static_cast<int32_t>(r);
}

uint8_t toByte(double value)
{
    double r = roundHalfEven(value);
    if (!(r >= 0.0 && r <= 255.0))
        throw ConversionError::overflow();
    return static_cast<uint8_t>(r);
}

float toReal(double value)
{
    // Checked before the cast, because converting a double beyond the range of float is undefined.
    // Infinities fail here as well; tiny values pass and may become 0.
    if (std::isnan(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw ConversionError::overflow();
    return static_cast<float>(value);
}

int16_t toInt16(std::string_view text)
{
    return toInt16(toNumber(text));
}
int32_t toInt32(std::string_view text)
{
    return toInt32(toNumber(text));
}
float toReal(std::string_view text)
{
    return toReal(toNumber(text));
}

bool toBoolean(std::string_view text)
{
    std::string_view t = trimSpaces(text);
    // Only the first argument is lowered, so the word to compare with must be given in lower case.
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != b[i])
                return false;
        }
        return true;
    };
    if (equalsIgnoringCase(t, "true"))
        return true;
    if (equalsIgnoringCase(t, "false"))
        return false;
    // Any other text must be a number: "-1" and "2" are true, "0" is false, and a different word
    // throws a type mismatch.
    return toNumber(t) != 0.0;
}

double leadingNumber(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    bool digits = false;
    size_t stop = scanNumber(text, begin, digits);
    if (!digits)
        return 0.0;
    try {
        return parseScanned(text.substr(begin, stop - begin));
    } catch (const ConversionError &) {
        // A prefix too large for a double, such as "1e999", counts as 0 here instead of raising an
        // overflow.
        return 0.0;
    }
}

void appendWhole(std::string &out, int64_t value)
{
    // Room for the longest int64_t, a sign and 19 digits; to_chars writes no terminator, so the
    // end comes from result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendReal(std::string &out, float value)
{
    // Negative zero compares equal to 0, so it is written as "0" without a sign; NaN is written
    // the same way.
    if (value == 0.0f || std::isnan(value)) {
        out.push_back('0');
        return;
    }
    // Whole values of up to 7 digits are the common case (coordinates, angles of 0).
    if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
        appendWhole(out, static_cast<int64_t>(value));
        return;
    }
    char buffer[32];
    auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    // to_chars writes a small "e" and the format wants a capital: 12345678 comes out as
    // "1.234568E+07" after rounding to 7 digits.
    for (char *p = buffer; p != result.ptr; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    out.append(buffer, result.ptr);
}

std::string formatReal(float value)
{
    std::string s;
    appendReal(s, value);
    return s;
}

} // namespace vb
