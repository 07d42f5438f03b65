// Text outlines made from kept glyphs are the outlines Qt makes, element for element.
#include "render/GlyphOutline.h"
#include "render/TextCache.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Exact comparison: QPainterPath's own == forgives small differences.
::testing::AssertionResult sameElements(const QPainterPath &made, const QPainterPath &qt)
{
    if (made.elementCount() != qt.elementCount())
        return ::testing::AssertionFailure()
            << made.elementCount() << " elements, Qt has " << qt.elementCount();
    for (int i = 0; i < made.elementCount(); ++i) {
        const QPainterPath::Element &a = made.elementAt(i), &b = qt.elementAt(i);
        if (a.type != b.type || a.x != b.x || a.y != b.y)
            return ::testing::AssertionFailure()
                << "element " << i << ": " << a.type << " (" << a.x << ", " << a.y << "), Qt has "
                << b.type << " (" << b.x << ", " << b.y << ")";
    }
    return ::testing::AssertionSuccess();
}

// Fonts with quadratic outlines and with cubic ones, synthetic bold and slant, sizes in points
// and pixels; texts with accents, glyphs from fallback fonts, right-to-left runs, tabs and
// decorations. Each text is outlined where Qt's own first outline of it is checked, and again
// elsewhere from kept glyphs (at positions that are not whole pixels too).
TEST(GlyphOutline, IsTheOutlineQtMakesWhereverTheTextGoes)
{
    struct Face
    {
        const char *family;
        bool bold, italic;
    };
    const Face faces[] = { { "DejaVu Sans", false, false }, { "Liberation Serif", true, false },
        { "Nimbus Roman", false, true }, { "C059", true, true },
        { "Liberation Mono", false, false }, { "DejaVu Sans Light", true, false } };
    const QString texts[] = { "Label 123456", "Hamburgefonstiv (gij) %&", "Ærø ŝ ñ ü é", "a\tb",
        "a\nb", QString("a") + QChar::LineSeparator + "b", "€ ∑ ∫ √ ♠ ☺", "漢字 and 日本",
        "שלום world", "مرحبا", "  ", "x", "fi ffl Wo AV" };
    const qreal places[][2] = { { 0, 13 }, { 40, 27 }, { 12.5, 7.25 }, { -300, 0.015625 } };
    for (const Face &face : faces) {
        for (const double size : { 7.0, 12.0, 33.5 }) {
            for (const bool pixels : { false, true }) {
                QFont font(face.family);
                if (pixels)
                    font.setPixelSize(int(size) + 1);
                else
                    font.setPointSizeF(size);
                font.setBold(face.bold);
                font.setItalic(face.italic);
                const QString key = render::keyOfFont(font);
                for (const QString &text : texts) {
                    for (const auto &place : places) {
                        QPainterPath qt;
                        qt.addText(place[0], place[1], font, text);
                        QPainterPath made;
                        render::addTextOutline(made, place[0], place[1], font, key, text);
                        EXPECT_TRUE(sameElements(made, qt))
                            << face.family << " " << size << (pixels ? " px" : " pt") << " \""
                            << text.toStdString() << "\" at " << place[0] << ", " << place[1];
                    }
                }
            }
        }
    }
    // And no font was left to Qt: the kept glyphs were what made the outlines.
    EXPECT_EQ(render::fontEnginesLeftToQt(), 0);
}

// Outlines add to what the path holds, as addText adds, and decorations are Qt's.
TEST(GlyphOutline, AddsToAPathAsAddTextDoes)
{
    for (const int decoration : { 0, 1, 2, 3 }) {
        QFont font("DejaVu Serif");
        font.setPixelSize(19);
        font.setUnderline(decoration == 1);
        font.setStrikeOut(decoration == 2);
        font.setOverline(decoration == 3);
        const QString key = render::keyOfFont(font);
        QPainterPath qt, made;
        qt.addRect(1, 2, 3, 4);
        made.addRect(1, 2, 3, 4);
        for (int piece = 0; piece < 3; ++piece) {
            const QString text = QString("piece %1 of the line").arg(piece);
            qt.addText(piece * 97, 15, font, text);
            render::addTextOutline(made, piece * 97, 15, font, key, text);
        }
        EXPECT_TRUE(sameElements(made, qt)) << "decoration " << decoration;
    }
}

// A shaped line, kept as its glyphs, gives the same outline when shaped and when found kept,
// whole or in pieces.
TEST(GlyphOutline, AKeptLineGivesTheOutlineItWasShapedWith)
{
    QFont font("Liberation Sans");
    font.setPixelSize(17);
    const QString key = render::keyOfFont(font);
    const QFontMetrics fm(font);
    for (const bool inPieces : { false, true }) {
        const QString text = QString("kept line %1 ").arg(inPieces).repeated(6);
        QPainterPath qt;
        if (inPieces)
            render::forEachPiece(font, text, [&](qsizetype, const QString &piece, int x) {
                qt.addText(x, fm.ascent(), font, piece);
            });
        else
            qt.addText(0, fm.ascent(), font, text);
        for (int time = 0; time < 2; ++time)
            EXPECT_TRUE(sameElements(render::shapedText(font, key, text, inPieces).outline, qt))
                << "in pieces " << inPieces << ", time " << time;
    }
}

} // namespace
