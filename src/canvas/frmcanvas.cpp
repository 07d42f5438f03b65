/*
 * Builds the page size dialog and keeps the chosen size in pixels while the fields show it in the
 * selected unit. Presets and unit changes go through writeFields, which fills the two text fields;
 * their change handlers hand the new text to fieldEdited, which converts it back to pixels and
 * stores it. A typed number takes that same last step. ShowForm loads the caller's values, runs
 * the dialog and copies the stored size and colour back.
 */
#include "canvas/frmcanvas.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "render/Color.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr double MillimetersPerInch = 25.4;

struct Preset
{
    const char *caption;
    float width, height;
};
// The list is filled in this order and pickPreset uses the row number as the index, so captions
// and sizes stay matched. Sizes are in pixels.
constexpr Preset kPresets[] = {
    { "320 x 200", 320, 200 },
    { "640 x 480", 640, 480 },
    { "800 x 600", 800, 600 },
    { "1024 x 768", 1024, 768 },
    { "1280 x 1024", 1280, 1024 },
};

double round2(double v)
{
    // Halves go to the even neighbour: 0.125 becomes 12.5, then 12, and comes back as 0.12.
    return vb::roundHalfEven(v * 100.0) / 100.0;
}

QString numberText(double v)
{
    return QString::fromStdString(vb::formatReal(float(v)));
}

} // namespace

FrmCanvas::FrmCanvas(QWidget *parent)
    : QDialog(parent,
        Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
    , List1(new QListWidget(this))
    , TxtWidth(new QLineEdit(QStringLiteral("640"), this))
    , TxtHeight(new QLineEdit(QStringLiteral("480"), this))
    , OptionType { new QRadioButton(QStringLiteral("Pixels"), this),
        new QRadioButton(QStringLiteral("Inches"), this),
        new QRadioButton(QStringLiteral("Millimeters"), this) }
    , PicColor(new QLabel(this))
    , cmdColor(new QPushButton(this))
    , ComOk(new QPushButton(QStringLiteral("Ok"), this))
{
    setWindowTitle(QStringLiteral("Page Size"));
    setModal(true);
    // Without a primary screen the default of 96 dots per inch stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_dpi = screen->logicalDotsPerInchX();

    for (const Preset &p : kPresets)
        List1->addItem(QString::fromLatin1(p.caption));
    TxtWidth->setAlignment(Qt::AlignRight);
    TxtHeight->setAlignment(Qt::AlignRight);
    OptionType[Pixels]->setChecked(true);
    PicColor->setFixedSize(48, 24);
    PicColor->setFrameShape(QFrame::Box);
    PicColor->setAutoFillBackground(true);
    cmdColor->setText(QStringLiteral("..."));
    cmdColor->setToolTip(QStringLiteral("Back page color"));
    ComOk->setDefault(true);
    setColor(0xFFFFFF);

    auto *custom = new QGroupBox(QStringLiteral("Custom"), this);
    auto *grid = new QGridLayout(custom);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), custom), 0, 0);
    grid->addWidget(TxtWidth, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height:"), custom), 1, 0);
    grid->addWidget(TxtHeight, 1, 1);
    auto *units = new QButtonGroup(this);
    // The button ids equal the Unit values, which lets the click handler cast an id straight to
    // Unit.
    for (int i = 0; i < 3; ++i) {
        units->addButton(OptionType[size_t(i)], i);
        grid->addWidget(OptionType[size_t(i)], i, 2);
    }
    auto *back = new QGroupBox(QStringLiteral("Page back color"), this);
    auto *backRow = new QHBoxLayout(back);
    backRow->addWidget(PicColor);
    backRow->addWidget(cmdColor);
    backRow->addStretch();

    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Size :"), this));
    column->addWidget(List1);
    column->addWidget(custom);
    column->addWidget(back);
    column->addWidget(ComOk, 0, Qt::AlignRight);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked follows user clicks, not setChecked, so chooseUnit can check the button without
    // being called again.
    connect(units, &QButtonGroup::idClicked, this, [this](int id) { chooseUnit(Unit(id)); });
    // Selection, not the current row: the list takes a current row when it merely gets focus.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = List1->selectedItems();
        if (!selected.isEmpty())
            pickPreset(List1->row(selected.constFirst()));
    });
    // textChanged also fires for setText, so text written by the program is converted and stored
    // just like typed text.
    connect(
        TxtWidth, &QLineEdit::textChanged, this, [this] { fieldEdited(TxtWidth, PageWidthPx); });
    connect(
        TxtHeight, &QLineEdit::textChanged, this, [this] { fieldEdited(TxtHeight, PageHeightPx); });
    connect(cmdColor, &QPushButton::clicked, this, &FrmCanvas::chooseColor);
    connect(ComOk, &QPushButton::clicked, this, [this] {
        // Set before the dialog closes, because ShowForm returns this flag once exec is over.
        m_result = 0;
        hide();
        done(QDialog::Accepted);
    });
}

