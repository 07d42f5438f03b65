/*
 * Runs a modal dialog for choosing a colour by hue, saturation, brightness, red, green, blue or
 * hex text. Its state is the new colour, an angle with saturation and brightness as bytes, the
 * text in the boxes and the active axis. Input goes through HSLToRGB or RGBToHSL to bring state
 * and boxes in line, and the square and the strip are painted from them. The strip varies the
 * active axis, the square the other two. The pixels under the marker ring are saved before it is
 * drawn.
 */
#include "color/frmcolorpicker.h"

#include "base/UiServices.h"
#include "base/VbConvert.h"
#include "color/imagebox.h"
#include "render/Color.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

using ColorMath::Rgb;

namespace {

constexpr const char *PickerTitle = "Color Picker";
constexpr const char *HueMessage
    = "An integer between 0 and 360 i required. Closest value inserted!";
constexpr const char *PercentMessage
    = "An number between 0 and 100 i required. Closest value inserted!";
constexpr const char *HexMessage
    = "An error occured while translating hexnumber to decimal number!";

// The big box and the thin box sit inside two-pixel sunken borders.
constexpr int Border = 2;
constexpr QPoint BigBoxAt(13, 31);
constexpr QPoint ThinBoxAt(284, 31);
constexpr int ThinShown = 19;

int roundToInt(double v)
{
    return static_cast<int>(vb::roundHalfEven(v));
}

Rgb hsl(int angle, int saturation, int brightness)
{
    return ColorMath::HSLToRGB(angle, saturation, brightness).value_or(Rgb {});
}

QRgb toQRgb(Rgb c)
{
    return qRgb(c.red, c.green, c.blue);
}

void setPixel(QImage &image, int x, int y, QRgb color)
{
    reinterpret_cast<QRgb *>(image.scanLine(y))[x] = color;
}

void fillRow(QImage &image, int y, QRgb color)
{
    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    std::fill(line, line + image.width(), color);
}

// The 11 x 11 marker: a ring of radius 5 around its centre pixel.
const std::array<bool, 121> &markerRing()
{
    // Built once, on the first call, by letting QPainter draw the circle and noting which pixels
    // came out dark. Entry y * 11 + x belongs to pixel (x, y), so the centre (5, 5) is entry 60.
    static const std::array<bool, 121> ring = [] {
        QImage mask(11, 11, QImage::Format_RGB32);
        mask.fill(Qt::white);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.drawEllipse(QPoint(5, 5), 5, 5);
        p.end();
        std::array<bool, 121> out {};
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 11; ++x)
                out[size_t(y * 11 + x)] = qRed(mask.pixel(x, y)) < 128;
        return out;
    }();
    return ring;
}

// The frame is a sibling of the image box, which is created after it and placed Border pixels
// further in; created the other way round, the frame would lie on top. The parent owns it.
QFrame *sunkenFrame(QWidget *parent, QRect geometry)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(Border);
    frame->setGeometry(geometry);
    return frame;
}

} // namespace

