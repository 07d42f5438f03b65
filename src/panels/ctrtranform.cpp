/*
 * Builds a panel of five pages stacked in the same place, one shown at a time, and turns the
 * inputs of the page whose Apply button is clicked into a signal. Option buttons and a list
 * outside the visible area both lead to showPage, which swaps the pages. On the numeric pages a
 * text field and a spinner hold the same number and are kept in step by pair. The apply method
 * reads the text fields, not the spinners, so the text is what gets sent. The constructor has to
 * create the pages before it pairs fields, colours the panel or shows a page.
 */
#include "panels/ctrtranform.h"

#include "base/VbConvert.h"
#include "render/Color.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

namespace {

// Indexed by page number, and also used for the tooltips, the list rows and the object names, so
// the order must match the Page values and the pictures that figure draws for 0 to 4.
const char *const kPageNames[] = { "Position", "Rotation", "Scale", "Skew", "Mirror" };

// A page's limits for typed values (the spinners count tenths beyond Position).
struct Limits
{
    // The bounds low and high are in the unit the user types; factor converts that unit to spinner
    // steps. For Scale, 1000 typed is 1000 * 10 = 10000 steps, which is the range given to its
    // spinners.
    double low, high, factor;
};

// Rotation and Skew share the default case. These bounds times the factor must agree with the
// spinner ranges set in the constructor, or the spinner would clamp a number accepted here.
Limits limitsOf(int16_t page)
{
    switch (page) {
    case CtrTranform::Position:
        return { -2000, 2000, 1 };
    case CtrTranform::Scale:
        return { -1000, 1000, 10 };
    default:
        return { -180, 180, 10 };
    }
}

// Both the end of editing and apply parse through this function, so the same text gives the same
// number in either place.
double readField(const QLineEdit *field)
{
    return vb::leadingNumber(field->text().toStdString());
}

// Rounded to one decimal, as the panel sends it.
float tenths(double v)
{
    // Scales up, rounds to a whole number and scales back: 12.34 becomes 123.4, then 123, then
    // 12.3. The narrowing to float comes last.
    return float(vb::roundHalfEven(v * 10) / 10);
}

// Pictures of the option buttons and the mirror boxes: simple line figures.
QIcon figure(int kind)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 1));
    switch (kind) {
    case 0: // position: a cross of arrows
        g.drawLine(8, 1, 8, 14);
        g.drawLine(1, 8, 14, 8);
        g.drawLine(8, 1, 6, 3);
        g.drawLine(8, 1, 10, 3);
        g.drawLine(14, 8, 12, 6);
        g.drawLine(14, 8, 12, 10);
        break;
    case 1: // rotation: an arc with a tip
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This one starts at the top and sweeps three quarters of a circle; the two lines below
        // put the tip at its start.
        g.drawArc(2, 2, 12, 12, 90 * 16, 270 * 16);
        g.drawLine(8, 2, 11, 0);
        g.drawLine(8, 2, 11, 4);
        break;
    case 2: // scale: a small box in a large one
        g.drawRect(1, 1, 13, 13);
        g.drawRect(1, 8, 6, 6);
        break;
    case 3: // skew: a slanted box
        g.drawPolygon(QPolygon({ QPoint(5, 2), QPoint(14, 2), QPoint(10, 13), QPoint(1, 13) }));
        break;
    case 4: // mirror: two triangles about a line
        g.drawLine(8, 0, 8, 15);
        g.drawPolygon(QPolygon({ QPoint(6, 3), QPoint(6, 12), QPoint(1, 12) }));
        g.drawPolygon(QPolygon({ QPoint(10, 3), QPoint(10, 12), QPoint(15, 12) }));
        break;
    default: // 5, vertical mirror: two triangles about a horizontal line
        g.drawLine(0, 8, 15, 8);
        g.drawPolygon(QPolygon({ QPoint(3, 6), QPoint(12, 6), QPoint(12, 1) }));
        g.drawPolygon(QPolygon({ QPoint(3, 10), QPoint(12, 10), QPoint(12, 15) }));
        break;
    }
    return QIcon(p);
}

QLabel *label(QWidget *parent, const char *text, int x, int y)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->move(x, y);
    return l;
}

QLineEdit *field(QWidget *parent, const char *name, const char *text, int x, int y)
{
    auto *f = new QLineEdit(QString::fromLatin1(text), parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAlignment(Qt::AlignRight);
    f->setGeometry(x, y, 46, 22);
    return f;
}

// The arguments low, high and start are in spinner steps, not in the unit shown in the field: a
// start of 1000 on the Scale page stands for 100.0 %.
QSpinBox *spinner(QWidget *parent, const char *name, int low, int high, int start, int x, int y)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The range must come before the value, because a new spin box only accepts 0 to 99 and would
    // cut a start of 1000 down to 99.
    s->setRange(low, high);
    s->setValue(start);
    // Only the arrows show: the field beside it holds the number.
    s->setGeometry(x, y, 17, 22);
    s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    return s;
}

} // namespace

