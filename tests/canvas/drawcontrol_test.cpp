/*
 * Drives the canvas widget from outside: page layout and scroll bars, zoom limits, repainting
 * around undo, opening files, stored settings, and the hand-over of mouse and key events to a
 * shape tool. A test changes the control or the scene, then reads the result back from the page
 * image, from the EditorState that the control shares with its Editor, or from the signals sent.
 * The layout numbers all follow from one control size, 700 by 500, which leaves 696 by 496 for the
 * page. Tests that simulate the mouse show the control first and wait until its window is exposed.
 */
#include "base/ConversionError.h"
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "common/test_env.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "render/Color.h"
#include "tools/ShapeObject.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The control is sized and laid out here but not shown, which is enough for layout, painting and
// state. A test that needs window events shows it itself.
class DrawControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<DrawControl>(editor);
        control->resize(700, 500);
        // Qt holds back the resize event of a widget that is not on show, so the layout for the
        // new size is run by hand.
        control->LayoutPage();
    }
    // The control is destroyed while the editor and the state it works on still exist.
    void TearDown() override { control.reset(); }
    // Asks isHidden, not isVisible: with the control itself not shown, isVisible would be false
    // for its bars whatever the layout decided.
    bool shown(const QWidget &w) const { return !w.isHidden(); }

    // The order of these members matters: the editor is built on the state and the control on the
    // editor, and they are destroyed in reverse.
    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
};

struct LayoutCase
{
    // Becomes part of the test's name, so it must be unique and hold letters, digits and
    // underscores alone.
    const char *name;
    float zoom;
    QSize surface;
    // Where the page's top left corner lies within the control, in pixels.
    int pageLeft, pageTop;
    bool bars;
    int hMax, vMax; // only when bars show
};

// At zoom 1 the page fits and is centred: (696 - 640) / 2 = 28 and (496 - 480) / 2 = 8. At zoom 2
// it starts 20 pixels in and may scroll to 696 - 1280 - 40 = -624 across and 496 - 960 - 40 = -504
// down.
const LayoutCase kLayoutCases[] = {
    { "Zoom1PageFitsAndIsCentred", 1.0f, { 640, 480 }, 28, 8, false, 0, 0 },
    { "Zoom2ScrollsFromTwentyPixelsIn", 2.0f, { 1280, 960 }, 20, 20, true, 696 - 1280 - 40,
        496 - 960 - 40 },
};

class DrawControlLayout : public DrawControlTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// Checks a zoom from both sides: the widget's size, its drawing surface and its position must
// agree with what the control reports and with the zoom kept in the shared state.
TEST_P(DrawControlLayout, PlacesPageAndScrollBars)
{
    const LayoutCase &c = GetParam();
    control->setZoomFactor(c.zoom);
    EXPECT_EQ(control->PicCanvas().size(), c.surface);
    EXPECT_EQ(control->PicCanvas().surfaceSize(), c.surface);
    EXPECT_EQ(control->PageLeft(), c.pageLeft);
    EXPECT_EQ(control->PageTop(), c.pageTop);
    EXPECT_EQ(control->PicCanvas().pos(), QPoint(c.pageLeft, c.pageTop));
    EXPECT_FLOAT_EQ(state.CurrentZoom, c.zoom);
    EXPECT_EQ(shown(control->horizontalBar()), c.bars);
    EXPECT_EQ(shown(control->verticalBar()), c.bars);
    EXPECT_EQ(shown(control->cornerButton()), c.bars);
    // Without bars the scroll ranges mean nothing, so the row ends here.
    if (!c.bars)
        return;
    EXPECT_EQ(control->hScrollMin(), 20);
    EXPECT_EQ(control->hScrollMax(), c.hMax);
    EXPECT_EQ(control->vScrollMin(), 20);
    EXPECT_EQ(control->vScrollMax(), c.vMax);
    EXPECT_EQ(control->horizontalBar().value(), 20);
    // The bars are 16 pixels thick and stop short of each other, which leaves the square at (680,
    // 480) for the corner button.
    EXPECT_EQ(control->horizontalBar().geometry(), QRect(0, 496 - 16, 696 - 16, 16));
    EXPECT_EQ(control->verticalBar().geometry(), QRect(696 - 16, 0, 16, 496 - 16));
    EXPECT_EQ(control->cornerButton().pos(), QPoint(680, 480));
}

