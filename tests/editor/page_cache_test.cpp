// The editor's page brought up to date from what it showed before (an edit redrawn in the area
// it touched, a picture laid back, nothing at all) must give exactly the pixels and the regions
// drawing the whole page gives.
#include "common/object_mix.h"
#include "common/show_page.h"
#include "common/test_env.h"
#include "document/lmnScene.h"
#include "editor/PageCache.h"
#include "render/Canvas.h"
#include "render/Region.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using objectmix::firstDifference;
using objectmix::kHeight;
using objectmix::kWidth;
using Result = PageCache::Result;

// Gives one box per object in scene order, so two snapshots can be compared position by position.
// An object without a region still adds a default box; leaving it out would shift the boxes after
// it and lose the match with the object list.
std::vector<QRect> regionBoxes(const ObjectList &objects)
{
    std::vector<QRect> boxes;
    for (const ObjectPtr &o : objects) {
        const render::Region *region = o->hRegion();
        const render::BoxL box = region ? region->box() : render::BoxL {};
        // QRect takes its second corner as inclusive, so width() would read one more than right
        // minus left. That does no harm here, because the boxes are compared only with each other.
        boxes.emplace_back(QPoint(box.left, box.top), QPoint(box.right, box.bottom));
    }
    return boxes;
}

// Moves an object by writing its path points back through setPoints with the point types
// unchanged. The object must have a path, since pathObject() is dereferenced unchecked.
void shift(lmnObject &object, int dx, int dy)
{
    lmnDraw &path = *object.pathObject();
    std::vector<PathPoint> points = path.points();
    for (PathPoint &p : points)
        p.x += dx, p.y += dy;
    path.setPoints(std::move(points), path.pointTypes());
}

// Builds a closed, solid rectangle from its top left corner, with one point type per corner. With
// the default size, smallBox(200, 150, ...) has its far corner at (220, 170).
ObjectPtr smallBox(int x, int y, OleColor fill, int width = 20, int height = 20)
{
    auto box = std::make_shared<lmnDraw>();
    box->setTypeDraw(TypeDraw::RectAngle);
    box->setPoints({ { x, y }, { x + width, y }, { x + width, y + height }, { x, y + height } },
        { PointType::MoveTo, PointType::LineTo, PointType::LineTo, PointType::LineTo });
    box->IsClosed = vb::True;
    box->setFillStyle(FillStyle::Solid);
    box->setFillColor(fill);
    return box;
}

// Scene, page and cache live through one whole test, so each show() starts from the pixels and the
// kept state the calls before it left. Every test gets its own fresh set.
class PageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests pick objects by index and expect a result that depends on what stands there,
        // such as the text frame at 17. Changing the count or the order of this mix can change
        // those results.
        scene->SceneObjects() = objectmix::makeObjects(150, objectmix::pictureFile());
        page.view.keepsObjectState = true;
    }

    Result show() { return showPage(cache, *scene, page); }

    // The page and the regions must be those of drawing the whole page afresh.
    void expectAsDrawnAfresh()
    {
        // Taken before the fresh drawing below, which works on the same objects and may give them
        // new regions. Read afterwards, the list would be compared with itself.
        const std::vector<QRect> regions = regionBoxes(scene->SceneObjects());
        ImageCanvas fresh(kWidth, kHeight, 0xFFFFFF);
        // Both drawings must run under the same view settings, or a difference could come from the
        // view instead of the cache.
        fresh.view = page.view;
        scene->Draw(fresh);
        EXPECT_EQ(firstDifference(fresh.image(), page.image()), "");
        EXPECT_EQ(regionBoxes(scene->SceneObjects()), regions);
    }

    std::shared_ptr<lmnScene> scene = std::make_shared<lmnScene>(nullptr);
    ImageCanvas page { kWidth, kHeight, 0xFFFFFF };
    // Patches up to nearly the whole page, so that the small page here shows them.
    PageCache cache { 0.9 };
};

