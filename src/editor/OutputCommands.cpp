/*
 * Carries out the Export and Import commands: it writes the page to a bitmap, metafile or vector
 * file, and turns a picture file into a picture-filled rectangle in the drawing. FileExportDialog
 * asks for a path, exportTarget turns the chosen type entry into a kind and a final path, and then
 * either the caller's runner or the matching function here writes the file. The export functions
 * read the page size, zoom and scene from the editor's state and report through ui(). One table
 * feeds both the dialog's type list and the choice of kind, so the two stay in step.
 */
#include "editor/OutputCommands.h"

#include "base/ModOther.h"
#include "base/ProgramFolder.h"
#include "base/SafeFile.h"
#include "base/UiServices.h"
#include "document/lmnScene.h"
#include "editor/Editor.h"
#include "editor/ModLumeno.h"
#include "output/ImageExport.h"
#include "output/PageExport.h"
#include "tools/lmnLine.h"

#include <QFileInfo>
#include <QImageReader>
#include <array>

namespace OutputCommands {

namespace {

    // The type list of the Export dialog, and the extension each entry writes; an entry without
    // one is "All Files".
    struct ExportEntry
    {
        const char *filter;
        // Null for the refused entry, which exportTarget must therefore turn away before it
        // appends an extension.
        const char *extension;
        ExportKind kind;
    };
    // The position in this table is the dialog's 1-based filter index less one, so index 7 means
    // the SVG entry. The array size has to match the number of entries, since a missing one would
    // leave a null filter for exportFilter to read.
    constexpr std::array<ExportEntry, 9> kExportEntries = { {
        { "Bitmap Files (*.bmp)", ".bmp", ExportKind::Bitmap },
        { "Graphics Interchange Format(*.gif)", ".gif", ExportKind::Bitmap },
        { "Tagged Image Format(*.tif)", ".tif", ExportKind::Bitmap },
        { "Portable Network Graphics(*.png)", ".png", ExportKind::Bitmap },
        { "Joint Photographic Experts Group(*.jpg)", ".jpg", ExportKind::Bitmap },
        { "Metafiles (*.wmf)", ".wmf", ExportKind::Metafile },
        { "Scalable Vector Graphics (*.svg)", ".svg", ExportKind::Vector },
        { "Portable Document Format (*.pdf)", ".pdf", ExportKind::Vector },
        { "All Files (*.*)", nullptr, ExportKind::Refused },
    } };

    const char *kImportFilter
        = "Bitmap Files (bmp,gif,tif,png,jpg) (*.bmp *.gif *.tif *.png *.jpg)";

    // A failure says its cause, when one is known, after the usual words.
    void tellOutcome(bool saved, const std::string &path, const QString &cause = {})
    {
        std::string text = saved ? path + " Saved OK!" : "ERROR! " + path + " Not Saved!";
        if (!saved && !cause.isEmpty())
            text += "\r\n" + cause.toStdString();
        ui().messageBox(text, UiServices::Buttons::OK, UiServices::Icon::None);
    }

    // The last step of an export: the file is written, so a progress window can go.
    void reportDone(const output::ExportProgress &progress, const lmnScene &scene)
    {
        if (!progress)
            return;
        // The total is one more than the number of top-level objects: a scene with 12 ends at 13
        // of 13, also when saving failed.
        const int total = int(scene.SceneObjects().size()) + 1;
        progress(total, total);
    }

    // Drawing text has no quoting: a value keeps its brackets only when they pair up, loses
    // control characters and the blanks at its ends.
    bool fitsDrawingText(const std::string &value)
    {
        if (value.empty() || value.front() == ' ' || value.back() == ' ')
            return false;
        // The depth may not go below zero on the way: "a(1).png" counts 1, 0 and passes, while
        // ")(" fails at its first character although its brackets balance in number.
        int depth = 0;
        for (const char c : value) {
            // Plain char may be signed, and the bytes of non-ASCII UTF-8 letters would then be
            // negative and be refused as control characters.
            const auto code = static_cast<unsigned char>(c);
            if (code < 32 || code == 127)
                return false;
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth < 0)
                return false;
        }
        return depth == 0;
    }

} // namespace

QImage FileExportBitmap(
    Editor &editor, const std::string &Filename, const output::ExportProgress &progress)
{
    EditorState &s = editor.state();
    ModLumeno::ClearSelection(s);
    emit editor.redrawNeeded();
    // The picture looks as the page does: smooth when the view is.
    const QImage picture
        = output::RenderPageImage(*s.RootScene, s.Page.CanvasWidth, s.Page.CanvasHeight,
            s.CurrentZoom, progress, s.SmoothView ? output::Edges::Smooth : output::Edges::Exact);
    QString cause;
    // A null picture skips the writing and leaves the cause empty, so the message then gives only
    // the path.
    const bool saved = !picture.isNull()
        && output::SaveBitmapFile(picture, QString::fromStdString(Filename), &cause);
    reportDone(progress, *s.RootScene);
    tellOutcome(saved, Filename, cause);
    // The picture is returned even when saving it failed, so a non-null result does not mean that
    // a file was written.
    return picture;
}

bool FileExport(Editor &editor, const std::string &Filename, const output::ExportProgress &progress)
{
    EditorState &s = editor.state();
    const QString path = QString::fromStdString(Filename);
    const QSize extent = output::PageExtent(s.Page.CanvasWidth, s.Page.CanvasHeight, s.CurrentZoom);
    safefile::File file(path);
    // The page size is tested first, so a page too large for the format never gets as far as
    // opening the file.
    if (!output::FitsMetafile(extent) || !safefile::open(file, nullptr)) {
        ui().messageBox(
            "Error creating the metafile.", UiServices::Buttons::OK, UiServices::Icon::Warning);
        return false;
    }
    const bool written = output::WritePageMetafile(
        *s.RootScene, s.Page.CanvasWidth, s.Page.CanvasHeight, s.CurrentZoom, file, progress);
    QString cause;
    // Only a completely written metafile is committed; after a failed write the file is cancelled
    // instead.
    bool saved = written && safefile::commit(file, &cause);
    if (!written)
        file.cancelWriting();
    // When neither step has given a cause, the file object is asked for one.
    if (!saved && cause.isEmpty())
        cause = safefile::failureCause(file);
    reportDone(progress, *s.RootScene);
    if (!saved)
        ui().messageBox(
            "Error closing the metafile.", UiServices::Buttons::OK, UiServices::Icon::Warning);
    // An older file at this path must not pass for success, so its presence counts only after a
    // successful commit.
    saved = saved && QFileInfo(path).isFile();
    tellOutcome(saved, Filename, cause);
    return saved;
}

bool FileExportVector(
    Editor &editor, const std::string &Filename, const output::ExportProgress &progress)
{
    EditorState &s = editor.state();
    QString cause;
    const bool saved = output::WritePageVector(*s.RootScene, s.Page.CanvasWidth,
        s.Page.CanvasHeight, s.CurrentZoom, QString::fromStdString(Filename), &cause, progress);
    reportDone(progress, *s.RootScene);
    tellOutcome(saved, Filename, cause);
    return saved;
}

const char *exportFilter()
{
    // Built once, on the first call, and static so that the returned pointer stays valid after the
    // function ends.
    static const std::string filter = [] {
        std::string text;
        for (const ExportEntry &e : kExportEntries)
            text += (text.empty() ? "" : ";;") + std::string(e.filter);
        return text;
    }();
    return filter.c_str();
}

ExportTarget exportTarget(const std::string &chosen, int filterIndex)
{
    // Valid indexes run from 1 to 9; with 0 or 10 the typed path comes back unchanged as refused.
    if (filterIndex < 1 || filterIndex > int(kExportEntries.size()))
        return { ExportKind::Refused, chosen };
    const ExportEntry &entry = kExportEntries[size_t(filterIndex - 1)];
    if (entry.kind == ExportKind::Refused)
        return { ExportKind::Refused, chosen };
    const ModOther::PathParts parts = ModOther::SplitPath(chosen);
    // A path without any folder stays without one.
    const bool hasFolder = !parts.folder.empty() || chosen.find_first_of("\\/") == 0;
    // The typed extension gives way to the entry's: "pics/page.txt" with index 4 becomes
    // "pics/page.png". A leading slash counts as a folder even when the folder part is empty, so a
    // file in the root keeps its slash.
    return { entry.kind,
        (hasFolder ? parts.folder + '/' : std::string()) + parts.baseName + entry.extension };
}

