/*
 * Checks the text that a symbol's outline becomes and the drawing object made from the same
 * points. The text is compared character by character, the object by its properties and by its
 * path, which must hold the same points and types.
 */
#include "text/SymbolText.h"

#include "base/ConversionError.h"
#include "tools/lmnPolygon.h"

#include <gtest/gtest.h>

namespace {

const std::vector<PathPoint> kTriangle = { { 0, 0 }, { 40, 0 }, { 20, 30 } };
// These are written as P(6), P(2) and P(3) in the text below: the last is LineTo, 2, with the
// CloseFigure bit, 1, added.
const std::vector<uint8_t> kTriangleTypes
    = { PointType::MoveTo, PointType::LineTo, PointType::LineTo | PointType::CloseFigure };

TEST(SymbolText, IsOnePathItemWithItsPropertiesThenThePoints)
{
    EXPECT_EQ(BuildSymbolText(kTriangle, kTriangleTypes),
        "PolyDraw(PolyDraw( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(0) FillStyle(0)"
        " TextDraw() TypeDraw(9) CurrentX(0) CurrentY(0) TypeFill(0) Pattern() Shade(False)"
        " Bold(0) Charset(0) Italic(0) Name() Size(0) Strikethrough(0) Underline(0) Weight(400)"
        " Angle(0)\rTransformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(3)"
        "\r\n    X(0) Y(0) P(6)\r\n    X(40) Y(0) P(2)\r\n    X(20) Y(30) P(3)))");
}

TEST(SymbolText, ReadsAsAClosedBlackPolyDrawPath)
{
    const ObjectPtr symbol = SymbolObject(kTriangle, kTriangleTypes);
    ASSERT_NE(symbol, nullptr);
    auto *polygon = dynamic_cast<lmnPolygon *>(symbol.get());
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(symbol->TypeDraw(), TypeDraw::PolyDraw);
    EXPECT_EQ(symbol->FillStyle(), FillStyle::Solid);
    EXPECT_EQ(symbol->FillColor(), 0);
    EXPECT_EQ(symbol->ForeColor(), 0);
    EXPECT_EQ(symbol->DrawWidth(), 1);
    EXPECT_EQ(polygon->path()->IsClosed, vb::True);
    EXPECT_EQ(polygon->path()->points(), kTriangle);
    EXPECT_EQ(polygon->path()->pointTypes(), kTriangleTypes);
    // It writes itself back as the path item it was read from.
    std::string written;
    symbol->appendSerialization(written);
    // rfind with position 0 matches only at the very start, so this is a prefix test.
    EXPECT_EQ(written.rfind("PolyDraw(PolyDraw(", 0), 0u) << written;
}

TEST(SymbolText, AnOutlineTooLargeForADrawingIsAConversionError)
{
    // The points all coincide, so it is their number, 40000, that is too large and not their
    // extent.
    const std::vector<PathPoint> points(40000, PathPoint { 1, 1 });
    try {
        SymbolObject(points, {});
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

} // namespace
