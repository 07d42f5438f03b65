// The shortcuts a raster surface takes for fills and outlines paint exactly the pixels of the
// general way: gradient fills shaded span by span against the shaded tile used as a pattern,
// hatch gaps skipped against painting the hatch tile, one-pixel pens kept as spans against the
// painter stroking them, and the hidden first outline of objects
// drawn by point types against drawing it; and the polygon scan against testing each pixel's
// sample point on its own.
#include "render/BackBuffer.h"
#include "render/FillTile.h"
#include "render/GradientFill.h"
#include "render/MeshCapture.h"
#include "render/PolygonFill.h"
#include "render/RasterDC.h"
#include "render/ShapeCache.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>

using namespace render;

namespace {

// A page of random pixels, so a pixel left alone and a pixel painted can never look the same.
QImage noise(QSize size, std::mt19937 &rng)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (rng() & 0xffffffu);
    }
    return image;
}

std::vector<QPoint> randomPolygon(std::mt19937 &rng, QRect within, int corners)
{
    std::uniform_int_distribution<int> xs(within.left(), within.right()),
        ys(within.top(), within.bottom());
    std::vector<QPoint> points;
    for (int i = 0; i < corners; ++i)
        points.emplace_back(xs(rng), ys(rng));
    return points;
}

// Where the first differing pixel is, for a readable failure.
std::string firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y);
    return "none";
}

struct GradientCase
{
    const char *name;
    int kind;
    QRect box; // the object's box: the gradient spans (left - 5, top - 5) .. (right, bottom)
    Rop2 mix;
};

