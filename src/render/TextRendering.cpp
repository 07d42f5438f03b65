#include "render/TextRendering.h"

#include "base/VbConvert.h"
#include "render/Canvas.h"
#include "render/Color.h"
#include "render/NullDC.h"

#include <QFontDatabase>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace render {

namespace {

    int roundEven(double v)
    {
        return static_cast<int>(vb::roundHalfEven(v));
    }

    constexpr double kMaxPixelSize = 16384;

    TextOutline outlineOf(const PathData &path)
    {
        TextOutline out;
        out.points.reserve(path.points.size());
        for (const QPoint &p : path.points)
            out.points.push_back({ p.x(), p.y() });
        out.types = path.types;
        return out;
    }

    // Draws `text` into a path bracket on `dc` with `font` at the top-left corner (x, y) and
    // hands back the outline in logical coordinates; the surface's font and path are left as
    // they were found (any earlier path is discarded, as beginning a path does).
    TextOutline recordOutline(
        DeviceContext &dc, const QFont &font, int x, int y, const QString &text)
    {
        const QFont previous = dc.font();
        const int previousEscapement = dc.escapement();
        dc.setFont(font);
        dc.beginPath();
        dc.textOut(x, y, text);
        dc.endPath();
        TextOutline outline = outlineOf(dc.path());
        dc.abortPath();
        dc.setFont(previous, previousEscapement);
        return outline;
    }

} // namespace

QFont fontFor(const FontSpec &wanted)
{
    QFont font(QString::fromStdString(wanted.Name));
    const double pixels = std::abs(double(wanted.Size)) * 96.0 / 72.0;
    font.setPixelSize(roundEven(std::clamp(pixels, 1.0, kMaxPixelSize)));
    const int weight = wanted.Weight > 0 ? std::clamp<int>(wanted.Weight, 1, 1000)
        : wanted.Bold                    ? int(QFont::Bold)
                                         : int(QFont::Normal);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(wanted.Italic);
    font.setUnderline(wanted.Underline);
    font.setStrikeOut(wanted.Strikethrough);
    return font;
}

QString drawnText(const std::string &text, qsizetype longest)
{
    // Only the start of a long text is decoded: no character takes more than three bytes, and
    // one of four bytes makes two characters.
    const size_t bytes = longest >= qsizetype(text.size() / 3 + 2)
        ? text.size()
        : std::min(text.size(), size_t(longest) * 3 + 4);
    QString line = QString::fromUtf8(text.data(), qsizetype(bytes));
    if (line.size() > longest)
        line.truncate(
            longest > 0 && line.at(longest - 1).isHighSurrogate() ? longest - 1 : longest);
    for (QChar &c : line)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    return line;
}

namespace {

    // Sets the font and returns where the cell's top-left corner goes so that the advance
    // width and the em box have their centre on (cx, cy); the caller puts the font back.
    TextPlacement placeRotatedText(DeviceContext &dc, float cx, float cy, const QString &line,
        const FontSpec &font, int escapement)
    {
        dc.setFont(font, escapement);
        const TextMetrics metrics = dc.textMetrics();
        TextPlacement placed { float(metrics.height), float(metrics.internalLeading),
            float(dc.textWidth(line)), {} };
        placed.corner = RotatedTextCorner(cx, cy, placed, escapement);
        return placed;
    }

} // namespace

QPoint RotatedTextCorner(float cx, float cy, const TextPlacement &placed, int escapement)
{
    const float H = placed.height;
    const float L = placed.leading;
    const float E = H - L;
    const float W = placed.width;
    constexpr float pi = 3.14159265358979f;
    const float theta = float(escapement) / 10.0f / 180.0f * pi;
    const float d = pi / 2 - theta;
    const float x = cx - (W / 2) * std::cos(theta) - (L + E / 2) * std::cos(d);
    const float y = cy + (W / 2) * std::sin(theta) - (L + E / 2) * std::sin(d);
    return { roundEven(x), roundEven(y) };
}

void DrawRotatedText(DeviceContext &dc, float cx, float cy, const std::string &text,
    const FontSpec &font, int escapement)
{
    DrawRotatedTextPlaced(dc, cx, cy, text, font, escapement);
}

std::optional<TextPlacement> DrawRotatedTextPlaced(DeviceContext &dc, float cx, float cy,
    const std::string &text, const FontSpec &font, int escapement)
{
    const QString line = drawnText(text);
    if (line.isEmpty())
        return std::nullopt;
    const QFont previous = dc.font();
    const int previousEscapement = dc.escapement();
    const TextPlacement placed = placeRotatedText(dc, cx, cy, line, font, escapement);
    dc.textOut(placed.corner.x(), placed.corner.y(), line);
    dc.setFont(previous, previousEscapement);
    return placed;
}

QRect RotatedTextBox(DeviceContext &dc, float cx, float cy, const std::string &text,
    const FontSpec &font, int escapement)
{
    const QString line = drawnText(text);
    if (line.isEmpty())
        return {};
    const QFont previous = dc.font();
    const int previousEscapement = dc.escapement();
    const QPoint at = placeRotatedText(dc, cx, cy, line, font, escapement).corner;
    const QRect box = dc.textOutBox(at.x(), at.y(), line);
    dc.setFont(previous, previousEscapement);
    return box;
}

void DrawTextInFrame(DeviceContext &dc, const std::string &text, float /*angle*/, OleColor colour,
    int16_t alignment, float left, float top, float right, float bottom,
    const QTransform &transform)
{
    const OleColor previousColour = dc.textColor();
    const QTransform previousWorld = dc.worldTransform();
    dc.setTextColor(resolveColor(colour));
    // Text space, then the frame's place, then whatever the surface already maps by.
    dc.setWorldTransform(
        transform * QTransform::fromTranslate(roundEven(left), roundEven(top)) * previousWorld);

    unsigned flags = alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT;
    flags |= DT_WORDBREAK | DT_EXPANDTABS | DT_WORD_ELLIPSIS;
    const int width = std::max(0, roundEven(right)), height = std::max(0, roundEven(bottom));
    if (width > 0 && height > 0)
        dc.drawText(QRect(0, 0, width, height), QString::fromStdString(text), flags);

    dc.setWorldTransform(previousWorld);
    dc.setTextColor(previousColour);
}

void FillFontList(QStringList &list)
{
    list.clear();
    QSet<QString> seen;
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (const qsizetype nul = family.indexOf(QChar(0)); nul >= 0)
            family.truncate(nul);
        // A family found at several foundries is listed by Qt once per foundry, as
        // "Family [Foundry]"; the list names each family once.
        if (const qsizetype bracket = family.indexOf(QLatin1String(" ["));
            bracket > 0 && family.endsWith(QLatin1Char(']')))
            family.truncate(bracket);
        if (family.isEmpty() || seen.contains(family))
            continue;
        seen.insert(family);
        list << family;
    }
}

TextOutline TextToPath(const FontSpec &font, QPointF topLeft, const std::string &text)
{
    NullDC dc;
    return recordOutline(
        dc, fontFor(font), roundEven(topLeft.x()), roundEven(topLeft.y()), drawnText(text));
}

TextOutline TextToPath(::Canvas &canvas, const std::string &text)
{
    return recordOutline(canvas.dc(), fontFor(canvas.font), roundEven(canvas.CurrentX),
        roundEven(canvas.CurrentY), drawnText(text));
}

} // namespace render
