// A page drawn in bands on several threads must set every pixel exactly as drawing the objects
// one after another does, keep the same regions on the editor's page, and leave the page's
// display points alone when another view draws.
#include "common/object_mix.h"
#include "document/BandDrawing.h"
#include "document/Occlusion.h"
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

// A page covered many times over leaves most objects wholly painted over; leaving them out
// must change no pixel, in either view and at any zoom, and the editor's page must still keep
// every object's region.
TEST(Occlusion, ObjectsPaintedOverAreLeftOutWithoutChangingAPixel)
{
    const std::string picture = pictureFile();
    for (const auto &[zoom, smooth, editorPage] : { std::tuple(1.0f, false, true),
             std::tuple(1.0f, true, true), std::tuple(2.0f, false, false) }) {
        SCOPED_TRACE("zoom " + std::to_string(zoom) + (smooth ? ", smooth" : "")
            + (editorPage ? ", editor's page" : ", export"));
        ObjectList serialObjects = makeObjects(1200, picture);
        const Drawn expected = draw(serialObjects, zoom, editorPage, 0, nullptr, smooth);
        ObjectList objects = makeObjects(1200, picture);
        const Drawn got = draw(objects, zoom, editorPage, 2, nullptr, smooth);
        EXPECT_EQ(firstDifference(expected.image, got.image), "");
        EXPECT_EQ(expected.regions, got.regions);

        // The comparison means something only when many were left out.
        std::vector<lmnDraw *> paths;
        std::vector<bands::Reach> reach;
        for (const ObjectPtr &o : objects) {
            paths.push_back(o->pathObject());
            paths.back()->TransformPoints(zoom);
            reach.push_back(bands::reachOf(*paths.back(), zoom));
        }
        Canvas::View view;
        view.zoom = zoom;
        view.smooth = smooth;
        const std::vector<char> hidden = bands::hiddenObjects(
            paths, reach, QRect(0, 0, int(kWidth * zoom), int(kHeight * zoom)), view);
        EXPECT_GT(std::count(hidden.begin(), hidden.end(), 1), 300);
    }
}

