#pragma once

#include "base/CodeTables.h"

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The page setup dialog ("Page Size"): size and back colour of a new drawing's page. The size
// is kept in pixels (PageWidthPx, PageHeightPx) whatever unit the fields show; inches and
// millimetres go through the screen's dots per inch and are rounded to 2 decimals. "Ok" is the
// only way out.
class FrmCanvas : public QDialog
{
    Q_OBJECT
public:
    enum Unit { Pixels = 0, Inches = 1, Millimeters = 2 };

    explicit FrmCanvas(QWidget *parent = nullptr);

    // Shows the dialog modally with the given size (pixels) and colour and gives the choice
    // back; cImage always comes back empty. Returns the result flag (0 after "Ok").
    int16_t ShowForm(float &cWidth, float &cHeight, std::string &cImage, OleColor &cColor);

    // The first steps of ShowForm, for a caller that runs the dialog itself.
    void load(float cWidth, float cHeight, OleColor cColor);

    // Pixels per inch used for inches and millimetres; the screen's by default.
    double dotsPerInch() const { return m_dpi; }
    void setDotsPerInch(double dpi) { m_dpi = dpi; }

    float PageWidthPx = 640;
    float PageHeightPx = 480;
    OleColor color() const { return m_color; }
    void setColor(OleColor color);
    int16_t result() const { return m_result; }
    Unit unit() const { return m_unit; }

    QListWidget *List1;
    QLineEdit *TxtWidth;
    QLineEdit *TxtHeight;
    std::array<QRadioButton *, 3> OptionType;
    QLabel *PicColor;
    QPushButton *cmdColor;
    QPushButton *ComOk;

public slots:
    // There is no cancel: Escape and the window's close do nothing.
    void reject() override { }

private:
    void chooseUnit(Unit unit);
    void pickPreset(int row);
    void writeFields();
    void fieldEdited(QLineEdit *field, float &stored);
    void chooseColor();

    double m_dpi = 96;
    Unit m_unit = Pixels;
    OleColor m_color = 0xFFFFFF;
    int16_t m_result = 1;
};
