// What the page shows is the drawing: after each tool is left in each way, at each zoom and in
// the smooth view, the page widget's picture of the document and what its screen shows (nothing
// selected, no tool feedback) equal a full drawing of the document made apart from the page and its
// cache, and the drawing holds the objects the steps made.
#include "common/object_mix.h"
#include "document/lmnScene.h"
#include "drawing_tools_fixture.h"
#include "output/PageExport.h"

namespace {

enum class Leave { OtherToolKey, Escape, PressOnPage, SelectAll, Undo, Enter, DoubleClick };

struct LeaveCase
{
    const char *name;
    Leave leave;
};

const LeaveCase kLeaves[] = {
    { "AnotherToolsKey", Leave::OtherToolKey },
    { "Escape", Leave::Escape },
    { "PressOnThePage", Leave::PressOnPage },
    { "SelectAll", Leave::SelectAll },
    { "Undo", Leave::Undo },
};

struct ZoomCase
{
    const char *name;
    float zoom;
    bool smooth = false;
};

const ZoomCase kZooms[]
    = { { "Half", 0.5f }, { "One", 1.0f }, { "Double", 2.0f }, { "OneSmooth", 1.0f, true } };

class PageMatchesDrawing : public DrawingTools,
                           public ::testing::WithParamInterface<std::tuple<ZoomCase, LeaveCase>>
{
protected:
    void SetUp() override
    {
        DrawingTools::SetUp();
        state.Page.CanvasWidth = 300;
        state.Page.CanvasHeight = 220;
        control->setZoomFactor(std::get<0>(GetParam()).zoom);
        editor.setSmoothView(std::get<0>(GetParam()).smooth);
    }

    QPoint at(int x, int y) const
    {
        const float z = state.CurrentZoom;
        return QPoint(int(float(x) * z), int(float(y) * z));
    }

    // Draws with the tool in the 60 x 50 cell at (x, y), drawing units.
    void drawShape(int16_t tool, int x, int y)
    {
        control->SelectTool(tool);
        switch (tool) {
        case ToolDispatch::Polyline:
        case ToolDispatch::FreePolygon:
            for (QPoint p : { at(x + 5, y + 35), at(x + 25, y + 5), at(x + 45, y + 35) })
                click({ p.x(), p.y() });
            break;
        case ToolDispatch::Curve:
            for (QPoint p :
                { at(x + 5, y + 35), at(x + 10, y + 5), at(x + 40, y + 5), at(x + 45, y + 35) })
                click({ p.x(), p.y() });
            break;
        default: {
            const QPoint from = at(x + 5, y + 5), to = at(x + 45, y + 35);
            drag({ from.x(), from.y() }, { to.x(), to.y() });
            break;
        }
        }
    }

    void leave(Leave how)
    {
        switch (how) {
        case Leave::OtherToolKey:
            QTest::keyClick(&page(), Qt::Key_S);
            break;
        case Leave::Escape:
            QTest::keyClick(&page(), Qt::Key_Escape);
            break;
        case Leave::Enter:
            QTest::keyClick(&page(), Qt::Key_Return);
            break;
        case Leave::DoubleClick: {
            // As the window system sends it: a click, then a second press as a double click.
            const QPoint p = at(280, 200);
            click({ p.x(), p.y() });
            m_buttons = Qt::LeftButton;
            send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, {});
            release({ p.x(), p.y() });
            break;
        }
        case Leave::PressOnPage: {
            const QPoint p = at(295, 215);
            click({ p.x(), p.y() });
            break;
        }
        // As the window runs every command: the shape being built is finished first.
        case Leave::SelectAll:
            tools().finishEditing();
            control->SelectAllObject();
            break;
        case Leave::Undo:
            tools().finishEditing();
            editor.Undo();
            break;
        }
    }

    // Nothing selected (as UnSelect all leaves it), the page and the screen are the drawing.
    void expectPageIsTheDrawing(const std::string &step)
    {
        SCOPED_TRACE(step);
        tools().finishEditing();
        control->UnSelectAllObject();
        const QImage drawing = output::RenderPageImage(*state.RootScene, state.Page.CanvasWidth,
            state.Page.CanvasHeight, state.CurrentZoom, {},
            state.SmoothView ? output::Edges::Smooth : output::Edges::Exact);
        const QImage shown = page().image();
        const QImage screen = page().screen();
        ASSERT_EQ(shown.size(), drawing.size());
        EXPECT_EQ(objectmix::firstDifference(drawing, shown), "") << "the document's picture";
        EXPECT_EQ(objectmix::firstDifference(drawing, screen), "") << "what the screen shows";
    }
};

