#pragma once

#include "base/CodeTables.h"
#include "document/lmnScene.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The page that a drawing file's header describes; a new canvas starts with these values.
struct PageSettings
{
    int32_t CanvasWidth = 640;
    int32_t CanvasHeight = 480;
    OleColor BackColor = SystemColor(COLOR_WINDOW);
    friend bool operator==(const PageSettings &, const PageSettings &) = default;
};

// Page sizes are kept within this range whatever a file says, so that a header cannot make
// the program allocate a page it cannot hold.
constexpr int32_t MinPageSize = 1;
constexpr int32_t MaxPageSize = 20000;
int32_t ClampPageSize(int32_t size);

namespace DrawingFile {

// The drawing file format: a page header and the root scene's text. Pure reading and writing;
// the editor's commands (Open, Save, New, Paste) and their messages are built on top.

// Result of reading a drawing's text: a new scene and the header values that were present.
struct Parsed
{
    std::shared_ptr<lmnScene> scene; // null when the text is not a drawing
    std::optional<int32_t> width;
    std::optional<int32_t> height;
    std::optional<OleColor> backColor;
    // When the text is kept: the text as read (line ends taken out, control characters
    // blanked), and each of the scene's objects' own item of it, in order. Each item reads
    // back as its object.
    std::shared_ptr<const std::string> text;
    std::vector<std::string_view> objectTexts;
};

// Reads a whole drawing text (already decoded). Conversion errors propagate as
// ConversionError; a text whose first object item is not a scene gives a null scene.
// Shapes are made by `factory`. Unless `keepText`, the text is handed back to the system as
// it is read, so that reading peaks near the size of the objects.
Parsed ParseDrawing(std::string text, ObjectFactory factory, bool keepText = false);

// The largest drawing file read: a million objects take about a gigabyte, and a file past it
// is more likely a device, a disk image or a mistake than a drawing.
constexpr long kMaxDrawingFileBytes = 1L << 30;

// The bytes of a regular file, decoded; file errors raise ConversionError with the file error
// numbers.
std::string ReadFileText(const std::string &path);
// Writes the text atomically beside the target and renames it over, so a failed save never
// destroys the previous file.
void WriteFileText(const std::string &path, std::string text);
// Writes a whole drawing the same way, streaming it in pieces instead of building its text.
void WriteDrawingFile(const std::string &path, const PageSettings &page, const lmnScene &scene);

// The header line, the scene and the final line break.
std::string DrawingText(const PageSettings &page, const lmnScene &scene);

// The scene that pasting `clipboard` onto `root` gives: root's objects, then the pasted ones
// on top, made by root's factory. Raises ConversionError on a broken text; `root` is never
// touched.
std::shared_ptr<lmnScene> PastedScene(const lmnScene &root, std::string_view clipboard);

// True when the text names an object kind anywhere (or "TextPath"); the clipboard test that
// enables Paste.
bool LooksLikeDrawingText(std::string_view text);

// Restoring an undo snapshot (a scene's text): a new scene, or ConversionError.
std::shared_ptr<lmnScene> SceneFromSnapshot(std::string_view snapshot, ObjectFactory factory);

} // namespace DrawingFile
