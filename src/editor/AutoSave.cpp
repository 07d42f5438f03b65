#include "editor/AutoSave.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "document/DrawingFile.h"
#include "editor/Editor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>
#include <atomic>

namespace {

constexpr const char *kDrawing = ".vemo";
constexpr const char *kOrigin = ".origin";
constexpr const char *kLock = ".lock";
// A recovery file that does not read is renamed to this, out of the way of the next starts but
// still there for the user.
constexpr const char *kUnreadable = ".unreadable";

// Unsaved drawings are the user's private work: only the user may read them.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;

// An empty text when written, else the cause.
QString writeOrigin(const QString &path, const std::string &original)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(original.data(), qint64(original.size())) < 0
        || !file.commit()) {
        qWarning("Could not write the recovery file %s: %s", qPrintable(path),
            qPrintable(file.errorString()));
        return file.errorString().isEmpty() ? QStringLiteral("write error") : file.errorString();
    }
    QFile::setPermissions(path, kPrivateFile);
    return {};
}

QString readOrigin(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

AutoSave::AutoSave(Editor &editor, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_folder(folder)
{
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, kPrivateFolder);
    // The process id keeps the names of two editors apart; the time keeps a later process that
    // gets the same id from taking an orphan for its own; the count keeps apart two editors of
    // one process started within the same millisecond, which would otherwise share one file.
    static std::atomic<int> started { 0 };
    m_key = QStringLiteral("recovery-%1-%2-%3")
                .arg(QCoreApplication::applicationPid())
                .arg(QDateTime::currentMSecsSinceEpoch())
                .arg(++started);
    m_lock = std::make_unique<QLockFile>(pathFor(m_key, kLock));
    // Only a dead holder makes a lock stale, never its age: an editor may run for weeks.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        qWarning("Could not lock the recovery file %s", qPrintable(pathFor(m_key, kLock)));

    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);

    m_timer.setSingleShot(true);
    setInterval(std::chrono::seconds(storedIntervalSeconds()));
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::onTimer);
    connect(&m_editor, &Editor::stateChanged, this, &AutoSave::onStateChanged);
    connect(&m_editor, &Editor::redrawNeeded, this, &AutoSave::onStateChanged);
    connect(&m_editor, &Editor::documentReplaced, this, &AutoSave::onStateChanged);
}

AutoSave::~AutoSave()
{
    m_timer.stop();
    removeOwnFile();
    // Events still queued when the loop quits are dropped: the removal must run first.
    flush();
    m_thread.quit();
    m_thread.wait();
    m_lock->unlock();
}

QString AutoSave::defaultFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    const QString state = QStandardPaths::writableLocation(QStandardPaths::GenericStateLocation);
#else
    // Qt knows the state folder only from 6.7: the same place by the same rule.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
            + QStringLiteral("/.local/state");
#endif
    return state + QStringLiteral("/tessary-draw/recovery");
}

int AutoSave::storedIntervalSeconds()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessary Draw"),
        QStringLiteral("Tessary Draw"));
    bool ok = false;
    const int seconds = settings.value(QStringLiteral("AutoSave/IntervalSeconds"), 60).toInt(&ok);
    return ok ? qBound(1, seconds, 3600) : 60;
}

void AutoSave::setInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
}

QString AutoSave::pathFor(const QString &key, const char *suffix) const
{
    return m_folder + QLatin1Char('/') + key + QLatin1String(suffix);
}

QString AutoSave::recoveryFile() const
{
    return pathFor(m_key, kDrawing);
}

void AutoSave::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void AutoSave::flush()
{
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}

void AutoSave::onStateChanged()
{
    const EditorState &state = m_editor.state();
    if (!state.IsDirty) {
        m_timer.stop();
        m_changed = false;
        removeOwnFile();
        return;
    }
    m_changed = true;
    if (!m_timer.isActive())
        m_timer.start();
}

void AutoSave::onTimer()
{
    if (m_changed)
        saveNow();
}

