/*
 * Checks the reading of palette text, from a single colour line up to whole files. The line tests
 * compare the two blank rules side by side, the parse tests fix how the header's count sets the
 * size of the colour list, and the file tests cover the shipped palettes and paths that must be
 * refused. In a parsed palette the list holds one entry more than the count, and a position
 * without a readable colour stays black.
 */
#include "base/PaletteFile.h"
#include "common/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using PaletteFile::LineRule;

namespace {

struct LineCase
{
    const char *name;
    const char *line;
    // The results for the same line under MergeBlanks and under EveryBlank; nothing means that the
    // line gives no colour.
    std::optional<OleColor> bar, chooser;
};

// Under EveryBlank "10 20  30" has the fields 10, 20, a blank one and 30, and the first three give
// blue 0. "255   0 0" agrees under both rules only because its blank fields and its zeros read
// alike. MergeBlanks refuses a field that is not wholly a number, whereas EveryBlank takes the
// leading digits, so "12abc" is 12. Both hold a component to 0 to 255 and ignore a fourth field.
const LineCase kLineCases[] = {
    { "Plain", "10 20 30", RGBColor(10, 20, 30), RGBColor(10, 20, 30) },
    // The two rules part ways on doubled blanks: the bar merges them, the chooser reads an
    // empty field as 0.
    { "ThreeBlanksAfterRed", "255   0 0", RGBColor(255, 0, 0), RGBColor(255, 0, 0) },
    { "TwoBlanksBeforeBlue", "10 20  30", RGBColor(10, 20, 30), RGBColor(10, 20, 0) },
    { "AboveByteIsFull", "300 20 70000", RGBColor(255, 20, 255), RGBColor(255, 20, 255) },
    { "NegativeIsNone", "-4 20 30", RGBColor(0, 20, 30), RGBColor(0, 20, 30) },
    { "TextAfterANumber", "12abc 7 9x", std::nullopt, RGBColor(12, 7, 9) },
    { "NoNumberAtAll", "red green blue", std::nullopt, RGBColor(0, 0, 0) },
    { "MoreFieldsThanThree", "1 2 3 4", RGBColor(1, 2, 3), RGBColor(1, 2, 3) },
    { "FractionsRoundToEven", "2.5 3.5 4", RGBColor(2, 4, 4), RGBColor(2, 4, 4) },
    { "TwoFields", "10 20", std::nullopt, std::nullopt },
    { "Empty", "", std::nullopt, std::nullopt },
    { "LeadingBlankMakesAnEmptyField", " 10 20 30", std::nullopt, RGBColor(0, 10, 20) },
};

class ColourLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ColourLine, ReadsByTheBarsAndTheChoosersRule)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(PaletteFile::colorOfLine(c.line, LineRule::MergeBlanks), c.bar);
    EXPECT_EQ(PaletteFile::colorOfLine(c.line, LineRule::EveryBlank), c.chooser);
}

INSTANTIATE_TEST_SUITE_P(PaletteFile, ColourLine, ::testing::ValuesIn(kLineCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PaletteFile, ReadsTheCountAndOneColourALine)
{
    const auto palette = PaletteFile::parse(
        "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n", LineRule::MergeBlanks);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->count, 3);
    // Positions 0 to n: the last one is never shown.
    EXPECT_EQ(palette->colors,
        (std::vector<OleColor> {
            RGBColor(255, 0, 0), RGBColor(0, 255, 0), RGBColor(0, 0, 255), 0 }));
}

// Unreadable lines still use up a position, so 7 7 7 lands at index 3 and does not move up. A
// count of 4 makes five entries, and 2 2 2 would be the sixth.
TEST(PaletteFile, BadLinesStayBlackAndKeepTheirPosition)
{
    const auto palette = PaletteFile::parse(
        "jasc-pal\n0100\n4\n9 9 9\nnonsense\n\n7 7 7\n1 1 1\n2 2 2\n", LineRule::MergeBlanks);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->count, 4);
    // The line at position 4 is read but never shown; the one after it is past n.
    EXPECT_EQ(palette->colors,
        (std::vector<OleColor> { RGBColor(9, 9, 9), 0, 0, RGBColor(7, 7, 7), RGBColor(1, 1, 1) }));
}

