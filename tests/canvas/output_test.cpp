/*
 * Output is followed here from the drawing control to files, the preview window and real PDF
 * pages. The fixture tests use a scene with one selected red box and replace the printer count and
 * preview hooks, so they run the same on a machine without printers. The last tests print for
 * real, turn the PDF back into pixels with the poppler tools and compare position, size and
 * colours with the preview. They skip when those tools, or a needed printer, are absent.
 */
#include "canvas/busyprogress.h"
#include "canvas/drawcontrol.h"
#include "canvas/frmprint.h"
#include "canvas/pagesurface.h"
#include "canvas/printing.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "document/DrawingFile.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "output/PageExport.h"
#include "tools/ShapeFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

class CanvasOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout must come before the box is drawn, and the final Redraw puts the box and its
        // selection marks on the page that the tests then read.
        control = std::make_unique<DrawControl>(editor);
        control->resize(700, 500);
        control->LayoutPage();
        box = testdrawings::addBox(*state.RootScene, 100, 100, 200, 150, 255);
        ModLumeno::AddToSelection(state, box);
        control->Redraw();
    }
    void TearDown() override { control.reset(); }

    ScopedRecordingUi recording;
    // The order matters: the editor is built on the state, and the control on the editor. TearDown
    // drops the control first, while both still exist.
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
    ObjectPtr box;
};

TEST_F(CanvasOutputTest, BitmapExportKeepsThePictureAndClearsTheSelection)
{
    control->setZoomFactor(1.5f);
    // Taken while the box is selected. A different picture after the export shows that the
    // selection was not just cleared but that the page was painted again without marks.
    const QImage markedPage = control->PicCanvas().screen();
    const QString file = testenv::scratchDir() + "/canvas_export.png";
    control->FileExportBitmap(file);

    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, file.toStdString() + " Saved OK!");
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_FALSE(box->Selected());
    EXPECT_NE(control->PicCanvas().screen(), markedPage) << "the page shows no marks now";
    const QImage written = QImageReader(file).read();
    // The file follows the zoom: 640 x 480 at 1.5 is 960 x 720. The hidden surface still holds the
    // same pixels afterwards, unlike after printing, which shrinks it to 1 x 1.
    ASSERT_EQ(written.size(), QSize(960, 720));
    EXPECT_EQ(control->picHidden().buffer().size(), QSize(960, 720));
    EXPECT_EQ(control->picHidden().image(), written.convertToFormat(QImage::Format_RGB32));
}

TEST_F(CanvasOutputTest, MetafileExportKeepsTheSelection)
{
    const QString file = testenv::scratchDir() + "/canvas_export.wmf";
    control->FileExport(file);
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, file.toStdString() + " Saved OK!");
    EXPECT_TRUE(box->Selected());
}

TEST_F(CanvasOutputTest, PrintWithoutPrinterSaysSo)
{
    // Replacing the count makes the result independent of the printers installed on the machine.
    control->printerCount = [] { return 0; };
    bool previewed = false;
    control->showPrintPreview = [&previewed](const QImage &) { previewed = true; };
    control->PrintDraw();
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, "No printer");
    EXPECT_EQ(recording->messages[0].icon, UiServices::Icon::Information);
    EXPECT_FALSE(previewed);
    // The selection is cleared even though nothing gets printed.
    EXPECT_TRUE(state.Selection.empty());
    EXPECT_EQ(control->picHidden().buffer().size(), QSize(1, 1));
}

TEST_F(CanvasOutputTest, PrintPreviewGetsThePageAtTheZoomWithoutMarks)
{
    control->setZoomFactor(0.5f);
    control->printerCount = [] { return 1; };
    QImage previewed;
    QSize hiddenWhilePreviewed;
    control->showPrintPreview = [&](const QImage &picture) {
        previewed = picture;
        // The size is read inside the callback because PrintDraw empties the hidden surface once
        // the preview returns; afterwards it would be 1 x 1.
        hiddenWhilePreviewed = control->picHidden().buffer().size();
    };
    control->PrintDraw();
    EXPECT_TRUE(recording->messages.empty());
    ASSERT_EQ(previewed.size(), QSize(320, 240));
    EXPECT_EQ(hiddenWhilePreviewed, QSize(320, 240));
    // At half size, (75, 62) is page point (150, 124), inside the box. (47, 47) is (94, 94), just
    // outside the box's corner at (100, 100), where a mark would show.
    EXPECT_EQ(previewed.pixel(75, 62), qRgb(255, 0, 0));
    EXPECT_EQ(previewed.pixel(47, 47), qRgb(255, 255, 255)) << "no selection mark";
    EXPECT_FALSE(box->Selected());
    EXPECT_EQ(control->picHidden().buffer().size(), QSize(1, 1)) << "emptied afterwards";
}

