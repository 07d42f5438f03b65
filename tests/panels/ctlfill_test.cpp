#include "base/ProgramFolder.h"
#include "common/recording_ui.h"
#include "common/test_env.h"
#include "panels/colorbox.h"
#include "panels/ctlfill.h"
#include "render/Color.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

constexpr OleColor kRed = RGBColor(255, 0, 0);
constexpr OleColor kGreen = RGBColor(0, 255, 0);
constexpr OleColor kBlue = RGBColor(0, 0, 255);

// The colours of a pattern file in scan order (rows, then columns).
std::vector<OleColor> colorsOf(const QString &file)
{
    const QImage image(ProgramFolder::subFolder(QStringLiteral("Pattern")) + "/" + file);
    std::vector<OleColor> colors;
    // Pattern tiles are 8 x 8 pixels, so the scan is fixed to that size.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const OleColor c = render::fromQRgb(image.pixel(x, y));
            // Each colour is kept only where it is first met. The order matters: the first entry
            // is the pattern's colour 1 and the second its colour 2.
            if (std::find(colors.begin(), colors.end(), c) == colors.end())
                colors.push_back(c);
        }
    return colors;
}

// A fresh panel for each test, with both signals recorded. The panel is never shown on screen.
class FillPanel : public ::testing::Test
{
protected:
    // Reads the folder independently of the panel, sorted by name without regard to case, so that
    // an index here is also an index into the panel's list.
    QStringList fileList() const
    {
        return QDir(ProgramFolder::subFolder(QStringLiteral("Pattern")))
            .entryList({ "*.bmp" }, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    int indexOf(const QString &file) const { return int(fileList().indexOf(file)); }
    // The argument list of the last Apply.
    QList<QVariant> lastApply() const { return apply.isEmpty() ? QList<QVariant>() : apply.last(); }

    ScopedRecordingUi recording;
    CtlFill fill;
    // The spies must be declared after the panel, since they connect to it when they are built.
    // Signals sent while the panel itself is being built are therefore not recorded.
    QSignalSpy apply { &fill, &CtlFill::Apply };
    QSignalSpy applyImage { &fill, &CtlFill::ApplyImage };
};

TEST_F(FillPanel, StartsOnTheSolidPageWithTheFirstPatternsColours)
{
    const QStringList files = fileList();
    ASSERT_FALSE(files.isEmpty()) << "the shipped patterns";
    EXPECT_EQ(fill.patternFiles(), files);
    ASSERT_EQ(fill.List1->count(), files.size());
    // The list shows names in lower case without ".bmp".
    EXPECT_EQ(fill.List1->itemText(0), files[0].toLower().chopped(4));
    EXPECT_EQ(fill.List1->currentIndex(), 0);
    const std::vector<OleColor> colors = colorsOf(files[0]);
    ASSERT_GE(colors.size(), 2u);
    // The panel opens on the solid page, yet its current colours already come from the first
    // pattern in the list.
    EXPECT_EQ(fill.Color1(), colors[0]);
    EXPECT_EQ(fill.Color2(), colors[1]);
    EXPECT_EQ(fill.PatternColors, colors);

    EXPECT_EQ(fill.FillStyle(), 0);
    EXPECT_EQ(fill.TypeFill(), 1);
    EXPECT_EQ(fill.TypeGradient(), 0);
    EXPECT_EQ(fill.Blend(), 0);
    EXPECT_EQ(fill.visiblePage(), 1);
    // The starting text has a blank and no decimal; once a blend is set, the label is written in
    // another form, such as "Blend:50.0%".
    EXPECT_EQ(fill.Labelblend->text(), QStringLiteral("Blend: 0%"));
    EXPECT_EQ(fill.HScroll2->maximum(), 254);
    EXPECT_EQ(fill.HScroll2->pageStep(), 10);

    const QStringList styles = { "Solid", "Transparent", "Horizontal Line", "Vertical Line",
        "Upward Diagonal", "Downward Diagonal", "Cross", "Diagonal Cross" };
    ASSERT_EQ(fill.icbFillStyle->count(), styles.size());
    for (int i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(fill.icbFillStyle->itemText(i), styles[i]);
        EXPECT_FALSE(fill.icbFillStyle->itemIcon(i).isNull()) << "every style has its picture";
    }
    EXPECT_EQ(fill.icbFillStyle->currentIndex(), 0);
    EXPECT_EQ(fill.icbFillStyle->toolTip(), QStringLiteral("Solid"));
    ASSERT_EQ(fill.Combo1->count(), 12);
    EXPECT_EQ(fill.Combo1->itemText(0), QStringLiteral("Rect Horiz"));
    EXPECT_EQ(fill.Combo1->itemText(11), QStringLiteral("Tri 4 WayG"));
    EXPECT_EQ(fill.Combo1->currentIndex(), 0);
    EXPECT_EQ(fill.cmdSysColorsFill->toolTip(), QStringLiteral(" System colors "));
}

// FillStyle written from outside: the kind and page it shows.
struct StyleCase
{
    const char *name;
    int16_t style;
    int16_t typeFill;
    int page;
};

// Styles 0 to 7 all belong to the solid kind and are entries of its list; 8, 9 and 10 each have a
// page of their own. The last row expects 3 only because the test starts from the gradient page:
// an unknown style is stored but leaves kind and page alone.
const StyleCase kStyleCases[] = {
    { "SolidShowsTheColourPage", 0, 1, 1 },
    { "DiagonalCrossSelectsItsListEntry", 7, 1, 1 },
    { "PatternShowsThePatternPage", 8, 2, 2 },
    { "GradientShowsTheGradientPage", 9, 3, 3 },
    { "PictureShowsThePicturePage", 10, 4, 4 },
    { "AnotherValueChangesNothingMore", 11, 3, 3 },
};

class FillStyleSetter : public FillPanel, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(FillStyleSetter, ShowsItsPage)
{
    const StyleCase &c = GetParam();
    // Start from the gradient page, so every row has to move (or keep) it.
    fill.setFillStyle(9);
    fill.setFillStyle(c.style);
    EXPECT_EQ(fill.FillStyle(), c.style);
    EXPECT_EQ(fill.TypeFill(), c.typeFill);
    EXPECT_EQ(fill.visiblePage(), c.page);
    // The selector buttons are counted from 0, the pages from 1.
    EXPECT_TRUE(fill.Option[size_t(c.page - 1)]->isChecked());
    if (c.style <= 7) {
        EXPECT_EQ(fill.icbFillStyle->currentIndex(), c.style);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FillStyleSetter, ::testing::ValuesIn(kStyleCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(FillPanel, SelectorsShowTheirPagesWithoutChangingTheKind)
{
    fill.Option[2]->click();
    EXPECT_EQ(fill.visiblePage(), 3);
    // Looking at a page is not choosing it: the kind stays solid.
    EXPECT_EQ(fill.TypeFill(), 1);
    fill.Option[1]->click();
    EXPECT_EQ(fill.visiblePage(), 2);
    // isHidden is asked, not isVisible, because the latter is false for every child of a panel
    // that is not on screen.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fill.Picture[size_t(i)]->isHidden(), i != 1);
}

TEST_F(FillPanel, PatternNameInAnyCaseSelectsThatPattern)
{
    const QStringList files = fileList();
    ASSERT_GE(files.size(), 3);
    const QString wanted = files[2];
    // The style has to be set first, because it decides how the name is read: as a pattern from
    // the list here, but as the path of a picture with style 10.
    fill.setFillStyle(8);
    fill.setNamePattern(wanted.toUpper());
    EXPECT_EQ(fill.List1->currentIndex(), 2);
    EXPECT_EQ(fill.patternFileIndex(), 2);
    // The name is kept exactly as given, although the match ignored its case.
    EXPECT_EQ(fill.NamePattern(), wanted.toUpper());
    EXPECT_EQ(fill.Color1(), colorsOf(wanted)[0]) << "the pattern's colours became current";

    // A name that matches no file leaves the choice as it was.
    fill.setNamePattern(QStringLiteral("no such pattern.bmp"));
    EXPECT_EQ(fill.List1->currentIndex(), 2);
}

TEST_F(FillPanel, NameOfAnExistingFileLoadsThePictureOnOtherPages)
{
    const QString path = testenv::scratchDir() + "/named.bmp";
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(path));
    fill.setFillStyle(10);
    // With the picture style, setting the name also loads the file and writes its path into the
    // text box.
    fill.setNamePattern(path);
    EXPECT_EQ(fill.TextFile->text(), path);
    EXPECT_EQ(fill.PicImage().size(), QSize(20, 10));
}

struct BlendCase
{
    const char *name;
    int16_t value;
    // What the panel keeps after the range check, which can differ from the value passed in.
    int16_t stored;
    const char *label;
};

// The label is the share of 254 with one decimal: 127 / 254 is 50.0% and 1 / 254 is 0.39%, shown
// as 0.4%. A value outside the range becomes 254 on either side, so -5 gives full blend and not 0.
const BlendCase kBlendCases[] = {
    { "Half", 127, 127, "Blend:50.0%" },
    { "Full", 254, 254, "Blend:100.0%" },
    { "AboveTheRangeBecomesFull", 300, 254, "Blend:100.0%" },
    { "BelowTheRangeBecomesFull", -5, 254, "Blend:100.0%" },
    { "OneStep", 1, 1, "Blend:0.4%" },
};

class BlendSetter : public FillPanel, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendSetter, SetsTheScrollBarAndItsLabel)
{
    const BlendCase &c = GetParam();
    fill.setBlend(c.value);
    EXPECT_EQ(fill.Blend(), c.stored);
    EXPECT_EQ(fill.HScroll2->value(), c.stored);
    EXPECT_EQ(fill.Labelblend->text(), QString::fromLatin1(c.label));
}

INSTANTIATE_TEST_SUITE_P(Table, BlendSetter, ::testing::ValuesIn(kBlendCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(FillPanel, ColourPageAppliesItsStyleAndColour)
{
    // "Diagonal Cross" with a colour chosen in the box.
    recording->chosenColors = { kRed };
    fill.cmdSysColorsFill->click();
    EXPECT_EQ(fill.PicFillColor->color(), kRed);
    // The chosen colour stays in the page's own box until the page is applied.
    EXPECT_EQ(fill.Color1(), fill.PatternColors[0]) << "choosing only changes the box";
    fill.icbFillStyle->setCurrentIndex(7);
    EXPECT_EQ(fill.icbFillStyle->toolTip(), QStringLiteral("Diagonal Cross"));
    fill.setBlend(20);
    fill.CommandFill->click();
    ASSERT_EQ(apply.size(), 1);
    // The order of the arguments: kind, style, colour 1, colour 2, pattern name, gradient type,
    // blend. A solid fill sends 0 for colour 2 and an empty name.
    EXPECT_EQ(lastApply(),
        QList<QVariant>({ QVariant::fromValue<int16_t>(1), QVariant::fromValue<int16_t>(7),
            QVariant::fromValue<OleColor>(kRed), QVariant::fromValue<OleColor>(0),
            QVariant::fromValue(QString()), QVariant::fromValue<int16_t>(0),
            QVariant::fromValue<int16_t>(20) }));
    // Applying also writes the sent values back into the panel, so the colour 2 that came from the
    // pattern is lost here.
    EXPECT_EQ(fill.Color2(), 0);
    EXPECT_EQ(fill.PicturePat2->color(), 0) << "the boxes show the colours";
}

TEST_F(FillPanel, CancelledChooserLeavesTheBoxAsItWas)
{
    const OleColor before = fill.PicFillColor->color();
    // No colour was queued for the chooser, which stands for the user cancelling it.
    fill.cmdSysColorsFill->click();
    ASSERT_EQ(recording->colorStarts.size(), 1u);
    EXPECT_EQ(recording->colorStarts[0], before) << "the chooser starts at the box's colour";
    EXPECT_EQ(fill.PicFillColor->color(), before);
}

TEST_F(FillPanel, PatternPageAppliesTheFileNameAsOnDisk)
{
    const QStringList files = fileList();
    // The last file, so that with more than one pattern the choice differs from the starting one.
    const int k = int(files.size()) - 1;
    fill.Option[1]->click();
    fill.List1->setCurrentIndex(k);
    EXPECT_EQ(fill.List1->currentText(), files[k].toLower().chopped(4));
    fill.CommandPattern->click();
    ASSERT_EQ(apply.size(), 1);
    const QList<QVariant> args = lastApply();
    const std::vector<OleColor> colors = colorsOf(files[k]);
    EXPECT_EQ(args[0].value<int16_t>(), 2);
    EXPECT_EQ(args[1].value<int16_t>(), 8);
    EXPECT_EQ(args[2].value<OleColor>(), colors[0]);
    // A pattern of a single colour uses it for both colours.
    EXPECT_EQ(args[3].value<OleColor>(), colors.size() > 1 ? colors[1] : colors[0]);
    // The list text is in lower case and has no extension, so the name sent has to come from the
    // file list and not from the text.
    EXPECT_EQ(args[4].toString(), files[k]) << "with its extension, case as on disk";
    EXPECT_EQ(fill.NamePattern(), files[k]);
}

TEST_F(FillPanel, PatternPreviewIsCoveredWithWholeTiles)
{
    const QImage &tile = fill.patternImage();
    const QImage &preview = fill.Image();
    ASSERT_EQ(tile.size(), QSize(8, 8));
    // The steps 5 and 3 share no factor with 8, so the samples move through different rows and
    // columns of the tile instead of meeting the same ones again.
    for (int y = 0; y < preview.height(); y += 5)
        for (int x = 0; x < preview.width(); x += 3)
            ASSERT_EQ(preview.pixel(x, y), tile.pixel(x % 8, y % 8)) << x << "," << y;
}

TEST_F(FillPanel, RecolouredPatternColoursMergeAndChangeTogether)
{
    // A copy, because the recolouring below changes the panel's own list.
    const std::vector<OleColor> colors = fill.PatternColors;
    ASSERT_GE(colors.size(), 2u);
    const OleColor first = colors[0], second = colors[1];

    // Colour 1 becomes colour 2: one colour is left in the pattern.
    recording->chosenColors = { second };
    fill.CommandColor1->click();
    EXPECT_EQ(fill.Color1(), second);
    // The entry is overwritten and not removed, so the list now holds the same colour twice.
    EXPECT_EQ(fill.PatternColors[0], second);
    EXPECT_EQ(fill.PicturePat1->color(), second);
    int seconds = 0;
    for (const auto &row : fill.PatternPixels)
        for (OleColor c : row) {
            // No pixel may keep the old colour, or a later recolouring would miss it.
            EXPECT_NE(c, first);
            seconds += c == second;
        }
    EXPECT_GT(seconds, 0);

    // Colour 2 now recolours both.
    recording->chosenColors = { kGreen };
    fill.CommandColor2->click();
    EXPECT_EQ(fill.Color2(), kGreen);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Reads the file again, since only the original pixel tells whether this place had one
            // of the two merged colours.
            const OleColor was = render::fromQRgb(
                QImage(ProgramFolder::subFolder("Pattern") + "/" + fill.patternFiles()[0])
                    .pixel(x, y));
            if (was == first || was == second) {
                EXPECT_EQ(fill.PatternPixels[size_t(y)][size_t(x)], kGreen);
                EXPECT_EQ(render::fromQRgb(fill.patternImage().pixel(x, y)), kGreen);
            }
        }
    // The preview shows the recoloured tile.
    EXPECT_EQ(fill.Image().pixel(9, 9), fill.patternImage().pixel(1, 1));

    // The same colour again changes nothing.
    recording->chosenColors = { kGreen };
    // A QImage copy shares its data until one side is written to, so this keeps the old picture
    // even if the panel repaints.
    const QImage before = fill.patternImage();
    fill.CommandColor2->click();
    EXPECT_EQ(fill.patternImage(), before);
}

TEST_F(FillPanel, GradientPageAppliesTheChosenTypeAndPreviewsIt)
{
    // The answers are used up in order: red for the first button, blue for the second.
    recording->chosenColors = { kRed, kBlue };
    fill.CommandGrd1->click();
    fill.CommandGrd2->click();
    EXPECT_EQ(fill.Color1(), kRed);
    EXPECT_EQ(fill.Color2(), kBlue);
    fill.Combo1->setCurrentIndex(0); // "Rect Horiz": colour 1 at the left, colour 2 at the right
    const QImage &preview = fill.gradientPreview();
    const int mid = preview.height() / 2;
    EXPECT_EQ(render::fromQRgb(preview.pixel(0, mid)), kRed);
    // Only nearly blue is asked for, as the last column of a ramp need not reach the end colour
    // exactly.
    EXPECT_GT(qBlue(preview.pixel(preview.width() - 1, mid)), 240);
    EXPECT_LT(qRed(preview.pixel(preview.width() - 1, mid)), 15);

    fill.Combo1->setCurrentIndex(5);
    // The gradient type is simply the index in the list, which is also what the signal carries.
    EXPECT_EQ(fill.TypeGradient(), 5);
    fill.setBlend(100);
    fill.CommandGrd->click();
    ASSERT_EQ(apply.size(), 1);
    const QList<QVariant> args = lastApply();
    EXPECT_EQ(args[0].value<int16_t>(), 3);
    EXPECT_EQ(args[1].value<int16_t>(), 9);
    EXPECT_EQ(args[2].value<OleColor>(), kRed);
    EXPECT_EQ(args[3].value<OleColor>(), kBlue);
    EXPECT_EQ(args[5].value<int16_t>(), 5);
    EXPECT_EQ(args[6].value<int16_t>(), 100);
    // Sending the fill leaves the gradient page open.
    EXPECT_EQ(fill.visiblePage(), 3);
}

// Colours set elsewhere (a dropped fill, the colour page's Apply) show in the gradient preview
// at once, as its Apply would send them.
TEST_F(FillPanel, GradientPreviewFollowsColoursSetElsewhere)
{
    fill.Combo1->setCurrentIndex(0);
    fill.setColor1(kRed);
    fill.setColor2(kBlue);
    // Held by reference on purpose: the last check reads the same image after the panel has
    // repainted it.
    const QImage &preview = fill.gradientPreview();
    const int mid = preview.height() / 2;
    EXPECT_EQ(render::fromQRgb(preview.pixel(0, mid)), kRed);
    EXPECT_GT(qBlue(preview.pixel(preview.width() - 1, mid)), 240);
    fill.CommandFill->click(); // sends colour 2 as black
    EXPECT_EQ(fill.Color2(), 0);
    // The right end has gone from blue to black without any visit to the gradient page.
    EXPECT_LT(qBlue(preview.pixel(preview.width() - 1, mid)), 15);
}

TEST_F(FillPanel, GradientTypeFromOutsideSelectsAndRepaints)
{
    // With both ends green, any mixture of them is green too, so the pixel check holds whatever
    // shape type 8 draws.
    fill.setColor1(kGreen);
    fill.setColor2(kGreen);
    fill.setTypeGradient(8);
    EXPECT_EQ(fill.Combo1->currentIndex(), 8);
    EXPECT_EQ(render::fromQRgb(fill.gradientPreview().pixel(36, 36)), kGreen);
    // A type no list entry stands for is kept, with nothing selected.
    fill.setTypeGradient(40);
    EXPECT_EQ(fill.TypeGradient(), 40);
    // The list has entries 0 to 11. For a type such as 40 the selection is cleared, so that no
    // wrong name is shown.
    EXPECT_EQ(fill.Combo1->currentIndex(), -1);
}

TEST_F(FillPanel, PicturePageLoadsAFileAndAppliesIt)
{
    const QString folder = ProgramFolder::ensureSubFolder(QStringLiteral("Object"));
    const QString path = folder + "/picture.bmp";
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(path));

    // The answer the file dialog will give.
    recording->chosenFile = path.toStdString();
    fill.Option[3]->click();
    fill.CommandPicture->click();
    ASSERT_EQ(recording->fileRequests.size(), 1u);
    // The dialog must open in the program's Object folder.
    EXPECT_EQ(QString::fromStdString(recording->fileRequests[0].folder), folder);
    EXPECT_EQ(recording->fileRequests[0].filter, "Bitmap Files (bmp) (*.bmp)");
    EXPECT_EQ(fill.TextFile->text(), path);
    EXPECT_EQ(fill.PicImage().size(), QSize(30, 20));

    fill.setBlend(50);
    fill.Command3->click();
    // A picture goes out through its own signal, which carries the loaded image along with the
    // path.
    ASSERT_EQ(applyImage.size(), 1);
    const QList<QVariant> args = applyImage.last();
    EXPECT_EQ(args[0].value<int16_t>(), 4);
    EXPECT_EQ(args[1].value<int16_t>(), 10);
    EXPECT_EQ(args[2].toString(), path);
    EXPECT_EQ(args[3].value<QImage>().pixel(5, 5), qRgb(10, 200, 30));
    EXPECT_EQ(args[4].value<int16_t>(), 50);
    // Style and name are taken over by the apply itself; up to then only the text box and the
    // previews had changed.
    EXPECT_EQ(fill.FillStyle(), 10);
    EXPECT_EQ(fill.NamePattern(), path);
    EXPECT_TRUE(apply.isEmpty());
}

TEST_F(FillPanel, PicturePageWithoutAFileSendsNothing)
{
    // The dialog cancelled: nothing changes.
    fill.CommandPicture->click();
    // No file was set as the dialog's answer, which counts as cancelling.
    EXPECT_TRUE(fill.TextFile->text().isEmpty());
    // A path to no file, or to a file that is no picture.
    fill.TextFile->setText(testenv::scratchDir() + "/missing.bmp");
    // The path is checked when applying: the text box can hold anything, and a name without a file
    // must not reach the canvas.
    fill.Command3->click();
    EXPECT_TRUE(applyImage.isEmpty());
    const QString junk = testenv::scratchDir() + "/junk.bmp";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a bitmap");
    // Closing writes the buffered bytes out, so that the panel reads the finished file.
    f.close();
    fill.LoadPicture(junk);
    // The path is shown even though the file could not be read as a picture.
    EXPECT_EQ(fill.TextFile->text(), junk);
    EXPECT_TRUE(fill.PicImage().isNull()) << "the pictures stay as they were";
}

} // namespace
