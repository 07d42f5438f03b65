/*
 * Forwards the window's output commands to the canvas and the editor's command layer. The printer
 * setup leaves its choice in the shared editor state, as a printer name.
 */
#include "shell/outputcommands.h"

#include "canvas/drawcontrol.h"
#include "canvas/printing.h"
#include "editor/Editor.h"
#include "editor/OutputCommands.h"

#include <QPrintDialog>
#include <QPrinter>

namespace outputcommands {

void Import(DrawControl &canvas)
{
    OutputCommands::FileImport(canvas.editor());
}

void Export(DrawControl &canvas)
{
    // The runners hold the canvas by reference, so they must not be kept beyond its lifetime.
    OutputCommands::ExportRunners runners;
    runners.bitmap = [&canvas](const std::string &path) {
        canvas.FileExportBitmap(QString::fromStdString(path));
    };
    runners.metafile
        = [&canvas](const std::string &path) { canvas.FileExport(QString::fromStdString(path)); };
    runners.vector = [&canvas](const std::string &path) {
        canvas.FileExportVector(QString::fromStdString(path));
    };
    OutputCommands::FileExportDialog(canvas.editor(), runners);
}

void PrinterSetup(DrawControl &canvas)
{
    EditorState &state = canvas.state();
    const QString current = printing::printerFor(QString::fromStdString(state.PrinterName));
    QPrinter printer;
    // With no name to set, the dialog opens on the printer QPrinter picks by default.
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, canvas.window());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the name is kept; other choices made in the dialog end with the local printer object.
    // Cancelling has already returned, leaving the stored name alone.
    state.PrinterName = printer.printerName().toStdString();
}

void Print(DrawControl &canvas)
{
    canvas.PrintDraw();
}

} // namespace outputcommands
