#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class Editor;

// Keeps unsaved work safe from a crash, a killed program or a power cut: while the drawing has
// unsaved changes its text goes to a recovery file of this process, at most once per interval.
// The text is made on the UI thread (the drawing may change right after) and written on a worker
// thread, so a slow disk never freezes the window; the file is replaced atomically, so it always
// holds one whole drawing. Saving, New, Open and a clean exit remove it.
//
// Each running editor holds a lock beside its recovery file; a recovery file whose lock no live
// editor holds is an orphan, offered back at the next start.
class AutoSave : public QObject
{
    Q_OBJECT
public:
    // `folder` holds the recovery files; it is created when missing.
    explicit AutoSave(
        Editor &editor, const QString &folder = defaultFolder(), QObject *parent = nullptr);
    // A clean exit: the recovery file goes, whatever was left unsaved was dropped by the user.
    ~AutoSave() override;
    AutoSave(const AutoSave &) = delete;
    AutoSave &operator=(const AutoSave &) = delete;

    // The recovery folder inside the user's state folder.
    static QString defaultFolder();
    // The stored interval ("AutoSave/IntervalSeconds", 60 unless set), kept within 1 .. 3600.
    static int storedIntervalSeconds();

    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    // This editor's recovery file (it exists only while there is unsaved work).
    QString recoveryFile() const;

    // Writes the drawing's text now (when it has unsaved changes) without waiting for the timer.
    void saveNow();
    // Waits until every write and removal asked for so far is done.
    void flush();

    // A recovery file left by an editor that is no longer running.
    struct Orphan
    {
        QString file;
        // The drawing's own file; empty when it had never been saved.
        QString original;
        QDateTime time;
    };
    std::vector<Orphan> orphans() const;
    // Asks about each orphan in turn (name and time in the question). Restoring opens it as
    // unsaved changes to its own file and ends the questions (others wait for the next start);
    // declining deletes it; one that does not read gets the read-error message and is moved
    // aside. True when a drawing was restored.
    bool offerRecovery();

    static std::string recoveryQuestion(const Orphan &orphan);

signals:
    // The recovery file could not be written: until a later write succeeds, a crash would lose
    // the unsaved work. `cause` is the system's reason.
    void protectionLost(const QString &cause);
    // A write succeeded after a failure.
    void protectionBack();

private:
    void onStateChanged();
    void onTimer();
    void removeOwnFile();
    void removeLeftovers();
    void post(std::function<void()> job);
    QString pathFor(const QString &key, const char *suffix) const;

    // Reported from the worker, on this object's thread.
    void writeFailed(const QString &cause);
    void writeSucceeded();

    Editor &m_editor;
    bool m_failing = false;
    QString m_folder;
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    QThread m_thread;
    QObject *m_worker = nullptr;
    bool m_changed = false;
    bool m_fileWritten = false;
};