// Runs a chain of edits on one scene, checking after each both the way the cache chose and the
// pixels and regions it left.
TEST_F(PageCacheTest, EditsRedrawTheAreaTheyTouchAsDrawingThePageWould)
{
    // Nothing has been shown yet, so the first call has no earlier picture to build on. It gives
    // the steps below their starting point.
    ASSERT_EQ(show(), Result::MustDraw);
    // A reference to the scene's own list: the lambdas below capture it and edit the scene
    // directly.
    ObjectList &objects = scene->SceneObjects();
    struct Step
    {
        const char *name;
        std::function<void()> edit;
        Result expected;
    };
    // The order of the steps matters, as each index means the list left by the steps before. The
    // insertion at 10, for instance, moves the text frame from 17 to 18. Near the end, the large
    // box covers (100, 80) to (300, 220), so the small one put at the bottom, (190, 140) to (210,
    // 160), is hidden and stays hidden after its move by 4.
    const Step steps[] = {
        { "nothing changed", [] {}, Result::Unchanged },
        { "one object moved", [&] { shift(*objects[5], 7, 3); }, Result::Patched },
        { "a blended object moved", [&] { shift(*objects[4], -4, 9); }, Result::Patched },
        { "a fill colour", [&] { objects[10]->setFillColor(0x00AA55); }, Result::Patched },
        { "a text", [&] { objects[7]->setTextDraw("Changed"); }, Result::Patched },
        { "a text frame (it may reach anywhere)", [&] { objects[17]->setFillColor(0x123456); },
            Result::MustDraw },
        // Selection marks are drawn over the picture, not in it.
        { "one selected", [&] { objects[30]->setSelected(true); }, Result::Unchanged },
        { "the selected one moved", [&] { shift(*objects[30], 5, 5); }, Result::Patched },
        { "a second selected", [&] { objects[31]->setSelected(true); }, Result::Unchanged },
        { "selection cleared",
            [&] {
                objects[30]->setSelected(false);
                objects[31]->setSelected(false);
            },
            Result::Unchanged },
        { "one deleted", [&] { objects.erase(objects.begin() + 40); }, Result::Patched },
        { "one inserted",
            [&] {
                ObjectPtr copy = objectmix::makeObjects(1, objectmix::pictureFile()).front();
                shift(*copy, 11, -6);
                objects.insert(objects.begin() + 10, copy);
            },
            Result::Patched },
        { "two small ones added on top",
            [&] {
                // The two boxes overlap between (210, 160) and (220, 170), so the next step, which
                // swaps their order, changes pixels there.
                objects.push_back(smallBox(200, 150, 0xFF0000));
                objects.push_back(smallBox(210, 160, 0x0000FF));
            },
            Result::Patched },
        { "the one below brought to the front",
            [&] {
                // The copied pointer keeps the object alive while the list lets go of it.
                ObjectPtr below = objects[objects.size() - 2];
                objects.erase(objects.end() - 2);
                objects.push_back(below);
            },
            Result::Patched },
        { "one sent far back (a text frame is among those it passes)",
            [&] {
                ObjectPtr back = objects[objects.size() - 1];
                objects.pop_back();
                // From the end to index 3 the box passes nearly the whole list, the text frame at
                // 18 included. The step before passed a single neighbour and could be patched.
                objects.insert(objects.begin() + 3, back);
            },
            Result::MustDraw },
        { "one moved off the page", [&] { shift(*objects[20], 5000, 0); }, Result::Patched },
        // Objects painted over are left out of a patch, and still get their regions.
        { "a large opaque box laid on top",
            [&] { objects.push_back(smallBox(100, 80, 0x336699, 200, 140)); }, Result::Patched },
        { "one put at the bottom, under it",
            [&] { objects.insert(objects.begin(), smallBox(190, 140, 0x00FF00)); },
            Result::Patched },
        { "that one moved, still out of sight", [&] { shift(*objects[0], 4, 4); },
            Result::Patched },
        { "everything moved",
            [&] {
                for (const ObjectPtr &o : objects)
                    shift(*o, 2, 1);
            },
            Result::MustDraw },
        { "everything moved back: the picture before",
            [&] {
                // Adding (2, 1) and taking it away again gives exactly the earlier points, so the
                // cache can find the picture it kept for that state.
                for (const ObjectPtr &o : objects)
                    shift(*o, -2, -1);
            },
            Result::Restored },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        // A wrong result is reported without stopping the loop, so the later steps still run. The
        // check that follows draws on a canvas of its own and leaves the page as the cache left
        // it.
        const Result result = show();
        EXPECT_EQ(result, step.expected);
        expectAsDrawnAfresh();
    }
}

// The line goes straight onto the page image, so the scene knows nothing of it and only the pixels
// differ from what the cache left.
TEST_F(PageCacheTest, PixelsDrawnOverThePageAreNotTakenForThePage)
{
    ASSERT_EQ(show(), Result::MustDraw);
    // Feedback a tool drew on the page and never took back.
    page.Line(10, 10, 300, 200, 0x0000FF);
    // Moving this object alone is patched in the test above. Here a patch would leave the rest of
    // the line standing, so the whole page has to be drawn.
    shift(*scene->SceneObjects()[5], 3, 3);
    EXPECT_EQ(show(), Result::MustDraw);
    expectAsDrawnAfresh();

    page.Line(10, 10, 300, 200, 0x0000FF);
    EXPECT_EQ(show(), Result::Restored) << "the same state: its picture is laid back";
    expectAsDrawnAfresh();
}

// A picture file changed on disk while the page showed it (an image program saved over it):
// the next repaint draws the new picture, not a picture of the page kept from before.
TEST_F(PageCacheTest, APictureFileChangedOnDiskShowsAtTheNextRepaint)
{
    const QString path = QDir(testenv::scratchDir()).filePath("changing_picture.png");
    // Both pictures have the same size and path; only the colour and the seconds passed along
    // differ. The assertion sits in a lambda, so a failure leaves the lambda and not the test.
    auto write = [&path](QRgb colour, int secondsLater) {
        ASSERT_TRUE(testenv::writeDatedPicture(path, QSize(16, 12), colour, secondsLater));
    };
    write(qRgb(255, 0, 0), 0);
    // The box reaches from (40, 40) to (60, 60) and is added last, on top of the mix, so the pixel
    // read at (50, 50) is its middle and shows the picture's colour.
    ObjectPtr filled = smallBox(40, 40, 0);
    filled->setFillStyle(FillStyle::Picture);
    filled->setPattern(path.toStdString());
    scene->SceneObjects().push_back(filled);
    ASSERT_EQ(show(), Result::MustDraw);
    EXPECT_EQ(page.image().pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(show(), Result::Unchanged);

    write(qRgb(0, 0, 255), 20);
    // No object was edited between the two calls. The changed file alone must rule out both
    // Unchanged and a picture kept from before.
    EXPECT_EQ(show(), Result::MustDraw);
    EXPECT_EQ(page.image().pixel(50, 50), qRgb(0, 0, 255));
    expectAsDrawnAfresh();
    EXPECT_EQ(show(), Result::Unchanged) << "looked at once, the new file is the page's";
}

} // namespace
