#pragma once

#include "programstarter.h"

#include <QMainWindow>
#include <QPointer>

class ClickLabel;
class QAction;
class frmAbout;

// The launcher's main window: a picture-and-caption button for each program, a Quit caption
// and the Help menu.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(ProgramStarter starter = {}, QWidget *parent = nullptr);

    // Shows the window centred on the screen.
    void present();

    // Opens the About window without blocking this one; there is only ever one.
    void showAbout();

    // Starts a program by its bare name, saying so in a message box when that fails.
    void startProgram(const QString &name);

private:
    ProgramStarter m_starter;
    QPointer<frmAbout> m_about;

    ClickLabel *Image1;
    ClickLabel *Image2;
    ClickLabel *Label1;
    ClickLabel *Label2;
    ClickLabel *Label3;
    QAction *mnuhlpabt;
};
