#pragma once

#include <QString>

// Stand-ins for the programs the launcher starts: small shell scripts that leave a marker file
// "<name>.ran" in their folder when they run.
namespace standin {

void writeProgram(const QString &folder, const QString &name);
// A file by that name that cannot be run: executable but not a program, or not executable.
void writeBrokenProgram(const QString &folder, const QString &name);
void writeNonExecutable(const QString &folder, const QString &name);

QString marker(const QString &folder, const QString &name);
// Waits until the stand-in has run; programs are started detached, so this takes a moment.
bool waitUntilRan(const QString &folder, const QString &name, int timeoutMs = 10000);

} // namespace standin