void PrintTo(const GradientCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShadedGradient : public ::testing::TestWithParam<GradientCase>
{
};

// The brush of a gradient-filled object is its gradient shaded into an image from the gradient's
// corner (or the page origin) to the box's far corner, tiled from there. Shading only the filled
// pixels must give the same page, also where a figure reaches past the tile and the tile repeats.
TEST_P(ShadedGradient, PaintsWhatTheShadedTilePaints)
{
    const GradientCase &c = GetParam();
    const OleColor c1 = RGBColor(250, 30, 90), c2 = RGBColor(20, 200, 140);
    const int right = c.box.right() + 1, bottom = c.box.bottom() + 1;
    const int gx = c.box.left() - 5, gy = c.box.top() - 5;
    const QPoint origin(std::max(gx, 0), std::max(gy, 0));
    const QSize tileSize(right - origin.x(), bottom - origin.y());

    RasterDC tileDc(tileSize, RGBColor(0, 0, 0));
    mGradFill::GradientFillBox(tileDc, gx - origin.x(), gy - origin.y(), tileSize.width(),
        tileSize.height(), c1, c2, c.kind);
    MeshCapture capture;
    mGradFill::GradientFillBox(capture, gx - origin.x(), gy - origin.y(), tileSize.width(),
        tileSize.height(), c1, c2, c.kind);
    const Brush tiled = Brush::pattern(tileDc.image(), origin);
    const Brush shaded = Brush::shadedPattern(capture.mesh, tileSize, origin);

    std::mt19937 rng(static_cast<unsigned>(c.kind * 131 + c.box.width()));
    const QSize page(c.box.right() + 60, c.box.bottom() + 60);
    const QImage start = noise(page, rng);
    for (int round = 0; round < 12; ++round) {
        QImage a = start, b = start;
        RasterDC expected(a), actual(b);
        const std::vector<QPoint> figure
            = randomPolygon(rng, QRect(QPoint(-20, -20), page + QSize(20, 20)), 3 + round % 6);
        for (auto [dc, brush] :
            { std::pair { &expected, &tiled }, std::pair { &actual, &shaded } }) {
            dc->setPen(Pen::null());
            dc->setRop2(c.mix);
            dc->setFillMode(round % 2 ? FillMode::Winding : FillMode::Alternate);
            dc->setBrush(*brush);
            dc->polygon(figure);
            // Curved figures are filled from their flattened path.
            dc->beginPath();
            dc->ellipse(
                c.box.left() - 3, c.box.top() + round, c.box.right() + round, c.box.bottom() + 2);
            dc->endPath();
            dc->fillPath();
        }
        ASSERT_EQ(a, b) << "round " << round << ", first difference at " << firstDifference(a, b);
    }
    // Surfaces that need the tile itself (metafiles, vector output) get the same image.
    EXPECT_EQ(shaded.patternImage(), tileDc.image());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShadedGradient,
    ::testing::Values(GradientCase { "RectHoriz", 0, QRect(30, 20, 90, 70), Rop2::CopyPen },
        GradientCase { "RectVert", 1, QRect(30, 20, 90, 70), Rop2::CopyPen },
        GradientCase { "TriFDiag", 2, QRect(12, 40, 101, 33), Rop2::CopyPen },
        GradientCase { "TriBDiag", 3, QRect(12, 40, 101, 33), Rop2::CopyPen },
        GradientCase { "RectHoriz2", 4, QRect(7, 9, 77, 51), Rop2::CopyPen },
        GradientCase { "RectVert2", 5, QRect(7, 9, 77, 51), Rop2::CopyPen },
        GradientCase { "TriFDiag2", 6, QRect(40, 3, 29, 95), Rop2::CopyPen },
        GradientCase { "TriBDiag2", 7, QRect(40, 3, 29, 95), Rop2::CopyPen },
        GradientCase { "Tri4Way", 8, QRect(25, 25, 64, 64), Rop2::CopyPen },
        GradientCase { "Tri4WayB", 9, QRect(25, 25, 63, 41), Rop2::CopyPen },
        GradientCase { "Tri4WayW", 10, QRect(25, 25, 41, 63), Rop2::CopyPen },
        GradientCase { "Tri4WayG", 11, QRect(25, 25, 80, 80), Rop2::CopyPen },
        GradientCase { "NearTheOrigin", 8, QRect(2, 1, 50, 40), Rop2::CopyPen },
        GradientCase { "PastTheOrigin", 3, QRect(-30, -12, 70, 60), Rop2::CopyPen },
        GradientCase { "TinyBox", 9, QRect(8, 8, 2, 3), Rop2::CopyPen },
        GradientCase { "InvertMode", 10, QRect(25, 25, 63, 41), Rop2::Not },
        GradientCase { "MaskPenNotMode", 0, QRect(30, 20, 90, 70), Rop2::MaskPenNot }),
    [](const auto &row) { return std::string(row.param.name); });

// Hatches in the transparent background mode write only their lines; the result must be the
// hatch tile painted over the filled spans.
TEST(HatchFill, WritesWhatPaintingTheTileWrites)
{
    std::mt19937 rng(7);
    const QSize page(97, 83);
    for (int style = 0; style < 6; ++style) {
        for (BackgroundMode mode : { BackgroundMode::Transparent, BackgroundMode::Opaque }) {
            for (int round = 0; round < 6; ++round) {
                const QImage start = noise(page, rng);
                const std::vector<QPoint> figure
                    = randomPolygon(rng, QRect(QPoint(-15, -15), page + QSize(15, 15)), 3 + round);
                const OleColor ink = RGBColor(200, 10, 60), gap = RGBColor(5, 90, 240);

                QImage actual = start;
                {
                    RasterDC dc(actual);
                    dc.setPen(Pen::null());
                    dc.setBackgroundMode(mode);
                    dc.setBackgroundColor(gap);
                    dc.setBrush(Brush::hatch(static_cast<HatchStyle>(style), ink));
                    dc.polygon(figure);
                }

                PolygonRasterizer spans;
                spans.begin(QRect(QPoint(0, 0), page));
                spans.addFigure(std::span<const QPoint>(figure));
                QImage expected = start;
                {
                    QPainter painter(&expected);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(QBrush(hatchTile(static_cast<HatchStyle>(style), toQRgb(ink),
                        mode == BackgroundMode::Opaque ? toQRgb(gap) : 0)));
                    for (const PixelSpan &s : spans.finish(FillMode::Alternate))
                        painter.drawRect(QRect(s.x0, s.y, s.x1 - s.x0, 1));
                }
                ASSERT_EQ(actual, expected)
                    << "hatch " << style << " round " << round << ", first difference at "
                    << firstDifference(actual, expected);
            }
        }
    }
}

// What a tile does to the page at its pixel (x, y): the value written, or -1 where the page is
// left as it is. Tiles that blend are compared by their pixels.
qint64 writtenAt(const FillTile &tile, int x, int y)
{
    const auto rowOf = [&tile](int row) {
        return reinterpret_cast<const QRgb *>(tile.image.constScanLine(row));
    };
    if (tile.opaque || !tile.direct)
        return rowOf(y)[x];
    if (tile.hatchRows) {
        const int row = (y - tile.origin.y()) & 7, column = (x - tile.origin.x()) & 7;
        return (tile.hatchRows[row] & (0x80u >> column)) ? qint64(tile.runColour) : -1;
    }
    const TileRuns &runs = *tile.runs;
    for (int r = runs.rowRuns[size_t(y)]; r < runs.rowRuns[size_t(y) + 1]; ++r)
        if (runs.runs[size_t(r)].first <= x && x < runs.runs[size_t(r)].second)
            return rowOf(y)[x];
    return -1;
}

// A hatch's tile is coloured in from the shape kept for its style; it must do to the page what
// the tile made and looked at pixel by pixel does, on clear, opaque and translucent gaps.
TEST(HatchFill, KeptShapeWritesWhatTheTileMadePixelByPixelWrites)
{
    const QRgb inks[] = { qRgb(200, 10, 60), qRgb(0, 0, 0), qRgba(40, 90, 200, 128) };
    const QRgb gaps[] = { 0, qRgb(5, 90, 240), qRgb(255, 255, 255), qRgba(250, 250, 0, 60) };
    for (int style = 0; style < 6; ++style) {
        for (QRgb ink : inks) {
            for (QRgb gap : gaps) {
                const auto hatch = static_cast<HatchStyle>(style);
                const FillTile kept = hatchFillTile(hatch, ink, gap);
                const FillTile made = analyseTile(hatchTile(hatch, ink, gap));
                SCOPED_TRACE(testing::Message()
                    << "hatch " << style << " ink " << std::hex << ink << " gap " << gap);
                ASSERT_EQ(kept.size, made.size);
                ASSERT_EQ(kept.opaque, made.opaque);
                ASSERT_EQ(kept.direct, made.direct);
                for (int y = 0; y < made.size.height(); ++y)
                    for (int x = 0; x < made.size.width(); ++x)
                        ASSERT_EQ(writtenAt(kept, x, y), writtenAt(made, x, y)) << x << "," << y;
            }
        }
    }
}

// Pattern tiles are kept from one object to the next: a fill must show the pattern as it is now,
// after other patterns, after its pixels were changed, and after they were changed behind its
// back through another image over the same memory (which leaves its cache key as it was).
TEST(PatternFill, ShowsThePatternAsItIsNow)
{
    QImage holes(8, 8, QImage::Format_ARGB32); // clear and opaque pixels: written run by run
    QImage plain(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            holes.setPixel(x, y, (x + y) % 3 ? qRgb(x * 30, y * 30, 200) : qRgba(0, 0, 0, 0));
            plain.setPixel(x, y, qRgb(250 - x * 20, 9, y * 25));
        }
    const QRgb page = qRgb(1, 2, 3);
    auto expectFill = [page](const QImage &pattern, const char *when) {
        RasterDC dc(QSize(29, 21), fromQRgb(page));
        dc.setPen(Pen::null());
        dc.setBrush(Brush::pattern(pattern));
        dc.rectangle(0, 0, 30, 22);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 29; ++x) {
                const QRgb p = pattern.pixel(x % 8, y % 8);
                ASSERT_EQ(dc.image().pixel(x, y), qAlpha(p) ? p : page)
                    << when << " at " << x << "," << y;
            }
    };
    expectFill(holes, "first");
    expectFill(plain, "another");
    expectFill(holes, "again");
    holes.setPixel(1, 0, qRgb(0, 255, 0));
    holes.setPixel(3, 0, qRgba(0, 0, 0, 0));
    expectFill(holes, "changed");
    QImage alias(
        const_cast<uchar *>(plain.constBits()), 8, 8, plain.bytesPerLine(), plain.format());
    alias.setPixel(5, 5, qRgb(0, 0, 255));
    ASSERT_EQ(plain.pixel(5, 5), qRgb(0, 0, 255));
    expectFill(plain, "changed behind its back");
}

