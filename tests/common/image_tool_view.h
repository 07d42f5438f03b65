#pragma once

// The page as the editor-level tests see it: an image the tools draw on, and a record of what
// the editor and the tool dispatch told the view (repaints, changes, selection notices, the
// tools chosen, object menus asked for, hints).
#include "editor/Editor.h"
#include "editor/ToolDispatch.h"
#include "editor/ToolView.h"
#include "render/Canvas.h"

#include <QObject>
#include <string>
#include <vector>

class ImageToolView : public ToolView
{
public:
    explicit ImageToolView(Editor &editor)
        : m_editor(editor)
    {
        QObject::connect(&editor, &Editor::redrawNeeded, [this] { Redraw(); });
        QObject::connect(&editor, &Editor::documentChanged, [this] { ++changes; });
    }
    // What the dispatch tells the widget, recorded.
    void listenTo(ToolDispatch &dispatch)
    {
        QObject::connect(&dispatch, &ToolDispatch::selectionChanged, [this] { ++notifications; });
        QObject::connect(
            &dispatch, &ToolDispatch::toolChosen, [this](int16_t tool) { tools.push_back(tool); });
        QObject::connect(&dispatch, &ToolDispatch::objectMenuWanted, [this] { ++menus; });
    }

    Canvas &page() override { return canvas; }
    void setPointer(int16_t picture) override { pointer = picture; }
    void MsgControl(const std::string &text) override { hints.push_back(text); }
    // Draws the drawing on the page as the canvas widget does on a repaint.
    void Redraw()
    {
        ++redraws;
        m_editor.DrawDocument(canvas);
    }

    ImageCanvas canvas { 640, 480 };
    int16_t pointer = 0;
    std::vector<std::string> hints;
    std::vector<int16_t> tools;
    int redraws = 0, changes = 0, notifications = 0, menus = 0;

private:
    Editor &m_editor;
};
