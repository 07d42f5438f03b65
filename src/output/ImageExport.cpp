/*
 * Turns a file name's extension into an image format, saves pictures in that format, draws image
 * files on a device context and stretches one picture over another. The lookups all rest on one
 * constant table: SaveBitmapFile asks for the MIME type of the path and picks the encoder by it.
 * Saving checks the extension, the picture and the presence of an encoder before the file is
 * opened, and commits as its last step. An early return therefore skips the commit.
 */
#include "output/ImageExport.h"

#include "base/SafeFile.h"
#include "output/GifWriter.h"
#include "output/PngWriter.h"
#include "render/DeviceContext.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <array>

namespace output {

namespace {

    using Kind = ImageFormat::Kind;
    // Extensions must stay lower case with their dot, since formatForFile lowers the file name's
    // side only. The table must also outlive its callers, because they are handed pointers and a
    // span into it.
    constexpr std::array<ImageFormat, 11> kFormats = { {
        { ".png", "image/png", Kind::Bitmap },
        { ".gif", "image/gif", Kind::Bitmap },
        { ".jpg", "image/jpeg", Kind::Bitmap },
        { ".jpeg", "image/jpeg", Kind::Bitmap },
        { ".tif", "image/tiff", Kind::Bitmap },
        { ".tiff", "image/tiff", Kind::Bitmap },
        { ".bmp", "image/bmp", Kind::Bitmap },
        { ".emf", "image/x-emf", Kind::None },
        { ".wmf", "image/x-wmf", Kind::Metafile },
        { ".svg", "image/svg+xml", Kind::Vector },
        { ".pdf", "application/pdf", Kind::Vector },
    } };

    // The Qt writer format for a MIME type; null for GIF (our own encoder) and the metafiles.
    const char *qtFormatFor(const QString &mime)
    {
        if (mime == QLatin1String("image/png"))
            return "png";
        if (mime == QLatin1String("image/jpeg"))
            return "jpeg";
        if (mime == QLatin1String("image/tiff"))
            return "tiff";
        if (mime == QLatin1String("image/bmp"))
            return "bmp";
        // SVG and PDF end here too. SaveBitmapFile tests for GIF before it looks at this result,
        // so for the others null means refusal.
        return nullptr;
    }

    // The result is false in every case, so a caller can set the message and leave in one
    // statement. A null `error` drops the message.
    bool failWith(QString *error, const QString &message)
    {
        if (error)
            *error = message;
        return false;
    }

} // namespace

std::span<const ImageFormat> imageFormats()
{
    return kFormats;
}

const ImageFormat *formatForFile(const QString &path)
{
    // The directories are cut off first, so a dot in one of them is not taken for an extension:
    // "out.v2/page" gives null.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    // The dot stays in the extension, as in the table: "Page.Final.PNG" gives ".png". A name
    // ending in a dot gives ".", which matches no row.
    const QString extension = name.mid(dot).toLower();
    for (const ImageFormat &f : kFormats)
        if (extension == QLatin1String(f.extension))
            return &f;
    return nullptr;
}

QString mimeTypeForFile(const QString &path)
{
    const ImageFormat *format = formatForFile(path);
    return format ? QString::fromLatin1(format->mimeType) : QString();
}

bool SaveBitmapFile(const QImage &picture, const QString &path, QString *error)
{
    const QString mime = mimeTypeForFile(path);
    if (mime.isEmpty())
        return failWith(error,
            QStringLiteral("The file name %1 has no known image extension (.bmp, .gif, .jpg, "
                           ".jpeg, .png, .tif, .tiff).")
                .arg(path));
    if (picture.isNull())
        return failWith(error, QStringLiteral("There is no picture to save."));

    safefile::File file(path);
    const char *qtFormat = qtFormatFor(mime);
    if (mime == QLatin1String("image/gif")) {
        // Encoded in memory before the file is opened, so a picture that cannot be encoded starts
        // no write. The message is then the one encodeGif left in `error`.
        const QByteArray data = encodeGif(picture, error);
        if (data.isEmpty())
            return false;
        if (!safefile::open(file, error))
            return false;
        if (file.write(data) != data.size())
            return failWith(error, file.errorString());
    } else if (mime == QLatin1String("image/png")) {
        // Our own encoder: Qt's goes through libpng's adaptive filtering, which costs several
        // times more than the filter and zlib settings measured best for pages (BM_PngWriter).
        if (!safefile::open(file, error))
            return false;
        // Kept apart from `error` because the file's own cause, when there is one, says more than
        // the encoder's message and takes its place.
        QString encoderError;
        if (!writePng(picture, file, {}, &encoderError)) {
            const QString cause = safefile::failureCause(file);
            return failWith(error, cause.isEmpty() ? encoderError : cause);
        }
    } else if (qtFormat) {
        // Which formats Qt can write depends on the image plugins present at run time, so a known
        // MIME type is not enough.
        if (!QImageWriter::supportedImageFormats().contains(qtFormat))
            return failWith(
                error, QStringLiteral("No image encoder for %1 is installed.").arg(mime));
        if (!safefile::open(file, error))
            return false;
        QImageWriter writer(&file, qtFormat);
        // Encoders get opaque 24-bit pixels, as the page has no transparency.
        const QImage opaque
            = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
        if (!writer.write(opaque)) {
            // The encoders only say "Unknown error" when the file refused their bytes.
            const QString cause = safefile::failureCause(file);
            return failWith(error, cause.isEmpty() ? writer.errorString() : cause);
        }
    } else {
        // Reached by the rows without an encoder: .emf, .wmf, .svg and .pdf.
        return failWith(error, QStringLiteral("No image encoder for %1.").arg(mime));
    }
    return safefile::commit(file, error);
}

bool DrawImageFile(const QString &path, render::DeviceContext &target, QString &message)
{
    message.clear();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        message = QStringLiteral("File does not exist");
        return false;
    }
    QImageReader reader(path);
    // Applies the orientation stored in the file, such as a camera's EXIF rotation, so the image
    // drawn is already upright.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        message = QStringLiteral("Bitmap can not be opened");
        return false;
    }
    // canRead only looks at the start of the file, so damaged data further on shows up here as a
    // null image.
    const QImage image = reader.read();
    if (image.isNull()) {
        message = QStringLiteral("Bitmap can not be opened");
        return false;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        message = QStringLiteral("Bitmap-Dimensions unavailable");
        return false;
    }
    if (target.size().isEmpty()) {
        message = QStringLiteral("Graphics object Unavailable");
        return false;
    }
    if (!target.drawImage(0, 0, image)) {
        message = QStringLiteral("Image can not be drawn");
        return false;
    }
    return true;
}

bool StretchPictureToBox(const QImage &picture, QImage &surface, bool smooth)
{
    if (picture.isNull() || surface.isNull())
        return false;
    // Equal sizes draw pixel for pixel, so the copy needs no case of its own.
    QPainter painter(&surface);
    // Source mode replaces the surface's pixels, alpha included. The default mode would blend a
    // translucent picture with what the surface held before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(
        QPainter::SmoothPixmapTransform, smooth && picture.size() != surface.size());
    painter.drawImage(surface.rect(), picture);
    return true;
}

} // namespace output
