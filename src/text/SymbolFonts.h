#pragma once

#include <QString>

// Fills the program's fonts folder with the system's symbol fonts the first time there is
// nothing in it: when `fontsFolder` is missing or empty it is created and a symbolic link to
// each TrueType or OpenType file of a symbol family is made in it. A folder that holds anything
// is left alone, so what the user put there (or removed from a non-empty folder) stays as it is.
// Returns the number of links made; finding no symbol font, or a folder that cannot be made, is
// not an error. Needs a QGuiApplication (the font database); without one it does nothing.
int seedSymbolFonts(const QString &fontsFolder);
