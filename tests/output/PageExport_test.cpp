#include "output/PageExport.h"

#include "common/test_drawings.h"
#include "document/lmnDraw.h"
#include "render/WmfDC.h"
#include "tools/ShapeObject.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace output;

namespace {

uint16_t u16(const QByteArray &b, int at)
{
    return static_cast<uint16_t>(
        static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

} // namespace

TEST(PageExport, ImageIsThePageTimesTheZoomOnWhite)
{
    auto scene = testdrawings::sceneOf({ testdrawings::boxText(100, 100, 200, 150, 255) });
    std::vector<std::pair<int, int>> steps;
    const QImage image = RenderPageImage(
        *scene, 640, 480, 1.5f, [&steps](int done, int total) { steps.emplace_back(done, total); });
    ASSERT_EQ(image.size(), QSize(960, 720));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(225, 187), qRgb(255, 0, 0)); // inside the box at 1.5
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>> { { 1, 2 } }));
}

// The export draws at its own zoom: the display points the editor's page uses stay.
TEST(PageExport, LeavesTheObjectsDisplayPoints)
{
    auto scene = testdrawings::sceneOf({ testdrawings::boxText(10, 10, 50, 40, 255) });
    auto shape = std::dynamic_pointer_cast<ShapeObject>(scene->SceneObjects().front());
    ASSERT_TRUE(shape);
    shape->MakeTransformation(1.0f);
    const std::vector<PathPoint> before = shape->path()->trPoints();
    RenderPageImage(*scene, 640, 480, 3.0f);
    PageMetafile(*scene, 640, 480, 3.0f);
    EXPECT_EQ(shape->path()->trPoints(), before);
}

// A box with a 6-pixel red pen and a blue fill, 120/255 of the page showing through, that
// crosses the page's left edge.
std::shared_ptr<lmnScene> blendedBox()
{
    auto scene = testdrawings::sceneOf({ testdrawings::boxText(-20, 40, 100, 100, 0xFF0000) });
    lmnObject &box = *scene->SceneObjects().front();
    box.setBlend(120);
    box.setDrawWidth(6);
    box.setForeColor(0x0000FF);
    return scene;
}

// Every pixel of a blended object is blended: its pen's outer half on all four sides, and the
// part on the page of an object that crosses its left edge.
TEST(PageExport, ABlendedObjectIsBlendedToItsEdges)
{
    auto scene = blendedBox();
    const QImage image = RenderPageImage(*scene, 200, 150, 1.0f);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(10, 70), qRgb(119, 119, 255)) << "the fill near the left edge";
    for (const QPoint p : { QPoint(50, 38), QPoint(50, 102), QPoint(102, 70) }) {
        const QRgb c = image.pixel(p);
        EXPECT_EQ(qRed(c), 255) << p.x() << "," << p.y();
        EXPECT_TRUE(qGreen(c) > 60 && qGreen(c) < 200)
            << "the pen's outer half is blended at " << p.x() << "," << p.y();
    }
}

// A blended object crossing any edge of the page is blended as it is inside a larger page:
// the page is that page's picture, cropped, drawn in bands or not. (The fills are solid, so
// moving the objects by the margin changes nothing of them but their place.)
TEST(PageExport, ABlendedObjectCrossingAnyEdgeIsThatOfALargerPageCropped)
{
    constexpr int kWidth = 200, kHeight = 150, kMargin = 64;
    struct Case
    {
        const char *edge;
        int left, top, right, bottom;
    };
    for (const Case c : { Case { "left", -30, 40, 90, 100 }, Case { "top", 50, -25, 150, 60 },
             Case { "right", 120, 30, 240, 110 }, Case { "bottom", 40, 100, 160, 190 },
             Case { "every", -10, -10, 210, 160 } }) {
        SCOPED_TRACE(c.edge);
        // Forty small boxes under it make the page draw in bands on several threads.
        auto placed = [&](int shift) {
            std::vector<std::string> objects;
            for (int i = 0; i < 40; ++i)
                objects.push_back(testdrawings::boxText(shift + 5 * i, shift + 3 * i,
                    shift + 5 * i + 12, shift + 3 * i + 9, (0x3366CC * (i + 1)) & 0xFFFFFF));
            objects.push_back(testdrawings::boxText(
                c.left + shift, c.top + shift, c.right + shift, c.bottom + shift, 0x00FF00));
            auto scene = testdrawings::sceneOf(objects);
            lmnObject &box = *scene->SceneObjects().back();
            box.setBlend(100);
            box.setDrawWidth(7);
            box.setForeColor(0x0000FF);
            return scene;
        };
        const QImage page = RenderPageImage(*placed(0), kWidth, kHeight, 1.0f);
        const QImage larger
            = RenderPageImage(*placed(kMargin), kWidth + 2 * kMargin, kHeight + 2 * kMargin, 1.0f);
        ASSERT_FALSE(page.isNull());
        ASSERT_FALSE(larger.isNull());
        const QImage cropped = larger.copy(kMargin, kMargin, kWidth, kHeight);
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differing += page.pixel(x, y) != cropped.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// Vector exports have no pixels to blend with: the object's opacity says it.
TEST(PageExport, SvgAndPdfCarryTheBlendAsOpacity)
{
    auto scene = blendedBox();
    const QString dir = QDir::tempPath() + QStringLiteral("/page_export_blend");
    QDir().mkpath(dir);
    const QString svg = dir + QStringLiteral("/blend.svg");
    ASSERT_TRUE(WritePageVector(*scene, 200, 150, 1.0f, svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("opacity=\"0.529")) << "1 - 120/255";

    const QString pdf = dir + QStringLiteral("/blend.pdf");
    ASSERT_TRUE(WritePageVector(*scene, 200, 150, 1.0f, pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF states an opacity in an ExtGState: /ca for fills, /CA for strokes.
    EXPECT_TRUE(pdfFile.readAll().contains("/ca 0.529")) << "the fill's opacity";
    QDir(dir).removeRecursively();
}

TEST(PageExport, RefusesAPictureBeyondTheBudget)
{
    auto scene = testdrawings::sceneOf({});
    EXPECT_EQ(PageExtent(20000, 20000, 4.0f), QSize(80000, 80000));
    EXPECT_FALSE(FitsPixelBudget(QSize(80000, 80000)));
    EXPECT_TRUE(RenderPageImage(*scene, 20000, 20000, 4.0f).isNull());
    EXPECT_TRUE(FitsPixelBudget(QSize(10000, 10000)));
}

TEST(PageExport, EmptyMetafileHoldsTheHeaderAndTheWindowExtent)
{
    auto scene = testdrawings::sceneOf({});
    const QByteArray file = PageMetafile(*scene, 640, 480, 2.0f);
    // Header (9 words), SETWINDOWEXT (5 words), EOF (3 words).
    ASSERT_EQ(file.size(), (9 + 5 + 3) * 2);
    EXPECT_EQ(u16(file, 18), 5);
    EXPECT_EQ(u16(file, 22), render::wmf::META_SETWINDOWEXT);
    EXPECT_EQ(u16(file, 24), 960);
    EXPECT_EQ(u16(file, 26), 1280);
}
