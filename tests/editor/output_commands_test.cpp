/*
 * Runs the export and import commands on an editor without a window, then reads the written files
 * back and compares them with what the drawing should give. The recording interface stands in for
 * the user: a test sets the file and filter to be chosen beforehand, and finds the requests and
 * messages there afterwards. Files go into a folder named after the running test. Failures are
 * tested as closely as successes, for the wording of the message, for files left behind and for
 * changes to the drawing or its history.
 */
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "document/lmnDraw.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "editor/OutputCommands.h"
#include "render/Canvas.h"
#include "tools/lmnLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Reads two bytes, low byte first, so C0 03 gives 0x03C0 = 960. The casts to uint8_t matter
// because char may be signed, and a byte such as C0 would otherwise spread its sign over the upper
// bits. Callers must first check that the array reaches at + 1.
uint16_t u16(const QByteArray &b, int at)
{
    return static_cast<uint16_t>(
        static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

QByteArray readAll(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    // A file that cannot be opened gives an empty array, so callers check the size or the content
    // and need no error path.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool exists(const std::string &path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

class OutputCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.PrepareToEdit();
        // For a parameterised test the name contains a slash, as in FormatFollowsTheExtension/Png.
        // mkpath creates the nested folders that result, where mkdir would fail.
        dir = testenv::scratchDir() + "/"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(dir);
    }
    std::string path(const char *name) const { return (dir + "/" + name).toStdString(); }
    // A red box from (100, 100) to (200, 150), selected.
    ObjectPtr addSelectedBox()
    {
        // Colours keep red in the lowest byte, so 255 is pure red, which the bitmap test reads
        // back as qRgb(255, 0, 0).
        ObjectPtr box = testdrawings::addBox(*state.RootScene, 100, 100, 200, 150, 255);
        ModLumeno::AddToSelection(state, box);
        return box;
    }
    // Call it only once a message has been recorded, because back() on an empty vector is
    // undefined.
    const RecordingUi::Message &lastMessage() { return ui->messages.back(); }

    ScopedRecordingUi ui;
    EditorState state;
    Editor editor { state };
    QString dir;
};

TEST_F(OutputCommandsTest, BitmapIsThePageAtTheZoomWithoutSelectionMarks)
{
    const ObjectPtr box = addSelectedBox();
    ASSERT_TRUE(editor.setZoom(1.5f));
    // With the box selected the page would show its marks: the export must not.
    ImageCanvas marked(960, 720);
    marked.view.zoom = 1.5f;
    state.RootScene->Draw(marked);
    state.RootScene->drawSelectionMarks(marked);
    int repaints = 0;
    QObject::connect(&editor, &Editor::redrawNeeded, [&repaints] { ++repaints; });

    const std::string file = path("page.png");
    const QImage picture = OutputCommands::FileExportBitmap(editor, file);

    // The bitmap export drops the selection and does not restore it, unlike the metafile export.
    // The one repaint below lets the screen follow.
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(box->Selected());
    EXPECT_EQ(repaints, 1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, file + " Saved OK!");
    EXPECT_EQ(lastMessage().icon, UiServices::Icon::None);

    const QImage written = QImageReader(QString::fromStdString(file)).read();
    ASSERT_EQ(written.size(), QSize(960, 720));
    // The reader may choose another pixel format than the exported picture has, so the two are
    // brought to the same one before they are compared.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(written.pixel(5, 5), qRgb(255, 255, 255));
    // At zoom 1.5 the box covers x from 150 to 300 and y from 150 to 225, so this pixel is at its
    // centre. The one at (5, 5) is bare page.
    EXPECT_EQ(written.pixel(225, 187), qRgb(255, 0, 0));
    // Without this the test could pass even if marks were invisible at this size. It shows that
    // they do alter the picture, so being equal to the plain drawing below means that they were
    // left out.
    EXPECT_NE(marked.image(), picture) << "the selection marks would have shown";
    ImageCanvas plain(960, 720);
    plain.view.zoom = 1.5f;
    state.RootScene->Draw(plain);
    EXPECT_EQ(plain.image(), picture);
}

struct NameCase
{
    const char *name;
    const char *fileName;
    const char *format; // what the written file holds; null when nothing may be written
};

class BitmapNames : public OutputCommandsTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(BitmapNames, FormatFollowsTheExtension)
{
    const NameCase &c = GetParam();
    addSelectedBox();
    const std::string file = path(c.fileName);
    OutputCommands::FileExportBitmap(editor, file);
    ASSERT_EQ(ui->messages.size(), 1u);
    if (c.format) {
        EXPECT_EQ(lastMessage().text, file + " Saved OK!");
        // Looks at what the file contains and not only at its name, so data of another format
        // under this extension would be noticed.
        EXPECT_EQ(QImageReader::imageFormat(QString::fromStdString(file)), QByteArray(c.format));
    } else {
        // The usual words, then the cause on a line of its own.
        const std::string head = "ERROR! " + file + " Not Saved!\r\n";
        EXPECT_EQ(lastMessage().text.rfind(head, 0), 0u) << lastMessage().text;
        EXPECT_GT(lastMessage().text.size(), head.size()) << "a cause is given";
        // A refused export must not leave an empty or partial file behind.
        EXPECT_FALSE(exists(file));
    }
}

// The capitals show that the case of the extension does not matter. MissingFolder has a valid
// extension and fails later, when the file is to be written, as the export does not create
// folders.
INSTANTIATE_TEST_SUITE_P(Files, BitmapNames,
    ::testing::Values(NameCase { "Png", "page.png", "png" },
        NameCase { "JpegInCapitals", "PAGE.JPEG", "jpeg" }, NameCase { "Gif", "page.gif", "gif" },
        NameCase { "Emf", "page.emf", nullptr }, NameCase { "Unknown", "page.xyz", nullptr },
        NameCase { "NoExtension", "page", nullptr },
        NameCase { "MissingFolder", "no/such/folder/page.png", nullptr }),
    [](const auto &row) { return std::string(row.param.name); });

// 80000 x 80000 pixels would take 25 GB: refused before anything is allocated.
TEST_F(OutputCommandsTest, BitmapTooLargeForMemoryIsNotSaved)
{
    state.Page = { 20000, 20000, 0xFFFFFF };
    ASSERT_TRUE(editor.setZoom(4.0f));
    const std::string file = path("huge.png");
    // A null image is how the bitmap export tells its caller that it failed. The message and the
    // lack of a file must agree with it.
    EXPECT_TRUE(OutputCommands::FileExportBitmap(editor, file).isNull());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(lastMessage().text.rfind("ERROR! " + file + " Not Saved!", 0), 0u);
    EXPECT_FALSE(exists(file));
}

TEST_F(OutputCommandsTest, MetafileRecordsThePageTimesTheZoomAndKeepsTheSelection)
{
    const ObjectPtr box = addSelectedBox();
    ASSERT_TRUE(editor.setZoom(2.0f));
    const std::string file = path("page.wmf");
    EXPECT_TRUE(OutputCommands::FileExport(editor, file));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, file + " Saved OK!");
    EXPECT_EQ(lastMessage().icon, UiServices::Icon::None);
    const QByteArray bytes = readAll(file);
    // The reads below go up to byte 27, so a shorter file has to stop the test here.
    ASSERT_GT(bytes.size(), 28);
    // A metafile starts with a header of 9 words, 18 bytes. The first record follows with its size
    // in 4 bytes, so its function number is at 22 and its parameters start at 24.
    EXPECT_EQ(u16(bytes, 22), 0x020C); // the first record sets the window extent
    // Metafile records hold their parameters in reverse order, so the height comes before the
    // width: 480 * 2 = 960, then 640 * 2 = 1280.
    EXPECT_EQ(u16(bytes, 24), 960);
    EXPECT_EQ(u16(bytes, 26), 1280);
    // In words, 9 for the header, 5 for the window extent and 3 for the closing record, together
    // 34 bytes. That is the size of an empty drawing's file, so anything beyond it comes from the
    // box.
    EXPECT_GT(bytes.size(), (9 + 5 + 3) * 2) << "the box is recorded";
    EXPECT_TRUE(box->Selected());
    EXPECT_EQ(state.Selection.size(), 1u);
}

