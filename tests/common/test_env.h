#pragma once

#include <QString>

namespace testenv {

// A temporary folder made for this test process and removed at its end; the data root
// (TESSARY_HOME) and the settings folder (XDG_CONFIG_HOME) point inside it.
QString scratchDir();

// Prepares the environment before the Qt application object exists.
void prepare();

// The source tree, for fixtures kept beside the tests.
QString sourcePath(const QString &relative);

} // namespace testenv
