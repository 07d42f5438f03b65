#include "render/GradientMesh.h"
#include "render/Processor.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
    // A channel's 16-bit value, clamped, to its byte, four at a time.
    __attribute__((target("avx2"), always_inline)) inline __m128i byte4(__m256d c)
    {
        const __m256d clamped
            = _mm256_min_pd(_mm256_max_pd(c, _mm256_setzero_pd()), _mm256_set1_pd(65535.0));
        return _mm_srli_epi32(_mm256_cvttpd_epi32(clamped), 8);
    }

    // Opaque pixels from four red, green and blue bytes in 32-bit lanes.
    __m128i opaquePixels(__m128i r, __m128i g, __m128i b)
    {
        return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)),
            _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xff000000u))));
    }

    // Four pixels at a time of c = a x + row + k per channel, with the very operations of the
    // plain loops (multiply, then add row, then add k; no fused multiply-add), so the bits agree.
    // Returns the first column not shaded.
    __attribute__((target("avx2"))) int shadePlanes4(QRgb *line, int x, int last,
        const double (&a)[3], const double (&row)[3], const double (&k)[3])
    {
        const __m256d ar = _mm256_set1_pd(a[0]), ag = _mm256_set1_pd(a[1]),
                      ab = _mm256_set1_pd(a[2]);
        const __m256d vr = _mm256_set1_pd(row[0]), vg = _mm256_set1_pd(row[1]),
                      vb = _mm256_set1_pd(row[2]);
        const __m256d kr = _mm256_set1_pd(k[0]), kg = _mm256_set1_pd(k[1]),
                      kb = _mm256_set1_pd(k[2]);
        const __m256d step = _mm256_set1_pd(4.0);
        __m256d xs = _mm256_set_pd(double(x + 3), double(x + 2), double(x + 1), double(x));
        for (; x + 3 <= last; x += 4) {
            const __m128i r = byte4(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ar, xs), vr), kr));
            const __m128i g = byte4(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ag, xs), vg), kg));
            const __m128i b = byte4(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ab, xs), vb), kb));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x), opaquePixels(r, g, b));
            xs = _mm256_add_pd(xs, step);
        }
        return x;
    }

    // Four pixels at a time of a horizontal rectangle's colours first + d * (i / steps), the
    // same operations as its plain loop. Returns the first column not shaded.
    __attribute__((target("avx2"))) int shadeSteps4(QRgb *line, int x, int last, int x0,
        double steps, const double (&first)[3], const double (&d)[3])
    {
        const __m256d n = _mm256_set1_pd(steps);
        const __m256d fr = _mm256_set1_pd(first[0]), fg = _mm256_set1_pd(first[1]),
                      fb = _mm256_set1_pd(first[2]);
        const __m256d dr = _mm256_set1_pd(d[0]), dg = _mm256_set1_pd(d[1]),
                      db = _mm256_set1_pd(d[2]);
        const __m256d step = _mm256_set1_pd(4.0);
        const int i = x - x0;
        __m256d is = _mm256_set_pd(double(i + 3), double(i + 2), double(i + 1), double(i));
        for (; x + 3 <= last; x += 4) {
            const __m256d t = _mm256_div_pd(is, n);
            const __m128i r = byte4(_mm256_add_pd(fr, _mm256_mul_pd(dr, t)));
            const __m128i g = byte4(_mm256_add_pd(fg, _mm256_mul_pd(dg, t)));
            const __m128i b = byte4(_mm256_add_pd(fb, _mm256_mul_pd(db, t)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x), opaquePixels(r, g, b));
            is = _mm256_add_pd(is, step);
        }
        return x;
    }
#endif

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

