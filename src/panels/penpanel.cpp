/*
 * Lays out the pen controls at fixed places and carries pen settings between them and the canvas.
 * Width and style travel as list positions: FillPenLists sets the order of the entries,
 * cmdApply_Click turns positions into pen values, and takePen turns pen values back into
 * positions. Choosing a colour or an entry changes the panel alone; the canvas's pen is set when
 * Apply is pressed.
 */
#include "panels/penpanel.h"

#include "canvas/drawcontrol.h"
#include "editor/ToolDispatch.h"
#include "panels/colorbox.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// The position of a name is the style number given to the canvas and the index into kQtStyles, so
// the two tables must keep the same order.
const char *const kStyles[] = { "Solid", "Dash", "Dot", "Dash-Dot", "Dash-Dot-Dot", "Transparent" };

// A width entry's picture: a black bar as thick as the width (up to the picture's height).
QIcon widthPicture(int width)
{
    QPixmap p(40, 12);
    p.fill(Qt::white);
    QPainter g(&p);
    // The bar is centred about row 6: width 1 fills row 5, width 4 fills rows 4 to 7, and width 10
    // fills rows 1 to 10.
    g.fillRect(2, 6 - (width + 1) / 2, 36, std::min(width, 12), Qt::black);
    return QIcon(p);
}

// A style entry's picture: a line drawn in the style.
QIcon stylePicture(int style)
{
    QPixmap p(40, 12);
    p.fill(Qt::white);
    QPainter g(&p);
    static const Qt::PenStyle kQtStyles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine,
        Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen };
    // The style is used as an index unchecked and must be 0 to 5. The last one draws nothing,
    // which leaves a white picture.
    g.setPen(QPen(Qt::black, 1, kQtStyles[style]));
    g.drawLine(2, 6, 37, 6);
    return QIcon(p);
}

QLabel *label(QWidget *parent, const char *text, int x, int y)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->move(x, y);
    return l;
}

} // namespace

PenPanel::PenPanel(DrawControl &control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    setObjectName(QStringLiteral("PenPanel"));
    // Below the panel's caption bar (17 pixels), so the places are MeForm1's less 17.
    resize(149, 173);
    label(this, "Pen Color ", 13, 1);
    PicPenColor = new ColorBox(this);
    PicPenColor->setObjectName(QStringLiteral("PicPenColor"));
    PicPenColor->setGeometry(12, 16, 96, 31);
    PicPenColor->setColor(RGBColor(0, 0, 0));
    PicPenColor->onDoubleClick = [this] { PicPenColor->choose(); };
    cmdSystemColors = new QToolButton(this);
    cmdSystemColors->setObjectName(QStringLiteral("cmdSystemColors"));
    cmdSystemColors->setToolTip(QStringLiteral(" System colors "));
    cmdSystemColors->setText(QStringLiteral("..."));
    cmdSystemColors->setGeometry(110, 20, 25, 23);
    connect(cmdSystemColors, &QToolButton::clicked, this, [this] { PicPenColor->choose(); });
    label(this, "Draw Width", 11, 52);
    icbDrawWidth = new QComboBox(this);
    icbDrawWidth->setObjectName(QStringLiteral("icbDrawWidth"));
    icbDrawWidth->setGeometry(7, 69, 128, 22);
    label(this, "Draw Style", 11, 95);
    icbDrawStyle = new QComboBox(this);
    icbDrawStyle->setObjectName(QStringLiteral("icbDrawStyle"));
    icbDrawStyle->setGeometry(6, 112, 127, 22);
    cmdDropperPen = new QToolButton(this);
    cmdDropperPen->setObjectName(QStringLiteral("cmdDropperPen"));
    cmdDropperPen->setToolTip(QStringLiteral("Dropper"));
    cmdDropperPen->setGeometry(8, 139, 24, 21);
    connect(cmdDropperPen, &QToolButton::clicked, this, [this] {
        // Set first, so that the flag is already true when SelectTool runs.
        m_control.tools().DropperPen = true;
        m_control.SelectTool(ToolDispatch::Dropper);
    });
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setGeometry(33, 138, 99, 22);
    connect(cmdApply, &QPushButton::clicked, this, &PenPanel::cmdApply_Click);
    // Needs both lists to exist, and is meant for one call: another would append the entries again
    // and connect the tooltips twice.
    FillPenLists();
}

void PenPanel::FillPenLists()
{
    for (int i = 1; i <= 10; ++i) {
        // The text is given twice, once to be shown and once as the entry's data, which the
        // tooltip code below reads.
        const QString text = QStringLiteral(" %1 point").arg(i);
        icbDrawWidth->addItem(widthPicture(i), text, text);
    }
    for (int i = 0; i < 6; ++i)
        icbDrawStyle->addItem(
            stylePicture(i), QString::fromLatin1(kStyles[i]), QString::fromLatin1(kStyles[i]));
    // Choosing an entry shows its key as the list's tooltip.
    for (QComboBox *list : { icbDrawWidth, icbDrawStyle })
        connect(list, &QComboBox::currentIndexChanged, list,
            [list](int) { list->setToolTip(list->currentData().toString()); });
}

void PenPanel::cmdApply_Click()
{
    // Entries are 1-based: style entry i is pen style i - 1, width entry i is width i.
    m_control.setDrawStyle(int16_t(icbDrawStyle->currentIndex()));
    // Qt counts entries from 0, so the first width needs 1 added, while the first style is already
    // number 0.
    m_control.setDrawWidth(int16_t(icbDrawWidth->currentIndex() + 1));
    m_control.setForeColor(PicPenColor->color());
    m_control.Redraw();
    // The selected objects' pen is saved with them: a change like any other.
    if (m_control.hasSelectedObjects())
        m_control.Set_Dirty();
}

void PenPanel::takePen(OleColor foreColor, int16_t drawWidth, int16_t drawStyle)
{
    PicPenColor->setColor(foreColor);
    // Width 3 selects entry 2. A width or style with no entry leaves that list as it was, though
    // the colour is still taken.
    if (drawWidth >= 1 && drawWidth <= 10)
        icbDrawWidth->setCurrentIndex(drawWidth - 1);
    if (drawStyle >= 0 && drawStyle <= 5)
        icbDrawStyle->setCurrentIndex(drawStyle);
}
