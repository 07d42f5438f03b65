#pragma once

// Brings a page up to a drawing as the editor does: through the page's cache, drawing the whole
// page only when the cache says it must. Gives what the cache did.
#include "document/lmnScene.h"
#include "editor/PageCache.h"
#include "render/Canvas.h"

#include <vector>

inline PageCache::Result showPage(PageCache &cache, lmnScene &scene, Canvas &page)
{
    const PageCache::Result result = cache.update(scene, page);
    if (result == PageCache::Result::MustDraw) {
        page.Cls();
        std::vector<bands::Reach> reaches;
        scene.drawPage(page, reaches);
        cache.drawn(scene, page, std::move(reaches));
    }
    return result;
}
