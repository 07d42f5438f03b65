#include "base/SafeFile.h"

#include <QFileInfo>

namespace safefile {

namespace {

    bool fail(QString *error, const QString &text)
    {
        if (error)
            *error = text;
        return false;
    }

} // namespace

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
    if (target.exists() && !target.isFile())
        return fail(error, QStringLiteral("%1 is not a regular file").arg(file.fileName()));
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    return true;
}

bool commit(File &file, QString *error)
{
    if (!file.flush() || file.cutShort() || file.error() != QFileDevice::NoError) {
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
    file.write(data);
    return commit(file, error);
}

} // namespace safefile
