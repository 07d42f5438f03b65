// The text tool and text editing through the real canvas widget: a press places a text through
// the (scripted) edit-text dialog, a double click on a text edits it.
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "common/recording_ui.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "tools/LmText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Places and edits texts through a real DrawControl, with Qt events sent straight to its page
// widget and the edit-text dialog answered from a queue. A test queues an answer, sends a click or
// double click, then checks the scene, the undo history and the dialogs recorded. The answer has
// to be queued before the event that opens the dialog, because the events are delivered
// synchronously and the dialog is over when the helper returns. With the queue empty the dialog
// counts as cancelled, which some tests rely on.
class TextTools : public ::testing::Test
{
protected:
    // A wait that fails here is fatal, so googletest skips the test body instead of sending mouse
    // events to a window that is not up.
    void SetUp() override
    {
        control = std::make_unique<DrawControl>(editor);
        control->resize(700, 500);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        page().setFocus();
    }
    // The control goes first, while the editor and the state it was built on still live.
    void TearDown() override { control.reset(); }

    PageSurface &page() const { return control->PicCanvas(); }
    const ObjectList &objects() const { return state.RootScene->SceneObjects(); }

    // The button that causes the event is the left one; held is what is down after it, so a press
    // passes LeftButton and a release NoButton. sendEvent returns once the handlers have run, so a
    // test can check the result on the next line.
    void send(QEvent::Type type, QPoint p, Qt::MouseButtons held)
    {
        QMouseEvent event(type, p, page().mapToGlobal(p), Qt::LeftButton, held, {});
        QApplication::sendEvent(&page(), &event);
    }
    void click(QPoint p)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    // As the window system reports a double click: press, release, double click, release.
    void doubleClick(QPoint p)
    {
        // The first click gets its ordinary handling, such as selecting, before the double click
        // arrives in place of a second press.
        click(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    // The 0 is the alignment. A test that needs another one pushes its own TextDialog.
    void answer(const std::string &text, FontSpec font = {})
    {
        recording->textAnswers.push_back(RecordingUi::TextDialog { font, text, 0 });
    }
    // The text tool chosen with its key and a text placed with a click at p (canvas pixels).
    std::shared_ptr<LmText> placeText(QPoint p, const std::string &text)
    {
        // The key has to come before the click, since it chooses the tool that the click uses.
        QTest::keyClick(&page(), Qt::Key_T);
        answer(text);
        click(p);
        if (objects().empty())
            return nullptr;
        // The newest object is the last in the list; the cast gives null if it is not an LmText,
        // so callers check the result.
        return std::dynamic_pointer_cast<LmText>(objects().back());
    }
    // A pixel of the text's ink on the page, found left to right.
    QPoint inkOf(lmnObject &text) const
    {
        // Scans column by column, so the result is the topmost dark pixel of the leftmost column
        // that has one. Gray below 64 leaves out the light page and pale edge pixels; the text
        // must therefore be dark and already drawn into the page's buffer.
        float l = 0, t = 0, r = 0, b = 0;
        text.Bound(l, t, r, b); // canvas pixels
        for (int x = int(l); x <= int(r); ++x)
            for (int y = int(t); y <= int(b); ++y)
                if (qGray(page().buffer().pixel(x, y)) < 64)
                    return { x, y };
        // This failure does not stop the test: the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no ink";
        return {};
    }
    // Cuts the outline's coordinates to whole numbers, because the stored path points it is
    // compared with are integers.
    static std::vector<PathPoint> outline(const FontSpec &font, QPointF at, const std::string &s)
    {
        const PointList p = LmText::outline(font, at, s);
        std::vector<PathPoint> points;
        for (int i = 0; i < p.count(); ++i)
            points.push_back({ int32_t(p.x[size_t(i)]), int32_t(p.y[size_t(i)]) });
        return points;
    }

    // The order of these members matters: the editor takes a reference to a state that must exist
    // first, and members are destroyed in reverse, the control before what it uses.
    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
};

TEST_F(TextTools, AClickPlacesATextAndTheArrowComesBack)
{
    auto text = placeText({ 100, 50 }, "Hi");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(text->path()->points(), outline({}, { 100, 50 }, "Hi"));
    EXPECT_EQ(control->tools().currentTool(), ToolDispatch::Arrow);
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_TRUE(state.IsDirty);
    // The history starts at 1, as the cancel test shows, so placing a text adds one step.
    EXPECT_EQ(state.UndoHistory->count(), 2);
    const QPoint ink = inkOf(*text);
    // Ink to the right of and below the click means that the click marks the text's top left, not
    // its baseline.
    EXPECT_GT(ink.x(), 100);
    EXPECT_GT(ink.y(), 50);
}

TEST_F(TextTools, AfterCancelThePageIsDeafUntilAToolIsChosen)
{
    QTest::keyClick(&page(), Qt::Key_T);
    click({ 100, 50 }); // nothing scripted: the dialog is cancelled
    EXPECT_TRUE(objects().empty());
    // This answer stays queued, since the next click opens no dialog. It is used up by the last
    // click, after the tool is chosen again.
    answer("never");
    click({ 200, 50 });
    EXPECT_EQ(recording->textDialogs.size(), 1u) << "no second dialog";
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(state.UndoHistory->count(), 1);
    EXPECT_FALSE(state.IsDirty);
    QTest::keyClick(&page(), Qt::Key_T);
    click({ 200, 50 });
    EXPECT_EQ(objects().size(), 1u) << "the tool chosen again works";
}

struct EditCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    float zoom;
    bool reopened; // saved, opened again, then edited
};

const EditCase kEdits[] = {
    { "Zoom1", 1, false },
    { "Zoom2", 2, false },
    { "AfterSavingAndOpening", 1, true },
};

class TextEditing : public TextTools, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(TextEditing, ADoubleClickChangesTheTextAndItsOutlineInPlace)
{
    const EditCase &c = GetParam();
    control->setZoomFactor(c.zoom);
    // At zoom 2 the click at (200, 100) is the drawing point (100, 50), so one expected outline
    // serves every row.
    ASSERT_NE(placeText({ int(100 * c.zoom), int(50 * c.zoom) }, "Hi"), nullptr);
    if (c.reopened) {
        // The directory is removed at the end of this block, so the edit below works on the opened
        // document without its file.
        QTemporaryDir dir;
        const std::string file = dir.filePath(QStringLiteral("text.vemo")).toStdString();
        ASSERT_TRUE(editor.SaveDraw(file, "text.vemo"));
        ASSERT_TRUE(editor.OpenDraw(file, "text.vemo"));
        control->Redraw();
    }
    ASSERT_EQ(objects().size(), 1u);
    // Taken from the scene and not from placeText, because opening the file may have put another
    // object in its place.
    const ObjectPtr text = objects().front();
    // Counted after the optional save and open, so that the check below measures the edit alone.
    const int steps = state.UndoHistory->count();