frmColorPicker::frmColorPicker(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_bigBox(BoxSize, BoxSize, QImage::Format_RGB32)
    , m_thinBox(ThinWidth, BoxSize, QImage::Format_RGB32)
{
    setWindowTitle(QStringLiteral("Color "));
    setModal(true);
    setFixedSize(486, 326);

    Label2 = new QLabel(QStringLiteral("Select color:"), this);
    Label2->move(13, 10);

    // The surround of the thin box lies below it and catches presses beside it.
    lblThinContainer = new ImageBox(this);
    lblThinContainer->setGeometry(
        ThinBoxAt.x() - 10, ThinBoxAt.y(), ThinShown + 2 * Border + 20, BoxSize + 2 * Border);
    // Turns a press on the surround into a strip row. Row 0 is at dialog y 31 + 2 = 33, so a press
    // at dialog y 133 is row 100. Rows beyond either end are clamped in thinBoxMouseMove.
    auto thinRow = [this](QMouseEvent *e) {
        return float(lblThinContainer->mapTo(this, e->position()).y() - (ThinBoxAt.y() + Border));
    };
    lblThinContainer->onPress = [this, thinRow](QMouseEvent *e) { thinBoxMouseDown(thinRow(e)); };
    lblThinContainer->onMove = [this, thinRow](QMouseEvent *e) { thinBoxMouseMove(thinRow(e)); };
    lblThinContainer->onRelease = [this, thinRow](QMouseEvent *e) { thinBoxMouseUp(thinRow(e)); };

    sunkenFrame(this, QRect(BigBoxAt, QSize(BoxSize + 2 * Border, BoxSize + 2 * Border)));
    picBigBox = new ImageBox(this, &m_bigBox);
    picBigBox->setGeometry(BigBoxAt.x() + Border, BigBoxAt.y() + Border, BoxSize, BoxSize);
    picBigBox->setCursor(Qt::CrossCursor);
    auto at = [](QMouseEvent *e) { return e->position(); };
    picBigBox->onPress
        = [this, at](QMouseEvent *e) { bigBoxMouseDown(float(at(e).x()), float(at(e).y())); };
    picBigBox->onMove
        = [this, at](QMouseEvent *e) { bigBoxMouseMove(float(at(e).x()), float(at(e).y())); };
    picBigBox->onRelease
        = [this, at](QMouseEvent *e) { bigBoxMouseUp(float(at(e).x()), float(at(e).y())); };

    sunkenFrame(this, QRect(ThinBoxAt, QSize(ThinShown + 2 * Border, BoxSize + 2 * Border)));
    picThinBox = new ImageBox(this, &m_thinBox);
    picThinBox->setGeometry(ThinBoxAt.x() + Border, ThinBoxAt.y() + Border, ThinShown, BoxSize);
    // The strip needs the focus for the arrow keys to reach onKey; other keys are ignored there so
    // that Qt can pass them on to the dialog.
    picThinBox->setFocusPolicy(Qt::StrongFocus);
    picThinBox->onPress = [this](QMouseEvent *e) { thinBoxMouseDown(float(e->position().y())); };
    picThinBox->onMove = [this](QMouseEvent *e) { thinBoxMouseMove(float(e->position().y())); };
    picThinBox->onRelease = [this](QMouseEvent *e) { thinBoxMouseUp(float(e->position().y())); };
    picThinBox->onKey = [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Up)
            thinBoxKeyDown(38);
        else if (e->key() == Qt::Key_Down)
            thinBoxKeyDown(40);
        else
            e->ignore();
    };

    lblContainer = new QLabel(this);
    lblContainer->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblContainer->setGeometry(321, 32, 60, 68);
    lblNewColor = new ImageBox(this);
    lblNewColor->setGeometry(322, 33, 58, 33);
    lblNewColor->onPress = [](QMouseEvent *) {};
    lblNewColor->onRelease = [this](QMouseEvent *) { lblNewColor_Click(); };
    lblOldColor = new ImageBox(this);
    lblOldColor->setGeometry(322, 66, 58, 33);
    lblOldColor->onPress = [](QMouseEvent *) {};
    lblOldColor->onRelease = [this](QMouseEvent *) { lblOldColor_Click(); };

    lblComplementaryColor = new QLabel(QStringLiteral("C.C."), this);
    lblComplementaryColor->setGeometry(384, 58, 26, 17);
    lblComplementaryColor->setToolTip(
        QStringLiteral("Complementary Color (adds 180%1 to Hue Angle).").arg(QChar(0xB0)));
    lblComplementaryColor->setCursor(Qt::PointingHandCursor);
    lblComplementaryColor->installEventFilter(this);

    static const char *const captions[6] = { "H:", "S:", "B:", "R:", "G:", "B:" };
    static const char *const units[3] = { "\xC2\xB0", "%", "%" };
    // The index i is the Axis value as well as the index into objOption and Text1, so the captions
    // must keep this order. For i = 4 the button is at y 198 + 26 = 224 and the box at 222.
    for (int i = 0; i < 6; ++i) {
        const bool rgb = i >= 3;
        const int buttonY = rgb ? 198 + 26 * (i - 3) : 120 + 25 * i;
        const int boxX = rgb ? 350 : 351;
        const int boxY = rgb ? 196 + 26 * (i - 3) : 117 + 25 * i;
        objOption[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        objOption[size_t(i)]->setGeometry(320 - 4, buttonY, 37, 17);
        connect(
            objOption[size_t(i)], &QRadioButton::clicked, this, [this, i] { objOption_Click(i); });
        Text1[size_t(i)] = new QLineEdit(this);
        Text1[size_t(i)]->setGeometry(boxX, boxY, 30, 21);
        Text1[size_t(i)]->setTextMargins(0, 0, 0, 0);
        Text1[size_t(i)]->installEventFilter(this);
        if (!rgb) {
            auto *unit = new QLabel(QString::fromUtf8(units[i]), this);
            unit->move(boxX + 33, boxY + 3);
        }
    }
    auto *hash = new QLabel(QStringLiteral("#"), this);
    hash->move(319, 283);
    txtHexColor = new QLineEdit(this);
    txtHexColor->setGeometry(336, 281, 56, 19);
    txtHexColor->setMaxLength(6);
    txtHexColor->setTextMargins(0, 0, 0, 0);
    txtHexColor->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(414, 31, 66, 25);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(414, 62, 66, 25);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The first load: the design colour in both swatches and the hue axis.
    setOldColor(DesignColor);
    setNewColor(DesignColor);
    SplitlblNewColorToRGBboxes();
    RGBToHSL(m_newColor);
    // Comes last because painting reads the angle, saturation, brightness and R, G and B boxes
    // that the calls above fill in.
    objOption_Click(Hue);
}

// Returns 0 and leaves `color` as it was unless the dialog is accepted; the other result is the
// value load() stored before the dialog opened.
int16_t frmColorPicker::ShowForm(OleColor &color)
{
    load(color);
    if (exec() != QDialog::Accepted)
        return 0;
    color = m_newColor;
    return m_result;
}

// Resolves a system colour to plain RGB first, since the picker works on components. The three
// boxes are filled before the first Text1_LostFocus because that call reads all of them through
// colorOfBoxes.
void frmColorPicker::load(OleColor color)
{
    m_result = vb::True;
    setNewColor(render::resolveColor(color));
    const Rgb c = ColorMath::fromOleColor(m_newColor);
    Text1[Red]->setText(QStringLiteral(" ") + QString::number(c.red));
    Text1[Green]->setText(QStringLiteral(" ") + QString::number(c.green));
    Text1[Blue]->setText(QStringLiteral(" ") + QString::number(c.blue));
    for (int i : { Red, Green, Blue })
        Text1_LostFocus(i);
}

// ---- the colour state and the boxes ---------------------------------------------------------

OleColor frmColorPicker::HSLToRGB(int angle, int saturation, int brightness, bool updateBoxes)
{
    // With updateBoxes the call stores the three values, refills the seven text boxes and sets the
    // new colour. Without it the angle, boxes and swatch stay as they are, which lets a caller ask
    // for a colour in passing.
    auto rgb = ColorMath::HSLToRGB(angle, saturation, brightness);
    // A failed conversion is reported, then carried on with a default colour and an angle forced
    // into 0 to HueMax, so that what is stored below stays in range.
    if (!rgb) {
        ui().messageBox("Error occured in HSLToRGB. intSystemColorAngleMax1530= "
            + std::string(angle >= 0 ? " " : "") + std::to_string(angle));
        rgb = Rgb {};
        angle = std::clamp(angle, 0, ColorMath::HueMax);
    }
    m_currentR = float(rgb->red);
    m_currentG = float(rgb->green);
    m_currentB = float(rgb->blue);
    const OleColor color = ColorMath::toOleColor(*rgb);
    if (updateBoxes) {
        setBox(Hue, ColorMath::hueDegrees(angle));
        setBox(Saturation, ColorMath::percentOfByte(std::clamp(saturation, 0, 255)));
        setBox(Brightness, ColorMath::percentOfByte(std::clamp(brightness, 0, 255)));
        setBox(Red, rgb->red);
        setBox(Green, rgb->green);
        setBox(Blue, rgb->blue);
        txtHexColor->setText(QString::fromStdString(ColorMath::hexText(*rgb)));
        setNewColor(color);
        m_angle = angle;
        m_saturation = std::clamp(saturation, 0, 255);
        m_brightness = std::clamp(brightness, 0, 255);
    }
    return color;
}

// The counterpart of HSLToRGB: derives angle, saturation and brightness from a colour and
// refreshes the H, S, B and hex boxes. It touches neither the R, G and B boxes nor the new colour,
// so callers set those themselves.
void frmColorPicker::RGBToHSL(OleColor color)
{
    const ColorMath::Hsb hsb = ColorMath::RGBToHSL(color);
    m_angle = hsb.angle;
    txtHexColor->setText(
        QString::fromStdString(ColorMath::hexText(ColorMath::fromOleColor(color))));
    setBox(Hue, hsb.hueDegrees);
    m_saturation = hsb.saturation;
    // The percentage may be absent; the S box then keeps its old text, while m_saturation has
    // already taken the new value.
    if (hsb.saturationPercent)
        setBox(Saturation, *hsb.saturationPercent);
    m_brightness = hsb.brightness;
    setBox(Brightness, hsb.brightnessPercent);
}

void frmColorPicker::SplitlblNewColorToRGBboxes()
{
    const Rgb c = ColorMath::fromOleColor(m_newColor);
    setBox(Red, c.red);
    setBox(Green, c.green);
    setBox(Blue, c.blue);
    m_currentR = float(c.red);
    m_currentG = float(c.green);
    m_currentB = float(c.blue);
}

// The R, G and B boxes are the source here, not m_newColor: painting and markers on those axes
// follow the text, so the boxes must be filled before either.
OleColor frmColorPicker::colorOfBoxes() const
{
    auto component
        = [this](int i) { return ColorMath::boxComponent(Text1[size_t(i)]->text().toStdString()); };
    return RGBColor(component(Red), component(Green), component(Blue));
}

void frmColorPicker::setNewColor(OleColor color)
{
    m_newColor = color;
    lblNewColor->setFill(QColor(render::toQRgb(color)));
}

void frmColorPicker::setOldColor(OleColor color)
{
    m_oldColor = color;
    lblOldColor->setFill(QColor(render::toQRgb(color)));
}

void frmColorPicker::setBox(int index, int value)
{
    Text1[size_t(index)]->setText(QString::number(value));
}

int frmColorPicker::boxValue(int index) const
{
    return roundToInt(vb::leadingNumber(Text1[size_t(index)]->text().toStdString()));
}

void frmColorPicker::complain(const char *text)
{
    ui().messageBox(text, UiServices::Buttons::OK, UiServices::Icon::Error, PickerTitle);
}

// ---- painting the boxes ---------------------------------------------------------------------

void frmColorPicker::PaintThinBox(Axis axis)
{
    switch (axis) {
    case Hue:
        RainBowThinBox();
        break;
    case Saturation:
        FadeThinBoxToGrey();
        break;
    case Brightness:
        // The strip is filled with the full-brightness colour first, because FadeThinBoxToBlack
        // takes its starting colour from the top left pixel.
        fillThinBox(hsl(m_angle, m_saturation, 255));
        FadeThinBoxToBlack();
        break;
    case Red:
    case Green:
    case Blue:
        paintRgbThinBox(axis);
        break;
    }
    picThinBox->update();
}

void frmColorPicker::RainBowThinBox()
{
    // From the bottom row up: the rainbow's first pixel is row 255.
    const auto angles = ColorMath::rainbowAngles();
    for (int i = 0; i < BoxSize; ++i)
        fillRow(m_thinBox, BoxSize - 1 - i, toQRgb(hsl(angles[size_t(i)], 255, 255)));
}

void frmColorPicker::FadeThinBoxToGrey()
{
    for (int j = 0; j < BoxSize; ++j)
        fillRow(m_thinBox, j, toQRgb(hsl(m_angle, 255 - j, m_brightness)));
}

void frmColorPicker::FadeThinBoxToBlack()
{
    const QRgb top = m_thinBox.pixel(0, 0);
    const auto rows = ColorMath::fadeToBlack({ qRed(top), qGreen(top), qBlue(top) });
    for (int j = 0; j < BoxSize; ++j)
        fillRow(m_thinBox, j, toQRgb(rows[size_t(j)]));
}

void frmColorPicker::fillThinBox(Rgb color)
{
    m_thinBox.fill(toQRgb(color));
}

// The active component runs from 255 in row 0 to 0 in row 255 while the other two come from the
// boxes. With Green active and boxes 10, 20 and 30, row 55 is (10, 200, 30).
void frmColorPicker::paintRgbThinBox(Axis axis)
{
    const Rgb boxes = ColorMath::fromOleColor(colorOfBoxes());
    for (int j = 0; j < BoxSize; ++j) {
        Rgb c = boxes;
        (axis == Red ? c.red : axis == Green ? c.green : c.blue) = 255 - j;
        fillRow(m_thinBox, j, toQRgb(c));
    }
}

void frmColorPicker::paintBigBox()
{
    // What runs across and down must agree with markerForState and bigBoxReact, which turn values
    // into positions and back; change the layout in one alone and the ring no longer sits on its
    // colour.
    switch (m_axis) {
    case Hue:
        // Saturation across, each column fading to black downwards.
        for (int x = 0; x < BoxSize; ++x) {
            const auto column = ColorMath::fadeToBlack(hsl(m_angle, x, 255));
            for (int y = 0; y < BoxSize; ++y)
                setPixel(m_bigBox, x, y, toQRgb(column[size_t(y)]));
        }
        break;
    case Saturation:
    case Brightness: {
        const auto angles = ColorMath::rainbowAngles();
        for (int y = 0; y < BoxSize; ++y)
            for (int x = 0; x < BoxSize; ++x) {
                const Rgb c = m_axis == Saturation ? hsl(angles[size_t(x)], m_saturation, 255 - y)
                                                   : hsl(angles[size_t(x)], 255 - y, m_brightness);
                setPixel(m_bigBox, x, y, toQRgb(c));
            }
        break;
    }
    case Red:
    case Green:
    case Blue: {
        const Rgb fixed = ColorMath::fromOleColor(colorOfBoxes());
        for (int y = 0; y < BoxSize; ++y)
            for (int x = 0; x < BoxSize; ++x) {
                const Rgb c = m_axis == Red ? Rgb { fixed.red, 255 - y, x }
                    : m_axis == Green       ? Rgb { 255 - y, fixed.green, x }
                                            : Rgb { x, 255 - y, fixed.blue };
                setPixel(m_bigBox, x, y, toQRgb(c));
            }
        break;
    }
    }
}

// Finds the pixel of the square that shows the current state, as paintBigBox lays it out. On the
// Hue axis, saturation 200 and brightness 55 give (200, 200); on the Saturation axis, angle 600
// gives column 100, since one column spans six angle units.
void frmColorPicker::markerForState(int16_t &x, int16_t &y) const
{
    const Rgb boxes = ColorMath::fromOleColor(colorOfBoxes());
    int mx = 0, my = 0;
    switch (m_axis) {
    case Hue:
        mx = m_saturation;
        my = 255 - m_brightness;
        break;
    case Saturation:
        mx = roundToInt(m_angle / 6.0);
        my = 255 - m_brightness;
        break;
    case Brightness:
        mx = roundToInt(m_angle / 6.0);
        my = 255 - m_saturation;
        break;
    case Red:
        mx = boxes.blue;
        my = 255 - boxes.green;
        break;
    case Green:
        mx = boxes.blue;
        my = 255 - boxes.red;
        break;
    case Blue:
        mx = boxes.red;
        my = 255 - boxes.green;
        break;
    }
    x = int16_t(std::clamp(mx, 0, BoxSize - 1));
    y = int16_t(std::clamp(my, 0, BoxSize - 1));
}

void frmColorPicker::picBigBox_Colorize()
{
    paintBigBox();
    // The thin box is painted from the same state, so after a typed value it shows the range
    // of the active axis for the new colour.
    PaintThinBox(m_axis);
    // A marker that stays in place takes the colour now painted beneath it, and that becomes the
    // new colour. The background is saved before the ring is drawn, or erasing would put ring
    // pixels back.
    if (MarkerPlaced) {
        SampleMarkerBackground();
        const QRgb under = m_bigBox.pixel(MarkerX, MarkerY);
        PaintMarker(MarkerX, MarkerY);
        setNewColor(render::fromQRgb(under));
    }
    // Callers that have set an exact colour clear mBlnBigBoxReady and MarkerPlaced together. The
    // block above is then skipped, so the colour is not replaced by that of a pixel, and the
    // marker is placed here from the state.
    if (!mBlnBigBoxReady) {
        MarkerPlaced = true;
        markerForState(MarkerX, MarkerY);
        SampleMarkerBackground();
        PaintMarker(MarkerX, MarkerY);
        mBlnBigBoxReady = true;
    }
    picBigBox->update();
    picThinBox->update();
}

// ---- markers --------------------------------------------------------------------------------

void frmColorPicker::PaintMarker(int x, int y)
{
    // The ring is inverted at brightness 200 or more if the H box is 26 to 200 or saturation is at
    // most 70. White (saturation 0, brightness 255) gets a black ring; pure blue (hue 240,
    // saturation 255) gets a white one.
    const int hueBox = boxValue(Hue);
    // A dark (inverted) ring on light colours, a white one elsewhere.
    const bool inverted
        = m_brightness >= 200 && ((hueBox >= 26 && hueBox <= 200) || m_saturation <= 70);
    const auto &ring = markerRing();
    for (int dy = 0; dy < 11; ++dy)
        for (int dx = 0; dx < 11; ++dx) {
            const int px = x - 5 + dx, py = y - 5 + dy;
            if (!ring[size_t(dy * 11 + dx)] || !m_bigBox.rect().contains(px, py))
                continue;
            const QRgb under = m_bigBox.pixel(px, py);
            setPixel(m_bigBox, px, py, inverted ? (~under | 0xff000000u) : qRgb(255, 255, 255));
        }
    picBigBox->update();
}

// Must run before PaintMarker. The 11 x 11 patch starts five pixels left of and above the marker,
// so its corner can be negative; it is kept for EraseMarker to put back at the same spot.
void frmColorPicker::SampleMarkerBackground()
{
    m_markerBackgroundAt = QPoint(MarkerX - 5, MarkerY - 5);
    m_markerBackground = m_bigBox.copy(QRect(m_markerBackgroundAt, QSize(11, 11)));
}

void frmColorPicker::EraseMarker()
{
    if (m_markerBackground.isNull())
        return;
    QPainter p(&m_bigBox);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // copy() filled what lay outside the box; only the part inside goes back.
    p.setClipRect(m_bigBox.rect());
    p.drawImage(m_markerBackgroundAt, m_markerBackground);
    p.end();
    picBigBox->update();
}

// The triangles are painted on the dialog itself, beside the strip, hence update() on the dialog
// and not on picThinBox.
void frmColorPicker::MoveThinMarkers(float row)
{
    m_thinMarkerRow = row;
    update();
}

void frmColorPicker::PlaceThinMarkers()
{
    auto boxNumber
        = [this](int i) { return vb::leadingNumber(Text1[size_t(i)]->text().toStdString()); };
    switch (m_axis) {
    case Hue:
        // Uses the angle and not the H box, whose whole degrees are coarser. Angle 0 is at row 255
        // and HueMax at row 0.
        MoveThinMarkers(float(255.0 - m_angle / double(ColorMath::HueMax) * 255.0));
        break;
    case Saturation:
    case Brightness:
        // A percentage is scaled to the strip's rows: 40 gives 255 - 40 * 2.55 = 153.
        MoveThinMarkers(float(255.0 - boxNumber(m_axis) * 2.55));
        break;
    case Red:
    case Green:
    case Blue:
        MoveThinMarkers(
            float(255 - ColorMath::boxComponent(Text1[size_t(m_axis)]->text().toStdString())));
        break;
    }
}

void frmColorPicker::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // Strip row 0 is at dialog y 33, so row 100 puts the tips at y 133 and the upright sides from
    // 128 to 138.
    const qreal v = m_thinMarkerRow;
    // Two triangles pointing at thin-box row v, one each side of the box.
    for (const qreal edge : { 277.0, 314.0 }) {
        const qreal apex = edge == 277.0 ? 283.0 : 309.0;
        p.drawLine(QLineF(edge, v + 28, edge, v + 38));
        p.drawLine(QLineF(edge, v + 28, apex, v + 33));
        p.drawLine(QLineF(edge, v + 38, apex, v + 33));
    }
}

