/*
 * Wraps drawing input and output so that the failures caught here end in a message box and an
 * empty or false result. Read yields the parsed drawing and PageOf lays its header over a page.
 * RememberStamp and ChangedOnDisk share FileSize and FileModified in EditorState, so the stamp
 * must be taken after FileName is set and the file read or written.
 */
#include "editor/DocumentFiles.h"

#include "base/ConversionError.h"
#include "base/UiServices.h"
#include "editor/EditorState.h"

#include <QDateTime>
#include <QFileInfo>

namespace DocumentFiles {

std::string NotADrawingMessage(const std::string &fileName)
{
    return "Error loading file " + fileName + "." + "\r\n" + "This is not a Tessary Draw drawing.";
}

std::string LoadErrorMessage(
    const std::string &fileName, int number, const std::string &description)
{
    return "Error " + std::to_string(number) + " loading file " + fileName + "." + "\r\n"
        + description;
}

std::string SaveErrorMessage(
    const std::string &fileName, int number, const std::string &description)
{
    return "Error " + std::to_string(number) + " saving file " + fileName + "." + "\r\n"
        + description;
}

std::optional<DrawingFile::Parsed> Read(
    const std::string &file_name, ObjectFactory factory, bool keepText)
{
    DrawingFile::Parsed parsed;
    try {
        // Reading the text and parsing it share one try, so a ConversionError from either step
        // gives the same kind of message.
        parsed = DrawingFile::ParseDrawing(DrawingFile::ReadFileText(file_name), factory, keepText);
    } catch (const ConversionError &e) {
        ui().messageBox(LoadErrorMessage(file_name, e.number(), e.description()));
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        ui().messageBox(LoadErrorMessage(
            file_name, vberr::OutOfMemory, vberr::description(vberr::OutOfMemory)));
        return std::nullopt;
    }
    // Parsing can end without an exception and still give no scene; past this test callers may
    // move parsed.scene without checking it for null.
    if (!parsed.scene) {
        ui().messageBox(NotADrawingMessage(file_name));
        return std::nullopt;
    }
    return parsed;
}

PageSettings PageOf(const DrawingFile::Parsed &parsed, PageSettings page)
{
    if (parsed.width)
        page.CanvasWidth = ClampPageSize(*parsed.width);
    if (parsed.height)
        page.CanvasHeight = ClampPageSize(*parsed.height);
    if (parsed.backColor)
        page.BackColor = *parsed.backColor;
    return page;
}

bool Write(const std::string &file_name, const PageSettings &page, const lmnScene &scene)
{
    try {
        DrawingFile::WriteDrawingFile(file_name, page, scene);
    } catch (const ConversionError &e) {
        ui().messageBox(SaveErrorMessage(file_name, e.number(), e.description()),
            UiServices::Buttons::OK, UiServices::Icon::Error);
        return false;
    }
    return true;
}

void RememberStamp(EditorState &state)
{
    const QFileInfo file(QString::fromStdString(state.FileName));
    // -1 marks that no file was noted, since 0 is the real size of an empty file; ChangedOnDisk
    // tests for it first.
    state.FileSize = file.isFile() ? file.size() : -1;
    state.FileModified = file.isFile() ? file.lastModified().toMSecsSinceEpoch() : 0;
}

bool ChangedOnDisk(const EditorState &state)
{
    if (state.FileSize < 0 || state.FileName.empty())
        return false;
    const QFileInfo file(QString::fromStdString(state.FileName));
    if (!file.exists())
        return false;
    // Either difference is enough: an edit that keeps the length shows in the time, and one that
    // keeps the time shows in the size.
    return file.size() != state.FileSize
        || file.lastModified().toMSecsSinceEpoch() != state.FileModified;
}

} // namespace DocumentFiles
