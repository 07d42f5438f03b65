#pragma once

#include "render/DeviceContext.h"

#include <QByteArray>
#include <QString>

class QIODevice;
#include <vector>

namespace render {

// One record of a Windows metafile: the function number and its parameter words (the record's
// size word count is 3 + params.size()).
struct WmfRecord
{
    uint16_t function = 0;
    std::vector<uint16_t> params;

    uint32_t sizeInWords() const { return 3 + static_cast<uint32_t>(params.size()); }
};

// Function numbers of the records this writer emits (the published WMF format's values).
namespace wmf {
    constexpr uint16_t META_EOF = 0x0000;
    constexpr uint16_t META_SETBKCOLOR = 0x0201;
    constexpr uint16_t META_SETBKMODE = 0x0102;
    constexpr uint16_t META_SETROP2 = 0x0104;
    constexpr uint16_t META_SETPOLYFILLMODE = 0x0106;
    constexpr uint16_t META_SETWINDOWORG = 0x020B;
    constexpr uint16_t META_SETWINDOWEXT = 0x020C;
    constexpr uint16_t META_LINETO = 0x0213;
    constexpr uint16_t META_MOVETO = 0x0214;
    constexpr uint16_t META_POLYGON = 0x0324;
    constexpr uint16_t META_POLYLINE = 0x0325;
    constexpr uint16_t META_POLYPOLYGON = 0x0538;
    constexpr uint16_t META_SELECTOBJECT = 0x012D;
    constexpr uint16_t META_DELETEOBJECT = 0x01F0;
    constexpr uint16_t META_CREATEPENINDIRECT = 0x02FA;
    constexpr uint16_t META_CREATEBRUSHINDIRECT = 0x02FC;
    constexpr uint16_t META_DIBCREATEPATTERNBRUSH = 0x0142;
    constexpr uint16_t META_STRETCHDIB = 0x0F43;
    constexpr uint16_t META_CREATEFONTINDIRECT = 0x02FB;
    constexpr uint16_t META_SETTEXTCOLOR = 0x0209;
    constexpr uint16_t META_EXTTEXTOUT = 0x0A32;
} // namespace wmf

// A drawing surface that writes a Windows metafile (no placeable header) instead of pixels.
// The first record sets the window extent to the surface size. Pens, brushes, the fill mode
// and the mix mode become objects and state records only when a figure needs them.
//
// The format has no curves and no path records: curves are flattened into lines (within a
// quarter pixel), the path bracket is kept here, and what stroking or filling a path paints is
// written as POLYGON, POLYPOLYGON and POLYLINE records. It has no user dash styles either:
// a dashed pen is written as a solid pen with round ends, and each dash as its own POLYLINE.
// Text is written as text: a font object (face, em height, escapement, weight, italic,
// underline, strike-through), the text colour and an EXTTEXTOUT at the cell's top-left corner
// in Windows-1252 (a character it lacks becomes '?'), so other programs lay it out in their own
// copy of the font. Nothing can be read back, so snapshots and blends of a metafile fail.
//
// Records are kept as the file's bytes. Given a device, the writer streams them to it as it
// goes, so writing a page holds one object's records at a time, and finish() closes the file.
class WmfDC final : public DeviceContext
{
public:
    explicit WmfDC(QSize windowExtent, QPoint windowOrigin = QPoint(0, 0));
    // Writes the metafile to `out`, open for writing and able to seek back to where it stands
    // now (for the header, written last).
    WmfDC(QSize windowExtent, QIODevice &out);

    QSize size() const override { return m_extent; }

    // The records kept so far, without the header and the closing META_EOF (none of what was
    // streamed to a device).
    const std::vector<WmfRecord> &records() const;
    // The complete file: header, records, META_EOF (kept in memory only).
    QByteArray bytes() const;
    // With a device: writes the rest and META_EOF, then the header before them; false when
    // the device took less than all of it.
    bool finish();
    // Writes bytes() to `path` (through a temporary file, so a failed write keeps the old
    // file); false with a message in `error` on failure.
    bool saveTo(const QString &path, QString *error = nullptr) const;

    // The header's mtNoObjects: the largest number of object slots in use at once.
    int objectTableSize() const { return m_tableSize; }

protected:
    void drawPolyline(std::span<const QPoint> points) override;
    void drawLine(QPoint from, QPoint to) override;
    void drawPolygons(
        std::span<const QPoint> points, std::span<const int> counts, PaintOp op) override;
    void drawPath(const PathData &path, PaintOp op) override;
    void drawTextRun(const TextRun &run) override;
    void drawGradient(const GradientMesh &mesh) override;
    bool drawImageRect(
        QPoint target, const QImage &source, const QRect &sourceRect, uint8_t opacity) override;

private:
    enum class PenUse { Current, Null };
    enum class BrushUse { Current, Null };

    void emitRecord(uint16_t function, const std::vector<uint16_t> &params);
    QByteArray header() const;
    void writeOut();
    void prepare(PenUse pen, BrushUse brush);
    int createObject();
    void deleteObject(int index);
    void selectObject(int index);
    int createPen(const Pen &pen);
    int createBrush(const Brush &brush);

    void writePolyline(std::span<const QPoint> points);
    void writePolygons(std::span<const QPoint> points, std::span<const int> counts);
    // Strokes one figure with the current pen, dashing it when the pen is dashed.
    void strokeFigure(std::span<const QPoint> points, bool closed);
    void writeDashes(std::span<const QPoint> points, bool closed);
    void writeStretchDib(const QRect &target, const QImage &image);

    QSize m_extent;
    QPoint m_origin;
    QByteArray m_body; // records as the file holds them, not yet written to the device
    QIODevice *m_out = nullptr;
    qint64 m_headerAt = 0;
    bool m_writeFailed = false;
    uint32_t m_recordWords = 0;
    uint32_t m_largestRecord = 3;
    mutable std::vector<WmfRecord> m_parsed; // records() read back from m_body
    mutable bool m_parsedValid = false;

    std::vector<bool> m_slots; // object table: true where an object lives
    int m_tableSize = 0;
    int m_penObject = -1; // object holding m_penObjectValue
    Pen m_penObjectValue;
    int m_nullPenObject = -1;
    int m_brushObject = -1;
    Brush m_brushObjectValue;
    int m_nullBrushObject = -1;
    int m_selectedPen = -1;
    int m_selectedBrush = -1;
    int m_fontObject = -1;
    std::vector<uint16_t> m_fontObjectValue; // the LOGFONT it was made from
    uint32_t m_writtenTextColor = 0; // GDI's default, black

    // What the metafile's player state is, starting with GDI's defaults.
    FillMode m_writtenFillMode = FillMode::Alternate;
    Rop2 m_writtenRop2 = Rop2::CopyPen;
    BackgroundMode m_writtenBkMode = BackgroundMode::Opaque;
    OleColor m_writtenBkColor = RGBColor(255, 255, 255);
    QPoint m_playerPosition;

    std::vector<QPoint> m_points; // reused buffers
    std::vector<int> m_counts;
    FlatPath m_flat;
};

} // namespace render