// ---- what the user does ---------------------------------------------------------------------

void frmColorPicker::objOption_Click(int index)
{
    m_axis = static_cast<Axis>(std::clamp(index, 0, 5));
    objOption[size_t(m_axis)]->setChecked(true);
    PaintThinBox(m_axis);
    // The same colour lies elsewhere on the square of another axis, so the marker is moved before
    // picBigBox_Colorize reads the pixel under it.
    markerForState(MarkerX, MarkerY);
    picBigBox_Colorize();
    PlaceThinMarkers();
    picThinBox->update();
}

// Takes over the value of one box when the focus leaves it; hex entry, the complementary colour
// and load() use it too, after filling the boxes. The guard turns away a call that arrives while
// another is still running.
void frmColorPicker::Text1_LostFocus(int index)
{
    if (m_inTypedValue || index < 0 || index > 5)
        return;
    m_inTypedValue = true;
    // Both flags are cleared so that picBigBox_Colorize places the marker from the new state and
    // keeps the typed colour.
    mBlnBigBoxReady = false;
    MarkerPlaced = false;
    const std::string text = Text1[size_t(index)]->text().toStdString();
    if (index == Hue) {
        const ColorMath::TypedValue hue = ColorMath::correctHue(text);
        if (hue.corrected) {
            complain(HueMessage);
            setBox(Hue, int(hue.value));
        }
        HSLToRGB(ColorMath::angleOfDegrees(hue.value), m_saturation, m_brightness, true);
    } else if (index == Saturation || index == Brightness) {
        const ColorMath::TypedValue percent = ColorMath::correctPercent(text);
        if (percent.corrected) {
            complain(PercentMessage);
            setBox(index, int(percent.value));
        }
        const int value = ColorMath::byteOfPercent(percent.value);
        if (index == Saturation)
            HSLToRGB(m_angle, value, m_brightness, true);
        else
            HSLToRGB(m_angle, m_saturation, value, true);
    } else {
        // The boxes are the colour: the new colour follows them (a component above 255
        // counts as 255).
        const OleColor color = colorOfBoxes();
        RGBToHSL(color);
        setNewColor(color);
    }
    PlaceThinMarkers();
    picBigBox_Colorize();
    m_inTypedValue = false;
}

