// The text tool's shape on a page that is an image: the press, the edit-text dialog (scripted)
// and the text object it adds.
#include "common/recording_ui.h"
#include "document/DrawingFile.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/TextRendering.h"
#include "tools/LmText.h"
#include "tools/ShapeFactory.h"
#include "tools/ShapeHost.h"

#include <gtest/gtest.h>

namespace {

// Drives the text shape through a mouse press on an image page, with recorders standing in for the
// host and the dialog. A test starts a shape, queues the dialog's answer and only then presses,
// because the press consumes the answer before it returns. The shape then ends up in the host's
// added list, in its dropped list, or in neither when the dialog is cancelled. Later tests build
// on this to check zoom, size rounding, and saving and reopening.
class FakeHost final : public ShapeHost
{
public:
    void AddFinishedObject(const ObjectPtr &obj) override { added.push_back(obj); }
    void DropUnfinishedObject(const ObjectPtr &obj) override { dropped.push_back(obj); }
    ObjectList added, dropped;
};

class TextTool : public ::testing::Test
{
protected:
    // A text tool's shape as the tool dispatch starts it, attached to the page.
    std::shared_ptr<LmText> startTool(float zoom = 1)
    {
        auto shape = std::make_shared<LmText>();
        shape->m_Pending.TypeDraw = TypeDraw::Text;
        shape->m_Pending.FillStyle = FillStyle::Transparent;
        // The page is shared by the shapes of a test, so this changes the zoom for those started
        // earlier as well.
        page.view.zoom = zoom;
        shape->setHost(&host);
        shape->setCanvas(&page);
        return shape;
    }
    // The user confirms the dialog with this text and font.
    void answer(const std::string &text, FontSpec font = {}, int16_t alignment = 0)
    {
        // One queued entry answers one dialog. The default font gives Arial 20, as the first test
        // confirms.
        ui->textAnswers.push_back(RecordingUi::TextDialog { font, text, alignment });
    }
    std::vector<PathPoint> pointsOf(const LmText &text) const { return text.path()->points(); }

