/*
 * Checks gradient boxes by their pixels and by the shader beneath them. The first tests paint
 * through GradientFillBox into a RasterDC, then probe corners, centre and the pixels just outside.
 * One hands the surface a broken mesh directly and expects a refusal. The last captures the mesh
 * instead of painting it, and compares rows shaded whole with the same rows shaded in short runs.
 */
#include "render/GradientFill.h"
#include "render/GradientMesh.h"
#include "render/MeshCapture.h"
#include "render/RasterDC.h"

#include <gtest/gtest.h>

using namespace render;

namespace {

constexpr OleColor C1 = RGBColor(200, 40, 10);
constexpr OleColor C2 = RGBColor(20, 100, 240);
constexpr OleColor kBlack = RGBColor(0, 0, 0);
constexpr OleColor kWhite = RGBColor(255, 255, 255);
// Channel by channel halfway between C1 and C2: (200 + 20) / 2 = 110, (40 + 100) / 2 = 70, (10 +
// 240) / 2 = 125.
constexpr OleColor kMean = RGBColor(110, 70, 125);

struct GradientCase
{
    const char *name;
    // May lie outside 0 to 11: 12 must act as 0 and 23 as 11, but -1 as 1, so the wrap is not a
    // plain modulo that would give 11.
    int kind;
    OleColor topLeft, topRight, bottomRight, bottomLeft, centre;
};

class GradientKindTest : public ::testing::TestWithParam<GradientCase>
{
};

void expectNear(QRgb got, OleColor want, const char *where)
{
    // The probed pixels sit at most one pixel from the vertex whose colour they should show;
    // over a 200-pixel box one pixel moves a channel by at most ~2.
    constexpr int kTolerance = 3;
    EXPECT_NEAR(qRed(got), redOf(want), kTolerance) << where;
    EXPECT_NEAR(qGreen(got), greenOf(want), kTolerance) << where;
    EXPECT_NEAR(qBlue(got), blueOf(want), kTolerance) << where;
}

} // namespace

TEST_P(GradientKindTest, CornerAndCentreColours)
{
    const GradientCase &c = GetParam();
    RasterDC dc(QSize(220, 220));
    // Right and bottom are exclusive: the box ends at 210, so its last pixel is 209 and pixel 210
    // must stay white.
    mGradFill::GradientFillBox(dc, 10, 10, 210, 210, C1, C2, c.kind);
    const QImage &img = dc.image();
    expectNear(img.pixel(10, 10), c.topLeft, "top left");
    expectNear(img.pixel(209, 10), c.topRight, "top right");
    expectNear(img.pixel(209, 209), c.bottomRight, "bottom right");
    expectNear(img.pixel(10, 209), c.bottomLeft, "bottom left");
    expectNear(img.pixel(110, 110), c.centre, "centre");
    EXPECT_EQ(img.pixel(9, 9), qRgb(255, 255, 255)); // nothing outside the box
    EXPECT_EQ(img.pixel(210, 210), qRgb(255, 255, 255));
}

// In kinds 2 and 3 a black centre shows which diagonal the two triangles share: the one joining
// the black corners. Split along the other, the centre would be kMean.
INSTANTIATE_TEST_SUITE_P(TwelveKinds, GradientKindTest,
    ::testing::Values(GradientCase { "RectHoriz", 0, C1, C2, C2, C1, kMean },
        GradientCase { "RectVert", 1, C1, C1, C2, C2, kMean },
        GradientCase { "TriFDiag", 2, C1, kBlack, C2, kBlack, kBlack },
        GradientCase { "TriBDiag", 3, kBlack, C1, kBlack, C2, kBlack },
        GradientCase { "RectHoriz2", 4, C1, C1, C1, C1, C2 },
        GradientCase { "RectVert2", 5, C1, C1, C1, C1, C2 },
        GradientCase { "TriFDiag2", 6, C1, C2, C1, C2, C2 },
        GradientCase { "TriBDiag2", 7, C2, C1, C2, C1, C2 },
        GradientCase { "Tri4Way", 8, C2, C2, C2, C2, C1 },
        GradientCase { "Tri4WayB", 9, C1, C2, C1, C2, kBlack },
        GradientCase { "Tri4WayW", 10, C1, C2, C1, C2, kWhite },
        GradientCase { "Tri4WayG", 11, kBlack, C2, kWhite, C1, kMean },
        GradientCase { "Kind12IsKind0", 12, C1, C2, C2, C1, kMean },
        GradientCase { "MinusOneIsKind1", -1, C1, C1, C2, C2, kMean },
        GradientCase { "Kind23IsKind11", 23, kBlack, C2, kWhite, C1, kMean }),
    [](const auto &row) { return std::string(row.param.name); });

