#include "render/Pen.h"

#include <algorithm>
#include <numeric>

namespace render {

Pen Pen::solid(OleColor color, int width)
{
    Pen p;
    p.m_color = color;
    p.m_width = std::max(width, 1); // width 0 is GDI's "one pixel"
    return p;
}

Pen Pen::dashed(OleColor color, int width, std::vector<int> dashes)
{
    Pen p = solid(color, width);
    for (int &d : dashes)
        d = std::max(d, 0);
    if (std::accumulate(dashes.begin(), dashes.end(), 0LL) == 0)
        return p; // a pattern with no length at all would never advance: draw it solid
    // An odd list repeats with on and off swapped, which doubling the list spells out.
    if (dashes.size() % 2 == 1)
        dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    p.m_dashes = std::move(dashes);
    return p;
}

Pen Pen::null()
{
    Pen p;
    p.m_null = true;
    return p;
}

} // namespace render