struct OutlineCase
{
    const char *name;
    Pen pen;
    Brush brush;
    uint8_t blend; // 255: not blended
};

void PrintTo(const OutlineCase &c, std::ostream *os)
{
    *os << c.name;
}

class HiddenOutline : public ::testing::TestWithParam<OutlineCase>
{
};

// Objects drawn by point types (ellipses, curves, typed paths) draw their outline, fill, blend
// and then draw the outline again on top. On a raster surface in the copy mode the first outline
// is left out; the page must be the same as with it.
TEST_P(HiddenOutline, LeavingOutTheFirstOutlineChangesNoPixel)
{
    const OutlineCase &c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.pen.width() * 17 + c.blend));
    const QSize page(120, 100);
    std::uniform_int_distribution<int> xs(-10, 130), ys(-10, 110);
    for (int round = 0; round < 10; ++round) {
        // A figure of lines and Bezier pieces, sometimes closed, sometimes starting from the
        // current position.
        std::vector<QPoint> points;
        std::vector<uint8_t> types;
        const bool fromCurrent = round % 3 == 2;
        if (!fromCurrent) {
            points.emplace_back(xs(rng), ys(rng));
            types.push_back(PointType::MoveTo);
        }
        for (int piece = 0; piece < 4; ++piece) {
            const bool curve = (piece + round) % 2 == 0;
            for (int k = 0; k < (curve ? 3 : 1); ++k) {
                points.emplace_back(xs(rng), ys(rng));
                types.push_back(curve ? PointType::BezierTo : PointType::LineTo);
            }
        }
        if (round % 2)
            types.back() |= PointType::CloseFigure;

        const QImage start = noise(page, rng);
        QImage withFirst = start, without = start;
        for (QImage *image : { &withFirst, &without }) {
            RasterDC dc(*image);
            dc.setPen(c.pen);
            dc.setBrush(c.brush);
            dc.moveTo(60, 50);
            clsBackBuffer snapshot;
            const bool blended
                = c.blend < 255 && snapshot.CreateSnapshop(dc, 0, 0, page.width(), page.height());
            dc.beginPath();
            dc.polyDraw(points, types);
            dc.endPath();
            if (image == &withFirst)
                dc.polyDraw(points, types);
            dc.fillPath();
            if (blended)
                snapshot.Draw(dc, 0, 0, c.blend);
            dc.polyDraw(points, types);
        }
        ASSERT_EQ(withFirst, without)
            << "round " << round << ", first difference at " << firstDifference(withFirst, without);
    }
}

