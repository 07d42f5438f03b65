#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolder {

namespace {

    void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        QDirIterator it(
            from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + source.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else if (!QFileInfo::exists(target))
                QFile::copy(source, target);
        }
    }

} // namespace

namespace {
    QString findPath();
} // namespace

QString path()
{
    // Drawing asks for pattern files on every repaint; the folder is found once (again only
    // if TESSARY_HOME changes, as it may between tests).
    static QString cachedFor, cached;
    const QString home = qEnvironmentVariable("TESSARY_HOME");
    if (cached.isEmpty() || home != cachedFor) {
        cached = findPath();
        cachedFor = home;
    }
    return cached;
}

namespace {

    QString findPath()
    {
        const QString home = qEnvironmentVariable("TESSARY_HOME");
        if (!home.isEmpty())
            return QDir(home).absolutePath();
        const QString programDir
            = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
        if (!programDir.isEmpty() && QFileInfo(programDir + "/Pattern").isDir())
            return programDir;
        const QString user = QDir::homePath() + "/.local/share/tessary-draw";
        if (!QFileInfo(user + "/Pattern").isDir() && !programDir.isEmpty()) {
            const QString installed = QDir(programDir + "/../share/tessary-draw").absolutePath();
            if (QFileInfo(installed).isDir())
                copyTree(installed, user);
        }
        return user;
    }

} // namespace

QString subFolder(const QString &name)
{
    return path() + "/" + name;
}

QString ensureSubFolder(const QString &name)
{
    const QString folder = subFolder(name);
    return QDir().mkpath(folder) ? folder : QString();
}

QString patternFile(const QString &name)
{
    QString bare = name;
    bare.replace('\\', '/');
    bare = QFileInfo(bare).fileName();
    if (bare.isEmpty() || bare == "." || bare == "..")
        return {};
    return subFolder("Pattern") + "/" + bare;
}

} // namespace ProgramFolder
