/*
 * Paints the program's mouse pointers in code instead of loading them from image files. cursor
 * joins the image from picture with the point from hotSpot; picture prepares a transparent square
 * and lets draw add the strokes for the index. The cases in draw and the entries of kHotSpots
 * share one numbering and must be changed together. Indices out of range give a blank picture, a
 * (0, 0) hot spot and, from cursor, pointer 0.
 */
#include "canvas/imagemouse.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>

namespace ImageMouse {

namespace {

    constexpr int kSize = 32;

    // Each entry names the pixel that does the pointing, so it has to follow the shape in draw:
    // entry 2 is (1, 30), where the outline of case 2 starts. Entries left out after Count grows
    // would silently become (0, 0).
    const std::array<QPoint, Count> kHotSpots = { {
        { 0, 0 }, // arrow
        { 15, 15 }, { 1, 30 }, { 15, 15 }, { 15, 15 }, { 15, 15 }, { 15, 15 }, { 15, 15 },
        { 10, 2 }, // hand
        { 15, 15 }, { 15, 15 }, { 9, 21 }, // eyedropper
        { 15, 14 }, // circular arrow
        { 8, 3 }, { 3, 8 }, // double arrows
        { 15, 15 }, { 15, 15 }, { 15, 15 }, { 15, 15 }, // corner arrows
        { 9, 9 }, // four-way arrow
    } };

    // Black strokes with a white rim, so the pointer shows on any page.
    void stroke(QPainter &p, const QPainterPath &path, bool fill = false)
    {
        // The white pass must come first: the 1-pixel black line then covers its middle and leaves
        // a 1-pixel rim on either side. Filling waits for the black pass.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(fill ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        p.drawPath(path);
    }

    QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false)
    {
        QPainterPath path;
        QPolygonF polygon(points);
        // Repeating the first point draws the closing edge; a closed shape therefore needs at
        // least one point.
        if (closed)
            polygon << polygon.first();
        path.addPolygon(polygon);
        return path;
    }

    void crossHair(QPainter &p)
    {
        // The four arms stop at 12 and 19, leaving the target visible around 15.5, the centre of
        // hot spot pixel (15, 15). The half coordinates run through pixel centres. Tool marks are
        // added in the free lower right quarter.
        QPainterPath path;
        path.moveTo(15.5, 1);
        path.lineTo(15.5, 12);
        path.moveTo(15.5, 19);
        path.lineTo(15.5, 30);
        path.moveTo(1, 15.5);
        path.lineTo(12, 15.5);
        path.moveTo(19, 15.5);
        path.lineTo(30, 15.5);
        stroke(p, path);
    }

    // A double arrow through `centre` along the direction (dx, dy), reaching `half` each way.
    QPainterPath doubleArrow(QPointF centre, QPointF direction, double half)
    {
        // `direction` must have length 1, or the shaft and heads would be scaled with it. With
        // centre (8.5, 3.5), direction (1, 0) and half 7 the shaft runs from x 1.5 to 15.5.
        const QPointF a = centre - direction * half, b = centre + direction * half;
        const QPointF normal(-direction.y(), direction.x());
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        // `back` points from the tip into the shaft, so each head opens inwards: the left tip
        // (1.5, 3.5) gets barbs ending at (4.5, 6.5) and (4.5, 0.5).
        for (const auto &[tip, back] :
            { std::pair { a, direction }, std::pair { b, -direction } }) {
            path.moveTo(tip + back * 3 + normal * 3);
            path.lineTo(tip);
            path.lineTo(tip + back * 3 - normal * 3);
        }
        return path;
    }

    // A quarter-circle arrow turning round the corner `corner` (0 top-left ... 3 bottom-left).
    QPainterPath cornerArrow(int corner)
    {
        QPainterPath path;
        const QRectF arc(8, 8, 16, 16);
        // Qt counts angles counter-clockwise from three o'clock. Corner 0 starts at 90 and sweeps
        // to 180 degrees, from the top of the circle to its left end at (8, 16), where the head is
        // put.
        const double start = 90.0 * corner + 90;
        path.arcMoveTo(arc, start);
        path.arcTo(arc, start, 90);
        const QPointF end = path.currentPosition();
        path.moveTo(end + QPointF(-3, -3));
        path.lineTo(end);
        path.lineTo(end + QPointF(3, -3));
        return path;
    }

