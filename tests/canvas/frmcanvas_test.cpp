/*
 * These tests drive the page setup dialog through its own widgets and then compare the text it
 * shows with the page size it stores in pixels. A table of click sequences covers unit changes and
 * preset rows, and separate tests cover typed text, closing at once and the colour button.
 * Resolution is fixed at 96 dots per inch before units are involved, so the expected numbers do
 * not depend on the screen.
 */
#include "canvas/frmcanvas.h"
#include "common/recording_ui.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct UnitCase
{
    const char *name;
    std::vector<int> steps; // >= 0: choose that unit; < 0: pick preset row (-1 - row)
    const char *width, *height;
    float storedWidth, storedHeight;
};

// The stored pixels follow the rounded text. 640 / 96 is 6.6667 inches, shown as 6.67, which reads
// back as 6.67 * 96 = 640.32; in millimetres that shows as 169.42 and reads back as 640.33.
// Returning to pixels shows 640 and drops the fraction.
const UnitCase kUnitCases[] = {
    { "PixelsAtStart", {}, " 640", " 480", 640, 480 },
    { "Inches", { FrmCanvas::Inches }, "6.67", "5", 640.32f, 480 },
    { "InchesThenMillimeters", { FrmCanvas::Inches, FrmCanvas::Millimeters }, "169.42", "127",
        640.33f, 480 },
    { "BackToPixelsRoundsAway", { FrmCanvas::Inches, FrmCanvas::Pixels }, "640", "480", 640, 480 },
    { "PresetInInches", { FrmCanvas::Inches, -1 - 2 }, "8.33", "6.25", 799.68f, 600 },
    { "PresetInPixels", { -1 - 4 }, "1280", "1024", 1280, 1024 },
};

class PageSetupUnits : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(PageSetupUnits, ShowsTheSizeInTheChosenUnitAndKeepsPixels)
{
    const UnitCase &c = GetParam();
    FrmCanvas dialog;
    dialog.setDotsPerInch(96);
    dialog.load(640, 480, 0xFFFFFF);
    // Steps run in order because each conversion starts from the previous one's rounding. The
    // offset of one lets row 0 be negative too: -3 decodes to row 2.
    for (int step : c.steps) {
        if (step >= 0)
            dialog.OptionType[size_t(step)]->click();
        else
            dialog.List1->setCurrentRow(-1 - step);
    }
    EXPECT_EQ(dialog.TxtWidth->text().toStdString(), c.width);
    EXPECT_EQ(dialog.TxtHeight->text().toStdString(), c.height);
    EXPECT_NEAR(dialog.PageWidthPx, c.storedWidth, 0.001);
    EXPECT_NEAR(dialog.PageHeightPx, c.storedHeight, 0.001);
}

INSTANTIATE_TEST_SUITE_P(FrmCanvas, PageSetupUnits, ::testing::ValuesIn(kUnitCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(PageSetupDialog, TypedSizesAreReadInTheUnitAndNonNumbersIgnored)
{
    FrmCanvas dialog;
    dialog.setDotsPerInch(96);
    dialog.load(640, 480, 0);
    dialog.OptionType[FrmCanvas::Millimeters]->click();
    // 254 mm is 10 inches, so 960 pixels at 96 dots per inch. The text "wide" below must leave
    // that value standing.
    dialog.TxtWidth->setText("254");
    EXPECT_FLOAT_EQ(dialog.PageWidthPx, 960);
    dialog.TxtWidth->setText("wide");
    EXPECT_FLOAT_EQ(dialog.PageWidthPx, 960);
}

TEST(PageSetupDialog, ClosedAtOnceGivesBackWhatItGot)
{
    ScopedRecordingUi recording;
    FrmCanvas dialog;
    float width = 640, height = 480;
    std::string image = "old.bmp";
    OleColor color = 0x123456;
    // Queued before ShowForm blocks, so the click arrives once the dialog's event loop runs.
    QTimer::singleShot(0, dialog.ComOk, &QPushButton::click);
    EXPECT_EQ(dialog.ShowForm(width, height, image, color), 0);
    EXPECT_FLOAT_EQ(width, 640);
    EXPECT_FLOAT_EQ(height, 480);
    EXPECT_EQ(color, 0x123456);
    EXPECT_TRUE(image.empty());
}

// Colour chooser that confirms a fixed colour.
class ConfirmingUi : public RecordingUi
{
public:
    bool chooseColor(OleColor &color) override
    {
        startedWith = color;
        color = 0x00FF00;
        return true;
    }
    OleColor startedWith = -1;
};

TEST(PageSetupDialog, ColourButtonAsksTheColourChooserAndEscapeDoesNotClose)
{
    auto ui = std::make_unique<ConfirmingUi>();
    ConfirmingUi *chooser = ui.get();
    // Ownership moves to the installed services, so the raw pointer is valid until the previous
    // services are put back at the end; read it before then.
    auto previous = installUiServices(std::move(ui));
    FrmCanvas dialog;
    dialog.load(640, 480, 0x0000FF);
    dialog.cmdColor->click();
    EXPECT_EQ(chooser->startedWith, 0x0000FF);
    EXPECT_EQ(dialog.color(), 0x00FF00);
    dialog.show();
    // Qt's dialogs answer Escape by calling reject(), so calling it directly tests the key without
    // needing keyboard focus.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    installUiServices(std::move(previous));
}

} // namespace
