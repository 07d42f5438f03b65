/*
 * Prints a single A4 page through Qt's printer classes, in three layers. PrintPicture wraps an
 * image in a drawing function, PrintPage finds the printer and names the job, and PrintPageOn sets
 * up the page, runs the painter and reports progress. Failure comes back as false, with a message
 * if the caller passed `error`.
 */
#include "canvas/printing.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace printing {

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString printerFor(const QString &chosen)
{
    const QStringList printers = installedPrinters();
    // A remembered printer that has since been removed is no error; the print falls through to the
    // default.
    if (!chosen.isEmpty() && printers.contains(chosen))
        return chosen;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // Printers may be installed without a default one: the first of them will do.
    return fallback.isEmpty() && !printers.isEmpty() ? printers.constFirst() : fallback;
}

bool PrintPageOn(QPrinter &printer, const PageDrawer &draw, const QRectF &twips, QString *error,
    const output::ExportProgress &progress)
{
    auto step = [&progress](int done) {
        // An empty std::function throws when called, and the default argument is an empty one.
        if (progress)
            progress(done, 3);
    };
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Page coordinates start at the corner of the printable area: the only margins are those
    // the printer cannot print on.
    printer.setFullPage(false);
    // Read after size and orientation are set, because the minimum margins depend on them; the
    // layout's own units go along so the figures keep their meaning.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());

    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 cannot start the document.")
                         .arg(printer.printerName());
        return false;
    }
    step(1);
    // Twips to device pixels: at 600 dpi the factor is 600 / 1440, so 2880 twips (2 inches) become
    // 1200 pixels.
    const double scale = printer.resolution() / 1440.0;
    const QRectF target(
        twips.left() * scale, twips.top() * scale, twips.width() * scale, twips.height() * scale);
    draw(painter, target);
    step(2);
    // end() closes the job, so the printer's state is only worth reading after it.
    const bool sent = painter.end() && printer.printerState() != QPrinter::Error;
    // The last step is reported for a failed job too, so a progress display can finish.
    step(3);
    if (!sent && error)
        *error = QStringLiteral("The printer %1 could not print the document.")
                     .arg(printer.printerName());
    return sent;
}

bool PrintPage(const PageDrawer &draw, const QRectF &twips, const QString &printerName,
    const QString &documentName, QString *error, const output::ExportProgress &progress)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString name = printerFor(printerName);
    if (name.isEmpty())
        return fail(QStringLiteral("There is no printer."));
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    if (!printer.isValid())
        return fail(QStringLiteral("The printer %1 is not available.").arg(name));
    // Must precede PrintPageOn, whose painter.begin() starts the job under this name.
    printer.setDocName(documentName);
    return PrintPageOn(printer, draw, twips, error, progress);
}

bool PrintPicture(const QImage &picture, const QRectF &twips, const QString &printerName,
    const QString &documentName, QString *error, const output::ExportProgress &progress)
{
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("There is no picture to print.");
        return false;
    }
    // Holding the picture by reference is enough, as the drawing function runs before PrintPage
    // returns. The image fills the target whatever its proportions.
    const PageDrawer stretch = [&picture](QPainter &painter, const QRectF &target) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    };
    return PrintPage(stretch, twips, printerName, documentName, error, progress);
}

} // namespace printing
