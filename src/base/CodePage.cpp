#include "base/CodePage.h"

#include <cstdint>
#include <emmintrin.h>

namespace codepage {

namespace {

    // Unicode code points of Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the
    // C1 control of the same value, as Windows itself does.
    constexpr uint16_t kHigh[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019,
        0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D,
        0x017E, 0x0178 };

    uint32_t cp1252ToUnicode(unsigned char b)
    {
        return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
    }

    // -1 when the code point has no Windows-1252 byte.
    int unicodeToCp1252(uint32_t cp)
    {
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
            return int(cp);
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == cp)
                return 0x80 + i;
        return -1;
    }

    // Length of the UTF-8 sequence starting at i and its code point; 0 when invalid.
    size_t utf8Sequence(const std::string &s, size_t i, uint32_t &cp)
    {
        const unsigned char b0 = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t min;
        if (b0 < 0x80) {
            cp = b0;
            return 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        } else {
            return 0;
        }
        if (i + len > s.size())
            return 0;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return 0;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return len;
    }

    void appendUtf8(std::string &out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    size_t firstNonAscii(const std::string &s)
    {
        // A drawing is almost always ASCII throughout: sixteen bytes at a time to the first
        // byte with its high bit set.
        size_t i = 0;
        for (; i + 16 <= s.size(); i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s.data() + i));
            if (const int high = _mm_movemask_epi8(block))
                return i + unsigned(__builtin_ctz(unsigned(high)));
        }
        for (; i < s.size(); ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80)
                return i;
        return s.size();
    }

} // namespace

std::string fromWindows1252(const std::string &bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

namespace {

    bool validUtf8From(const std::string &bytes, size_t start)
    {
        for (size_t i = start; i < bytes.size();) {
            uint32_t cp;
            const size_t len = utf8Sequence(bytes, i, cp);
            if (len == 0)
                return false;
            i += len;
        }
        return true;
    }

} // namespace

void decodeFileText(std::string &bytes)
{
    // Editors that write UTF-8 often start with a byte-order mark; it is not part of the text.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    const size_t start = firstNonAscii(bytes);
    if (start == bytes.size())
        return; // plain ASCII reads the same either way
    if (!validUtf8From(bytes, start))
        bytes = fromWindows1252(bytes);
}

bool encodeFileText(std::string &text)
{
    const size_t start = firstNonAscii(text);
    if (start == text.size())
        return true;
    // First make sure every character fits, so that a text is never half converted.
    for (size_t i = start; i < text.size();) {
        uint32_t cp;
        const size_t len = utf8Sequence(text, i, cp);
        if (len == 0 || unicodeToCp1252(cp) < 0)
            return false;
        i += len;
    }
    std::string encoded = text.substr(0, start);
    for (size_t i = start; i < text.size();) {
        uint32_t cp;
        const size_t len = utf8Sequence(text, i, cp);
        encoded += static_cast<char>(unicodeToCp1252(cp));
        i += len;
    }
    // Code page bytes that happen to form valid UTF-8 ("Ã©" is C3 A9, UTF-8 for "é") would
    // read back as other characters: such a text stays UTF-8, which reads back as it was.
    if (validUtf8From(encoded, start))
        return false;
    text = std::move(encoded);
    return true;
}

} // namespace codepage
