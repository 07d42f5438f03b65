#include "render/WideStroke.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace render {

namespace {

    // Aliased fills sample a pixel a hair above and left of its centre; strokes follow the same
    // rule so a stroke and a fill of the same edge meet without a gap or an extra row.
    constexpr double kSampleBias = 1.0 / 64;

    // ceil and floor into [lo, hi], without the library calls (the values are clamped first, so
    // truncation is defined).
    int ceilWithin(double v, double lo, double hi)
    {
        v = std::clamp(v, lo, hi);
        const int i = static_cast<int>(v);
        return i + (i < v);
    }
    int floorWithin(double v, double lo, double hi)
    {
        v = std::clamp(v, lo, hi);
        const int i = static_cast<int>(v);
        return i - (i > v);
    }

    // Pixel coordinates are far from where x * x overflows, which is all std::hypot guards
    // against, at several times the cost.
    double distance(QPointF a, QPointF b)
    {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        return std::sqrt(dx * dx + dy * dy);
    }

} // namespace

void WideStroker::begin(int width, std::span<const int> dashes, const QRect &clip)
{
    m_radius = std::max(width, 1) / 2.0;
    m_dashes.assign(dashes.begin(), dashes.end());
    // A pattern must advance: with no positive length at all the pen draws solid.
    if (std::none_of(m_dashes.begin(), m_dashes.end(), [](int d) { return d > 0; }))
        m_dashes.clear();
    else if (m_dashes.size() % 2 == 1)
        m_dashes.insert(m_dashes.end(), dashes.begin(), dashes.end());
    m_clipLeft = clip.left();
    m_clipTop = clip.top();
    m_clipRight = clip.right();
    m_clipBottom = clip.bottom();
    const double margin = m_radius + 2;
    m_reach = QRectF(m_clipLeft - margin, m_clipTop - margin,
        m_clipRight - m_clipLeft + 1 + 2 * margin, m_clipBottom - m_clipTop + 1 + 2 * margin);
    m_rowMin = m_colMin = std::numeric_limits<int>::max();
    m_rowMax = m_colMax = std::numeric_limits<int>::min();
    m_rawCount = 0;
    m_coverage = nullptr;
}

void WideStroker::beginCoverage(
    int width, std::span<const int> dashes, const QRect &box, uint8_t *mask, std::ptrdiff_t stride)
{
    begin(width, dashes, box);
    m_coverage = mask;
    m_coverageStride = stride;
}

void WideStroker::addFigure(std::span<const QPointF> points, bool closed)
{
    // Coverage is measured from pixel centres as they are: a line through them covers its
    // pixels wholly.
    const double bias = m_coverage ? 0.0 : kSampleBias;
    m_points.clear();
    for (const QPointF &p : points)
        m_points.emplace_back(p.x() + bias, p.y() + bias);
    addFigurePoints(closed);
}

void WideStroker::addFigure(std::span<const QPoint> points, bool closed)
{
    const double bias = m_coverage ? 0.0 : kSampleBias;
    m_points.clear();
    for (const QPoint &p : points)
        m_points.emplace_back(p.x() + bias, p.y() + bias);
    addFigurePoints(closed);
}

void WideStroker::addFigurePoints(bool closed)
{
    if (m_points.empty())
        return;
    // Every figure starts its dash pattern afresh.
    m_dash = { 0, m_dashes.empty() ? 0.0 : double(m_dashes[0]) };
    m_continuing = false;
    if (m_points.size() == 1) {
        addSegment(m_points[0], m_points[0]);
        return;
    }
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        addSegment(m_points[i], m_points[i + 1]);
    if (closed && m_points.front() != m_points.back())
        addSegment(m_points.back(), m_points.front());
}

void WideStroker::addSegment(QPointF a, QPointF b)
{
    if (m_dashes.empty()) {
        // A joint's disc is the end disc of the segment before it.
        addCapsule(a, b, !m_continuing);
        m_continuing = true;
        return;
    }
    const double fullLength = distance(a, b);
    // Only the part that can reach the clip is walked; the rest just moves the pattern on.
    auto skip = [this](double distance) {
        if (distance <= 0)
            return;
        m_dash.skip(m_dashes, distance);
        m_continuing = false;
    };
    double t0 = 0, t1 = 1;
    // With both ends inside, clipping would keep all of the segment.
    const double left = m_reach.left(), right = m_reach.right(), top = m_reach.top(),
                 bottom = m_reach.bottom();
    const bool inside = a.x() >= left && a.x() <= right && b.x() >= left && b.x() <= right
        && a.y() >= top && a.y() <= bottom && b.y() >= top && b.y() <= bottom;
    if (!inside && fullLength > 0 && !clipSegment(a, b, m_reach, t0, t1)) {
        skip(fullLength);
        return;
    }
    skip(t0 * fullLength);
    walkDashes(a + (b - a) * t0, a + (b - a) * t1);
    skip((1 - t1) * fullLength);
}

