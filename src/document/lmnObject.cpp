/*
 * Base-class defaults: text and content key both derive from the subclass's appendSerialization,
 * the box from its hRegion.
 */
#include "document/lmnObject.h"

#include "document/ContentKey.h"
#include "render/Region.h"

std::string lmnObject::Serialization() const
{
    std::string out;
    appendSerialization(out);
    return out;
}

uint64_t lmnObject::contentKey() const
{
    ContentKey key;
    key.add(Serialization());
    return key.value();
}

render::BoxL lmnObject::regionBox() const
{
    // An empty box makes lmnDraw::DrawSelect fall back to Bound.
    const render::Region *region = hRegion();
    return region ? region->box() : render::BoxL {};
}
