/*
 * Cuts drawing text into "Keyword(arguments)" items, turns a matrix into text and back, and blanks
 * control characters. The splitting functions return views into the caller's text, so that text
 * has to outlive the results. The byte scans take sixteen bytes at a time and finish the last few
 * one by one; both ways must pick the same bytes.
 */
#include "document/lmnStuff.h"

#include "base/VbConvert.h"

#include <emmintrin.h>

namespace lmnStuff {

using vb::trimSpaces;

namespace {

    // Position of the ")" that closes the "(" at `open`, or the text's length when none does.
    // Drawings nest items inside items, so every byte is scanned once per level: the scan looks at
    // sixteen bytes at a time and stops only at parentheses.
    size_t matchingParenthesis(std::string_view text, size_t open)
    {
        const char *data = text.data();
        const size_t n = text.size();
        // Starts at 1 for the bracket at open, which is not scanned itself. For "A(B(1)C)" and
        // open 1, the depth goes to 2 at index 3, back to 1 at 5 and to 0 at 7, which is returned.
        int depth = 1;
        size_t i = open + 1;
        const __m128i openV = _mm_set1_epi8('(');
        const __m128i closeV = _mm_set1_epi8(')');
        for (; i + 16 <= n; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(block, openV), _mm_cmpeq_epi8(block, closeV))));
            while (mask) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (data[i + bit] == '(') {
                    ++depth;
                } else if (--depth == 0) {
                    return i + bit;
                }
                // Clears the lowest set bit, so the brackets of the block come up in text order.
                mask &= mask - 1;
            }
        }
        for (; i < n; ++i) {
            if (data[i] == '(')
                ++depth;
            else if (data[i] == ')' && --depth == 0)
                return i;
        }
        return n;
    }

} // namespace

void SplitToken(std::string_view &text, std::string_view &keyword, std::string_view &arguments)
{
    const size_t open = text.find('(');
    if (open == std::string_view::npos) {
        keyword = trimSpaces(text);
        arguments = {};
        text = {};
        return;
    }
    // Without a closing bracket, close is the text's length: the arguments run to the end and no
    // rest remains.
    const size_t close = matchingParenthesis(text, open);
    keyword = trimSpaces(text.substr(0, open));
    arguments = trimSpaces(text.substr(open + 1, close - open - 1));
    text = close < text.size() ? trimSpaces(text.substr(close + 1)) : std::string_view {};
}

std::string_view NextWord(std::string_view &text, std::string_view separator)
{
    const size_t p = text.find(separator);
    if (p == std::string_view::npos) {
        std::string_view word = trimSpaces(text);
        text = {};
        return word;
    }
    std::string_view word = trimSpaces(text.substr(0, p));
    // Trimming the rest makes a run of spaces count as one separator when the separator is a
    // space, so extra spaces between numbers yield no empty words.
    text = trimSpaces(text.substr(p + separator.size()));
    return word;
}

void FormatTransformation(const Matrix3 &M, std::string &out)
{
    out += "Transformation(";
    // Row by row, the same order in which ParseTransformation assigns the elements; the two must
    // change together.
    for (float value : { M.m11, M.m12, M.m13, M.m21, M.m22, M.m23, M.m31, M.m32, M.m33 }) {
        vb::appendReal(out, value);
        out += ' ';
    }
    out += ')';
}

std::string FormatTransformation(const Matrix3 &M)
{
    std::string out;
    FormatTransformation(M, out);
    return out;
}

void ParseTransformation(std::string_view arguments, Matrix3 &M)
{
    // leadingNumber reads "," as a decimal separator already, so a comma decimal reads right.
    float *elements[] = { &M.m11, &M.m12, &M.m13, &M.m21, &M.m22, &M.m23, &M.m31, &M.m32, &M.m33 };
    // Reads nine words whatever the text holds: when it runs short, the remaining elements are set
    // from empty words, not left as they were.
    for (float *element : elements)
        *element = vb::toReal(vb::leadingNumber(NextWord(arguments, " ")));
}

namespace {

    // The control characters (codes 1..31 and 127) among sixteen bytes, as a mask of bytes.
    // Signed compares: bytes 1..31 are above 0 and below 32; bytes of 128 and up are negative.
    __m128i controlBytes(__m128i v)
    {
        return _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_setzero_si128()),
                                _mm_cmplt_epi8(v, _mm_set1_epi8(' '))),
            _mm_cmpeq_epi8(v, _mm_set1_epi8(127)));
    }

    bool isControl(char c)
    {
        // Must accept the same codes as controlBytes, since it handles the tail of a text; code 0
        // is kept by both.
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 1 && u <= 31) || u == 127;
    }

} // namespace

bool HasControlChars(std::string_view text)
{
    size_t i = 0;
    for (; i + 16 <= text.size(); i += 16)
        if (_mm_movemask_epi8(
                controlBytes(_mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i)))))
            return true;
    for (; i < text.size(); ++i)
        if (isControl(text[i]))
            return true;
    return false;
}

void BlankControlCharsInPlace(char *data, size_t size)
{
    size_t i = 0;
    const __m128i space = _mm_set1_epi8(' ');
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i control = controlBytes(v);
        if (_mm_movemask_epi8(control) == 0)
            continue;
        // Takes a space where the mask is set and the old byte elsewhere. One byte replaces one,
        // so the length and the positions in the text stay as they were.
        v = _mm_or_si128(_mm_and_si128(control, space), _mm_andnot_si128(control, v));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(data + i), v);
    }
    for (; i < size; ++i)
        if (isControl(data[i]))
            data[i] = ' ';
}

void BlankControlCharsInPlace(std::string &text)
{
    BlankControlCharsInPlace(text.data(), text.size());
}

std::string BlankControlChars(std::string text)
{
    BlankControlCharsInPlace(text);
    return text;
}

} // namespace lmnStuff