    void draw(QPainter &p, int index)
    {
        switch (index) {
        case 0:
            // The one shape drawn filled; its tip at (0.5, 0.5) is the centre of hot spot pixel
            // (0, 0).
            stroke(p,
                polyline({ { 0.5, 0.5 }, { 0.5, 17 }, { 4.5, 13 }, { 7.5, 20 }, { 10, 19 },
                             { 7, 12 }, { 12.5, 12 } },
                    true),
                true);
            break;
        case 1:
            crossHair(p);
            stroke(p, polyline({ { 20, 28 }, { 29, 19 } }));
            break;
        case 2:
            stroke(p, polyline({ { 1, 30 }, { 3, 24 }, { 22, 5 }, { 26, 9 }, { 7, 28 } }, true));
            stroke(p, polyline({ { 3, 24 }, { 7, 28 } }));
            break;
        case 3:
            crossHair(p);
            stroke(
                p, polyline({ { 20, 20 }, { 29, 22 }, { 26, 29 }, { 22, 26 }, { 19, 29 } }, true));
            break;
        case 4: {
            crossHair(p);
            QPolygonF pentagon;
            for (int i = 0; i < 5; ++i) {
                // The corners are 72 degrees apart. Starting at -90 puts the first one at the top,
                // (24.5, 19.5), because y grows downwards.
                const double a = (i * 72 - 90) * 3.14159265358979 / 180;
                pentagon << QPointF(24.5 + 5 * std::cos(a), 24.5 + 5 * std::sin(a));
            }
            pentagon << pentagon.first();
            QPainterPath path;
            path.addPolygon(pentagon);
            stroke(p, path);
            break;
        }
        case 5: {
            crossHair(p);
            QPainterPath path;
            path.addRect(19.5, 21.5, 10, 7);
            stroke(p, path);
            break;
        }
        case 6: {
            crossHair(p);
            QPainterPath path;
            path.addEllipse(QRectF(19.5, 21.5, 10, 7));
            stroke(p, path);
            break;
        }
        case 7:
            crossHair(p);
            stroke(p, polyline({ { 19, 30 }, { 23.5, 19 }, { 28, 30 } }));
            stroke(p, polyline({ { 21, 26 }, { 26, 26 } }));
            break;
        case 8:
            stroke(p,
                polyline({ { 10, 2 }, { 12, 2 }, { 12, 12 }, { 20, 12 }, { 22, 14 }, { 22, 24 },
                             { 18, 29 }, { 10, 29 }, { 5, 20 }, { 6, 18 }, { 10, 20 } },
                    true));
            break;
        case 9: {
            crossHair(p);
            QPainterPath path;
            path.moveTo(24.5, 24.5);
            // A spiral of 24 short lines: the radius grows by 0.25 a step to 6, while the angle
            // reaches 14.4 radians, a little over two turns.
            for (int i = 1; i <= 24; ++i) {
                const double a = i * 0.6, r = 0.25 * i;
                path.lineTo(24.5 + r * std::cos(a), 24.5 + r * std::sin(a));
            }
            stroke(p, path);
            break;
        }
        case 10: {
            crossHair(p);
            QPainterPath path;
            // Four lines each way, 3 pixels apart, make a grid of 3 x 3 cells from 19.5 to 28.5.
            for (int i = 0; i <= 3; ++i) {
                path.moveTo(19.5 + 3 * i, 19.5);
                path.lineTo(19.5 + 3 * i, 28.5);
                path.moveTo(19.5, 19.5 + 3 * i);
                path.lineTo(28.5, 19.5 + 3 * i);
            }
            stroke(p, path);
            break;
        }
        case 11:
            stroke(p, polyline({ { 9, 21 }, { 11, 15 }, { 22, 4 }, { 26, 8 }, { 15, 19 } }, true));
            stroke(p, polyline({ { 20, 2 }, { 28, 10 } }));
            break;
        case 12: {
            QPainterPath path;
            // The circle's centre is (15, 14), the same as the hot spot. The arc runs from 120
            // through 280 degrees and ends at 400, which is 40, leaving the gap at the top.
            const QRectF arc(5, 4, 20, 20);
            path.arcMoveTo(arc, 120);
            path.arcTo(arc, 120, 280);
            const QPointF end = path.currentPosition();
            path.moveTo(end + QPointF(-5, 0));
            path.lineTo(end);
            path.lineTo(end + QPointF(0, -5));
            stroke(p, path);
            break;
        }
        case 13:
            stroke(p, doubleArrow({ 8.5, 3.5 }, { 1, 0 }, 7));
            break;
        case 14:
            stroke(p, doubleArrow({ 3.5, 8.5 }, { 0, 1 }, 7));
            break;
        case 15:
        case 16:
        case 17:
        case 18:
            // Indices 15 to 18 become corners 0 to 3.
            stroke(p, cornerArrow(index - 15));
            break;
        case 19: {
            // Both arrows cross at (9.5, 9.5), the centre of hot spot pixel (9, 9).
            QPainterPath path = doubleArrow({ 9.5, 9.5 }, { 1, 0 }, 8);
            path.addPath(doubleArrow({ 9.5, 9.5 }, { 0, 1 }, 8));
            stroke(p, path);
            break;
        }
        default:
            break;
        }
    }

} // namespace

QImage picture(int index)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before anything is drawn or
    // returned.
    image.fill(Qt::transparent);
    if (index < 0 || index >= Count)
        return image;
    QPainter p(&image);
    // Without smoothing the strokes stay pure black and white, with no half-transparent edge
    // pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p, index);
    return image;
}

QPoint hotSpot(int index)
{
    return index >= 0 && index < Count ? kHotSpots[size_t(index)] : QPoint();
}

QCursor cursor(int index)
{
    // Corrected before both lookups, so the image and the hot spot belong to the same pointer. The
    // QPixmap below needs a running QGuiApplication.
    if (index < 0 || index >= Count)
        index = 0;
    const QPoint hot = hotSpot(index);
    return QCursor(QPixmap::fromImage(picture(index)), hot.x(), hot.y());
}

} // namespace ImageMouse
