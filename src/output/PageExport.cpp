/*
 * Draws the objects of a scene, at an export's own zoom, into a bitmap, a metafile, an SVG, a PDF
 * or a given painter. WritePage chooses the route by the kind of format the path's extension
 * names. Each route takes its size from PageExtent, so the outputs agree on the rounding. Bitmap
 * and vector output share drawObjects and a canvas whose view carries the zoom, while the metafile
 * has each object draw itself by another method. The routes that write to a path commit the file
 * only after the drawing has succeeded.
 */
#include "output/PageExport.h"

#include "output/ImageExport.h"

#include "base/SafeFile.h"
#include "base/VbConvert.h"
#include "document/BandDrawing.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/PainterDC.h"
#include "render/RasterDC.h"
#include "render/WmfDC.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSvgGenerator>
#include <algorithm>

namespace output {

namespace {

    // Every object in stacking order, without selection marks, reporting each one done.
    void drawObjects(lmnScene &scene, Canvas &canvas, const ExportProgress &progress)
    {
        const ObjectList &objects = scene.SceneObjects();
        // True means the objects are already drawn and the progress is dealt with, so going on
        // would draw them twice. On false the loop below draws them one by one.
        if (bands::drawObjects(objects, canvas, 0, progress))
            return;
        // The extra step stands for writing the file and is not reported by this loop: three
        // objects give 1 of 4, 2 of 4 and 3 of 4.
        const int total = int(objects.size()) + 1;
        int done = 0;
        for (const ObjectPtr &object : objects) {
            object->Draw(canvas);
            if (progress)
                progress(++done, total);
        }
    }

} // namespace

QSize PageExtent(int pageWidth, int pageHeight, float zoom)
{
    auto side = [zoom](int length) {
        // Halves go to the even neighbour: at zoom 0.5 a length of 5 gives 2.5 and so 2, a length
        // of 7 gives 3.5 and so 4. The clamp works on the double because converting a value beyond
        // int's range is undefined; it also turns a zero length into 1.
        const double scaled = vb::roundHalfEven(length * double(zoom));
        return int(std::clamp(scaled, 1.0, double(std::numeric_limits<int>::max())));
    };
    return { side(pageWidth), side(pageHeight) };
}

bool FitsMetafile(QSize size)
{
    // 32767 is the largest signed 16-bit value, and a side of exactly that length still fits.
    return size.width() <= 32767 && size.height() <= 32767;
}

bool FitsPixelBudget(QSize size)
{
    // Widened before multiplying, as 50000 x 50000 already overflows an int. The limit is
    // 134217728 pixels: 11585 x 11585 fits, 11586 x 11586 does not.
    return qint64(size.width()) * size.height() <= MaxPagePixels;
}

QImage RenderPageImage(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const ExportProgress &progress, Edges edges)
{
    const QSize size = PageExtent(pageWidth, pageHeight, zoom);
    // Tested before the canvas exists, so an oversized page allocates no pixels. Callers must
    // check for the null image.
    if (!FitsPixelBudget(size))
        return {};
    ImageCanvas canvas(size.width(), size.height(), 0xFFFFFF);
    canvas.view.zoom = zoom;
    canvas.view.smooth = edges == Edges::Smooth;
    drawObjects(scene, canvas, progress);
    return canvas.image();
}

void DrawPageOn(lmnScene &scene, int pageWidth, int pageHeight, QPainter &painter,
    const QRectF &target, const ExportProgress &progress)
{
    // Also keeps the zoom below from dividing by zero.
    if (pageWidth <= 0 || pageHeight <= 0 || target.isEmpty())
        return;
    // Drawn at the zoom that makes the page as many device pixels wide as the target, so every
    // point is placed at the device's precision, into a picture of the calls; the picture is
    // then laid over the target, stretched to its height as well.
    const float zoom = float(target.width() / pageWidth);
    const QSize size = PageExtent(pageWidth, pageHeight, zoom);
    QPicture picture;
    {
        // The inner block ends the recording and destroys the canvas and its device context before
        // the picture is played back.
        render::PainterDC dc(picture, size);
        SurfaceCanvas canvas(dc);
        canvas.view.zoom = zoom;
        drawObjects(scene, canvas, progress);
        dc.finish();
    }
    // A picture is played at the device's resolution over its own: that is undone here.
    const QPaintDevice *device = painter.device();
    // A picture recorded at 96 dpi and played on a 600 dpi device would come out 6.25 times too
    // large, so the scale below is divided by that ratio.
    const double dpiX = device ? double(device->logicalDpiX()) / picture.logicalDpiX() : 1.0;
    const double dpiY = device ? double(device->logicalDpiY()) / picture.logicalDpiY() : 1.0;
    painter.save();
    // Intersecting keeps a clip the caller has already set in force.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // Follows the translation, so the target's corner is not scaled. An 800 x 600 page on a 1600 x
    // 1500 target has zoom 2 and a size of 1600 x 1200, which leaves factors of 1 across and 1.25
    // down, before the dpi ratios. Dividing by the rounded size also makes up for the rounding in
    // PageExtent.
    painter.scale(target.width() / size.width() / dpiX, target.height() / size.height() / dpiY);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

bool WritePageMetafile(lmnScene &scene, int pageWidth, int pageHeight, float zoom, QIODevice &out,
    const ExportProgress &progress)
{
    render::WmfDC metafile(PageExtent(pageWidth, pageHeight, zoom), out);
    const ObjectList &objects = scene.SceneObjects();
    const int total = int(objects.size()) + 1;
    int done = 0;
    for (const ObjectPtr &object : objects) {
        // There is no canvas view here to hold the zoom, so each object is given it directly.
        object->DrawInMetafile(metafile, zoom);
        if (progress)
            progress(++done, total);
    }
    return metafile.finish();
}

QByteArray PageMetafile(
    lmnScene &scene, int pageWidth, int pageHeight, float zoom, const ExportProgress &progress)
{
    // A buffer in memory can seek, which the streaming overload needs for its header.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePageMetafile(scene, pageWidth, pageHeight, zoom, buffer, progress);
    return buffer.data();
}

bool WritePageMetafile(
    lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path, QString *error)
{
    // Checked before the file is opened, so a page that is too large starts no write.
    if (!FitsMetafile(PageExtent(pageWidth, pageHeight, zoom))) {
        if (error)
            *error = QStringLiteral("The page at this zoom is larger than the 32767 x 32767 "
                                    "units a metafile holds.");
        return false;
    }
    safefile::File file(path);
    if (!safefile::open(file, error))
        return false;
    // Passing the file rather than a path selects the overload that streams to a device, so this
    // does not call itself.
    if (!WritePageMetafile(scene, pageWidth, pageHeight, zoom, file)) {
        file.cancelWriting();
        if (error)
            *error = safefile::failureCause(file);
        return false;
    }
    return safefile::commit(file, error);
}

bool WritePageVector(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const QString &path, QString *error, const ExportProgress &progress)
{
    const QSize size = PageExtent(pageWidth, pageHeight, zoom);
    // Anything not ending in .pdf is written as SVG; WritePage sends only .svg and .pdf paths
    // here.
    const bool pdf = path.endsWith(".pdf", Qt::CaseInsensitive);
    // Written beside the target and renamed over it, so a failed export keeps an older file.
    safefile::File file(path);
    if (!safefile::open(file, error))
        return false;
    bool written = false;
    if (pdf) {
        QPdfWriter writer(&file);
        // At 96 units to the inch one unit is one pixel of the page size, so the drawing needs no
        // further scaling.
        writer.setResolution(96);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Points are 1/72 inch: 960 pixels are 10 inches, or 720 points. ExactMatch keeps Qt from
        // replacing the size with a standard paper size close to it.
        writer.setPageSize(QPageSize(QSizeF(size.width() / 96.0 * 72, size.height() / 96.0 * 72),
            QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setCreator("Tessary Draw");
        render::PainterDC dc(writer, size);
        SurfaceCanvas canvas(dc);
        canvas.view.zoom = zoom;
        drawObjects(scene, canvas, progress);
        written = dc.finish();
    } else {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        // Makes one SVG user unit one pixel of the page, the unit the canvas draws in.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        generator.setTitle("Tessary Draw");
        render::PainterDC dc(generator, size);
        SurfaceCanvas canvas(dc);
        canvas.view.zoom = zoom;
        // The page is white, as the bitmap export's is.
        dc.setPen(render::Pen::null());
        dc.setBrush(render::Brush::solid(RGBColor(255, 255, 255)));
        // Must come before the objects, which would otherwise be covered. It reaches one unit past
        // the page on the right and at the bottom.
        dc.rectangle(0, 0, size.width() + 1, size.height() + 1);
        drawObjects(scene, canvas, progress);
        written = dc.finish();
    }
    if (!written) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("The page could not be written out.");
        return false;
    }
    return safefile::commit(file, error);
}

bool WritePage(lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path,
    QString *error, Edges edges)
{
    const ImageFormat *format = formatForFile(path);
    // An unknown extension counts as None and takes the default branch, together with the bitmaps
    // and .emf.
    switch (format ? format->kind : ImageFormat::Kind::None) {
    case ImageFormat::Kind::Metafile:
        return WritePageMetafile(scene, pageWidth, pageHeight, zoom, path, error);
    case ImageFormat::Kind::Vector:
        return WritePageVector(scene, pageWidth, pageHeight, zoom, path, error);
    default: {
        const QSize size = PageExtent(pageWidth, pageHeight, zoom);
        // Reported here because RenderPageImage would only return a null image, and SaveBitmapFile
        // would then say that there is no picture. An unknown extension skips this test, so its
        // message is about the extension even when the page is too large.
        if (format && !FitsPixelBudget(size)) {
            if (error)
                *error = QStringLiteral("The page at this zoom is %1 x %2 pixels, more than the "
                                        "%3 pixels a picture may have.")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(MaxPagePixels);
            return false;
        }
        // SaveBitmapFile gives the message for extensions without an encoder.
        return SaveBitmapFile(
            RenderPageImage(scene, pageWidth, pageHeight, zoom, {}, edges), path, error);
    }
    }
}

} // namespace output
