#pragma once

#include "document/DrawingFile.h"

#include <optional>
#include <string>

// Reading and writing drawing files as the commands do: the user sees a message naming the file
// and the error, and nothing else changes. The editor and the converter share these.
namespace DocumentFiles {

// The drawing in the file, or nothing after the message was shown.
std::optional<DrawingFile::Parsed> Read(const std::string &file_name, ObjectFactory factory);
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

} // namespace DocumentFiles
