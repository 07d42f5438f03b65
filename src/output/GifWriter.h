#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace output {

// A palette of at most `maxColors` colours for `image`: the image's own colours when it has no
// more than that, otherwise a median-cut palette weighted by how many pixels use each colour.
QVector<QRgb> buildPalette(const QImage &image, int maxColors = 256);

// Encodes `image` as a GIF (one frame, no transparency) with giflib. Images of more than 256
// colours are reduced to a median-cut palette, each pixel taking its nearest palette colour.
// Returns an empty array and a message in `error` on failure.
QByteArray encodeGif(const QImage &image, QString *error = nullptr);

} // namespace output
