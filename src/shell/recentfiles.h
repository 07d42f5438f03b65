#pragma once

#include <QStringList>

// The last four drawing files used, most recent first, kept in the per-user settings store
// (application "Tessary Draw", section "MRU", keys "1" to "4"). Every change is written at once.
class RecentFiles
{
public:
    static constexpr int MaxFiles = 4;

    // Reads the keys in order; empty or missing keys are skipped, so the list closes up.
    void load();
    // Moves the path to the front (exact, case-sensitive match), keeps at most four and writes
    // all four keys, the unused ones empty.
    void add(const QString &path);
    const QStringList &files() const { return m_files; }

private:
    QStringList m_files;
};