// What hides an object: only a fill that paints every pixel it could touch, whatever was under
// it.
TEST(Occlusion, OnlyOpaqueFillsCoveringAllAnObjectReachesHideIt)
{
    auto box = [](int left, int top, int right, int bottom) {
        auto o = std::make_shared<lmnDraw>();
        o->setTypeDraw(TypeDraw::RectAngle);
        o->setPoints({ { left, top }, { right, top }, { right, bottom }, { left, bottom } },
            { PointType::MoveTo, PointType::LineTo, PointType::LineTo, PointType::LineTo });
        o->IsClosed = vb::True;
        o->setFillStyle(FillStyle::Solid);
        return o;
    };
    // A five-pointed star drawn in one stroke: its middle is outside under the alternate rule
    // and inside under the winding rule.
    auto star = [](int32_t fillMode) {
        auto o = std::make_shared<lmnDraw>();
        o->setTypeDraw(TypeDraw::FreePolygon);
        std::vector<PathPoint> points;
        std::vector<uint8_t> types;
        for (int k = 0; k < 5; ++k) {
            const double a = -M_PI / 2 + 4 * M_PI * k / 5;
            points.push_back({ 200 + int(180 * std::cos(a)), 150 + int(180 * std::sin(a)) });
            types.push_back(k == 0 ? PointType::MoveTo : PointType::LineTo);
        }
        o->setPoints(std::move(points), std::move(types));
        o->IsClosed = vb::True;
        o->setFillStyle(FillStyle::Solid);
        o->setFillMode(fillMode);
        return o;
    };
    auto with = [](std::shared_ptr<lmnDraw> o, auto change) {
        change(*o);
        return o;
    };
    struct Case
    {
        const char *name;
        std::shared_ptr<lmnDraw> over;
        bool wireframe;
        bool hidden;
    };
    const Case cases[] = {
        { "a solid box", box(100, 100, 300, 250), false, true },
        { "in the wireframe view", box(100, 100, 300, 250), true, false },
        { "a box the pen reaches past", box(150, 130, 250, 170), false, false },
        { "a blended box", with(box(100, 100, 300, 250), [](lmnDraw &o) { o.setBlend(128); }),
            false, false },
        { "an opaque blend value",
            with(box(100, 100, 300, 250), [](lmnDraw &o) { o.setBlend(255); }), false, true },
        { "a hatched box",
            with(box(100, 100, 300, 250),
                [](lmnDraw &o) { o.setFillStyle(FillStyle::DiagonalCross); }),
            false, false },
        { "a gradient box",
            with(box(100, 100, 300, 250), [](lmnDraw &o) { o.setFillStyle(FillStyle::Gradient); }),
            false, true },
        { "an open outline",
            with(box(100, 100, 300, 250), [](lmnDraw &o) { o.IsClosed = vb::False; }), false,
            false },
        { "a star's hole, alternate rule", star(1), false, false },
        { "a star's middle, winding rule", star(2), false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A small box in the middle of the page, under the case's object.
        auto under = box(195, 145, 205, 155);
        std::vector<lmnDraw *> paths { under.get(), c.over.get() };
        std::vector<bands::Reach> reach;
        for (lmnDraw *path : paths) {
            path->TransformPoints(1.0f);
            reach.push_back(bands::reachOf(*path, 1.0f));
        }
        Canvas::View view;
        view.wireframe = c.wireframe;
        const std::vector<char> hidden
            = bands::hiddenObjects(paths, reach, QRect(0, 0, kWidth, kHeight), view);
        EXPECT_EQ(hidden[0] != 0, c.hidden);
        EXPECT_FALSE(hidden[1]);

        // Whatever the verdict, the page drawn in bands is the page drawn one by one.
        ObjectList objects;
        for (int i = 0; i < 40; ++i) // enough to share out
            objects.push_back(box(190, 140, 210, 160));
        objects.push_back(under);
        objects.push_back(c.over);
        ImageCanvas serial(kWidth, kHeight), banded(kWidth, kHeight);
        serial.view.wireframe = banded.view.wireframe = c.wireframe;
        for (const ObjectPtr &o : objects)
            o->Draw(serial);
        ASSERT_TRUE(bands::drawObjects(objects, banded, 2));
        EXPECT_EQ(firstDifference(serial.image(), banded.image()), "");
    }
    // Cells an edge passes near are not covered: a pixel just outside a fill still shows, one
    // well inside does not (the probe's own reach is a single pixel here).
    auto circle = std::make_shared<lmnDraw>();
    {
        circle->setTypeDraw(TypeDraw::Ellipse);
        const int k = 39; // 70 * 0.5523, the control arm of a quarter circle
        circle->setPoints(
            { { 270, 175 }, { 270, 175 + k }, { 200 + k, 245 }, { 200, 245 }, { 200 - k, 245 },
                { 130, 175 + k }, { 130, 175 }, { 130, 175 - k }, { 200 - k, 105 }, { 200, 105 },
                { 200 + k, 105 }, { 270, 175 - k }, { 270, 175 } },
            { PointType::MoveTo, PointType::BezierTo, PointType::BezierTo, PointType::BezierTo,
                PointType::BezierTo, PointType::BezierTo, PointType::BezierTo, PointType::BezierTo,
                PointType::BezierTo, PointType::BezierTo, PointType::BezierTo, PointType::BezierTo,
                PointType::BezierTo });
        circle->setFillStyle(FillStyle::Solid);
    }
    struct Probe
    {
        std::shared_ptr<lmnDraw> over;
        int x, y;
        bool hidden;
    };
    const Probe probes[] = { { box(100, 100, 300, 250), 98, 150, false },
        { box(100, 100, 300, 250), 150, 98, false }, { box(100, 100, 300, 250), 302, 150, false },
        { box(100, 100, 300, 250), 150, 252, false }, { box(100, 100, 300, 250), 104, 104, true },
        { box(100, 100, 300, 250), 200, 175, true }, { circle, 200, 175, true },
        { circle, 200, 240, false }, { circle, 140, 120, false }, { circle, 130, 175, false } };
    for (const Probe &p : probes) {
        SCOPED_TRACE("a pixel at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        auto probe = box(p.x, p.y, p.x + 1, p.y + 1);
        probe->TransformPoints(1.0f);
        p.over->TransformPoints(1.0f);
        const std::vector<char> hidden = bands::hiddenObjects({ probe.get(), p.over.get() },
            { { p.x, p.y, p.x, p.y }, bands::reachOf(*p.over, 1.0f) }, QRect(0, 0, kWidth, kHeight),
            Canvas::View {});
        EXPECT_EQ(hidden[0] != 0, p.hidden);
    }

    // Nothing of an object outside the area can show there.
    auto away = box(500, 400, 520, 420);
    away->TransformPoints(1.0f);
    const std::vector<char> hidden = bands::hiddenObjects({ away.get() },
        { bands::reachOf(*away, 1.0f) }, QRect(0, 0, kWidth, kHeight), Canvas::View {});
    EXPECT_TRUE(hidden[0]);
}

// A text painted over is not drawn, and its outline is recorded only when its region is asked
// for: the region is still the one drawing the text gives.
TEST(BandDrawing, ATextPaintedOverKeepsTheRegionDrawingItGives)
{
    auto makeObjects = [] {
        ObjectList objects;
        for (int i = 0; i < 40; ++i) { // enough to share out
            auto filler = std::make_shared<lmnDraw>();
            filler->setTypeDraw(TypeDraw::Polyline);
            filler->setPoints(
                { { 10, 10 + i }, { 30, 10 + i } }, { PointType::MoveTo, PointType::LineTo });
            objects.push_back(filler);
        }
        auto text = std::make_shared<lmnDraw>();
        text->setTypeDraw(TypeDraw::Text);
        text->setPoints({ { 170, 140 }, { 230, 160 } }, { PointType::MoveTo, PointType::LineTo });
        text->setTextDraw("Hidden");
        text->setSize(12);
        text->setAngle(20);
        objects.push_back(text);
        auto cover = std::make_shared<lmnDraw>();
        cover->setTypeDraw(TypeDraw::RectAngle);
        cover->setPoints({ { 60, 40 }, { 340, 40 }, { 340, 260 }, { 60, 260 } },
            { PointType::MoveTo, PointType::LineTo, PointType::LineTo, PointType::LineTo });
        cover->IsClosed = vb::True;
        cover->setFillStyle(FillStyle::Solid);
        objects.push_back(cover);
        return objects;
    };
    ObjectList serialObjects = makeObjects();
    const Drawn expected = draw(serialObjects, 1.0f, true, 0);
    ObjectList objects = makeObjects();
    const Drawn got = draw(objects, 1.0f, true, 2);
    EXPECT_EQ(firstDifference(expected.image, got.image), "");
    EXPECT_FALSE(expected.regions[40].isEmpty());
    EXPECT_EQ(expected.regions, got.regions);
    // Its box alone, asked for first (as selection marks ask), is the region's box too.
    {
        ObjectList again = makeObjects();
        ImageCanvas page(kWidth, kHeight);
        page.view.keepsObjectState = true;
        ASSERT_TRUE(bands::drawObjects(again, page, 2));
        const render::BoxL box = again[40]->regionBox();
        EXPECT_EQ(
            QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)), expected.regions[40]);
        EXPECT_EQ(again[40]->hRegion()->box(), box);
    }

    std::vector<lmnDraw *> paths;
    std::vector<bands::Reach> reach;
    for (const ObjectPtr &o : objects) {
        paths.push_back(o->pathObject());
        reach.push_back(bands::reachOf(*paths.back(), 1.0f));
    }
    EXPECT_TRUE(bands::hiddenObjects(paths, reach, QRect(0, 0, kWidth, kHeight), {})[40]);
}

