#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>
#include <utility>
#include <vector>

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

namespace {

    // Drawing asks for pattern files on every repaint, from each thread drawing the page: the
    // folder is found once (again only if TESSARY_HOME changes, as it may between tests) and
    // each pattern name resolved once for it.
    struct Found
    {
        std::mutex mutex;
        bool known = false;
        QString home; // TESSARY_HOME when the folder was found
        QString folder;
        std::vector<std::pair<QString, QString>> patterns; // name, file
    };

    // The state for the current TESSARY_HOME; the caller holds its lock.
    Found &found(std::unique_lock<std::mutex> &lock)
    {
        static Found state;
        const QString home = qEnvironmentVariable("TESSARY_HOME");
        lock = std::unique_lock(state.mutex);
        if (!state.known || home != state.home) {
            state.folder = findPath();
            state.home = home;
            state.known = true;
            state.patterns.clear();
        }
        return state;
    }

} // namespace

QString path()
{
    std::unique_lock<std::mutex> lock;
    return found(lock).folder;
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
    std::unique_lock<std::mutex> lock;
    Found &state = found(lock);
    for (const auto &[known, file] : state.patterns)
        if (known == name)
            return file;
    QString bare = name;
    bare.replace('\\', '/');
    bare = QFileInfo(bare).fileName();
    const QString file = bare.isEmpty() || bare == "." || bare == ".."
        ? QString()
        : state.folder + "/Pattern/" + bare;
    // A drawing uses a few patterns; names past this many are resolved each time.
    constexpr size_t kKeptNames = 64;
    if (state.patterns.size() < kKeptNames)
        state.patterns.emplace_back(name, file);
    return file;
}

} // namespace ProgramFolder