TEST_F(CanvasOutputTest, PrintDrawOpensThePreview)
{
    control->printerCount = [] { return 1; };
    QString width, height;
    // PrintDraw blocks in the modal preview, so the timer is set first and fires inside the
    // preview's event loop. The fields are copied before Exit is clicked, as the window may be
    // gone once PrintDraw returns. If no preview is the active modal window, the strings stay
    // empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<frmPrint *>(QApplication::activeModalWidget())) {
            width = preview->txtWidth->text();
            height = preview->txtHeight->text();
            preview->cmdExit->click();
        }
    });
    control->PrintDraw();
    EXPECT_EQ(width, QStringLiteral(" 560"));
    EXPECT_EQ(height, QStringLiteral(" 420"));
}

TEST_F(CanvasOutputTest, BackImageLiesUnderThePageButIsNotExported)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    const QString file = testenv::scratchDir() + "/back_image.png";
    ASSERT_TRUE(picture.save(file));

    const QImage before = control->PicCanvas().image();
    // A file that cannot be read still becomes the stored path, but the page must look as it did
    // before.
    control->setBackImage(testenv::scratchDir() + "/missing.png");
    EXPECT_EQ(control->BackImage(), testenv::scratchDir() + "/missing.png");
    EXPECT_EQ(control->PicCanvas().image(), before);

    control->setBackImage(file);
    QImage page = control->PicCanvas().image();
    // The 40 x 30 picture lies at the page's top left corner, unscaled at zoom 1. (39, 29) is its
    // last pixel and (45, 35) is just beyond it.
    EXPECT_EQ(page.pixel(10, 10), qRgb(0, 200, 0));
    EXPECT_EQ(page.pixel(39, 29), qRgb(0, 200, 0));
    EXPECT_EQ(page.pixel(45, 35), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(150, 125), qRgb(255, 0, 0)) << "the drawing lies over it";

    // The picture was taken at the page's size, so it grows with the page.
    control->setZoomFactor(2.0f);
    page = control->PicCanvas().image();
    // At zoom 2 the picture covers 80 x 60, so (75, 55) is still inside and (85, 65) outside.
    EXPECT_EQ(page.pixel(75, 55), qRgb(0, 200, 0));
    EXPECT_EQ(page.pixel(85, 65), qRgb(255, 255, 255));

    const QString exported = testenv::scratchDir() + "/back_image_export.png";
    control->FileExportBitmap(exported);
    EXPECT_EQ(QImageReader(exported).read().pixel(10, 10), qRgb(255, 255, 255));
}

TEST(BusyProgress, ShowsOnceTheDelayHasPassedAndClosesWhenDone)
{
    // The delay is static and shared by every BusyProgress in the process, so it is put back at
    // the end for the tests that follow.
    const int saved = BusyProgress::delayMs;
    QWidget parent;
    {
        // With a minute's delay a step cannot reach the point where the dialog appears, so
        // dialog() stays null.
        BusyProgress::delayMs = 60000;
        BusyProgress progress(&parent, QStringLiteral("Exporting ..."));
        progress.step(1, 3);
        EXPECT_EQ(progress.dialog(), nullptr);
    }
    BusyProgress::delayMs = 0;
    BusyProgress progress(&parent, QStringLiteral("Exporting ..."));
    // The callback must do the same as calling step(), here reporting 1 of 3. Reaching 3 of 3
    // below closes the dialog and makes dialog() null again.
    progress.callback()(1, 3);
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_TRUE(progress.dialog()->isVisible());
    EXPECT_EQ(progress.dialog()->value(), 1);
    EXPECT_EQ(progress.dialog()->labelText(), QStringLiteral("Exporting ..."));
    progress.step(3, 3);
    EXPECT_EQ(progress.dialog(), nullptr);
    BusyProgress::delayMs = saved;
}

