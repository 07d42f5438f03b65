/*
 * Shows the splash first, then the main window on its dismissal.
 */
#include "launcher.h"

Launcher::Launcher(ProgramStarter starter)
    : m_form(std::move(starter))
{
    QObject::connect(&m_splash, &frmSplash::dismissed, &m_form, &Form1::present);
}

void Launcher::start()
{
    m_splash.present();
}