const QImage &translucentTile()
{
    static const QImage tile = [] {
        QImage t(3, 3, QImage::Format_ARGB32);
        t.fill(qRgba(0, 255, 0, 90));
        t.setPixel(1, 1, qRgba(0, 0, 0, 0));
        return t;
    }();
    return tile;
}

INSTANTIATE_TEST_SUITE_P(PensAndFills, HiddenOutline,
    ::testing::Values(OutlineCase { "ThinSolid", Pen::solid(RGBColor(200, 0, 0), 1),
                          Brush::solid(RGBColor(0, 0, 255)), 255 },
        OutlineCase {
            "ThinDashed", Pen::dashed(RGBColor(200, 0, 0), 1, { 4, 3, 2, 3 }), Brush::null(), 255 },
        OutlineCase { "WideSolid", Pen::solid(RGBColor(200, 0, 0), 4),
            Brush::hatch(HatchStyle::Cross, RGBColor(0, 90, 0)), 255 },
        OutlineCase { "WideDashed", Pen::dashed(RGBColor(200, 0, 0), 3, { 14, 9, 4, 9 }),
            Brush::solid(RGBColor(9, 9, 9)), 255 },
        OutlineCase { "WideBlended", Pen::solid(RGBColor(200, 0, 0), 2),
            Brush::solid(RGBColor(0, 0, 255)), 100 },
        OutlineCase { "DashedBlendedHatch", Pen::dashed(RGBColor(10, 0, 200), 2, { 2, 2, 2, 2 }),
            Brush::hatch(HatchStyle::ForwardDiagonal, RGBColor(0, 90, 0)), 40 },
        OutlineCase {
            "ThinBlendedUnfilled", Pen::solid(RGBColor(200, 0, 0), 1), Brush::null(), 200 },
        OutlineCase { "TranslucentPattern", Pen::solid(RGBColor(200, 0, 0), 3),
            Brush::pattern(translucentTile()), 255 }),
    [](const auto &row) { return std::string(row.param.name); });

