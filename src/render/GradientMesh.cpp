#include "render/GradientMesh.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

    struct Channels
    {
        double r, g, b;
    };

    Channels channelsOf(const TriVertex &v)
    {
        return { double(v.red), double(v.green), double(v.blue) };
    }

    QRgb toPixel(double r, double g, double b)
    {
        auto byte = [](double c) { return static_cast<int>(std::clamp(c, 0.0, 65535.0)) >> 8; };
        return qRgb(byte(r), byte(g), byte(b));
    }

    void shadeRect(
        QImage &target, QPoint origin, const TriVertex &a, const TriVertex &b, bool horizontal)
    {
        const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        const int y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        // The colour follows the vertex: a rectangle given right-to-left shades right-to-left.
        const bool reversed = horizontal ? a.x > b.x : a.y > b.y;
        const Channels first = channelsOf(reversed ? b : a), last = channelsOf(reversed ? a : b);
        const QRect clip = QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1))
                               .intersected(target.rect().translated(origin));
        if (clip.isEmpty())
            return;
        const int steps = std::max((horizontal ? x1 - x0 : y1 - y0) - 1, 1);
        auto colourAt = [&](int i) {
            const double t = static_cast<double>(i) / steps;
            return toPixel(first.r + (last.r - first.r) * t, first.g + (last.g - first.g) * t,
                first.b + (last.b - first.b) * t);
        };
        if (horizontal) {
            // Every row is the same: shade one and copy it down.
            auto *firstLine = reinterpret_cast<QRgb *>(target.scanLine(clip.top() - origin.y()))
                - origin.x();
            for (int x = clip.left(); x <= clip.right(); ++x)
                firstLine[x] = colourAt(x - x0);
            for (int y = clip.top() + 1; y <= clip.bottom(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(target.scanLine(y - origin.y())) - origin.x();
                std::copy(firstLine + clip.left(), firstLine + clip.right() + 1, line + clip.left());
            }
            return;
        }
        for (int y = clip.top(); y <= clip.bottom(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(target.scanLine(y - origin.y())) - origin.x();
            std::fill(line + clip.left(), line + clip.right() + 1, colourAt(y - y0));
        }
    }

    // The x range of a row where the weight k * x + c stays within [lo, hi], narrowed into
    // [from, to]; false when the row misses it.
    bool clampToWeight(double k, double c, double lo, double hi, double &from, double &to)
    {
        if (k == 0)
            return c >= lo && c <= hi;
        const double a = (lo - c) / k, b = (hi - c) / k;
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
        return from <= to;
    }

    void shadeTriangle(QImage &target, QPoint origin, const TriVertex &v1, const TriVertex &v2,
        const TriVertex &v3)
    {
        const double x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y, x3 = v3.x, y3 = v3.y;
        const double area = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
        if (area == 0)
            return;
        const QRect box
            = QRect(QPoint(std::min({ v1.x, v2.x, v3.x }), std::min({ v1.y, v2.y, v3.y })),
                QPoint(std::max({ v1.x, v2.x, v3.x }), std::max({ v1.y, v2.y, v3.y })))
                  .intersected(target.rect().translated(origin));
        if (box.isEmpty())
            return;
        const Channels c1 = channelsOf(v1), c2 = channelsOf(v2), c3 = channelsOf(v3);
        // The barycentric weights of vertices 2 and 3 are linear in x and y: w = a x + b y + c.
        const double a2 = (y3 - y1) / area, b2 = -(x3 - x1) / area, k2 = -a2 * x1 - b2 * y1;
        const double a3 = -(y2 - y1) / area, b3 = (x2 - x1) / area, k3 = -a3 * x1 - b3 * y1;
        // So is each channel: c1 + (c2 - c1) w2 + (c3 - c1) w3.
        auto plane = [&](double q1, double q2, double q3, double &a, double &b, double &k) {
            a = (q2 - q1) * a2 + (q3 - q1) * a3;
            b = (q2 - q1) * b2 + (q3 - q1) * b3;
            k = q1 + (q2 - q1) * k2 + (q3 - q1) * k3;
        };
        double ar, br, kr, ag, bg, kg, ab, bb, kb;
        plane(c1.r, c2.r, c3.r, ar, br, kr);
        plane(c1.g, c2.g, c3.g, ag, bg, kg);
        plane(c1.b, c2.b, c3.b, ab, bb, kb);
        constexpr double eps = 1e-9;
        // Coverage is decided at pixel centres, colour taken at the pixel's own coordinate.
        auto inside = [&](int x, double yc) {
            const double xc = x + 0.5;
            const double w2 = a2 * xc + b2 * yc + k2, w3 = a3 * xc + b3 * yc + k3;
            return !(w2 < -eps || w3 < -eps || w2 + w3 > 1 + eps);
        };
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const double yc = y + 0.5;
            // The row's run inside the triangle, solved from the three weights and then settled
            // by the per-pixel test itself at its ends, so rounding in the solution cannot move
            // an edge.
            double from = box.left() + 0.5, to = box.right() + 0.5;
            if (!clampToWeight(a2, b2 * yc + k2, -eps, 2, from, to)
                || !clampToWeight(a3, b3 * yc + k3, -eps, 2, from, to)
                || !clampToWeight(a2 + a3, (b2 + b3) * yc + k2 + k3, -2, 1 + eps, from, to))
                continue;
            int left = std::max(box.left(), static_cast<int>(std::ceil(from - 0.5)));
            int right = std::min(box.right(), static_cast<int>(std::floor(to - 0.5)));
            while (left > box.left() && inside(left - 1, yc))
                --left;
            while (left <= right && !inside(left, yc))
                ++left;
            while (right < box.right() && inside(right + 1, yc))
                ++right;
            while (right >= left && !inside(right, yc))
                --right;
            if (left > right)
                continue;
            auto *line = reinterpret_cast<QRgb *>(target.scanLine(y - origin.y())) - origin.x();
            const double rr = br * y, rg = bg * y, rb = bb * y;
            for (int x = left; x <= right; ++x)
                line[x] = toPixel(ar * x + rr + kr, ag * x + rg + kg, ab * x + rb + kb);
        }
    }

} // namespace

QRect GradientMesh::boundingRect() const
{
    QRect box;
    auto add = [&](const TriVertex &v) { box |= QRect(v.x, v.y, 1, 1); };
    if (mode == GradientMode::Triangle) {
        for (const GradientTriangle &t : triangles) {
            add(vertices[t.vertex1]);
            add(vertices[t.vertex2]);
            add(vertices[t.vertex3]);
        }
    } else {
        for (const GradientRect &r : rects) {
            add(vertices[r.upperLeft]);
            add(vertices[r.lowerRight]);
        }
    }
    return box;
}

void shadeGradient(QImage &target, QPoint origin, const GradientMesh &mesh)
{
    if (target.depth() != 32)
        return;
    if (mesh.mode == GradientMode::Triangle) {
        for (const GradientTriangle &t : mesh.triangles)
            shadeTriangle(target, origin, mesh.vertices[t.vertex1], mesh.vertices[t.vertex2],
                mesh.vertices[t.vertex3]);
    } else {
        for (const GradientRect &r : mesh.rects)
            shadeRect(target, origin, mesh.vertices[r.upperLeft], mesh.vertices[r.lowerRight],
                mesh.mode == GradientMode::RectH);
    }
}

} // namespace render
