// Text objects on the page: rotated text centred on its box, frames, glyph outlines.
#include "common/test_env.h"
#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/NullDC.h"
#include "render/RasterDC.h"
#include "render/Region.h"
#include "render/TextCache.h"
#include "render/TextRendering.h"
#include "render/WmfDC.h"
#include "tools/LmText.h"
#include "tools/ShapeFactory.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace render;

constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000;
}

// The box of every pixel that is not white; null when there is none.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) != kWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

int count(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += at(image, x, y) == (colour | 0xFF000000);
    return n;
}

QPointF centreOf(const QRect &r)
{
    return QPointF(r.left() + r.right() + 1, r.top() + r.bottom() + 1) / 2;
}

std::string boxPoints(int x0, int y0, int x1, int y1)
{
    auto point = [](int x, int y, int p) {
        return " X(" + std::to_string(x) + ") Y(" + std::to_string(y) + ") P(" + std::to_string(p)
            + ")";
    };
    return " IsClosed(True) NumPoints(4)" + point(x0, y0, 6) + point(x1, y0, 2) + point(x1, y1, 2)
        + point(x0, y1, 3);
}

// A text object (kind 6) or text frame (kind 11) read from its text, with a four-corner box.
std::shared_ptr<LmText> textObject(int kind, const std::string &text, int x0, int y0, int x1,
    int y1, const std::string &props = {})
{
    auto t = std::make_shared<LmText>();
    t->setSerialization(std::string(kind == 11 ? "TextFrame(" : "Text(") + " TypeDraw("
        + std::to_string(kind) + ") TextDraw(" + text + ") " + props + boxPoints(x0, y0, x1, y1)
        + ")");
    return t;
}

struct View
{
    float zoom = 1;
    bool wireframe = false;
};

QImage draw(lmnObject &object, int w, int h, View view = {})
{
    ImageCanvas canvas(w, h, 0xFFFFFF);
    canvas.view.keepsObjectState = true;
    canvas.view.zoom = view.zoom;
    canvas.view.wireframe = view.wireframe;
    object.Draw(canvas);
    return canvas.image();
}

// --- Rotated text ---------------------------------------------------------------------------

struct CentringCase
{
    const char *name;
    float angle;
    bool runsDown; // the text's length lies along the page's y axis
};

class RotatedTextCentring : public ::testing::TestWithParam<CentringCase>
{
};