// A one-pixel pen's pixels are found by the painter on a scratch image the second time a figure
// is drawn, and kept: written from the cache, on the whole page or a band of it, they must be
// the pixels the painter sets stroking the figure on the page, for lines, polygons and curves,
// solid and dashed, anywhere on the page (near its edges too, where the painter strokes them
// itself).
TEST(ThinStroke, KeptPixelsAreThePaintersPixels)
{
    const QSize page(160, 120);
    const Pen pens[] = { Pen::solid(RGBColor(200, 0, 0), 1), Pen::solid(RGBColor(0, 0, 200), 0),
        Pen::dashed(RGBColor(0, 120, 0), 1, { 4, 3, 2, 3 }),
        Pen::dashed(RGBColor(90, 0, 90), 1, { 1, 1 }) };
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> xs(-4, page.width() + 3), ys(-4, page.height() + 3),
        kinds(0, 3), corners(2, 7);
    // Every figure is drawn in turn on one page: `draw` strokes figure `i` with pen `i % 4`.
    struct Figure
    {
        int kind;
        std::vector<QPoint> points;
        std::vector<uint8_t> types;
    };
    std::vector<Figure> figures;
    for (int i = 0; i < 160; ++i) {
        Figure f { kinds(rng), {}, {} };
        // Most figures well inside the page, some touching or crossing its edges.
        const QRect within = i % 4 == 3 ? QRect(QPoint(-4, -4), page + QSize(8, 8))
                                        : QRect(QPoint(2, 2), page - QSize(4, 4));
        f.points = randomPolygon(rng, within, f.kind == 3 ? 7 : corners(rng));
        if (f.kind == 3) { // a curve: move, two Bezier pieces, closed every other time
            f.types = { PointType::MoveTo, PointType::BezierTo, PointType::BezierTo,
                PointType::BezierTo, PointType::BezierTo, PointType::BezierTo,
                PointType::BezierTo };
            if (i % 2)
                f.types.back() |= PointType::CloseFigure;
        }
        figures.push_back(std::move(f));
    }
    auto draw = [&](RasterDC &dc) {
        dc.setBrush(Brush::null());
        for (size_t i = 0; i < figures.size(); ++i) {
            const Figure &f = figures[i];
            dc.setPen(pens[i % std::size(pens)]);
            switch (f.kind) {
            case 0:
                dc.polyline(f.points);
                break;
            case 1:
                dc.polygon(f.points);
                break;
            case 2: { // two polygons at once
                const int first = static_cast<int>(f.points.size()) / 2 + 1;
                const int counts[] = { first, static_cast<int>(f.points.size()) - first + 2 };
                std::vector<QPoint> both = f.points;
                both.insert(both.end(), f.points.begin(), f.points.begin() + 2);
                dc.polyPolygon(both, counts);
                break;
            }
            default:
                dc.beginPath();
                dc.polyDraw(f.points, f.types);
                dc.endPath();
                dc.strokePath();
            }
        }
    };

    const QImage start = noise(page, rng);
    QImage painted = start;
    {
        RasterDC dc(painted);
        draw(dc);
    }
    auto shapes = std::make_shared<ShapeCache>(size_t(8) << 20);
    for (const char *pass : { "first seen", "traced", "kept" }) {
        QImage kept = start;
        RasterDC dc(kept);
        dc.keepShapesIn(shapes);
        draw(dc);
        ASSERT_EQ(kept, painted) << pass << " strokes, first difference at "
                                 << firstDifference(kept, painted);
    }
    // A band of the page, drawn from the kept spans: the painter's pixels in its rows, the
    // page as it was elsewhere.
    const QRect band(0, 37, page.width(), 41);
    QImage banded = start;
    {
        RasterDC whole(banded);
        whole.keepShapesIn(shapes);
        std::unique_ptr<RasterDC> part = whole.twin(band);
        draw(*part);
    }
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(banded.pixel(x, y), (band.contains(x, y) ? painted : start).pixel(x, y))
                << "at " << x << "," << y;
    EXPECT_GT(shapes->entries(), size_t(100)); // most figures were kept
}

