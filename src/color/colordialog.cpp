#include "color/colordialog.h"

#include "render/Color.h"

#include <QColorDialog>
#include <QVariant>
#include <QWidget>

namespace {

// The colour as it was set, system colours included, rides along with the box: the palette
// only knows the resolved RGB.
constexpr const char *BoxColorProperty = "tessaryBoxColor";

} // namespace

ColorDialog::ColorDialog()
{
    for (int i = 0; i < 16; ++i)
        m_customColors[size_t(i)] = render::systemColorToRgb(SystemColor(i));
}

bool ColorDialog::ChooseSystemColor(OleColor &Color, bool /*AnyColor*/, bool /*FullOpen*/,
    bool /*DisableFullOpen*/, QWidget *owner, int32_t /*Flags*/)
{
    // Qt keeps one set of custom colours for the whole program; this object's set replaces it
    // for the time the chooser is shown.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(render::toQRgb(m_customColors[size_t(i)])));
    QColorDialog dialog(owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("Color"));
    dialog.setCurrentColor(QColor(render::toQRgb(Color)));
    m_lastResult = dialog.exec();
    if (m_lastResult != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        Color = -1;
        return false;
    }
    Color = render::fromQRgb(dialog.selectedColor().rgb());
    return true;
}

OleColor boxColor(const QWidget *box)
{
    const QVariant stored = box->property(BoxColorProperty);
    if (stored.isValid())
        return stored.value<OleColor>();
    return render::fromQRgb(box->palette().color(box->backgroundRole()).rgb());
}

void setBoxColor(QWidget *box, OleColor color)
{
    box->setProperty(BoxColorProperty, QVariant::fromValue(color));
    QPalette p = box->palette();
    p.setColor(box->backgroundRole(), QColor(render::toQRgb(color)));
    box->setPalette(p);
    box->setAutoFillBackground(true);
}

bool ChooseBoxColor(QWidget *box)
{
    ColorDialog dialog;
    OleColor color = boxColor(box);
    if (!dialog.ChooseSystemColor(color, true, true, false, box->window(), 0))
        return false;
    setBoxColor(box, color);
    return true;
}