// The ink of a text with ascenders and descenders is centred on the middle of the object's box,
// whatever the rotation, and its length runs along x or y as the angle says.
TEST_P(RotatedTextCentring, InkIsCentredOnTheBox)
{
    const CentringCase c = GetParam();
    auto text = textObject(6, "Hedgehog", 60, 50, 180, 150,
        "Size(20) FillStyle(1) Angle(" + std::to_string(c.angle) + ")");
    const QImage image = draw(*text, 240, 200);
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull());
    const QPointF centre = centreOf(ink);
    EXPECT_NEAR(centre.x(), 120, 2) << c.name;
    EXPECT_NEAR(centre.y(), 100, 2) << c.name;
    if (c.runsDown)
        EXPECT_GT(ink.height(), 2 * ink.width()) << c.name;
    else
        EXPECT_GT(ink.width(), 2 * ink.height()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Angles, RotatedTextCentring,
    ::testing::Values(CentringCase { "level", 0, false }, CentringCase { "down", 90, true },
        CentringCase { "up", -90, true }, CentringCase { "upside_down", 180, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(RotatedText, NinetyDegreesRunsDownward)
{
    // The first letter of a text turned by 90 degrees (escapement -900) is at the top.
    RasterDC dc(QSize(120, 200));
    FontSpec font;
    font.Size = 20;
    DrawRotatedText(dc, 60, 100, "I________", font, -900);
    const QImage &image = dc.image();
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull());
    // The "I" is a stroke across the text's run, so it lies across the page at the top end;
    // the underscores are one line along the run, left of it (the letters' tops face right).
    auto inkInRow = [&](int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += at(image, x, y) != kWhite;
        return n;
    };
    EXPECT_GT(inkInRow(ink.top()), 10);
    EXPECT_LT(inkInRow(ink.bottom() - 2), 4);
    EXPECT_EQ(at(image, ink.left(), ink.bottom() - 2), qRgb(0, 0, 0));
}

TEST(RotatedText, RestoresTheSurfaceFont)
{
    NullDC dc;
    QFont before(QStringLiteral("Liberation Serif"));
    before.setPixelSize(11);
    dc.setFont(before, 300);
    FontSpec font;
    DrawRotatedText(dc, 10, 10, "Text", font, -900);
    EXPECT_EQ(dc.font().family(), before.family());
    EXPECT_EQ(dc.font().pixelSize(), 11);
    EXPECT_EQ(dc.escapement(), 300);
}

// Bands and the page's patches cull texts by this box, so it must hold every recorded point.
TEST(RotatedText, BoxHoldsEveryPointTheOutlinesRecord)
{
    FontSpec font;
    font.Name = "Liberation Sans";
    font.Size = 23;
    for (const int escapement : { 0, 450, 900, -1350, 2700 }) {
        SCOPED_TRACE(escapement);
        NullDC dc;
        const QRect box = RotatedTextBox(dc, 100.3f, 80.6f, "Quick gy", font, escapement);
        dc.beginPath();
        DrawRotatedText(dc, 100.3f, 80.6f, "Quick gy", font, escapement);
        dc.endPath();
        const PathData path = dc.takePath();
        ASSERT_FALSE(path.points.empty());
        for (const QPoint &p : path.points)
            EXPECT_TRUE(box.contains(p)) << p.x() << "," << p.y();
        // Upright, a few pixels of slack at most: it is a box for culling, not a loose guess.
        // Turned, it is the upright box turned, so it holds the corners too.
        if (escapement % 900 == 0) {
            const QRect tight = path.controlPointRect();
            EXPECT_LE(box.width(), tight.width() + 4);
            EXPECT_LE(box.height(), tight.height() + 4);
        }
    }
    NullDC dc;
    EXPECT_TRUE(RotatedTextBox(dc, 10, 10, "   ", font, 0).isEmpty());
}

// A line far longer than the surface is shaped only where it shows, in pieces whose places
// never depend on which part shows: what a band of the page (a clipped surface) draws of it,
// rotated or not, equals the same band of the whole line.
TEST(LongLine, EachPartDrawsAsTheWholeLineDoes)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(9);
    // Kerned pairs across every piece boundary.
    const QString line = QStringLiteral("AVAWAY To Ty! ").repeated(24);
    ASSERT_GT(line.size(), kLongLine);
    for (const int escapement : { 0, 300 }) {
        SCOPED_TRACE(escapement);
        RasterDC whole(QSize(2400, 1400));
        whole.setFont(font, escapement);
        whole.textOut(20, 1300, line);
        ASSERT_NE(inkBox(whole.image()), QRect());
        ASSERT_GT(whole.textWidth(line), 1400);
        // Bands across the page as threads draw them, and a patch of the page.
        for (const QRect band : { QRect(0, 0, 2400, 900), QRect(0, 900, 2400, 403),
                 QRect(0, 1303, 2400, 97), QRect(700, 1000, 300, 320) }) {
            RasterDC part(QSize(2400, 1400));
            part.setClip(band);
            part.setFont(font, escapement);
            part.textOut(20, 1300, line);
            const QImage expected = whole.image().copy(band);
            EXPECT_EQ(part.image().copy(band), expected) << band.x() << "," << band.y();
        }
    }

    // What a small surface records is its part, what a surface without a size records is all.
    RasterDC small(QSize(300, 60));
    NullDC unbounded;
    size_t recorded[2] = {};
    DeviceContext *const surfaces[] = { &small, &unbounded };
    for (int i = 0; i < 2; ++i) {
        surfaces[i]->setFont(font);
        surfaces[i]->beginPath();
        surfaces[i]->textOut(0, 10, line.repeated(10));
        surfaces[i]->endPath();
        recorded[i] = surfaces[i]->takePath().points.size();
    }
    EXPECT_GT(recorded[0], 0u);
    EXPECT_LT(recorded[0] * 20, recorded[1]);
    // The box culling uses holds the whole line's ink without shaping it.
    const QRect box = unbounded.textOutBox(0, 10, line.repeated(10));
    EXPECT_GE(box.width(), unbounded.textWidth(line.repeated(10)));
}

// No line is laid out past the cap, in a text object or a frame, and a frame lays out only the
// lines that can show.
TEST(LongLine, LinesStopAtTheCap)
{
    EXPECT_EQ(drawnText(std::string(size_t(kMaxLineLength) * 3, 'x')).size(), kMaxLineLength);
    EXPECT_EQ(drawnText("short"), QStringLiteral("short"));
    // A surrogate pair is never cut in half at the cap.
    const std::string emoji = "\xF0\x9F\x98\x80";
    std::string pairs;
    for (qsizetype i = 0; i < kMaxLineLength; ++i)
        pairs += emoji;
    const QString cut = drawnText("x" + pairs);
    EXPECT_LE(cut.size(), kMaxLineLength);
    EXPECT_FALSE(cut.back().isHighSurrogate());

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    const QString oneWord = QString(kMaxLineLength * 2, QLatin1Char('m'));
    for (const QString &l : layoutTextLines(font, oneWord, 1 << 30, DT_WORDBREAK))
        EXPECT_LE(l.size(), kMaxLineLength);
    const QString words = QStringLiteral("lorem ipsum ").repeated(5000);
    EXPECT_EQ(layoutTextLines(font, words, 100, DT_WORDBREAK, 7).size(), 7);
    EXPECT_GT(layoutTextLines(font, words, 100, DT_WORDBREAK).size(), 1000);
}

// Glyphs are filled without spikes: at every size and angle the ink stays within the pixels
// Qt's own fill of the same outline touches (antialiased, so a feature thinner than a pixel
// counts), grown by one pixel.
TEST(GlyphInk, StaysWithinTheOutline)
{
    const QString table = QStringLiteral("AaBbGgQq@&%$WMjy\u00A7\u00C6\u0152fi");
    for (const int points : { 8, 10, 12, 18, 24, 36, 48, 72 }) {
        for (const int escapement : { 0, 300, 900 }) {
            FontSpec wanted;
            wanted.Name = "Liberation Sans";
            wanted.Size = float(points);
            RasterDC dc(QSize(1400, 1400));
            dc.setFont(wanted, escapement);
            dc.textOut(100, 700, table);
            const QImage ours = dc.image().convertToFormat(QImage::Format_RGB32);

            QImage reference(ours.size(), QImage::Format_RGB32);
            reference.fill(Qt::white);
            {
                QPainter painter(&reference);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setTransform(
                    QTransform().rotate(-escapement / 10.0) * QTransform::fromTranslate(100, 700));
                painter.fillPath(shapedText(dc.font(), table).outline, Qt::black);
            }
            int outside = 0;
            QPoint first;
            for (int y = 2; y + 2 < ours.height(); ++y)
                for (int x = 2; x + 2 < ours.width(); ++x) {
                    if (at(ours, x, y) == kWhite)
                        continue;
                    const int grown = 1;
                    bool near = false;
                    for (int dy = -grown; dy <= grown && !near; ++dy)
                        for (int dx = -grown; dx <= grown && !near; ++dx)
                            near = at(reference, x + dx, y + dy) != kWhite;
                    if (!near && outside++ == 0)
                        first = QPoint(x, y);
                }
            EXPECT_EQ(outside, 0) << points << " pt at " << escapement / 10 << " degrees, first at "
                                  << first.x() << "," << first.y();
        }
    }
}

// --- Text objects -----------------------------------------------------------------------------

// Font keys are kept for fonts met before: a font that differs from a kept one in a single
// attribute has its own key, also once more fonts have been met than are kept.
TEST(FontKey, EachFontHasItsOwnKey)
{
    QFont base(QStringLiteral("Liberation Sans"));
    base.setPixelSize(20);
    std::vector<QFont> fonts(6, base);
    fonts[1].setWeight(QFont::Bold);
    fonts[2].setItalic(true);
    fonts[3].setStyleStrategy(QFont::NoAntialias);
    fonts[4].setLetterSpacing(QFont::AbsoluteSpacing, 1);
    fonts[5].setFamily(QStringLiteral("Liberation Serif"));
    for (int size = 1; size <= 300; ++size) {
        fonts.push_back(base);
        fonts.back().setPixelSize(size);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const QFont &font : fonts)
            ASSERT_EQ(render::keyOfFont(font), font.key()) << font.toString().toStdString();
}

TEST(TextObject, OutlineIsStrokedWithThePenAndFilledWithTheBrush)
{
    // Blue pen (and text colour), red solid fill.
    const std::string props = "Size(48) Bold(True) Weight(700) ForeColor(16711680) "
                              "FillColor(255) FillStyle(0) DrawWidth(1)";
    auto text = textObject(6, "HOH", 20, 20, 200, 100, props);
    const QImage filled = draw(*text, 220, 120);
    EXPECT_GT(count(filled, qRgb(255, 0, 0)), 200); // glyph interiors
    EXPECT_GT(count(filled, qRgb(0, 0, 255)), 200); // their outlines
    // The region the page keeps for hit tests and selection boxes is the glyphs' area.
    ASSERT_NE(text->hRegion(), nullptr);
    const BoxL region = text->hRegion()->box();
    const QRect ink = inkBox(filled);
    EXPECT_NEAR(region.left, ink.left(), 2);
    EXPECT_NEAR(region.right, ink.right() + 1, 2);

    // Outlines only: the text in the pen colour, nothing filled.
    const QImage wire = draw(*text, 220, 120, { 1, true });
    EXPECT_EQ(count(wire, qRgb(255, 0, 0)), 0);
    EXPECT_GT(count(wire, qRgb(0, 0, 255)), 200);
}

TEST(TextObject, GrowsWithTheZoomAroundTheZoomedBox)
{
    auto text = textObject(6, "Hedgehog", 40, 30, 140, 70, "Size(12) FillStyle(1)");
    const QRect one = inkBox(draw(*text, 400, 300));
    const QRect two = inkBox(draw(*text, 400, 300, { 2, false }));
    EXPECT_NEAR(two.width(), 2 * one.width(), 4);
    EXPECT_NEAR(centreOf(two).x(), 180, 2);
    EXPECT_NEAR(centreOf(two).y(), 100, 2);
}

TEST(TextObject, RendersTheSameAfterSaveAndOpen)
{
    lmnScene scene(&tools::CreateObjectForKeyword);
    scene.append(textObject(6, "Crème ~ brûlée", 20, 20, 220, 60,
        "Size(18) Italic(True) ForeColor(32768) FillStyle(0) FillColor(65535) Angle(15)"));
    scene.append(textObject(11, "A frame with a few words", 20, 80, 140, 150, "Size(10)"));
    auto render = [](lmnScene &s) {
        ImageCanvas canvas(240, 160, 0xFFFFFF);
        s.Draw(canvas);
        return canvas.image();
    };
    const QImage before = render(scene);

    QTemporaryDir dir;
    const std::string path = dir.filePath("text.vemo").toStdString();
    DrawingFile::WriteDrawingFile(path, PageSettings {}, scene);
    DrawingFile::Parsed parsed = DrawingFile::ParseDrawing(
        DrawingFile::ReadFileText(path), &tools::CreateObjectForKeyword);
    ASSERT_NE(parsed.scene, nullptr);
    ASSERT_EQ(parsed.scene->SceneObjects().size(), 2u);
    EXPECT_EQ(parsed.scene->SceneObjects()[0]->TextDraw(), "Crème ~ brûlée");
    EXPECT_EQ(render(*parsed.scene), before);
    EXPECT_GT(count(before, qRgb(0, 128, 0)), 50);
}

TEST(TextObject, ControlCharactersDrawAsBlanks)
{
    // What the dialog hands back may hold line breaks; a drawing reads them back as blanks, so
    // they are drawn as blanks from the start.
    auto broken = textObject(6, "ab", 20, 20, 200, 60, "Size(16)");
    broken->setTextDraw("a\nb");
    auto blank = textObject(6, "a b", 20, 20, 200, 60, "Size(16)");
    EXPECT_EQ(draw(*broken, 220, 80), draw(*blank, 220, 80));
}

// A metafile holds texts as text, where the page draws them: the font (face, em, escapement,
// weight), the colour and the cell's corner, so other programs lay out the words themselves.
TEST(TextObject, IsWrittenAsTextToAMetafile)
{
    struct Found
    {
        std::vector<int16_t> font; // LOGFONT words before the face
        std::string face;
        QPoint at;
        std::string text;
        bool clipped = false;
    };
    auto written = [](const WmfDC &wmf) {
        std::vector<Found> found;
        std::vector<int16_t> font;
        std::string face;
        auto bytesOf = [](const std::vector<uint16_t> &words, size_t from, size_t count) {
            std::string out;
            for (size_t i = 0; i < count; ++i)
                out += char((words[from + i / 2] >> (8 * (i % 2))) & 0xff);
            return out;
        };
        for (const WmfRecord &r : wmf.records()) {
            if (r.function == wmf::META_CREATEFONTINDIRECT) {
                font.assign(r.params.begin(), r.params.begin() + 9);
                face = bytesOf(r.params, 9, 2 * (r.params.size() - 9));
                face.resize(face.find('\0'));
            } else if (r.function == wmf::META_EXTTEXTOUT) {
                const bool clipped = r.params[3] & 4;
                found.push_back({ font, face, QPoint(int16_t(r.params[1]), int16_t(r.params[0])),
                    bytesOf(r.params, clipped ? 8 : 4, r.params[2]), clipped });
            }
        }
        return found;
    };

    auto text = textObject(6, "Hello", 20, 20, 200, 60, "Size(15) Weight(700)");
    WmfDC wmf(QSize(220, 80));
    text->DrawInMetafile(wmf, 1);
    std::vector<Found> found = written(wmf);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text, "Hello");
    EXPECT_EQ(found[0].face, "Arial");
    EXPECT_EQ(found[0].font[0], -20); // 15 points at 96 dots per inch
    EXPECT_EQ(found[0].font[2], 0);
    EXPECT_EQ(found[0].font[4], 700);
    // The cell's corner is where the page's ink starts, give or take the glyphs' side bearings.
    const QRect ink = inkBox(draw(*text, 220, 80));
    EXPECT_NEAR(found[0].at.x(), ink.left(), 3);
    EXPECT_LE(found[0].at.y(), ink.top());
    EXPECT_GE(found[0].at.y() + 20, ink.top());

    // Turned a quarter, at twice the zoom.
    auto turned = textObject(6, "Hello", 20, 20, 200, 60, "Size(15) Angle(90)");
    WmfDC zoomed(QSize(440, 160));
    turned->DrawInMetafile(zoomed, 2);
    found = written(zoomed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].font[0], -40);
    EXPECT_EQ(found[0].font[2], -900); // running downward, as on the page

    // A frame's lines as laid out, each clipped to the frame; "é" in the code page, "→" not.
    auto frame
        = textObject(11, "alpha beta gamma d\xC3\xA9lta \xE2\x86\x92", 20, 20, 90, 200, "Size(12)");
    WmfDC framed(QSize(220, 220));
    frame->DrawInMetafile(framed, 1);
    found = written(framed);
    ASSERT_GE(found.size(), 3u);
    std::string all;
    for (const Found &f : found) {
        EXPECT_TRUE(f.clipped);
        EXPECT_EQ(f.at.x(), 20);
        all += f.text + " ";
    }
    EXPECT_EQ(all, "alpha beta gamma d\xE9lta ? ");
}

