#pragma once

#include "render/WideStroke.h"

#include <QPen>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

class QPainter;

namespace render {

// The pixels QPainter sets stroking a figure with a pen one pixel wide, without antialiasing.
// Its line stepper has rules of its own (fixed point, where lines start and end, how dashes
// run on), so instead of imitating it the figure is drawn once on a clear scratch image and
// the pixels it set are read back. They are the pixels the same calls set on a page: moving
// every point by whole pixels moves the stepper's pixels by as much, and the stepper only cuts
// lines that cross the device's edges, which the figure stays clear of on both.
//
// `box` holds every point of the figure, curve control points included; `draw` issues the
// calls with every point moved by `offset`. `spans` receives page pixels, in row order.
void traceThinStroke(const QRect &box, const QPen &pen, std::vector<PixelSpan> &spans,
    const std::function<void(QPainter &painter, QPoint offset)> &draw);

} // namespace render
