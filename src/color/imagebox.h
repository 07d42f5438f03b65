#pragma once

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

// A picture area of the colour dialogs: it shows an image kept by its owner (or one plain
// colour) at its top-left corner and hands mouse and key events to the owner's callbacks. The
// owner draws into the image and calls update().
class ImageBox : public QWidget
{
public:
    explicit ImageBox(QWidget *parent, const QImage *image = nullptr)
        : QWidget(parent)
        , m_image(image)
    { }

    void setFill(QColor color)
    {
        m_fill = color;
        update();
    }
    QColor fill() const { return m_fill; }

    std::function<void(QMouseEvent *)> onPress, onMove, onRelease, onDoubleClick;
    std::function<void(QKeyEvent *)> onKey;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_fill.isValid())
            p.fillRect(rect(), m_fill);
        if (m_image)
            p.drawImage(0, 0, *m_image);
    }
    void mousePressEvent(QMouseEvent *e) override { call(onPress, e); }
    void mouseMoveEvent(QMouseEvent *e) override { call(onMove, e); }
    void mouseReleaseEvent(QMouseEvent *e) override { call(onRelease, e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // Without a handler of its own, the second press of a double click is a press.
        if (onDoubleClick)
            onDoubleClick(e);
        else
            call(onPress, e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (onKey)
            onKey(e);
        else
            QWidget::keyPressEvent(e);
    }

private:
    template <typename Event> void call(const std::function<void(Event *)> &handler, Event *e)
    {
        if (handler)
            handler(e);
        else
            e->ignore();
    }

    const QImage *m_image;
    QColor m_fill;
};
