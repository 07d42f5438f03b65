#pragma once

#include "base/CodeTables.h"
#include "document/DrawingFile.h"
#include "document/UndoHistory.h"
#include "document/lmnObject.h"

#include <QString>
#include <memory>
#include <string>

class lmnScene;

// The pen and fill the next object drawn gets. The palette, the pen and fill panels and picking
// an object change it; the status bar's swatch shows it. It starts as a thin black pen and no
// fill.
struct NewObjectStyle
{
    OleColor ForeColor = RGBColor(0, 0, 0);
    int16_t DrawWidth = 1;
    int16_t DrawStyle = DrawStyle::Solid;
    OleColor FillColor = RGBColor(255, 255, 255);
    OleColor FillColor2 = 0;
    int16_t FillStyle = FillStyle::Transparent;
    std::string Pattern;
    int16_t Gradient = 0;
    int16_t Blend = 0;
};

// A pattern's file name kept as text of either kind.
inline void assignPattern(std::string &to, const std::string &from)
{
    to = from;
}
inline void assignPattern(std::string &to, const QString &from)
{
    to = from.toStdString();
}
inline void assignPattern(QString &to, const std::string &from)
{
    to = QString::fromStdString(from);
}

// Copies a pen and fill between anything that keeps one under these names: the next object's
// style, the stored settings, a new shape's properties.
template <typename From, typename To> void copyPenAndFill(const From &from, To &to)
{
    to.ForeColor = from.ForeColor;
    to.DrawWidth = from.DrawWidth;
    to.DrawStyle = from.DrawStyle;
    to.FillColor = from.FillColor;
    to.FillColor2 = from.FillColor2;
    to.FillStyle = from.FillStyle;
    to.Gradient = from.Gradient;
    to.Blend = from.Blend;
    assignPattern(to.Pattern, from.Pattern);
}

// The editor's application-wide state: the document, the selection, the shape being built and the
// view flags. One instance, owned by the program (or a test) and passed to whoever needs it; the
// layers below the editor never see it.
struct EditorState
{
    EditorState();
    ~EditorState();
    EditorState(const EditorState &) = delete;
    EditorState &operator=(const EditorState &) = delete;

    std::shared_ptr<lmnScene> RootScene;
    ObjectList Selection;
    ObjectPtr CurrentObject;
    // The object the arrow tool picked last; Cut, Copy and Delete work on it.
    ObjectPtr ActiveObject;
    // Lock state of the active object as last read or set.
    bool LockObject = false;
    ObjectPtr EditedObject;
    bool IsDirty = false;
    float CurrentZoom = 1.0f;
    bool WireframeView = false;
    // View > Smooth drawing: the page drawn antialiased.
    bool SmoothView = false;
    bool PointEditActive = false;
    bool SymbolWindowOpen = false;
    NewObjectStyle NextStyle;
    // Absent until the first document is prepared for editing; the position lives inside it
    // (UndoHistory->position() is the UndoPosition).
    std::unique_ptr<::UndoHistory> UndoHistory;

    // The page of the drawing (its file header) and the file it came from.
    PageSettings Page;
    std::string FileName;
    std::string FileTitle;
    // Size and modification time (ms since the epoch) of FileName as this editor last read or
    // wrote it; a size of -1 when unknown. Save compares them with the disk before replacing it.
    int64_t FileSize = -1;
    int64_t FileModified = 0;
    // The file the file dialogs last gave (Open, Save As, Import); Export proposes it with the
    // extension "bmp" and leaves it as it was.
    std::string DialogFileName;
    // The printer chosen in Printer setup; empty for the system's default printer.
    std::string PrinterName;
    // The drawing text this editor last put on the clipboard (Copy, Cut); closing clears the
    // clipboard only while it still holds that.
    std::string CopiedText;
};