    FontSpec bigger;
    bigger.Size = 36;
    bigger.Italic = true;
    answer("Hello", bigger);
    doubleClick(inkOf(*text));

    // One dialog from placing and one from editing; the first click of the double click must not
    // open another.
    ASSERT_EQ(recording->textDialogs.size(), 2u);
    EXPECT_EQ(recording->textDialogs[1].text, "Hi");
    EXPECT_EQ(recording->textDialogs[1].font.Size, 20);
    EXPECT_EQ(text->TextDraw(), "Hello");
    EXPECT_EQ(text->Size(), 36);
    EXPECT_TRUE(text->Italic());
    auto shape = std::dynamic_pointer_cast<LmText>(text);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->path()->points(), outline(bigger, { 100, 50 }, "Hello"))
        << "the new outline stands where the old one stood";
    EXPECT_TRUE(state.IsDirty);
    // The new wording, size and italics together make a single undo step.
    EXPECT_EQ(state.UndoHistory->count(), steps + 1);
    EXPECT_FALSE(text->Selected());
    // Undo brings the old text back.
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(objects().front()->TextDraw(), "Hi");
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEditing, ::testing::ValuesIn(kEdits),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(TextTools, CancellingTheEditChangesNothing)
{
    auto text = placeText({ 100, 50 }, "Hi");
    ASSERT_NE(text, nullptr);
    // A copy, so a change to the path would show in the comparison below.
    const auto points = text->path()->points();
    doubleClick(inkOf(*text));
    EXPECT_EQ(recording->textDialogs.size(), 2u);
    EXPECT_EQ(text->TextDraw(), "Hi");
    EXPECT_EQ(text->path()->points(), points);
    EXPECT_EQ(state.UndoHistory->count(), 2);
}

TEST_F(TextTools, EditingATextToNothingTakesItAway)
{
    auto text = placeText({ 100, 50 }, "Hi");
    ASSERT_NE(text, nullptr);
    // An empty answer is an accepted one, unlike a cancel: it removes the text, and as an undoable
    // step.
    answer("");
    doubleClick(inkOf(*text));
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(state.ActiveObject, nullptr);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(objects().size(), 1u);
}

// The dialog opens showing the frame's alignment and the frame takes the one chosen there.
TEST_F(TextTools, AFrameIsPickedInsideAndTakesTheAlignmentChosenForIt)
{
    auto frame = std::make_shared<LmText>();
    lmnDraw &path = *frame->path();
    path.setTypeDraw(TypeDraw::TextFrame);
    path.setAlingText(2);
    path.setTextDraw("Frame");
    path.IsClosed = vb::True;
    const std::vector<PathPoint> corners
        = { { 100, 100 }, { 300, 100 }, { 300, 200 }, { 100, 200 } };
    // The points are made first and then filled in; their indices start at 1, so point 1 takes
    // corners[0], (100, 100).
    path.setNumPoints(4);
    for (int i = 1; i <= 4; ++i) {
        path.setX(i, corners[size_t(i - 1)].x);
        path.setY(i, corners[size_t(i - 1)].y);
        path.setTypePoint(i, i == 1 ? PointType::MoveTo : PointType::LineTo);
    }
    // The frame goes into the scene directly and not through a tool, so the test asks for the
    // redraw itself.
    state.RootScene->append(frame);
    control->Redraw();

    FontSpec font;
    font.Size = 12;
    recording->textAnswers.push_back(RecordingUi::TextDialog { font, "Framed text", 1 });
    doubleClick({ 230, 170 }); // well inside, away from its text and its invisible border
    ASSERT_EQ(recording->textDialogs.size(), 1u);
    EXPECT_EQ(recording->textDialogs[0].alignment, 2);
    EXPECT_EQ(frame->TextDraw(), "Framed text");
    EXPECT_EQ(frame->Size(), 12);
    EXPECT_EQ(frame->AlingText(), 1);
    EXPECT_EQ(frame->path()->points(), corners);
}

TEST_F(TextTools, ADoubleClickBelongsToTheShapeBeingBuilt)
{
    auto text = placeText({ 100, 50 }, "Hi");
    ASSERT_NE(text, nullptr);
    const QPoint ink = inkOf(*text);
    // Makes the text active first, so the test shows that the chosen box tool wins even over an
    // active text under the pointer.
    click(ink);
    ASSERT_EQ(state.ActiveObject, text);
    QTest::keyClick(&page(), Qt::Key_R);
    answer("never");
    doubleClick(ink);
    EXPECT_EQ(recording->textDialogs.size(), 1u) << "the box tool's clicks open no dialog";
    EXPECT_EQ(text->TextDraw(), "Hi");
}

TEST_F(TextTools, EditTextWorksOnTheActiveTextOnly)
{
    auto text = placeText({ 100, 50 }, "Hi");
    // Placing a text leaves nothing active, so the dialog count stays at the one from placing.
    ASSERT_NE(text, nullptr);
    // Nothing active yet: the command asks nothing.
    EXPECT_FALSE(control->tools().EditText());
    EXPECT_EQ(recording->textDialogs.size(), 1u);
    click(inkOf(*text));
    answer("Ho");
    EXPECT_TRUE(control->tools().EditText());
    EXPECT_EQ(text->TextDraw(), "Ho");
}

} // namespace
