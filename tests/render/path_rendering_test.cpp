#include "common/test_env.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/NullDC.h"
#include "render/Region.h"
#include "render/StylePen.h"
#include "render/TextRendering.h"
#include "render/WmfDC.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnEllipse.h"
#include "tools/lmnLine.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb White = 0xFFFFFFFF;

// A box-tool rectangle (0x00BBGGRR colours) read from its text, display points made.
std::shared_ptr<lmnLine> box(int x0, int y0, int x1, int y1, const std::string &props)
{
    auto b = std::make_shared<lmnLine>();
    b->setSerialization("RectAngle( TypeDraw(4) " + props + " IsClosed(True) NumPoints(4) X("
        + std::to_string(x0) + ") Y(" + std::to_string(y0) + ") P(6) X(" + std::to_string(x1)
        + ") Y(" + std::to_string(y0) + ") P(2) X(" + std::to_string(x1) + ") Y("
        + std::to_string(y1) + ") P(2) X(" + std::to_string(x0) + ") Y(" + std::to_string(y1)
        + ") P(3))");
    b->MakeTransformation(1);
    return b;
}

class PathRendering : public ::testing::Test
{
protected:
    // Drawn as the editor's page draws: the objects keep their display points and regions.
    QImage draw(const ObjectList &objects, int w = 120, int h = 120, QRgb background = White)
    {
        ImageCanvas canvas(w, h, render::fromQRgb(background));
        canvas.view.keepsObjectState = true;
        canvas.view.wireframe = wireframe;
        canvas.view.singleSelection = selection.size() == 1;
        lmnScene scene(&tools::CreateObjectForKeyword);
        for (const ObjectPtr &o : objects)
            scene.append(o);
        scene.Draw(canvas);
        scene.drawSelectionMarks(canvas);
        return canvas.image();
    }
    static QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) | 0xFF000000; }

    bool wireframe = false;
    ObjectList selection;
};

