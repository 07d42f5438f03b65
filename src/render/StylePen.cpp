/*
 * Turns a drawing style and width into a pen, where the dash table decides between a dashed and a
 * solid one.
 */
#include "render/StylePen.h"

#include "base/VbConvert.h"

#include <algorithm>

namespace lmnStuff {

std::vector<int> DashLengths(int16_t DrawStyle, int16_t DrawWidth)
{
    const double a = DrawWidth / 2.0;
    // Each length is rounded on its own, so proportions shift at odd widths: width 1 makes a 0.5,
    // and style 3 gives 4, 3, 2, 3 (4.5 and 1.5 both go to the even neighbour).
    auto len = [a](double k) { return int(vb::roundHalfEven(k * a)); };
    switch (DrawStyle) {
    case 1:
        return { len(18), len(6) };
    case 2:
        return { len(3), len(3), len(3), len(3) };
    case 3:
        return { len(9), len(6), len(3), len(6) };
    case 4:
        return { len(9), len(3), len(3), len(3), len(3), len(3) };
    default:
        return {};
    }
}

// These equal what DashLengths gives at width 2, except for style 2.
std::vector<int> PictureBoxDashes(int16_t DrawStyle)
{
    switch (DrawStyle) {
    case 1:
        return { 18, 6 };
    case 2:
        return { 1, 1 };
    case 3:
        return { 9, 6, 3, 6 };
    case 4:
        return { 9, 3, 3, 3, 3, 3 };
    default:
        return {};
    }
}

render::Pen CreateStylePen(int16_t DrawStyle, int16_t DrawWidth, int32_t ForeColor)
{
    const OleColor color = render::resolveColor(ForeColor);
    const int width = std::max<int>(DrawWidth, 0);
    // Must come before the dash test: style 5 has no dashes either and would come out solid.
    if (DrawStyle == 5)
        return render::Pen::null();
    std::vector<int> dashes = DashLengths(DrawStyle, DrawWidth);
    // A zero-width styled pen has only zero lengths; it draws as a plain one-pixel pen.
    if (dashes.empty() || std::all_of(dashes.begin(), dashes.end(), [](int d) { return d <= 0; }))
        return render::Pen::solid(color, width);
    return render::Pen::dashed(color, std::max(width, 1), std::move(dashes));
}

} // namespace lmnStuff
