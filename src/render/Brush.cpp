/*
 * Builds brush values, compares them and makes the pixel tiles for pattern and hatch fills. Each
 * factory starts from the default white solid brush and sets just the fields its kind needs. A
 * shaded pattern keeps its mesh in a block that copies of the brush share; patternImage() paints
 * that block's tile on first request, and patternFromOrigin() works from the same image.
 * hatchTile() turns the row bits of hatchRows() into an 8x8 image.
 */
#include "render/Brush.h"

#include <algorithm>

namespace render {

Brush Brush::solid(OleColor color)
{
    Brush b;
    b.m_color = color;
    return b;
}

Brush Brush::hatch(HatchStyle style, OleColor color)
{
    Brush b;
    b.m_kind = Kind::Hatch;
    b.m_color = color;
    // A style outside 0..5 goes to the nearer end, so 9 becomes DiagonalCross.
    b.m_hatch = static_cast<HatchStyle>(std::clamp(static_cast<int>(style), 0, 5));
    return b;
}

Brush Brush::pattern(const QImage &tile)
{
    if (tile.isNull())
        return null();
    Brush b;
    b.m_kind = Kind::Pattern;
    b.m_pattern = tile;
    return b;
}

Brush Brush::pattern(const QImage &tile, QPoint origin)
{
    Brush b = pattern(tile);
    // A null tile has come back as a null brush, which keeps its default origin.
    if (b.m_kind == Kind::Pattern)
        b.m_origin = origin;
    return b;
}

Brush Brush::shadedPattern(GradientMesh mesh, QSize size, QPoint origin)
{
    if (size.isEmpty())
        return null();
    Brush b;
    b.m_kind = Kind::Pattern;
    b.m_origin = origin;
    b.m_shaded = std::make_shared<Shaded>(std::move(mesh), size);
    return b;
}

QRgb Brush::shadedBackground()
{
    static const QRgb black = [] {
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(toQRgb(RGBColor(0, 0, 0)));
        // Read back from a filled pixel, so the value has the bits that an RGB32 tile holds in
        // memory.
        return *reinterpret_cast<const QRgb *>(one.constBits());
    }();
    return black;
}

const QImage &Brush::patternImage() const
{
    if (!m_shaded)
        return m_pattern;
    Shaded &shaded = *m_shaded;
    // Threads sharing the block may ask at the same time: one shades the tile while the others
    // wait for it.
    std::call_once(shaded.made, [&shaded] {
        QImage tile(shaded.size, QImage::Format_RGB32);
        tile.fill(toQRgb(RGBColor(0, 0, 0)));
        shadeGradient(tile, QPoint(0, 0), shaded.mesh);
        shaded.tile = std::move(tile);
    });
    return shaded.tile;
}

QImage Brush::patternFromOrigin() const
{
    const QImage &pattern = patternImage();
    if (m_origin.isNull() || pattern.isNull())
        return pattern;
    const int w = pattern.width(), h = pattern.height();
    // Shift the tile so that its pixel at the origin lands on (0, 0) of a tile of the same size.
    QImage shifted(pattern.size(), pattern.format());
    // The remainder takes the sign of the dividend, so w is added before the second one: x -3 with
    // a tile 8 wide gives -3, then 5.
    const int ox = ((m_origin.x() % w) + w) % w, oy = ((m_origin.y() % h) + h) % h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shifted.setPixel(x, y, pattern.pixel((x - ox + w) % w, (y - oy + h) % h));
    return shifted;
}

Brush Brush::null()
{
    Brush b;
    b.m_kind = Kind::Null;
    return b;
}

bool Brush::operator==(const Brush &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null:
        return true;
    case Kind::Solid:
        return m_color == other.m_color;
    case Kind::Hatch:
        return m_color == other.m_color && m_hatch == other.m_hatch;
    case Kind::Pattern:
        // Comparing the shared blocks avoids shading a tile. Brushes built separately from equal
        // meshes count as different.
        if (m_shaded || other.m_shaded)
            return m_shaded == other.m_shaded && m_origin == other.m_origin;
        // The cache key is shared by unmodified copies of an image; equal pixels in separately
        // made images do not match.
        return m_pattern.cacheKey() == other.m_pattern.cacheKey() && m_origin == other.m_origin;
    }
    return false;
}

const unsigned char *hatchRows(HatchStyle style)
{
    static const unsigned char rows[6][8] = {
        { 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00 }, // horizontal
        { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 }, // vertical
        { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 }, // forward diagonal
        { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 }, // backward diagonal
        { 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08 }, // cross
        { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 }, // diagonal cross
    };
    return rows[std::clamp(static_cast<int>(style), 0, 5)];
}

QImage hatchTile(HatchStyle style, QRgb ink, QRgb background)
{
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const unsigned char *rows = hatchRows(style);
    const QRgb inkP = qPremultiply(ink), backP = qPremultiply(background);
    for (int y = 0; y < 8; ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < 8; ++x)
            line[x] = (rows[y] & (0x80 >> x)) ? inkP : backP;
    }
    return tile;
}

} // namespace render
