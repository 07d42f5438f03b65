/*
 * Builds a repeatable mix of drawing objects, supplies a small bitmap for those with a picture
 * fill, and reports how two rendered images differ. Kind, fill style and gradient follow from an
 * object's index, while places, sizes and colours come from a generator with a fixed seed.
 * pictureFile gives a path that can be passed to makeObjects.
 */
#pragma once

// A generated mix of objects for drawing tests, and a comparison of pictures that says where
// they differ.
#include "base/CodeTables.h"
#include "common/test_env.h"
#include "document/lmnDraw.h"
#include "geometry/M2Ops.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cmath>
#include <random>
#include <string>

namespace objectmix {

constexpr int kWidth = 400, kHeight = 300;

// Every kind, fill style (hatches, pattern, all gradients, picture), pen width and style,
// blending, turned objects, and objects across band edges and past the page's edges.
inline ObjectList makeObjects(int count, const std::string &picture)
{
    constexpr int32_t kinds[] = { TypeDraw::RectAngle, TypeDraw::Ellipse, TypeDraw::Polyline,
        TypeDraw::FreePolygon, TypeDraw::Scribble, TypeDraw::Curve, TypeDraw::PolyDraw,
        TypeDraw::Text, TypeDraw::TextFrame };
    // All random values come from this one sequence, so adding, removing or moving a uniform call
    // changes the values drawn after it.
    std::mt19937 rng(7);
    auto uniform
        = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ObjectList objects;
    for (int i = 0; i < count; ++i) {
        const int32_t kind = kinds[i % 9];
        auto o = std::make_shared<lmnDraw>();
        o->setTypeDraw(kind);
        const bool curved
            = kind == TypeDraw::Ellipse || kind == TypeDraw::Curve || kind == TypeDraw::PolyDraw;
        // A Bezier path needs one start point and three points per segment: two segments make 1 +
        // 3 * 2 = 7 points.
        const int n = curved              ? 1 + 3 * uniform(1, 4)
            : kind == TypeDraw::TextFrame ? 4
                                          : uniform(3, 12);
        // Centres reach 40 past the page and radii go up to 120, so objects can be cut by an edge.
        const int cx = uniform(-40, kWidth + 40), cy = uniform(-40, kHeight + 40);
        const int r = uniform(5, 120);
        std::vector<PathPoint> points;
        std::vector<uint8_t> types;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n;
            // Points lie evenly on a circle, cut to whole numbers. With n = 4 and r = 10 the first
            // two are (cx + 10, cy) and (cx, cy + 10).
            points.push_back({ cx + int(r * std::cos(a)), cy + int(r * std::sin(a)) });
            types.push_back(k == 0 ? PointType::MoveTo
                    : curved       ? PointType::BezierTo
                                   : PointType::LineTo);
        }
        o->setPoints(std::move(points), std::move(types));
        o->IsClosed = vb::fromBool(kind != TypeDraw::Polyline && kind != TypeDraw::Scribble);
        o->setForeColor(uniform(0, 0xFFFFFF));
        o->setFillColor(uniform(0, 0xFFFFFF));
        o->setFillColor2(uniform(0, 0xFFFFFF));
        // The 9 kinds and 11 fill styles share no factor, so 99 objects cover every pairing.
        o->setFillStyle(int16_t(i % 11));
        // Moves on once per round of fill styles: object 25 gets style 3 and gradient 2. All
        // twelve gradients need 132 objects.
        o->setGradient(int16_t((i / 11) % 12));
        o->setFillMode(1 + i % 2);
        o->setDrawWidth(int16_t(uniform(1, 7)));
        o->setDrawStyle(int16_t(uniform(0, 5)));
        if (i % 4 == 0)
            o->setBlend(int16_t(uniform(1, 254)));
        // Reads back the style set above, so it must come after setFillStyle. Pattern names and
        // picture paths both go through setPattern.
        if (o->FillStyle() == FillStyle::Pattern)
            o->setPattern("Bricks.bmp");
        if (o->FillStyle() == FillStyle::Picture)
            o->setPattern(picture);
        if (kind == TypeDraw::Text || kind == TypeDraw::TextFrame) {
            o->setTextDraw("Band " + std::to_string(i));
            o->setAngle(float(uniform(0, 359)));
            o->setSize(int16_t(uniform(8, 40)));
        }
        // As 3 divides the 9 kinds, only RectAngle, FreePolygon and PolyDraw are turned by a
        // matrix. Each turns about its own centre and so stays in place.
        if (i % 3 == 0) {
            Matrix3 m;
            M2Ops::RotateAbout(m, uniform(0, 359) * M_PI / 180, cx, cy);
            o->setMatrix(m);
        }
        objects.push_back(o);
    }
    return objects;
}

inline std::string pictureFile()
{
    // Written once: a file written again is a file changed on disk, which the editor's page
    // draws again in full.
    const QString path = QDir(testenv::scratchDir()).filePath("band_picture.png");
    if (QFile::exists(path))
        return path.toStdString();
    // At this size the largest components are 240, 220 and 180, so none passes 255.
    QImage picture(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 16, y * 20, (x ^ y) * 12));
    picture.save(path);
    return path.toStdString();
}

// An empty string means the pictures are equal.
inline std::string firstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first(-1, -1);
    // count++ runs only for a differing pixel, so the first in row order is kept while the
    // counting goes on.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    return count == 0 ? std::string()
                      : std::to_string(count) + " pixels differ, the first at ("
            + std::to_string(first.x()) + ", " + std::to_string(first.y()) + ")";
}

} // namespace objectmix
