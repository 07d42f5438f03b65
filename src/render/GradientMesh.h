#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

namespace render {

// msimg32's TRIVERTEX: a point and 16-bit colour channels (an 8-bit channel sits in the high
// byte, so 8-bit red r is r * 256).
struct TriVertex
{
    int32_t x = 0;
    int32_t y = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t alpha = 0;
};

// Indices into the vertex list, as GRADIENT_RECT and GRADIENT_TRIANGLE hold them.
struct GradientRect
{
    uint32_t upperLeft = 0;
    uint32_t lowerRight = 0;
};

struct GradientTriangle
{
    uint32_t vertex1 = 0;
    uint32_t vertex2 = 0;
    uint32_t vertex3 = 0;
};

// GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V, GRADIENT_FILL_TRIANGLE.
enum class GradientMode : int { RectH = 0, RectV = 1, Triangle = 2 };

// A validated gradient in device coordinates: every index is inside `vertices`, and only the
// list that `mode` names is used.
struct GradientMesh
{
    std::vector<TriVertex> vertices;
    std::vector<GradientRect> rects;
    std::vector<GradientTriangle> triangles;
    GradientMode mode = GradientMode::Triangle;

    QRect boundingRect() const; // the pixels the mesh can touch
};

// Paints the mesh into `target`, whose pixel (0, 0) is device point `origin`. Rectangles shade
// linearly from the first vertex's colour in their first pixel column (row) to the second
// vertex's colour in their last; triangles interpolate their corner colours. A pixel belongs to
// a primitive when its centre does; colours are taken at the pixel's own coordinate, so a pixel
// on a vertex has that vertex's colour exactly. `target` must be a 32-bit RGB or ARGB image.
void shadeGradient(QImage &target, QPoint origin, const GradientMesh &mesh);

// The pixels shadeGradient paints, one row piece at a time, so a fill can shade only the pixels
// it covers instead of a whole image of its box. The per-primitive set-up is done once here.
class GradientShader
{
public:
    explicit GradientShader(const GradientMesh &mesh);
    // Paints row y, columns left..right (inclusive), in mesh coordinates, exactly as
    // shadeGradient would; `line` points at column 0 of that row. Pixels no primitive covers
    // are left as they are.
    void shadeRow(QRgb *line, int y, int left, int right) const;
    // The pixels the mesh can touch.
    const QRect &bounds() const { return m_bounds; }

private:
    struct Rect
    {
        int x0, x1, y0, y1; // x1, y1 one past
        bool horizontal;
        double r, g, b, dr, dg, db; // first colour and the step to the last
        int steps;
    };
    struct Triangle
    {
        QRect box;
        double a2, b2, k2, a3, b3, k3; // barycentric weights of vertices 2 and 3
        double ar, br, kr, ag, bg, kg, ab, bb, kb; // colour planes
    };
    void shadeRect(const Rect &r, QRgb *line, int y, int left, int right) const;
    void shadeTriangle(const Triangle &t, QRgb *line, int y, int left, int right) const;

    std::vector<Rect> m_rects;
    std::vector<Triangle> m_triangles;
    QRect m_bounds;
};

} // namespace render