GradientShader::GradientShader(const GradientMesh &mesh)
{
    m_bounds = mesh.boundingRect();
    if (mesh.mode == GradientMode::Triangle) {
        m_triangles.reserve(mesh.triangles.size());
        for (const GradientTriangle &tri : mesh.triangles) {
            const TriVertex &v1 = mesh.vertices[tri.vertex1], &v2 = mesh.vertices[tri.vertex2],
                            &v3 = mesh.vertices[tri.vertex3];
            const double x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y, x3 = v3.x, y3 = v3.y;
            const double area = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
            if (area == 0)
                continue;
            Triangle t;
            t.box = QRect(QPoint(std::min({ v1.x, v2.x, v3.x }), std::min({ v1.y, v2.y, v3.y })),
                QPoint(std::max({ v1.x, v2.x, v3.x }), std::max({ v1.y, v2.y, v3.y })));
            const Channels c1 = channelsOf(v1), c2 = channelsOf(v2), c3 = channelsOf(v3);
            // The barycentric weights of vertices 2 and 3 are linear in x and y: w = a x + b y + c.
            t.a2 = (y3 - y1) / area, t.b2 = -(x3 - x1) / area, t.k2 = -t.a2 * x1 - t.b2 * y1;
            t.a3 = -(y2 - y1) / area, t.b3 = (x2 - x1) / area, t.k3 = -t.a3 * x1 - t.b3 * y1;
            // So is each channel: c1 + (c2 - c1) w2 + (c3 - c1) w3.
            auto plane = [&](double q1, double q2, double q3, double &a, double &b, double &k) {
                a = (q2 - q1) * t.a2 + (q3 - q1) * t.a3;
                b = (q2 - q1) * t.b2 + (q3 - q1) * t.b3;
                k = q1 + (q2 - q1) * t.k2 + (q3 - q1) * t.k3;
            };
            plane(c1.r, c2.r, c3.r, t.ar, t.br, t.kr);
            plane(c1.g, c2.g, c3.g, t.ag, t.bg, t.kg);
            plane(c1.b, c2.b, c3.b, t.ab, t.bb, t.kb);
            m_triangles.push_back(t);
        }
        return;
    }
    m_rects.reserve(mesh.rects.size());
    const bool horizontal = mesh.mode == GradientMode::RectH;
    for (const GradientRect &rect : mesh.rects) {
        const TriVertex &a = mesh.vertices[rect.upperLeft], &b = mesh.vertices[rect.lowerRight];
        Rect r;
        r.x0 = std::min(a.x, b.x), r.x1 = std::max(a.x, b.x);
        r.y0 = std::min(a.y, b.y), r.y1 = std::max(a.y, b.y);
        r.horizontal = horizontal;
        // The colour follows the vertex: a rectangle given right-to-left shades right-to-left.
        const bool reversed = horizontal ? a.x > b.x : a.y > b.y;
        const Channels first = channelsOf(reversed ? b : a), last = channelsOf(reversed ? a : b);
        r.r = first.r, r.g = first.g, r.b = first.b;
        r.dr = last.r - first.r, r.dg = last.g - first.g, r.db = last.b - first.b;
        r.steps = std::max((horizontal ? r.x1 - r.x0 : r.y1 - r.y0) - 1, 1);
        m_rects.push_back(r);
    }
}

void GradientShader::shadeRow(QRgb *line, int y, int left, int right) const
{
    // Primitives are laid in order, so where they share pixels the later one wins.
    for (const Rect &r : m_rects)
        shadeRect(r, line, y, left, right);
    for (const Triangle &t : m_triangles)
        shadeTriangle(t, line, y, left, right);
}

void GradientShader::shadeRect(const Rect &r, QRgb *line, int y, int left, int right) const
{
    if (y < r.y0 || y >= r.y1)
        return;
    const int from = std::max(left, r.x0), to = std::min(right, r.x1 - 1);
    if (from > to)
        return;
    auto colourAt = [&](int i) {
        const double t = static_cast<double>(i) / r.steps;
        return toPixel(r.r + r.dr * t, r.g + r.dg * t, r.b + r.db * t);
    };
    if (r.horizontal) {
        int x = from;
#if defined(__x86_64__)
        if (hasAvx2()) {
            const double first[3] = { r.r, r.g, r.b }, d[3] = { r.dr, r.dg, r.db };
            x = shadeSteps4(line, x, to, r.x0, double(r.steps), first, d);
        }
#endif
        for (; x <= to; ++x)
            line[x] = colourAt(x - r.x0);
        return;
    }
    std::fill(line + from, line + to + 1, colourAt(y - r.y0));
}