std::string exportProposal(const std::string &dialogFileName)
{
    // Only the last dot counts: "plan.v2.vemo" gives "plan.v2.bmp". A name without a dot, or an
    // empty one, is proposed as it is.
    const size_t dot = dialogFileName.rfind('.');
    if (dot == std::string::npos)
        return dialogFileName;
    return dialogFileName.substr(0, dot + 1) + "bmp";
}

void FileExportDialog(Editor &editor, const ExportRunners &runners)
{
    EditorState &s = editor.state();
    const std::string remembered = s.DialogFileName;
    const std::string folder
        = ProgramFolder::ensureSubFolder(QStringLiteral("Export")).toStdString();
    // Starts at the bitmap entry, which fits the proposed "bmp" name if the dialog reports no
    // other choice.
    int filterIndex = 1;
    const std::string chosen = ui().chooseFile(UiServices::FileDialog::Save, "Export", folder,
        exportFilter(), exportProposal(remembered), &filterIndex);
    if (chosen.empty())
        return;
    const ExportTarget target = exportTarget(chosen, filterIndex);
    switch (target.kind) {
    case ExportKind::Refused:
        ui().messageBox("Error Extension " + chosen + " Not Saved!");
        break;
    case ExportKind::Metafile:
        // A runner takes the place of the function here, so showing the outcome is then up to the
        // runner.
        if (runners.metafile)
            runners.metafile(target.path);
        else
            FileExport(editor, target.path);
        break;
    case ExportKind::Vector:
        if (runners.vector)
            runners.vector(target.path);
        else
            FileExportVector(editor, target.path);
        break;
    case ExportKind::Bitmap:
        if (runners.bitmap)
            runners.bitmap(target.path);
        else
            FileExportBitmap(editor, target.path);
        break;
    }
    // Put back last, so that the name survives whatever a runner did to it.
    s.DialogFileName = remembered;
}

bool ImportPicture(Editor &editor, const std::string &path)
{
    const std::string failure = "Error importing " + path + ".\r\n";
    // The path itself is stored in the drawing as the fill's pattern, so it is tested before the
    // file is touched.
    if (!fitsDrawingText(path)) {
        ui().messageBox(failure
            + "A drawing cannot keep this file name: it has control characters, unpaired "
              "brackets or blanks at its ends.");
        return false;
    }
    // Only a regular file is read: opening a pipe or a device could block the window for good.
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile()) {
        ui().messageBox(failure
            + (info.exists() ? "This is not a regular file (a pipe, a device or a folder)."
                             : "File does not exist"));
        return false;
    }
    QImageReader reader(QString::fromStdString(path));
    // Applies the orientation stored in the picture, so the width and height read below are those
    // of the upright picture.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ui().messageBox(failure + "Bitmap can not be opened");
        return false;
    }

    auto box = std::make_shared<lmnLine>();
    lmnDraw &p = *box->path();
    p.setTypeDraw(TypeDraw::RectAngle);
    p.IsClosed = vb::True;
    p.setDrawStyle(DrawStyle::Transparent);
    p.setFillStyle(FillStyle::Picture);
    p.setTypeFill(TypeFill::Picture);
    p.setFillColor(0xFFFFFF);
    p.setPattern(path);
    const int w = picture.width(), h = picture.height();
    // The corners run from the origin along the top edge and back along the bottom: a 640 by 480
    // picture gives (0,0), (640,0), (640,480), (0,480).
    p.setPoints({ { 0, 0 }, { w, 0 }, { w, h }, { 0, h } }, { 6, 2, 2, 3 });
    // The display points are made for the current zoom before the editor takes over the object.
    box->MakeTransformation(editor.state().CurrentZoom);
    editor.AddFinishedObject(box);
    return true;
}

void FileImport(Editor &editor)
{
    const std::string folder
        = ProgramFolder::ensureSubFolder(QStringLiteral("Object")).toStdString();
    const std::string path
        = ui().chooseFile(UiServices::FileDialog::Open, "Import", folder, kImportFilter, {});
    if (path.empty())
        return;
    // Remembered before the import is tried, so it stays even if that fails; after "photo.png" the
    // Export dialog proposes "photo.bmp".
    editor.state().DialogFileName = path;
    ImportPicture(editor, path);
}

} // namespace OutputCommands