TEST_F(PathRendering, FillStylesPaintTheInterior)
{
    // Solid blue (0x00BBGGRR 16711680), transparent, and an outline-free fill.
    QImage solid = draw({ box(10, 10, 100, 100, "FillStyle(0) FillColor(16711680)") });
    EXPECT_EQ(at(solid, 50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(at(solid, 10, 50), qRgb(0, 0, 0)); // outline in the pen colour
    QImage hollow = draw({ box(10, 10, 100, 100, "FillStyle(1) FillColor(16711680)") });
    EXPECT_EQ(at(hollow, 50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(at(hollow, 10, 50), qRgb(0, 0, 0));
    QImage noPen = draw({ box(10, 10, 100, 100, "FillStyle(0) FillColor(255) DrawStyle(5)") });
    EXPECT_EQ(at(noPen, 50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(at(noPen, 8, 50), qRgb(255, 255, 255));
}

TEST_F(PathRendering, HatchesAndPatternsTileFromThePageOrigin)
{
    // Horizontal hatch: one line in every eight rows, at the same rows wherever the object is.
    QImage hatch = draw({ box(10, 10, 100, 100, "FillStyle(2) FillColor(255)") });
    int redRows = 0;
    for (int y = 16; y < 48; ++y)
        redRows += at(hatch, 50, y) == qRgb(255, 0, 0);
    EXPECT_EQ(redRows, 4);
    EXPECT_EQ(at(hatch, 50, 19), at(hatch, 50, 27));

    QImage pattern = draw({ box(10, 10, 100, 100, "FillStyle(8) Pattern(Checker.bmp)") });
    // The checker tile is 4 black columns then 4 white ones in its first rows, counted from 0.
    EXPECT_EQ(at(pattern, 16, 16), qRgb(0, 0, 0));
    EXPECT_EQ(at(pattern, 20, 16), qRgb(255, 255, 255));
    EXPECT_EQ(at(pattern, 24, 16), qRgb(0, 0, 0));
    // A folder part in the name is ignored: only files of the Pattern folder are read.
    QImage escaped
        = draw({ box(10, 10, 100, 100, "FillStyle(8) Pattern(../../Pattern/Checker.bmp)") });
    EXPECT_EQ(escaped, pattern);
    QImage missing = draw({ box(10, 10, 100, 100, "FillStyle(8) Pattern(NoSuchFile.bmp)") });
    EXPECT_EQ(at(missing, 50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(at(missing, 10, 50), qRgb(0, 0, 0));
}

TEST_F(PathRendering, GradientAndPictureFollowTheBox)
{
    // Kind 0 runs from FillColor on the left to FillColor2 on the right.
    QImage gradient = draw(
        { box(10, 10, 110, 60, "FillStyle(9) Gradient(0) FillColor(255) FillColor2(16711680)") });
    const QRgb left = at(gradient, 12, 30), right = at(gradient, 108, 30);
    EXPECT_GT(qRed(left), 200);
    EXPECT_GT(qBlue(right), 200);
    EXPECT_LT(qRed(right), 40);

    QTemporaryDir dir;
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 255, 0));
    picture.setPixel(1, 0, qRgb(255, 0, 255));
    const QString file = dir.filePath("two.png");
    ASSERT_TRUE(picture.save(file));
    QImage pictured = draw(
        { box(20, 20, 100, 60, "FillStyle(10) DrawStyle(5) Pattern(" + file.toStdString() + ")") });
    EXPECT_EQ(at(pictured, 30, 40), qRgb(0, 255, 0)); // left half of the box
    EXPECT_EQ(at(pictured, 90, 40), qRgb(255, 0, 255)); // right half
}

TEST_F(PathRendering, BlendLetsTheBackgroundShowThrough)
{
    struct Case
    {
        int blend;
        int red; // of a red object over a white page
    };
    for (const Case c : { Case { 0, 255 }, Case { 128, 255 }, Case { 255, 255 } }) {
        QImage image = draw({ box(10, 10, 100, 100,
            "FillStyle(0) FillColor(255) Blend(" + std::to_string(c.blend) + ")") });
        const QRgb inside = at(image, 50, 50);
        EXPECT_EQ(qRed(inside), c.red) << c.blend;
        const int expectedGreen = c.blend == 128 ? 128 : 0; // white shows through by 128/255
        EXPECT_NEAR(qGreen(inside), expectedGreen, 1) << c.blend;
        EXPECT_EQ(at(image, 105, 50), qRgb(255, 255, 255))
            << "outside untouched, blend " << c.blend;
    }
}

TEST_F(PathRendering, WireframeDrawsOnePixelOutlinesOnly)
{
    wireframe = true;
    QImage image = draw({ box(10, 10, 100, 100, "FillStyle(9) DrawWidth(5) FillColor(255)") });
    EXPECT_EQ(at(image, 50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(at(image, 10, 50), qRgb(0, 0, 0));
    EXPECT_EQ(at(image, 12, 50), qRgb(255, 255, 255)); // a 5-pixel pen would cover this
}

TEST(DashLengths, GrowWithThePenWidth)
{
    EXPECT_EQ(lmnStuff::DashLengths(1, 1), (std::vector<int> { 9, 3 }));
    EXPECT_EQ(lmnStuff::DashLengths(2, 1), (std::vector<int> { 2, 2, 2, 2 }));
    EXPECT_EQ(lmnStuff::DashLengths(3, 1), (std::vector<int> { 4, 3, 2, 3 }));
    EXPECT_EQ(lmnStuff::DashLengths(4, 1), (std::vector<int> { 4, 2, 2, 2, 2, 2 }));
    EXPECT_EQ(lmnStuff::DashLengths(3, 3), (std::vector<int> { 14, 9, 4, 9 }));
    EXPECT_EQ(lmnStuff::DashLengths(1, 3), (std::vector<int> { 27, 9 }));
    EXPECT_TRUE(lmnStuff::CreateStylePen(5, 3, 0).isNull());
}

TEST_F(PathRendering, DashedOutlineLeavesGaps)
{
    ImageCanvas canvas(200, 20, 0xFFFFFF);
    auto line = std::make_shared<lmnLine>();
    line->setSerialization(
        "Polyline( TypeDraw(0) DrawStyle(1) NumPoints(2) X(0) Y(10) P(6) X(199) Y(10) P(2))");
    line->Draw(canvas);
    // Width 1 dashes: 9 on, 3 off.
    int ink = 0;
    for (int x = 0; x < 24; ++x)
        ink += at(canvas.image(), x, 10) == qRgb(0, 0, 0);
    EXPECT_EQ(ink, 18);
}

// Selection marks are drawn in the mask-pen-not mix: red AND NOT white is black on a white page.
class SelectionMarks : public PathRendering
{
protected:
    static bool inked(const QImage &image, int x, int y)
    {
        return at(image, x, y) != qRgb(255, 255, 255);
    }
};

TEST_F(SelectionMarks, OneObjectShowsCrossArrowsAndKnob)
{
    auto b = box(40, 40, 80, 80, "FillStyle(1) DrawStyle(5)");
    AddToSelection(selection, b);
    QImage image = draw({ b }, 140, 140);
    const render::Region *region = b->hRegion();
    ASSERT_NE(region, nullptr);
    const render::BoxL r = region->box();
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    EXPECT_TRUE(inked(image, r.left - 3, r.top - 3)); // corner square
    EXPECT_TRUE(inked(image, cx, cy)); // centre cross
    EXPECT_TRUE(inked(image, cx, r.top - 6)); // arrow above
    EXPECT_TRUE(inked(image, r.right + 12, cy)); // rotation knob line
    EXPECT_TRUE(inked(image, r.right + 20, cy)); // knob
}

TEST_F(SelectionMarks, TwoObjectsShowCornersOnlyAndLockedShowLocks)
{
    auto a = box(40, 40, 80, 80, "FillStyle(1) DrawStyle(5)");
    auto b = box(100, 100, 110, 110, "FillStyle(1) DrawStyle(5)");
    AddToSelection(selection, a);
    AddToSelection(selection, b);
    QImage two = draw({ a, b }, 140, 140);
    const render::BoxL r = a->hRegion()->box();
    EXPECT_TRUE(inked(two, r.left - 3, r.top - 3));
    EXPECT_FALSE(inked(two, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_FALSE(inked(two, r.right + 20, (r.top + r.bottom) / 2));

    ClearSelection(selection);
    auto locked = box(40, 40, 80, 80, "FillStyle(1) DrawStyle(5) ObjLock(True)");
    AddToSelection(selection, locked);
    QImage lockImage = draw({ locked }, 140, 140);
    const render::BoxL l = locked->hRegion()->box();
    // The lock body fills rows y+3..y+5 of the icon at (l - 6, t - 6), with a slot in the middle.
    EXPECT_TRUE(inked(lockImage, l.left - 6, l.top - 2));
    EXPECT_FALSE(inked(lockImage, (l.left + l.right) / 2, (l.top + l.bottom) / 2));
    EXPECT_FALSE(
        inked(lockImage, l.left - 3, l.top - 3) && inked(lockImage, l.left - 1, l.top - 6));
}

TEST_F(PathRendering, DrawingRecordsTheRegionForHitTests)
{
    auto line = std::make_shared<lmnLine>();
    // An open triangle: its region is what closing it encloses, so a point inside the region
    // but more than 10 pixels from the outline is found by the region alone.
    line->setSerialization(
        "Polyline( TypeDraw(0) FillStyle(1) NumPoints(3) X(0) Y(0) P(6) X(100) Y(0) P(2) X(0) "
        "Y(100) P(2))");
    lmnScene scene(&tools::CreateObjectForKeyword);
    scene.append(line);
    EXPECT_EQ(scene.FindObjectAt(25, 25), nullptr); // not drawn yet: no region
    ImageCanvas canvas(120, 120);
    canvas.view.keepsObjectState = true;
    scene.Draw(canvas);
    EXPECT_EQ(scene.FindObjectAt(25, 25), line);
    const render::BoxL b = line->hRegion()->box();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_GE(b.right, 99);
    EXPECT_LE(b.right, 101);
}

// Selection marks take the box of an object's area without making its pixels: for figures of
// lines and curves, crossing themselves or not, under both fill rules, tiny and large, the box
// is the one the whole area has.
TEST(RegionBox, IsTheBoxOfTheWholeArea)
{
    uint32_t seed = 7;
    auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(below));
    };
    for (int trial = 0; trial < 400; ++trial) {
        render::PathData path;
        const int scale = trial % 4 == 0 ? 3 : 400;
        for (int figure = 0; figure < 1 + trial % 3; ++figure) {
            path.points.push_back({ next(scale) - 20, next(scale) - 20 });
            path.types.push_back(PointType::MoveTo);
            const int pieces = 1 + next(6);
            for (int piece = 0; piece < pieces; ++piece) {
                const bool curve = next(2) == 0;
                for (int k = 0; k < (curve ? 3 : 1); ++k) {
                    path.points.push_back({ next(scale) - 20, next(scale) - 20 });
                    path.types.push_back(uint8_t(curve ? PointType::BezierTo : PointType::LineTo));
                }
            }
            path.types.back() |= PointType::CloseFigure;
        }
        for (const FillMode mode : { FillMode::Alternate, FillMode::Winding })
            EXPECT_EQ(
                render::Region::boxOfPath(path, mode), render::Region::fromPath(path, mode).box())
                << "trial " << trial;
    }
    EXPECT_EQ(render::Region::boxOfPath({}, FillMode::Alternate), render::BoxL {});

    // Many small figures in a row, as a label's letters: apart, touching, overlapping, one
    // inside another, turning either way, some empty, and a label's own outline at several
    // angles. Groups of figures apart from each other are boxed one by one.
    for (int trial = 0; trial < 300; ++trial) {
        render::PathData path;
        const int figures = 3 + next(30);
        int x = next(40) - 20;
        for (int figure = 0; figure < figures; ++figure) {
            const int width = 1 + next(9), height = 1 + next(12), top = next(8) - 4;
            const bool backwards = next(3) == 0;
            const QPoint corners[] = { { x, top }, { x + width, top }, { x + width, top + height },
                { x, top + height } };
            path.points.push_back(corners[0]);
            path.types.push_back(PointType::MoveTo);
            for (int k = 1; k < 4; ++k) {
                const bool curve = next(4) == 0;
                const QPoint to = corners[backwards ? 4 - k : k];
                if (curve) {
                    path.points.push_back(path.points.back() + QPoint(next(5) - 2, next(5) - 2));
                    path.points.push_back(to + QPoint(next(5) - 2, next(5) - 2));
                    for (int c = 0; c < 2; ++c)
                        path.types.push_back(PointType::BezierTo);
                }
                path.points.push_back(to);
                path.types.push_back(uint8_t(curve ? PointType::BezierTo : PointType::LineTo));
            }
            path.types.back() |= PointType::CloseFigure;
            // Most move on, some touch the one before, overlap it or sit inside it.
            x += next(4) == 0 ? next(width + 1) : width + next(3);
        }
        for (const FillMode mode : { FillMode::Alternate, FillMode::Winding })
            EXPECT_EQ(
                render::Region::boxOfPath(path, mode), render::Region::fromPath(path, mode).box())
                << "row trial " << trial;
    }
    for (const int escapement : { 0, 150, 900, 2700, 3350 }) {
        for (const int size : { 9, 20, 47 }) {
            render::NullDC dc(QSize(800, 600));
            FontSpec font;
            font.Size = float(size);
            font.Italic = size == 20;
            dc.beginPath();
            render::DrawRotatedText(dc, 400.5f, 300, "Label 123 (gij) %&", font, escapement);
            dc.endPath();
            const render::PathData path = dc.takePath();
            for (const FillMode mode : { FillMode::Alternate, FillMode::Winding })
                EXPECT_EQ(render::Region::boxOfPath(path, mode),
                    render::Region::fromPath(path, mode).box())
                    << "escapement " << escapement << ", size " << size;
        }
    }
}

TEST_F(PathRendering, EllipseMetafileFillIsOneFigure)
{
    auto e = std::make_shared<lmnEllipse>();
    e->setSerialization(
        "Ellipse( TypeDraw(5) FillStyle(0) FillColor(255) NumPoints(13) X(110) Y(35) P(6) X(110) "
        "Y(21) P(4) X(88) Y(10) P(4) X(60) Y(10) P(4) X(32) Y(10) P(4) X(10) Y(21) P(4) X(10) "
        "Y(35) "
        "P(4) X(10) Y(49) P(4) X(32) Y(60) P(4) X(60) Y(60) P(4) X(88) Y(60) P(4) X(110) Y(49) "
        "P(4) "
        "X(110) Y(35) P(4))");
    render::WmfDC wmf(QSize(200, 100));
    e->DrawInMetafile(wmf, 1);
    int polygons = 0;
    for (const auto &record : wmf.records())
        polygons += record.function == render::wmf::META_POLYGON;
    EXPECT_EQ(polygons, 1);
}

} // namespace
