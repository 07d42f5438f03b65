#include "render/BackBuffer.h"
#include "render/WmfDC.h"

#include <gtest/gtest.h>

using namespace render;

TEST(BackBuffer, CreateRefusesEmptySizes)
{
    clsBackBuffer buffer;
    EXPECT_FALSE(buffer.Create(0, 5));
    EXPECT_EQ(buffer.hDC(), nullptr);
    EXPECT_EQ(buffer.Width(), 0);
    EXPECT_EQ(buffer.Height(), 0);
    RasterDC page(QSize(4, 4));
    EXPECT_FALSE(buffer.SnapShot(page, 0, 0));
    EXPECT_FALSE(buffer.Draw(page, 0, 0, 128));
    EXPECT_EQ(buffer.Clone(), nullptr);
}

TEST(BackBuffer, SnapshotOfAMetafileFails)
{
    WmfDC metafile(QSize(100, 100));
    clsBackBuffer buffer;
    EXPECT_FALSE(buffer.CreateSnapshop(metafile, 0, 0, 10, 10));
}

struct BlendCase
{
    const char *name;
    bool internal;
    uint8_t blend;
    int expected; // grey level of a white page after a black buffer is laid over it
    int tolerance;
};

class BlendTest : public ::testing::TestWithParam<BlendCase>
{
};

// A black snapshot laid back over a white area with opacity blend/255.
TEST_P(BlendTest, BlackOverWhite)
{
    const BlendCase &c = GetParam();
    RasterDC black(QSize(20, 20), RGBColor(0, 0, 0));
    clsBackBuffer buffer;
    buffer.setUseInternalBlend(c.internal);
    ASSERT_TRUE(buffer.CreateSnapshop(black, 0, 0, 10, 10));
    RasterDC page(QSize(20, 20));
    ASSERT_TRUE(buffer.Draw(page, 5, 5, c.blend));
    const QRgb inside = page.image().pixel(9, 9);
    EXPECT_NEAR(qRed(inside), c.expected, c.tolerance);
    EXPECT_EQ(qRed(inside), qGreen(inside));
    EXPECT_EQ(qRed(inside), qBlue(inside));
    EXPECT_EQ(page.image().pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(page.image().pixel(15, 15), qRgb(255, 255, 255));
}

INSTANTIATE_TEST_SUITE_P(Opacities, BlendTest,
    ::testing::Values(BlendCase { "Surface0", false, 0, 255, 0 },
        BlendCase { "Surface128", false, 128, 127, 1 },
        BlendCase { "Surface255", false, 255, 0, 0 },
        // The software blend is exact: round(255 * (1 - 128/255)) = 127.
        BlendCase { "Internal0", true, 0, 255, 0 }, BlendCase { "Internal128", true, 128, 127, 0 },
        BlendCase { "Internal255", true, 255, 0, 0 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(BackBuffer, InternalBlendMixesEachChannelWithHalvesToEven)
{
    RasterDC source(QSize(4, 4), RGBColor(100, 0, 255));
    clsBackBuffer buffer;
    buffer.setUseInternalBlend(true);
    ASSERT_TRUE(buffer.CreateSnapshop(source, 0, 0, 4, 4));
    RasterDC page(QSize(4, 4), RGBColor(0, 200, 0));
    const auto mixed = buffer.BlendInternally(page, 0, 0, 51); // alpha = 0.2
    ASSERT_NE(mixed, nullptr);
    const QRgb p = mixed->hDC()->image().pixel(1, 1);
    EXPECT_EQ(qRed(p), 20); // 100 * 0.2
    EXPECT_EQ(qGreen(p), 160); // 200 * 0.8
    EXPECT_EQ(qBlue(p), 51); // 255 * 0.2
    EXPECT_EQ(page.image().pixel(1, 1), qRgb(0, 200, 0)); // the page itself is untouched
}

TEST(BackBuffer, CloneCopiesPixels)
{
    RasterDC source(QSize(6, 6), RGBColor(10, 20, 30));
    clsBackBuffer buffer;
    ASSERT_TRUE(buffer.CreateSnapshop(source, 0, 0, 6, 6));
    const auto copy = buffer.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), 6);
    EXPECT_EQ(copy->hDC()->image().pixel(3, 3), qRgb(10, 20, 30));
}

// A snapshot holds the pixels of a black buffer with the area copied into it, whether the area
// lies wholly on the surface (copied straight), reaches past its edges (the rest stays black),
// or is taken under a world transform (the area is where the transform puts it).
TEST(BackBuffer, SnapshotHoldsWhatCopyingIntoABlackBufferGives)
{
    QImage pageImage(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pageImage.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) & 0xff));
    RasterDC page(pageImage);
    const QRect areas[]
        = { QRect(3, 4, 20, 11), QRect(0, 0, 40, 30), QRect(-5, 2, 12, 9), QRect(30, 25, 15, 9) };
    for (bool moved : { false, true }) {
        if (moved)
            page.setWorldTransform(QTransform::fromTranslate(2, 3));
        for (const QRect &area : areas) {
            clsBackBuffer snapshot, reference;
            ASSERT_TRUE(
                snapshot.CreateSnapshop(page, area.x(), area.y(), area.width(), area.height()));
            ASSERT_TRUE(reference.Create(area.width(), area.height()));
            ASSERT_TRUE(reference.SnapShot(page, area.x(), area.y()));
            EXPECT_EQ(snapshot.hDC()->image(), reference.hDC()->image())
                << area.x() << "," << area.y() << (moved ? " moved" : "");
            EXPECT_EQ(snapshot.Width(), area.width());
            EXPECT_EQ(snapshot.Height(), area.height());
        }
    }
}
