#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace testenv {

// A temporary folder made for this test process and removed at its end; the data root
// (TESSARY_HOME) and the settings folder (XDG_CONFIG_HOME) point inside it.
QString scratchDir();

// Prepares the environment before the Qt application object exists.
void prepare();

// The source tree, for fixtures kept beside the tests.
QString sourcePath(const QString &relative);

// Writes a picture of one colour to `path` in the format its extension names, dated
// `secondsLater` from now: pictures of the same size written again are told apart by their
// modification time alone, as an image program saving over a file leaves them. False when the
// file could not be written or dated.
bool writeDatedPicture(const QString &path, QSize size, QRgb colour, int secondsLater);

} // namespace testenv
