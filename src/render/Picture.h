#pragma once

#include <QImage>
#include <QString>

namespace render {
// The image file at `path` scaled to cx x cy pixels (its own size when either is 0 or less), or
// a null image when the file does not exist or cannot be decoded.
QImage readPicture(const QString &path, int cx = 0, int cy = 0);
} // namespace render

namespace lmnStuff {
// The same, with files cached by path, size and modification time, so repainting a drawing does
// not decode its patterns and pictures again.
QImage LoadBitmapFile(const QString &path, int cx, int cy);
} // namespace lmnStuff