void WideStroker::walkDashes(QPointF a, QPointF b)
{
    const double length = distance(a, b);
    double at = 0;
    // Walk the pattern along the segment; the pen is down on even entries.
    for (;;) {
        while (m_dash.left <= 0) {
            if (++m_dash.index == m_dashes.size())
                m_dash.index = 0;
            m_dash.left = m_dashes[m_dash.index];
        }
        const bool down = m_dash.index % 2 == 0;
        const double step = std::min(m_dash.left, length - at);
        if (down && (step > 0 || length == 0)) {
            const double t0 = length > 0 ? at / length : 0,
                         t1 = length > 0 ? (at + step) / length : 0;
            addCapsule(a + (b - a) * t0, a + (b - a) * t1, !(m_continuing && at == 0));
        }
        at += step;
        m_dash.left -= step;
        m_continuing = down && m_dash.left > 0;
        if (at >= length)
            return;
    }
}

// The pixels whose sample points lie within the radius of segment a-b: per row, the union of
// the two end discs and the band along the segment, which is one interval as the shape is convex.
void WideStroker::addCapsule(QPointF a, QPointF b, bool startDisc)
{
    if (m_coverage) {
        coverCapsule(a, b);
        return;
    }
    const double r = m_radius, r2 = r * r;
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const int rowFirst = ceilWithin(std::min(ay, by) - r - 0.5, m_clipTop, m_clipBottom + 1);
    const int rowLast = floorWithin(std::max(ay, by) + r - 0.5, m_clipTop - 1, m_clipBottom);
    if (rowFirst > rowLast || std::max(ax, bx) + r < m_clipLeft
        || std::min(ax, bx) - r > m_clipRight + 1)
        return;
    // The band is bounded by two lines across the segment (through a and b) and two along it
    // (at distance r). On row yc each bound is x = x0 + slope * yc, found once here:
    //   across: (x - ax) dx + (yc - ay) dy = 0 (or = |d|^2 through b);
    //   along:  dx (yc - ay) - dy (x - ax) = -/+ r |d|.
    const bool band = length2 > 0;
    const bool vertical = dx == 0, horizontal = dy == 0;
    double acrossSlope = 0, acrossA = 0, acrossB = 0, alongSlope = 0, alongLo = 0, alongHi = 0;
    if (band) {
        const double reach = r * std::sqrt(length2);
        if (!vertical) {
            acrossSlope = -dy / dx;
            acrossA = ax + ay * dy / dx;
            acrossB = acrossA + length2 / dx;
        }
        if (!horizontal) {
            alongSlope = dx / dy;
            alongLo = ax - ay * dx / dy - reach / dy;
            alongHi = ax - ay * dx / dy + reach / dy;
        }
    }
    const double yLo = std::min(ay, by), yHi = std::max(ay, by);
    const bool discA = startDisc || !band;
    // At most one span a row: room for them all is made once.
    const size_t rows = static_cast<size_t>(rowLast - rowFirst + 1);
    if (m_raw.size() < m_rawCount + rows)
        m_raw.resize(std::max(2 * m_raw.size(), m_rawCount + rows));
    PixelSpan *const first = m_raw.data() + m_rawCount;
    PixelSpan *out = first;
    const double loMin = m_clipLeft, loMax = m_clipRight + 1, hiMin = m_clipLeft - 1,
                 hiMax = m_clipRight;
    int colMin = m_colMin, colMax = m_colMax;
    // `bandRow(yc, l, h)` gives the band's interval on a row; one loop for each shape of band.
    auto rowsWith = [&](auto bandRow) {
        for (int y = rowFirst; y <= rowLast; ++y) {
            const double yc = y + 0.5;
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            auto disc = [&](double cx, double cy) {
                const double h2 = r2 - (yc - cy) * (yc - cy);
                if (h2 >= 0) {
                    const double h = std::sqrt(h2);
                    lo = std::min(lo, cx - h);
                    hi = std::max(hi, cx + h);
                }
            };
            if (discA && yc - ay <= r && ay - yc <= r)
                disc(ax, ay);
            if (band) {
                if (yc - by <= r && by - yc <= r)
                    disc(bx, by);
                double l = -std::numeric_limits<double>::infinity(), h = -l;
                bandRow(yc, l, h);
                if (l <= h) {
                    lo = std::min(lo, l);
                    hi = std::max(hi, h);
                }
            }
            if (lo > hi)
                continue;
            // Pixel x is in when its centre x + 0.5 is within [lo, hi].
            const int x0 = ceilWithin(lo - 0.5, loMin, loMax);
            const int x1 = floorWithin(hi - 0.5, hiMin, hiMax) + 1;
            if (x0 >= x1)
                continue;
            colMin = std::min(colMin, x0);
            colMax = std::max(colMax, x1);
            *out++ = { y, x0, x1 };
        }
    };
    if (!band) {
        rowsWith([](double, double &, double &) {});
    } else if (vertical) {
        // Across bounds are rows: the band is the column ax +/- r between the ends.
        rowsWith([&](double yc, double &l, double &h) {
            if (yc < yLo || yc > yHi)
                l = 1, h = 0;
            else
                l = ax - r, h = ax + r;
        });
    } else if (horizontal) {
        rowsWith([&](double yc, double &l, double &h) {
            if (std::abs(yc - ay) > r)
                l = 1, h = 0;
            else
                l = std::min(acrossA, acrossB), h = std::max(acrossA, acrossB);
        });
    } else {
        // Adding the same amount keeps two bounds in order, so which is the lower is known.
        const double acrossLo = std::min(acrossA, acrossB), acrossHi = std::max(acrossA, acrossB);
        const double alongMin = std::min(alongLo, alongHi), alongMax = std::max(alongLo, alongHi);
        rowsWith([&](double yc, double &l, double &h) {
            const double c = acrossSlope * yc, g = alongSlope * yc;
            l = std::max(acrossLo + c, alongMin + g);
            h = std::min(acrossHi + c, alongMax + g);
        });
    }
    if (out == first)
        return;
    // Rows come in order.
    m_rawCount += static_cast<size_t>(out - first);
    m_rowMin = std::min(m_rowMin, first->y);
    m_rowMax = std::max(m_rowMax, out[-1].y);
    m_colMin = colMin;
    m_colMax = colMax;
}

