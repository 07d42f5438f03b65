/*
 * Exercises opening, saving, pasting and snapshot restoring of drawings against real files in a
 * temporary folder. The document lives in the shared state behind ModLumeno::app(), so the fixture
 * resets it around each test. Page settings and file names go to a fake host, and messages to a
 * recording UI that tests read back. Failure tests first seed a known document, run the operation,
 * then check that document, dirty flag, page and file name are unchanged.
 */
#include "common/recording_ui.h"
#include "common/test_env.h"
#include "document/ConversionError.h"
#include "document/DrawingFile.h"
#include "document/ModLumeno.h"
#include "document/lmnStuff.h"
#include "tools/LmPolygon.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the window that owns the page and title. It stores what it is given and counts
// documentReplaced calls, so a test can tell a completed open (1) from a refused one (0).
class TestHost : public DocumentHost
{
public:
    PageSettings page() const override { return m_page; }
    void setPage(const PageSettings &p) override { m_page = p; }
    void setFileName(const std::string &name, const std::string &title) override
    {
        fileName = name;
        fileTitle = title;
    }
    void documentReplaced() override { ++replaced; }

    PageSettings m_page;
    // The starting names differ from those the tests open or save, so expectSeedKept can detect an
    // unwanted setFileName call.
    std::string fileName = "old.vemo", fileTitle = "old.vemo";
    int replaced = 0;
};

// Opened without QIODevice::Text, so line endings arrive untranslated and files can be compared
// byte for byte.
std::string readBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

class DrawingFileTest : public ::testing::Test
{
protected:
    // The application state outlives a single test; without a reset on both sides, objects and the
    // dirty flag would leak into the next one.
    void SetUp() override { ModLumeno::reset(); }
    void TearDown() override { ModLumeno::reset(); }

    // Writes the bytes exactly as given, replacing an earlier file of that name, and returns the
    // full path inside the temporary folder, which is removed with the fixture.
    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // Puts a known document in place so that failures can show it was kept.
    void seedDocument()
    {
        auto box = std::make_shared<lmnLine>();
        box->setTextDraw("seed");
        ModLumeno::app().RootScene->append(box);
        // Set to true because a successful open or save clears it; a failed one must leave it set.
        ModLumeno::app().IsDirty = true;
        host.m_page = { 800, 600, 255 };
    }
    void expectSeedKept()
    {
        // A fatal check, since the next line reads element 0 and must not run on an empty scene.
        ASSERT_EQ(ModLumeno::app().RootScene->SceneObjects().size(), 1u);
        EXPECT_EQ(ModLumeno::app().RootScene->SceneObjects()[0]->TextDraw(), "seed");
        EXPECT_TRUE(ModLumeno::app().IsDirty);
        EXPECT_EQ(host.m_page, (PageSettings { 800, 600, 255 }));
        EXPECT_EQ(host.fileName, "old.vemo");
        EXPECT_EQ(host.replaced, 0);
    }

    QTemporaryDir dir;
    TestHost host;
    ScopedRecordingUi ui;
};

