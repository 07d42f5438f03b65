/*
 * Creates the QApplication before the launcher, whose widgets and folder list need it, then runs
 * the event loop.
 */
#include "appinfo.h"
#include "launcher.h"
#include "pictures.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appinfo::title());
    QApplication::setApplicationVersion(appinfo::version());
    QApplication::setWindowIcon(pictures::programIcon());

    Launcher launcher;
    launcher.start();
    return app.exec();
}
