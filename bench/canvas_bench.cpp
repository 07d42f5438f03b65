// Figures for the editor's canvas: a full repaint of the page, the undo history of a large
// drawing (one snapshot after moving one object, and one Undo), and the mouse moves of the
// interactive tools on a large drawing (dragging a box's handle, moving a selected object).
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "document/DrawingFile.h"
#include "document/UndoHistory.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "generate.h"
#include "render/ShapeCache.h"
#include "tools/ShapeFactory.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<lmnScene> drawing(int count)
{
    auto parsed
        = DrawingFile::ParseDrawing(bench::makeDrawingText(count), &tools::CreateObjectForKeyword);
    return parsed.scene;
}

// Redraw: clear the page and draw every object at the zoom (the selection is empty), exact or
// smooth (the third argument). With `cold`, the page has kept no shapes either, as on the first
// repaint at a zoom.
void repaintPage(benchmark::State &state, bool cold)
{
    const int count = static_cast<int>(state.range(0));
    const float zoom = static_cast<float>(state.range(1));
    EditorState editorState;
    Editor editor(editorState);
    DrawControl control(editor);
    control.resize(1600, 1000);
    control.setCanvasWidth(1920);
    control.setCanvasHeight(1080);
    editorState.RootScene = drawing(count);
    editor.setSmoothView(state.range(2) != 0);
    control.setZoomFactor(zoom == 1.0f ? 2.0f : 1.0f); // make the next call take effect
    control.setZoomFactor(zoom);
    for (auto _ : state) {
        if (cold)
            control.PicCanvas().keepShapes(PageSurface::kPageShapeBytes);
        editor.forgetShownPage();
        control.Redraw();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["shapeMB"] = double(control.PicCanvas().shapesKept()->bytesUsed()) / 1e6;
    state.counters["page_pixels"]
        = double(control.CanvasWidth()) * zoom * control.CanvasHeight() * zoom;
}
void BM_RepaintPage(benchmark::State &state)
{
    repaintPage(state, false);
}
BENCHMARK(BM_RepaintPage)
    ->Args({ 1000, 1, 0 })
    ->Args({ 1000, 2, 0 })
    ->Args({ 10000, 1, 0 })
    ->Args({ 10000, 1, 1 })
    ->Args({ 10000, 2, 0 })
    ->Args({ 10000, 2, 1 })
    ->Unit(benchmark::kMillisecond);
void BM_RepaintPageCold(benchmark::State &state)
{
    repaintPage(state, true);
}
BENCHMARK(BM_RepaintPageCold)
    ->Args({ 10000, 1, 0 })
    ->Args({ 10000, 1, 1 })
    ->Args({ 10000, 2, 0 })
    ->Unit(benchmark::kMillisecond);

void nudge(lmnObject &object, float dx)
{
    PointList points = object.ReadPoint();
    for (float &x : points.x)
        x += dx;
    object.NewPoint(points);
}

// One PushUndoSnapshot after one object of the drawing moved. The memory counter is what one
// such snapshot adds to the history.
void BM_UndoSnapshotAfterMove(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = drawing(count);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    lmnObject &moved = *scene->SceneObjects()[size_t(count / 2)];
    nudge(moved, 1);
    const size_t before = history.memoryUsed();
    history.push(*scene);
    const size_t added = history.memoryUsed() - before;
    float dx = -1;
    for (auto _ : state) {
        state.PauseTiming();
        nudge(moved, dx);
        dx = -dx;
        state.ResumeTiming();
        history.push(*scene);
    }
    state.counters["bytes_added"] = double(added);
    state.counters["drawing_text_bytes"] = double(scene->Serialization().size());
}
BENCHMARK(BM_UndoSnapshotAfterMove)->Arg(10000)->Unit(benchmark::kMillisecond);

// Times Undo alone; the Redo that brings the history back for the next round is not timed.
void timeUndo(benchmark::State &state, UndoHistory &history)
{
    for (auto _ : state) {
        auto restored = history.undo();
        benchmark::DoNotOptimize(restored.get());
        state.PauseTiming();
        restored.reset();
        history.redo();
        state.ResumeTiming();
    }
}

// One Undo: the previous snapshot read back into a new scene (Redo in between is not timed).
void BM_Undo(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = drawing(count);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    nudge(*scene->SceneObjects()[size_t(count / 2)], 1);
    history.push(*scene);
    timeUndo(state, history);
}
BENCHMARK(BM_Undo)->Arg(10000)->Unit(benchmark::kMillisecond);

// One Undo after every object moved: no object can be kept, all are read again.
void BM_UndoAllMoved(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    auto scene = drawing(count);
    UndoHistory history(&tools::CreateObjectForKeyword);
    history.push(*scene);
    for (const ObjectPtr &object : scene->SceneObjects())
        nudge(*object, 1);
    history.push(*scene);
    timeUndo(state, history);
}
BENCHMARK(BM_UndoAllMoved)->Arg(10000)->Unit(benchmark::kMillisecond);

// A page holding `count` objects at zoom 1, shown (offscreen) so that repaints really happen.
struct LargePage
{
    explicit LargePage(int count)
    {
        control.resize(1600, 1000);
        control.setCanvasWidth(1920);
        control.setCanvasHeight(1080);
        editorState.RootScene = drawing(count);
        control.setZoomFactor(2.0f); // make the next call take effect
        control.setZoomFactor(1.0f);
        control.show();
        QApplication::processEvents();
    }
    PageSurface &page() { return control.PicCanvas(); }
    void send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, page().mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&page(), &event);
    }
    // One pointer move with the left button held, and the screen update it asked for.
    void dragMove(QPointF p)
    {
        send(QEvent::MouseMove, p, Qt::LeftButton);
        QApplication::processEvents();
    }

    EditorState editorState;
    Editor editor { editorState };
    DrawControl control { editor };
};

