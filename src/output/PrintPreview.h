#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

namespace output {

// The print preview's arithmetic, without its window: a picture lying on an A4 sheet drawn at
// one preview pixel per millimetre, its place and size, the two size fields and dragging.
//
// Sizes in the fields are print units of 1/2.8 preview pixel, so a picture starts with its own
// pixel size in the fields. On the printer a preview pixel is TwipsPerPixel twentieths of a
// point (1/1440 inch), measured from the printable area's top-left corner.
class PrintPreview
{
public:
    static constexpr int SheetWidth = 210;
    static constexpr int SheetHeight = 297;
    // The dotted margin inside the sheet.
    static constexpr int MarginLeft = 4, MarginTop = 4, MarginWidth = 200, MarginHeight = 282;
    // Where the picture lies before a picture is loaded.
    static constexpr double StartLeft = 27, StartTop = 41, StartWidth = 146, StartHeight = 130;
    static constexpr double UnitsPerPixel = 2.8;
    static constexpr int MaxWidthValue = 560;
    static constexpr int MaxHeightValue = 792;
    static constexpr double TwipsPerPixel = 2.8 / 28 * 546.44;
    // A dragged picture keeps this far from every edge of the sheet.
    static constexpr int DragBorder = 5;

    // The loading steps for a picture of `pictureSize` pixels: the picture takes that size in
    // preview pixels divided by 2.8; one that reaches past the margin's right edge is narrowed
    // to the margin's width (keeping its proportions) and moved to the margin's left; then the
    // height and the width field are written, each running its rule.
    void load(QSize pictureSize);

    // The picture's place and size on the sheet, preview pixels.
    const QRectF &picture() const { return m_picture; }
    float AspectRatio() const { return m_aspectRatio; }

    // The fields' texts.
    const QString &widthText() const { return m_widthText; }
    const QString &heightText() const { return m_heightText; }
    // The text of a field changed: its rule runs. A value above the field's largest becomes
    // that largest value (read the text back); a width sets the height by the proportions, a
    // height the width. The other field's text is left as it was.
    void setWidthText(const QString &text);
    void setHeightText(const QString &text);

    // Dragging, with pointer positions inside the picture. A move that would take the picture
    // within DragBorder of the sheet's right or bottom edge is dropped entirely.
    void press(QPointF inPicture);
    void move(QPointF inPicture);
    void release() { m_dragging = false; }
    bool PreviewDragging() const { return m_dragging; }

    // Where "Print" puts the picture on the printer's page, in 1/1440 inch from the printable
    // area's corner; nothing when the width field holds no positive number.
    std::optional<QRectF> printRect() const;

    // The whole number a field holds: its leading number (after blanks), whole part; 0 when it
    // holds none.
    static double fieldValue(const QString &text);
    // A field's text for a size in preview pixels: one blank, then the whole part of the size
    // times 2.8.
    static QString fieldText(double previewSize);

private:
    QRectF m_picture { StartLeft, StartTop, StartWidth, StartHeight };
    float m_aspectRatio = 1.0f;
    QString m_widthText;
    QString m_heightText;
    bool m_dragging = false;
    int m_grabX = 0;
    int m_grabY = 0;
};

} // namespace output
