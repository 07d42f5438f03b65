/*
 * Paints two captioned colour boxes into an image that the widget keeps, and copies that image to
 * the screen when a paint is due. Redraw turns the stored colours and none-flags into pixels;
 * paintEvent works out nothing itself. Drawing and hit testing share the same two rectangles, so a
 * click matches what is seen.
 */
#include "color/ctrcolor.h"

#include "render/Color.h"

#include <QPainter>

namespace {

// Each box covers both corners given, its outline included.
QRect fillBox()
{
    return QRect(QPoint(5, 12), QPoint(60, 30));
}

QRect borderBox()
{
    return QRect(QPoint(64, 12), QPoint(125, 30));
}

} // namespace

// The corners count as inside; a point in the gap, such as (62, 20), gives 0.
int CtrColor::boxAt(QPoint point)
{
    return fillBox().contains(point) ? 1 : borderBox().contains(point) ? 2 : 0;
}

CtrColor::CtrColor(QWidget *parent)
    : QWidget(parent)
    , m_surface(SwatchWidth, SwatchHeight, QImage::Format_RGB32)
{
    setFixedSize(SwatchWidth, SwatchHeight);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    setFont(font);
    // A swatch on a form is drawn from its stored properties as the form loads.
    readProperties(m_colorFill, m_colorBorder);
}

void CtrColor::readProperties(OleColor colorFill, OleColor colorBorder)
{
    m_colorFill = colorFill;
    m_colorBorder = colorBorder;
    Redraw();
}

void CtrColor::Redraw()
{
    m_surface.fill(palette().color(QPalette::Window));
    QPainter p(&m_surface);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto box = [&p](QRect r, OleColor color, bool none) {
        p.fillRect(r, none ? QColor(Qt::white) : QColor(render::toQRgb(color)));
        if (none) {
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(r.bottomLeft() + QPoint(2, -2), r.topRight() + QPoint(-2, 2));
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect reach one pixel past the width and height, so the
        // rectangle is shrunk to keep the outline on the fill's last row and column.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    box(fillBox(), m_colorFill, m_fillNone);
    box(borderBox(), m_colorBorder, m_borderNone);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int textHeight = p.fontMetrics().height();
    p.drawText(QRect(30, -1, 34, textHeight), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Fill"));
    p.drawText(
        QRect(80, -1, 50, textHeight), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Border"));
    p.end();
    update();
}

void CtrColor::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_surface);
}