// The fixture file is opened and saved again without changes; equal bytes show that header,
// spacing, line breaks and number formats survive the trip.
TEST_F(DrawingFileTest, WorkedExampleReadsAndWritesByteForByte)
{
    const std::string path = testenv::sourcePath("tests/document/fixtures/worked_example.vemo").toStdString();
    ASSERT_TRUE(DrawingFile::OpenDraw(host, path, "worked_example.vemo"));
    EXPECT_EQ(host.m_page, (PageSettings { 640, 480, 16777215 }));
    EXPECT_EQ(host.fileName, path);
    EXPECT_EQ(host.replaced, 1);
    EXPECT_FALSE(ModLumeno::app().IsDirty);
    ASSERT_EQ(ModLumeno::app().RootScene->SceneObjects().size(), 1u);
    EXPECT_NE(dynamic_cast<lmnLine *>(ModLumeno::app().RootScene->SceneObjects()[0].get()), nullptr);

    const std::string out = dir.filePath("out.vemo").toStdString();
    ASSERT_TRUE(DrawingFile::SaveDraw(host, out, "out.vemo"));
    EXPECT_EQ(readBytes(out), readBytes(path));
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DrawingFileTest, RoundTripRewritesOnlyTheDocumentedKeywords)
{
    // Two polygon kinds are built in memory, written, read into a second scene and written again.
    // Neither comes back under its outer keyword, so the second text is compared with an edited
    // copy of the first.
    lmnScene scene;
    auto regular = std::make_shared<LmPolygon>();
    regular->path()->setTypeDraw(TypeDraw::Polygon);
    regular->path()->setSerialization("TypeDraw(3) NumPoints(2) X(1) Y(2) P(6) X(3) Y(4) P(3)");
    auto freePolygon = std::make_shared<lmnPolygon>();
    freePolygon->m_TypeDraw = TypeDraw::FreePolygon;
    freePolygon->IsClosed = vb::True;
    freePolygon->path()->setSerialization("TypeDraw(2) NumPoints(1) X(9) Y(9) P(6)");
    scene.append(regular);
    scene.append(freePolygon);

    const std::string first = scene.Serialization();
    EXPECT_NE(first.find("Polygon (  IsBox(True) Polygon("), std::string::npos);
    EXPECT_NE(first.find("FreePolygon( IsClosed(True)FreePolygon("), std::string::npos);

    lmnScene again;
    std::string_view all(first), k, args;
    // setSerialization takes what stands between the scene's parentheses, so the outer "Scene("
    // wrapper is split off first. The views point into first, which must stay unchanged while they
    // are in use.
    lmnStuff::SplitToken(all, k, args);
    again.setSerialization(args);
    ASSERT_EQ(again.SceneObjects().size(), 2u);
    EXPECT_NE(dynamic_cast<lmnLine *>(again.SceneObjects()[0].get()), nullptr);
    const std::string second = again.Serialization();
    // The regular polygon comes back as a box-tool object holding the same path, the free
    // polygon under the outer keyword "Polyline"; everything else is unchanged.
    std::string expected = first;
    // Nine characters, "Polygon (", are replaced, and the search text includes IsBox so that the
    // outer keyword is hit and the inner "Polygon(" stays. The next line likewise swaps the twelve
    // characters of "FreePolygon(".
    expected.replace(expected.find("Polygon (  IsBox"), 9, "RectAngle(");
    expected.replace(expected.find("FreePolygon( IsClosed"), 12, "Polyline(");
    EXPECT_EQ(second, expected);
}

// One file text and what opening it must do. The page is the one expected afterwards; on a refused
// open that is the seeded 800 x 600 with colour 255.
struct HeaderCase
{
    const char *name;
    const char *text;
    bool opens;
    PageSettings page;
    const char *message; // substring of the expected message, empty when none
};

// Header items left out keep the current page's value: W(300) alone gives 300 x 600, colour 255.
// Sizes are clamped, so 900000 becomes 20000 and 0 becomes 1. A word where the width belongs
// raises error 13 and leaves the page as it was, even though H and C are valid numbers.
const HeaderCase kHeaderCases[] = {
    { "no_header", "Scene(\r\n  )\r\n", true, { 800, 600, 255 }, "" },
    { "line_break_before_scene", "\r\nScene(\r\n  )\r\n", false, { 800, 600, 255 }, "This is not a Lumeno file." },
    { "page_word_without_header", "Scene(\r\n  Text(  IsBox(True) Text( TextDraw(Page 1)))\r\n  )\r\n", false,
      { 800, 600, 255 }, "This is not a Lumeno file." },
    { "width_only", "Page (W(300))\r\nScene(\r\n  )\r\n", true, { 300, 600, 255 }, "" },
    { "width_word", "Page (W(wide)  H(480) C(0))\r\nScene(\r\n  )\r\n", false, { 800, 600, 255 },
      "Error 13 loading file " },
    { "huge_page_clamped", "Page (W(900000)  H(0) C(5))\r\nScene(\r\n  )\r\n", true, { 20000, 1, 5 }, "" },
    { "empty_file", "", false, { 800, 600, 255 }, "This is not a Lumeno file." },
};

