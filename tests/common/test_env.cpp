/*
 * Points the data root and settings folder at a temporary folder through environment variables, so
 * tests leave the user's own files alone. prepare() fills the folder that scratchDir() later
 * names; both reach it through one static holder, which is empty until prepare() has run.
 */
#include "common/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

namespace testenv {

namespace {
    std::unique_ptr<QTemporaryDir> &scratch()
    {
        // Destroyed at normal process exit, and QTemporaryDir then deletes the folder with all it
        // holds.
        static std::unique_ptr<QTemporaryDir> dir;
        return dir;
    }
} // namespace

QString scratchDir()
{
    return scratch() ? scratch()->path() : QString();
}

void prepare()
{
    scratch() = std::make_unique<QTemporaryDir>();
    const QString root = scratch()->path();
    QDir(root).mkpath("home");
    QDir(root).mkpath("config");
    // The data root starts with the shipped data, as a fresh installation would.
    QDir home(root + "/home");
    for (const char *sub : { "Pattern", "Palette", "Samples" }) {
        home.mkpath(sub);
        QDir from(QStringLiteral(TESSARY_SOURCE_DIR "/data/") + sub);
        for (const QString &f : from.entryList(QDir::Files))
            QFile::copy(from.filePath(f), home.filePath(QString(sub) + "/" + f));
    }
    qputenv("TESSARY_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    // A platform already chosen in the environment wins; otherwise the tests run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(TESSARY_SOURCE_DIR "/") + relative;
}

bool writeDatedPicture(const QString &path, QSize size, QRgb colour, int secondsLater)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    if (!picture.save(path))
        return false;
    // Dated after saving, since writing would set the time anew. setFileTime needs an open file,
    // and ReadWrite keeps the picture where WriteOnly alone would truncate it.
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(
            QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime);
}

} // namespace testenv
