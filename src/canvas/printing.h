#pragma once

#include "output/PageExport.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPrinter;

// The system's printers (CUPS), as the print preview and Printer setup use them.
namespace printing {

QStringList installedPrinters();

// The printer a print goes to: `chosen` while it is installed, otherwise the system's default
// printer, or the first installed one when there is no default; empty when there is none.
QString printerFor(const QString &chosen);

// What a print lays on the page: draws over `target`, in the printer's device pixels.
using PageDrawer = std::function<void(QPainter &painter, const QRectF &target)>;

// Prints one A4 page on `printer` (its page set up here): `draw` fills `twips` (1/1440 inch
// from the top-left corner of the printable area). False, with what went wrong in `error`.
bool PrintPageOn(QPrinter &printer, const PageDrawer &draw, const QRectF &twips,
    QString *error = nullptr, const output::ExportProgress &progress = {});

// The same on the printer `printerName` (see printerFor), as a document named `documentName`.
// `progress` hears of the three steps: the job started, the page drawn, the page sent.
bool PrintPage(const PageDrawer &draw, const QRectF &twips, const QString &printerName,
    const QString &documentName, QString *error = nullptr,
    const output::ExportProgress &progress = {});

// Prints `picture` stretched into `twips` (1/1440 inch from the top-left corner of the page's
// printable area) on one A4 page of the printer `printerName` (see printerFor), as a document
// named `documentName`. False, with what went wrong in `error`, when nothing was printed.
// `progress` hears of the three steps: the job started, the picture drawn, the page sent.
bool PrintPicture(const QImage &picture, const QRectF &twips, const QString &printerName,
    const QString &documentName, QString *error = nullptr,
    const output::ExportProgress &progress = {});

} // namespace printing
