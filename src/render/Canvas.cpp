/*
 * Draws picture-box figures by turning the state fields into a pen, brush and mix mode and passing
 * whole-pixel coordinates to the device context. The figure functions call applyPenAndBrush()
 * first, so changes to the fields take effect at the next figure, and they leave a current point
 * for LineTo() to go on from. band() makes a second canvas over the same pixels, and ImageCanvas
 * brings a raster surface of its own.
 */
#include "render/Canvas.h"

#include "base/VbConvert.h"
#include "render/RasterDC.h"
#include "render/StylePen.h"

#include <QPoint>
#include <array>
#include <cmath>

Canvas::~Canvas() = default;

namespace {
int px(float v)
{
    return static_cast<int>(vb::roundHalfEven(v));
}
} // namespace

namespace {

// One band of a canvas: its own surface over the shared pixels, the owner's view and state.
class BandCanvas final : public Canvas
{
public:
    // Copying the owner takes its view and state as they are now; later changes on either side do
    // not reach the other.
    BandCanvas(const Canvas &owner, std::unique_ptr<render::RasterDC> surface)
        : Canvas(owner)
        , m_dc(std::move(surface))
    { }
    render::DeviceContext &dc() override { return *m_dc; }
    render::RasterDC *raster() override { return m_dc.get(); }
    // The owner clears the page before its bands are drawn.
    void Cls() override { }

private:
    std::unique_ptr<render::RasterDC> m_dc;
};

} // namespace

std::unique_ptr<Canvas> Canvas::band(const QRect &clip)
{
    render::RasterDC *surface = raster();
    if (!surface)
        return nullptr;
    return std::make_unique<BandCanvas>(*this, surface->twin(clip));
}

void Canvas::resetDrawingState()
{
    DrawWidth = 1;
    DrawStyle = 0;
    DrawMode = CopyPen;
    FillStyle = 1;
    CurrentX = 0;
    CurrentY = 0;
    // The field alone would reach the surface only with the next figure.
    dc().setRop2(render::Rop2::CopyPen);
}

void Canvas::applyPenAndBrush(OleColor color)
{
    render::DeviceContext &d = dc();
    // The -1 marker is replaced before resolving, which would turn it into an ordinary colour.
    const OleColor c = render::resolveColor(color == -1 ? ForeColor : color);
    const int width = std::max<int>(1, DrawWidth);
    // Style 5 draws no outline. Dashed pens are one pixel wide whatever DrawWidth says.
    if (DrawStyle == 5)
        d.setPen(render::Pen::null());
    else if (std::vector<int> dashes = lmnStuff::PictureBoxDashes(DrawStyle); !dashes.empty())
        d.setPen(render::Pen::dashed(c, 1, std::move(dashes)));
    else
        d.setPen(render::Pen::solid(c, width));
    d.setRop2(static_cast<render::Rop2>(DrawMode));
    const OleColor fill = render::resolveColor(FillColor);
    // Styles 2 to 7 become hatches 0 to 5, so 4 gives ForwardDiagonal; 1 and values outside 0..7
    // leave the inside unpainted.
    if (FillStyle == 0)
        d.setBrush(render::Brush::solid(fill));
    else if (FillStyle >= 2 && FillStyle <= 7)
        d.setBrush(render::Brush::hatch(static_cast<render::HatchStyle>(FillStyle - 2), fill));
    else
        d.setBrush(render::Brush::null());
}

void Canvas::Line(float x1, float y1, float x2, float y2, OleColor color)
{
    applyPenAndBrush(color);
    dc().moveTo(px(x1), px(y1));
    dc().lineTo(px(x2), px(y2));
    CurrentX = x2;
    CurrentY = y2;
}

void Canvas::LineTo(float x, float y, OleColor color)
{
    Line(CurrentX, CurrentY, x, y, color);
}

void Canvas::Box(float x1, float y1, float x2, float y2, OleColor color, bool filled)
{
    if (filled) {
        const Corners box { x1, y1, x2, y2 };
        FilledBoxes(std::span(&box, 1), color);
        return;
    }
    applyPenAndBrush(color);
    if (FillStyle == 1)
        dc().setBrush(render::Brush::null());
    drawBox({ x1, y1, x2, y2 });
}

void Canvas::FilledBoxes(std::span<const Corners> boxes, OleColor color)
{
    applyPenAndBrush(color);
    // Replaces the brush just chosen from FillStyle; the pen stays.
    dc().setBrush(render::Brush::solid(render::resolveColor(color == -1 ? ForeColor : color)));
    for (const Corners &box : boxes)
        drawBox(box);
}

void Canvas::drawBox(const Corners &box)
{
    // Corners may come in either order. For x from 2 to 5 the call gets 2 and 6, because
    // rectangle() leaves out its right edge.
    const int l = std::min(px(box.x1), px(box.x2)), r = std::max(px(box.x1), px(box.x2));
    const int t = std::min(px(box.y1), px(box.y2)), b = std::max(px(box.y1), px(box.y2));
    // A picture box's box covers both corner pixels.
    dc().rectangle(l, t, r + 1, b + 1);
    CurrentX = box.x2;
    CurrentY = box.y2;
}

void Canvas::Circle(float x, float y, float radius, OleColor color)
{
    applyPenAndBrush(color);
    const int r = px(radius);
    // A radius of 3 about 10 passes 7 and 14, which covers pixels 7 to 13, the same number on both
    // sides of the centre.
    dc().ellipse(px(x) - r, px(y) - r, px(x) + r + 1, px(y) + r + 1);
    CurrentX = x;
    CurrentY = y;
}

ImageCanvas::ImageCanvas(int width, int height, OleColor backColor)
    : m_dc(std::make_unique<render::RasterDC>(
        QSize(std::max(1, width), std::max(1, height)), render::resolveColor(backColor)))
    , m_backColor(backColor)
{ }

ImageCanvas::~ImageCanvas() = default;

render::DeviceContext &ImageCanvas::dc()
{
    return *m_dc;
}

const QImage &ImageCanvas::image() const
{
    return m_dc->image();
}

void ImageCanvas::Cls()
{
    m_dc->clear(render::resolveColor(m_backColor));
}

std::optional<uint64_t> ImageCanvas::backdropKey() const
{
    const QImage &image = m_dc->image();
    // Cls() depends on these values alone, so drawing leaves the key as it was.
    return qHashMulti(0x1A6Eu, m_backColor, image.width(), image.height(), int(image.format()));
}

bool ImageCanvas::clearArea(const QRect &area)
{
    m_dc->clear(render::resolveColor(m_backColor), area);
    CurrentX = 0;
    CurrentY = 0;
    return true;
}
