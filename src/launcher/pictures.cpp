/*
 * Paints the launcher's splash, window background and icons with QPainter. Each function starts
 * from a transparent pixmap, fills in its shapes from back to front and returns the result,
 * keeping no state between calls. The splash and background scale with the requested size, while
 * the icons use fixed coordinates on a 32 x 32 square. One curve motif, scaled to a box, appears
 * in all but one of the pictures.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace pictures {

namespace {

    constexpr int kIconSide = 32;

    QPixmap blank(QSize size)
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it is cleared before anything is drawn with
        // partial cover.
        pixmap.fill(Qt::transparent);
        return pixmap;
    }

    // A flowing curve with two handle dots, the mark of a vector editor.
    void drawCurveMotif(QPainter &p, QRectF box, const QColor &color, qreal width)
    {
        // The curve runs from the bottom left corner to a point 35% down the right side. The first
        // control point lies on the top edge and the second on the bottom edge, which gives the S
        // shape.
        const QPointF start(box.left(), box.bottom());
        const QPointF end(box.right(), box.top() + box.height() * 0.35);
        const QPointF c1(box.left() + box.width() * 0.35, box.top());
        const QPointF c2(box.left() + box.width() * 0.6, box.bottom());
        QPainterPath path(start);
        path.cubicTo(c1, c2, end);
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The handle lines stay one pixel wide whatever the curve's width, while the dots grow
        // with it: a width of 2 gives a radius of 3.
        p.setPen(QPen(color, 1));
        p.drawLine(start, c1);
        p.drawLine(end, c2);
        p.setBrush(color);
        for (const QPointF &handle : { c1, c2 })
            p.drawEllipse(handle, width * 1.5, width * 1.5);
    }

} // namespace

QPixmap splash(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), size);

    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(24, 38, 92));
    sky.setColorAt(1, QColor(18, 128, 140));
    p.fillRect(r, sky);

    p.setPen(Qt::NoPen);
    const QColor discs[]
        = { QColor(255, 196, 64, 70), QColor(255, 255, 255, 40), QColor(240, 90, 120, 60) };
    // The discs shrink as they step right and down: the radius goes from 0.5 to 0.4 to 0.3 of the
    // height, and the centre from (0.72, 0.3) to (0.88, 0.7) of the size.
    for (int i = 0; i < 3; ++i) {
        const qreal radius = r.height() * (0.5 - 0.1 * i);
        p.setBrush(discs[i]);
        p.drawEllipse(
            QPointF(r.width() * (0.72 + 0.08 * i), r.height() * (0.3 + 0.2 * i)), radius, radius);
    }
    // The negative right and bottom values pull those edges inward, so the motif keeps to the
    // right-hand part, 30 and 40 pixels from the edges.
    drawCurveMotif(p, r.adjusted(r.width() * 0.55, r.height() * 0.25, -30, -40),
        QColor(255, 255, 255, 200), 3);

    p.setPen(Qt::white);
    QFont title(QStringLiteral("Sans Serif"));
    title.setStyleHint(QFont::SansSerif);
    title.setBold(true);
    // A height of 296 gives a 59 pixel title and, further down, an 18 pixel subtitle; the lower
    // limits keep the font size positive for tiny pictures.
    title.setPixelSize(qMax(12, size.height() / 5));
    p.setFont(title);
    // The title rests on a line at 70% of the height and the subtitle hangs from 72%, so the two
    // stay apart as the size changes.
    const QRectF text = r.adjusted(40, 0, 0, -r.height() * 0.3);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Panoriel"));
    title.setBold(false);
    title.setPixelSize(qMax(8, size.height() / 16));
    p.setFont(title);
    p.drawText(r.adjusted(44, r.height() * 0.72, 0, 0), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Tessary Draw  \u00B7  Tessary Glimmet"));
    return pixmap;
}

QPixmap background(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), size);
    QLinearGradient wash(r.topLeft(), r.bottomLeft());
    wash.setColorAt(0, QColor(236, 242, 250));
    wash.setColorAt(1, QColor(198, 216, 236));
    p.fillRect(r, wash);
    // The right edge is pulled in by 55% of the width and the top starts at 62% of the height,
    // which keeps the motif in the lower left.
    drawCurveMotif(
        p, r.adjusted(30, r.height() * 0.62, -r.width() * 0.55, -30), QColor(120, 150, 200, 90), 2);
    return pixmap;
}

QPixmap glimmetIcon()
{
    QPixmap pixmap = blank(QSize(kIconSide, kIconSide));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets centre the one-pixel outline on whole pixels, so the antialiased
    // straight edges stay sharp.
    const QRectF frame(2.5, 5.5, 27, 21);
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(QColor(140, 200, 245));
    p.drawRoundedRect(frame, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(22, 11), 3, 3);
    p.setBrush(QColor(60, 150, 80));
    p.drawPolygon(QPolygonF(
        { QPointF(3, 26), QPointF(12, 13), QPointF(18, 21), QPointF(21, 17), QPointF(29, 26) }));
    return pixmap;
}

QPixmap drawIcon()
{
    QPixmap pixmap = blank(QSize(kIconSide, kIconSide));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 70), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 2.5, 22, 27));
    p.setBrush(QColor(240, 110, 90));
    p.drawEllipse(QRectF(6.5, 5.5, 10, 8));
    drawCurveMotif(p, QRectF(7, 15, 15, 10), QColor(40, 90, 200), 1.5);
    // The pencil lying across the page's corner.
    p.setPen(QPen(QColor(230, 170, 40), 4, Qt::SolidLine, Qt::FlatCap));
    // The thick stroke is the shaft; the thin dark one below continues from its end at (20, 25) as
    // the tip.
    p.drawLine(QPointF(29, 9), QPointF(20, 25));
    p.setPen(QPen(QColor(60, 60, 70), 1.5));
    p.drawLine(QPointF(20, 25), QPointF(19, 28));
    return pixmap;
}

QIcon programIcon()
{
    QPixmap pixmap = blank(QSize(kIconSide, kIconSide));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow is centred up and left of the disc's own centre at (16, 16), which makes the disc
    // look lit from that side.
    QRadialGradient glow(QPointF(12, 10), 20);
    glow.setColorAt(0, QColor(60, 190, 200));
    glow.setColorAt(1, QColor(24, 38, 92));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    drawCurveMotif(p, QRectF(7, 9, 18, 14), Qt::white, 1.5);
    return QIcon(pixmap);
}

} // namespace pictures
