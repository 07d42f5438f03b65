#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A drawing's text is Windows-1252 unless it is valid UTF-8: one "é" anywhere in a long ASCII
// text decides, at the start, inside or at either end of a run of sixteen bytes, or last.
TEST(CodePage, OneHighByteAnywhereDecidesHowTheFileReads)
{
    for (size_t at : { size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31),
             size_t(32), size_t(100), size_t(199) }) {
        SCOPED_TRACE(at);
        const std::string ascii(200, 'a');
        std::string expected = ascii;
        expected.replace(at, 1, "\xC3\xA9");

        std::string cp1252 = ascii;
        cp1252[at] = '\xE9';
        codepage::decodeFileText(cp1252);
        EXPECT_EQ(cp1252, expected);

        std::string utf8 = expected;
        codepage::decodeFileText(utf8);
        EXPECT_EQ(utf8, expected);
    }
    std::string ascii(200, 'a');
    codepage::decodeFileText(ascii);
    EXPECT_EQ(ascii, std::string(200, 'a'));
}

} // namespace
