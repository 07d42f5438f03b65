#include "frmsplash.h"

#include "pictures.h"
#include "twips.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Only window lists see this title; it keeps the splash apart from the main window there.
    setWindowTitle(QStringLiteral("Panoriel splash"));
    setFixedSize(twips(11445), twips(4440));
    setFocusPolicy(Qt::StrongFocus);
    m_picture = pictures::splash(size());
}

void frmSplash::present()
{
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    setFocus();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    dismiss();
}

void frmSplash::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    dismiss();
}

void frmSplash::dismiss()
{
    // Keys typed fast or held down arrive after the first one; only the first counts.
    if (m_dismissed)
        return;
    m_dismissed = true;
    emit dismissed();
    close();
}
