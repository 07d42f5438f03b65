#include "canvas/feedbacklayer.h"

#include "render/RasterDC.h"

#include <QWidget>
#include <cstring>

FeedbackLayer::FeedbackLayer(const QImage &document, QWidget &widget)
    : m_document(document)
    , m_widget(widget)
{
    Cls();
}

FeedbackLayer::~FeedbackLayer() = default;

render::DeviceContext &FeedbackLayer::dc()
{
    return *m_dc;
}

void FeedbackLayer::refresh()
{
    m_widget.update();
}

void FeedbackLayer::refreshArea(const QRect &area)
{
    m_widget.update(area);
}

void FeedbackLayer::Cls()
{
    const bool sameShape = m_dc && m_image.size() == m_document.size()
        && m_image.format() == m_document.format()
        && m_image.bytesPerLine() == m_document.bytesPerLine();
    if (sameShape) {
        m_dc->editPixels([this](QImage &image) {
            std::memcpy(image.bits(), m_document.constBits(), size_t(image.sizeInBytes()));
        });
    } else {
        // The surface must be released before the image it draws on is replaced.
        m_dc.reset();
        m_image = m_document.copy();
        m_dc = std::make_unique<render::RasterDC>(m_image);
    }
    // Whatever a tool left behind, the marks start from the plain copy mode.
    resetDrawingState();
    if (drawMarks)
        drawMarks(*this);
    m_widget.update();
}

void FeedbackLayer::setCrosshairPointer()
{
    m_widget.setCursor(Qt::CrossCursor);
}
