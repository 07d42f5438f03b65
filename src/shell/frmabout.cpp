/*
 * Builds a fixed-size window in the constructor and runs it modally from ShowForm. The children
 * sit at absolute positions, with no layout; a helper creates, names and places each one. The
 * title text comes from the editor's application title and the version from two constants here.
 */
#include "shell/frmabout.h"

#include "editor/Editor.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;

// The window was designed in twips; 15 twips make a pixel.
constexpr int px(int twips)
{
    // Integer division drops a remainder, but the values used here divide evenly: 5730 gives 382
    // and 480 gives 32.
    return twips / 15;
}

template <typename W> W *place(QWidget *parent, const char *name, QRect geometry)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

void setTextColor(QLabel *label, QColor color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString title = QString::fromLatin1(Editor::AppTitle);
    setWindowTitle(QStringLiteral("About ") + title);
    const QIcon icon(QStringLiteral(":/icons/tessary-draw.svg"));
    setWindowIcon(icon);
    // The size comes before the children because their rectangles use width() and height(): at 382
    // wide, a label starting at x 60 gets 310 pixels and ends 12 short of the right edge.
    setFixedSize(px(5730), px(2100));

    picIcon = place<QLabel>(this, "picIcon", QRect(12, 12, px(480), px(480)));
    picIcon->setPixmap(icon.pixmap(px(480), px(480)));

    lblTitle = place<QLabel>(this, "lblTitle", QRect(60, 8, width() - 72, 34));
    lblTitle->setFont(QFont(QStringLiteral("Arial"), 18, QFont::Bold));
    setTextColor(lblTitle, QColor(0, 0, 255));
    lblTitle->setText(title);

    lblVersion = place<QLabel>(this, "lblVersion", QRect(60, 44, width() - 72, 20));
    setTextColor(lblVersion, QColor(0, 0, 0xC0));
    lblVersion->setText(QStringLiteral("Version %1.%2").arg(kMajorVersion).arg(kMinorVersion));

    lblDescription = place<QLabel>(this, "lblDescription", QRect(60, 66, width() - 72, 20));

    cmdOK = place<QPushButton>(this, "cmdOK", QRect(width() - 100, height() - 36, 88, 26));
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    // Escape closes a dialog as well, so OK is also the cancel button.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

int16_t frmAbout::ShowForm(bool &showOK)
{
    cmdOK->setVisible(showOK);
    // Blocks until the dialog is finished; the result is dropped, so OK and Escape look alike to
    // the caller.
    exec();
    close();
    return 0;
}
