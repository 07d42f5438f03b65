/*
 * Checks opening, saving, pasting, undo and recovery from exhausted memory through an Editor whose
 * state the tests can read and whose files lie in a temporary folder. Tests of failure put a
 * marked document in place, let a command fail and verify that the document, its name and its
 * dirty flag are as before. Tests of success compare the bytes on disk or the scene read back.
 * Messages and answers pass through the recording UI, so answers are queued before a command and
 * messages read after it.
 */
#include "base/ConversionError.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "document/DrawingFile.h"
#include "document/lmnStuff.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "tools/LmPolygon.h"
#include "tools/ShapeFactory.h"
#include "tools/lmnLine.h"
#include "tools/lmnPolygon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads without text translation, because the tests compare line ends and code-page bytes exactly.
std::string readBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

class DocumentCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set directly, as if a drawing had been opened; expectSeedKept looks for this name to
        // show that a failed command did not replace it.
        state.FileName = state.FileTitle = "old.vemo";
        QObject::connect(&editor, &Editor::documentReplaced, [this] { ++replaced; });
    }

    // Replaces a file of the same name, going past the editor, so it also serves to play another
    // program that changes a file. Bytes are written as given, and the full path is returned.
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
        // The scene and the state are changed directly and not by a command, so the counter of
        // replaced documents stays at zero.
        state.RootScene->append(box);
        state.IsDirty = true;
        state.Page = { 800, 600, 255 };
    }
    // Call this before any open has succeeded, since it also demands that no document was
    // replaced. A failed ASSERT leaves just this helper; the calling test goes on.
    void expectSeedKept()
    {
        ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
        EXPECT_EQ(state.RootScene->SceneObjects()[0]->TextDraw(), "seed");
        EXPECT_TRUE(state.IsDirty);
        EXPECT_EQ(state.Page, (PageSettings { 800, 600, 255 }));
        EXPECT_EQ(state.FileName, "old.vemo");
        EXPECT_EQ(replaced, 0);
    }

    QTemporaryDir dir;
    EditorState state;
    Editor editor { state };
    // Counts the documentReplaced signals of this test's editor.
    int replaced = 0;
    ScopedRecordingUi ui;
};

TEST_F(DocumentCommandsTest, WorkedExampleReadsAndWritesByteForByte)
{
    const std::string path
        = testenv::sourcePath("tests/document/fixtures/worked_example.vemo").toStdString();
    ASSERT_TRUE(editor.OpenDraw(path, "worked_example.vemo"));
    EXPECT_EQ(state.Page, (PageSettings { 640, 480, 16777215 }));
    EXPECT_EQ(state.FileName, path);
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(state.IsDirty);
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    EXPECT_NE(dynamic_cast<lmnLine *>(state.RootScene->SceneObjects()[0].get()), nullptr);

    const std::string out = dir.filePath("out.vemo").toStdString();
    ASSERT_TRUE(editor.SaveDraw(out, "out.vemo"));
    // Reading and writing must cancel out exactly, including blanks and line ends.
    EXPECT_EQ(readBytes(out), readBytes(path));
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DocumentCommandsTest, RoundTripRewritesOnlyTheDocumentedKeywords)
{
    // The scene creates its objects from the keywords in the text through this function, so both
    // scenes here need it.
    lmnScene scene(&tools::CreateObjectForKeyword);
    auto regular = std::make_shared<LmPolygon>();
    regular->path()->setTypeDraw(TypeDraw::Polygon);
    regular->path()->setSerialization("TypeDraw(3) NumPoints(2) X(1) Y(2) P(6) X(3) Y(4) P(3)");
    auto freePolygon = std::make_shared<lmnPolygon>();
    freePolygon->m_Pending.TypeDraw = TypeDraw::FreePolygon;
    freePolygon->IsClosed = vb::True;
    freePolygon->path()->setSerialization("TypeDraw(2) NumPoints(1) X(9) Y(9) P(6)");
    scene.append(regular);
    scene.append(freePolygon);

    const std::string first = scene.Serialization();
    // The exact blanks matter: the replacements at the end of the test find the outer keywords by
    // them, while the inner Polygon( and FreePolygon( stay as they are.
    EXPECT_NE(first.find("Polygon (  IsBox(True) Polygon("), std::string::npos);
    EXPECT_NE(first.find("FreePolygon( IsClosed(True)FreePolygon("), std::string::npos);

    lmnScene again(&tools::CreateObjectForKeyword);
    std::string_view all(first), k, args;
    // Takes the outer keyword off, because setSerialization wants the text between the brackets.
    // The results are views and not copies, so `first` has to stay alive and unchanged meanwhile.
    lmnStuff::SplitToken(all, k, args);
    again.setSerialization(args);
    ASSERT_EQ(again.SceneObjects().size(), 2u);
    EXPECT_NE(dynamic_cast<lmnLine *>(again.SceneObjects()[0].get()), nullptr);
    const std::string second = again.Serialization();
    // The regular polygon comes back as a box-tool object holding the same path, the free
    // polygon under the outer keyword "Polyline"; everything else is unchanged.
    std::string expected = first;
    // The lengths are those of the old keywords with their bracket: "Polygon (" has 9 characters
    // and "FreePolygon(" 12. The second search runs on the text already changed, so the shift
    // caused by the longer "RectAngle(" does no harm.
    expected.replace(expected.find("Polygon (  IsBox"), 9, "RectAngle(");
    expected.replace(expected.find("FreePolygon( IsClosed"), 12, "Polyline(");
    EXPECT_EQ(second, expected);
}

