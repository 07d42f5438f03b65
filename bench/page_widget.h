#pragma once

// The editor's page widget with its editor and state, as the window holds them, for the
// benchmarks that drive it: 1600 x 1000 pixels, shown only when the caller shows it.
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "document/DrawingFile.h"
#include "editor/Editor.h"
#include "generate.h"
#include "tools/ShapeFactory.h"

#include <QApplication>
#include <QMouseEvent>

namespace bench {

struct PageWidget
{
    PageWidget() { control.resize(1600, 1000); }

    // A generated drawing of `count` objects on a 1920 x 1080 page at 100 %, with a fresh undo
    // history.
    void loadGenerated(int count)
    {
        control.setCanvasWidth(1920);
        control.setCanvasHeight(1080);
        state.RootScene
            = DrawingFile::ParseDrawing(makeDrawingText(count), &tools::CreateObjectForKeyword)
                  .scene;
        control.setZoomFactor(2.0f); // so that the next call takes effect
        control.setZoomFactor(1.0f);
        control.PrepareToEdit();
    }

    PageSurface &page() { return control.PicCanvas(); }

    // The page widget painted now, as the window system would have it painted next.
    void paint()
    {
        QApplication::processEvents();
        page().repaint();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(
            type, QPointF(at), page().mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&page(), &event);
    }

    EditorState state;
    Editor editor { state };
    DrawControl control { editor };
};

} // namespace bench