// Where a text can reach is measured once: a text moved by whole pixels reaches where it did,
// moved as far, which must hold every outline point of the moved text.
TEST(BandDrawing, AMovedTextStillReachesAllItsInk)
{
    for (const float angle : { 0.0f, 30.0f, 90.0f, 211.0f }) {
        for (const QPoint move : { QPoint(7, 0), QPoint(0, -13), QPoint(250, 91) }) {
            SCOPED_TRACE("angle " + std::to_string(angle) + ", moved by " + std::to_string(move.x())
                + ", " + std::to_string(move.y()));
            auto text = [&](QPoint by) {
                auto o = std::make_shared<lmnDraw>();
                o->setTypeDraw(TypeDraw::Text);
                o->setPoints({ { 101 + by.x(), 80 + by.y() }, { 160 + by.x(), 95 + by.y() } },
                    { PointType::MoveTo, PointType::LineTo });
                o->setTextDraw("Label 4096");
                o->setSize(13);
                o->setAngle(angle);
                o->TransformPoints(1.0f);
                return o;
            };
            auto moved = text({});
            moved->textInk(1.0f);
            moved->setPoints(
                { { 101 + move.x(), 80 + move.y() }, { 160 + move.x(), 95 + move.y() } },
                moved->pointTypes());
            moved->TransformPoints(1.0f);
            const QRect kept = moved->textInk(1.0f), fresh = text(move)->textInk(1.0f);
            ASSERT_FALSE(fresh.isEmpty());
            EXPECT_TRUE(kept.contains(fresh)) << "kept " << kept.x() << "," << kept.y() << " "
                                              << kept.width() << "x" << kept.height();
            EXPECT_LE(kept.width(), fresh.width() + 2);
            EXPECT_LE(kept.height(), fresh.height() + 2);
        }
    }
}

