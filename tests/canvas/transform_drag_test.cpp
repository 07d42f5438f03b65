// Dragging the arrow tool's handles through the real canvas with a simulated mouse: scaling by
// a corner, skewing by a middle handle, rotating by the knob; and the canvas's editing commands.
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "common/recording_ui.h"
#include "common/test_drawings.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drags the arrow tool's handles on a real DrawControl and opens its context menu, with mouse
// events that carry the buttons held in m_buttons. A test puts a box into the scene with boxAt,
// clicks it to make it active, hovers over a handle so that the tool picks its mode, then drags
// and checks the first point of the box. The hints the control emits are collected in order, so a
// test can check the text shown during the drag as well as the one after it.
class TransformDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<DrawControl>(editor);
        control->resize(900, 700);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        connect();
    }
    void TearDown() override { control.reset(); }
    // Needs the control to exist, so SetUp calls it last. The connection ends with the control.
    void connect()
    {
        QObject::connect(control.get(), &DrawControl::MsgControl,
            [this](const QString &text) { hints.push_back(text.toStdString()); });
    }

    PageSurface &page() const { return control->PicCanvas(); }
    ToolDispatch &tools() const { return control->tools(); }
    const ObjectList &objects() const { return state.RootScene->SceneObjects(); }

    // A box whose corners are (l, t)-(r, b) in canvas pixels at the zoom.
    ObjectPtr boxAt(float zoom, int l, int t, int r, int b)
    {
        control->setZoomFactor(zoom);
        // The zoom is used as a whole number, so it must be at least 1, and the corners should
        // divide by it evenly. At zoom 2, (200, 200)-(400, 300) becomes the drawing box (100,
        // 100)-(200, 150).
        const auto z = int(zoom);
        ObjectPtr o = testdrawings::addBox(*state.RootScene, l / z, t / z, r / z, b / z, 0x00FF00);
        // The box was added to the scene directly, so the control is brought up to date here
        // before a test clicks on it.
        control->LayoutPage();
        control->PrepareToEdit();
        return o;
    }

    void send(QEvent::Type type, QPoint p, Qt::MouseButton b)
    {
        QMouseEvent event(type, p, page().mapToGlobal(p), b, m_buttons, {});
        QApplication::sendEvent(&page(), &event);
    }
    // A move has no causing button; m_buttons alone tells a hover from a drag.
    void moveTo(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, m_buttons, {});
        QApplication::sendEvent(&page(), &move);
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        // Hovers before m_buttons changes, because the handle is chosen by a move with no button
        // down. Qt counts the pressed button among those held during a press but not during its
        // release, so both helpers set m_buttons before sending.
        moveTo(p);
        m_buttons = b;
        send(QEvent::MouseButtonPress, p, b);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        m_buttons = Qt::NoButton;
        send(QEvent::MouseButtonRelease, p, b);
    }
    void click(QPoint p)
    {
        press(p);
        release(p);
    }
    void drag(QPoint from, QPoint to)
    {
        moveTo(from);
        press(from);
        // A halfway step gives the tool more than one move, so a result that added up wrongly from
        // move to move would show.
        moveTo((from + to) / 2);
        moveTo(to);
        release(to);
    }
    // The first display point of the object, in drawing units.
    std::pair<float, float> first(const ObjectPtr &o) const
    {
        // Read at zoom 1, which gives drawing units whatever the control's zoom is.
        PointList p = o->ReadTrPoint(1);
        return { p.x[0], p.y[0] };
    }

    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
    Qt::MouseButtons m_buttons;
    // Oldest first; tests look at the last two or search the whole list.
    std::vector<std::string> hints;
};

struct ScaleDragCase
{
    const char *name;
    float zoom;
    int l, t, r, b; // the box, canvas pixels
    QPoint from, to;
};

// The second row is the same drawing box at twice the zoom. The drag doubles from (50, -25) to
// (100, -50), but the start stays 3 pixels outside the corner, since handles keep their distance
// in screen pixels.
const ScaleDragCase kScaleDrags[] = {
    { "Zoom1", 1, 100, 100, 200, 150, { 203, 97 }, { 253, 72 } },
    { "Zoom2", 2, 200, 200, 400, 300, { 403, 197 }, { 503, 147 } },
};

