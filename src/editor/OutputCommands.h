#pragma once

#include "output/PageExport.h"

#include <QImage>
#include <functional>
#include <string>

class Editor;

// The output commands of the editor without their widgets: exporting the page as a bitmap, a
// metafile or a vector file, the Export and Import dialog flows. Messages and file dialogs go
// through ui(); the canvas adds the hidden surface and the progress window.
namespace OutputCommands {

// The page at the editor's zoom, written by the file name's extension (BMP, GIF, TIFF, PNG or
// JPEG). The selection is cleared first, so no selection marks are exported; the owner is not
// told. Shows the path followed by " Saved OK!", or "ERROR! " + path + " Not Saved!". Gives the
// exported picture (null when none could be made: a page too large for memory).
QImage FileExportBitmap(
    Editor &editor, const std::string &Filename, const output::ExportProgress &progress = {});

// The page as a Windows metafile; the selection stays. "Error creating the metafile." when the
// file cannot be started, "Error closing the metafile." when it cannot be finished, then the
// outcome as for the bitmap export. A failed write is reported as not saved even when an older
// file is still there.
bool FileExport(
    Editor &editor, const std::string &Filename, const output::ExportProgress &progress = {});

// The page as SVG or PDF, by the extension; messages as for the bitmap export.
bool FileExportVector(
    Editor &editor, const std::string &Filename, const output::ExportProgress &progress = {});

// The entries of the Export dialog's type list, 1-based as the dialog reports them.
enum class ExportKind { Bitmap, Metafile, Vector, Refused };
struct ExportTarget
{
    ExportKind kind;
    // The chosen path with the extension of the chosen entry in place of the typed one.
    std::string path;
};
// The type list in the file dialog's form.
const char *exportFilter();
ExportTarget exportTarget(const std::string &chosen, int filterIndex);
// What the Export dialog proposes for the dialog's last file name: everything after its last
// "." replaced by "bmp".
std::string exportProposal(const std::string &dialogFileName);

// Who runs each kind of export for the Export command; an empty one runs the function above.
struct ExportRunners
{
    std::function<void(const std::string &)> bitmap;
    std::function<void(const std::string &)> metafile;
    std::function<void(const std::string &)> vector;
};
// The Export command: asks for the file in the Export folder and exports it as the chosen
// type-list entry says ("All Files": "Error Extension " + path + " Not Saved!"). The dialog's
// file name is left as it was.
void FileExportDialog(Editor &editor, const ExportRunners &runners = {});

// Inserts the picture file at `path` on top of the drawing as one undoable change: a rectangle
// at the page's top-left corner at the picture's own size in pixels, filled with the picture
// and drawn without an outline. A file that cannot be read, or whose name a drawing cannot
// keep, gets a message and changes nothing.
bool ImportPicture(Editor &editor, const std::string &path);
// The Import command: asks for a picture in the Object folder and imports it.
void FileImport(Editor &editor);

} // namespace OutputCommands
