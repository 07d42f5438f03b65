/*
 * Shows one colour as the background of a sunken frame, keeping the value as given and resolving
 * it only for the palette.
 */
#include "panels/colorbox.h"

#include "base/UiServices.h"
#include "render/Color.h"

#include <QMouseEvent>

ColorBox::ColorBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    setColor(0);
}

void ColorBox::setColor(OleColor color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(render::toQRgb(color)));
    setPalette(p);
}

bool ColorBox::choose()
{
    // The chooser works on a copy, so a cancelled choice leaves m_color alone.
    OleColor chosen = m_color;
    if (!ui().chooseColor(chosen))
        return false;
    setColor(chosen);
    return true;
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
}