struct HeaderCase
{
    const char *name;
    const char *text;
    bool opens;
    // The page expected afterwards, whether the file opens or not. A refused file must leave the
    // 800 by 600 page with colour 255 that seedDocument set.
    PageSettings page;
    const char *message; // substring of the expected message, empty when none
};

// Text that begins with Scene( opens without a header, but a leading line break or the word Page
// inside a text makes it refused. Values left out of a header come out as 600 and 255, the same as
// the seed's. Sizes are clamped: W(900000) becomes 20000 and H(0) becomes 1, while C(5) stays.
const HeaderCase kHeaderCases[] = {
    { "no_header", "Scene(\r\n  )\r\n", true, { 800, 600, 255 }, "" },
    { "line_break_before_scene", "\r\nScene(\r\n  )\r\n", false, { 800, 600, 255 },
        "This is not a Tessary Draw drawing." },
    { "page_word_without_header",
        "Scene(\r\n  Text(  IsBox(True) Text( TextDraw(Page 1)))\r\n  )\r\n", false,
        { 800, 600, 255 }, "This is not a Tessary Draw drawing." },
    { "width_only", "Page (W(300))\r\nScene(\r\n  )\r\n", true, { 300, 600, 255 }, "" },
    { "width_word", "Page (W(wide)  H(480) C(0))\r\nScene(\r\n  )\r\n", false, { 800, 600, 255 },
        "Error 13 loading file " },
    { "huge_page_clamped", "Page (W(900000)  H(0) C(5))\r\nScene(\r\n  )\r\n", true,
        { 20000, 1, 5 }, "" },
    { "empty_file", "", false, { 800, 600, 255 }, "This is not a Tessary Draw drawing." },
};

