#pragma once

#include "form1.h"
#include "frmsplash.h"

// The launcher's two top-level windows and their order: the splash first, the main window once
// the splash is dismissed.
class Launcher
{
public:
    explicit Launcher(ProgramStarter starter = {});

    void start();

    frmSplash &splash() { return m_splash; }
    Form1 &form() { return m_form; }

private:
    Form1 m_form;
    frmSplash m_splash;
};
