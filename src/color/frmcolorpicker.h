#pragma once

#include "base/CodeTables.h"
#include "base/ColorMath.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>

class ImageBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The colour picker ("Color "): a 256 x 256 big box and a 256-row thin box over one of six
// axes (hue, saturation, brightness, red, green, blue), typed values, a hex entry, the
// complementary colour and the new and old swatches. The thin box shows the active axis (top
// row 255, bottom row 0), the big box the other two; both are painted pixel by pixel from
// ColorMath, so what a pixel shows is exactly what a click on it picks.
//
// Driving it without a screen: construct it (its first load), call load() with a colour, then
// the handlers below as a user's clicks and typing would; ShowForm() is load() plus exec().
class frmColorPicker : public QDialog
{
    Q_OBJECT
public:
    enum Axis { Hue = 0, Saturation = 1, Brightness = 2, Red = 3, Green = 4, Blue = 5 };
    // The big box's inside, and the thin box's painted width (it shows 19 of its 20 columns).
    static constexpr int BoxSize = 256;
    static constexpr int ThinWidth = 20;
    // The colour the window was designed with: the old swatch always starts with it.
    static constexpr OleColor DesignColor = 0x0099CCDD;

    explicit frmColorPicker(QWidget *parent = nullptr);

    // Shows the picker modally with `color` as the new colour. After OK, `color` receives the
    // new colour and the result is -1 (true); after Cancel or closing, `color` is left alone
    // and the result is 0.
    int16_t ShowForm(OleColor &color);
    // ShowForm's steps before the window shows: the colour goes into the R, G and B boxes and
    // each is taken as typed.
    void load(OleColor color);

    // The state the picker works on.
    int angle() const { return m_angle; }
    int saturation() const { return m_saturation; }
    int brightness() const { return m_brightness; }
    OleColor newColor() const { return m_newColor; }
    OleColor oldColor() const { return m_oldColor; }
    Axis axis() const { return m_axis; }
    float thinMarkerRow() const { return m_thinMarkerRow; }
    const QImage &bigBox() const { return m_bigBox; }
    const QImage &thinBox() const { return m_thinBox; }

    int16_t MarkerX = 0;
    int16_t MarkerY = 0;
    bool MarkerPlaced = false;
    bool mBlnBigBoxReady = false;
    bool DragActive = false;

    // What the user does, in the picker's own units: big-box pixels, thin-box rows.
    void objOption_Click(int index);
    void Text1_LostFocus(int index);
    void txtHexColor_LostFocus();
    void lblComplementaryColor_Click();
    void lblNewColor_Click();
    void lblOldColor_Click();
    void bigBoxMouseDown(float x, float y);
    void bigBoxMouseMove(float x, float y);
    void bigBoxMouseUp(float x, float y);
    void thinBoxMouseDown(float y);
    void thinBoxMouseMove(float y);
    void thinBoxMouseUp(float y);
    // Up (38) and Down (40) step the hue while the hue axis is active.
    void thinBoxKeyDown(int keyCode);
    void NudgeHueValue(int step);

    QLabel *Label2;
    ImageBox *picBigBox;
    ImageBox *picThinBox;
    ImageBox *lblThinContainer;
    ImageBox *lblNewColor;
    ImageBox *lblOldColor;
    QLabel *lblContainer;
    QLabel *lblComplementaryColor;
    std::array<QRadioButton *, 6> objOption {};
    std::array<QLineEdit *, 6> Text1 {};
    QLineEdit *txtHexColor;
    QPushButton *Command1;
    QPushButton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    OleColor HSLToRGB(int angle, int saturation, int brightness, bool updateBoxes);
    void RGBToHSL(OleColor color);
    void SplitlblNewColorToRGBboxes();
    OleColor colorOfBoxes() const;
    void setNewColor(OleColor color);
    void setOldColor(OleColor color);
    void setBox(int index, int value);
    int boxValue(int index) const;

    void PaintThinBox(Axis axis);
    void RainBowThinBox();
    void FadeThinBoxToGrey();
    void FadeThinBoxToBlack();
    void fillThinBox(ColorMath::Rgb color);
    void paintRgbThinBox(Axis axis);
    void paintBigBox();
    void picBigBox_Colorize();
    void markerForState(int16_t &x, int16_t &y) const;

    void PaintMarker(int x, int y);
    void SampleMarkerBackground();
    void EraseMarker();
    void MoveThinMarkers(float row);
    void PlaceThinMarkers();

    void bigBoxReact(float x, float y);
    void pixelReaction(int x, int y);
    void complain(const char *text);

    int m_angle = 0;
    int m_saturation = 0;
    int m_brightness = 0;
    float m_currentR = 0, m_currentG = 0, m_currentB = 0;
    OleColor m_newColor = DesignColor;
    OleColor m_oldColor = DesignColor;
    Axis m_axis = Hue;
    float m_thinMarkerRow = 0;
    int16_t m_result = 0;
    bool m_inTypedValue = false;

    QImage m_bigBox;
    QImage m_thinBox;
    QImage m_markerBackground;
    QPoint m_markerBackgroundAt;
};