// Adds the parameter to the existing fixture through WithParamInterface. TestWithParam would bring
// in a second ::testing::Test base, which the fixture already has.
class HeaderCases : public DocumentCommandsTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(HeaderCases, OpenFollowsTheHeaderRules)
{
    const HeaderCase &c = GetParam();
    seedDocument();
    const std::string path = write("case.vemo", c.text);
    EXPECT_EQ(editor.OpenDraw(path, "case.vemo"), c.opens);
    // Checked in both branches: for a refused file this shows that a header read in part did not
    // reach the state.
    EXPECT_EQ(state.Page, c.page);
    if (c.opens) {
        EXPECT_TRUE(ui->messages.empty());
        EXPECT_EQ(state.FileName, path);
    } else {
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_NE(ui->messages[0].text.find(c.message), std::string::npos) << ui->messages[0].text;
        expectSeedKept();
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingFile, HeaderCases, ::testing::ValuesIn(kHeaderCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DocumentCommandsTest, MessagesAreWordForWord)
{
    // Three different failures in turn: a file that is missing (error 53), a text that is no
    // drawing (no number at all), and a drawing that breaks off while being read (error 381).
    const std::string missing = dir.filePath("nothing.vemo").toStdString();
    EXPECT_FALSE(editor.OpenDraw(missing, "nothing.vemo"));
    const std::string notDrawing = write("plain.vemo", "hello");
    EXPECT_FALSE(editor.OpenDraw(notDrawing, "plain.vemo"));
    // NumPoints(1) makes room for one point, so the second X( has no place to go and gives the
    // index error.
    const std::string broken
        = write("broken.vemo", "Scene(RectAngle(RectAngle(NumPoints(1) X(1) X(2))))");
    EXPECT_FALSE(editor.OpenDraw(broken, "broken.vemo"));
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[0].text, "Error 53 loading file " + missing + ".\r\nFile not found");
    EXPECT_EQ(ui->messages[0].icon, UiServices::Icon::None);
    EXPECT_EQ(ui->messages[1].text,
        "Error loading file " + notDrawing + ".\r\nThis is not a Tessary Draw drawing.");
    EXPECT_EQ(ui->messages[2].text,
        "Error 381 loading file " + broken + ".\r\nInvalid property array index");
}

TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheOldFileAndState)
{
    seedDocument();
    const std::string target = write("keep.vemo", "old contents");
    // A file in a folder that does not exist cannot be written.
    const std::string impossible = dir.filePath("missing/folder/x.vemo").toStdString();
    EXPECT_FALSE(editor.SaveDraw(impossible, "x.vemo"));
    ASSERT_EQ(ui->messages.size(), 1u);
    // rfind with position 0 can match at the start alone, so this is a test for the beginning of
    // the text. The number after it is left open.
    EXPECT_EQ(ui->messages[0].text.rfind("Error ", 0), 0u);
    EXPECT_NE(ui->messages[0].text.find(" saving file " + impossible + ".\r\n"), std::string::npos);
    EXPECT_EQ(ui->messages[0].icon, UiServices::Icon::Error);
    expectSeedKept();

    // The same document now saves to a place that can be written, which shows that the failed
    // attempt did no lasting damage.
    ASSERT_TRUE(editor.SaveDraw(target, "keep.vemo"));
    // The header carries the seed's page: width 800, height 600, colour 255.
    EXPECT_EQ(readBytes(target).rfind("Page (W(800)  H(600) C(255))\r\nScene(", 0), 0u);
    EXPECT_FALSE(state.IsDirty);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left beside it
}

// Save notices a file that another program changed since it was opened or saved here, and asks
// before replacing it: Cancel keeps it, No saves under another name, Yes overwrites.
TEST_F(DocumentCommandsTest, SaveAsksBeforeReplacingAFileChangedByAnotherProgram)
{
    seedDocument();
    const std::string path = dir.filePath("shared.vemo").toStdString();
    ASSERT_TRUE(editor.SaveDraw(path, "shared.vemo"));
    // Opening the file makes the editor take note of its present state; the dirty flag then gives
    // Save something to do.
    ASSERT_TRUE(editor.OpenDraw(path, "shared.vemo"));
    state.IsDirty = true;

    // Unchanged on disk: no question.
    editor.FileSave();
    EXPECT_TRUE(ui->messages.empty());
    // Kept to show later that the drawing saved under another name is still this one, not the
    // other program's.
    const std::string ours = readBytes(path);

    const std::string theirs = "Page (W(10)  H(10) C(0))\r\nScene(\r\n  )\r\n";
    // Written past the editor, so what it knows about the file is now out of date.
    write("shared.vemo", theirs);
    ui->answers = { UiServices::Answer::Cancel };
    editor.FileSave();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(
        ui->messages[0].text.rfind("The file was changed by another program. Overwrite it?", 0),
        0u);
    EXPECT_EQ(readBytes(path), theirs) << "Cancel keeps their file";

    const std::string elsewhere = dir.filePath("mine.vemo").toStdString();
    // No leads on to a choice of file, which the recording UI answers from chosenFiles; both must
    // be queued before FileSave.
    ui->answers = { UiServices::Answer::No };
    ui->chosenFiles = { elsewhere };
    editor.FileSave();
    EXPECT_EQ(readBytes(path), theirs) << "No leaves it too";
    EXPECT_EQ(readBytes(elsewhere), ours);
    EXPECT_EQ(state.FileName, elsewhere);

    // The previous step moved the document to the other name, so the shared file has to be opened
    // again before it can be changed behind the editor's back.
    ASSERT_TRUE(editor.OpenDraw(path, "shared.vemo"));
    // One added blank is enough to make the file differ from the one just opened.
    write("shared.vemo", theirs + " ");
    ui->messages.clear();
    ui->answers = { UiServices::Answer::Yes };
    editor.FileSave();
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(readBytes(path), theirs + " ") << "Yes overwrites";
    ui->messages.clear();
    // Saved again with no change from outside: the editor must have noted its own write above, or
    // it would ask about it here.
    editor.FileSave();
    EXPECT_TRUE(ui->messages.empty()) << "what this editor wrote itself is no surprise";
}

