/*
 * Pins down the text grammar of drawings: keyword items with parenthesised arguments, property
 * lists, transformation matrices and the cleaning of text values. Items are split with
 * lmnStuff::SplitToken, which consumes its input view step by step, and properties pass through an
 * ObjectProperties value that is copied out of a path and set back. Later tests write whole paths
 * and read them again, and a random sweep compares the fast scanners with simple loops.
 */
#include "base/ConversionError.h"
#include "base/VbConvert.h"
#include "document/lmnDraw.h"
#include "document/lmnStuff.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// An input text with the three pieces expected from one SplitToken call: the keyword, the text
// between its parentheses, and what remains for the next call.
struct SplitCase
{
    const char *name;
    std::string_view text, keyword, args, rest;
};

// The closing parenthesis is found by depth, so "A(x(y)z)" gives "x(y)z". In "A(1 B(2)" the depth
// never returns to zero, and the arguments run to the end of the text. Spaces are trimmed but tabs
// and line breaks are kept, so a line break before "Scene" becomes part of the keyword.
const SplitCase kSplitCases[] = {
    { "no_parenthesis", "  Word  ", "Word", "", "" },
    { "empty", "", "", "", "" },
    { "nested_kept_whole", "A(x(y)z) B(1)", "A", "x(y)z", "B(1)" },
    { "missing_close_takes_rest", "A(1 B(2)", "A", "1 B(2)", "" },
    { "trims_spaces_only", " K( v ) \tR(1)", "K", "v", "\tR(1)" },
    { "line_break_belongs_to_keyword", "\r\nScene(x)", "\r\nScene", "x", "" },
    { "no_separator_between_items", "A(1)B(2)", "A", "1", "B(2)" },
};

class SplitTokenTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTokenTest, ConsumesFirstItem)
{
    const auto &c = GetParam();
    std::string_view text = c.text, keyword, args;
    // Takes the view by reference and moves it past the item, which is how a caller walks through
    // a list.
    lmnStuff::SplitToken(text, keyword, args);
    EXPECT_EQ(keyword, c.keyword);
    EXPECT_EQ(args, c.args);
    EXPECT_EQ(text, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Grammar, SplitTokenTest, ::testing::ValuesIn(kSplitCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Grammar, NextWordSplitsAtSeparator)
{
    std::string_view text = "1  2 3";
    // Both spaces after "1" are consumed, leaving "2 3" rather than an empty word. When the
    // separator doesn't occur, as with ";", the whole remainder is the word and the view ends up
    // empty.
    EXPECT_EQ(lmnStuff::NextWord(text, " "), "1");
    EXPECT_EQ(text, "2 3");
    EXPECT_EQ(lmnStuff::NextWord(text, ";"), "2 3");
    EXPECT_EQ(text, "");
}

// The order, the single space before each item and the closing line break with four spaces are all
// part of the expected text, so adding or moving a property changes this string.
TEST(Grammar, DefaultPropertyListOfANewPath)
{
    lmnDraw path;
    EXPECT_EQ(lmnStuff::WriteProperties(path.properties()),
        " DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(0) FillColor2(0) FillMode(1) Pattern() "
        "Gradient(0) FillStyle(1) TextDraw() TypeDraw(0) CurrentX(0) CurrentY(0) TypeFill(0) "
        "Shade(False) ObjLock(False) Blend(0) AlingText(0) Bold(False) Charset(0) Italic(False) "
        "Name(Arial) Size(20) Strikethrough(False) Underline(False) Weight(400) Angle(0)\r\n    ");
}

TEST(Grammar, SystemColoursAreWrittenAsNegativeNumbers)
{
    lmnDraw path;
    // A system colour has the top bit set: 0x80000005 read as a signed 32-bit number is
    // -2147483648 + 5 = -2147483643.
    path.setForeColor(SystemColor(COLOR_WINDOW));
    EXPECT_NE(lmnStuff::WriteProperties(path.properties()).find(" ForeColor(-2147483643)"),
        std::string::npos);
}

struct PropertyCase
{
    const char *name;
    const char *keyword;
    const char *value;
    std::function<bool(const lmnDraw &)> check;
};

// Fractions round half to even, so "1.5" and "2.5" both give 2. A word for Blend reads as 0
// instead of raising an error. An unknown or wrongly cased keyword is skipped, which the last two
// rows show by DrawWidth keeping its default of 1.
const PropertyCase kPropertyCases[] = {
    { "blend_rounds", "Blend", "12.7", [](const lmnDraw &d) { return d.Blend() == 13; } },
    { "opacity_is_blend", "Opacity", "40", [](const lmnDraw &d) { return d.Blend() == 40; } },
    { "blend_word_is_zero", "Blend", "much", [](const lmnDraw &d) { return d.Blend() == 0; } },
    { "bool_zero_false", "Bold", "0", [](const lmnDraw &d) { return !d.Bold(); } },
    { "bool_minus_one_true", "Italic", "-1", [](const lmnDraw &d) { return d.Italic(); } },
    { "bool_one_true", "Underline", "1", [](const lmnDraw &d) { return d.Underline(); } },
    { "bool_word_true", "Shade", "True", [](const lmnDraw &d) { return d.Shade(); } },
    { "name_trimmed", "Name", "  Times  ", [](const lmnDraw &d) { return d.Name() == "Times"; } },
    { "fill_mode_rounded", "FillMode", "1.5", [](const lmnDraw &d) { return d.FillMode() == 2; } },
    { "aling_text_rounded", "AlingText", "2.5",
        [](const lmnDraw &d) { return d.AlingText() == 2; } },
    { "unknown_ignored", "Colour", "5", [](const lmnDraw &d) { return d.DrawWidth() == 1; } },
    { "case_sensitive", "drawwidth", "5", [](const lmnDraw &d) { return d.DrawWidth() == 1; } },
};

class ReadPropertyTest : public ::testing::TestWithParam<PropertyCase>
{
};

TEST_P(ReadPropertyTest, SetsTheNamedProperty)
{
    const auto &c = GetParam();
    lmnDraw path;
    // The properties are a separate copy; nothing reaches the path until setProperties puts them
    // back, so the check covers both steps.
    ObjectProperties properties = path.properties();
    lmnStuff::ReadProperty(properties, c.keyword, c.value);
    path.setProperties(properties);
    EXPECT_TRUE(c.check(path));
}

INSTANTIATE_TEST_SUITE_P(Grammar, ReadPropertyTest, ::testing::ValuesIn(kPropertyCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Grammar, AWordWhereANumberBelongsIsATypeMismatch)
{
    ObjectProperties path;
    try {
        lmnStuff::ReadProperty(path, "DrawWidth", "thick");
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    // A well-formed number can fail too: 40000 is beyond what Size accepts.
    EXPECT_THROW(lmnStuff::ReadProperty(path, "Size", "40000"), ConversionError);
}

TEST(Grammar, TransformationItem)
{
    // A new matrix is the identity. It is written row by row with a space after each number, the
    // last included, and a translation sits in the third row, so 15 and -4 become the seventh and
    // eighth numbers.
    Matrix3 m;
    EXPECT_EQ(lmnStuff::FormatTransformation(m), "Transformation(1 0 0 0 1 0 0 0 1 )");
    M2Ops::SetTranslation(m, 15, -4);
    EXPECT_EQ(lmnStuff::FormatTransformation(m), "Transformation(1 0 0 0 1 0 15 -4 1 )");

    Matrix3 read;
    lmnStuff::ParseTransformation("0,5 0 0 0 1 0 10,5 -4 1", read);
    EXPECT_FLOAT_EQ(read.m11, 0.5f);
    EXPECT_FLOAT_EQ(read.m31, 10.5f);
    EXPECT_FLOAT_EQ(read.m32, -4.0f);
    // The same matrix is reused on purpose: m22 was 1 after the previous read and must become 0,
    // so nothing of the old contents stays.
    lmnStuff::ParseTransformation("2 0", read); // missing words read as 0
    EXPECT_FLOAT_EQ(read.m11, 2.0f);
    EXPECT_FLOAT_EQ(read.m22, 0.0f);
    EXPECT_FLOAT_EQ(read.m33, 0.0f);
}

TEST(Grammar, BlankControlCharsKeepsPrintableAndAccentedText)
{
    // One control character becomes one space, so "\r\n" turns into two. The bytes of multi-byte
    // UTF-8 characters lie above 0x7F and must pass unchanged.
    EXPECT_EQ(lmnStuff::BlankControlChars("a\r\nb\tc\x7f~d"), "a  b c ~d");
    EXPECT_EQ(lmnStuff::BlankControlChars("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac");
}

TEST(Grammar, TextValuesThroughWriteAndRead)
{
    // Balanced parentheses survive; surrounding spaces do not.
    lmnDraw path;
    path.setTypeDraw(TypeDraw::Text);
    path.setTextDraw("f(x) = (a)");
    path.setPattern("  brick.bmp ");
    lmnDraw copy;
    // Kept in a named string because the views made from it below point into its memory.
    std::string text = path.Serialization();
    std::string_view all(text), k, args;
    lmnStuff::SplitToken(all, k, args);
    copy.setSerialization(args);
    EXPECT_EQ(copy.TextDraw(), "f(x) = (a)");
    EXPECT_EQ(copy.Pattern(), "brick.bmp");

    // An unpaired bracket would end the value early, or swallow the rest of the object: it is
    // written in its full-width form, and what follows it stays where it was.
    const std::pair<const char *, const char *> unpaired[] = {
        { "oops) Size(99",
            "oops\xEF\xBC\x89 Size\xEF\xBC\x88"
            "99" },
        { "a(b",
            "a\xEF\xBC\x88"
            "b" },
        { ")(x)(", "\xEF\xBC\x89(x)\xEF\xBC\x88" },
    };
    // The expected bytes EF BC 88 and EF BC 89 are the full-width brackets U+FF08 and U+FF09.
    // Their literals are split in the table because a following "99" or "b" would count as more
    // hex digits of the escape. In ")(x)(" the inner pair matches and stays plain.
    for (const auto &[typed, stored] : unpaired) {
        path.setTextDraw(typed);
        // Name is written after TextDraw, so a bracket that swallowed the rest of the object would
        // show up here as a wrong name.
        path.setName("Arial");
        text = path.Serialization();
        all = text;
        lmnStuff::SplitToken(all, k, args);
        lmnDraw reread;
        reread.setSerialization(args);
        EXPECT_EQ(reread.TextDraw(), stored) << typed;
        EXPECT_EQ(reread.Name(), "Arial") << typed;
        EXPECT_EQ(reread.Serialization(), text) << typed;
    }
}

} // namespace

namespace {

// The reader scans sixteen bytes at a time; a plain byte-by-byte reading of the same rules must
// agree at every offset and length.
TEST(Grammar, FastScansAgreeWithAPlainReading)
{
    std::mt19937 rng(11);
    // Crowded with parentheses, spaces and control characters so that short texts hit many cases;
    // sizeof minus 1 leaves out the terminating zero.
    const char alphabet[] = "(()) ab\r\n\t\x7f\x01\xc3\xa9~";
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 89, covering texts shorter than one 16-byte block, exact multiples
        // and leftover tails.
        std::string text(size_t(rng() % 90), ' ');
        for (char &c : text)
            c = alphabet[rng() % (sizeof alphabet - 1)];

        std::string expectedBlank = text;
        // The cast matters where char is signed: 0xC3 would be negative, and the range test has to
        // see it as 195.
        for (char &c : expectedBlank)
            if ((static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 31)
                || c == 127)
                c = ' ';
        EXPECT_EQ(lmnStuff::BlankControlChars(text), expectedBlank);

        std::string_view view = text, keyword, args;
        lmnStuff::SplitToken(view, keyword, args);
        const size_t open = text.find('(');
        if (open == std::string::npos)
            continue;
        // Stays at the end of the text when no matching parenthesis turns up. For "A(1 B(2)" open
        // is 1 and close 8, so the six characters "1 B(2)" are the arguments.
        size_t close = text.size();
        for (size_t i = open + 1, depth = 1; i < text.size(); ++i) {
            if (text[i] == '(')
                ++depth;
            else if (text[i] == ')' && --depth == 0) {
                close = i;
                break;
            }
        }
        EXPECT_EQ(args, vb::trimSpaces(std::string_view(text).substr(open + 1, close - open - 1)));
    }
}

} // namespace