// The winding number of pixel (px, py)'s sample point: the edges crossing its row at or left of
// it, each crossing found as the filler finds it, in the frame shifted so that sample points
// are pixel centres.
int windingAt(const std::vector<std::vector<QPointF>> &figures, int px, int py)
{
    const QPointF bias(1.0 / 64, 1.0 / 64);
    const double cx = px + 0.5, cy = py + 0.5;
    int winding = 0;
    for (const std::vector<QPointF> &figure : figures)
        for (size_t i = 0; i < figure.size(); ++i) {
            QPointF a = figure[i] + bias, b = figure[(i + 1) % figure.size()] + bias;
            int direction = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                direction = -1;
            }
            if (!(a.y() <= cy && cy < b.y()))
                continue;
            const double x = a.x() + (cy - a.y()) * ((b.x() - a.x()) / (b.y() - a.y()));
            if (x <= cx)
                winding += direction;
        }
    return winding;
}

// The spans lie in the clip, sorted by row then x, neither overlapping nor touching.
void expectOrderedWithin(const std::vector<PixelSpan> &spans, const QRect &clip)
{
    for (size_t i = 0; i < spans.size(); ++i) {
        const PixelSpan &s = spans[i];
        ASSERT_TRUE(s.y >= clip.top() && s.y <= clip.bottom() && s.x0 >= clip.left() && s.x0 < s.x1
            && s.x1 <= clip.right() + 1)
            << "span " << i << " at row " << s.y << " from " << s.x0 << " to " << s.x1;
        if (i > 0) {
            const PixelSpan &p = spans[i - 1];
            ASSERT_TRUE(p.y < s.y || (p.y == s.y && p.x1 < s.x0))
                << "span " << i << " at row " << s.y;
        }
    }
}

bool sameSpans(const std::vector<PixelSpan> &a, const std::vector<PixelSpan> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const PixelSpan &p, const PixelSpan &q) {
            return p.y == q.y && p.x0 == q.x0 && p.x1 == q.x1;
        });
}

