#pragma once

#include "base/CodeTables.h"

#include <QWidget>

class ColorBox;
class DrawControl;
class QComboBox;
class QPushButton;
class QToolButton;

// The pen panel inside the canvas's MeForm1: the pen colour box, the width list (1 to 10
// points) and the style list (Solid to Transparent), each entry with its own picture, the
// system colours and dropper buttons, and "Apply", which gives the panel's pen to the canvas
// (and so to every selected object).
class PenPanel : public QWidget
{
    Q_OBJECT
public:
    PenPanel(DrawControl &control, QWidget *parent);

    // Apply: the style, width and colour of the panel become the canvas's pen.
    void cmdApply_Click();
    // The pen of an object the pen dropper caught.
    void takePen(OleColor foreColor, int16_t drawWidth, int16_t drawStyle);

    ColorBox *PicPenColor;
    QComboBox *icbDrawWidth;
    QComboBox *icbDrawStyle;
    QToolButton *cmdSystemColors;
    QToolButton *cmdDropperPen;
    QPushButton *cmdApply;

private:
    void FillPenLists();
    DrawControl &m_control;
};
