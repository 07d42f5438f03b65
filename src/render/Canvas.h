#pragma once

#include "base/CodeTables.h"
#include "base/FontSpec.h"
#include "render/DeviceContext.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace render {
class RasterDC;
}

// The page as drawing code and the shape tools see it: a drawing surface in canvas pixels plus
// the small picture-box state (draw width, style and mode, fill style and colour, fore colour,
// font, current point) that feedback drawing and selection marks use. The canvas widget
// implements it over its page surface; exports and tests use ImageCanvas.
class Canvas
{
public:
    // The picture-box drawing modes: values of the platform's mix modes.
    enum DrawModeValue : int16_t { MaskPenNot = 5, Invert = 6, CopyPen = 13 };

    virtual ~Canvas();

    // How a scene is shown on this canvas.
    struct View
    {
        // Canvas pixels per drawing unit.
        float zoom = 1.0f;
        // Outlines only: one-pixel pens, no fills.
        bool wireframe = false;
        // Objects drawn antialiased (the smooth view) instead of by the exact pixel rules.
        bool smooth = false;
        // The editor's page: drawing on it rebuilds each object's display points and keeps the
        // region the object covered, which hit testing, handles and selection boxes read. Exports
        // and previews draw at their own zoom and leave the objects as they were.
        bool keepsObjectState = false;
        // Selection marks add the centre cross, the skew arrows and the rotation knob only when
        // exactly one object is selected.
        bool singleSelection = false;
    };
    View view;

    virtual render::DeviceContext &dc() = 0;
    // The pixel surface under dc(), when the canvas draws on pixels of its own.
    virtual render::RasterDC *raster() { return nullptr; }
    // A canvas over the same pixels that draws only inside `clip`, with this canvas's view and
    // state; null when this canvas has no pixels to share. Bands that do not overlap may be
    // drawn at the same time on threads of their own while this canvas waits.
    std::unique_ptr<Canvas> band(const QRect &clip);
    // Makes what was drawn visible (the widget shows its back buffer; images need nothing).
    virtual void refresh() { }
    // Makes what was drawn inside `area` (canvas pixels) visible; feedback that touched only a
    // small part of the page shows without copying the whole page to the screen.
    virtual void refreshArea(const QRect &area)
    {
        (void)area;
        refresh();
    }
    // Clears the surface to its back colour (and background picture).
    virtual void Cls() = 0;
    // A number that changes whenever what Cls leaves on the surface would change (its size,
    // colour and picture); nullopt when the surface cannot tell, so pictures of it are not kept.
    virtual std::optional<uint64_t> backdropKey() const { return std::nullopt; }
    // Clears `area` as Cls clears it; false, with nothing done, when the surface cannot clear
    // part of itself alone.
    virtual bool clearArea(const QRect &area)
    {
        (void)area;
        return false;
    }
    // "Persistent image" mode: when off, feedback goes to the screen only.
    virtual void setAutoRedraw(bool) { }
    virtual void setCrosshairPointer() { }

    int16_t DrawWidth = 1;
    int16_t DrawStyle = 0; // solid; 2 dotted
    int16_t DrawMode = CopyPen;
    int16_t FillStyle = 1; // transparent
    OleColor FillColor = 0;
    OleColor ForeColor = 0;
    FontSpec font;
    float CurrentX = 0;
    float CurrentY = 0;

    // Picture-box figures in the state above; colour -1 means ForeColor.
    void Line(float x1, float y1, float x2, float y2, OleColor color = -1);
    // A segment from the current point, which then moves to (x, y).
    void LineTo(float x, float y, OleColor color = -1);
    // Outline box, or filled with the colour (not FillStyle) when `filled`.
    void Box(float x1, float y1, float x2, float y2, OleColor color = -1, bool filled = false);
    // Boxes filled with the colour, each drawn as Box draws one, with the pen and brush made once
    // for all of them: a selection of a million objects has four million corner boxes.
    struct Corners
    {
        float x1, y1, x2, y2;
    };
    void FilledBoxes(std::span<const Corners> boxes, OleColor color);
    // Circle outline in the colour, filled by FillStyle and FillColor.
    void Circle(float x, float y, float radius, OleColor color = -1);

    // The plain state drawing starts from: copy mode, solid one-pixel pen, no fill, the current
    // point at the origin, on this canvas and its surface alike.
    void resetDrawingState();

    // Applies DrawWidth, DrawStyle, DrawMode and the colour to the surface's pen and mix mode,
    // and FillStyle/FillColor to its brush.
    void applyPenAndBrush(OleColor color);

private:
    // One box as Box draws it, in the pen and brush the surface has.
    void drawBox(const Corners &box);
};

// A canvas over a surface someone else owns (a vector export, a printer page); Cls does nothing.
class SurfaceCanvas : public Canvas
{
public:
    explicit SurfaceCanvas(render::DeviceContext &dc)
        : m_dc(dc)
    { }
    render::DeviceContext &dc() override { return m_dc; }
    void Cls() override { }

private:
    render::DeviceContext &m_dc;
};

// A canvas over an image of its own, for exports, previews and tests.
class ImageCanvas : public Canvas
{
public:
    ImageCanvas(int width, int height, OleColor backColor = 0xFFFFFF);
    ~ImageCanvas() override;
    render::DeviceContext &dc() override;
    render::RasterDC *raster() override { return m_dc.get(); }
    void Cls() override;
    // A plain colour: its pictures can be kept and its parts cleared, as the editor's page's.
    std::optional<uint64_t> backdropKey() const override;
    bool clearArea(const QRect &area) override;
    // The pixels drawn so far.
    const QImage &image() const;
    OleColor backColor() const { return m_backColor; }

private:
    std::unique_ptr<render::RasterDC> m_dc;
    OleColor m_backColor;
};
