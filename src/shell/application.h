#pragma once

#include <QApplication>
#include <functional>

// The editor's application. Memory that runs out inside an event (a command, a drag, a paint)
// ends that event, not the program: the handler puts the drawing back and says so, and the
// user can go on and save.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    // Called after an event stopped for want of memory. Unset, the event is only dropped.
    std::function<void()> onOutOfMemory;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // A second failure while the first is being dealt with (its message box runs events) is
    // only dropped.
    bool m_recovering = false;
};
