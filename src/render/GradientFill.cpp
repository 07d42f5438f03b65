/*
 * Turns a box and two colours into a short vertex list with index entries and hands both to the
 * device context in one gradientFill call. Kinds 0, 1, 4 and 5 are built from rectangles and
 * return early. The others pick corner colours and an index list in a second switch, then share
 * one vertex array and one call at the end.
 */
#include "render/GradientFill.h"

#include "render/DeviceContext.h"

#include <array>
#include <cstdlib>

namespace mGradFill {

using namespace render;

namespace {

    // The 8-bit channels go into the high byte of the 16-bit ones; alpha stays 0.
    TriVertex vertex(int32_t x, int32_t y, OleColor c)
    {
        return { x, y, static_cast<uint16_t>(redOf(c) << 8), static_cast<uint16_t>(greenOf(c) << 8),
            static_cast<uint16_t>(blueOf(c) << 8), 0 };
    }

    constexpr OleColor kBlack = RGBColor(0, 0, 0);
    constexpr OleColor kWhite = RGBColor(255, 255, 255);

    // Averages each channel separately, dropping halves: 255 and 0 give 127.
    OleColor mean(OleColor c1, OleColor c2)
    {
        return RGBColor((redOf(c1) + redOf(c2)) / 2, (greenOf(c1) + greenOf(c2)) / 2,
            (blueOf(c1) + blueOf(c2)) / 2);
    }

} // namespace

void GradientFillBox(DeviceContext &context, int32_t a, int32_t b, int32_t c, int32_t d,
    OleColor C1, OleColor C2, int kind)
{
    // The remainder is taken before the absolute value, so even the lowest int cannot overflow:
    // -14 gives -2, then 2.
    kind = std::abs(kind % 12);
    // Halves are dropped, as the whole-number division of the original does.
    const int32_t xm = (a + c) / 2, ym = (b + d) / 2;

    switch (kind) {
    case 0:
    case 1: {
        const std::array<TriVertex, 2> v = { vertex(a, b, C1), vertex(c, d, C2) };
        const std::array<GradientRect, 1> r = { { { 0, 1 } } };
        context.gradientFill(v, r, kind == 0 ? GradientMode::RectH : GradientMode::RectV);
        return;
    }
    // Two halves mirrored about xm, C1 at the outer sides and C2 in the middle. With a = 0 and c =
    // 101 they meet at x = 50.
    case 4: {
        const std::array<TriVertex, 4> v
            = { vertex(a, b, C1), vertex(xm, d, C2), vertex(xm, b, C2), vertex(c, d, C1) };
        const std::array<GradientRect, 2> r = { { { 0, 1 }, { 2, 3 } } };
        context.gradientFill(v, r, GradientMode::RectH);
        return;
    }
    case 5: {
        const std::array<TriVertex, 4> v
            = { vertex(a, b, C1), vertex(c, ym, C2), vertex(a, ym, C2), vertex(c, d, C1) };
        const std::array<GradientRect, 2> r = { { { 0, 1 }, { 2, 3 } } };
        context.gradientFill(v, r, GradientMode::RectV);
        return;
    }
    default:
        break;
    }

    // Triangle kinds: the corners TL, TR, BR, BL (indices 0..3) and, for the four-way kinds,
    // the centre M (index 4).
    OleColor tl = C1, tr = C2, br = C1, bl = C2, centre = C1;
    std::array<GradientTriangle, 4> triangles {};
    // Two-triangle kinds leave the last two slots zeroed; count keeps those out of the call.
    size_t count = 2;
    // In each two-triangle kind both ends of the shared diagonal have one colour, so the halves
    // join without a colour step: black in 2 and 3, C2 in 6 and 7.
    switch (kind) {
    case 2:
        tl = C1, br = C2, tr = bl = kBlack;
        triangles[0] = { 0, 1, 3 }, triangles[1] = { 2, 3, 1 };
        break;
    case 3:
        tr = C1, bl = C2, tl = br = kBlack;
        triangles[0] = { 1, 0, 2 }, triangles[1] = { 3, 2, 0 };
        break;
    case 6:
        tl = C1, tr = C2, br = C1, bl = C2;
        triangles[0] = { 0, 1, 3 }, triangles[1] = { 1, 2, 3 };
        break;
    case 7:
        tl = C2, tr = C1, br = C2, bl = C1;
        triangles[0] = { 0, 1, 2 }, triangles[1] = { 2, 3, 0 };
        break;
    default: // 8..11: four triangles meeting at the centre
        count = 4;
        triangles = { { { 0, 1, 4 }, { 1, 2, 4 }, { 2, 3, 4 }, { 3, 0, 4 } } };
        if (kind == 8) {
            tl = tr = br = bl = C2, centre = C1;
        } else if (kind == 9 || kind == 10) {
            tl = C1, tr = C2, br = C1, bl = C2, centre = kind == 9 ? kBlack : kWhite;
        } else {
            tl = kBlack, tr = C2, br = kWhite, bl = C1, centre = mean(C1, C2);
        }
        break;
    }
    // The order must match the indices above. The centre is built for every kind but indexed only
    // by 8 to 11.
    const std::array<TriVertex, 5> v = { vertex(a, b, tl), vertex(c, b, tr), vertex(c, d, br),
        vertex(a, d, bl), vertex(xm, ym, centre) };
    context.gradientFill(v, std::span<const GradientTriangle>(triangles.data(), count));
}

} // namespace mGradFill