// Random figures, some sharing corners, with corners on grids fine enough to put vertices on
// sample lines and crossings on pixel centres and coarse enough for many equal crossings, in
// random clips, under both rules; upright rectangles take their own way.
TEST(PolygonScan, FillsThePixelsWhoseSamplePointIsInside)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    const auto between = [&](int lo, int hi) { return lo + pick(rng) % (hi - lo + 1); };
    PolygonRasterizer filler;
    for (int round = 0; round < 1500; ++round) {
        const QRect clip(
            QPoint(between(-6, 12), between(-6, 12)), QPoint(between(14, 40), between(14, 40)));
        const int unit = std::array { 1, 2, 4, 64 }[static_cast<size_t>(round % 4)];
        const auto coordinate = [&] { return double(between(-12 * unit, 50 * unit)) / unit; };
        std::vector<std::vector<QPointF>> figures(static_cast<size_t>(between(1, 3)));
        for (std::vector<QPointF> &figure : figures) {
            if (round % 7 == 0) {
                const double x0 = coordinate(), y0 = coordinate(), x1 = coordinate(),
                             y1 = coordinate();
                figure = { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
                continue;
            }
            const int corners = between(1, 9);
            for (int i = 0; i < corners; ++i)
                figure.emplace_back(coordinate(), coordinate());
            if (corners > 3 && round % 3 == 0)
                figure[2] = figure[0];
        }
        filler.begin(clip);
        for (const std::vector<QPointF> &figure : figures) {
            if (unit == 1) {
                std::vector<QPoint> whole;
                for (const QPointF &p : figure)
                    whole.push_back(p.toPoint());
                filler.addFigure(std::span<const QPoint>(whole));
            } else {
                filler.addFigure(std::span<const QPointF>(figure));
            }
        }
        const auto at = [&clip](int x, int y) {
            return static_cast<size_t>((y - clip.top()) * clip.width() + x - clip.left());
        };
        for (FillMode rule : { FillMode::Alternate, FillMode::Winding }) {
            const std::vector<PixelSpan> &spans = filler.finish(rule);
            const bool agree = filler.rulesAgree();
            expectOrderedWithin(spans, clip);
            std::vector<char> filled(static_cast<size_t>(clip.width() * clip.height()));
            for (const PixelSpan &s : spans)
                for (int x = s.x0; x < s.x1; ++x)
                    filled[at(x, s.y)] = 1;
            for (int y = clip.top(); y <= clip.bottom(); ++y)
                for (int x = clip.left(); x <= clip.right(); ++x) {
                    const int w = windingAt(figures, x, y);
                    const bool inside = rule == FillMode::Winding ? w != 0 : (w & 1) != 0;
                    ASSERT_EQ(filled[at(x, y)] != 0, inside)
                        << "round " << round
                        << (rule == FillMode::Winding ? " winding" : " alternate") << " pixel " << x
                        << "," << y;
                    if (agree) {
                        ASSERT_EQ(w != 0, (w & 1) != 0)
                            << "round " << round << " said both rules agree; pixel " << x << ","
                            << y << " winds " << w;
                    }
                }
        }
    }
}

