/*
 * Tests a bar of palette colours and the dialog that picks its file, by sending mouse and key
 * events to their child widgets and reading back signals, pixels and list rows. Test palettes are
 * short JASC-PAL texts in a scratch folder, mostly a ramp in which each colour tells its own
 * index. Tests that open a dialog queue whenModal first, because the call that opens it returns
 * only once the dialog has closed. Some tests also need the palettes in the program's Palette
 * folder, such as Greys.pal.
 */
#include "base/ProgramFolder.h"
#include "color/colorpalette.h"
#include "color/frmcolorpicker.h"
#include "color/frmpalette.h"
#include "color/imagebox.h"
#include "color/modal.h"
#include "common/recording_ui.h"
#include "common/test_env.h"
#include "render/Color.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Cell k starts at x = k * Cell, on its left outline, so the small offsets added below land inside
// the cell.
constexpr int Cell = ColorPalette::CellSize;

// Replaces a file of the same name. A failed open marks the test as failed but does not stop it,
// and the path is returned either way.
QString writeFile(const QString &folder, const QString &name, const QByteArray &text)
{
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

QString scratchPalette(const QString &name, const QByteArray &text)
{
    return writeFile(testenv::scratchDir() + "/palettes", name, text);
}

// n colours, colour i being (i, 2i, 3i).
QByteArray rampPalette(int n)
{
    // For n = 2 the count line reads 2 and the colour lines are "0 0 0" and "1 2 3". More than 86
    // colours would push blue past 255; the largest palette used here, 64 colours, ends at 63 126
    // 189.
    QByteArray text = "JASC-PAL\r\n0100\r\n" + QByteArray::number(n) + "\r\n";
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(i) + " " + QByteArray::number(2 * i) + " "
            + QByteArray::number(3 * i) + "\r\n";
    return text;
}

// The colour expected at index i of rampPalette. Cell 0 of the bar is the no-colour cell, so cell
// k of an unscrolled bar shows ramp(k - 1).
OleColor ramp(int i)
{
    return RGBColor(i, 2 * i, 3 * i);
}

// Sends a hover with no button held straight to the widget, whatever the real cursor does.
// sendEvent is synchronous, so signals raised by the move are already in the spies on return.
void moveMouse(QWidget *w, QPoint at)
{
    QMouseEvent move(
        QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A flat bar showing `cells` cells: the no-colour cell and cells - 1 colours.
struct Bar
{
    explicit Bar(int cells)
    {
        bar.setAppearance(0);
        // Only the width matters: 40 cells leave room to spare for 16 colours, while 10 cells
        // force 64 colours to scroll.
        bar.resize(cells * Cell, bar.height());
    }
    // Declared before the spies, which connect to it as they are built; members are initialised in
    // this order.
    ColorPalette bar;
    QSignalSpy selected { &bar, &ColorPalette::ColorSelected };
    QSignalSpy over { &bar, &ColorPalette::ColorOver };
    QSignalSpy down { &bar, &ColorPalette::MouseDown };
    QSignalSpy moved { &bar, &ColorPalette::MouseMove };
};

TEST(PaletteBar, StartsWithTheDefaultPalette)
{
    Bar b(40);
    // count() is the size of the palette, not what fits: this bar has room for only 39 colours.
    EXPECT_EQ(b.bar.count(), 64);
    EXPECT_TRUE(b.bar.FileNamePalette().isEmpty());
    // The first colour of Default.pal is black, the second (128, 128, 128).
    EXPECT_EQ(b.bar.stripImage().pixel(Cell + 9, 8), qRgb(0, 0, 0));
    EXPECT_EQ(b.bar.stripImage().pixel(2 * Cell + 9, 8), qRgb(128, 128, 128));
}

TEST(PaletteBar, SixteenColoursFillTheCellsAfterTheNoColourCell)
{
    Bar b(40);
    b.bar.LoadPalette(scratchPalette("ramp16.pal", rampPalette(16)));
    const QImage &strip = b.bar.stripImage();
    // The no-colour cell: white with a black cross.
    EXPECT_EQ(strip.pixel(9, 3), qRgb(255, 255, 255));
    // One point on each arm of the cross.
    EXPECT_EQ(strip.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(strip.pixel(5, 13), qRgb(0, 0, 0));
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(render::fromQRgb(strip.pixel(k * Cell + 9, 8)), ramp(k - 1)) << "cell " << k;
    // Cells share their outlines, drawn in the window-text colour.
    EXPECT_EQ(strip.pixel(2 * Cell, 8), render::toQRgb(SystemColor(8)));
    // Cell 17 is the first after the sixteenth colour and stays white.
    EXPECT_EQ(strip.pixel(17 * Cell + 9, 8), qRgb(255, 255, 255));
}

TEST(PaletteBar, APressSendsTheCellsColourAndItsButton)
{
    Bar b(40);
    b.bar.LoadPalette(scratchPalette("ramp16.pal", rampPalette(16)));
    // The presses go to the child widget that shows the strip. An x of 3 * Cell + 4 lies in cell
    // 3, which holds colour index 2.
    QTest::mousePress(b.bar.PicturePalette, Qt::LeftButton, {}, QPoint(3 * Cell + 4, 8));
    QTest::mousePress(b.bar.PicturePalette, Qt::RightButton, {}, QPoint(Cell + 1, 3));
    QTest::mousePress(b.bar.PicturePalette, Qt::LeftButton, {}, QPoint(6, 6)); // no colour
    ASSERT_EQ(b.selected.size(), 3);
    // The first argument tells the button, 1 for left and 2 for right; the second is the colour.
    EXPECT_EQ(b.selected[0][0].value<int16_t>(), 1);
    EXPECT_EQ(b.selected[0][1].value<OleColor>(), ramp(2));
    EXPECT_EQ(b.selected[1][0].value<int16_t>(), 2);
    EXPECT_EQ(b.selected[1][1].value<OleColor>(), ramp(0));
    // The no-colour cell sends -1 as its colour, and its press counts like the others, in
    // MouseDown too.
    EXPECT_EQ(b.selected[2][1].value<OleColor>(), -1);
    EXPECT_EQ(b.down.size(), 3);
    // Cell 17 is past the last colour: nothing at all is sent.
    QTest::mousePress(b.bar.PicturePalette, Qt::LeftButton, {}, QPoint(17 * Cell + 4, 8));
    EXPECT_EQ(b.selected.size(), 3);
    EXPECT_EQ(b.down.size(), 3);
}

TEST(PaletteBar, ScrolledByFivePressAndHoverTheSixthColour)
{
    Bar b(10);
    b.bar.LoadPalette(scratchPalette("ramp64.pal", rampPalette(64)));
    // The no-colour cell takes one of the ten, so nine colours show at a time. The last position
    // is 64 - 9 = 55, which shows indexes 55 to 63.
    EXPECT_EQ(b.bar.HScroll1->maximum(), 64 - 10 + 1);
    b.bar.HScroll1->setValue(5);
    EXPECT_EQ(b.bar.firstShown(), 5);
    // The no-colour cell stays in place while the colours scroll, so cell 1 now shows index 5.
    EXPECT_EQ(render::fromQRgb(b.bar.stripImage().pixel(Cell + 9, 8)), ramp(5));

    QTest::mousePress(b.bar.PicturePalette, Qt::LeftButton, {}, QPoint(Cell + 5, 8));
    ASSERT_EQ(b.selected.size(), 1);
    EXPECT_EQ(b.selected[0][1].value<OleColor>(), ramp(5));

    // Unlike a press, hovering over the no-colour cell sends neither ColorOver nor MouseMove.
    moveMouse(b.bar.PicturePalette, QPoint(5, 8)); // the no-colour cell: nothing
    EXPECT_EQ(b.over.size(), 0);
    EXPECT_EQ(b.moved.size(), 0);
    // Cell 2 shows index 5 + 2 - 1 = 6.
    moveMouse(b.bar.PicturePalette, QPoint(2 * Cell + 5, 8));
    ASSERT_EQ(b.over.size(), 1);
    EXPECT_EQ(b.over[0][0].value<OleColor>(), ramp(6));
    EXPECT_EQ(b.moved.size(), 1);
}

TEST(PaletteBar, AShortPaletteDoesNotScroll)
{
    Bar b(40);
    b.bar.LoadPalette(scratchPalette("ramp16.pal", rampPalette(16)));
    // The sum used for a long palette would give 16 - 40 + 1 = -23 here; the range has to stop at
    // 0.
    EXPECT_EQ(b.bar.HScroll1->maximum(), 0);
    EXPECT_EQ(b.bar.firstShown(), 0);
}

TEST(PaletteBar, DoubledBlanksAreMergedInTheBar)
{
    Bar b(40);
    b.bar.LoadPalette(
        scratchPalette("blanks.pal", "JASC-PAL\r\n0100\r\n2\r\n255   0 0\r\n10 20  30\r\n"));
    // A run of blanks counts as one separator in the bar. The chooser's preview reads the same
    // text differently, as its own test below shows.
    EXPECT_EQ(b.bar.colors()[0], RGBColor(255, 0, 0));
    EXPECT_EQ(b.bar.colors()[1], RGBColor(10, 20, 30));
}

TEST(PaletteBar, AFileThatIsNoPaletteLeavesTheBarAsItWas)
{
    Bar b(40);
    b.bar.LoadPalette(scratchPalette("ramp16.pal", rampPalette(16)));
    const QString broken = scratchPalette("broken.pal", "RIFF\r\n");
    b.bar.LoadPalette(broken);
    // The name changes even though the load is refused, so FileNamePalette() does not tell which
    // file the colours came from.
    EXPECT_EQ(b.bar.FileNamePalette(), broken);
    EXPECT_EQ(b.bar.count(), 16);
    EXPECT_EQ(b.bar.colors()[3], ramp(3));
    // A missing file falls back on the default palette.
    b.bar.LoadPalette(testenv::scratchDir() + "/palettes/missing.pal");
    EXPECT_EQ(b.bar.count(), 64);
}

TEST(PaletteBar, TheOpenButtonLoadsThePaletteChosen)
{
    Bar b(40);
    whenModal<FrmPalette>([](FrmPalette *chooser) {
        const auto items = chooser->File1->findItems("Greys.pal", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        chooser->File1->setCurrentItem(items[0]);
        chooser->CmdOk->click();
    });
    b.bar.CommandOpen->click();
    // The default palette has 64 colours, so 16 shows that the chosen file was loaded.
    EXPECT_EQ(b.bar.count(), 16);
    EXPECT_TRUE(b.bar.FileNamePalette().endsWith("/Palette/Greys.pal"));

    // OK with no file selected names no palette: the bar keeps what it shows.
    whenModal<FrmPalette>([](FrmPalette *chooser) { chooser->CmdOk->click(); });
    b.bar.CommandOpen->click();
    EXPECT_EQ(b.bar.count(), 16);
    EXPECT_TRUE(b.bar.FileNamePalette().endsWith("/Palette/Greys.pal"));
}

// ---- the chooser ----------------------------------------------------------------------------

QStringList listed(const FrmPalette &chooser)
{
    // Names keep their row order, so an index in this list is also a row of File1.
    QStringList names;
    for (int i = 0; i < chooser.File1->count(); ++i)
        names << chooser.File1->item(i)->text();
    return names;
}

TEST(PaletteChooser, ListsThePaletteFilesInOrder)
{
    FrmPalette chooser;
    const QStringList names = listed(chooser);
    // Keeps just the five names looked for, so other files in the folder do not matter. Comparing
    // whole lists then checks presence and order at once.
    QStringList shipped;
    for (const QString &n : names)
        if (QStringList { "Default.pal", "Earth.pal", "Greys.pal", "Pastels.pal", "Web216.pal" }
                .contains(n))
            shipped << n;
    EXPECT_EQ(shipped,
        (QStringList { "Default.pal", "Earth.pal", "Greys.pal", "Pastels.pal", "Web216.pal" }));
    EXPECT_TRUE(chooser.File1->selectedItems().isEmpty());
}

// Colour i has its centre at x = (i % 12) * 9 + 4 and y = (i / 12) * 9 + 4, so index 12 opens the
// second row at (4, 13).
TEST(PaletteChooser, PreviewsTwelveNinePixelCellsARow)
{
    FrmPalette chooser;
    chooser.LoadPalette(scratchPalette("ramp13.pal", rampPalette(13)));
    const QImage &preview = chooser.preview();
    EXPECT_EQ(render::fromQRgb(preview.pixel(4, 4)), ramp(0));
    EXPECT_EQ(render::fromQRgb(preview.pixel(11 * 9 + 4, 4)), ramp(11));
    EXPECT_EQ(render::fromQRgb(preview.pixel(4, 9 + 4)), ramp(12));
    EXPECT_EQ(preview.pixel(9 + 4, 9 + 4), qRgb(255, 255, 255));
}

TEST(PaletteChooser, DoubledBlanksMakeEmptyFieldsInThePreview)
{
    FrmPalette chooser;
    chooser.LoadPalette(
        scratchPalette("blanks.pal", "JASC-PAL\r\n0100\r\n2\r\n255   0 0\r\n10 20  30\r\n"));
    EXPECT_EQ(render::fromQRgb(chooser.preview().pixel(4, 4)), RGBColor(255, 0, 0));
    // Here each blank separates: "10 20  30" splits into 10, 20, an empty field and 30, and the
    // empty third field reads as 0. "255   0 0" still gives (255, 0, 0), as its second and third
    // fields are empty.
    EXPECT_EQ(render::fromQRgb(chooser.preview().pixel(9 + 4, 4)), RGBColor(10, 20, 0));
}

TEST(PaletteChooser, ClickingAFilePreviewsIt)
{
    FrmPalette chooser;
    const auto items = chooser.File1->findItems("Greys.pal", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Changing the current item is enough to load the preview; the test never calls LoadPalette
    // itself.
    chooser.File1->setCurrentItem(items[0]);
    // Greys.pal: black, then (17, 17, 17).
    EXPECT_EQ(chooser.preview().pixel(9 + 4, 4), qRgb(17, 17, 17));
}

TEST(PaletteChooser, TheDeleteKeyRemovesTheSelectedFile)
{
    // The desktop's trash of this test lies in its own scratch folder, in a data folder that
    // does not exist yet.
    qputenv("XDG_DATA_HOME", (testenv::scratchDir() + "/data").toUtf8());
    const QString folder = ProgramFolder::subFolder("Palette");
    // Written before the chooser is built, so that its list already holds the file.
    writeFile(folder, "Doomed.pal", rampPalette(3));
    FrmPalette chooser;
    const int row = int(listed(chooser).indexOf("Doomed.pal"));
    ASSERT_GE(row, 0);
    chooser.File1->setCurrentRow(row);
    // The chooser acts on the release of the key, so no press is sent.
    QTest::keyRelease(chooser.File1, Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(folder + "/Doomed.pal"));
    // Files on the home folder's disk go to the trash in the data folder; others to a trash
    // at the top of their own disk.
    if (QStorageInfo(folder).rootPath() == QStorageInfo(QDir::home()).rootPath()) {
        EXPECT_TRUE(QFile::exists(testenv::scratchDir() + "/data/Trash/files/Doomed.pal"));
    }
    EXPECT_FALSE(listed(chooser).contains("Doomed.pal"));
    ASSERT_EQ(chooser.File1->selectedItems().size(), 1);
    // The selection passes to the file that moves up into the freed row, or to the new last row.
    // Deleting row 4 of 5 leaves 4 files, and min(4, 3) selects row 3.
    EXPECT_EQ(chooser.File1->row(chooser.File1->selectedItems()[0]),
        std::min(row, chooser.File1->count() - 1));
    // The environment belongs to the whole process, so the variable must not outlast this test.
    qunsetenv("XDG_DATA_HOME");
}

TEST(PaletteChooser, OkHandsBackTheSelectedFileAndCancelNothing)
{
    FrmPalette chooser;
    // A marker value: cancelling has to leave the caller's string alone.
    QString path = "untouched";
    whenModal<FrmPalette>([](FrmPalette *d) { d->CmdCancel->click(); });
    EXPECT_EQ(chooser.ShowForm(path), -1);
    EXPECT_EQ(path, "untouched");

    whenModal<FrmPalette>([](FrmPalette *d) {
        d->File1->setCurrentItem(d->File1->findItems("Earth.pal", Qt::MatchExactly).value(0));
        d->CmdOk->click();
    });
    // The same chooser is shown again after a cancel. ShowForm returns 0 for OK and -1 for cancel.
    EXPECT_EQ(chooser.ShowForm(path), 0);
    EXPECT_EQ(path, chooser.folder() + "/Earth.pal");
}

TEST(PaletteChooser, ReleasingOnThePreviewOpensThePickerOnThatColour)
{
    FrmPalette chooser;
    chooser.LoadPalette(scratchPalette("ramp13.pal", rampPalette(13)));
    // Neither a ramp colour nor the -1 of no colour, so it stays recognisable if the picker never
    // opens.
    OleColor shown = -2;
    whenModal<frmColorPicker>([&shown](frmColorPicker *picker) {
        shown = picker->newColor();
        picker->cmdCancel->click();
    });
    QSignalSpy picked(&chooser, &FrmPalette::colorPicked);
    // x = 22 lies in the third cell, index 2. The call returns after the picker has closed, so
    // shown is set by then.
    QTest::mouseRelease(chooser.Picture1, Qt::LeftButton, {}, QPoint(2 * 9 + 4, 4));
    EXPECT_EQ(shown, ramp(2));
    EXPECT_EQ(picked.count(), 0) << "cancelled";

    // OK hands the colour on: the bar that opened the chooser makes it the fill.
    whenModal<frmColorPicker>([](frmColorPicker *picker) { picker->Command1->click(); });
    QTest::mouseRelease(chooser.Picture1, Qt::LeftButton, {}, QPoint(3 * 9 + 4, 4));
    ASSERT_EQ(picked.count(), 1);
    // The picker was confirmed untouched, so it hands back the colour it opened on.
    EXPECT_EQ(picked.at(0).at(0).value<OleColor>(), ramp(3));
}

} // namespace