// A readable hex entry is spread over the R, G and B boxes first, because Text1_LostFocus(Red)
// then reads the colour back from them and updates the rest. An unreadable one is reported and
// changes nothing.
void frmColorPicker::txtHexColor_LostFocus()
{
    const auto color = ColorMath::colorOfHexEntry(txtHexColor->text().toStdString());
    if (!color) {
        complain(HexMessage);
        return;
    }
    setNewColor(*color);
    SplitlblNewColorToRGBboxes();
    Text1_LostFocus(Red);
}

void frmColorPicker::lblComplementaryColor_Click()
{
    setBox(Hue, ColorMath::complementaryHue(boxValue(Hue)));
    Text1_LostFocus(Hue);
}

// Keeps the new colour as the old one, for coming back to it later, and rebuilds state and
// pictures from it. Clearing the flags makes picBigBox_Colorize place the marker afresh.
void frmColorPicker::lblNewColor_Click()
{
    setOldColor(m_newColor);
    mBlnBigBoxReady = false;
    MarkerPlaced = false;
    RGBToHSL(m_newColor);
    // The R, G and B boxes and the thin box's markers follow the colour too, so that every box
    // shows the colour the swatch shows.
    SplitlblNewColorToRGBboxes();
    PlaceThinMarkers();
    picBigBox_Colorize();
}