// ---- printing on a real printer -----------------------------------------------------------

// The printer the tests print on: TESSARY_TEST_PRINTER, or the PDF printer the test script
// sets up.
QString testPrinter()
{
    const QString name = qEnvironmentVariable("TESSARY_TEST_PRINTER", QStringLiteral("PDF"));
    // An empty name means that the printer is not installed, which the caller turns into a skip.
    return printing::installedPrinters().contains(name) ? name : QString();
}

// Where the PDF printer puts its files: $HOME/PDF of the printing user.
QString pdfFolder()
{
    if (qEnvironmentVariableIsSet("TESSARY_PDF_DIR"))
        return qEnvironmentVariable("TESSARY_PDF_DIR");
    const passwd *user = getpwuid(getuid());
    // The password database is asked first, and HOME is used when the user has no entry there. The
    // temporary byte array from qgetenv lives until the full expression ends, so its pointer holds
    // while the string is copied.
    return QString::fromLocal8Bit(user ? user->pw_dir : qgetenv("HOME").constData()) + "/PDF";
}

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // A program that does not start, runs past a minute or returns an error code gives an empty
    // string, the same as one that prints nothing. Callers notice by failing to find the expected
    // text or image.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The PDF file a job named `token` became, waiting for it as the printer writes it.
QString waitForPdf(const QString &token, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    // The time limit is tested between scans of the folder, so the wait can run over by the pauses
    // inside one scan. qWait keeps Qt's events running meanwhile.
    while (clock.elapsed() < seconds * 1000) {
        const QFileInfoList files = QDir(pdfFolder()).entryInfoList(QDir::Files);
        for (const QFileInfo &f : files) {
            if (f.fileName().contains(token) && f.size() > 0) {
                // Written when its size stops changing.
                const qint64 size = f.size();
                QTest::qWait(500);
                // A new QFileInfo is needed because f caches the size it read. A file that is
                // still growing is left for a later scan.
                if (QFileInfo(f.filePath()).size() == size)
                    return f.filePath();
            }
        }
        QTest::qWait(200);
    }
    return {};
}