TEST_F(OutputCommandsTest, EmptyDrawingStillWritesAMetafile)
{
    const std::string file = path("empty.wmf");
    EXPECT_TRUE(OutputCommands::FileExport(editor, file));
    EXPECT_EQ(lastMessage().text, file + " Saved OK!");
    const QByteArray bytes = readAll(file);
    // Exactly the header, the window extent and the closing record, with nothing drawn between
    // them.
    ASSERT_EQ(bytes.size(), (9 + 5 + 3) * 2);
    EXPECT_EQ(u16(bytes, 24), 480);
    EXPECT_EQ(u16(bytes, 26), 640);
}

TEST_F(OutputCommandsTest, MetafileThatCannotBeCreatedSaysSoOnly)
{
    const std::string file = path("missing/page.wmf");
    EXPECT_FALSE(OutputCommands::FileExport(editor, file));
    // One message only: the failure to create the file is not followed by a second one saying that
    // it was not saved.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Error creating the metafile.");
    EXPECT_EQ(lastMessage().icon, UiServices::Icon::Warning);
    EXPECT_FALSE(exists(file));
}

// A metafile that cannot replace an older file is not reported saved because the older file is
// still there.
TEST_F(OutputCommandsTest, MetafileThatCannotReplaceAnOlderFileIsNotSaved)
{
    const std::string file = path("older.wmf");
    ASSERT_TRUE(OutputCommands::FileExport(editor, file));
    const QByteArray older = readAll(file);
    // An immutable file cannot be replaced, not even by root; where the flag cannot be set,
    // there is no way to make the write fail here.
    const QString name = QString::fromStdString(file);
    // The result is also other than 0 when the chattr program is missing or cannot be started, so
    // the test is skipped in these cases too.
    if (QProcess::execute("chattr", { "+i", name }) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    // The destructor clears the flag however the test ends, also when an ASSERT returns early.
    // Otherwise the file could not be deleted or replaced by a later run. It is declared after the
    // skip, so it runs only when the flag was really set.
    struct Unlock
    {
        QString name;
        ~Unlock() { QProcess::execute("chattr", { "-i", name }); }
    } unlock { name };
    ui->messages.clear();
    // The box makes the new metafile differ from the older one, so the comparison at the end can
    // tell whether the file was replaced.
    addSelectedBox();

    EXPECT_FALSE(OutputCommands::FileExport(editor, file));
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages[0].icon, UiServices::Icon::Warning);
    for (const RecordingUi::Message &m : ui->messages)
        EXPECT_EQ(m.text.find("Saved OK!"), std::string::npos) << m.text;
    EXPECT_EQ(readAll(file), older);
}