void FrmCanvas::setColor(OleColor color)
{
    m_color = color;
    QPalette p = PicColor->palette();
    p.setColor(QPalette::Window, QColor(render::toQRgb(color)));
    PicColor->setPalette(p);
}

void FrmCanvas::load(float cWidth, float cHeight, OleColor cColor)
{
    // The sizes are stored directly too, since setText sends no signal when the field already
    // holds the same text.
    PageWidthPx = cWidth;
    PageHeightPx = cHeight;
    setColor(cColor);
    // Written as whole pixels with one leading blank; reading them back stores the same values.
    TxtHeight->setText(QStringLiteral(" ") + numberText(cHeight));
    TxtWidth->setText(QStringLiteral(" ") + numberText(cWidth));
}

int16_t FrmCanvas::ShowForm(float &cWidth, float &cHeight, std::string &cImage, OleColor &cColor)
{
    load(cWidth, cHeight, cColor);
    exec();
    cWidth = PageWidthPx;
    cHeight = PageHeightPx;
    cColor = m_color;
    cImage.clear();
    return m_result;
}

void FrmCanvas::writeFields()
{
    // At 96 dots per inch, 640 pixels are shown as 6.67 inches or 169.33 millimetres.
    auto text = [this](float px) {
        switch (m_unit) {
        case Inches:
            return numberText(round2(px / m_dpi));
        case Millimeters:
            return numberText(round2(px / m_dpi * MillimetersPerInch));
        case Pixels:
            break;
        }
        return QString::number(static_cast<long long>(vb::roundHalfEven(px)));
    };
    // Each field's own edit handler reads the text back into the stored size.
    const QString width = text(PageWidthPx), height = text(PageHeightPx);
    TxtWidth->setText(width);
    TxtHeight->setText(height);
}

void FrmCanvas::chooseUnit(Unit unit)
{
    // The unit must change before the fields are written: their handlers convert by m_unit, and
    // with Pixels still set the text "6.67" would be stored as 6.67 pixels.
    m_unit = unit;
    OptionType[size_t(unit)]->setChecked(true);
    writeFields();
}

void FrmCanvas::pickPreset(int row)
{
    if (row < 0 || row >= int(std::size(kPresets)))
        return;
    PageWidthPx = kPresets[row].width;
    PageHeightPx = kPresets[row].height;
    // With inches shown, the size read back replaces the preset's own: at 96 dots per inch a width
    // of 1024 is written as 10.67 and stored as 1024.32.
    writeFields();
}

void FrmCanvas::fieldEdited(QLineEdit *field, float &stored)
{
    double number;
    try {
        number = vb::toNumber(field->text().toStdString());
    } catch (const ConversionError &) {
        return; // not a number: the last valid size stays
    }
    // Typed pixels are stored unrounded, while the other units round the pixel result to 2
    // decimals: 6.67 inches at 96 dots per inch give 640.32.
    switch (m_unit) {
    case Pixels:
        stored = float(number);
        break;
    case Inches:
        stored = float(round2(number * m_dpi));
        break;
    case Millimeters:
        stored = float(round2(number / MillimetersPerInch * m_dpi));
        break;
    }
}

void FrmCanvas::chooseColor()
{
    // The chooser works on a copy, so m_color and the swatch change only when it returns true.
    OleColor color = m_color;
    if (ui().chooseColor(color))
        setColor(color);
}