// The message of a failed save names the cause in plain words after the error's own text.
TEST_F(DocumentCommandsTest, AFailedSaveSaysWhy)
{
    seedDocument();
    // Makes the drawing far larger than the limit of 4096 bytes set below, so the write fails part
    // of the way through.
    for (int i = 0; i < 200; ++i)
        testdrawings::addBox(*state.RootScene, i, i, i + 20, i + 20);
    const std::string target = write("limited.vemo", "old contents");
    // A file-size limit cuts the write short, as a full disk does.
    struct rlimit before
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limited = before;
    // Just the soft limit is lowered. It can be raised again up to the hard limit, whereas an
    // ordinary process could not raise a lowered hard limit.
    limited.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error that the save can report.
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = editor.SaveDraw(target, "limited.vemo");
    // The limit holds for the whole process, so it is lifted before any check, as a failing check
    // may return early and the test's own output may go to a file.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string &text = ui->messages[0].text;
    EXPECT_NE(
        text.find(" saving file " + target + ".\r\nPath/File access error: "), std::string::npos)
        << text;
    // The cause is worded differently depending on where it comes from, so either wording will do.
    EXPECT_TRUE(
        text.find("size limit") != std::string::npos || text.find("too large") != std::string::npos)
        << text;
    // The write that was cut short must not have touched the target.
    EXPECT_EQ(readBytes(target), "old contents");
}

TEST_F(DocumentCommandsTest, TextsKeepTheirCharactersInEitherCodePage)
{
    auto text = std::make_shared<lmnLine>();
    // The text holds an e with acute accent, C3 A9 in UTF-8 and E9 in Windows-1252, and a euro
    // sign, E2 82 AC and 80.
    text->setTextDraw("caf\xc3\xa9 ~ \xe2\x82\xac");
    state.RootScene->append(text);
    const std::string path = dir.filePath("latin.vemo").toStdString();
    ASSERT_TRUE(editor.SaveDraw(path, "latin.vemo"));
    // Every character fits Windows-1252, so that is what is written.
    EXPECT_NE(readBytes(path).find("caf\xe9 ~ \x80"), std::string::npos);
    ASSERT_TRUE(editor.OpenDraw(path, "latin.vemo"));
    EXPECT_EQ(state.RootScene->SceneObjects()[0]->TextDraw(), "caf\xc3\xa9 ~ \xe2\x82\xac");

    auto greek = std::make_shared<lmnLine>();
    // Greek letters have no place in Windows-1252, so the whole file changes to UTF-8, and the
    // accented letter beside them is now written as two bytes.
    greek->setTextDraw("\xce\xb1\xce\xb2 caf\xc3\xa9");
    state.RootScene->append(greek);
    ASSERT_TRUE(editor.SaveDraw(path, "latin.vemo"));
    EXPECT_NE(readBytes(path).find("\xce\xb1\xce\xb2 caf\xc3\xa9"), std::string::npos); // UTF-8
    ASSERT_TRUE(editor.OpenDraw(path, "latin.vemo"));
    // The Greek text was appended to the scene read back before, so it is the second object.
    EXPECT_EQ(state.RootScene->SceneObjects()[1]->TextDraw(), "\xce\xb1\xce\xb2 caf\xc3\xa9");
}

