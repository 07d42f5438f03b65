#include "render/ThinStroke.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace render {

void traceThinStroke(const QRect &box, const QPen &pen, std::vector<PixelSpan> &spans,
    const std::function<void(QPainter &painter, QPoint offset)> &draw)
{
    spans.clear();
    if (box.isEmpty())
        return;
    // The stepper may round a line's end a pixel past its point; the margin keeps that pixel,
    // and the device's edge, away from the figure.
    constexpr int kMargin = 2;
    // Rows are read sixteen pixels at a time: a stroke sets few of its box's pixels, and most
    // groups of sixteen are clear.
    constexpr int kGroup = 16;
    const QPoint origin = box.topLeft() - QPoint(kMargin, kMargin);
    const int height = box.height() + 2 * kMargin;
    const int width = (box.width() + 2 * kMargin + kGroup - 1) / kGroup * kGroup;
    // One per thread, grown to the largest figure traced: bands trace on their own threads.
    // The painter's quickest way to stroke is onto 32-bit pixels.
    thread_local QImage scratch;
    if (scratch.width() < width || scratch.height() < height) {
        scratch = QImage(std::max(width, scratch.width()), std::max(height, scratch.height()),
            QImage::Format_ARGB32_Premultiplied);
        if (scratch.isNull())
            return;
    }
    uchar *const bits = scratch.bits();
    const qsizetype stride = scratch.bytesPerLine();
    const auto rowBytes = static_cast<size_t>(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y)
        std::memset(bits + stride * y, 0, rowBytes);

    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen white(pen);
    white.setColor(Qt::white);
    painter.setPen(white);
    painter.setBrush(Qt::NoBrush);
    draw(painter, -origin);
    painter.end();

    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(bits + stride * y);
        const int top = y + origin.y();
        for (int g = 0; g < width; g += kGroup) {
            uint64_t words[kGroup / 2];
            std::memcpy(words, row + g, sizeof words);
            uint64_t any = 0;
            for (uint64_t w : words)
                any |= w;
            if (!any)
                continue;
            for (int x = g; x < g + kGroup; ++x) {
                if (!row[x])
                    continue;
                if (!spans.empty() && spans.back().y == top && spans.back().x1 == x + origin.x())
                    ++spans.back().x1;
                else
                    spans.push_back({ top, x + origin.x(), x + origin.x() + 1 });
            }
        }
    }
}

} // namespace render
