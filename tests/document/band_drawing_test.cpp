// A page drawn in bands on several threads must set every pixel exactly as drawing the objects
// one after another does, keep the same regions on the editor's page, and leave the page's
// display points alone when another view draws.
#include "common/object_mix.h"
#include "document/BandDrawing.h"
#include "render/Canvas.h"
#include "render/RasterDC.h"
#include "render/Region.h"
#include "render/ShapeCache.h"

#include <gtest/gtest.h>

namespace {

using objectmix::firstDifference;
using objectmix::kHeight;
using objectmix::kWidth;
using objectmix::makeObjects;
using objectmix::pictureFile;

struct Drawn
{
    QImage image;
    std::vector<QRect> regions; // each object's region box, on the editor's page
};

// bands 0: one object after another on this thread. With `shapes`, the surface keeps the
// spans of its shapes there and takes them back when it draws one again.
Drawn draw(ObjectList &objects, float zoom, bool editorPage, int bands,
    const std::shared_ptr<render::ShapeCache> &shapes = nullptr, bool smooth = false)
{
    ImageCanvas canvas(int(kWidth * zoom), int(kHeight * zoom));
    canvas.raster()->keepShapesIn(shapes);
    canvas.view.zoom = zoom;
    canvas.view.smooth = smooth;
    canvas.view.keepsObjectState = editorPage;
    if (bands == 0) {
        for (const ObjectPtr &o : objects)
            o->Draw(canvas);
    } else {
        EXPECT_TRUE(bands::drawObjects(objects, canvas, bands));
    }
    Drawn out { canvas.image().copy(), {} };
    for (const ObjectPtr &o : objects) {
        const render::Region *region = o->hRegion();
        const render::BoxL box = region ? region->box() : render::BoxL {};
        out.regions.emplace_back(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
    }
    return out;
}

TEST(BandDrawing, SetsEveryPixelAsOneThreadDoes)
{
    const std::string picture = pictureFile();
    for (const float zoom : { 1.0f, 2.0f }) {
        for (const bool editorPage : { false, true }) {
            ObjectList serialObjects = makeObjects(240, picture);
            const Drawn expected = draw(serialObjects, zoom, editorPage, 0);
            for (const int bands : { 2, 3, 7 }) {
                SCOPED_TRACE("zoom " + std::to_string(zoom) + ", bands " + std::to_string(bands)
                    + (editorPage ? ", editor's page" : ", export"));
                ObjectList objects = makeObjects(240, picture);
                const Drawn got = draw(objects, zoom, editorPage, bands);
                EXPECT_EQ(firstDifference(expected.image, got.image), "");
                EXPECT_EQ(expected.regions, got.regions);
            }
        }
    }
}

// Bands share the work, not the rows: objects crowded into the top of the page put the cut
// there; the bands always tile the page, each at least 32 rows high; an empty page is cut in
// even parts.
TEST(BandDrawing, BandsShareTheWorkNotTheRows)
{
    const QRect page(0, 0, 800, 1000);
    std::vector<bands::Reach> crowded;
    for (int i = 0; i < 400; ++i)
        crowded.push_back({ 10 * (i % 60), i % 150, 10 * (i % 60) + 100, i % 150 + 50 });
    bands::Reach everywhere;
    everywhere.everywhere = true;
    struct Case
    {
        const char *name;
        std::vector<bands::Reach> reach;
        int count;
        int firstBottomBelow, firstBottomAbove;
    };
    const Case cases[] = {
        { "crowded at the top", crowded, 2, 0, 250 },
        { "crowded, many bands", crowded, 7, 0, 60 },
        { "empty", {}, 2, 495, 505 },
        { "one object everywhere", { everywhere }, 4, 245, 255 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> rows = bands::balancedBands(page, c.reach, c.count);
        ASSERT_EQ(rows.size(), size_t(c.count));
        int top = page.top();
        for (const QRect &band : rows) {
            EXPECT_EQ(band.top(), top);
            EXPECT_EQ(band.left(), page.left());
            EXPECT_EQ(band.width(), page.width());
            EXPECT_GE(band.height(), 32);
            top = band.bottom() + 1;
        }
        EXPECT_EQ(top, page.bottom() + 1);
        EXPECT_GT(rows.front().bottom(), c.firstBottomBelow);
        EXPECT_LT(rows.front().bottom(), c.firstBottomAbove);
    }
}

// Smooth, each band measures its shapes' coverage within its own rows (an export keeps no
// shapes): the pixels are still those of one thread drawing the whole page.
TEST(BandDrawing, SmoothBandsSetEveryPixelAsOneThreadDoes)
{
    const std::string picture = pictureFile();
    ObjectList serialObjects = makeObjects(240, picture);
    const Drawn expected = draw(serialObjects, 2.0f, false, 0, nullptr, true);
    for (const int bands : { 3 }) {
        SCOPED_TRACE("bands " + std::to_string(bands));
        ObjectList objects = makeObjects(240, picture);
        EXPECT_EQ(
            firstDifference(expected.image, draw(objects, 2.0f, false, bands, nullptr, true).image),
            "");
    }
}

// Kept spans are made for the whole surface whichever band first draws a shape, and clipped
// when drawn: a page drawn from them, on any number of threads, is the page drawn afresh. So
// are the kept coverages of the smooth view.
TEST(BandDrawing, KeptShapesDrawThePageAsDrawingAfreshDoes)
{
    const std::string picture = pictureFile();
    // Smooth at the zoom where most edges cross pixels.
    for (const auto &[zoom, smooth] :
        { std::pair(1.0f, false), std::pair(2.0f, false), std::pair(2.0f, true) }) {
        ObjectList serialObjects = makeObjects(240, picture);
        const Drawn expected = draw(serialObjects, zoom, true, 0, nullptr, smooth);
        auto shapes = std::make_shared<render::ShapeCache>(size_t(64) << 20);
        // Made in bands of one layout, then used by others and by one thread.
        for (const int bands : { 3, 2, 0, 7 }) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", bands " + std::to_string(bands)
                + (smooth ? ", smooth" : ""));
            ObjectList objects = makeObjects(240, picture);
            const Drawn got = draw(objects, zoom, true, bands, shapes, smooth);
            EXPECT_EQ(firstDifference(expected.image, got.image), "");
            EXPECT_EQ(expected.regions, got.regions);
        }
        EXPECT_GT(shapes->entries(), 100u);
    }
}

// A cache too small for a page keeps what fits and draws the rest afresh, with the same pixels.
TEST(BandDrawing, ASmallShapeCacheStillDrawsEveryShape)
{
    const std::string picture = pictureFile();
    ObjectList serialObjects = makeObjects(240, picture);
    const Drawn expected = draw(serialObjects, 1.0f, true, 0);
    auto shapes = std::make_shared<render::ShapeCache>(size_t(64) << 10);
    for (int pass = 0; pass < 2; ++pass) {
        ObjectList objects = makeObjects(240, picture);
        EXPECT_EQ(firstDifference(expected.image, draw(objects, 1.0f, true, 2, shapes).image), "");
    }
    EXPECT_LE(shapes->bytesUsed(), size_t(64) << 10);
}

TEST(BandDrawing, AnotherViewLeavesThePagesDisplayPoints)
{
    ObjectList objects = makeObjects(120, pictureFile());
    draw(objects, 1.0f, true, 0);
    std::vector<std::vector<PathPoint>> before;
    for (const ObjectPtr &o : objects)
        before.push_back(o->pathObject()->trPoints());
    draw(objects, 2.0f, false, 3);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->pathObject()->trPoints(), before[i]) << "object " << i;
}

TEST(BandDrawing, LeavesWhatItCannotShareToTheCaller)
{
    ObjectList objects = makeObjects(120, pictureFile());
    ImageCanvas canvas(kWidth, kHeight);
    EXPECT_FALSE(bands::drawObjects(objects, canvas, 1)) << "one band";
    EXPECT_FALSE(bands::drawObjects(ObjectList(objects.begin(), objects.begin() + 4), canvas, 3))
        << "too few objects";
    SurfaceCanvas vector(canvas.dc());
    // A canvas over someone else's surface has no pixels of its own to share.
    EXPECT_FALSE(bands::drawObjects(objects, vector, 3));
}

} // namespace
