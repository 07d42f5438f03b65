// The smooth view: antialiased edges where a shape's edge crosses pixels, the exact pixels
// everywhere else, so that turning it on softens slants and curves without moving, blurring or
// thickening anything that lies on the pixel grid.
#include "render/RasterDC.h"
#include "render/ShapeCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace render;

namespace {

constexpr QSize kSize(80, 60);

QImage drawn(bool smooth, const std::function<void(RasterDC &)> &draw,
    std::shared_ptr<ShapeCache> shapes = nullptr)
{
    RasterDC dc(kSize);
    dc.keepShapesIn(std::move(shapes));
    dc.setAntialiased(smooth);
    draw(dc);
    return dc.image().copy();
}

// The pixels where the two pictures differ.
std::vector<QPoint> differences(const QImage &a, const QImage &b)
{
    std::vector<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.emplace_back(x, y);
    return out;
}

void box(RasterDC &dc, int l, int t, int r, int b)
{
    const std::array<QPoint, 4> corners
        = { QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b) };
    dc.polygon(corners);
}

// How much ink a picture holds: the sum of how far each pixel is from white, in pixels.
double ink(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += (255 - qGreen(image.pixel(x, y))) / 255.0;
    return sum;
}

} // namespace

// A box on whole pixels with pens of every width: the smooth box is the exact box, except at
// the corners of pens wider than one pixel, where the round join is softened.
TEST(SmoothDrawing, AnUprightBoxKeepsItsExactPixels)
{
    for (int width = 1; width <= 5; ++width) {
        SCOPED_TRACE("pen " + std::to_string(width));
        auto draw = [width](RasterDC &dc) {
            dc.setPen(Pen::solid(RGBColor(0, 0, 160), width));
            dc.setBrush(Brush::solid(RGBColor(255, 200, 0)));
            box(dc, 10, 12, 61, 47);
        };
        const QImage exact = drawn(false, draw), smooth = drawn(true, draw);
        for (const QPoint p : differences(exact, smooth)) {
            const bool nearCorner = (std::abs(p.x() - 10) <= width || std::abs(p.x() - 61) <= width)
                && (std::abs(p.y() - 12) <= width || std::abs(p.y() - 47) <= width);
            EXPECT_TRUE(width > 1 && nearCorner) << "(" << p.x() << ", " << p.y() << ")";
        }
    }
}

// A slanted line gets partly covered pixels along its sides, and about the ink its length and
// width make: softened, not thickened or thinned.
TEST(SmoothDrawing, ASlantIsSoftenedWithTheSameInk)
{
    for (int width : { 1, 3, 6 }) {
        SCOPED_TRACE("pen " + std::to_string(width));
        const std::array<QPoint, 2> line = { QPoint(10, 10), QPoint(70, 40) };
        auto draw = [&](RasterDC &dc) {
            dc.setPen(Pen::solid(RGBColor(0, 0, 0), width));
            dc.polyline(line);
        };
        const QImage smooth = drawn(true, draw);
        int partial = 0;
        for (int y = 0; y < smooth.height(); ++y)
            for (int x = 0; x < smooth.width(); ++x) {
                const int g = qGreen(smooth.pixel(x, y));
                partial += g > 0 && g < 255;
            }
        EXPECT_GT(partial, 60);
        const double length = std::hypot(60.0, 30.0);
        // The round ends add a disc's worth.
        const double expected = length * width + M_PI * width * width / 4;
        EXPECT_NEAR(ink(smooth), expected, expected * 0.08);
    }
}

// Hatches and patterns keep their pixel grid in the smooth view: inside a slanted figure every
// pixel is the exact one; only pixels on its edge differ.
TEST(SmoothDrawing, AHatchKeepsItsGridInside)
{
    const std::array<QPoint, 3> triangle = { QPoint(5, 55), QPoint(40, 3), QPoint(76, 50) };
    auto draw = [&](RasterDC &dc) {
        dc.setPen(Pen::null());
        dc.setBrush(Brush::hatch(HatchStyle::DiagonalCross, RGBColor(200, 0, 0)));
        dc.polygon(triangle);
    };
    const QImage exact = drawn(false, draw), smooth = drawn(true, draw);
    // Distance from the pixel's centre to the nearest side.
    auto toEdge = [&](QPointF p) {
        double nearest = 1e9;
        for (size_t i = 0; i < triangle.size(); ++i) {
            const QPointF a = triangle[i], b = triangle[(i + 1) % triangle.size()];
            const QPointF d = b - a;
            const double t
                = std::clamp(QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
            const QPointF e = p - (a + t * d);
            nearest = std::min(nearest, std::hypot(e.x(), e.y()));
        }
        return nearest;
    };
    const std::vector<QPoint> changed = differences(exact, smooth);
    EXPECT_FALSE(changed.empty());
    for (const QPoint p : changed)
        EXPECT_LE(toEdge(QPointF(p) + QPointF(0.5, 0.5)), 1.0)
            << "(" << p.x() << ", " << p.y() << ")";
}

// Shapes kept between repaints draw the same pixels as shapes worked out afresh, dashes and
// curves included; the mix modes, which invert what is there, stay exact.
TEST(SmoothDrawing, KeptShapesAndMixModes)
{
    auto figures = [](RasterDC &dc) {
        dc.setPen(Pen::dashed(RGBColor(0, 90, 0), 3, { 9, 4 }));
        dc.setBrush(Brush::solid(RGBColor(120, 180, 255)));
        dc.ellipse(6, 8, 70, 52);
        const std::array<QPoint, 3> chain = { QPoint(3, 57), QPoint(40, 2), QPoint(77, 55) };
        dc.setPen(Pen::solid(RGBColor(90, 0, 90), 2));
        dc.polyline(chain);
    };
    const QImage fresh = drawn(true, figures);
    auto shapes = std::make_shared<ShapeCache>(size_t(8) << 20);
    drawn(true, figures, shapes);
    EXPECT_GT(shapes->entries(), 0u);
    EXPECT_EQ(differences(fresh, drawn(true, figures, shapes)).size(), 0u);

    // The line a mix mode inverts is the exact one over either picture, and inverting it again
    // gives the picture back.
    std::vector<std::vector<QPoint>> invertedPixels;
    for (const bool smooth : { false, true }) {
        const QImage under = drawn(smooth, figures);
        RasterDC dc(kSize);
        dc.setAntialiased(smooth);
        figures(dc);
        dc.setRop2(Rop2::Not);
        dc.setPen(Pen::solid(RGBColor(0, 0, 0), 3));
        const std::array<QPoint, 2> line = { QPoint(0, 0), QPoint(79, 59) };
        dc.polyline(line);
        invertedPixels.push_back(differences(under, dc.image()));
        dc.polyline(line);
        EXPECT_EQ(differences(under, dc.image()).size(), 0u) << (smooth ? "smooth" : "exact");
    }
    EXPECT_EQ(invertedPixels[0], invertedPixels[1]);
}
