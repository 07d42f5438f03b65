#pragma once

#include "base/CodeTables.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The colour swatch: the current fill colour and border (pen) colour side by side under the
// captions "Fill" and "Border". It draws onto a surface of its own that keeps its picture
// between repaints; Image() is that picture, which the main window shows in the status bar.
// Setting a colour does not repaint: the owner calls Redraw() when it has set both.
class CtrColor : public QWidget
{
    Q_OBJECT
public:
    // 1950 x 525 twips; resizing sets it back.
    static constexpr int SwatchWidth = 130;
    static constexpr int SwatchHeight = 35;

    explicit CtrColor(QWidget *parent = nullptr);

    OleColor ColorFill() const { return m_colorFill; }
    void setColorFill(OleColor New_ColorFill) { m_colorFill = New_ColorFill; }
    OleColor ColorBorder() const { return m_colorBorder; }
    void setColorBorder(OleColor New_ColorBorder) { m_colorBorder = New_ColorBorder; }

    // No fill, or no pen: the box shows white crossed by a red line instead of its colour.
    bool FillNone() const { return m_fillNone; }
    void setFillNone(bool none) { m_fillNone = none; }
    bool BorderNone() const { return m_borderNone; }
    void setBorderNone(bool none) { m_borderNone = none; }
    // Which box a point of the swatch is in: 1 fill, 2 border, 0 neither.
    static int boxAt(QPoint point);

    // Both colours at once, as a form reads its stored properties: this repaints.
    void readProperties(OleColor colorFill, OleColor colorBorder);

    void Redraw();
    QPixmap Image() const { return QPixmap::fromImage(m_surface); }
    const QImage &surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_surface;
    OleColor m_colorFill = 0;
    OleColor m_colorBorder = 0;
    bool m_fillNone = false;
    bool m_borderNone = false;
};
