/*
 * Checks the arithmetic that fits a picture onto a print sheet, resizes it, drags it and turns it
 * into the rectangle to print. A load places the picture and writes both size fields; a number
 * typed into one field then sets that side, and the other side follows by the picture's ratio.
 * Field values are 2.8 times the sheet units, so a width of 200 reads 560. The print rectangle is
 * the sheet rectangle multiplied by k.
 */
#include "output/PrintPreview.h"

#include <gtest/gtest.h>

using output::PrintPreview;

namespace {

constexpr double k = PrintPreview::TwipsPerPixel;

struct LoadCase
{
    const char *name;
    QSize picture;
    QRectF placed;
    // Compared as exact text: a computed number carries a leading blank, the clamped 792 does not.
    const char *widthText, *heightText;
};

class PrintPreviewLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(PrintPreviewLoad, PlacesThePictureAndWritesTheFields)
{
    const LoadCase &c = GetParam();
    PrintPreview preview;
    preview.load(c.picture);
    const QRectF &r = preview.picture();
    EXPECT_NEAR(r.left(), c.placed.left(), 1e-3);
    EXPECT_NEAR(r.top(), c.placed.top(), 1e-3);
    EXPECT_NEAR(r.width(), c.placed.width(), 1e-3);
    EXPECT_NEAR(r.height(), c.placed.height(), 1e-3);
    EXPECT_EQ(preview.widthText(), QString::fromLatin1(c.widthText));
    EXPECT_EQ(preview.heightText(), QString::fromLatin1(c.heightText));
}

// The tall case in numbers: the height 2000 is held at 792, which is 792 / 2.8 = 282.86 on the
// sheet. The width becomes 282.86 * 0.16 = 45.26, or 126.7 in the field, cut to 126. Read back,
// 126 / 2.8 gives 45, and the height ends at 45 / 0.16 = 281.25, although its field still says
// 792.
INSTANTIATE_TEST_SUITE_P(Pictures, PrintPreviewLoad,
    ::testing::Values(
        // 228.6 x 171.4 would reach past the margin: narrowed to it and moved to its left.
        LoadCase { "PageOf640x480", { 640, 480 }, { 4, 41, 200, 150 }, " 560", " 420" },
        LoadCase {
            "PageOf320x200Fits", { 320, 200 }, { 27, 41, 320 / 2.8, 200 / 2.8 }, " 320", " 200" },
        // The height field's largest value is 792; the width then follows the new height, and
        // the height the width written after it.
        LoadCase { "TallPageHeldAtTheLargestHeight", { 320, 2000 }, { 27, 41, 45, 45 / 0.16 },
            " 126", "792" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PrintPreview, PrintsAtThePlaceAndSizeShown)
{
    PrintPreview preview;
    preview.load({ 640, 480 });
    const std::optional<QRectF> rect = preview.printRect();
    ASSERT_TRUE(rect);
    EXPECT_NEAR(k, 54.644, 1e-9);
    EXPECT_NEAR(rect->left(), 4 * k, 1e-6);
    EXPECT_NEAR(rect->top(), 41 * k, 1e-6);
    EXPECT_NEAR(rect->width(), 200 * k, 1e-6);
    EXPECT_NEAR(rect->height(), 150 * k, 1e-3);
}

TEST(PrintPreview, WidthFieldRules)
{
    PrintPreview preview;
    preview.load({ 640, 480 });

    // 600 / 2.8 = 214.3 is wider than the 200 allowed, so the text itself is rewritten to the
    // limit, 200 * 2.8 = 560.
    preview.setWidthText(QStringLiteral("600"));
    EXPECT_EQ(preview.widthText(), QStringLiteral("560"));
    EXPECT_NEAR(preview.picture().width(), 200, 1e-9);
    EXPECT_NEAR(preview.picture().height(), 150, 1e-4);

    preview.setWidthText(QStringLiteral("280"));
    EXPECT_NEAR(preview.picture().width(), 100, 1e-9);
    EXPECT_NEAR(preview.picture().height(), 75, 1e-4);
    // The other field keeps its text.
    EXPECT_EQ(preview.heightText(), QStringLiteral(" 420"));

    // No number: the width stays, the height follows it again.
    preview.setWidthText(QStringLiteral("abc"));
    EXPECT_NEAR(preview.picture().width(), 100, 1e-9);
    // The picture is still 100 wide at this point, so its size alone does not decide whether there
    // is anything to print.
    EXPECT_FALSE(preview.printRect()) << "nothing is printed without a positive width";
}

TEST(PrintPreview, HeightFieldRules)
{
    PrintPreview preview;
    preview.load({ 640, 480 });

    preview.setHeightText(QStringLiteral("900"));
    EXPECT_EQ(preview.heightText(), QStringLiteral("792"));
    EXPECT_NEAR(preview.picture().height(), 792 / 2.8, 1e-9);
    // About 377 units, well past the 200 that the width field allows: the limit on the width is
    // not applied when the width follows a typed height.
    EXPECT_NEAR(preview.picture().width(), 792 / 2.8 * 4 / 3, 1e-4);

    preview.setHeightText(QStringLiteral("210"));
    EXPECT_NEAR(preview.picture().height(), 75, 1e-9);
    EXPECT_NEAR(preview.picture().width(), 100, 1e-4);

    // A height of 0 or less is refused; the width is worked out from the height again.
    preview.setHeightText(QStringLiteral("0"));
    EXPECT_NEAR(preview.picture().height(), 75, 1e-9);
    EXPECT_NEAR(preview.picture().width(), 100, 1e-4);
}

TEST(PrintPreview, FieldValues)
{
    EXPECT_EQ(PrintPreview::fieldValue(QStringLiteral(" 560")), 560);
    EXPECT_EQ(PrintPreview::fieldValue(QStringLiteral("12.9 mm")), 12);
    EXPECT_EQ(PrintPreview::fieldValue(QStringLiteral("-5")), -5);
    EXPECT_EQ(PrintPreview::fieldValue(QStringLiteral("abc")), 0);
    EXPECT_EQ(PrintPreview::fieldValue(QString()), 0);
    // A number too large for a double counts as no number, not as a very large one.
    EXPECT_EQ(PrintPreview::fieldValue(QStringLiteral("1e999")), 0);
}

struct DragCase
{
    const char *name;
    QPointF press, to;
    // The picture's top left corner after the drag, in sheet units.
    QPointF expected;
};

class PrintPreviewDrag : public ::testing::TestWithParam<DragCase>
{
};

// On a 320 x 200 picture (114.3 x 71.4 at (27, 41)).
TEST_P(PrintPreviewDrag, MovesWithinTheSheetOnly)
{
    const DragCase &c = GetParam();
    PrintPreview preview;
    preview.load({ 320, 200 });
    preview.press(c.press);
    EXPECT_TRUE(preview.PreviewDragging());
    preview.move(c.to);
    preview.release();
    EXPECT_FALSE(preview.PreviewDragging());
    EXPECT_EQ(preview.picture().topLeft(), c.expected);
}

// The distance from press to target is added to the start (27, 41), and the result lands on whole
// units: 27 + 60.4 = 87.4 gives 87, and 41 + 15.6 = 56.6 gives 57. Going too far right or down
// drops the whole move, while going too far left or up is clamped: 27 - 50 and 41 - 50 both become
// 5.
INSTANTIATE_TEST_SUITE_P(Drags, PrintPreviewDrag,
    ::testing::Values(DragCase { "Moves", { 10, 10 }, { 70.4, 25.6 }, { 87, 57 } },
        // The right edge would reach 27 + 100 + 114.3 > 205: the move is dropped.
        DragCase { "PastTheRightEdgeIsDropped", { 0, 0 }, { 100, 0 }, { 27, 41 } },
        DragCase { "PastTheBottomIsDropped", { 0, 0 }, { 0, 200 }, { 27, 41 } },
        DragCase { "HeldFiveFromTheTopLeft", { 50, 50 }, { 0, 0 }, { 5, 5 } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PrintPreview, MovesOnlyWhileDragging)
{
    PrintPreview preview;
    preview.load({ 320, 200 });
    preview.move({ 40, 40 });
    EXPECT_EQ(preview.picture().topLeft(), QPointF(27, 41));
}

} // namespace