// Uses WithParamInterface rather than TestWithParam because DrawingFileTest already derives from
// ::testing::Test, and a second Test base would be ambiguous.
class HeaderCases : public DrawingFileTest, public ::testing::WithParamInterface<HeaderCase> { };

TEST_P(HeaderCases, OpenFollowsTheHeaderRules)
{
    const HeaderCase &c = GetParam();
    // Seeding comes before opening, since the expected page values build on the seeded page and
    // expectSeedKept needs something to find.
    seedDocument();
    const std::string path = write("case.vemo", c.text);
    EXPECT_EQ(DrawingFile::OpenDraw(host, path, "case.vemo"), c.opens);
    EXPECT_EQ(host.m_page, c.page);
    if (c.opens) {
        EXPECT_TRUE(ui->messages.empty());
        EXPECT_EQ(host.fileName, path);
    } else {
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_NE(ui->messages[0].text.find(c.message), std::string::npos) << ui->messages[0].text;
        expectSeedKept();
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingFile, HeaderCases, ::testing::ValuesIn(kHeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DrawingFileTest, MessagesAreWordForWord)
{
    const std::string missing = dir.filePath("nothing.vemo").toStdString();
    EXPECT_FALSE(DrawingFile::OpenDraw(host, missing, "nothing.vemo"));
    const std::string notDrawing = write("plain.vemo", "hello");
    EXPECT_FALSE(DrawingFile::OpenDraw(host, notDrawing, "plain.vemo"));
    // NumPoints(1) makes room for one point and the second X moves on to a point that doesn't
    // exist, hence error 381.
    const std::string broken = write("broken.vemo", "Scene(RectAngle(RectAngle(NumPoints(1) X(1) X(2))))");
    EXPECT_FALSE(DrawingFile::OpenDraw(host, broken, "broken.vemo"));
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[0].text, "Error 53 loading file " + missing + ".\r\nFile not found");
    EXPECT_EQ(ui->messages[0].icon, UiServices::Icon::None);
    // The one message here without an error number: the file was read, but its content isn't a
    // drawing.
    EXPECT_EQ(ui->messages[1].text, "Error loading file " + notDrawing + ".\r\nThis is not a Lumeno file.");
    EXPECT_EQ(ui->messages[2].text, "Error 381 loading file " + broken + ".\r\nInvalid property array index");
}

TEST_F(DrawingFileTest, AFailedSaveKeepsTheOldFileAndState)
{
    seedDocument();
    const std::string target = write("keep.vemo", "old contents");
    // A file in a folder that does not exist cannot be written.
    const std::string impossible = dir.filePath("missing/folder/x.vemo").toStdString();
    EXPECT_FALSE(DrawingFile::SaveDraw(host, impossible, "x.vemo"));
    ASSERT_EQ(ui->messages.size(), 1u);
    // rfind with position 0 tests for a prefix. The error number itself is left open; the rest of
    // the first line is fixed.
    EXPECT_EQ(ui->messages[0].text.rfind("Error ", 0), 0u);
    EXPECT_NE(ui->messages[0].text.find(" saving file " + impossible + ".\r\n"), std::string::npos);
    EXPECT_EQ(ui->messages[0].icon, UiServices::Icon::Error);
    expectSeedKept();

    // The same document is then saved to a usable path, which shows that the failed attempt left
    // it fit for saving and that the old contents are replaced.
    ASSERT_TRUE(DrawingFile::SaveDraw(host, target, "keep.vemo"));
    EXPECT_EQ(readBytes(target).rfind("Page (W(800)  H(600) C(255))\r\nScene(", 0), 0u);
    EXPECT_FALSE(ModLumeno::app().IsDirty);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left beside it
}

TEST_F(DrawingFileTest, TextsKeepTheirCharactersInEitherCodePage)
{
    auto text = std::make_shared<lmnLine>();
    // The text is UTF-8 in memory: C3 A9 is e acute and E2 82 AC the euro sign. In Windows-1252
    // they are the single bytes E9 and 80, which the saved file must contain.
    text->setTextDraw("caf\xc3\xa9 ~ \xe2\x82\xac");
    ModLumeno::app().RootScene->append(text);
    const std::string path = dir.filePath("latin.vemo").toStdString();
    ASSERT_TRUE(DrawingFile::SaveDraw(host, path, "latin.vemo"));
    // Every character fits Windows-1252, so that is what is written.
    EXPECT_NE(readBytes(path).find("caf\xe9 ~ \x80"), std::string::npos);
    ASSERT_TRUE(DrawingFile::OpenDraw(host, path, "latin.vemo"));
    EXPECT_EQ(ModLumeno::app().RootScene->SceneObjects()[0]->TextDraw(), "caf\xc3\xa9 ~ \xe2\x82\xac");

    auto greek = std::make_shared<lmnLine>();
    // Greek letters have no place in Windows-1252, so the whole file switches to UTF-8; the
    // accented letter beside them is then written as two bytes as well.
    greek->setTextDraw("\xce\xb1\xce\xb2 caf\xc3\xa9");
    ModLumeno::app().RootScene->append(greek);
    ASSERT_TRUE(DrawingFile::SaveDraw(host, path, "latin.vemo"));
    EXPECT_NE(readBytes(path).find("\xce\xb1\xce\xb2 caf\xc3\xa9"), std::string::npos); // UTF-8
    ASSERT_TRUE(DrawingFile::OpenDraw(host, path, "latin.vemo"));
    EXPECT_EQ(ModLumeno::app().RootScene->SceneObjects()[1]->TextDraw(), "\xce\xb1\xce\xb2 caf\xc3\xa9");
}

TEST_F(DrawingFileTest, PastingAddsObjectsOnTopOrLeavesTheDocumentAlone)
{
    seedDocument();
    auto box = std::make_shared<lmnLine>();
    box->setTextDraw("pasted");
    // The clip is one bare object without a "Scene(" wrapper, and it must still be recognised as
    // drawing text.
    const std::string clip = box->Serialization();
    EXPECT_TRUE(ModLumeno::LooksLikeDrawingText(clip));
    // PastedScene builds a separate scene from the current one plus the clip, with the pasted
    // object last and so on top. The document itself still holds one object, as expectSeedKept
    // confirms at the end.
    auto scene = DrawingFile::PastedScene(*ModLumeno::app().RootScene, clip);
    ASSERT_EQ(scene->SceneObjects().size(), 2u);
    EXPECT_EQ(scene->SceneObjects()[1]->TextDraw(), "pasted");

    EXPECT_FALSE(ModLumeno::LooksLikeDrawingText("just words"));
    scene = DrawingFile::PastedScene(*ModLumeno::app().RootScene, "just words");
    EXPECT_EQ(scene->Serialization(), ModLumeno::app().RootScene->Serialization());

    // Size needs a number, so "x" raises a conversion error; the caller gets the exception instead
    // of a half-filled scene.
    EXPECT_THROW(DrawingFile::PastedScene(*ModLumeno::app().RootScene, "RectAngle(RectAngle(Size(x)))"),
                 ConversionError);
    expectSeedKept();
}

TEST_F(DrawingFileTest, AnUndoSnapshotRestoresTheScene)
{
    // The snapshot is the scene's own text form, so restoring is a parse, and writing the result
    // again must give the identical text.
    seedDocument();
    const std::string snapshot = ModLumeno::app().RootScene->Serialization();
    auto restored = DrawingFile::SceneFromSnapshot(snapshot);
    EXPECT_EQ(restored->Serialization(), snapshot);
}

} // namespace
