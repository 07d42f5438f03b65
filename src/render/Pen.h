#pragma once

#include "render/Color.h"

#include <vector>

namespace render {

// A pen as the drawing surface takes it. Dash lengths are on/off lengths in device pixels
// (GDI's PS_USERSTYLE), not multiples of the width. Every pen has round ends and round joins.
// The factories normalise once, so back ends never see a width below 1 or a pattern they must
// repair.
class Pen
{
public:
    // A 1-pixel black solid pen.
    Pen() = default;

    static Pen solid(OleColor color, int width = 1);
    static Pen dashed(OleColor color, int width, std::vector<int> dashes);
    static Pen null();

    bool isNull() const { return m_null; }
    bool isDashed() const { return !m_dashes.empty(); }
    OleColor color() const { return m_color; }
    int width() const { return m_width; }
    // Always an even number of entries: on, off, on, off ... (empty for a solid pen).
    const std::vector<int> &dashes() const { return m_dashes; }

    bool operator==(const Pen &) const = default;

private:
    OleColor m_color = 0;
    int m_width = 1;
    std::vector<int> m_dashes;
    bool m_null = false;
};

} // namespace render
