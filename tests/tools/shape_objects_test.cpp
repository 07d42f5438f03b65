/*
 * Checks how the drawing shapes share their properties with the path inside them and how they are
 * written as text and read back. Texts go in through readItem and come out through Serialization;
 * a shape passes when its text starts with the expected keywords and, once read again, is written
 * unchanged. The last tests leave the text form aside and look at new points, a translation and
 * hit testing.
 */
#include "base/ConversionError.h"
#include "document/lmnScene.h"
#include "tools/LmText.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnCurve.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"
#include "tools/lmnScribble.h"

#include <gtest/gtest.h>

namespace {

// Gives the first object a scene reads from the text, or null if it read none. The shared pointer
// keeps the object alive after the local scene is gone.
ObjectPtr readItem(const std::string &text)
{
    lmnScene scene(&tools::CreateObjectForKeyword);
    scene.setSerialization(text);
    return scene.SceneObjects().empty() ? nullptr : scene.SceneObjects()[0];
}

TEST(ShapeObjects, EllipseKeepsFontPropertiesInertAndFillKindToItself)
{
    lmnEllipse e;
    e.setName("Courier");
    e.setSize(40);
    e.setTextDraw("x");
    e.setTypeFill(3);
    e.setShade(true);
    e.setCharset(2);
    e.setFillColor(255);
    // The setters took "Courier" and 40 without effect, and the path below still says "Arial".
    // Charset and fill colour do reach the path, while TypeFill and Shade stay with the ellipse.
    EXPECT_EQ(e.Name(), "");
    EXPECT_EQ(e.Size(), 0);
    EXPECT_EQ(e.TypeFill(), 3);
    EXPECT_TRUE(e.Shade());
    EXPECT_EQ(e.path()->TypeFill(), 0);
    EXPECT_FALSE(e.path()->Shade());
    EXPECT_EQ(e.path()->Name(), "Arial");
    EXPECT_EQ(e.path()->Charset(), 2);
    EXPECT_EQ(e.path()->FillColor(), 255);
}

TEST(ShapeObjects, TextKeepsAnchorToItselfAndCharsetAlsoInItsPath)
{
    LmText t;
    t.setCurrentX(12);
    t.setCharset(161);
    t.setTypeFill(2);
    t.setName("Symbol");
    EXPECT_EQ(t.CurrentX(), 12);
    EXPECT_EQ(t.path()->CurrentX(), 0);
    EXPECT_EQ(t.Charset(), 161);
    EXPECT_EQ(t.path()->Charset(), 161) << "passed on, so that a saved text keeps it";
    // A text drops the fill kind altogether: 2 was set and 0 is read, unlike the ellipse, which
    // keeps it.
    EXPECT_EQ(t.TypeFill(), 0);
    EXPECT_EQ(t.path()->Name(), "Symbol");
    EXPECT_TRUE(t.ReadPoint().x.empty());
}

TEST(ShapeObjects, TextOfAnotherKindIsStillWritten)
{
    LmText t;
    t.path()->setTypeDraw(TypeDraw::TextFrame);
    EXPECT_EQ(t.Serialization().rfind("TextFrame(  IsBox(False) TextFrame(", 0), 0u);
    // A text whose path was read with another kind keeps its place in the drawing.
    t.path()->setTypeDraw(TypeDraw::Ellipse);
    const std::string text = t.Serialization();
    // The outer keyword stays Text while the inner one follows the path's kind. With TextFrame
    // above, both change.
    EXPECT_EQ(text.rfind("Text(  IsBox(False) Ellipse(", 0), 0u);
    auto back = readItem(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Serialization(), text);
}

// One row per shape class: name becomes the suffix of the test's name, make builds a fresh object
// for the test, and prefix is how its text must start.
struct WrapperCase
{
    const char *name;
    std::function<ObjectPtr()> make;
    const char *prefix;
};

// The spacing is part of the format being checked: curves and polylines have one space after the
// opening bracket and none before the path, the other three have two and one.
const WrapperCase kWrappers[] = {
    { "box", [] { return std::make_shared<lmnLine>(); }, "RectAngle(  IsBox(True) Polyline(" },
    { "ellipse", [] { return std::make_shared<lmnEllipse>(); },
        "Ellipse(  IsBox(False) Polyline(" },
    { "scribble", [] { return std::make_shared<lmnScribble>(); },
        "Scribble(  IsBox(False) Polyline(" },
    { "curve", [] { return std::make_shared<lmnCurve>(); }, "Curve( IsClosed(False)Polyline(" },
    { "polyline", [] { return std::make_shared<lmnPolygon>(); },
        "Polyline( IsClosed(False)Polyline(" },
};

class Wrappers : public ::testing::TestWithParam<WrapperCase>
{
};

TEST_P(Wrappers, WriteTheirKeywordAndReadBackTheSame)
{
    ObjectPtr o = GetParam().make();
    const std::string text = o->Serialization();
    EXPECT_EQ(text.rfind(GetParam().prefix, 0), 0u) << text;
    ObjectPtr back = readItem(text);
    ASSERT_NE(back, nullptr);
    // Dereferencing makes typeid report the class of the object itself, so a shape that comes back
    // as another class fails even if its text matches.
    EXPECT_EQ(typeid(*back), typeid(*o));
    EXPECT_EQ(back->Serialization(), text);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(ShapeObjects, Wrappers, ::testing::ValuesIn(kWrappers),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ShapeObjects, PolygonOwnKindDecidesItsText)
{
    auto poly = std::dynamic_pointer_cast<lmnPolygon>(
        readItem("PolyDraw(PolyDraw( TypeDraw(9) NumPoints(1) X(1) Y(2) P(6)))"));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->m_Pending.TypeDraw, TypeDraw::PolyDraw);
    EXPECT_EQ(poly->Serialization().rfind("PolyDraw(PolyDraw(", 0), 0u);
    poly->m_Pending.TypeDraw = 7;
    // With this kind the polygon writes nothing at all, not even its keyword, though its path
    // still holds a point.
    EXPECT_EQ(poly->Serialization(), "");
}

// Each row pairs a stored text with the start of what is written for it. An ellipse around Scene
// with TypeDraw(-3) comes out with a Polyline path, but around Ellipse with TypeDraw(12) it keeps
// the Ellipse path.
TEST(ShapeObjects, WrappersDecideWhatAPathOfAnUnwrittenKindIs)
{
    // Each is written as what it was read as, and that reads back to the same text.
    const std::pair<const char *, const char *> cases[] = {
        { "PolyDraw(PolyDraw( NumPoints(1) X(1) Y(2) P(6)))", "PolyDraw(PolyDraw(" },
        { "Text(  IsBox(False) Text( TypeDraw(7) TextDraw(hi) NumPoints(1) X(1) Y(2) P(6)))",
            "Text(  IsBox(False) Text(" },
        { "RectAngle(  IsBox(True) RectAngle( TypeDraw(8) NumPoints(1) X(1) Y(2) P(6)))",
            "RectAngle(  IsBox(True) RectAngle(" },
        { "Ellipse(  IsBox(False) Scene( TypeDraw(-3) NumPoints(1) X(1) Y(2) P(6)))",
            "Ellipse(  IsBox(False) Polyline(" },
        { "Ellipse(  IsBox(False) Ellipse( TypeDraw(12) NumPoints(1) X(1) Y(2) P(6)))",
            "Ellipse(  IsBox(False) Ellipse(" },
        { "Ellipse(  IsBox(False) Ellipse( TypeDraw(9) NumPoints(1) X(1) Y(2) P(6)))",
            "Ellipse(  IsBox(False) Ellipse(" },
        { "Polyline( IsClosed(False) Polyline( TypeDraw(9) NumPoints(1) X(1) Y(2) P(6)))",
            "Polyline( IsClosed(False)Polyline(" },
    };
    for (const auto &[stored, prefix] : cases) {
        ObjectPtr first = readItem(stored);
        ASSERT_NE(first, nullptr) << stored;
        const std::string text = first->Serialization();
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_NE(text.find("X(1) Y(2) P(6)"), std::string::npos) << text;
        ObjectPtr second = readItem(text);
        ASSERT_NE(second, nullptr) << text;
        // Compared with the first output and not with the stored text, which leaves out properties
        // that the writer adds. What must hold is that a second pass changes nothing.
        EXPECT_EQ(second->Serialization(), text);
    }
}

TEST(ShapeObjects, ClassesReadOnlyTheirPathKeywords)
{
    // Ellipses do not read "FreePolygon" paths but do read "FreePolyline"; a later path
    // replaces an earlier one.
    auto e = readItem("Ellipse( FreePolygon( TextDraw(a)) FreePolyline( FillColor(5)))");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FillColor(), 5);
    auto line = readItem("RectAngle( Curve( FillColor(7)) Polyline( FillColor(3)) Other(1))");
    // The Polyline path comes last, so its 3 wins over the 7 of Curve, and the unknown Other(1)
    // after it does no harm.
    EXPECT_EQ(line->FillColor(), 3);
    auto curve = readItem("Curve( IsClosed(True) Curve( FillColor(9)))");
    EXPECT_EQ(curve->FillColor(), 9);
    EXPECT_EQ(std::dynamic_pointer_cast<lmnCurve>(curve)->IsClosed, vb::True);
}

