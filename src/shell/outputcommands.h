#pragma once

class DrawControl;

// The output commands of the main window's File menu and file toolbar, over its canvas.
namespace outputcommands {

// "Import ...": a picture from the Object folder, inserted on top of the drawing.
void Import(DrawControl &canvas);
// "Export ..." and the "Export draw" button: the Export dialog, then the bitmap, metafile or
// vector export the chosen type names.
void Export(DrawControl &canvas);
// "Printer setup": the printer dialog; the printer chosen there is the one Print uses.
void PrinterSetup(DrawControl &canvas);
// "Print" and the "Print" button: the print preview of the page.
void Print(DrawControl &canvas);

} // namespace outputcommands
