#pragma once

#include <QImage>
#include <QString>
#include <span>

namespace render {
class DeviceContext;
}

// Writing the page picture to image files and loading pictures from them.
namespace output {

// One row of the export format table: a file extension (lower case, with its dot), the MIME type
// of the encoder it asks for, and how the page is written in it.
struct ImageFormat
{
    enum class Kind { Bitmap, Metafile, Vector, None };
    const char *extension;
    const char *mimeType;
    Kind kind;
};

// The one table of export formats: ".png", ".gif", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp"
// (bitmaps), ".emf" (no writer), ".wmf" (metafile), ".svg", ".pdf" (vector pages). Only the
// bitmap rows have an encoder, so SaveBitmapFile refuses the others.
std::span<const ImageFormat> imageFormats();

// The row for a file name's extension (from the last ".", case ignored), or null.
const ImageFormat *formatForFile(const QString &path);
// Its MIME type, or an empty string when the extension is not in the table.
QString mimeTypeForFile(const QString &path);

// Encodes `picture` into the file `path`, the format chosen by the extension: PNG, JPEG, BMP and
// TIFF through Qt's image writers, GIF through giflib. The file is written through a temporary
// file, so a failed export leaves any earlier file intact. False, with a message in `error`,
// for an unknown extension, a format without an encoder, an empty picture or a write failure.
bool SaveBitmapFile(const QImage &picture, const QString &path, QString *error = nullptr);

// Draws the image file at `path` at (0, 0) of `target` in its own size. On failure gives false
// and sets `message` to what went wrong: "File does not exist" (blank paths too), "Bitmap can
// not be opened", "Bitmap-Dimensions unavailable", "Graphics object Unavailable" (a target
// without pixels) or "Image can not be drawn"; on success the message is empty. Pictures are
// decoded within Qt's allocation limit, so a huge file is refused rather than read.
bool DrawImageFile(const QString &path, render::DeviceContext &target, QString &message);

// Stretches `picture` over the whole of `surface`: copied unchanged when the sizes are equal,
// otherwise scaled, smoothly when `smooth`. False, with the surface untouched, when there is
// no picture or no surface.
bool StretchPictureToBox(const QImage &picture, QImage &surface, bool smooth);

} // namespace output
