#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

// The editor's About window: the program's icon, title and version, modal over its owner and
// kept above other windows.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows the window modally, with the OK button only when `showOK` is true; gives 0 however
    // the window is closed.
    int16_t ShowForm(bool &showOK);

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QPushButton *cmdOK;
};