TEST(ShapeObjects, NewPointAndTransformForwarding)
{
    lmnLine box;
    PointList points;
    points.x = { 1.5f, 10 };
    points.y = { 2, 20 };
    points.types = { 6, 3 };
    box.NewPoint(points);
    ASSERT_EQ(box.path()->NumPoints(), 2);
    // The x of 1.5 is stored as 2: path points are whole numbers and the fraction is rounded, not
    // cut off.
    EXPECT_EQ(box.path()->points()[0], (PathPoint { 2, 2 }));
    Matrix3 t;
    M2Ops::SetTranslation(t, 5, 5);
    box.AddTransformation(t); // rebuilds the display points itself
    // The second point, (10, 20), moved by (5, 5). It is read with no other call in between, so
    // AddTransformation must leave the display points up to date.
    EXPECT_EQ(box.path()->trPoints()[1], (PathPoint { 15, 25 }));
}

TEST(ShapeObjects, IsAtFillsOnlyClosedFilledShapes)
{
    // A square from (0, 0) to (100, 100), with the fill style and the closed flag left open for
    // each case.
    const char *square
        = "RectAngle( RectAngle( FillStyle(%d) IsClosed(%s) NumPoints(4) X(0) Y(0) P(6) X(100) "
          "Y(0) P(2) X(100) Y(100) P(2) X(0) Y(100) P(3)))";
    char text[400];
    std::snprintf(text, sizeof text, square, 0, "True");
    EXPECT_TRUE(readItem(text)->IsAt(50, 50));
    std::snprintf(text, sizeof text, square, 1, "True");
    // The centre is far from every edge, so it counts as a hit only through the fill, which style
    // 1 does not have.
    EXPECT_FALSE(readItem(text)->IsAt(50, 50));
    // Five units from the left edge still hits the outline without any fill.
    EXPECT_TRUE(readItem(text)->IsAt(5, 50));
    std::snprintf(text, sizeof text, square, 0, "False");
    // The left edge is the one that closes the figure, from (0, 100) back to (0, 0). With
    // IsClosed(False) the same point misses, although the fill style is 0 again.
    EXPECT_FALSE(readItem(text)->IsAt(5, 50));
}

} // namespace