void AutoSave::saveNow()
{
    const EditorState &state = m_editor.state();
    if (!state.IsDirty || !state.RootScene)
        return;
    m_changed = false;
    std::string text = DrawingFile::DrawingText(state.Page, *state.RootScene);
    const QString drawing = pathFor(m_key, kDrawing), origin = pathFor(m_key, kOrigin);
    post([this, drawing, origin, original = state.FileName, text = std::move(text)]() mutable {
        QString cause = writeOrigin(origin, original);
        try {
            DrawingFile::WriteFileText(drawing.toStdString(), std::move(text));
            QFile::setPermissions(drawing, kPrivateFile);
        } catch (const ConversionError &e) {
            qWarning("Could not write the recovery file %s: %s", qPrintable(drawing),
                e.description().c_str());
            cause = QString::fromStdString(e.description());
        }
        // The window hears of it on its own thread.
        if (cause.isEmpty())
            QMetaObject::invokeMethod(
                this, [this] { writeSucceeded(); }, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(
                this, [this, cause] { writeFailed(cause); }, Qt::QueuedConnection);
    });
    m_fileWritten = true;
}

void AutoSave::writeFailed(const QString &cause)
{
    // Said once, not at every minute the disk stays full.
    if (m_failing)
        return;
    m_failing = true;
    emit protectionLost(cause);
}

void AutoSave::writeSucceeded()
{
    if (!m_failing)
        return;
    m_failing = false;
    emit protectionBack();
}

void AutoSave::removeOwnFile()
{
    if (!m_fileWritten)
        return;
    m_fileWritten = false;
    // Through the worker, after any write still queued, so a late write cannot bring it back.
    post([drawing = pathFor(m_key, kDrawing), origin = pathFor(m_key, kOrigin)] {
        QFile::remove(drawing);
        QFile::remove(origin);
    });
}

std::vector<AutoSave::Orphan> AutoSave::orphans() const
{
    std::vector<Orphan> found;
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        { QStringLiteral("recovery-*") + QLatin1String(kDrawing) }, QDir::Files, QDir::Time);
    for (const QFileInfo &file : files) {
        const QString key = file.completeBaseName();
        if (key == m_key)
            continue;
        // A live editor holds its lock; trying it also clears the lock of a dead one.
        QLockFile lock(pathFor(key, kLock));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        found.push_back(
            { file.filePath(), readOrigin(pathFor(key, kOrigin)), file.lastModified() });
    }
    return found;
}

std::string AutoSave::recoveryQuestion(const Orphan &orphan)
{
    const QString name = orphan.original.isEmpty() ? QStringLiteral("Untitled")
                                                   : QFileInfo(orphan.original).fileName();
    return "Tessary Draw was not closed properly. Unsaved changes to \"" + name.toStdString()
        + "\" from " + orphan.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString()
        + " were kept.\r\nDo you want to restore them?";
}

void AutoSave::removeLeftovers()
{
    // An editor killed before it wrote a drawing leaves its lock (and perhaps an origin) with
    // nothing to recover: they go, once no live editor holds them.
    const QFileInfoList locks = QDir(m_folder).entryInfoList(
        { QStringLiteral("recovery-*") + QLatin1String(kLock) }, QDir::Files);
    for (const QFileInfo &file : locks) {
        const QString key = file.completeBaseName();
        if (key == m_key || QFileInfo::exists(pathFor(key, kDrawing)))
            continue;
        QLockFile lock(file.filePath());
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        QFile::remove(pathFor(key, kOrigin));
        lock.unlock();
    }
}

bool AutoSave::offerRecovery()
{
    removeLeftovers();
    for (const Orphan &orphan : orphans()) {
        const QString key = QFileInfo(orphan.file).completeBaseName();
        const QString origin = pathFor(key, kOrigin);
        // Held while it is asked about, so an editor started at the same time leaves it alone.
        QLockFile lock(pathFor(key, kLock));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0) || !QFileInfo::exists(orphan.file))
            continue;
        const auto answer = ui().messageBox(recoveryQuestion(orphan), UiServices::Buttons::YesNo,
            UiServices::Icon::Question, Editor::AppTitle);
        if (answer != UiServices::Answer::Yes) {
            QFile::remove(orphan.file);
            QFile::remove(origin);
            continue;
        }
        if (!m_editor.RecoverDraw(orphan.file.toStdString(), orphan.original.toStdString())) {
            QFile::rename(orphan.file, orphan.file + QLatin1String(kUnreadable));
            QFile::rename(origin, origin + QLatin1String(kUnreadable));
            continue;
        }
        // The restored drawing is this editor's unsaved work now: it is kept in this editor's
        // own recovery file before the orphan goes, so no moment passes without a copy.
        saveNow();
        flush();
        QFile::remove(orphan.file);
        QFile::remove(origin);
        return true;
    }
    return false;
}
