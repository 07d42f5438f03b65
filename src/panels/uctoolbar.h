#pragma once

#include "base/CodeTables.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;
class QTimer;

// A self-drawn flat toolbar: one image strip and one style string give a row (or column) of
// square buttons - plain, check and option buttons, option groups between separators - that rise
// under the mouse and sink when pressed or checked. Buttons are numbered from 1. All mouse input
// over a button arrives through the transparent tip label kept over it, which also carries the
// button's tooltip; the control's own enabled state is its Enabled property.
class ucToolbar : public QWidget
{
    Q_OBJECT
public:
    enum ButtonStyle : int16_t { Plain = 0, Check = 1, Option = 2 };
    enum ButtonLook : int16_t { Flat = 0, Raised = 1, Sunken = -1 };

    struct Button
    {
        ButtonStyle style = Plain;
        ButtonLook look = Flat;
        bool enabled = true;
        bool checked = false;
        bool pointerInside = false;
        // Right and bottom edges are exclusive, as the drawing code counts them.
        QRect outer;
        QRect inner;
        // Empty, or the 1-pixel strip of the etched separator that follows this button.
        QRect separator;
        QString tooltip;
    };

    explicit ucToolbar(QWidget *parent = nullptr);
    ~ucToolbar() override;

    // Back colour (a system colour is resolved when drawing); the edge colours follow it.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor New_BackColor);
    // 0 horizontal, 1 vertical; read by the next BuildToolbar.
    int32_t BarOrientation() const { return m_orientation; }
    void setBarOrientation(int32_t New_BarOrientation) { m_orientation = New_BarOrientation; }
    // A raised edge around the whole control.
    bool BarEdge() const { return m_barEdge; }
    void setBarEdge(bool New_BarEdge);
    int16_t ButtonsCount() const { return static_cast<int16_t>(m_buttons.size()); }
    int16_t IconSize() const { return m_iconSize; }

    // Builds the buttons from a horizontal strip of square images and a style string ("N" plain,
    // "C" check, "O" option, "|" separator; empty means one plain button per image). Pixels of
    // MaskColor are transparent. True when at least one button was built; on a missing or too
    // small picture nothing changes and the result is false.
    bool BuildToolbar(
        const QImage &Image, OleColor MaskColor, int16_t IconSize, const QString &FormatMask);

    // Tooltips separated by "|"; buttons without a part get an empty tooltip.
    void SetTooltips(const QString &Tooltips);
    void SetTooltip(int Index, const QString &Tooltip);
    QString GetTooltip(int Index) const;
    QString GetToolTips(int Index) const { return GetTooltip(Index); }

    void EnableButton(int Index, bool Enabled);
    bool IsButtonEnabled(int Index) const;
    void CheckButton(int Index, bool Checked);
    bool IsButtonChecked(int Index) const;
    // Redraws all buttons.
    void Refresh();

    // Button `index` (from 1); for an index out of range, an empty button.
    const Button &button(int index) const;
    // The image of button `index` as the image list holds it (masked), or a null image.
    QImage buttonImage(int index) const;
    // The button under the mouse as the control tracks it (0 for none), and the tip label.
    int hotButton() const { return m_hot; }
    const QLabel &tipLabel() const { return *lblTipRect; }

    // The edge colours made from a back colour: each channel + 47 and - 64, kept within 0..255.
    static QRgb lightColorOf(OleColor back);
    static QRgb darkColorOf(OleColor back);

    QSize sizeHint() const override;

signals:
    // A mouse button (1 left, 2 right, 4 middle) was released over the enabled button it was
    // pressed on; xLeft and yTop are the button's top-left corner.
    void ButtonClick(int32_t Index, int16_t MouseButton, int32_t xLeft, int32_t yTop);
    // A check or option button's checked state changed by a click or by CheckButton.
    void ButtonCheck(int32_t Index, int32_t xLeft, int32_t yTop);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Phase { Moved, Pressed, Released };

    bool validIndex(int index) const { return index >= 1 && index <= int(m_buttons.size()); }
    Button &at(int index) { return m_buttons[size_t(index - 1)]; }
    void updateButton(int index, bool inside, int16_t mouseButton, Phase phase);
    void clearGroup(int index);
    void redrawButton(int index);
    void moveTipOnto(int index);
    void moveTipAway();
    void tipPressed(QPoint pos, int16_t mouseButton);
    void tipMoved(QPoint pos, int16_t mouseButtons);
    void tipReleased(QPoint pos, int16_t mouseButton);
    void watchPointer();

    void drawButton(class QPainter &p, int index) const;
    QColor back() const;

    OleColor m_backColor;
    int32_t m_orientation = 0;
    bool m_barEdge = false;
    int16_t m_iconSize = 16;
    std::vector<Button> m_buttons;
    // The button images, already masked, and the shapes a disabled button is embossed with.
    std::vector<QImage> m_images;
    std::vector<QImage> m_shapes;
    // The rectangle the raised edge is drawn around.
    QRect m_client;

    QLabel *lblTipRect;
    QTimer *tmrTip;
    // The button under the mouse (0: none) and the mouse button held down on it (0: none).
    int m_hot = 0;
    int16_t m_held = 0;
};