// Two zig-zags of 600 teeth over 2000 rows cross the rows 2.4 million times, more than the
// filler buckets at once: it must fill them as it fills each band of them.
TEST(PolygonScan, AFigureWithTooManyCrossingsFillsAsItsBandsDo)
{
    std::vector<QPointF> teeth, shifted;
    for (int i = 0; i <= 600; ++i)
        teeth.emplace_back(i * 2.3, i % 2 ? 2000.25 : -0.5);
    teeth.emplace_back(700, 2100);
    for (const QPointF &p : teeth)
        shifted.push_back(p + QPointF(1.1, 0.3));
    const QRect page(0, 0, 1400, 2000);
    PolygonRasterizer filler;
    for (FillMode rule : { FillMode::Alternate, FillMode::Winding }) {
        filler.begin(page);
        filler.addFigure(std::span<const QPointF>(teeth));
        filler.addFigure(std::span<const QPointF>(shifted));
        const std::vector<PixelSpan> whole = filler.finish(rule);
        std::vector<PixelSpan> banded;
        for (int top = 0; top < page.height(); top += 250) {
            filler.begin(QRect(0, top, page.width(), 250));
            filler.addFigure(std::span<const QPointF>(teeth));
            filler.addFigure(std::span<const QPointF>(shifted));
            const std::vector<PixelSpan> &band = filler.finish(rule);
            banded.insert(banded.end(), band.begin(), band.end());
        }
        EXPECT_GT(whole.size(), 2000u * 100);
        EXPECT_TRUE(sameSpans(whole, banded))
            << (rule == FillMode::Winding ? "winding" : "alternate");
    }
}

std::vector<QPointF> square(double left, double top, double side, bool clockwise)
{
    std::vector<QPointF> corners { { left, top }, { left + side, top }, { left + side, top + side },
        { left, top + side } };
    if (!clockwise)
        std::reverse(corners.begin(), corners.end());
    return corners;
}

// Both rules fill alike exactly when no winding count goes past one either way; the filler
// says so after one scan, so a caller can skip the second.
TEST(PolygonScan, TellsWhetherBothRulesFillAlike)
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<QPointF>> figures;
        bool agree;
    };
    const Case cases[] = {
        { "OneSquare", { square(2, 2, 10, true) }, true },
        { "TwoDisjointSquares", { square(2, 2, 10, true), square(20, 2, 10, true) }, true },
        { "OverlappingSquaresOneWay", { square(2, 2, 10, true), square(6, 6, 10, true) }, false },
        { "SquareWithAnOppositeHole", { square(2, 2, 20, true), square(7, 7, 10, false) }, true },
        { "SquareWithASameWayHole", { square(2, 2, 20, true), square(7, 7, 10, true) }, false },
    };
    PolygonRasterizer filler;
    for (const Case &c : cases) {
        filler.begin(QRect(0, 0, 40, 40));
        for (const std::vector<QPointF> &figure : c.figures)
            filler.addFigure(std::span<const QPointF>(figure));
        const std::vector<PixelSpan> alternate = filler.finish(FillMode::Alternate);
        EXPECT_EQ(filler.rulesAgree(), c.agree) << c.name << " alternate";
        const std::vector<PixelSpan> winding = filler.finish(FillMode::Winding);
        EXPECT_EQ(filler.rulesAgree(), c.agree) << c.name << " winding";
        EXPECT_EQ(sameSpans(alternate, winding), c.agree) << c.name;
    }
}

// A figure with a corner at infinity or not a number has no inside; filling its other sides
// would paint to the clip's edge, and its crossings could not be ordered.
TEST(PolygonScan, LeavesOutAFigureWithACornerThatIsNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRect clip(0, 0, 40, 40);
    const std::vector<QPointF> triangle { { 5, 30 }, { 30, 8 }, { 33, 36 } };
    PolygonRasterizer filler;
    filler.begin(clip);
    filler.addFigure(std::span<const QPointF>(triangle));
    const std::vector<PixelSpan> alone = filler.finish(FillMode::Winding);
    for (const QPointF bad :
        { QPointF(inf, 20), QPointF(20, -inf), QPointF(nan, 3), QPointF(3, nan) }) {
        const std::vector<QPointF> broken { { 1, 1 }, bad, { 25, 14 } };
        filler.begin(clip);
        filler.addFigure(std::span<const QPointF>(broken));
        filler.addFigure(std::span<const QPointF>(triangle));
        EXPECT_TRUE(sameSpans(filler.finish(FillMode::Winding), alone))
            << "corner " << bad.x() << "," << bad.y();
    }
}

} // namespace
