#include "shell/application.h"

#include <new>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{ }

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        if (!m_recovering && onOutOfMemory) {
            m_recovering = true;
            try {
                onOutOfMemory();
            } catch (const std::bad_alloc &) {
                // Too short even to put the drawing back: what is on the page stays.
            }
            m_recovering = false;
        }
        return false;
    }
}