TEST(PaletteFile, MoreColoursAnnouncedThanGivenLeavesTheRestBlack)
{
    // The lines end in a bare carriage return here and the last one has no ending, yet both must
    // be read.
    const auto palette = PaletteFile::parse("JASC-PAL\r0100\r3\r5 5 5", LineRule::EveryBlank);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->colors, (std::vector<OleColor> { RGBColor(5, 5, 5), 0, 0, 0 }));
}

struct HeaderCase
{
    const char *name;
    const char *text;
    std::optional<int> count; // nothing: not a palette
};

// A count that is not a number reads as 0 and still makes a palette, while a negative or too large
// one refuses the text. A fraction is cut off and not rounded, so 2.9 gives 2. The marker ignores
// case but must match in length, so a trailing blank fails.
const HeaderCase kHeaderCases[] = {
    { "LowerCaseMarker", "jasc-pal\r\n0100\r\n2\r\n", 2 },
    { "CountNotANumber", "JASC-PAL\r\n0100\r\nmany\r\n1 2 3\r\n", 0 },
    { "CountWithFraction", "JASC-PAL\r\n0100\r\n2.9\r\n", 2 },
    { "LargestCount", "JASC-PAL\r\n0100\r\n32767\r\n", 32767 },
    { "OtherMarker", "RIFF-PAL\r\n0100\r\n2\r\n", std::nullopt },
    { "MarkerWithBlank", "JASC-PAL \r\n0100\r\n2\r\n", std::nullopt },
    { "Empty", "", std::nullopt },
    { "NoVersion", "JASC-PAL", std::nullopt },
    { "NoCount", "JASC-PAL\r\n0100\r\n", std::nullopt },
    { "NegativeCount", "JASC-PAL\r\n0100\r\n-1\r\n", std::nullopt },
    { "CountTooLarge", "JASC-PAL\r\n0100\r\n40000\r\n", std::nullopt },
};

class PaletteHeader : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(PaletteHeader, DecidesWhetherTheTextIsAPalette)
{
    const HeaderCase &c = GetParam();
    // The blank rule concerns colour lines only, so the header must be judged alike under both.
    for (LineRule rule : { LineRule::MergeBlanks, LineRule::EveryBlank }) {
        const auto palette = PaletteFile::parse(c.text, rule);
        // Stopping here on a mismatch keeps the count below from being read out of a row that has
        // none.
        ASSERT_EQ(palette.has_value(), c.count.has_value());
        if (palette) {
            EXPECT_EQ(palette->count, *c.count);
            EXPECT_EQ(palette->colors.size(), size_t(*c.count) + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PaletteFile, PaletteHeader, ::testing::ValuesIn(kHeaderCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PaletteFile, ReadsTheShippedPalettes)
{
    for (const char *name : { "Default", "Greys", "Web216", "Pastels", "Earth" }) {
        const auto palette = PaletteFile::read(
            testenv::sourcePath(QStringLiteral("data/Palette/%1.pal").arg(name)),
            LineRule::MergeBlanks);
        ASSERT_TRUE(palette) << name;
        EXPECT_GE(palette->count, 16) << name;
        // Every shipped colour line is well formed, so both rules agree on every colour.
        const auto preview = PaletteFile::read(
            testenv::sourcePath(QStringLiteral("data/Palette/%1.pal").arg(name)),
            LineRule::EveryBlank);
        ASSERT_TRUE(preview) << name;
        EXPECT_EQ(preview->colors, palette->colors) << name;
    }
}

TEST(PaletteFile, AMissingFileIsNoPalette)
{
    EXPECT_FALSE(PaletteFile::read(testenv::scratchDir() + "/none.pal", LineRule::MergeBlanks));
    // The path exists but is a folder, which must be refused just like a missing file.
    EXPECT_FALSE(PaletteFile::read(testenv::scratchDir(), LineRule::MergeBlanks));
    // A pipe nobody writes to is refused at once rather than waited on.
    const QByteArray fifo = (testenv::scratchDir() + "/palette.fifo").toLocal8Bit();
    // The owner may read and write the pipe, so a refusal cannot come from its permissions.
    // Creating it fails if the name is already taken, and the test then stops before the read.
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(PaletteFile::read(QString::fromLocal8Bit(fifo), LineRule::MergeBlanks));
}

} // namespace
