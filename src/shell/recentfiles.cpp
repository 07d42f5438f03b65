/*
 * Keeps a list of paths in memory and mirrors it to numbered keys of an INI file. Call load before
 * the first add: add rewrites the whole set of keys from memory, so stored paths not yet loaded
 * would be lost.
 */
#include "shell/recentfiles.h"

#include <QSettings>

void RecentFiles::load()
{
    m_files.clear();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessary Draw"),
        QStringLiteral("Tessary Draw"));
    settings.beginGroup(QStringLiteral("MRU"));
    for (int i = 1; i <= MaxFiles; ++i) {
        const QString path = settings.value(QString::number(i), QString()).toString();
        if (!path.isEmpty())
            m_files.append(path);
    }
}

void RecentFiles::add(const QString &path)
{
    // Runs from the end so that a removal doesn't shift entries still to be compared.
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (m_files[i] == path)
            m_files.removeAt(i);
    m_files.prepend(path);
    while (m_files.size() > MaxFiles)
        m_files.removeAt(MaxFiles);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessary Draw"),
        QStringLiteral("Tessary Draw"));
    settings.beginGroup(QStringLiteral("MRU"));
    // With two files, keys 3 and 4 become empty, which overwrites older paths.
    for (int i = 1; i <= MaxFiles; ++i)
        settings.setValue(QString::number(i), i <= m_files.size() ? m_files[i - 1] : QString());
}
