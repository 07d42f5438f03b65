#pragma once

#include "document/DrawingFile.h"

#include <optional>
#include <string>

struct EditorState;

// Reading and writing drawing files as the commands do: the user sees a message naming the file
// and the error, and nothing else changes. The editor and the converter share these.
namespace DocumentFiles {

// The drawing in the file, or nothing after the message was shown; with its text when
// `keepText` (see DrawingFile::ParseDrawing).
std::optional<DrawingFile::Parsed> Read(
    const std::string &file_name, ObjectFactory factory, bool keepText = false);
// The page a drawing's header gives, starting from `page` (items the header lacks keep their
// value; sizes are kept within the page size limits).
PageSettings PageOf(const DrawingFile::Parsed &parsed, PageSettings page);
// Writes atomically; false after the message was shown, the old file intact.
bool Write(const std::string &file_name, const PageSettings &page, const lmnScene &scene);

std::string NotADrawingMessage(const std::string &fileName);
std::string LoadErrorMessage(
    const std::string &fileName, int number, const std::string &description);
std::string SaveErrorMessage(
    const std::string &fileName, int number, const std::string &description);

// Notes FileName's size and modification time as they are on disk now.
void RememberStamp(EditorState &state);
// True when FileName exists and differs from what RememberStamp noted: another program
// changed or replaced it since this editor read or wrote it.
bool ChangedOnDisk(const EditorState &state);

} // namespace DocumentFiles
