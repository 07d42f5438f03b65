#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

// The page's pointer pictures (ImageMouse): 20 pictures of 32 x 32 pixels, each with its hot
// spot. 0 arrow; 1 cross-hair with a slanted line (polyline); 2 pencil (free lines); 3, 4, 5, 6,
// 7 cross-hairs with an irregular polygon, a pentagon, a rectangle, an ellipse, a letter A;
// 8 hand; 9, 10 cross-hairs with a spiral, a grid; 11 eyedropper; 12 circular arrow (rotation);
// 13 horizontal and 14 vertical double arrows (skew handles); 15 to 18 curved corner arrows;
// 19 four-way arrow (move).
namespace ImageMouse {

constexpr int Count = 20;

QImage picture(int index);
QPoint hotSpot(int index);
// The pointer of picture `index` (the arrow for an index outside 0..19).
QCursor cursor(int index);

} // namespace ImageMouse
