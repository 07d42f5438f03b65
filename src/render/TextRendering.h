#pragma once

#include "base/CodeTables.h"
#include "base/FontSpec.h"
#include "base/PathPoint.h"
#include "render/DeviceContext.h"

#include <QFont>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <optional>
#include <string>
#include <vector>

class Canvas;

// Drawing the text of text objects, the glyph outlines that text objects keep as their points,
// and the list of installed font families.
namespace render {

// The font a FontSpec describes: its face (fontconfig stands in for a missing face, "Arial"
// becomes Liberation Sans), Weight (Bold only where Weight says nothing), italic, underline and
// strike-through, and Size points at 96 dots per inch, so Size 20 is a 27-pixel em. Sizes are
// kept between 1 and 16384 pixels.
QFont fontFor(const FontSpec &font);

// A text as it is drawn: one line of at most `longest` characters, control characters shown
// as blanks (as a drawing reads them back), so a text draws the same before it is saved and
// after it is opened again.
QString drawnText(const std::string &text, qsizetype longest = kMaxLineLength);

// Draws one line of `text` in `font` (its Size already multiplied by the zoom), rotated by
// `escapement` tenths of a degree counter-clockwise, centred on (cx, cy): the text's advance
// width and the part of its cell below the internal leading (the em box) have their centre on
// the point at any rotation. The same font is measured and drawn. Inside a path bracket this
// records the glyph outlines. The surface's font is restored afterwards; the text colour and
// background mode in force are used.
void DrawRotatedText(DeviceContext &dc, float cx, float cy, const std::string &text,
    const FontSpec &font, int escapement);
// What laid a rotated text: its cell (the font's height and internal leading, the line's
// advance width) and the corner the cell's top-left went to. The corner for another centre
// follows from the cell alone (RotatedTextCorner), and the text's outlines are those laid at
// the first corner moved as far.
struct TextPlacement
{
    float height = 0, leading = 0, width = 0;
    QPoint corner;
};
// DrawRotatedText, telling how the text was laid; nothing when it lays nothing.
std::optional<TextPlacement> DrawRotatedTextPlaced(DeviceContext &dc, float cx, float cy,
    const std::string &text, const FontSpec &font, int escapement);
// Where DrawRotatedText puts the top-left corner of a cell laid as `placed` when the centre is
// (cx, cy): worked out as drawing works it out.
QPoint RotatedTextCorner(float cx, float cy, const TextPlacement &placed, int escapement);
// Device pixels holding every point DrawRotatedText records into a path on `dc`; empty when
// the text has no ink. Much cheaper than recording the outlines to measure them.
QRect RotatedTextBox(DeviceContext &dc, float cx, float cy, const std::string &text,
    const FontSpec &font, int escapement);

// Draws `text` word-wrapped into a frame with the surface's current font: text space is mapped
// by `transform` (only its linear part matters when the frame is rotated or skewed, its
// translation moves the frame) and then moved to (left, top), rounded; the text is laid into
// the rectangle (0, 0)-(right, bottom) of text space, clipped to it, with tabs expanded and
// words too wide for the frame cut with an ellipsis. Alignment as the edit-text dialog
// stores it: 1 right, 2 centred, any other value left. The colour is a 0x00BBGGRR colour; `angle`
// is carried for callers and not used (the rotation is in the transform). Every surface setting
// changed is restored.
void DrawTextInFrame(DeviceContext &dc, const std::string &text, float angle, OleColor colour,
    int16_t alignment, float left, float top, float right, float bottom,
    const QTransform &transform);

// Clears `list` and adds the name of every installed font family once, in the font
// database's order.
void FillFontList(QStringList &list);

// A glyph outline as a drawing keeps it: whole points and their point-type bytes (move to, line
// to, Bezier to in threes, the close flag on the last point of each figure).
struct TextOutline
{
    std::vector<PathPoint> points;
    std::vector<uint8_t> types;
    int count() const { return static_cast<int>(points.size()); }
};

// The outline of `text` in `font` with the text cell's top-left corner at `topLeft`, in the
// units of the font's size (drawing units for a text object's Size). Empty for a text without
// ink.
TextOutline TextToPath(const FontSpec &font, QPointF topLeft, const std::string &text);
// The same on a canvas: its font at the canvas's current point, recorded through the
// surface's path bracket (which it leaves empty); canvas pixels.
TextOutline TextToPath(::Canvas &canvas, const std::string &text);

} // namespace render
