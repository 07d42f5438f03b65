/*
 * Lays out the About dialog at fixed pixel positions and starts a system-information tool on
 * request. The constructor makes each child through one helper and connects the two buttons, OK to
 * accept and the other to startSysInfo. That method hands the list of tool names to the dialog's
 * own copy of the starter, and shows a message when nothing was started.
 */
#include "frmabout.h"

#include "appinfo.h"
#include "pictures.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// W needs a constructor taking a parent widget, which then owns and deletes the new child.
template <typename W> W *place(QWidget *parent, const char *name, QRect geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

frmAbout::frmAbout(ProgramStarter starter, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_starter(std::move(starter))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + appinfo::title());
    // 5730 x 3555 twips make 382 x 237 pixels. The size is set before the children are placed
    // because the line and the buttons are positioned from width().
    setFixedSize(twips(5730), twips(3555));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(grey);
    setAutoFillBackground(true);

    picIcon = place<QLabel>(this, "picIcon", QRect(16, 16, 32, 32));
    picIcon->setPixmap(pictures::programIcon().pixmap(32, 32));

    lblTitle = place<QLabel>(this, "lblTitle", QRect(70, 14, 290, 28));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);
    lblTitle->setText(appinfo::title());

    lblVersion = place<QLabel>(this, "lblVersion", QRect(70, 46, 290, 20));
    lblVersion->setText(QStringLiteral("Version ") + appinfo::version());

    lblDescription = place<QLabel>(this, "lblDescription", QRect(70, 74, 300, 20));
    lblDescription->setText(QStringLiteral("Starts Tessary Draw and Tessary Glimmet."));

    auto *line = place<QFrame>(this, "line", QRect(8, 150, width() - 16, 2));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // With a width of 382 the button runs from x = 260 to 370, leaving 12 pixels at the right
    // edge.
    cmdOK = place<QPushButton>(this, "cmdOK", QRect(width() - 122, 164, 110, 28));
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    // Escape closes a QDialog as well, which makes OK the cancel button too.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = place<QPushButton>(this, "cmdSysInfo", QRect(width() - 122, 200, 110, 28));
    cmdSysInfo->setText(QStringLiteral("&System Info..."));
    // An auto-default button would become the default when focused; without that, Enter stays with
    // OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::startSysInfo);
}

QStringList frmAbout::systemInfoTools()
{
    // The order matters, as the first name found in the folders is the one started.
    return { QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
        QStringLiteral("cpu-x"), QStringLiteral("lshw-gtk"),
        QStringLiteral("gnome-system-monitor") };
}

void frmAbout::startSysInfo()
{
    // A tool that is found but fails to start ends the search too, so the message below covers
    // both that case and no tool at all.
    if (m_starter.startFirstOf(systemInfoTools()).outcome == ProgramStarter::Outcome::Started)
        return;
    auto *box = new QMessageBox(QMessageBox::Information, appinfo::title(),
        QStringLiteral("System Information Is Unavailable At This Time"), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
