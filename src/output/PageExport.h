#pragma once

#include <QImage>
#include <QString>

class lmnScene;

// The page as the exports produce it: the page size times the zoom, a white background (the
// page colour and background picture are not exported) and no selection marks. The zoom is the
// export's own: the objects' display points and regions, which the editor's page uses, are left
// as they were.
namespace output {

QImage RenderPageImage(lmnScene &scene, int pageWidth, int pageHeight, float zoom);

// The metafile export: window extent of the page times the zoom, every object drawn into it.
bool WritePageMetafile(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const QString &path, QString *error = nullptr);

// The same page as SVG or PDF (by the path's extension), drawn by the same code into a vector
// device, so a drawing can be taken into other vector programs. Blending needs pixels to read
// back, so vector output, like the metafile, is not blended.
bool WritePageVector(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const QString &path, QString *error = nullptr);

// The page written to `path` in the format its extension names (bitmaps through SaveBitmapFile,
// the metafile, SVG or PDF). False, with the reason in `error`, for an extension without a
// writer or a failed write.
bool WritePage(lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path,
    QString *error = nullptr);

} // namespace output