void frmColorPicker::lblOldColor_Click()
{
    setNewColor(m_oldColor);
    lblNewColor_Click();
}

void frmColorPicker::bigBoxMouseDown(float x, float y)
{
    DragActive = true;
    bigBoxReact(x, y);
}

void frmColorPicker::bigBoxMouseMove(float x, float y)
{
    if (!DragActive)
        return;
    bigBoxReact(x, y);
}

// During a drag bigBoxReact draws no ring, so it is drawn here at the final place, after the plain
// pixels beneath it have been saved.
void frmColorPicker::bigBoxMouseUp(float x, float y)
{
    DragActive = false;
    MarkerX = int16_t(roundToInt(std::clamp(x, 0.0f, 255.0f)));
    MarkerY = int16_t(roundToInt(std::clamp(y, 0.0f, 255.0f)));
    SampleMarkerBackground();
    PaintMarker(MarkerX, MarkerY);
}

void frmColorPicker::bigBoxReact(float x, float y)
{
    // A move may leave the box; a press lands inside it, clamped all the same so that one on
    // the last pixel's far edge stays within the colours.
    x = std::clamp(x, 0.0f, 255.0f);
    y = std::clamp(y, 0.0f, 255.0f);
    // The old ring has to go before anything reads the square: pixelReaction takes its colour from
    // the image and could otherwise pick up a ring pixel.
    if (MarkerPlaced)
        EraseMarker();
    const int across = roundToInt(x), down = roundToInt(255.0f - y);
    switch (m_axis) {
    case Hue:
        HSLToRGB(m_angle, across, down, true);
        break;
    case Saturation:
        // Six angle units per column: x = 100 is angle 600. The strip is repainted because its
        // colours depend on the new angle and brightness.
        HSLToRGB(roundToInt(x * 6.0), m_saturation, down, true);
        FadeThinBoxToGrey();
        break;
    case Brightness:
        // Asks for the colour at full brightness without storing it and fills the strip with it;
        // after the real values are set, the fade starts from that top pixel.
        fillThinBox(ColorMath::fromOleColor(HSLToRGB(roundToInt(x * 6.0), down, 255, false)));
        HSLToRGB(roundToInt(x * 6.0), down, m_brightness, true);
        FadeThinBoxToBlack();
        break;
    case Red:
    case Green:
    case Blue:
        pixelReaction(roundToInt(x), roundToInt(y));
        break;
    }
    picThinBox->update();
    MarkerX = int16_t(roundToInt(x));
    MarkerY = int16_t(roundToInt(y));
    SampleMarkerBackground();
    MarkerPlaced = true;
}