// Every pixel whose centre lies within the radius plus half a pixel of segment a-b, a row at a
// time between the capsule's outer edges; coverage falls from full to none over the pixel
// either side of the stroke's true edge.
void WideStroker::coverCapsule(QPointF a, QPointF b)
{
    const double r = m_radius;
    const double outer = r + 0.5, outer2 = outer * outer;
    const double inner = r - 0.5, inner2 = inner > 0 ? inner * inner : -1.0;
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double invLength2 = length2 > 0 ? 1 / length2 : 0;
    const int rowFirst = ceilWithin(std::min(ay, by) - outer - 0.5, m_clipTop, m_clipBottom + 1);
    const int rowLast = floorWithin(std::max(ay, by) + outer - 0.5, m_clipTop - 1, m_clipBottom);
    if (rowFirst > rowLast || std::max(ax, bx) + outer < m_clipLeft
        || std::min(ax, bx) - outer > m_clipRight + 1)
        return;
    const double length = std::sqrt(length2);
    for (int y = rowFirst; y <= rowLast; ++y) {
        const double yc = y + 0.5;
        // The capsule's extent on this row: its box, narrowed to the band along a slanted
        // segment (|cross| <= outer * length) so a long diagonal is not walked as its box.
        double lo = std::min(ax, bx) - outer, hi = std::max(ax, bx) + outer;
        if (dy != 0 && dx != 0) {
            // cross(x) = dx (yc - ay) - dy (x - ax), linear in x.
            const double atZero = dx * (yc - ay) + dy * ax;
            const double x1 = (atZero - outer * length) / dy, x2 = (atZero + outer * length) / dy;
            lo = std::max(lo, std::min(x1, x2));
            hi = std::min(hi, std::max(x1, x2));
        }
        const int x0 = ceilWithin(lo - 0.5, m_clipLeft, m_clipRight + 1);
        const int x1 = floorWithin(hi - 0.5, m_clipLeft - 1, m_clipRight);
        uint8_t *row = m_coverage + (y - m_clipTop) * m_coverageStride - m_clipLeft;
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5 - ax, py = yc - ay;
            const double t = std::clamp((px * dx + py * dy) * invLength2, 0.0, 1.0);
            const double ex = px - t * dx, ey = py - t * dy;
            const double d2 = ex * ex + ey * ey;
            if (d2 >= outer2)
                continue;
            // Rounded by adding a half and truncating: the value is never negative.
            const uint8_t c = d2 <= inner2
                ? uint8_t(255)
                : uint8_t(255 * std::min(1.0, outer - std::sqrt(d2)) + 0.5);
            row[x] = std::max(row[x], c);
        }
    }
}

namespace {

    // Sets bits [from, to) of a row of 64-bit words; to > from.
    void setBits(std::uint64_t *row, int from, int to)
    {
        const int first = from >> 6, last = (to - 1) >> 6;
        const std::uint64_t head = ~std::uint64_t(0) << (from & 63);
        const std::uint64_t tail = ~std::uint64_t(0) >> (63 - ((to - 1) & 63));
        if (first == last) {
            row[first] |= head & tail;
            return;
        }
        row[first] |= head;
        std::fill(row + first + 1, row + last, ~std::uint64_t(0));
        row[last] |= tail;
    }

} // namespace

const std::vector<PixelSpan> &WideStroker::finish()
{
    m_merged.clear();
    if (m_rawCount == 0)
        return m_merged;
    const size_t rows = static_cast<size_t>(m_rowMax - m_rowMin + 1);
    // One bit more than the width, so every run ends inside its row.
    const size_t words = static_cast<size_t>(m_colMax - m_colMin) / 64 + 1;
    // A small stroke (a text's outline) piles tens of spans on a row: marking them in a bit mask
    // and reading the runs back is cheaper than sorting them, as long as the mask is no bigger
    // than the spans themselves.
    if (rows * words <= std::max<size_t>(1024, 2 * m_rawCount))
        mergeByMask(rows, words);
    else
        mergeBySort(rows);
    return m_merged;
}

void WideStroker::mergeByMask(size_t rows, size_t words)
{
    m_mask.assign(rows * words, 0);
    for (const PixelSpan &s : std::span(m_raw.data(), m_rawCount))
        setBits(m_mask.data() + static_cast<size_t>(s.y - m_rowMin) * words, s.x0 - m_colMin,
            s.x1 - m_colMin);
    for (size_t row = 0; row < rows; ++row) {
        const std::uint64_t *mask = m_mask.data() + row * words;
        const int y = m_rowMin + static_cast<int>(row);
        size_t w = 0;
        std::uint64_t bits = mask[0];
        for (;;) {
            while (bits == 0) {
                if (++w == words)
                    break;
                bits = mask[w];
            }
            if (bits == 0)
                break;
            const int from = std::countr_zero(bits);
            const int x0 = m_colMin + static_cast<int>(w * 64) + from;
            std::uint64_t gaps = ~bits & (~std::uint64_t(0) << from);
            while (gaps == 0)
                gaps = ~mask[++w];
            const int to = std::countr_zero(gaps);
            m_merged.push_back({ y, x0, m_colMin + static_cast<int>(w * 64) + to });
            bits = mask[w] & (~std::uint64_t(0) << to);
        }
    }
}

void WideStroker::mergeBySort(size_t rows)
{
    // Bucket the spans by row (counting sort), then order and merge each row's few spans.
    m_rowStart.assign(rows + 1, 0);
    for (const PixelSpan &s : std::span(m_raw.data(), m_rawCount))
        ++m_rowStart[static_cast<size_t>(s.y - m_rowMin) + 1];
    for (size_t i = 1; i <= rows; ++i)
        m_rowStart[i] += m_rowStart[i - 1];
    m_sorted.resize(m_rawCount);
    for (const PixelSpan &s : std::span(m_raw.data(), m_rawCount))
        m_sorted[static_cast<size_t>(m_rowStart[static_cast<size_t>(s.y - m_rowMin)]++)] = s;
    // m_rowStart[i] now holds the end of row i, which is where row i + 1 begins.
    size_t begin = 0;
    for (size_t row = 0; row < rows; ++row) {
        const size_t end = static_cast<size_t>(m_rowStart[row]);
        if (begin == end)
            continue;
        auto first = m_sorted.begin() + static_cast<std::ptrdiff_t>(begin);
        auto last = m_sorted.begin() + static_cast<std::ptrdiff_t>(end);
        std::sort(first, last, [](const PixelSpan &a, const PixelSpan &b) { return a.x0 < b.x0; });
        PixelSpan current = *first;
        for (auto it = first + 1; it != last; ++it) {
            if (it->x0 <= current.x1) {
                current.x1 = std::max(current.x1, it->x1);
            } else {
                m_merged.push_back(current);
                current = *it;
            }
        }
        m_merged.push_back(current);
        begin = end;
    }
}

} // namespace render