// An object moved by whole pixels (as a drag moves everything) has the region box that drawing
// it where it went gives, though the box may come from where it was: every kind (texts at any
// angle and size, curves, turned shapes), drawn or painted over, at two zooms.
TEST(BandDrawing, AMovedObjectHasTheRegionBoxDrawingItThereGives)
{
    const std::string picture = pictureFile();
    int compared = 0;
    for (const float zoom : { 1.0f, 2.0f })
        for (const bool drawn : { true, false })
            for (const QPoint move :
                { QPoint(7, 0), QPoint(0, -13), QPoint(250, 91), QPoint(-95, 1) }) {
                SCOPED_TRACE("zoom " + std::to_string(zoom) + (drawn ? ", drawn" : ", painted over")
                    + ", moved by " + std::to_string(move.x()) + ", " + std::to_string(move.y()));
                ImageCanvas page(int(kWidth * zoom), int(kHeight * zoom));
                page.view.keepsObjectState = true;
                page.view.zoom = zoom;
                auto show = [&](lmnDraw &o) {
                    if (drawn)
                        o.Draw(page);
                    else
                        o.recordRegion(page);
                };
                Matrix3 by;
                M2Ops::SetTranslation(by, float(move.x()), float(move.y()));
                const ObjectList moved = makeObjects(180, picture),
                                 fresh = makeObjects(180, picture);
                for (size_t i = 0; i < moved.size(); ++i) {
                    lmnDraw &was = *moved[i]->pathObject();
                    show(was);
                    was.regionBox(); // as Select All asks, before the drag
                    was.AddTransformation(by);
                    show(was);
                    lmnDraw &now = *fresh[i]->pathObject();
                    now.AddTransformation(by);
                    show(now);
                    ASSERT_TRUE(now.hRegion());
                    EXPECT_EQ(was.regionBox(), now.regionBox()) << "object " << i;
                    EXPECT_EQ(was.regionBox(), now.hRegion()->box()) << "object " << i;
                    ++compared;
                }
            }
    EXPECT_EQ(compared, 2 * 2 * 4 * 180);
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
