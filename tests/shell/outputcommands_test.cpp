#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "canvas/printing.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "editor/Editor.h"
#include "shell/outputcommands.h"

#include <QApplication>
#include <QImageReader>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The members build on one another: the editor works on the state, and the canvas on the editor.
// The canvas is therefore made last and released first.
class OutputCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = std::make_unique<DrawControl>(editor);
        canvas->resize(700, 500);
        canvas->LayoutPage();
    }
    void TearDown() override { canvas.reset(); }

    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> canvas;
};

TEST_F(OutputCommandsTest, ExportRunsTheCanvasExportOfTheChosenType)
{
    testdrawings::addBox(*state.RootScene, 10, 10, 60, 40, 255);
    recording->chosenFile = (testenv::scratchDir() + "/shell_export.jpg").toStdString();
    // The chosen filter decides the type, not the typed ending: with filter 4, shell_export.jpg is
    // written as shell_export.png.
    recording->chosenFilter = 4;
    outputcommands::Export(*canvas);
    const QString written = testenv::scratchDir() + "/shell_export.png";
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, written.toStdString() + " Saved OK!");
    // The picture is 640 by 480 although the canvas widget is 700 by 500, so its size does not
    // come from the widget.
    EXPECT_EQ(QImageReader(written).size(), QSize(640, 480));
    EXPECT_EQ(canvas->picHidden().buffer().size(), QSize(640, 480));
}

TEST_F(OutputCommandsTest, ImportShowsThePictureOnThePage)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    const QString file = testenv::scratchDir() + "/shell_import.png";
    ASSERT_TRUE(picture.save(file));
    recording->chosenFile = file.toStdString();
    outputcommands::Import(*canvas);
    EXPECT_TRUE(recording->messages.empty());
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 1u);
    // Reads the painted canvas and not the scene, so the import must also have redrawn the page.
    EXPECT_EQ(canvas->PicCanvas().image().pixel(20, 15), qRgb(0, 200, 0));
}

TEST_F(OutputCommandsTest, PrintWithoutPrinterSaysSo)
{
    // Replaces the canvas's printer count, so the result does not depend on the machine running
    // the test.
    canvas->printerCount = [] { return 0; };
    outputcommands::Print(*canvas);
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, "No printer");
}

TEST_F(OutputCommandsTest, PrinterSetupKeepsTheChosenPrinter)
{
    const QStringList printers = printing::installedPrinters();
    if (printers.isEmpty())
        GTEST_SKIP() << "no printer is installed";
    QString offered;
    // Queued first because PrinterSetup blocks while its dialog is open. Accepting leaves the
    // offered printer as the choice, which must then be in the state.
    QTimer::singleShot(0, [&offered] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            offered = dialog->printer()->printerName();
            dialog->accept();
        }
    });
    outputcommands::PrinterSetup(*canvas);
    EXPECT_FALSE(offered.isEmpty());
    EXPECT_EQ(QString::fromStdString(state.PrinterName), offered);
    EXPECT_TRUE(printers.contains(offered));

    // Cancelled: the choice stays.
    state.PrinterName = "kept";
    // Rejecting the dialog must leave the name alone, even one such as "kept" that was put there
    // by hand.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    outputcommands::PrinterSetup(*canvas);
    EXPECT_EQ(state.PrinterName, "kept");
}

} // namespace