INSTANTIATE_TEST_SUITE_P(Page, DrawControlLayout, ::testing::ValuesIn(kLayoutCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DrawControlTest, ScrollBarsMoveThePageAndTheCornerButtonCentresThem)
{
    control->setZoomFactor(2.0f);
    // A bar's value is the page's position itself, not a distance scrolled, so scrolling right
    // makes it smaller.
    control->horizontalBar().setValue(-100);
    EXPECT_EQ(control->PageLeft(), -100);
    EXPECT_EQ(control->PicCanvas().x(), -100);
    // The far end of the range shows the page's far edge 40 pixels inside the control.
    control->verticalBar().setValue(control->vScrollMax());
    EXPECT_EQ(control->PageTop() + 960, 496 - 40);
    control->cornerButton().click();
    // With the range ending at -624 and -504 the button puts the page at -322 and -262.
    EXPECT_EQ(control->PageLeft(), (-624 - 20) / 2);
    EXPECT_EQ(control->PageTop(), (-504 - 20) / 2);
}

struct ZoomCase
{
    const char *name;
    float requested;
    bool accepted;
};

// Both limits belong to the accepted range, 0.05 to 4.0; the refused rows lie just outside it.
const ZoomCase kZoomCases[] = {
    { "BelowMinimum", 0.04f, false },
    { "AboveMaximum", 4.5f, false },
    { "Minimum", 0.05f, true },
    { "Maximum", 4.0f, true },
};

class DrawControlZoom : public DrawControlTest, public ::testing::WithParamInterface<ZoomCase>
{
};

TEST_P(DrawControlZoom, KeepsZoomWithinLimits)
{
    const ZoomCase &c = GetParam();
    // Starts from a zoom that is neither the default nor a limit, so that a refused request can be
    // told from one that resets or clamps the zoom.
    control->setZoomFactor(1.5f);
    const QSize before = control->PicCanvas().size();
    control->setZoomFactor(c.requested);
    const float expected = c.accepted ? c.requested : 1.5f;
    EXPECT_FLOAT_EQ(control->ZoomFactor(), expected);
    EXPECT_FLOAT_EQ(state.CurrentZoom, expected);
    // A refused zoom must leave the page's size alone too. An accepted one gives 640 * 0.05 = 32
    // pixels at the minimum and 2560 at the maximum.
    if (!c.accepted)
        EXPECT_EQ(control->PicCanvas().size(), before);
    else
        EXPECT_EQ(control->PicCanvas().width(), qRound(640 * double(c.requested)));
}

INSTANTIATE_TEST_SUITE_P(Limits, DrawControlZoom, ::testing::ValuesIn(kZoomCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DrawControlTest, ShowsCanvasSizeOnlyAfterTheNextFrame)
{
    control->setCanvasWidth(800);
    control->setCanvasHeight(600);
    control->setShowCanvasSize(true);
    // Turning the caption on does not fill it in; the text appears once the control has been
    // resized and laid out again.
    EXPECT_TRUE(control->canvasSizeCaption().isEmpty());
    control->resize(1000, 800);
    control->LayoutPage();
    // The caption gives the canvas size that was set, not the 1000 by 800 of the control.
    EXPECT_EQ(control->canvasSizeCaption(), QStringLiteral("800 X 600"));
}

TEST_F(DrawControlTest, PrepareToEditStartsHistoryWithOneSnapshot)
{
    testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    // Leaves something in the history beforehand, so that a count of 1 afterwards shows that
    // PrepareToEdit starts afresh and does not append.
    ModLumeno::PushUndoSnapshot(state);
    control->PrepareToEdit();
    ASSERT_TRUE(state.UndoHistory);
    EXPECT_EQ(state.UndoHistory->count(), 1);
    EXPECT_EQ(state.UndoHistory->position(), 1);
}

// Undo and Redo bring back pages the editor showed a moment ago: what they lay down is exactly
// what drawing gave, hit testing finds the objects as after drawing, and anything else that
// shows on the page (selection marks, wireframe) draws it again.
TEST_F(DrawControlTest, UndoAndRedoLayBackTheDrawnPageAndHitTestAsAfterDrawing)
{
    testdrawings::addBox(*state.RootScene, 10, 10, 50, 50, 0x0000FF);
    // The second box is the one that moves. Its middle is (90, 40) now and (190, 40) after the
    // move by 100, and these two points serve for the hit tests below.
    ObjectPtr moving = testdrawings::addBox(*state.RootScene, 60, 10, 120, 70, 0x00FF00);
    control->PrepareToEdit();
    control->Redraw();
    const QImage before = control->PicCanvas().image();

    PointList points = moving->ReadPoint();
    for (float &x : points.x)
        x += 100;
    moving->NewPoint(points);
    moving->MakeTransformation(state.CurrentZoom);
    control->Set_Dirty();
    control->Redraw();
    const QImage after = control->PicCanvas().image();
    // Guards the comparisons that follow: if the move had not changed the picture, they would
    // prove nothing.
    ASSERT_NE(after, before);

    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(control->PicCanvas().image(), before);
    // Taken from the scene again, since the test does not rely on Undo keeping the same object
    // alive.
    const ObjectPtr restored = state.RootScene->SceneObjects().at(1);
    EXPECT_EQ(state.RootScene->FindObjectAt(90, 40), restored);
    EXPECT_EQ(state.RootScene->FindObjectAt(190, 40), nullptr);

    // Selecting must show on the screen picture alone; the drawing underneath stays equal to the
    // one from before the move.
    ModLumeno::AddToSelection(state, restored);
    control->Redraw();
    EXPECT_EQ(control->PicCanvas().image(), before) << "the marks are not part of the drawing";
    EXPECT_NE(control->PicCanvas().screen(), before) << "the marks show over it";
    ModLumeno::ClearSelection(state);
    // Wireframe does change the drawing, and switching it off has to bring back the very same
    // pixels, not the wireframe or the moved box.
    editor.setWireframe(true);
    EXPECT_NE(control->PicCanvas().image(), before);
    editor.setWireframe(false);
    EXPECT_EQ(control->PicCanvas().image(), before);

    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(control->PicCanvas().image(), after);
    EXPECT_EQ(state.RootScene->FindObjectAt(190, 40), state.RootScene->SceneObjects().at(1));
    EXPECT_EQ(state.RootScene->FindObjectAt(90, 40), nullptr);
}

TEST_F(DrawControlTest, FillColorAppliesToEverySelectedObjectAndReportsIt)
{
    ObjectPtr a = testdrawings::addBox(*state.RootScene, 10, 10, 50, 50);
    ObjectPtr b = testdrawings::addBox(*state.RootScene, 60, 10, 90, 50);
    // The third box stays unselected, as the check that the colour does not spread to the whole
    // scene.
    ObjectPtr c = testdrawings::addBox(*state.RootScene, 100, 10, 150, 50);
    ModLumeno::AddToSelection(state, a);
    ModLumeno::AddToSelection(state, b);
    QSignalSpy colours(control.get(), &DrawControl::ColorSelected);
    control->setFillColor(0x00FF00);
    EXPECT_EQ(a->FillColor(), 0x00FF00);
    EXPECT_EQ(b->FillColor(), 0x00FF00);
    EXPECT_NE(c->FillColor(), 0x00FF00);
    // Two objects change but one signal goes out, with 1 as its first argument and the colour as
    // its second.
    ASSERT_EQ(colours.count(), 1);
    EXPECT_EQ(colours.at(0).at(0).value<int16_t>(), 1);
    EXPECT_EQ(colours.at(0).at(1).value<OleColor>(), 0x00FF00);
    EXPECT_TRUE(control->changedProperties().contains("FillColor"));
}

TEST_F(DrawControlTest, OpeningAPageOfAnotherSizeLaysItOutAtOnce)
{
    const QString path = testenv::scratchDir() + "/other_size.vemo";
    // The page is 320 by 200 with a small box in its corner, so the pixel read below at (5, 150)
    // shows the page's colour and not the box.
    testdrawings::writeFile(
        path, testdrawings::drawingText(320, 200, 0x0000FF, { testdrawings::boxText(1, 1, 9, 9) }));
    ASSERT_TRUE(control->OpenDraw(path, "other_size.vemo"));
    EXPECT_EQ(control->PicCanvas().size(), QSize(320, 200));
    // The page is centred for its new size, (696 - 320) / 2 = 188, without a call to LayoutPage
    // from the test.
    EXPECT_EQ(control->PageLeft(), (696 - 320) / 2);
    EXPECT_EQ(control->BackColor(), 0x0000FF);
    EXPECT_EQ(control->Filename(), path);
    // The page is repainted in its own colour.
    EXPECT_EQ(control->PicCanvas().image().pixel(5, 150), render::toQRgb(0x0000FF));
    // Opening leaves one entry in the history: the document as it was read.
    EXPECT_EQ(state.UndoHistory->count(), 1);
}

// A text of a million characters opens, selects, copies and pastes for the cost of what shows
// of it, not of the whole line.
TEST_F(DrawControlTest, ALongTextOpensAndPastesForWhatShows)
{
    // The peak does not fall when memory is freed, so the difference of two readings shows only
    // growth beyond the earlier peak. Linux gives it in kilobytes.
    auto peakKilobytes = [] {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return long(usage.ru_maxrss);
    };
    std::string words;
    // 83333 rounds of 12 characters make 999996; dropping the last space leaves 999995.
    for (int i = 0; i < 1000000 / 12; ++i)
        words += "Lorem ipsum ";
    words.pop_back();
    const QString path = testenv::scratchDir() + "/long_text.vemo";
    testdrawings::writeFile(path,
        testdrawings::drawingText(640, 480, 16777215,
            { testdrawings::textObjectText(words, 100, 200, 400, 260),
                testdrawings::textObjectText(words, 20, 300, 620, 900000, true) }));
    const long before = peakKilobytes();
    ASSERT_TRUE(control->OpenDraw(path, "long_text.vemo"));
    control->SelectAllObject();
    // The frame is the one copied.
    state.ActiveObject = state.RootScene->SceneObjects().at(1);
    control->CopyObject();
    control->PasteObject();
    control->Redraw();
    ASSERT_EQ(state.RootScene->SceneObjects().size(), 3u);
    // The pasted copy comes last in the scene and must carry the whole text, however little of it
    // is drawn.
    EXPECT_EQ(state.RootScene->SceneObjects().back()->TextDraw().size(), words.size());
    // The page shows both texts.
    const QImage &page = control->PicCanvas().image();
    // Counts pixels that are not white, with the alpha forced to full so that only the colour
    // decides. The page is white, so what is counted is text.
    int inked = 0;
    for (int y = 200; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            inked += (page.pixel(x, y) | 0xff000000) != 0xffffffff;
    EXPECT_GT(inked, 2000);
    // The limit is 300 MB for opening, selecting, copying, pasting and drawing together.
    EXPECT_LT(peakKilobytes() - before, 300 * 1024);
}

TEST_F(DrawControlTest, StoredSettingsTakeTheirDefaultsAndRoundTrip)
{
    EXPECT_EQ(control->CanvasWidth(), 640);
    EXPECT_EQ(control->CanvasHeight(), 480);
    EXPECT_FLOAT_EQ(control->ZoomFactor(), 1.0f);
    EXPECT_EQ(control->DrawWidth(), 1);
    EXPECT_EQ(control->BackColor(), SystemColor(COLOR_WINDOW));
    // A default must not count as a change, or a new control would look as if it had something to
    // store.
    EXPECT_TRUE(control->changedProperties().isEmpty());

    QSettings store(testenv::scratchDir() + "/control.ini", QSettings::IniFormat);
    control->setDrawWidth(3);
    control->setPattern("Brick.bmp");
    control->writeProperties(store);
    // The setter would refuse 9, as its limit is 4, so the value is put into the store directly.
    store.setValue("ZoomFactor", 9.0f); // read without the range check
    EditorState otherState;
    Editor otherEditor(otherState);
    // A second control with its own state reads the store while it is built, so nothing can reach
    // it from the first one.
    DrawControl restored(otherEditor, nullptr, &store);
    EXPECT_EQ(restored.DrawWidth(), 3);
    EXPECT_EQ(restored.Pattern(), QStringLiteral("Brick.bmp"));
    EXPECT_FLOAT_EQ(restored.ZoomFactor(), 9.0f);
}

// A shape tool stand-in that records the page events handed to it.
class RecordingShape : public ShapeObject
{
public:
    void appendSerialization(std::string &) const override { }
    void MouseDown(int16_t button, int16_t shift, float x, float y) override
    {
        events.push_back({ 'D', button, shift, x, y });
    }
    void MouseMove(int16_t button, int16_t shift, float x, float y) override
    {
        events.push_back({ 'M', button, shift, x, y });
    }
    void MouseUp(int16_t button, int16_t shift, float x, float y) override
    {
        events.push_back({ 'U', button, shift, x, y });
    }
    void KeyUp(int16_t keyCode, int16_t shift) override
    {
        events.push_back({ 'K', keyCode, shift, 0, 0 });
    }
    // One record serves all four events: a holds the button or the key code, b the modifier keys.
    // Key events leave the position at zero.
    struct Event
    {
        char kind;
        int16_t a, b;
        float x, y;
    };
    std::vector<Event> events;
};

// A shape whose press fails, as a broken tool would.
class FailingShape : public ShapeObject
{
public:
    void appendSerialization(std::string &) const override { }
    void MouseDown(int16_t, int16_t, float, float) override { throw ConversionError::overflow(); }
};

TEST_F(DrawControlTest, AnErrorEscapingAToolBecomesAMessageAndDropsTheShape)
{
    auto shape = std::make_shared<FailingShape>();
    // Attaches the shape to the page's feedback surface; a shape with no canvas hears nothing from
    // the page.
    shape->setCanvas(&control->PicCanvas().feedback());
    state.CurrentObject = shape;
    control->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    QTest::mousePress(&control->PicCanvas(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].text, "Error 6\r\nOverflow");
    // The broken shape is both forgotten by the state and detached from the page, so later events
    // cannot reach it and fail again.
    EXPECT_EQ(state.CurrentObject, nullptr);
    EXPECT_EQ(shape->canvas(), nullptr);
}

// Runs at zoom 2 so that canvas pixels and drawing units differ and a mix-up of the two would
// show.
TEST_F(DrawControlTest, HandsPageEventsToTheShapeAttachedToItInTheDrawingCodesTerms)
{
    auto shape = std::make_shared<RecordingShape>();
    shape->setCanvas(&control->PicCanvas().feedback());
    state.CurrentObject = shape;
    control->setZoomFactor(2.0f);
    control->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
    QSignalSpy moves(control.get(), &DrawControl::MouseMove);

    QWidget &page = control->PicCanvas();
    QTest::mousePress(
        &page, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(30, 40));
    QTest::mouseMove(&page, QPoint(50, 60));
    QTest::mouseRelease(&page, Qt::RightButton, Qt::AltModifier, QPoint(50, 60));
    QTest::keyRelease(&page, Qt::Key_Delete);

    // Guards the index below, which takes the second event from the end.
    ASSERT_GE(shape->events.size(), 3u);
    const auto &down = shape->events.front();
    EXPECT_EQ(down.kind, 'D');
    // The right button arrives as 2, Shift as 1 and Ctrl as 2; Alt is 4 on release, and the Delete
    // key comes as 46.
    EXPECT_EQ(down.a, 2);
    EXPECT_EQ(down.b, 1 | 2);
    EXPECT_FLOAT_EQ(down.x, 30); // canvas pixels, not divided by the zoom
    const auto &up = shape->events[shape->events.size() - 2];
    EXPECT_EQ(up.kind, 'U');
    EXPECT_EQ(up.b, 4);
    EXPECT_EQ(shape->events.back().kind, 'K');
    EXPECT_EQ(shape->events.back().a, 46);
    // The owner hears moves in drawing units.
    ASSERT_GE(moves.count(), 1);
    // The pointer stopped at canvas pixel 50, which is 25 drawing units at zoom 2.
    EXPECT_FLOAT_EQ(moves.last().at(2).toFloat(), 25.0f);

    // A shape on another page hears nothing.
    shape->events.clear();
    shape->setCanvas(nullptr);
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(shape->events.empty());
}

} // namespace

namespace {

TEST_F(DrawControlTest, RedrawPaintsTheDocumentAtTheZoom)
{
    // The new scene is in place before the zoom changes, and the test asks for no redraw of its
    // own: changing the zoom has to paint it.
    state.RootScene = testdrawings::sceneOf({ testdrawings::boxText(100, 50, 300, 200, 0x0000FF) });
    control->setZoomFactor(2.0f);
    const QImage page = control->PicCanvas().image();
    // The box from (100, 50) to (300, 200) covers (200, 100) to (600, 400) at zoom 2, so (400,
    // 250) is its middle and column 100 lies outside.
    EXPECT_EQ(page.pixel(400, 250), render::toQRgb(0x0000FF)) << "inside the box, doubled";
    EXPECT_EQ(page.pixel(100, 250), render::toQRgb(control->BackColor())) << "left of it";
}

} // namespace
