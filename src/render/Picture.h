#pragma once

#include <QImage>
#include <QString>

namespace render {
// The image file at `path` scaled to cx x cy pixels (its own size when either is 0 or less), or
// a null image when the file does not exist or cannot be decoded.
QImage readPicture(const QString &path, int cx = 0, int cy = 0);
// The top-left `part` of that scaled picture, made without the whole of it: for a picture
// stretched over a box far larger than the page.
QImage readPicturePart(const QString &path, int cx, int cy, QSize part);
// The most pixels a picture is made with, as for the page.
constexpr qint64 kMaxPicturePixels = qint64(128) * 1024 * 1024;
} // namespace render

namespace lmnStuff {
// The same, with files cached by path, size and modification time, so repainting a drawing does
// not decode its patterns and pictures again. A kept file is looked at on disk again once a
// second at most.
QImage LoadBitmapFile(const QString &path, int cx, int cy);
// The top-left `part` of the file's picture scaled to cx x cy (render::readPicturePart), the
// file noted as used like those above.
QImage LoadBitmapPart(const QString &path, int cx, int cy, QSize part);
// The next request for each kept file looks at the file on disk again.
void RecheckBitmapFiles();
// A count that goes up whenever a file a picture or pattern was made from lately is found
// changed or gone on disk (each such file is looked at now, a stat each): a picture of the page
// drawn when it was lower shows an old picture fill.
uint64_t BitmapFilesChanges();
} // namespace lmnStuff
