#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The launcher's pictures, drawn when asked so that the program carries no image files.
namespace pictures {

QPixmap splash(QSize size);
QPixmap background(QSize size);
// 32 x 32 button pictures.
QPixmap glimmetIcon();
QPixmap drawIcon();
QIcon programIcon();

} // namespace pictures