struct DialogCase
{
    const char *name;
    // The position of the entry chosen in the dialog's type list, counted from 1.
    int filter;
    const char *typed;
    const char *written; // null: nothing is written
    const char *magic; // the written file's first bytes
};

class ExportDialog : public OutputCommandsTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(ExportDialog, WritesTheChosenEntrysType)
{
    const DialogCase &c = GetParam();
    addSelectedBox();
    ui->chosenFile = path(c.typed);
    ui->chosenFilter = c.filter;
    OutputCommands::FileExportDialog(editor);

    ASSERT_EQ(ui->fileRequests.size(), 1u);
    const RecordingUi::FileRequest &request = ui->fileRequests.front();
    EXPECT_EQ(request.kind, UiServices::FileDialog::Save);
    EXPECT_EQ(QDir(QString::fromStdString(request.folder)).dirName(), QStringLiteral("Export"));
    // The folder must exist by the time the dialog is asked to open in it.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(request.folder)).isDir());
    EXPECT_EQ(request.filter, OutputCommands::exportFilter());
    ASSERT_EQ(ui->messages.size(), 1u);
    // The file as typed may exist only if it is also the one that should be written. With entry 1
    // and x.png typed, x.bmp is written and x.png must not be there. With entry 3 the typed x.tif
    // is itself the result.
    EXPECT_FALSE(exists(ui->chosenFile) && (!c.written || ui->chosenFile != path(c.written)))
        << "the typed extension is replaced";
    if (!c.written) {
        EXPECT_EQ(lastMessage().text, "Error Extension " + ui->chosenFile + " Not Saved!");
        // Checks the whole folder, so a file written under some other name would be found as well.
        EXPECT_TRUE(QDir(dir).isEmpty());
        return;
    }
    EXPECT_EQ(lastMessage().text, path(c.written) + " Saved OK!");
    EXPECT_TRUE(readAll(path(c.written)).startsWith(c.magic));
}