CtrTranform::CtrTranform(QWidget *parent)
    : QWidget(parent)
    , m_backColor(SystemColor(15))
{
    setObjectName(QStringLiteral("CtrTranform1"));
    resize(133, 142);
    setAutoFillBackground(true);

    auto *group = new QButtonGroup(this);
    const int xs[] = { 7, 32, 53, 77, 101 };
    for (int16_t i = 0; i < 5; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("optTransform%1").arg(i));
        b->setCheckable(true);
        b->setIcon(figure(i));
        b->setToolTip(QString::fromLatin1(kPageNames[i]));
        b->setGeometry(xs[i], 4, 25, 23);
        group->addButton(b, i);
        optTransform[size_t(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { optionClicked(i); });
    }
    // Checking a button from code does not emit clicked, so optionClicked does not run here, where
    // the pages do not exist yet.
    optTransform[0]->setChecked(true);

    // The list that TypeTransform selects in, outside the visible area.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTransform"));
    for (const char *name : kPageNames)
        m_list->addItem(QString::fromLatin1(name));
    m_list->setGeometry(200, 200, 60, 40);
    connect(
        m_list, &QListWidget::currentRowChanged, this, [this](int row) { showPage(int16_t(row)); });

    // The pages with an H and a V field: names, start text, spinner range and start, unit.
    struct TwoFields
    {
        Page page;
        const char *caption, *h, *v, *upH, *upV, *text;
        int range, start;
        const char *unit;
        QLineEdit **fieldH, **fieldV;
        QSpinBox **spinH, **spinV;
    };
    // The rows hold the addresses of the member pointers, because the widgets are only created in
    // the loop below, which stores them through these addresses. The range and start values are in
    // spinner steps, while the text is what the field shows at first.
    const TwoFields twoFields[] = {
        { Position, "Position :", "TextHor", "TextVer", "UpDownHor", "UpDownVer", "0", 2000, 0,
            "pix", &TextHor, &TextVer, &UpDownHor, &UpDownVer },
        { Scale, "Scale :", "TextHScale", "TextVScale", "UpDownHScale", "UpDownVScale", "100",
            10000, 1000, "%", &TextHScale, &TextVScale, &UpDownHScale, &UpDownVScale },
        { Skew, "Skew :", "TextHSkew", "TextVSkew", "UpDownHSkew", "UpDownVSkew", "0", 1800, 0,
            "deg", &TextHSkew, &TextVSkew, &UpDownHSkew, &UpDownVSkew },
    };
    for (const TwoFields &f : twoFields) {
        QWidget *page = makePage(f.page, f.caption);
        label(page, "H :", 2, 25);
        label(page, "V :", 2, 53);
        *f.fieldH = field(page, f.h, f.text, 20, 22);
        *f.fieldV = field(page, f.v, f.text, 20, 50);
        *f.spinH = spinner(page, f.upH, -f.range, f.range, f.start, 66, 22);
        *f.spinV = spinner(page, f.upV, -f.range, f.range, f.start, 66, 50);
        label(page, f.unit, 91, 25);
        label(page, f.unit, 91, 53);
    }

    QWidget *p = makePage(Rotation, "Rotation :");
    label(p, "Angle :", 2, 37);
    TextRotate = field(p, "TextRotate", "0", 37, 34);
    UpDownRotate = spinner(p, "UpDownRotate", -1800, 1800, 0, 83, 33);
    label(p, "deg", 102, 37);

    p = makePage(Mirror, "Mirror :");
    CheckHReflect = new QCheckBox(p);
    CheckHReflect->setObjectName(QStringLiteral("CheckHReflect"));
    CheckHReflect->setIcon(figure(4));
    CheckHReflect->setGeometry(21, 21, 87, 27);
    CheckVReflect = new QCheckBox(p);
    CheckVReflect->setObjectName(QStringLiteral("CheckVReflect"));
    CheckVReflect->setIcon(figure(5));
    CheckVReflect->setGeometry(21, 47, 87, 27);
    // Mirror can be applied only while at least one box is checked. The clicked signal comes from
    // user action, so calling setChecked from code would not update the button.
    auto mirrorEnabling = [this] {
        cmdApply[Mirror]->setEnabled(CheckHReflect->isChecked() || CheckVReflect->isChecked());
    };
    connect(CheckHReflect, &QCheckBox::clicked, this, mirrorEnabling);
    connect(CheckVReflect, &QCheckBox::clicked, this, mirrorEnabling);
    cmdApply[Mirror]->setEnabled(false);

    // Pairing follows the spinners' start values, so setting those did not rewrite the fields:
    // they keep "0" or "100" until the first change or finished edit.
    pair(TextHor, UpDownHor, Position);
    pair(TextVer, UpDownVer, Position);
    pair(TextRotate, UpDownRotate, Rotation);
    pair(TextHScale, UpDownHScale, Scale);
    pair(TextVScale, UpDownVScale, Scale);
    pair(TextHSkew, UpDownHSkew, Skew);
    pair(TextVSkew, UpDownVSkew, Skew);

    // This walks over all five pages, so each must have been created by now.
    setBackColor(m_backColor);
    showPage(Position);
}

