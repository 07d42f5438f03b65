#pragma once

#include "base/CodeTables.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class ColorBox;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

// The fill panel: composes one fill in one of four ways (page 1 a solid or hatched colour,
// page 2 an 8 x 8 bitmap pattern in two colours, page 3 a two-colour gradient, page 4 a picture
// file), previews it, and hands it to its owner with Apply or ApplyImage. The owner may also
// write the properties (an object's fill copied into the panel); the panel then shows that fill.
// Nothing reaches the owner except through the four "Apply" buttons.
//
// Colour boxes take their new colour from the colour chooser of ui(), so the panel works the
// same with the system chooser and with a scripted one.
class CtlFill : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PanelWidth = 144;
    static constexpr int PanelHeight = 186;
    // The pattern bitmaps are 8 x 8 pixels.
    static constexpr int PatternSize = 8;
    // The names of the fill-style list, item i standing for FillStyle i - 1.
    static const std::array<const char *, 8> FillStyleNames;
    // The gradient-type list, position = TypeGradient.
    static const std::array<const char *, 12> GradientNames;

    explicit CtlFill(QWidget *parent = nullptr);
    ~CtlFill() override;

    // First colour: the solid colour, the gradient's start colour, the pattern's first colour.
    // Setting it shows it in the fill, gradient and pattern colour boxes.
    OleColor Color1() const { return m_color1; }
    void setColor1(OleColor New_Color1);
    // Second colour: the gradient's end colour, the pattern's second colour.
    OleColor Color2() const { return m_color2; }
    void setColor2(OleColor New_Color2);
    // 0 to 7 the solid and hatch styles, 8 pattern, 9 gradient, 10 picture. Setting it shows
    // the matching page (and, for 0 to 7, selects the style in the list).
    int16_t FillStyle() const { return m_fillStyle; }
    void setFillStyle(int16_t New_FillStyle);
    // The pattern's file name (with extension, no folder) or the picture's full path. With the
    // pattern page current a name that matches a pattern file in any letter case selects that
    // pattern; otherwise an existing file is loaded as the picture.
    QString NamePattern() const { return m_namePattern; }
    void setNamePattern(const QString &New_NamePattern);
    // 1 solid or hatch, 2 pattern, 3 gradient, 4 picture; 1 to 4 also show that page.
    int16_t TypeFill() const { return m_typeFill; }
    void setTypeFill(int16_t New_TypeFill);
    // Gradient type 0 to 11; selects it in the list and repaints the preview.
    int16_t TypeGradient() const { return m_typeGradient; }
    void setTypeGradient(int16_t New_TypeGradient);
    // Blend level 0 to 254; anything outside becomes 254.
    int16_t Blend() const { return m_blend; }
    void setBlend(int16_t New_Blend);
    // Back colour of the panel and its four pages; the button face by default.
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor New_BackColor);

    // The pattern preview as drawn, and the loaded picture.
    const QImage &Image() const { return m_patternPreview; }
    const QImage &PicImage() const { return m_picture; }
    const QImage &gradientPreview() const { return m_gradientPreview; }
    // The 8 x 8 pattern as it is now (recoloured pixels included).
    const QImage &patternImage() const { return m_image1; }

    // The chosen pattern's pixels (row, column) and its distinct colours in scan order.
    std::array<std::array<OleColor, PatternSize>, PatternSize> PatternPixels {};
    std::vector<OleColor> PatternColors;

    // The pattern files of the Pattern folder, in the list's order, and the current one
    // (-1 for none).
    const QStringList &patternFiles() const { return m_patternFiles; }
    int patternFileIndex() const { return m_fileIndex; }
    // The visible page, 1 to 4.
    int visiblePage() const;

    // What the user does.
    void showPage(int page);
    void cmdSysColorsFill_Click();
    void CommandFill_Click();
    void List1_Click(int index);
    void CommandColor1_Click();
    void CommandColor2_Click();
    void CommandPattern_Click();
    void CommandGrd1_Click();
    void CommandGrd2_Click();
    void CommandGrd_Click();
    void CommandPicture_Click();
    void Command3_Click();

    // The pattern's colours from Image1, then Color1 and Color2 from its first two colours.
    void ScanPatternColors();
    // Every pixel of the pattern equal to `oldColor` becomes `newColor`.
    void ReplacePatternColor(OleColor oldColor, OleColor newColor);
    // Covers the pattern preview with whole tiles of the pattern from its top-left corner.
    void TileIt();
    void DrawGradient();
    // Shows the path and, when the file can be read, the picture.
    void LoadPicture(const QString &path);
    // Sends Apply with the current properties.
    void mRaiseEvent();

    // Page selectors and pages.
    std::array<QToolButton *, 4> Option {};
    std::array<QWidget *, 4> Picture {};
    // Page 1.
    ColorBox *PicFillColor;
    QToolButton *cmdSysColorsFill;
    QComboBox *icbFillStyle;
    QPushButton *CommandFill;
    // Page 2.
    QComboBox *List1;
    QWidget *PicturePattern;
    ColorBox *PicturePat1;
    ColorBox *PicturePat2;
    QToolButton *CommandColor1;
    QToolButton *CommandColor2;
    QWidget *Image1;
    QPushButton *CommandPattern;
    // Page 3.
    QComboBox *Combo1;
    QWidget *PictureGradient;
    ColorBox *PictureGrd1;
    ColorBox *PictureGrd2;
    QToolButton *CommandGrd1;
    QToolButton *CommandGrd2;
    QPushButton *CommandGrd;
    // Page 4.
    QLineEdit *TextFile;
    QToolButton *CommandPicture;
    QLabel *ImagePic;
    QPushButton *Command3;
    // Below the pages.
    QLabel *Labelblend;
    QScrollBar *HScroll2;

signals:
    void Apply(int16_t nTypeFill, int16_t nFillStyle, OleColor nColor1, OleColor nColor2,
        const QString &nPattern, int16_t nTypeGradient, int16_t mBlend);
    void ApplyImage(int16_t nTypeFill, int16_t nFillStyle, const QString &nPattern,
        const QImage &nPicture, int16_t mBlend);

private:
    void buildPages();
    void fillPatternList();
    void choosePattern(int index);
    void blendChanged(int value);
    void paintBackColor();

    OleColor m_color1 = 0;
    OleColor m_color2 = 0;
    int16_t m_fillStyle = 0;
    QString m_namePattern;
    int16_t m_typeFill = 1;
    int16_t m_typeGradient = 0;
    int16_t m_blend = 0;
    OleColor m_backColor;

    QButtonGroup *m_selectors;
    QStringList m_patternFiles;
    QString m_patternFolder;
    int m_fileIndex = -1;
    QImage m_image1;
    QImage m_patternPreview;
    QImage m_gradientPreview;
    QImage m_picture;
};