TEST_P(PageMatchesDrawing, EveryToolLeftThisWayShowsWhatItAdded)
{
    const Leave how = std::get<1>(GetParam()).leave;
    const int16_t kTools[] = { ToolDispatch::Rectangle, ToolDispatch::Ellipse,
        ToolDispatch::RegularPolygon, ToolDispatch::FreeLine, ToolDispatch::Polyline,
        ToolDispatch::FreePolygon, ToolDispatch::Curve };
    size_t expected = 0;
    int n = 0;
    for (const int16_t tool : kTools) {
        const int x = 10 + n % 4 * 70, y = 10 + n / 4 * 60;
        ++n;
        drawShape(tool, x, y);
        leave(how);
        // Undo takes back the shape that leaving finished; every other way keeps it.
        if (how != Leave::Undo)
            ++expected;
        const bool chain = tool == ToolDispatch::Polyline || tool == ToolDispatch::FreePolygon
            || tool == ToolDispatch::Curve;
        if (how == Leave::PressOnPage && chain) {
            // A chain being placed takes the press as its next point: it goes on.
            EXPECT_NE(state.CurrentObject, nullptr) << "tool " << tool;
        } else {
            EXPECT_EQ(state.CurrentObject, nullptr) << "tool " << tool;
            EXPECT_EQ(objects().size(), expected) << "tool " << tool;
        }
        expectPageIsTheDrawing("tool " + std::to_string(tool));
        EXPECT_EQ(objects().size(), expected) << "tool " << tool;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, PageMatchesDrawing,
    ::testing::Combine(::testing::ValuesIn(kZooms), ::testing::ValuesIn(kLeaves)),
    [](const auto &row) {
        return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
    });

class PageMatchesDrawingAtOne : public PageMatchesDrawing
{
};

TEST_P(PageMatchesDrawingAtOne, ChainsFinishWithEnterOrADoubleClick)
{
    size_t expected = 0;
    int n = 0;
    for (const Leave how : { Leave::Enter, Leave::DoubleClick }) {
        for (const int16_t tool :
            { ToolDispatch::Polyline, ToolDispatch::FreePolygon, ToolDispatch::Curve }) {
            drawShape(tool, 10 + n % 4 * 70, 10 + n / 4 * 60);
            ++n;
            leave(how);
            ++expected;
            EXPECT_EQ(tools().currentTool(), ToolDispatch::Arrow);
            EXPECT_EQ(objects().size(), expected);
            expectPageIsTheDrawing("tool " + std::to_string(tool));
        }
    }
    // Enter adds no point; a double click adds the one point it was made at, once.
    EXPECT_EQ(objects()[0]->ReadPoint().count(), 3);
    EXPECT_EQ(objects()[3]->ReadPoint().count(), 4);
}

TEST_P(PageMatchesDrawingAtOne, UndoAndRedoOverCurvesAndEllipses)
{
    drawShape(ToolDispatch::Ellipse, 10, 10);
    drawShape(ToolDispatch::Curve, 80, 10);
    leave(Leave::OtherToolKey);
    expectPageIsTheDrawing("both drawn");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(editor.Undo());
        expectPageIsTheDrawing("undone " + std::to_string(i + 1));
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(editor.Redo());
        expectPageIsTheDrawing("redone " + std::to_string(i + 1));
    }
    ASSERT_EQ(objects().size(), 2u);
    // Picking agrees with the screen: a press in the middle of the redone ellipse takes it.
    click({ 35, 25 });
    EXPECT_EQ(state.Selection, ObjectList { objects()[0] });
}

TEST_P(PageMatchesDrawingAtOne, AColourGivenToARectangleAfterAnEllipseShows)
{
    drawShape(ToolDispatch::Ellipse, 10, 10);
    drawShape(ToolDispatch::Rectangle, 80, 10);
    click({ 295, 215 });
    click({ 85, 25 });
    ASSERT_EQ(state.Selection.size(), 1u);
    control->setForeColor(0x0000FF);
    control->Set_Dirty();
    control->Redraw();
    expectPageIsTheDrawing("the rectangle in red");
    EXPECT_EQ(page().image().pixel(85, 25), qRgb(255, 0, 0));
}

TEST_P(PageMatchesDrawingAtOne, APastedCopyIsSelectedWhereItWasCopiedAndMovesAlone)
{
    drawShape(ToolDispatch::Rectangle, 10, 10);
    leave(Leave::OtherToolKey);
    click({ 15, 30 });
    tools().CopyObject();
    tools().PasteObject();
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(state.Selection, ObjectList { objects()[1] });
    EXPECT_EQ(objects()[1]->ReadTrPoint(1.0f).x, objects()[0]->ReadTrPoint(1.0f).x);
    drag({ 15, 30 }, { 45, 50 });
    EXPECT_EQ(objects()[0]->ReadTrPoint(1.0f).x.front(), 15) << "the original stays";
    EXPECT_EQ(objects()[1]->ReadTrPoint(1.0f).x.front(), 45) << "the copy moved";
    expectPageIsTheDrawing("the copy moved");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PageMatchesDrawingAtOne,
    ::testing::Values(
        std::make_tuple(kZooms[1], kLeaves[0]), std::make_tuple(kZooms[3], kLeaves[0])),
    [](const auto &row) { return std::string(std::get<0>(row.param).name); });

} // namespace
