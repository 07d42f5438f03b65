/*
 * Keeps a page as a persistent RGB32 image behind a widget and turns Qt input events into signals
 * carrying the drawing code's own numbers. Drawing goes through dc() into m_buffer, refresh() or
 * refreshArea() brings it on show, and paintEvent copies whatever screen() returns. The device
 * context draws on the buffer it was built for, so code that replaces the buffer drops the context
 * first, then builds a new one and hands it the shape cache again.
 */
#include "canvas/pagesurface.h"

#include "output/ImageExport.h"
#include "render/Color.h"
#include "render/RasterDC.h"
#include "render/ShapeCache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PageSurface::PageSurface(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers the whole exposed rectangle with image pixels, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The buffer is still null here, so 1 x 1 counts as a change and the first device context gets
    // built; dc() dereferences it without a test.
    setSurfaceSize(QSize(1, 1));
}

// Defined here because the header only forward-declares RasterDC, and unique_ptr needs the
// complete type to delete it.
PageSurface::~PageSurface() = default;

void PageSurface::setSurfaceSize(QSize size)
{
    // A QImage with an empty side would be null, so each side is at least 1: 0 x 300 becomes 1 x
    // 300.
    size = size.expandedTo(QSize(1, 1));
    if (size == m_buffer.size())
        return;
    // The surface must be released before the image it draws on is replaced.
    m_dc.reset();
    m_buffer = QImage(size, QImage::Format_RGB32);
    m_buffer.fill(render::toQRgb(m_backColor));
    m_dc = std::make_unique<render::RasterDC>(m_buffer);
    // m_shapes is null until keepShapes is called, as it is during construction.
    m_dc->keepShapesIn(m_shapes);
    resize(size);
    if (m_feedback)
        m_feedback->Cls();
}

void PageSurface::keepShapes(size_t budgetBytes)
{
    m_shapes = std::make_shared<render::ShapeCache>(budgetBytes);
    m_dc->keepShapesIn(m_shapes);
}

void PageSurface::setPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_dc.reset();
        m_buffer = QImage();
        // The buffer was nulled just above so that its size differs from 1 x 1; otherwise a
        // surface already that small would return early and be left without a device context.
        setSurfaceSize(QSize(1, 1));
        return;
    }
    m_dc.reset();
    m_buffer = picture.convertToFormat(QImage::Format_RGB32);
    m_dc = std::make_unique<render::RasterDC>(m_buffer);
    m_dc->keepShapesIn(m_shapes);
    resize(m_buffer.size());
    refresh();
}

FeedbackLayer &PageSurface::feedback()
{
    if (!m_feedback)
        m_feedback = std::make_unique<FeedbackLayer>(m_buffer, *this);
    return *m_feedback;
}

void PageSurface::refresh()
{
    if (m_feedback)
        m_feedback->Cls();
    else
        update();
}

void PageSurface::refreshArea(const QRect &area)
{
    if (m_feedback)
        m_feedback->Cls();
    else
        update(area);
}

render::DeviceContext &PageSurface::dc()
{
    return *m_dc;
}

void PageSurface::Cls()
{
    // The whole page is drawn again from here: a new pass over its shapes.
    if (m_shapes)
        m_shapes->startPass();
    // The colour goes down first and the picture over it, both through the context that owns the
    // drawing into this buffer.
    m_dc->editPixels([this](QImage &image) {
        image.fill(render::toQRgb(m_backColor));
        output::StretchPictureToBox(m_backPicture, image, true);
    });
    CurrentX = 0;
    CurrentY = 0;
}

std::optional<uint64_t> PageSurface::backdropKey() const
{
    // Hashes what Cls paints from, not the pixels: colour, picture identity, size and format. A
    // replaced or modified picture has another cacheKey, so the key changes with it.
    const QImage &image = m_buffer;
    return qHashMulti(0x5A17u, m_backColor, m_backPicture.isNull() ? 0 : m_backPicture.cacheKey(),
        image.width(), image.height(), int(image.format()));
}

bool PageSurface::clearArea(const QRect &area)
{
    // A picture stretched over the whole surface is not laid again for one part of it.
    if (!m_backPicture.isNull())
        return false;
    // Only `area` is cleared, yet the drawing position returns to the origin just as after Cls.
    m_dc->clear(m_backColor, area);
    CurrentX = 0;
    CurrentY = 0;
    return true;
}

bool PageSurface::event(QEvent *event)
{
    // Qt sends ShortcutOverride before it matches shortcuts; accepting it makes the key arrive as
    // an ordinary press in keyPressEvent. Keys with a modifier are never offered, so Ctrl
    // combinations stay with the window.
    if (event->type() == QEvent::ShortcutOverride && wantsKey) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && wantsKey(vbKeyCode(key->key()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PageSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, screen(), r);
}

int16_t PageSurface::vbButtons(Qt::MouseButtons buttons)
{
    // The bits add up: left and middle held together give 1 + 4 = 5.
    int16_t b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

int16_t PageSurface::vbShift(Qt::KeyboardModifiers modifiers)
{
    int16_t s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

int16_t PageSurface::vbKeyCode(int key)
{
    // Qt numbers these keys by their ASCII codes, so A is 65 and passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<int16_t>(key);
    // F1 to F12 are consecutive in Qt: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<int16_t>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Asterisk:
        return 106;
    default:
        return 0;
    }
}

void PageSurface::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit pageMouseDown(
        vbButtons(event->button()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
}

void PageSurface::mouseMoveEvent(QMouseEvent *event)
{
    // A move has no button of its own, so the held buttons() are reported; press and release name
    // the one button() that changed.
    const QPointF p = event->position();
    emit pageMouseMove(
        vbButtons(event->buttons()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
}

void PageSurface::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit pageMouseUp(
        vbButtons(event->button()), vbShift(event->modifiers()), float(p.x()), float(p.y()));
}

void PageSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is still a press for the tools.
    mousePressEvent(event);
    // Qt delivers this event in place of the second press, so listeners get pageMouseDown first
    // and pageDoubleClick after it.
    emit pageDoubleClick();
}

void PageSurface::keyPressEvent(QKeyEvent *event)
{
    emit pageKeyDown(vbKeyCode(event->key()), vbShift(event->modifiers()));
}

void PageSurface::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends a release before each repeated press. Dropping those leaves a held key
    // with many pageKeyDown signals and one pageKeyUp.
    if (event->isAutoRepeat())
        return;
    emit pageKeyUp(vbKeyCode(event->key()), vbShift(event->modifiers()));
}

void PageSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The page loses the focus when another control takes it; a menu popping up or the user
    // switching to another window leaves the shape being drawn as it is.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    emit pageLostFocus();
}
