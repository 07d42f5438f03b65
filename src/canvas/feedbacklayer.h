#pragma once

#include "render/Canvas.h"

#include <QImage>
#include <functional>
#include <memory>

class QWidget;

namespace render {
class RasterDC;
}

// What the page shows over the document's picture: rubber bands, edit frames, handles and the
// selection marks. It draws on a picture of its own that starts as a copy of the document's, so
// an inverted band still shows against the drawing beneath it, while nothing a tool draws (nor
// the mode it leaves behind) can reach the document's pixels or the page's cache of them.
class FeedbackLayer : public Canvas
{
public:
    // `document` is the document's picture; `widget` shows this layer.
    FeedbackLayer(const QImage &document, QWidget &widget);
    ~FeedbackLayer() override;

    render::DeviceContext &dc() override;
    render::RasterDC *raster() override { return m_dc.get(); }
    void refresh() override;
    void refreshArea(const QRect &area) override;
    // Takes the feedback away: the layer shows the document's picture again, with the
    // selection marks.
    void Cls() override;
    void setCrosshairPointer() override;

    // What the page shows.
    const QImage &image() const { return m_image; }

    // Draws the selection marks on the layer; called by every Cls.
    std::function<void(Canvas &)> drawMarks;

private:
    const QImage &m_document;
    QWidget &m_widget;
    QImage m_image;
    std::unique_ptr<render::RasterDC> m_dc;
};