// The chosen entry decides the type, not the typed extension, and a name without an extension gets
// one. The last entry stands for no particular type, so it is refused even though x.png would be a
// usable name.
INSTANTIATE_TEST_SUITE_P(Entries, ExportDialog,
    ::testing::Values(DialogCase { "BitmapEntryOverPngName", 1, "x.png", "x.bmp", "BM" },
        DialogCase { "GifEntry", 2, "x", "x.gif", "GIF8" },
        DialogCase { "TiffEntry", 3, "x.tif", "x.tif", "II" },
        DialogCase { "PngEntry", 4, "x.jpg", "x.png", "\x89PNG" },
        DialogCase { "JpegEntry", 5, "x.jpg", "x.jpg", "\xFF\xD8" },
        DialogCase { "MetafileEntry", 6, "x.png", "x.wmf", "\x01\x00\x09\x00" },
        DialogCase { "SvgEntry", 7, "x.svg", "x.svg", "<?xml" },
        DialogCase { "PdfEntry", 8, "x.bmp", "x.pdf", "%PDF" },
        DialogCase { "AllFilesRefused", 9, "x.png", nullptr, "" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(OutputCommandsTest, ExportProposesTheDialogsNameAsBitmapAndKeepsIt)
{
    // The name has two dots: only the part after the last one is replaced, so draw.v1 survives in
    // the proposal.
    state.DialogFileName = "/home/u/Samples/draw.v1.vemo";
    ui->chosenFile.clear(); // cancelled
    OutputCommands::FileExportDialog(editor);
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests.front().proposed, "/home/u/Samples/draw.v1.bmp");
    // Cancelling is not an error and shows no message.
    EXPECT_TRUE(ui->messages.empty());

    ui->chosenFile = path("kept.png");
    ui->chosenFilter = 4;
    OutputCommands::FileExportDialog(editor);
    // A completed export must not change this name either: it still belongs to the drawing and not
    // to the exported picture.
    EXPECT_EQ(state.DialogFileName, "/home/u/Samples/draw.v1.vemo");
    // A name without an extension is proposed as it is. The entry chosen in the dialog adds one
    // later, as exportTarget does for /page below.
    EXPECT_EQ(OutputCommands::exportProposal("noextension"), "noextension");
}

TEST(ExportTarget, RebuildsTheNameFromTheEntry)
{
    using OutputCommands::ExportKind;
    // The dots in the folder names must not be taken for the start of an extension.
    EXPECT_EQ(OutputCommands::exportTarget("/a.b/c.d/page.png", 1).path, "/a.b/c.d/page.bmp");
    EXPECT_EQ(OutputCommands::exportTarget("/page", 5).path, "/page.jpg");
    EXPECT_EQ(OutputCommands::exportTarget("page.png", 6).path, "page.wmf");
    EXPECT_EQ(OutputCommands::exportTarget("/x/page.png", 6).kind, ExportKind::Metafile);
    EXPECT_EQ(OutputCommands::exportTarget("/x/page.png", 9).kind, ExportKind::Refused);
    // Entries count from 1, so 0 means that none was chosen and is refused just like entry 9.
    EXPECT_EQ(OutputCommands::exportTarget("/x/page.png", 0).kind, ExportKind::Refused);
}

TEST_F(OutputCommandsTest, ImportAddsThePictureAtItsSizeAsOneUndoableChange)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(qRgb(0, 128, 255));
    // The brackets are paired, which a drawing's text can hold. The failure cases below include a
    // name with a single bracket, which is refused.
    const std::string file = path("photo (1).png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    const int snapshots = state.UndoHistory->count();

    ASSERT_TRUE(OutputCommands::ImportPicture(editor, file));
    EXPECT_TRUE(ui->messages.empty());
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    auto box = std::dynamic_pointer_cast<lmnLine>(state.RootScene->SceneObjects().front());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->FillStyle(), FillStyle::Picture);
    EXPECT_EQ(box->TypeFill(), TypeFill::Picture);
    EXPECT_EQ(box->Pattern(), file);
    // The box starts at the page's origin and takes one unit per pixel, so a picture of 30 by 20
    // ends at (30, 20).
    EXPECT_EQ(box->path()->points(),
        (std::vector<PathPoint> { { 0, 0 }, { 30, 0 }, { 30, 20 }, { 0, 20 } }));
    EXPECT_TRUE(state.IsDirty);
    EXPECT_EQ(state.UndoHistory->count(), snapshots + 1);

    const QImage page = output::RenderPageImage(*state.RootScene, 640, 480, 1.0f);
    // The first and the last pixel inside the picture must show it, and (31, 21), just beyond its
    // edge, must be page. The border at (30, 20) is not checked.
    EXPECT_EQ(page.pixel(0, 0), qRgb(0, 128, 255));
    EXPECT_EQ(page.pixel(29, 19), qRgb(0, 128, 255));
    EXPECT_EQ(page.pixel(31, 21), qRgb(255, 255, 255));

    ASSERT_TRUE(editor.Undo());
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    ASSERT_TRUE(editor.Redo());
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    // The file name must survive the way through the history, or the box would come back without
    // its picture.
    EXPECT_EQ(state.RootScene->SceneObjects().front()->Pattern(), file);
}

struct ImportFailure
{
    const char *name;
    const char *fileName;
    // The word fifo is not written to a file but asks the test to create a named pipe.
    const char *contents; // null: no file
    const char *reason;
};

class ImportFailures : public OutputCommandsTest,
                       public ::testing::WithParamInterface<ImportFailure>
{
};

TEST_P(ImportFailures, SayWhyAndChangeNothing)
{
    const ImportFailure &c = GetParam();
    const std::string file = path(c.fileName);
    // The null check has to come first, since building a std::string from a null pointer is
    // undefined.
    if (c.contents && std::string(c.contents) == "fifo") {
        // A named pipe with no writer: opening it for reading would wait for ever.
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (c.contents) {
        // The file closes at the end of this block, which writes out its buffer before the import
        // reads it.
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contents);
    }
    const int snapshots = state.UndoHistory->count();
    EXPECT_FALSE(OutputCommands::ImportPicture(editor, file));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(lastMessage().text.rfind("Error importing " + file + ".\r\n", 0), 0u);
    EXPECT_NE(lastMessage().text.find(c.reason), std::string::npos) << lastMessage().text;
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    // A failed import must add no snapshot and must not mark the drawing as changed, or the user
    // could undo a step that did nothing.
    EXPECT_EQ(state.UndoHistory->count(), snapshots);
    EXPECT_FALSE(state.IsDirty);
}

// The file with the unpaired bracket holds no picture either, yet the message must name the
// bracket: the name has to be reported as the cause, not the contents.
INSTANTIATE_TEST_SUITE_P(Files, ImportFailures,
    ::testing::Values(ImportFailure { "Missing", "missing.png", nullptr, "File does not exist" },
        ImportFailure { "NotAPicture", "broken.png", "no picture", "Bitmap can not be opened" },
        // A drawing keeps the file name inside brackets without quoting.
        ImportFailure { "UnpairedBracket", "photo).png", "no picture", "unpaired brackets" },
        ImportFailure { "NamedPipe", "pipe.png", "fifo", "not a regular file" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(OutputCommandsTest, ImportCommandAsksInTheObjectFolder)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string file = path("dot.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    // The answers are used in turn: the first dialog is cancelled and the second returns the file.
    ui->chosenFiles = { "", file };

    OutputCommands::FileImport(editor); // cancelled
    EXPECT_TRUE(state.RootScene->SceneObjects().empty());
    // A cancelled import must not touch the remembered file name. A successful one stores its file
    // there, as the last check shows, which the export does not do.
    EXPECT_TRUE(state.DialogFileName.empty());

    OutputCommands::FileImport(editor);
    ASSERT_EQ(ui->fileRequests.size(), 2u);
    const RecordingUi::FileRequest &request = ui->fileRequests.back();
    EXPECT_EQ(request.kind, UiServices::FileDialog::Open);
    EXPECT_EQ(QDir(QString::fromStdString(request.folder)).dirName(), QStringLiteral("Object"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(request.folder)).isDir());
    EXPECT_EQ(request.filter, "Bitmap Files (bmp,gif,tif,png,jpg) (*.bmp *.gif *.tif *.png *.jpg)");
    EXPECT_EQ(state.RootScene->SceneObjects().size(), 1u);
    EXPECT_EQ(state.DialogFileName, file);
}

} // namespace
