/*
 * Shows progress for work that blocks the user-interface thread: each step checks the clock, opens
 * the window once delayMs has passed and lets pending events run.
 */
#include "canvas/busyprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

int BusyProgress::delayMs = 1000;

BusyProgress::BusyProgress(QWidget *parent, QString label)
    : m_parent(parent)
    , m_label(std::move(label))
{
    m_clock.start();
}

BusyProgress::~BusyProgress()
{
    finish();
}

void BusyProgress::step(int done, int total)
{
    // Also covers a total of 0, so work without steps never opens a window.
    if (done >= total) {
        finish();
        return;
    }
    const qint64 now = m_clock.elapsed();
    if (!m_dialog) {
        if (now < delayMs)
            return;
        // The empty button text leaves out the cancel button.
        m_dialog = new QProgressDialog(m_label, QString(), 0, total, m_parent);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    }
    m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    // Repaint a few times a second; more would slow the work down for nothing.
    if (m_lastPump < 0 || now - m_lastPump >= 50) {
        m_lastPump = now;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void BusyProgress::finish()
{
    // Deleting the window clears the QPointer, so the destructor may call this again after the
    // last step.
    if (m_dialog) {
        m_dialog->hide();
        delete m_dialog;
    }
}
