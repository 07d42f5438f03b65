#pragma once

#include "output/PageExport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

// Keeps the window alive through a long export or print, which runs on the one user-interface
// thread: once the work has taken a second, a modal progress window shows how far it is, and
// the windows repaint between its steps. User input waits until the work is done.
class BusyProgress
{
public:
    BusyProgress(QWidget *parent, QString label);
    ~BusyProgress();
    BusyProgress(const BusyProgress &) = delete;
    BusyProgress &operator=(const BusyProgress &) = delete;

    // `done` of `total` steps are finished; the window closes when all are.
    void step(int done, int total);
    output::ExportProgress callback()
    {
        return [this](int done, int total) { step(done, total); };
    }
    // Closes the window, if it was shown.
    void finish();

    // How long work runs before the window shows; tests set 0.
    static int delayMs;
    // The window, while it is shown.
    QProgressDialog *dialog() const { return m_dialog; }

private:
    QWidget *m_parent;
    QString m_label;
    QElapsedTimer m_clock;
    qint64 m_lastPump = -1;
    QPointer<QProgressDialog> m_dialog;
};
