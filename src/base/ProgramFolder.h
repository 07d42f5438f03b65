#pragma once

#include <QString>

// "The program folder": where the shipped data (Pattern, Palette, Samples) and the user's
// Export, Object and fonts folders live.
//   1. TESSARY_HOME when set (tests always set it);
//   2. else the folder of the running program when it holds Pattern/ (the build tree);
//   3. else ~/.local/share/tessary-draw, seeded on first use from the installed
//      share/tessary-draw beside the program's bin folder.
namespace ProgramFolder {

QString path();
// A sub-folder of the program folder ("Pattern", "Samples", ...), without creating it.
QString subFolder(const QString &name);
// The same, created when missing; empty when it cannot be created.
QString ensureSubFolder(const QString &name);
// The file of a pattern: only the file name of `name` counts, so a drawing cannot point the
// program at files outside the Pattern folder.
QString patternFile(const QString &name);

} // namespace ProgramFolder
