/*
 * Writes the small files that play the launched programs, and waits for the traces they leave. The
 * script text and the waiting function both take the marker's path from one function, so they
 * cannot disagree about where it is.
 */
#include "standin.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace standin {

namespace {
    void write(const QString &folder, const QString &name, const QByteArray &text,
        QFile::Permissions permissions)
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write stand-in %s", qPrintable(file.fileName()));
        // Closing pushes buffered text out to the file before it is given its final permissions
        // and can be run.
        file.close();
        file.setPermissions(permissions);
    }

    constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser;
    constexpr QFile::Permissions kRunnable = kReadable | QFile::ExeOwner | QFile::ExeUser;
} // namespace

QString marker(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QStringLiteral(".ran"));
}

void writeProgram(const QString &folder, const QString &name)
{
    // Only shell built-ins, so the stand-in runs whatever PATH the test has set.
    write(
        folder, name, "#!/bin/sh\necho ran > '" + marker(folder, name).toUtf8() + "'\n", kRunnable);
}

void writeBrokenProgram(const QString &folder, const QString &name)
{
    // The literal is split after \x7f because the E of ELF is a hex digit and would be read as
    // part of the escape. The length is 1 + 18 = 19 bytes.
    write(folder, name,
        QByteArray("\x7f"
                   "ELF but not really",
            19),
        kRunnable);
}

void writeNonExecutable(const QString &folder, const QString &name)
{
    write(folder, name, "#!/bin/sh\nexit 0\n", kReadable);
}

bool waitUntilRan(const QString &folder, const QString &name, int timeoutMs)
{
    const QString path = marker(folder, name);
    // Events are processed between the checks; false means that the marker did not appear in time.
    return QTest::qWaitFor([&] { return QFile::exists(path); }, timeoutMs);
}

} // namespace standin