    // Members are destroyed in reverse order, so the host releases its shapes while the page and
    // the recorder still exist.
    ScopedRecordingUi ui;
    ImageCanvas page { 640, 480 };
    FakeHost host;
};

TEST_F(TextTool, APressPlacesTheTextRightOfAndBelowIt)
{
    auto text = startTool();
    // Colours other than black and white pending: the text takes black on white all the same.
    text->m_Pending.ForeColor = 0x0000FF;
    text->m_Pending.FillColor = 0xFF0000;
    FontSpec font;
    font.Charset = 2;
    answer("Hi", font, 2);
    text->MouseDown(1, 0, 100, 50);

    // The dialog opened on Arial 20 and the pending (empty) text.
    ASSERT_EQ(ui->textDialogs.size(), 1u);
    EXPECT_EQ(ui->textDialogs[0].font.Name, "Arial");
    EXPECT_EQ(ui->textDialogs[0].font.Size, 20);
    EXPECT_EQ(ui->textDialogs[0].text, "");

    ASSERT_EQ(host.added, (ObjectList { text }));
    // Once handed over, the shape is detached from the page.
    EXPECT_EQ(text->canvas(), nullptr);
    const std::vector<PathPoint> points = pointsOf(*text);
    ASSERT_FALSE(points.empty());
    for (const PathPoint &p : points) {
        // The press marks the top left of the text, not its baseline: every outline point lies
        // strictly beyond it.
        EXPECT_GT(p.x, 100);
        EXPECT_GT(p.y, 50);
    }
    // Built from a default font without character set 2, so equality also shows that the character
    // set does not alter the outline.
    const render::TextOutline glyphs = render::TextToPath(FontSpec {}, QPointF(100, 50), "Hi");
    EXPECT_EQ(points, glyphs.points);
    EXPECT_EQ(text->path()->TypePoint(1), PointType::MoveTo);
    // Point numbers start at 1, so the size is the last point's number. The closing flag is
    // combined with the segment type, hence the bit test rather than equality.
    EXPECT_TRUE(text->path()->TypePoint(int(points.size())) & PointType::CloseFigure);
    EXPECT_NE(text->path()->IsClosed, 0);

    EXPECT_EQ(text->ForeColor(), 0x000000);
    EXPECT_EQ(text->FillColor(), 0xFFFFFF);
    EXPECT_EQ(text->TypeDraw(), TypeDraw::Text);
    EXPECT_EQ(text->TextDraw(), "Hi");
    EXPECT_EQ(text->AlingText(), 2);
    EXPECT_EQ(text->Size(), 20);
    EXPECT_EQ(text->Name(), "Arial");
    EXPECT_EQ(text->CurrentX(), 100);
    EXPECT_EQ(text->CurrentY(), 50);
    EXPECT_EQ(text->Charset(), 2);
    const std::string saved = text->Serialization();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(saved.rfind("Text(  IsBox(True) ", 0), 0u) << saved;
    EXPECT_NE(saved.find(" Charset(2) "), std::string::npos) << "the character set is saved";
}

struct OutcomeCase
{
    const char *name;
    std::optional<std::string> text; // nullopt: the dialog is cancelled
    // Cancelling tells the host nothing, while confirming an empty or blank text reports the shape
    // as dropped.
    bool dropped;
};

const OutcomeCase kOutcomes[] = {
    { "CancelAddsNothing", std::nullopt, false },
    { "AnEmptyTextIsNotAdded", "", true },
    { "BlanksAreNotAdded", "  \t ", true },
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextOutcome : public TextTool, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(TextOutcome, NothingJoinsTheDrawing)
{
    const OutcomeCase &c = GetParam();
    auto text = startTool();
    if (c.text)
        answer(*c.text);
    else
        ui->textAnswers.push_back(std::nullopt);
    text->MouseDown(1, 0, 100, 50);
    EXPECT_TRUE(host.added.empty());
    EXPECT_EQ(host.dropped.size(), c.dropped ? 1u : 0u);
    EXPECT_EQ(text->canvas(), nullptr) << "the shape no longer hears the page";
    EXPECT_TRUE(pointsOf(*text).empty());
}

INSTANTIATE_TEST_SUITE_P(Dialog, TextOutcome, ::testing::ValuesIn(kOutcomes),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(TextTool, AtZoom2TheTextIsStoredWhereItShowsAtZoom1)
{
    auto atZoom1 = startTool(1);
    answer("Zoom");
    atZoom1->MouseDown(1, 0, 100, 50);
    // Started only after the first press is finished, since it switches the shared page to zoom 2.
    auto atZoom2 = startTool(2);
    answer("Zoom");
    // Page coordinates are divided by the zoom: (200, 100) / 2 gives the (100, 50) of the first
    // press.
    atZoom2->MouseDown(1, 0, 200, 100);
    ASSERT_EQ(host.added.size(), 2u);
    EXPECT_EQ(pointsOf(*atZoom2), pointsOf(*atZoom1));
    EXPECT_EQ(atZoom2->textAnchor(), QPointF(100, 50));
}

struct SizeCase
{
    float chosen;
    // Halves go to the even neighbour: 10.5 becomes 10, but 11.5 becomes 12.
    int16_t kept;
};

class TextSize : public TextTool, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(TextSize, IsKeptInWholePointsAndTheOutlineHasThatSize)
{
    auto text = startTool();
    FontSpec font;
    font.Size = GetParam().chosen;
    answer("Ag", font);
    text->MouseDown(1, 0, 10, 10);
    EXPECT_EQ(text->Size(), GetParam().kept);
    FontSpec whole;
    whole.Size = GetParam().kept;
    // The outline follows the rounded size, so a chosen 10.5 is drawn at 10 and matches what is
    // stored.
    EXPECT_EQ(pointsOf(*text), render::TextToPath(whole, QPointF(10, 10), "Ag").points);
}

INSTANTIATE_TEST_SUITE_P(Rounding, TextSize,
    ::testing::Values(SizeCase { 10.5f, 10 }, SizeCase { 11.5f, 12 }, SizeCase { 36, 36 }));

TEST_F(TextTool, ATextSurvivesSavingAndOpeningAndDrawsTheSame)
{
    auto text = startTool();
    FontSpec font;
    font.Name = "Liberation Serif";
    font.Size = 28;
    font.Italic = true;
    font.Weight = 700;
    font.Charset = 161;
    // The escapes are UTF-8 bytes, which puts non-ASCII text through the file. A hex escape runs
    // on over further hex digits; the t ends it here, but a letter from a to f would be swallowed.
    answer("Tessary ~ \xc3\xa9t\xc3\xa9", font);
    text->MouseDown(1, 0, 120, 200);
    ASSERT_EQ(host.added.size(), 1u);

    auto scene = tools::NewScene();
    scene->append(text);
    const std::string file = DrawingFile::DrawingText(PageSettings {}, *scene);
    // The parser gets the factory as an argument and builds the shape through it; the cast below
    // proves that it chose a text shape.
    auto reopened = DrawingFile::ParseDrawing(file, &tools::CreateObjectForKeyword).scene;
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->SceneObjects().size(), 1u);
    auto back = std::dynamic_pointer_cast<LmText>(reopened->SceneObjects().front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Serialization(), text->Serialization());
    // The fields are checked one by one as well, because a value missing from both serialized
    // strings would still compare equal.
    EXPECT_EQ(back->TextDraw(), text->TextDraw());
    EXPECT_EQ(back->Name(), "Liberation Serif");
    EXPECT_EQ(back->Size(), 28);
    EXPECT_TRUE(back->Italic());
    EXPECT_EQ(back->Weight(), 700);
    EXPECT_EQ(back->Charset(), 161);
    EXPECT_EQ(pointsOf(*back), pointsOf(*text));
    // A reopened text still knows where it stands.
    EXPECT_EQ(back->textAnchor(), QPointF(120, 200));

    ImageCanvas before(640, 480), after(640, 480);
    // Both scenes go through the same calls on pages of equal size, so a differing pixel can only
    // come from the reopened objects.
    scene->MakeTransformation(1);
    reopened->MakeTransformation(1);
    scene->Draw(before);
    reopened->Draw(after);
    EXPECT_EQ(after.image(), before.image());
    // Without this, two blank pages would pass the comparison above.
    EXPECT_NE(before.image(), ImageCanvas(640, 480).image()) << "the text shows";
}

} // namespace