CtrTranform::~CtrTranform() = default;

// Creates the page with its caption and Apply button and records both under the index, which the
// button's handler later passes to apply. The panel owns the page, and the page owns what is put
// on it.
QWidget *CtrTranform::makePage(int16_t index, const char *caption)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page%1").arg(kPageNames[index]));
    page->setGeometry(7, 31, 127, 113);
    page->setAutoFillBackground(true);
    label(page, caption, 2, 3);
    auto *button = new QPushButton(QStringLiteral("Apply"), page);
    button->setObjectName(QStringLiteral("cmdApply%1").arg(index));
    button->setGeometry(13, 84, 100, 21);
    connect(button, &QPushButton::clicked, this, [this, index] { apply(index); });
    cmdApply[size_t(index)] = button;
    pages[size_t(index)] = page;
    return page;
}

// Links the two ways: a spinner change rewrites the text, and a finished edit moves the spinner.
// Setting text from code does not emit editingFinished, so the two do not trigger each other
// endlessly.
void CtrTranform::pair(QLineEdit *f, QSpinBox *s, int16_t page)
{
    const Limits limits = limitsOf(page);
    // With factor 10 a spinner value of 1234 is written as "123.4"; with factor 1, on the Position
    // page, 12 is written as "12.0".
    auto write = [f, limits](int value) {
        f->setText(QString::number(double(value) / limits.factor, 'f', 1));
    };
    connect(s, &QSpinBox::valueChanged, f, write);
    connect(f, &QLineEdit::editingFinished, this, [f, s, limits, write] {
        const double number = readField(f);
        // An out-of-range number changes neither the spinner nor the typed text.
        if (number < limits.low || number > limits.high)
            return;
        // On the Scale page 150.26 gives 1502.6 steps, rounded to 1503, and the field then reads
        // "150.3".
        s->setValue(int(vb::roundHalfEven(number * limits.factor)));
        // The spinner's format even when its value stayed the same.
        write(s->value());
    });
}

void CtrTranform::showPage(int16_t index)
{
    // Other indexes leave the current page showing; the list reports row -1 when it has no current
    // item.
    if (index < 0 || index > 4)
        return;
    m_page = index;
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(int(i) == index);
}

void CtrTranform::optionClicked(int16_t index)
{
    // A click has already checked the button; this covers direct calls. The button group unchecks
    // the others.
    optTransform[size_t(index)]->setChecked(true);
    showPage(index);
    pages[size_t(index)]->setFocus();
}

void CtrTranform::setTypeTransform(int16_t v)
{
    // The value is stored even when no page matches it; in that case the list and the visible page
    // stay as they are.
    m_typeTransform = v;
    if (v >= 0 && v < m_list->count()) {
        m_list->setCurrentRow(v);
        // The list signals only a change of row. If an option button has since shown another page,
        // the row may already equal v, and this call is what brings the page back.
        showPage(v);
    }
}

void CtrTranform::setBackColor(OleColor v)
{
    m_backColor = v;
    QPalette pal = palette();
    // The Window role is what a widget with autoFillBackground paints behind its content, which
    // the panel and its pages all have switched on.
    pal.setColor(QPalette::Window, QColor(render::toQRgb(v)));
    setPalette(pal);
    for (QWidget *page : pages)
        page->setPalette(pal);
}

void CtrTranform::apply(int16_t page)
{
    switch (page) {
    case Position:
        emit TransformMove(tenths(readField(TextHor)), tenths(readField(TextVer)));
        break;
    case Rotation:
        emit TransformRotate(tenths(readField(TextRotate)), 0, 0, 0, 0);
        break;
    case Scale:
        emit TransformScale(tenths(readField(TextHScale)), tenths(readField(TextVScale)));
        break;
    case Skew:
        // Skew is sent with 100 added, so 0 in the field goes out as 100 and -30 as 70.
        emit TransformSkew(100 + tenths(readField(TextHSkew)), 100 + tenths(readField(TextVSkew)));
        break;
    case Mirror:
        // The vertical box is the first argument and the horizontal box the second, each sent as 1
        // or 0.
        emit TransformMirror(int16_t(CheckVReflect->isChecked() ? 1 : 0),
            int16_t(CheckHReflect->isChecked() ? 1 : 0));
        break;
    default:
        break;
    }
}
