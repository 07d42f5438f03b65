#pragma once

#include "base/CodeTables.h"

#include <QFrame>
#include <QImage>
#include <QString>
#include <vector>

class ImageBox;
class QMouseEvent;
class QScrollBar;
class QToolButton;

// The palette bar: a row of 18-pixel colour cells behind a no-colour cell, read from a JASC
// palette file, with a scroll bar below and an open button at the right end. A press on a cell
// sends ColorSelected (mouse button 1 left, 2 right, 4 middle; colour -1 for the no-colour
// cell); hovering over a cell sends ColorOver. The main window turns a left press into the fill
// colour and a right press into the pen colour.
//
// The bar reads its file again on every scroll, so a palette edited on disk shows at once.
class ColorPalette : public QFrame
{
    Q_OBJECT
public:
    static constexpr int CellSize = 18;
    static constexpr int StripWidth = 4626;
    static constexpr int StripHeight = 17;
    static constexpr int ScrollBarHeight = 17;

    explicit ColorPalette(QWidget *parent = nullptr);

    // Reads and shows a palette: `path` when it names a file, else the file of
    // FileNamePalette, else the default palette (Palette/Default.pal of the program folder).
    // An empty path reads the current palette again. A file that is missing or no palette
    // leaves the colours as they were.
    void LoadPalette(const QString &path = {});

    // The palette file to show; setting it stores the path only.
    QString FileNamePalette() const { return m_fileNamePalette; }
    void setFileNamePalette(const QString &New_FileNamePalette)
    {
        m_fileNamePalette = New_FileNamePalette;
    }
    // 0 flat, 1 sunken.
    int16_t Appearance() const { return m_appearance; }
    void setAppearance(int16_t New_Appearance);

    // What is shown: n, the colours at positions 0 to n (n - 1 is the last one shown) and the
    // position in the first colour cell (the scroll bar's value).
    int16_t count() const { return m_count; }
    const std::vector<OleColor> &colors() const { return m_colors; }
    int firstShown() const { return m_firstShown; }
    const QImage &stripImage() const { return m_strip; }

    ImageBox *PicturePalette;
    QScrollBar *HScroll1;
    QToolButton *CommandOpen;

    static QString defaultPalette();

signals:
    void Click();
    void DblClick();
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    void MouseMove(int16_t button, int16_t shift, float x, float y);
    void MouseUp(int16_t button, int16_t shift, float x, float y);
    void ColorSelected(int16_t button, OleColor color);
    void ColorOver(OleColor color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBar();
    void drawStrip();
    void openChooser();
    void stripPress(QMouseEvent *event);
    void stripMove(QMouseEvent *event);
    void stripRelease(QMouseEvent *event);
    // The cell under x: 0 for the no-colour cell.
    static int cellAt(float x);

    QImage m_strip;
    QString m_fileNamePalette;
    int16_t m_appearance = 1;
    int16_t m_count = 0;
    std::vector<OleColor> m_colors;
    int m_firstShown = 0;
};
