/*
 * Writes a file through a temporary that takes the target's place only when everything has been
 * written. The order is open(), writes, then commit(), and write() does all three. Between open()
 * and commit() a file with a named temporary stands in a shared, locked list, from which
 * dropUnfinished() deletes what is left over.
 */
#include "base/SafeFile.h"

#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace safefile {

namespace {

    bool fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }

    // The files being written, for dropUnfinished.
    std::mutex g_openMutex;
    // Pointers are not owned; the destructor calls forget(), so no entry outlives its File.
    std::vector<File *> g_open;

} // namespace

File::~File()
{
    forget();
}

void File::remember()
{
    // The save file does not tell its temporary file's name; its descriptor does. Where the
    // file system makes unnamed files, the temporary has no name and goes with the process.
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(handle());
    // readlink() adds no terminating zero, so the name is built from the returned length.
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
    if (length <= 0)
        return;
    m_temporary.assign(name, size_t(length));
    if (m_temporary.ends_with(" (deleted)")) {
        m_temporary.clear();
        return;
    }
    const std::lock_guard lock(g_openMutex);
    g_open.push_back(this);
}

// An empty m_temporary means not listed, which makes the destructor's call after commit() do
// nothing.
void File::forget()
{
    if (m_temporary.empty())
        return;
    const std::lock_guard lock(g_openMutex);
    g_open.erase(std::remove(g_open.begin(), g_open.end(), this), g_open.end());
    m_temporary.clear();
}

void dropUnfinished()
{
    // Holding the lock while unlinking keeps a File from being forgotten and destroyed in
    // mid-loop.
    const std::lock_guard lock(g_openMutex);
    for (File *file : g_open)
        ::unlink(file->m_temporary.c_str());
    g_open.clear();
}

QString failureCause(const File &file)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (file.cutShort())
        return QStringLiteral("Only part of the file could be written (the disk is full, or the "
                              "file is past a size limit)");
    return {};
}

qint64 File::writeData(const char *data, qint64 len)
{
    // After one short or failed write all later ones are refused, so no data lands behind a gap.
    if (m_cutShort)
        return -1;
    const qint64 written = QSaveFile::writeData(data, len);
    if (written != len)
        m_cutShort = true;
    return written;
}

bool open(File &file, QString *error)
{
    const QFileInfo target(file.fileName());
    // A path that does not exist yet passes; a folder or a device is refused before anything is
    // opened.
    if (target.exists() && !target.isFile())
        return fail(error, QStringLiteral("%1 is not a regular file").arg(file.fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    file.remember();
    return true;
}

bool commit(File &file, QString *error)
{
    // Taken off the list first, so dropUnfinished() cannot delete the temporary while it is being
    // moved into place.
    file.forget();
    if (!file.flush() || file.cutShort() || file.error() != QFileDevice::NoError) {
        // The cause is read before cancelWriting(), which sets an error of its own.
        const QString cause = failureCause(file);
        file.cancelWriting();
        return fail(error, cause);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

bool write(const QString &path, const QByteArray &data, QString *error)
{
    File file(path);
    if (!open(file, error))
        return false;
    // The result can go unread: a short write leaves its mark in the file, and commit() turns that
    // into a failure.
    file.write(data);
    return commit(file, error);
}

} // namespace safefile
