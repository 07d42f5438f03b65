#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QIODevice;
class QPainter;
class QRectF;
class lmnScene;

// The page as the exports produce it: the page size times the zoom, a white background (the
// page colour and background picture are not exported) and no selection marks. The zoom is the
// export's own: the objects' display points and regions, which the editor's page uses, are left
// as they were.
namespace output {

// Told after each object of the page is drawn, and once more when the whole export is done:
// how many steps are done of how many. An export of n objects has n + 1 steps; the last is
// writing the file.
using ExportProgress = std::function<void(int done, int total)>;

// The page's size in pixels at a zoom: each side rounded half to even, at least 1.
QSize PageExtent(int pageWidth, int pageHeight, float zoom);

// The largest picture the exports and printing make, in pixels (four bytes each), so that a
// huge page at a high zoom is refused instead of taking the machine's memory.
constexpr qint64 MaxPagePixels = qint64(128) * 1024 * 1024;
bool FitsPixelBudget(QSize size);
// Whether a page of this size fits a metafile's 16-bit window extent.
bool FitsMetafile(QSize size);

// How a picture of the page draws its edges: by the exact pixel rules the page has always
// had, or antialiased as the smooth view shows them.
enum class Edges { Exact, Smooth };

// The page drawn at `zoom`; a null image when the picture would exceed MaxPagePixels.
QImage RenderPageImage(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const ExportProgress &progress = {}, Edges edges = Edges::Exact);

// The metafile of the page: window extent of the page times the zoom, every object drawn into
// it. The bytes of the whole file.
QByteArray PageMetafile(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const ExportProgress &progress = {});
// The same, written to `path` (through a temporary file, so a failed write keeps an older one).
bool WritePageMetafile(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const QString &path, QString *error = nullptr);
// The same, streamed to `out` as each object is drawn (open for writing, able to seek back to
// where it stands for the header); false when the device took less than all of it.
bool WritePageMetafile(lmnScene &scene, int pageWidth, int pageHeight, float zoom, QIODevice &out,
    const ExportProgress &progress = {});

// Draws the page as vectors (shapes, text as text, fills and blends as the PDF export has them)
// stretched over `target` of `painter`'s device, at that device's own precision: for printing.
void DrawPageOn(lmnScene &scene, int pageWidth, int pageHeight, QPainter &painter,
    const QRectF &target, const ExportProgress &progress = {});

// The same page as SVG or PDF (by the path's extension), drawn by the same code into a vector
// device, so a drawing can be taken into other vector programs. Blending needs pixels to read
// back, so vector output, like the metafile, is not blended.
bool WritePageVector(lmnScene &scene, int pageWidth, int pageHeight, float zoom,
    const QString &path, QString *error = nullptr, const ExportProgress &progress = {});

// The page written to `path` in the format its extension names (bitmaps through SaveBitmapFile,
// the metafile, SVG or PDF). False, with the reason in `error`, for an extension without a
// writer or a failed write.
// `edges` applies to bitmaps.
bool WritePage(lmnScene &scene, int pageWidth, int pageHeight, float zoom, const QString &path,
    QString *error = nullptr, Edges edges = Edges::Exact);

} // namespace output