TEST_F(DocumentCommandsTest, TextsWhoseCodePageBytesLookLikeUtf8ReadBackTheSame)
{
    // In Windows-1252 "\xc3\x83\xc2\xa9" would be the bytes C3 A9, which read as UTF-8 "\xc3\xa9".
    for (const char *words : { "\xc3\x83\xc2\xa9t", "\xc3\x83\xc2\xa9t and caf\xc3\xa9" }) {
        auto text = std::make_shared<lmnLine>();
        text->setTextDraw(words);
        // Each round starts with an empty scene, so index 0 below is the text of this round.
        state.RootScene->SceneObjects().clear();
        state.RootScene->append(text);
        const std::string path = dir.filePath("tricky.vemo").toStdString();
        ASSERT_TRUE(editor.SaveDraw(path, "tricky.vemo"));
        const std::string first = readBytes(path);
        ASSERT_TRUE(editor.OpenDraw(path, "tricky.vemo"));
        EXPECT_EQ(state.RootScene->SceneObjects()[0]->TextDraw(), words);
        ASSERT_TRUE(editor.SaveDraw(path, "tricky.vemo"));
        // Saving what was read must choose the same encoding again, or the file would change with
        // each save.
        EXPECT_EQ(readBytes(path), first);
    }
}

TEST_F(DocumentCommandsTest, AByteOrderMarkDoesNotHideThePage)
{
    const std::string path = dir.filePath("bom.vemo").toStdString();
    {
        // The inner scope closes the stream, so the whole file is on disk before OpenDraw reads
        // it.
        std::ofstream out(path, std::ios::binary);
        // The three bytes of the UTF-8 mark stand directly before Page, so the header does not
        // begin at the first byte of the file.
        out << "\xEF\xBB\xBFPage (W(800)  H(600) C(255))\r\nScene(Rectangle(Caf\xC3\xA9))\r\n";
    }
    ASSERT_TRUE(editor.OpenDraw(path, "bom.vemo"));
    EXPECT_EQ(state.Page.CanvasWidth, 800);
    EXPECT_EQ(state.Page.BackColor, 255);
}

TEST_F(DocumentCommandsTest, OnlyRegularFilesOfReasonableSizeAreRead)
{
    seedDocument();
    const std::string fifo = dir.filePath("pipe.vemo").toStdString();
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the kind of
    // file has to be checked before that could happen. /dev/zero, in turn, never reaches an end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A sparse file past the cap is refused before a byte of it is read.
    const std::string big = write("big.vemo", "Scene()");
    // truncate also lengthens a file: it becomes one byte larger than the cap without the space
    // being filled.
    ASSERT_EQ(::truncate(big.c_str(), DrawingFile::kMaxDrawingFileBytes + 1), 0);
    const std::pair<std::string, const char *> cases[] = {
        { "/dev/zero", "not a regular file" },
        { fifo, "not a regular file" },
        { big, "larger than 1024 MB" },
    };
    for (const auto &[path, message] : cases) {
        // The list is emptied in each round so that exactly one message is expected every time.
        ui->messages.clear();
        EXPECT_FALSE(editor.OpenDraw(path, "x.vemo")) << path;
        ASSERT_EQ(ui->messages.size(), 1u) << path;
        EXPECT_NE(ui->messages[0].text.find(message), std::string::npos) << ui->messages[0].text;
        expectSeedKept();
    }
}

TEST_F(DocumentCommandsTest, PastingAddsObjectsOnTopOrLeavesTheDocumentAlone)
{
    seedDocument();
    auto box = std::make_shared<lmnLine>();
    box->setTextDraw("pasted");
    // The text of a single object, without the Scene( around it, is enough for pasting.
    const std::string clip = box->Serialization();
    EXPECT_TRUE(DrawingFile::LooksLikeDrawingText(clip));
    // The result is a separate scene, and the state's own scene is not changed; that is why
    // expectSeedKept still finds one object at the end.
    auto scene = DrawingFile::PastedScene(*state.RootScene, clip);
    ASSERT_EQ(scene->SceneObjects().size(), 2u);
    EXPECT_EQ(scene->SceneObjects()[1]->TextDraw(), "pasted");

    EXPECT_FALSE(DrawingFile::LooksLikeDrawingText("just words"));
    scene = DrawingFile::PastedScene(*state.RootScene, "just words");
    // Text that is no drawing is not an error: the scene comes back with the same contents.
    EXPECT_EQ(scene->Serialization(), state.RootScene->Serialization());

    // This text does have the form of a drawing, but x is no number, so the reading throws and
    // does not return a scene with half of the paste.
    EXPECT_THROW(DrawingFile::PastedScene(*state.RootScene, "RectAngle(RectAngle(Size(x)))"),
        ConversionError);
    expectSeedKept();
}

