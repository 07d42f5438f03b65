#pragma once

#include "canvas/feedbacklayer.h"
#include "render/Canvas.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace render {
class RasterDC;
class ShapeCache;
}

// The page surface (PicCanvas) and the hidden export surface (picHidden): a widget showing a
// persistent back buffer. The document is drawn into the buffer through dc(); the tools'
// rubber bands, frames and handles and the selection marks go on feedback(), a layer over a
// copy of it, and paintEvent only copies that layer to the screen, so uncovering the window
// costs no redraw. Mouse and key events are handed to the owner in the terms of the drawing
// code: canvas pixels, button bits 1/2/4 and shift bits 1/2/4.
class PageSurface : public QWidget, public Canvas
{
    Q_OBJECT
public:
    explicit PageSurface(QWidget *parent = nullptr);
    ~PageSurface() override;

    // Resizes the back buffer (its content is lost, cleared to the back colour).
    void setSurfaceSize(QSize size);
    QSize surfaceSize() const { return m_buffer.size(); }

    OleColor backColor() const { return m_backColor; }
    void setBackColor(OleColor color) { m_backColor = color; }
    // The page's background picture, drawn stretched over the surface on every Cls; null for
    // none.
    void setBackPicture(QImage picture) { m_backPicture = std::move(picture); }
    const QImage &backPicture() const { return m_backPicture; }

    render::DeviceContext &dc() override;
    render::RasterDC *raster() override { return m_dc.get(); }
    // With a feedback layer, the layer takes the new picture and shows it with the selection
    // marks; the tool that draws on it puts back what it keeps on show.
    void refresh() override;
    void refreshArea(const QRect &area) override;
    void Cls() override;
    std::optional<uint64_t> backdropKey() const override;
    bool clearArea(const QRect &area) override;
    void setCrosshairPointer() override { setCursor(Qt::CrossCursor); }

    // Makes `picture` what the surface shows, at the picture's size; a null picture empties the
    // surface (1 x 1, back colour). The hidden surface keeps an export's or a print's picture.
    void setPicture(const QImage &picture);

    // Makes the surface keep the pixel spans of the shapes it draws, up to `budgetBytes`, so a
    // repaint finds again only those of shapes that changed. The page does; a surface that
    // draws one export or print does not.
    void keepShapes(size_t budgetBytes);
    const std::shared_ptr<render::ShapeCache> &shapesKept() const { return m_shapes; }
    // What the page keeps: room for the shapes of a page of some 30 000 objects drawn exact,
    // or 10 000 drawn smooth (whose edges keep their coverage). Past that a full repaint finds
    // the shapes it drew first and works the others out again.
    static constexpr size_t kPageShapeBytes = size_t(160) << 20;

    // A deep copy of the document's picture (the painter keeps drawing into the buffer itself).
    QImage image() const { return m_buffer.copy(); }
    // The document's picture: the drawing alone.
    const QImage &buffer() const { return m_buffer; }
    // The layer the tools draw their feedback on, made on first use: from then on it is what
    // the screen shows. The page has one; a surface that only keeps an export's or a print's
    // picture has none, so its picture is not held twice.
    FeedbackLayer &feedback();
    // What the screen shows.
    const QImage &screen() const { return m_feedback ? m_feedback->image() : m_buffer; }

    // The platform's key to the key code the drawing code uses (arrows 37 to 40, Delete 46,
    // letters as their capitals, "*" 106); 0 for keys without one.
    static int16_t vbKeyCode(int qtKey);
    static int16_t vbShift(Qt::KeyboardModifiers modifiers);
    static int16_t vbButtons(Qt::MouseButtons buttons);

    // Asked for each key typed on the page before the window's shortcuts see it (the code the
    // drawing code knows it by): true keeps the key for the page.
    std::function<bool(int16_t keyCode)> wantsKey;

signals:
    void pageMouseDown(int16_t button, int16_t shift, float x, float y);
    void pageMouseMove(int16_t button, int16_t shift, float x, float y);
    void pageMouseUp(int16_t button, int16_t shift, float x, float y);
    void pageDoubleClick();
    void pageKeyDown(int16_t keyCode, int16_t shift);
    void pageKeyUp(int16_t keyCode, int16_t shift);
    void pageLostFocus();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QImage m_buffer;
    std::unique_ptr<render::RasterDC> m_dc; // draws into m_buffer; rebuilt when it is resized
    OleColor m_backColor = 0xFFFFFF;
    QImage m_backPicture;
    std::shared_ptr<render::ShapeCache> m_shapes;
    std::unique_ptr<FeedbackLayer> m_feedback;
};