// The order matters: the boxes get the components of the pixel before paintRgbThinBox and
// colorOfBoxes read them. x and y must lie within the image.
void frmColorPicker::pixelReaction(int x, int y)
{
    setNewColor(render::fromQRgb(m_bigBox.pixel(x, y)));
    SplitlblNewColorToRGBboxes();
    paintRgbThinBox(m_axis);
    RGBToHSL(colorOfBoxes());
}

void frmColorPicker::thinBoxMouseDown(float y)
{
    DragActive = true;
    thinBoxMouseMove(y);
}

void frmColorPicker::thinBoxMouseMove(float y)
{
    if (!DragActive)
        return;
    // A drag can leave the strip, and the surround reaches past its ends, so the row is forced
    // into 0 to 255.
    y = std::clamp(y, 0.0f, 255.0f);
    MoveThinMarkers(y);
    const int up = roundToInt(255.0f - y);
    switch (m_axis) {
    case Hue:
        // The reverse of the Hue case in PlaceThinMarkers: row 155 gives (255 - 155) * 6 = 600.
        HSLToRGB(roundToInt((255.0 - y) * 6.0), m_saturation, m_brightness, true);
        break;
    case Saturation:
        HSLToRGB(m_angle, up, m_brightness, true);
        break;
    case Brightness:
        HSLToRGB(m_angle, m_saturation, up, true);
        break;
    case Red:
    case Green:
    case Blue: {
        setBox(m_axis, up);
        const OleColor color = colorOfBoxes();
        RGBToHSL(color);
        setNewColor(color);
        break;
    }
    }
}