// Redraw after one object of the drawing moved by a pixel, as an arrow key moves it: only the
// area it covered and covers now is drawn again.
void BM_RepaintAfterMovingOne(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    LargePage large(count);
    large.control.Redraw();
    lmnObject &moved = *large.editorState.RootScene->SceneObjects()[size_t(count / 2)];
    float dx = 1;
    for (auto _ : state) {
        nudge(moved, dx);
        moved.MakeTransformation(1.0f);
        dx = -dx;
        large.control.Redraw();
    }
}
BENCHMARK(BM_RepaintAfterMovingOne)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pointer moving while the box tool drags the corner of a box it has drawn: the frame and its
// handles are drawn inverted at the old and the new place, and only that part of the page is
// shown again.
void BM_DragBoxHandle(benchmark::State &state)
{
    LargePage large(static_cast<int>(state.range(0)));
    large.control.SelectTool(ToolDispatch::Rectangle);
    large.send(QEvent::MouseButtonPress, { 400, 300 }, Qt::LeftButton);
    large.dragMove({ 600, 450 });
    large.send(QEvent::MouseButtonRelease, { 600, 450 }, Qt::NoButton);
    large.send(QEvent::MouseButtonPress, { 600, 450 }, Qt::LeftButton);
    float dx = 0;
    for (auto _ : state) {
        dx = dx >= 100 ? 0 : dx + 1;
        large.dragMove({ 600 + dx, 450 + dx / 2 });
    }
    large.send(QEvent::MouseButtonRelease, { 600 + dx, 450 }, Qt::NoButton);
}
BENCHMARK(BM_DragBoxHandle)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pointer moving while the arrow tool moves one selected object: its box outline is drawn
// inverted at the old and the new place, the status text follows.
void BM_MoveSelectedObject(benchmark::State &state)
{
    LargePage large(static_cast<int>(state.range(0)));
    // One object on top of the others, where the pointer will pick it.
    ObjectPtr box = tools::CreateObjectForKeyword("RectAngle");
    box->setSerialization("IsBox(True) RectAngle( FillStyle(0) FillColor(255) TypeDraw(4) "
                          "IsClosed(True) NumPoints(4) X(700) Y(400) P(6) X(900) Y(400) P(2) "
                          "X(900) Y(550) P(2) X(700) Y(550) P(3))");
    box->MakeTransformation(1.0f);
    large.editorState.RootScene->append(box);
    large.control.Redraw();
    large.send(QEvent::MouseButtonPress, { 800, 475 }, Qt::LeftButton);
    if (large.editorState.ActiveObject != box)
        state.SkipWithError("the object was not picked");
    float dx = 0;
    for (auto _ : state) {
        dx = dx >= 100 ? 0 : dx + 1;
        large.dragMove({ 800 + dx, 475 + dx / 2 });
    }
    large.send(QEvent::MouseButtonRelease, { 800 + dx, 475 }, Qt::NoButton);
}
BENCHMARK(BM_MoveSelectedObject)->Arg(10000)->Unit(benchmark::kMillisecond);

// The pointer moving while the free-line tool records a stroke that already holds `recorded`
// positions: each move adds a vertex and draws only its own segment, so a move at the end of a
// stroke of 10 000 positions costs what one at its start does.
void BM_FreeLineMove(benchmark::State &state)
{
    LargePage large(static_cast<int>(state.range(0)));
    const int recorded = static_cast<int>(state.range(1));
    // A walk over the page in rows, never on the same position twice in a row.
    const auto position = [](int i) { return QPointF(100 + i % 800, 100 + (i / 800) * 3 % 600); };
    large.control.SelectTool(ToolDispatch::FreeLine);
    large.send(QEvent::MouseButtonPress, position(0), Qt::LeftButton);
    for (int i = 1; i < recorded; ++i)
        large.send(QEvent::MouseMove, position(i), Qt::LeftButton);
    QApplication::processEvents();
    int i = recorded;
    for (auto _ : state)
        large.dragMove(position(++i));
    large.send(QEvent::MouseButtonRelease, position(i), Qt::NoButton);
    state.counters["vertices_at_end"] = double(i);
}
BENCHMARK(BM_FreeLineMove)
    ->Args({ 1000, 1 })
    ->Args({ 1000, 10000 })
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace
