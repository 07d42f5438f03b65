#pragma once

#include "render/PathData.h"

#include <QRegion>
#include <span>

namespace render {

// A box in GDI's convention: right and bottom lie one past the last covered pixel. An empty
// region has the box (0, 0, 0, 0).
struct BoxL
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const BoxL &) const = default;
    bool isEmpty() const { return right <= left || bottom <= top; }
    // The box moved by (dx, dy); an empty box stays as it is.
    BoxL moved(int dx, int dy) const
    {
        return isEmpty() ? *this : BoxL { left + dx, top + dy, right + dx, bottom + dy };
    }
};

// A set of device pixels. A pixel belongs to a region built from a polygon or path when its
// centre lies inside under the fill rule, the same rule by which the raster surface fills, so a
// region covers exactly the pixels that filling its path paints.
class Region
{
public:
    // GDI's CombineRgn modes (RGN_AND ... RGN_COPY).
    enum class Combine { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

    Region() = default;
    explicit Region(const QRegion &region)
        : m_region(region)
    { }
    // The pixels left..right-1, top..bottom-1 (the rectangle is sorted first).
    static Region fromRect(int left, int top, int right, int bottom);
    static Region fromPolygon(std::span<const QPoint> points, FillMode mode);
    // Every figure counts as closed, as filling closes them.
    static Region fromPath(const PathData &path, FillMode mode);
    static Region fromFlatPath(const FlatPath &path, FillMode mode);
    // fromPath(path, mode).box(), without keeping the pixels on the way.
    static BoxL boxOfPath(const PathData &path, FillMode mode);

    bool isEmpty() const { return m_region.isEmpty(); }
    bool contains(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    BoxL box() const;
    Region combined(const Region &other, Combine mode) const;
    void offset(int dx, int dy) { m_region.translate(dx, dy); }

    const QRegion &toQRegion() const { return m_region; }
    bool operator==(const Region &other) const { return m_region == other.m_region; }

private:
    QRegion m_region;
};

} // namespace render
