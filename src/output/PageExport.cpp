#include "output/PageExport.h"

#include "output/ImageExport.h"

#include "base/VbConvert.h"
#include "document/lmnScene.h"
#include "render/Canvas.h"
#include "render/WmfDC.h"

#include "render/PainterDC.h"
#include "render/RasterDC.h"

#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>

namespace output {

namespace {
    QSize scaledPage(int pageWidth, int pageHeight, float zoom)
    {
        return { std::max(1, int(vb::roundHalfEven(pageWidth * double(zoom)))),
            std::max(1, int(vb::roundHalfEven(pageHeight * double(zoom)))) };
    }

} // namespace

QImage RenderPageImage(lmnScene &scene, int pageWidth, int pageHeight, float zoom)
{
    const QSize size = scaledPage(pageWidth, pageHeight, zoom);
    ImageCanvas canvas(size.width(), size.height(), 0xFFFFFF);
    canvas.view.zoom = zoom;
    scene.Draw(canvas);
    return canvas.image();
}

bool WritePageMetafile(
    lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path, QString *error)
{
    render::WmfDC metafile(scaledPage(pageWidth, pageHeight, zoom));
    scene.DrawInMetafile(metafile, zoom);
    return metafile.saveTo(path, error);
}

bool WritePageVector(
    lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path, QString *error)
{
    const QSize size = scaledPage(pageWidth, pageHeight, zoom);
    const bool pdf = path.endsWith(".pdf", Qt::CaseInsensitive);
    // Written beside the target and renamed over it, so a failed export keeps an older file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (pdf) {
        QPdfWriter writer(&file);
        writer.setResolution(96);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(size.width() / 96.0 * 72, size.height() / 96.0 * 72),
            QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setCreator("Tessary Draw");
        render::PainterDC dc(writer, size);
        SurfaceCanvas canvas(dc);
        canvas.view.zoom = zoom;
        scene.Draw(canvas);
    } else {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        generator.setTitle("Tessary Draw");
        render::PainterDC dc(generator, size);
        SurfaceCanvas canvas(dc);
        canvas.view.zoom = zoom;
        // The page is white, as the bitmap export's is.
        dc.setPen(render::Pen::null());
        dc.setBrush(render::Brush::solid(RGBColor(255, 255, 255)));
        dc.rectangle(0, 0, size.width() + 1, size.height() + 1);
        scene.Draw(canvas);
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool WritePage(
    lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path, QString *error)
{
    const ImageFormat *format = formatForFile(path);
    switch (format ? format->kind : ImageFormat::Kind::None) {
    case ImageFormat::Kind::Metafile:
        return WritePageMetafile(scene, pageWidth, pageHeight, zoom, path, error);
    case ImageFormat::Kind::Vector:
        return WritePageVector(scene, pageWidth, pageHeight, zoom, path, error);
    default:
        // SaveBitmapFile gives the message for extensions without an encoder.
        return SaveBitmapFile(RenderPageImage(scene, pageWidth, pageHeight, zoom), path, error);
    }
}

} // namespace output
