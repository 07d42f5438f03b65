#pragma once

#include "render/Color.h"
#include "render/GradientMesh.h"

#include <QImage>
#include <QPoint>
#include <memory>
#include <mutex>

namespace render {

// The six GDI hatch styles; the values are GDI's HS_* indices (FillStyle 2..7 minus 2).
enum class HatchStyle : int {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2, // "\" top-left to bottom-right
    BackwardDiagonal = 3, // "/"
    Cross = 4,
    DiagonalCross = 5,
};

// A brush as the drawing surface takes it. Hatch and pattern brushes tile from the device
// origin (0, 0) whatever the world transform, so adjacent objects' fills line up.
class Brush
{
public:
    enum class Kind { Null, Solid, Hatch, Pattern };

    // A white solid brush, GDI's default.
    Brush() = default;

    static Brush solid(OleColor color);
    static Brush hatch(HatchStyle style, OleColor color);
    // Tiles the image from the device origin. A null image makes a null brush.
    static Brush pattern(const QImage &tile);
    // Tiles the image with its top-left pixel at device point `origin`: the same fill as a
    // pattern as large as the area from (0, 0) to the tile's far corner, without that area.
    static Brush pattern(const QImage &tile, QPoint origin);
    // A pattern whose tile is `mesh` shaded over a black image of `size` (mesh coordinates are
    // the tile's), placed at `origin`. The tile is made only when someone asks for the image:
    // surfaces over images shade just the pixels a fill covers (see shadedMesh()).
    static Brush shadedPattern(GradientMesh mesh, QSize size, QPoint origin);
    static Brush null();

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    OleColor color() const { return m_color; }
    HatchStyle hatchStyle() const { return m_hatch; }
    const QImage &patternImage() const;
    // The mesh of a shaded pattern, else null.
    const GradientMesh *shadedMesh() const { return m_shaded ? &m_shaded->mesh : nullptr; }
    QSize patternSize() const { return m_shaded ? m_shaded->size : m_pattern.size(); }
    // The colour of the tile where no primitive of a shaded pattern paints.
    static QRgb shadedBackground();
    QPoint patternOrigin() const { return m_origin; }
    // The pattern as one tile that starts at the device origin (what formats without a brush
    // origin need).
    QImage patternFromOrigin() const;

    bool operator==(const Brush &other) const;

private:
    Kind m_kind = Kind::Solid;
    OleColor m_color = RGBColor(255, 255, 255);
    HatchStyle m_hatch = HatchStyle::Horizontal;
    struct Shaded
    {
        Shaded(GradientMesh m, QSize s)
            : mesh(std::move(m))
            , size(s)
        { }
        GradientMesh mesh;
        QSize size;
        std::once_flag made; // copies of a brush share one tile, made on first use
        QImage tile;
    };
    QImage m_pattern;
    QPoint m_origin;
    std::shared_ptr<Shaded> m_shaded;
};

// Row bits of GDI's 8x8 hatch tiles, most significant bit = leftmost pixel.
const unsigned char *hatchRows(HatchStyle style);

// The 8x8 tile of a hatch: `ink` where the hatch draws, `background` elsewhere (pass a
// transparent value for GDI's TRANSPARENT background mode).
QImage hatchTile(HatchStyle style, QRgb ink, QRgb background);

} // namespace render