// Column 99 must be pure blue though the box's edge is at 100; steps of 1/100 would leave red near
// 3 there.
TEST(GradientFill, HorizontalEndsExactlyOnItsColours)
{
    RasterDC dc(QSize(100, 10));
    mGradFill::GradientFillBox(dc, 0, 0, 100, 10, RGBColor(255, 0, 0), RGBColor(0, 0, 255), 0);
    EXPECT_EQ(dc.image().pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(dc.image().pixel(99, 5), qRgb(0, 0, 255));
    const QRgb middle = dc.image().pixel(50, 5);
    EXPECT_NEAR(qRed(middle), 127, 2);
    EXPECT_NEAR(qBlue(middle), 127, 2);
}

// The mean colour drops the half: (1 + 2) / 2 = 1.
TEST(GradientFill, FourWayGreyCentreDropsTheHalf)
{
    RasterDC dc(QSize(40, 40));
    mGradFill::GradientFillBox(dc, 0, 0, 40, 40, RGBColor(1, 0, 0), RGBColor(2, 0, 0), 11);
    EXPECT_EQ(dc.image().pixel(20, 20), qRgb(1, 0, 0));
}

// The triangle names vertex 2 of a two-vertex list. The vertices are black, so a partly drawn
// triangle would show on the white surface.
TEST(GradientFill, RejectsIndicesOutsideTheVertexList)
{
    RasterDC dc(QSize(10, 10));
    const TriVertex v[2] = { { 0, 0, 0, 0, 0, 0 }, { 10, 10, 0, 0, 0, 0 } };
    const GradientTriangle bad[1] = { { 0, 1, 2 } };
    EXPECT_FALSE(dc.gradientFill(v, bad));
    EXPECT_EQ(dc.image().pixel(3, 3), qRgb(255, 255, 255));
}

// Rows are shaded several pixels at a time where the processor allows, one at a time at their
// ends: any run of a row must get the pixels the whole row gets, wherever it starts and ends.
TEST(GradientFill, ARunOfARowShadesAsTheWholeRowDoes)
{
    for (int kind = 0; kind < 12; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        MeshCapture capture;
        // The box is smaller than the 70 by 40 area shaded below, so runs also start, end or lie
        // wholly outside it.
        mGradFill::GradientFillBox(capture, 3, 2, 61, 37, C1, C2, kind);
        const GradientShader shader(capture.mesh);
        for (int y = 0; y < 40; y += 3) {
            std::vector<QRgb> whole(70, 0u);
            shader.shadeRow(whole.data(), y, 0, 69);
            for (int width : { 1, 3, 5, 9 }) {
                std::vector<QRgb> parts(70, 0u);
                // The buffer pointer stays at column 0 and the last column is inclusive. In runs
                // of 9 the final one starts at 63 and is cut to end at 69.
                for (int x = 0; x < 70; x += width)
                    shader.shadeRow(parts.data(), y, x, std::min(x + width, 70) - 1);
                ASSERT_EQ(parts, whole) << "row " << y << " in runs of " << width;
            }
        }
    }
}