// --- Text frames ------------------------------------------------------------------------------

struct AlignCase
{
    const char *name;
    int alignment;
    int side; // -1 ink starts at the frame's left edge, 1 ends at its right edge, 0 centred
};

class FrameAlignment : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(FrameAlignment, LinesSitAsTheCodeSays)
{
    const AlignCase c = GetParam();
    auto frame = textObject(11, "IIII", 20, 20, 220, 80,
        "Size(20) ForeColor(0) AlingText(" + std::to_string(c.alignment) + ")");
    const QRect ink = inkBox(draw(*frame, 260, 100));
    ASSERT_FALSE(ink.isNull());
    if (c.side < 0)
        EXPECT_LT(ink.left() - 20, 6) << c.name;
    else if (c.side > 0)
        EXPECT_LT(220 - ink.right(), 6) << c.name;
    else
        EXPECT_NEAR(centreOf(ink).x(), 120, 3) << c.name;
    EXPECT_LT(ink.top() - 20, 12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Codes, FrameAlignment,
    ::testing::Values(AlignCase { "left", 0, -1 }, AlignCase { "right_1", 1, 1 },
        AlignCase { "centre_2", 2, 0 }, AlignCase { "left_other", 7, -1 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(TextFrame, WrapsWordsInsideTheFrame)
{
    auto frame = textObject(11, "one two three four five six", 10, 10, 90, 190, "Size(14)");
    const QImage image = draw(*frame, 200, 200);
    const QRect ink = inkBox(image);
    EXPECT_LE(ink.right(), 90);
    const int lineHeight = QFontMetrics(fontFor(FontSpec { "Arial", 14 })).height();
    EXPECT_GT(ink.height(), 3 * lineHeight);
}

TEST(TextFrame, AWordTooWideEndsInAnEllipsisAndIsClipped)
{
    const QFont font = fontFor(FontSpec { "Arial", 14 });
    const QStringList lines = layoutTextLines(
        font, QStringLiteral("Extraordinarily wide"), 60, DT_WORDBREAK | DT_WORD_ELLIPSIS);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026))) << lines[0].toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(lines[0]), 60);
    EXPECT_EQ(lines[1], QStringLiteral("wide"));