class ScaleByTheTopRightHandle : public TransformDrag,
                                 public ::testing::WithParamInterface<ScaleDragCase>
{
};

TEST_P(ScaleByTheTopRightHandle, GrowsByHalfAboutTheBottomLeft)
{
    const ScaleDragCase &c = GetParam();
    ObjectPtr a = boxAt(c.zoom, c.l, c.t, c.r, c.b);
    click({ (c.l + c.r) / 2, (c.t + c.b) / 2 });
    ASSERT_EQ(state.ActiveObject, a);
    // The tool's box is kept in canvas pixels, so it is compared with the unscaled corners of the
    // row.
    ASSERT_EQ(tools().XmaxBox, float(c.r));
    ASSERT_EQ(tools().YmaxBox, float(c.b));
    moveTo(c.from);
    // Hovering alone picks the handle, before any button goes down.
    ASSERT_TRUE(tools().DragScale);
    ASSERT_EQ(tools().HandleIndex, 3);
    // In drawing units the pointer goes 50 right and 25 up on a box of 100 x 50, so both factors
    // are 1.5. The top edge ends at 150 - 50 * 1.5 = 75.
    drag(c.from, c.to);
    // About (100, 150) in drawing units: the top-left corner (100, 100) goes to (100, 75).
    const auto p = first(a);
    EXPECT_NEAR(p.first, 100, 0.01);
    EXPECT_NEAR(p.second, 75, 0.01);
    // Guards the index below: the release puts "Select object" last, so the drag's own hint is the
    // one before it.
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints.back(), "Select object");
    EXPECT_EQ(hints[hints.size() - 2], "Scale X:150.0 Y:150.0");
    EXPECT_TRUE(state.IsDirty);
    ASSERT_TRUE(editor.Undo());
    ASSERT_EQ(objects().size(), 1u);
    // Read from the scene again, so the check holds even if undo put another object in place of
    // the first.
    EXPECT_NEAR(first(objects()[0]).second, 100, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ScaleByTheTopRightHandle, ::testing::ValuesIn(kScaleDrags),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(TransformDrag, TheLeftMiddleHandleSkewsAboutTheTopRight)
{
    ObjectPtr a = boxAt(1, 100, 100, 200, 150);
    click({ 150, 125 });
    moveTo({ 97, 125 });
    ASSERT_TRUE(tools().DragSkew);
    ASSERT_EQ(tools().HandleIndex, 8);
    drag({ 97, 125 }, { 97, 150 });
    // Skewing by (100, 150) about (200, 100): y' = y - 0.5 (x - 200), so (100, 100) goes to
    // (100, 150) and the right edge stays.
    const auto p = first(a);
    EXPECT_NEAR(p.first, 100, 0.01);
    EXPECT_NEAR(p.second, 150, 0.01);
    PointList all = a->ReadTrPoint(1);
    // Point 1 is the top right corner, the fixed point of the skew: 100 - 0.5 * (200 - 200) is
    // still 100.
    EXPECT_NEAR(all.y[1], 100, 0.01);
    EXPECT_EQ(hints[hints.size() - 2], "Skew X:100.0 Y:150.0");
    EXPECT_EQ(hints.back(), "Select object");
}

TEST_F(TransformDrag, TheKnobRotatesAboutTheBoxCentreAndShowsTheAngle)
{
    ObjectPtr a = boxAt(1, 100, 100, 200, 200);
    click({ 150, 150 });
    // The knob is 20 pixels to the right of the box's right edge, level with its centre (150,
    // 150).
    moveTo({ 220, 150 });
    ASSERT_TRUE(tools().DragRotate);
    // From the knob, right of the centre, to straight below it: a quarter turn clockwise.
    drag({ 220, 150 }, { 150, 250 });
    const auto p = first(a);
    // The top left corner is (-50, -50) from the centre; a quarter turn clockwise makes that (50,
    // -50), which is (200, 100).
    EXPECT_NEAR(p.first, 200, 0.01);
    EXPECT_NEAR(p.second, 100, 0.01);
    EXPECT_FLOAT_EQ(a->Angle(), 90);
    // The two hints differ in the case of one letter and in the angle, 90 and 360 - 90, so each is
    // searched for by its exact text.
    EXPECT_NE(std::find(hints.begin(), hints.end(), "Rotate angle:90.0"), hints.end());
    EXPECT_NE(std::find(hints.begin(), hints.end(), "Rotate Angle:270.0"), hints.end());
}

TEST_F(TransformDrag, ALockedObjectKeepsItsShape)
{
    ObjectPtr a = boxAt(1, 100, 100, 200, 150);
    click({ 150, 125 });
    control->setLockObject(true);
    ASSERT_TRUE(a->ObjLock());
    moveTo({ 203, 97 });
    drag({ 203, 97 }, { 253, 72 });
    // Compared exactly, since no arithmetic should touch the points. The same drag on an unlocked
    // box moves this corner to (100, 75).
    EXPECT_EQ(first(a), std::make_pair(100.0f, 100.0f));
}

TEST_F(TransformDrag, CopyPasteThenOneClickPicksTheCopyOnTop)
{
    boxAt(1, 100, 100, 200, 150);
    click({ 150, 125 });
    control->CopyObject();
    control->PasteObject();
    ASSERT_EQ(objects().size(), 2u);
    // The copy lies right over the original, so this point hits both; the later object in the list
    // is on top and must win with a single click.
    click({ 150, 125 });
    EXPECT_EQ(state.ActiveObject, objects()[1]);
    EXPECT_EQ(state.Selection, (ObjectList { objects()[1] }));
}

// ---- the context menu -----------------------------------------------------------------------

struct MenuCase
{
    const char *name;
    int32_t typeDraw;
    // Expected in turn: mnuCurve visible, mnuFillMode enabled, mnueditPoints visible.
    bool makeCurve, fillModeEnabled, editPoints;
};

const MenuCase kMenus[] = {
    { "Rectangle", TypeDraw::RectAngle, true, false, false },
    { "RegularPolygon", TypeDraw::Polygon, true, false, true },
    { "Curve", TypeDraw::Curve, false, true, false },
    { "FreeLine", TypeDraw::Scribble, false, true, false },
    { "Text", TypeDraw::Text, true, false, false },
};

class ContextMenu : public TransformDrag, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(ContextMenu, ShowsTheEntriesOfTheKind)
{
    const MenuCase &c = GetParam();
    ObjectPtr a = boxAt(1, 100, 100, 200, 150);
    // Overwrites the kind alone and leaves the box's points, so differences between the rows come
    // from the kind.
    a->setTypeDraw(c.typeDraw);
    // Nothing is selected beforehand: the right press itself has to take the object that the menu
    // acts on.
    press({ 150, 125 }, Qt::RightButton);
    release({ 150, 125 }, Qt::RightButton);
    QMenu *menu = control->objectMenu();
    ASSERT_TRUE(menu->isVisible());
    auto action = [menu](const char *name) {
        // Gives null for a name the menu does not have, so these strings must match the actions'
        // object names exactly.
        return menu->findChild<QAction *>(QString::fromLatin1(name));
    };
    EXPECT_EQ(action("mnuCurve")->isVisible(), c.makeCurve);
    EXPECT_EQ(action("mnuFillMode")->isEnabled(), c.fillModeEnabled);
    EXPECT_EQ(action("mnueditPoints")->isVisible(), c.editPoints);
    EXPECT_TRUE(action("MnuLock")->isEnabled());
    EXPECT_FALSE(action("mnuUnlock")->isEnabled());
    EXPECT_TRUE(action("mnuAlternate")->isChecked());
    // Triggering from code does not close the menu, so the test hides it itself.
    action("MnuLock")->trigger();
    menu->hide();
    EXPECT_TRUE(a->ObjLock());
    EXPECT_TRUE(control->LockObject());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContextMenu, ::testing::ValuesIn(kMenus),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(TransformDrag, ViewTransformShowsThePanelOnThePage)
{
    // The spy must be in place before the call, as it records only signals sent after it is made.
    QSignalSpy pages(control.get(), &DrawControl::TransformPageChosen);
    control->ViewTransform(3);
    EXPECT_TRUE(control->ShowTranformProperty());
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages[0][0].value<int16_t>(), 3);
}

} // namespace
