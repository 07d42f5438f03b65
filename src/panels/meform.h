#pragma once

#include "base/CodeTables.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

// A floating panel that looks like a small tool window: a 3-D frame, a title bar in the active
// caption's colours with an optional icon, a caption and a close button. The owner puts its
// controls inside (below the title, see clientArea) and hides the panel when it sends Hide. The
// user drags the panel about its parent by the title bar or the body.
class MeForm : public QWidget
{
    Q_OBJECT
public:
    explicit MeForm(QWidget *parent = nullptr);
    ~MeForm() override;

    QString Caption() const;
    void setCaption(const QString &New_Caption);
    // Alignment of the caption: 0 left, 1 right, 2 centre.
    int16_t Alignment() const { return m_alignment; }
    void setAlignment(int16_t New_Alignment);
    // Colour of the caption; by default the system's caption-text colour.
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor New_ForeColor);
    // Colour of the body; by default the button face.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor New_BackColor);
    // 0 transparent, 1 opaque; other values are ignored.
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t New_BackStyle);
    bool CloseButton() const { return m_closeButton; }
    void setCloseButton(bool New_CloseButton);
    // Small picture at the title's left; a null pixmap removes it.
    QPixmap Icon() const { return m_icon; }
    void setIcon(const QPixmap &New_Icon);
    // Kept only.
    bool MinButton() const { return m_minButton; }
    void setMinButton(bool New_MinButton) { m_minButton = New_MinButton; }
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool New_AutoRedraw) { m_autoRedraw = New_AutoRedraw; }
    // The widget a drag moves; null (the default) means the panel itself.
    QWidget *ObjHWND() const { return m_target; }
    void setObjHWND(QWidget *New_ObjHWND) { m_target = New_ObjHWND; }
    // Accepted and not kept.
    int16_t WState() const { return 0; }
    void setWState(int16_t) { }

    void Refresh();

    // Where the owner's controls go: inside the frame, below the title bar.
    QRect clientArea() const;

    // The parts, for the owner's layout and for tests.
    QWidget &ActiveTitle() const { return *m_title; }
    QLabel &Label1() const { return *m_label; }
    QLabel &Image1() const { return *m_image; }
    QWidget &ButtonClose() const { return *m_close; }
    // Whether the close button shows its pressed look.
    bool closeButtonDown() const { return m_closeDown; }

signals:
    // The close button was clicked (pressed and released over it). The panel stays visible; the
    // owner hides it.
    void Hide();
    void Click();
    void DblClick();
    // Key codes as the drawing code counts them (arrows 37 to 40, Delete 46, letters as their
    // capitals), shift state 1 Shift, 2 Ctrl, 4 Alt.
    void KeyDown(int16_t &KeyCode, int16_t &Shift);
    void KeyUp(int16_t &KeyCode, int16_t &Shift);
    void KeyPress(int16_t &KeyAscii);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutTitle();
    void applyCaptionLook();
    void paintTitle();
    void paintCloseButton();
    void startDrag(QPoint globalPos);
    void dragTo(QPoint globalPos);
    int titleHeight() const;

    QWidget *m_title;
    QLabel *m_image;
    QLabel *m_label;
    QWidget *m_close;
    // The close button's pictures, up and down.
    std::array<QPixmap, 2> Picture1;

    int16_t m_alignment = 2;
    OleColor m_foreColor;
    OleColor m_backColor;
    int16_t m_backStyle = 1;
    bool m_closeButton = true;
    QPixmap m_icon;
    bool m_minButton = false;
    bool m_autoRedraw = false;
    QPointer<QWidget> m_target;

    bool m_closeDown = false;
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_dragStart;
    QPoint m_targetStart;
};