// The printable area's top-left corner in points, as the printer's description gives it.
QPointF printableCorner(const QString &printer)
{
    QFile ppd("/etc/cups/ppd/" + printer + ".ppd");
    if (!ppd.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(ppd.readAll());
    const QRegularExpression area(QStringLiteral("\\*ImageableArea A4/[^:]*: \"([\\d.]+) "
                                                 "([\\d.]+) ([\\d.]+) ([\\d.]+)\""));
    const QRegularExpression paper(
        QStringLiteral("\\*PaperDimension A4/[^:]*: \"([\\d.]+) ([\\d.]+)\""));
    const auto a = area.match(text), p = paper.match(text);
    if (!a.hasMatch() || !p.hasMatch())
        return {};
    // ImageableArea gives left, bottom, right and top measured from the sheet's lower left corner,
    // while the preview counts down from the top. The top margin is therefore paper height minus
    // the fourth number: with a height of 842 and a top of 806 it is 36 points. A file that is
    // absent or does not match gives (0, 0).
    return { a.captured(1).toDouble(), p.captured(2).toDouble() - a.captured(4).toDouble() };
}

// Prints a drawing through the preview's "Print" on the PDF printer and reads the PDF back:
// one A4 page with the drawing where the preview showed it, at the size it showed.
TEST(RealPrinter, PrintsThePreviewedPlaceAndSize)
{
    const QString printer = testPrinter();
    if (printer.isEmpty())
        GTEST_SKIP() << "no test printer is configured (the test script sets one up)";
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()
        || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    ScopedRecordingUi recording;

    // The drawing: a 320 x 200 page, its left half red, its right half white with a blue bar.
    QImage drawing(320, 200, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    // The red half runs the full height and the bar reaches the right edge at the bottom, so
    // together they touch all four sides. The bounding box of the ink measured later is then the
    // whole drawing, despite its white part.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (x < 160)
                drawing.setPixel(x, y, qRgb(255, 0, 0));
            else if (y >= 150)
                drawing.setPixel(x, y, qRgb(0, 0, 255));

    // A fresh random name for each run keeps waitForPdf from picking up a file left by an earlier
    // job.
    const QString token = "tessary-print-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    frmPrint preview(nullptr, printer, token);
    preview.setPicture1(drawing);
    preview.loadPicture();
    // Moved and enlarged as a user would.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0),
        preview.pic->mapToGlobal(QPointF(0, 0)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview.pic, &press);
    // Dragging by (-10, 19) takes the picture from its start at (27, 41) to (17, 60).
    QMouseEvent move(QEvent::MouseMove, QPointF(-10, 19),
        preview.pic->mapToGlobal(QPointF(-10, 19)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview.pic, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10, 19),
        preview.pic->mapToGlobal(QPointF(-10, 19)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview.pic, &release);
    preview.chkVel->click();
    // 448 / 2.8 = 160, and the height follows the drawing's shape: 160 * 200 / 320 = 100.
    preview.txtWidth->setText(QStringLiteral("448")); // 160 x 100 preview pixels
    const QRectF shown = preview.preview().picture();
    ASSERT_EQ(shown.topLeft(), QPointF(17, 60));
    ASSERT_NEAR(shown.width(), 160, 1e-3);
    ASSERT_NEAR(shown.height(), 100, 1e-3);
    preview.cmdPrint->click();
    // The streamed message is evaluated when the check fails, so messages[0] is not touched while
    // the list is empty.
    ASSERT_TRUE(recording->messages.empty()) << recording->messages[0].text;

    const QString pdf = waitForPdf(token, 60);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF for " << token.toStdString() << " in "
                                << pdfFolder().toStdString();
    const QString info = run("pdfinfo", { pdf });
    // The line break in the pattern keeps page counts such as 10 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.9, 1.0);

    // At 72 dots per inch one pixel is one point; a preview pixel is 54.644 / 20 points.
    const QString base = QDir(testenv::scratchDir()).filePath(token);
    // With -singlefile the tool adds no page number, so the result is exactly base + ".png".
    run("pdftoppm", { "-r", "72", "-png", "-singlefile", pdf, base });
    const QImage page = QImageReader(base + ".png").read().convertToFormat(QImage::Format_RGB32);
    QFile::remove(pdf);
    // This must stop the test on a mismatch, since the pixel reads below assume an A4 page at one
    // pixel per point.
    ASSERT_EQ(page.size(), QSize(595, 842));
    QRect inked;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                inked |= QRect(x, y, 1, 1);
    const double pt = output::PrintPreview::TwipsPerPixel / 20;
    const QPointF corner = printableCorner(printer);
    // The preview's coordinates count from the printable area, not the sheet's edge, so the corner
    // is added. The left side, for example, is corner.x() + 17 * 2.732, about 46 points further
    // in.
    const QRectF expected(corner.x() + shown.left() * pt, corner.y() + shown.top() * pt,
        shown.width() * pt, shown.height() * pt);
    EXPECT_NEAR(inked.left(), expected.left(), 1.5);
    EXPECT_NEAR(inked.top(), expected.top(), 1.5);
    // QRect::right() is the last pixel inside, one less than the edge, hence the added 1.
    EXPECT_NEAR(inked.right() + 1, expected.right(), 1.5);
    EXPECT_NEAR(inked.bottom() + 1, expected.bottom(), 1.5);
    // The right way up: red on the left, the blue bar at the bottom right.
    auto at = [&](double fx, double fy) {
        return QColor(page.pixel(int(expected.left() + fx * expected.width()),
            int(expected.top() + fy * expected.height())));
    };
    EXPECT_GT(at(0.25, 0.5).red(), 200);
    EXPECT_LT(at(0.25, 0.5).blue(), 80);
    // The bar starts at 150 of 200 rows, a fraction of 0.75, so 0.9 lies inside it. A mirrored or
    // upside-down print would fail one of these points.
    EXPECT_GT(at(0.75, 0.9).blue(), 200);
    EXPECT_LT(at(0.75, 0.9).red(), 80);
}

// The drawing printed on a PDF printer is the drawing itself at the printer's resolution: one
// A4 page whose fills and shapes are vectors (a picture in it has at least 300 pixels per inch),
// laid out where and as large as the preview shows it.
TEST(VectorPrint, PrintsTheDrawingSharpWhereThePreviewShowsIt)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()
        || QStandardPaths::findExecutable("pdfimages").isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    const auto parsed = DrawingFile::ParseDrawing(
        DrawingFile::ReadFileText(testenv::sourcePath("data/Samples/Showcase.vemo").toStdString()),
        &tools::CreateObjectForKeyword);
    ASSERT_TRUE(parsed.scene);
    lmnScene &scene = *parsed.scene;

    const QString pdf = QDir(testenv::scratchDir()).filePath("vector_print.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // 6 x 4.5 inches, an inch from the printable area's corner.
    const QRectF twips(1440, 1440, 6 * 1440, 4.5 * 1440);
    // The scene is captured by reference and belongs to parsed, which must outlive the print call.
    // Drawing straight to the printer's painter is what keeps shapes as vectors.
    const printing::PageDrawer draw = [&scene](QPainter &painter, const QRectF &target) {
        output::DrawPageOn(scene, 640, 480, painter, target);
    };
    QString error;
    ASSERT_TRUE(printing::PrintPageOn(printer, draw, twips, &error)) << error.toStdString();

    const QString info = run("pdfinfo", { pdf });
    const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.9, 1.0);
    // Any picture in it (a pattern tile, say) is sharp: no page-sized bitmap at screen
    // resolution. pdfimages lists each with its pixels per inch in the 13th and 14th columns.
    const QStringList images = run("pdfimages", { "-list", pdf }).split('\n').mid(2);
    for (const QString &line : images) {
        const QStringList columns = line.simplified().split(' ');
        if (columns.size() < 14)
            continue;
        EXPECT_GE(columns[12].toInt(), 300) << line.toStdString();
    }

    // At 150 pixels per inch the drawing covers the rectangle (900 x 675 pixels from the
    // printable corner) and looks as the page does, scaled.
    const QString base = QDir(testenv::scratchDir()).filePath("vector_print");
    run("pdftoppm", { "-r", "150", "-png", "-singlefile", pdf, base });
    const QImage page = QImageReader(base + ".png").read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // The paint rectangle comes in points, 72 to the inch, and the page image has 150 pixels to
    // the inch. One inch of offset from the corner is then the 150 added below.
    const QPointF corner = printer.pageLayout().paintRectPoints().topLeft() * (150.0 / 72);
    const QRect placed(qRound(corner.x()) + 150, qRound(corner.y()) + 150, 900, 675);
    // The reference is the normal 640 x 480 page image enlarged to 900 x 675, so it is blurrier
    // than the print and cannot match it pixel for pixel.
    const QImage expected
        = output::RenderPageImage(scene, 640, 480, 1.0f)
              .scaled(placed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_RGB32);
    const QImage printed = page.copy(placed);
    long long difference = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) {
            const QRgb a = printed.pixel(x, y), b = expected.pixel(x, y);
            difference += std::abs(qGray(a) - qGray(b));
        }
    // Edges and text differ by a pixel's antialiasing; a shifted or scaled drawing differs
    // everywhere.
    EXPECT_LT(double(difference) / (printed.width() * printed.height()), 12.0);
    // Nothing outside the rectangle.
    int outside = 0;
    // Every third pixel in both directions is tested, which is quicker. The three-pixel border
    // around the rectangle allows for rounding and soft edges, and a grey of 240 or less counts as
    // ink.
    for (int y = 0; y < page.height(); y += 3)
        for (int x = 0; x < page.width(); x += 3)
            outside
                += !placed.adjusted(-3, -3, 3, 3).contains(x, y) && qGray(page.pixel(x, y)) <= 240;
    EXPECT_EQ(outside, 0);
    QFile::remove(pdf);
}

} // namespace