TEST_F(DocumentCommandsTest, AnUndoSnapshotRestoresTheScene)
{
    seedDocument();
    const std::string snapshot = state.RootScene->Serialization();
    // The snapshot is the scene's own text, so writing the restored scene must give the same text
    // again.
    auto restored = DrawingFile::SceneFromSnapshot(snapshot, &tools::CreateObjectForKeyword);
    EXPECT_EQ(restored->Serialization(), snapshot);
}

TEST(EditorHistory, RecordsOnceAHistoryExistsAndUndoClearsTheSelection)
{
    EditorState state;
    Editor editor(state);
    // Before PrepareToEdit there is no history, and taking a snapshot then neither fails nor
    // creates one.
    ModLumeno::PushUndoSnapshot(state);
    EXPECT_FALSE(state.UndoHistory);
    // Starts the history with the empty scene, which is the state that the one Undo below returns
    // to.
    editor.PrepareToEdit();
    ObjectPtr box = testdrawings::addBox(*state.RootScene, 1, 1, 5, 5);
    ModLumeno::AddToSelection(state, box);
    ModLumeno::PushUndoSnapshot(state);
    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    EXPECT_TRUE(state.Selection.empty()) << "the selection is cleared after Undo";
    // The history is back at its first snapshot, so there is nothing left to undo.
    EXPECT_FALSE(editor.Undo());
}

// Memory that runs out half-way through an action leaves the drawing as the last snapshot has
// it: an object changed in place and one added are dropped, the selection and the shape being
// built go, the user is told, and the history still steps back from there.
TEST_F(DocumentCommandsTest, RunningOutOfMemoryPutsTheDrawingBackAsItWasBeforeTheAction)
{
    editor.PrepareToEdit();
    ObjectPtr first = testdrawings::addBox(*state.RootScene, 1, 1, 5, 5);
    testdrawings::addBox(*state.RootScene, 10, 10, 20, 20);
    // Records the two boxes as a snapshot. This is the state that the recovery must return to, and
    // the reason why one Undo at the end leads to the empty scene.
    editor.SetDirty();
    const std::string before = state.RootScene->Serialization();

    // `first` is the very object held by the scene, so this alters the drawing in place with no
    // snapshot taken, like an action that stops half-way.
    first->setTextDraw("half changed");
    testdrawings::addBox(*state.RootScene, 30, 30, 40, 40);
    ModLumeno::AddToSelection(state, first);
    // A shape still being built, which is not part of the scene yet.
    state.CurrentObject = std::make_shared<lmnLine>();
    editor.RecoverFromOutOfMemory();

    EXPECT_EQ(state.RootScene->Serialization(), before);
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(state.CurrentObject);
    EXPECT_TRUE(state.IsDirty);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text.rfind("Out of memory.", 0), 0u) << ui->messages[0].text;
    // The recovery must not use up a step or add one: a single Undo goes from the two boxes to the
    // empty scene.
    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
}

} // namespace

namespace {

// The program's file argument: the drawing opens as Open opens a chosen file, and one that is
// missing gets Open's message and changes nothing.
TEST_F(DocumentCommandsTest, OpenFileOpensAsOpenDoes)
{
    QStringList used;
    QObject::connect(&editor, &Editor::fileUsed, [&used](const QString &p) { used << p; });
    seedDocument();
    const std::string missing = dir.filePath("missing.vemo").toStdString();
    editor.OpenFile(missing);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find("loading file " + missing + "."), std::string::npos)
        << ui->messages[0].text;
    expectSeedKept();
    // A file that failed to open must not be announced as used.
    EXPECT_TRUE(used.isEmpty());

    const std::string path = write("arg.vemo", "Page (W(300)  H(200) C(0))\r\nScene(\r\n  )\r\n");
    editor.OpenFile(path);
    EXPECT_EQ(state.FileName, path);
    // OpenFile is given a path alone, so the title has to come from its last part.
    EXPECT_EQ(state.FileTitle, "arg.vemo");
    EXPECT_EQ(state.Page, (PageSettings { 300, 200, 0 }));
    EXPECT_EQ(used, QStringList { QString::fromStdString(path) });
    // Still the one message from the missing file; the successful open adds none.
    EXPECT_EQ(ui->messages.size(), 1u);
}

} // namespace
