#pragma once

#include <QImage>
#include <QString>
#include <span>

namespace render {
class DeviceContext;
}

// Writing the page picture to image files and loading pictures from them.
namespace output {

// One row of the export format table: a file extension (lower case, with its dot) and the MIME
// type of the encoder it asks for.
struct ImageFormat
{
    const char *extension;
    const char *mimeType;
};

// ".png", ".gif", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".emf", ".wmf". The two metafile
// rows have no bitmap encoder, so SaveBitmapFile refuses them.
std::span<const ImageFormat> imageFormats();

// The MIME type for a file name's extension (from the last ".", case ignored), or an empty
// string when the extension is not in the table.
QString mimeTypeForFile(const QString &path);

// Encodes `picture` into the file `path`, the format chosen by the extension: PNG, JPEG, BMP and
// TIFF through Qt's image writers, GIF through giflib. The file is written through a temporary
// file, so a failed export leaves any earlier file intact. False, with a message in `error`,
// for an unknown extension, a format without an encoder, an empty picture or a write failure.
bool SaveBitmapFile(const QImage &picture, const QString &path, QString *error = nullptr);

// Draws the image file at `path` at (0, 0) of `target` in its own size. On failure gives false
// and sets `message` to "File does not exist" or "Bitmap can not be opened"; on success the
// message is empty.
bool DrawImageFile(const QString &path, render::DeviceContext &target, QString &message);

} // namespace output
