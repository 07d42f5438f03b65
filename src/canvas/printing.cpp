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
    if (!chosen.isEmpty() && printers.contains(chosen))
        return chosen;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // Printers may be installed without a default one: the first of them will do.
    return fallback.isEmpty() && !printers.isEmpty() ? printers.constFirst() : fallback;
}

bool PrintPicture(const QImage &picture, const QRectF &twips, const QString &printerName,
    const QString &documentName, QString *error, const output::ExportProgress &progress)
{
    auto step = [&progress](int done) {
        if (progress)
            progress(done, 3);
    };
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString name = printerFor(printerName);
    if (name.isEmpty())
        return fail(QStringLiteral("There is no printer."));
    if (picture.isNull())
        return fail(QStringLiteral("There is no picture to print."));

    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    if (!printer.isValid())
        return fail(QStringLiteral("The printer %1 is not available.").arg(name));
    printer.setDocName(documentName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Page coordinates start at the corner of the printable area: the only margins are those
    // the printer cannot print on.
    printer.setFullPage(false);
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QStringLiteral("The printer %1 cannot start the document.").arg(name));
    step(1);
    const double scale = printer.resolution() / 1440.0;
    const QRectF target(
        twips.left() * scale, twips.top() * scale, twips.width() * scale, twips.height() * scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    step(2);
    const bool sent = painter.end() && printer.printerState() != QPrinter::Error;
    step(3);
    if (!sent)
        return fail(QStringLiteral("The printer %1 could not print the document.").arg(name));
    return true;
}

} // namespace printing