void GradientShader::shadeTriangle(const Triangle &t, QRgb *line, int y, int left, int right) const
{
    if (y < t.box.top() || y > t.box.bottom())
        return;
    const int boxLeft = std::max(left, t.box.left()), boxRight = std::min(right, t.box.right());
    if (boxLeft > boxRight)
        return;
    constexpr double eps = 1e-9;
    const double yc = y + 0.5;
    // Coverage is decided at pixel centres, colour taken at the pixel's own coordinate.
    auto inside = [&](int x) {
        const double xc = x + 0.5;
        const double w2 = t.a2 * xc + t.b2 * yc + t.k2, w3 = t.a3 * xc + t.b3 * yc + t.k3;
        return !(w2 < -eps || w3 < -eps || w2 + w3 > 1 + eps);
    };
    // The row's run inside the triangle, solved from the three weights and then settled by the
    // per-pixel test itself at its ends, so rounding in the solution cannot move an edge. Each
    // test is monotonic along the row, so the run is one interval whatever part is asked for.
    double from = boxLeft + 0.5, to = boxRight + 0.5;
    if (!clampToWeight(t.a2, t.b2 * yc + t.k2, -eps, 2, from, to)
        || !clampToWeight(t.a3, t.b3 * yc + t.k3, -eps, 2, from, to)
        || !clampToWeight(t.a2 + t.a3, (t.b2 + t.b3) * yc + t.k2 + t.k3, -2, 1 + eps, from, to))
        return;
    int first = std::max(boxLeft, static_cast<int>(std::ceil(from - 0.5)));
    int last = std::min(boxRight, static_cast<int>(std::floor(to - 0.5)));
    while (first > boxLeft && inside(first - 1))
        --first;
    while (first <= last && !inside(first))
        ++first;
    while (last < boxRight && inside(last + 1))
        ++last;
    while (last >= first && !inside(last))
        --last;
    const double rr = t.br * y, rg = t.bg * y, rb = t.bb * y;
    int x = first;
#if defined(__x86_64__)
    if (hasAvx2()) {
        const double a[3] = { t.ar, t.ag, t.ab }, row[3] = { rr, rg, rb },
                     k[3] = { t.kr, t.kg, t.kb };
        x = shadePlanes4(line, x, last, a, row, k);
    }
#endif
#if defined(__SSE2__)
    // Two pixels at a time, with the very operations of the plain loop below (no fused
    // multiply-add on this target), so both give the same bits.
    const __m128d ar = _mm_set1_pd(t.ar), ag = _mm_set1_pd(t.ag), ab = _mm_set1_pd(t.ab);
    const __m128d vr = _mm_set1_pd(rr), vg = _mm_set1_pd(rg), vb = _mm_set1_pd(rb);
    const __m128d kr = _mm_set1_pd(t.kr), kg = _mm_set1_pd(t.kg), kb = _mm_set1_pd(t.kb);
    const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(65535.0);
    auto byte = [&](__m128d c) {
        return _mm_srli_epi32(_mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(c, zero), top)), 8);
    };
    for (; x + 1 <= last; x += 2) {
        const __m128d xs = _mm_set_pd(double(x + 1), double(x));
        const __m128i r = byte(_mm_add_pd(_mm_add_pd(_mm_mul_pd(ar, xs), vr), kr));
        const __m128i g = byte(_mm_add_pd(_mm_add_pd(_mm_mul_pd(ag, xs), vg), kg));
        const __m128i b = byte(_mm_add_pd(_mm_add_pd(_mm_mul_pd(ab, xs), vb), kb));
        const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)),
            _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xff000000u))));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(line + x), px);
    }
#endif
    for (; x <= last; ++x)
        line[x] = toPixel(t.ar * x + rr + t.kr, t.ag * x + rg + t.kg, t.ab * x + rb + t.kb);
}

void shadeGradient(QImage &target, QPoint origin, const GradientMesh &mesh)
{
    if (target.depth() != 32)
        return;
    const GradientShader shader(mesh);
    const QRect area = shader.bounds().intersected(target.rect().translated(origin));
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y - origin.y())) - origin.x();
        shader.shadeRow(line, y, area.left(), area.right());
    }
}

} // namespace render
