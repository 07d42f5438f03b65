#include "programstarter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

ProgramStarter::ProgramStarter()
{
    m_folders << QCoreApplication::applicationDirPath();
    m_folders << qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

ProgramStarter::ProgramStarter(QStringList folders)
    : m_folders(std::move(folders))
{ }

QString ProgramStarter::locate(const QString &name) const
{
    // A bare name only: a name with a folder part would escape the search list.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    for (const QString &folder : m_folders) {
        if (folder.isEmpty())
            continue;
        const QString found = QStandardPaths::findExecutable(name, { folder });
        if (!found.isEmpty())
            return found;
    }
    return {};
}

ProgramStarter::Result ProgramStarter::start(const QString &name) const
{
    Result result { Outcome::NotFound, name, locate(name) };
    if (result.path.isEmpty())
        return result;
    // startDetached reports whether the program really began running (a failed exec is a
    // failure), and the started program outlives the launcher.
    result.outcome = QProcess::startDetached(result.path, {}) ? Outcome::Started : Outcome::Failed;
    return result;
}

ProgramStarter::Result ProgramStarter::startFirstOf(const QStringList &names) const
{
    for (const QString &name : names) {
        Result result = start(name);
        if (result.outcome != Outcome::NotFound)
            return result;
    }
    return { Outcome::NotFound, names.value(0), {} };
}