void frmColorPicker::thinBoxMouseUp(float)
{
    DragActive = false;
    // While the strip is dragged the square is left alone; it is repainted here, once, for the
    // final value.
    picBigBox_Colorize();
}

void frmColorPicker::thinBoxKeyDown(int keyCode)
{
    if (m_axis != Hue || (keyCode != 38 && keyCode != 40))
        return;
    NudgeHueValue(keyCode == 38 ? 1 : -1);
    picBigBox_Colorize();
}

// One step is one angle unit, a sixth of a strip row. The angle stops at 0 and at HueMax and does
// not wrap round.
void frmColorPicker::NudgeHueValue(int step)
{
    const int angle = std::clamp(m_angle + step, 0, ColorMath::HueMax);
    HSLToRGB(angle, m_saturation, m_brightness, true);
    MoveThinMarkers(float(255.0 - angle / double(ColorMath::HueMax) * 255.0));
}

// ---- keys and focus -------------------------------------------------------------------------

bool frmColorPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblComplementaryColor) {
        if (event->type() == QEvent::MouseButtonRelease) {
            lblComplementaryColor_Click();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    const auto box = std::find(Text1.begin(), Text1.end(), watched);
    const bool isHex = watched == txtHexColor;
    if (box == Text1.end() && !isHex)
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace)
            return true;
        const QString text = key->text();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false; // the dialog's own keys
        default:
            break;
        }
        if (text.isEmpty())
            return false; // arrows, Delete and the like move or delete as ever
        const QChar c = text.front();
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!isHex)
            return !digit;
        if (digit || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
        // A lower-case letter is swallowed and entered as a capital: b goes in as B. insert()
        // keeps to the six-character limit.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            txtHexColor->insert(c.toUpper());
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Only a move of the focus within the window counts: switching to another window (or
        // a message box of our own) is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (isHex)
                txtHexColor_LostFocus();
            else
                Text1_LostFocus(int(box - Text1.begin()));
        }
    }
    // The event still goes on to the line edit after the value is taken over, because the edit
    // needs it to finish losing the focus.
    return QDialog::eventFilter(watched, event);
}
