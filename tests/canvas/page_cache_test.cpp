// The editor's page widget with a background picture: the picture is stretched over the whole
// page on every clear, so the page's cache never redraws a part of it alone (the page cache's
// own tests are core tests, in tests/editor).
#include "canvas/pagesurface.h"
#include "common/object_mix.h"
#include "common/show_page.h"
#include "document/lmnScene.h"
#include "editor/PageCache.h"

#include <gtest/gtest.h>

namespace {

using Result = PageCache::Result;

TEST(PageCacheOnThePage, ABackgroundPictureIsNeverPatched)
{
    auto scene = std::make_shared<lmnScene>(nullptr);
    scene->SceneObjects() = objectmix::makeObjects(150, objectmix::pictureFile());
    PageSurface page;
    page.setBackColor(0xFFFFFF);
    page.setSurfaceSize(QSize(objectmix::kWidth, objectmix::kHeight));
    page.view.keepsObjectState = true;
    PageCache cache { 0.9 };
    auto show = [&] { return showPage(cache, *scene, page); };
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(qRgb(200, 220, 240));
    page.setBackPicture(picture);
    ASSERT_EQ(show(), Result::MustDraw);
    std::vector<PathPoint> points = scene->SceneObjects()[5]->pathObject()->points();
    for (PathPoint &p : points)
        p.x += 3, p.y += 3;
    lmnDraw &path = *scene->SceneObjects()[5]->pathObject();
    path.setPoints(std::move(points), path.pointTypes());
    EXPECT_EQ(show(), Result::MustDraw);
}

} // namespace
