#pragma once

// The canvas widget with its editor, and a mouse that presses, moves and releases on the page as
// a user's would: the fixture of the drawing tools' tests.
#include "canvas/drawcontrol.h"
#include "canvas/pagesurface.h"
#include "common/recording_ui.h"
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

struct Pt
{
    int x, y;
};

class DrawingTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<DrawControl>(editor);
        control->resize(700, 500);
        control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        control->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(control.get()));
        page().setFocus();
    }
    void TearDown() override { control.reset(); }

    PageSurface &page() const { return control->PicCanvas(); }
    ToolDispatch &tools() const { return control->tools(); }

    // A press as a mouse makes it: the pointer comes over the place first. (The events are
    // sent as the window system sends them; QTest would take the point (0, 0) for the centre.)
    void press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        moveTo(p, mods);
        m_buttons = b;
        send(QEvent::MouseButtonPress, p, b, mods);
    }
    // A pointer move as the window system sends it: with the held buttons and modifiers.
    void moveTo(QPoint p, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent move(
            QEvent::MouseMove, p, page().mapToGlobal(p), Qt::NoButton, m_buttons, mods);
        QApplication::sendEvent(&page(), &move);
    }
    void release(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        m_buttons = Qt::NoButton;
        send(QEvent::MouseButtonRelease, p, b, mods);
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers mods)
    {
        QMouseEvent event(type, p, page().mapToGlobal(p), b, m_buttons, mods);
        QApplication::sendEvent(&page(), &event);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        press(p, mods, b);
        release(p, mods, b);
    }
    void drag(
        QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        press(from, mods, b);
        moveTo((from + to) / 2, mods);
        moveTo(to, mods);
        release(to, mods, b);
    }

    const ObjectList &objects() const { return state.RootScene->SceneObjects(); }
    // What the screen shows: the drawing with the feedback over it.
    QRgb pixel(int x, int y) const { return page().screen().pixel(x, y); }
    QImage pageWithoutShape()
    {
        // What the page shows of the drawing alone, drawn afresh on the hidden surface.
        PageSurface &hidden = control->picHidden();
        hidden.setSurfaceSize(page().surfaceSize());
        hidden.setBackColor(state.Page.BackColor);
        editor.DrawDocument(hidden);
        return hidden.image();
    }

    ScopedRecordingUi recording;
    EditorState state;
    Editor editor { state };
    std::unique_ptr<DrawControl> control;
    Qt::MouseButtons m_buttons;
};