    // Lines below the frame are cut off at its bottom edge.
    auto frame = textObject(11, "one two three four five six seven", 10, 10, 60, 40, "Size(14)");
    const QRect ink = inkBox(draw(*frame, 200, 200));
    EXPECT_LE(ink.bottom(), 40);
    EXPECT_LE(ink.right(), 60);
}

TEST(TextFrame, TabsExpandToEightCharacterStops)
{
    const QFont font = fontFor(FontSpec {});
    EXPECT_EQ(layoutTextLines(font, QStringLiteral("ab\tc"), 1000, DT_EXPANDTABS),
        QStringList { QStringLiteral("ab      c") });
    EXPECT_EQ(layoutTextLines(font, QStringLiteral("ab\tc"), 1000, 0),
        QStringList { QStringLiteral("ab\tc") });
}

TEST(TextFrame, FollowsTheZoomAndTheTransformation)
{
    // Mended: the frame's text lies in its own box at every zoom (not offset by the third
    // corner's coordinates and not left at zoom 1).
    auto frame = textObject(11, "IIII", 50, 40, 150, 80, "Size(10)");
    const QRect one = inkBox(draw(*frame, 400, 300));
    const QRect two = inkBox(draw(*frame, 400, 300, { 2, false }));
    EXPECT_GE(one.left(), 50);
    EXPECT_LE(one.right(), 150);
    EXPECT_NEAR(two.left(), 2 * one.left(), 3);
    EXPECT_NEAR(two.width(), 2 * one.width(), 4);
    // A translation moves the text with the frame.
    Matrix3 moved;
    moved.m31 = 100;
    moved.m32 = 50;
    frame->AddTransformation(moved);
    const QRect shifted = inkBox(draw(*frame, 400, 300));
    EXPECT_EQ(shifted.topLeft(), one.topLeft() + QPoint(100, 50));
}

// --- Glyph outlines -------------------------------------------------------------------------

TEST(TextToPath, GivesClosedFiguresOfTypedPoints)
{
    FontSpec font; // Arial 20
    const TextOutline outline = TextToPath(font, QPointF(100, 50), "HO");
    ASSERT_GT(outline.count(), 0);
    ASSERT_EQ(outline.types.size(), outline.points.size());
    EXPECT_EQ(outline.types.front(), PointType::MoveTo);
    int figures = 0, beziers = 0;
    for (size_t i = 0; i < outline.types.size(); ++i) {
        const uint8_t type = outline.types[i];
        const uint8_t kind = type & ~PointType::CloseFigure;
        ASSERT_TRUE(
            kind == PointType::MoveTo || kind == PointType::LineTo || kind == PointType::BezierTo)
            << int(type);
        if (type == PointType::MoveTo) {
            ++figures;
            if (i > 0) {
                EXPECT_TRUE(outline.types[i - 1] & PointType::CloseFigure) << i;
            }
        }
        if (kind == PointType::BezierTo)
            ++beziers;
        EXPECT_GT(outline.points[i].x, 100);
        EXPECT_GT(outline.points[i].y, 50);
    }
    EXPECT_TRUE(outline.types.back() & PointType::CloseFigure);
    EXPECT_EQ(figures, 3); // H, and O's outer and inner contour
    EXPECT_GT(beziers, 0);
    EXPECT_EQ(beziers % 3, 0);

    EXPECT_EQ(TextToPath(font, QPointF(0, 0), "   ").count(), 0);
}

TEST(TextToPath, OnACanvasUsesItsFontAndCurrentPoint)
{
    ImageCanvas canvas(200, 100);
    canvas.font.Size = 20;
    canvas.CurrentX = 100;
    canvas.CurrentY = 50;
    const TextOutline onCanvas = TextToPath(canvas, "Hi");
    const TextOutline direct = TextToPath(canvas.font, QPointF(100, 50), "Hi");
    EXPECT_EQ(onCanvas.points, direct.points);
    EXPECT_EQ(onCanvas.types, direct.types);
    EXPECT_FALSE(canvas.dc().hasPath());
    EXPECT_EQ(canvas.image(), ImageCanvas(200, 100).image()); // nothing painted
}

TEST(FontList, NamesEachInstalledFamilyOnce)
{
    QStringList list { QStringLiteral("stale") };
    FillFontList(list);
    EXPECT_FALSE(list.contains(QStringLiteral("stale")));
    EXPECT_TRUE(list.contains(QStringLiteral("Liberation Sans")));
    EXPECT_EQ(list.removeDuplicates(), 0);
    for (const QString &name : list) {
        EXPECT_FALSE(name.contains(QLatin1Char('['))) << name.toStdString();
        EXPECT_FALSE(name.contains(QChar(0)));
    }
}

TEST(Fonts, SizeIsInPointsAtNinetySixDotsPerInch)
{
    FontSpec wanted;
    wanted.Size = 18;
    wanted.Weight = 700;
    wanted.Italic = true;
    const QFont font = fontFor(wanted);
    EXPECT_EQ(font.pixelSize(), 24);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    wanted.Size = 0;
    EXPECT_EQ(fontFor(wanted).pixelSize(), 1);
    wanted.Size = 30000;
    EXPECT_EQ(fontFor(wanted).pixelSize(), 16384);
}

} // namespace
