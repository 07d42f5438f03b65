#pragma once

#include <QPixmap>
#include <QWidget>

// The borderless opening picture. It takes every key and click itself and goes away at the
// first one.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    // Shows the picture centred on the screen with the keyboard focus.
    void present();

signals:
    // Emitted once, before the window closes, so the next window is up before this one goes.
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dismiss();

    QPixmap m_picture;
    bool m_dismissed = false;
};
