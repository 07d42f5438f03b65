#pragma once

#include "programstarter.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: title, version and a button that starts the system's information tool.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(ProgramStarter starter, QWidget *parent = nullptr);

    // The system-information programs tried in turn, looked for as any other program.
    static QStringList systemInfoTools();

    // Starts the first system-information tool found, or says that there is none.
    void startSysInfo();

private:
    ProgramStarter m_starter;

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
};
