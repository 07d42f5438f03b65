#include "output/PrintPreview.h"

#include "base/VbConvert.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace output {

double PrintPreview::fieldValue(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    // A number too large to hold counts as none, as an overflow leaves the field's rule without
    // a value.
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok && std::isfinite(value) ? std::floor(value) : 0;
}

QString PrintPreview::fieldText(double previewSize)
{
    // The aspect ratio is a single-precision number, so a size that should be whole in print
    // units can come out a hair below it; a thousandth of a unit is far below what shows.
    const double units = std::floor(previewSize * UnitsPerPixel + 1e-3);
    return QLatin1Char(' ') + QString::number(units, 'f', 0);
}

void PrintPreview::load(QSize pictureSize)
{
    if (pictureSize.isEmpty())
        return;
    m_aspectRatio = float(pictureSize.width()) / float(pictureSize.height());
    m_picture.setWidth(pictureSize.width() / UnitsPerPixel);
    m_picture.setHeight(pictureSize.height() / UnitsPerPixel);
    if (m_picture.right() > MarginLeft + MarginWidth) {
        if (m_picture.width() > MarginWidth) {
            m_picture.setWidth(MarginWidth);
            m_picture.setHeight(MarginWidth / double(m_aspectRatio));
        }
        m_picture.moveLeft(MarginLeft);
    }
    // In this order, each from the picture as the previous rule left it.
    setHeightText(fieldText(m_picture.height()));
    setWidthText(fieldText(m_picture.width()));
}

void PrintPreview::setWidthText(const QString &text)
{
    m_widthText = text;
    const double w = fieldValue(text);
    if (w > MaxWidthValue) {
        setWidthText(QString::number(MaxWidthValue));
        return;
    }
    if (w > 0)
        m_picture.setWidth(w / UnitsPerPixel);
    m_picture.setHeight(m_picture.width() / double(m_aspectRatio));
}

void PrintPreview::setHeightText(const QString &text)
{
    m_heightText = text;
    const double h = fieldValue(text);
    if (h > MaxHeightValue) {
        setHeightText(QString::number(MaxHeightValue));
        return;
    }
    if (h > 0)
        m_picture.setHeight(h / UnitsPerPixel);
    m_picture.setWidth(m_picture.height() * double(m_aspectRatio));
}

void PrintPreview::press(QPointF inPicture)
{
    m_dragging = true;
    m_grabX = int(vb::roundHalfEven(inPicture.x()));
    m_grabY = int(vb::roundHalfEven(inPicture.y()));
}

void PrintPreview::move(QPointF inPicture)
{
    if (!m_dragging)
        return;
    const double newLeft = vb::roundHalfEven(m_picture.left() + (inPicture.x() - m_grabX));
    const double newTop = vb::roundHalfEven(m_picture.top() + (inPicture.y() - m_grabY));
    const double left = std::max(newLeft, double(DragBorder));
    if (SheetWidth - DragBorder <= left + m_picture.width())
        return;
    const double top = std::max(newTop, double(DragBorder));
    if (SheetHeight - DragBorder <= top + m_picture.height())
        return;
    m_picture.moveTo(left, top);
}

std::optional<QRectF> PrintPreview::printRect() const
{
    if (!(fieldValue(m_widthText) > 0))
        return std::nullopt;
    const QRectF &p = m_picture;
    return QRectF(p.left() * TwipsPerPixel, p.top() * TwipsPerPixel, p.width() * TwipsPerPixel,
        p.height() * TwipsPerPixel);
}

} // namespace output
