// The File commands of the editor: New, Open, Save, Save As and the recent files.
#include "editor/Editor.h"

#include "base/ProgramFolder.h"
#include "base/UiServices.h"
#include "editor/DocumentFiles.h"

#include <QFileInfo>

namespace {

const char *kDrawingFilter = "Tessary Draw graphics (*.vemo);;All Files (*.*)";

std::string fileNameOf(const std::string &path)
{
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

std::string samplesFolder()
{
    return ProgramFolder::ensureSubFolder(QStringLiteral("Samples")).toStdString();
}

} // namespace

std::string Editor::windowTitle() const
{
    return std::string(AppTitle) + (m_state.IsDirty ? "*[" : " [") + m_state.FileTitle + "]";
}

bool Editor::ConfirmSaveChanges()
{
    if (!m_state.IsDirty)
        return true;
    switch (ui().messageBox("The data has been modified. Do you want to save the changes?",
        UiServices::Buttons::YesNoCancel, UiServices::Icon::Information, AppTitle)) {
    case UiServices::Answer::Yes:
        FileSave();
        return !m_state.IsDirty;
    case UiServices::Answer::No:
        return true;
    default:
        return false;
    }
}

void Editor::FileNew()
{
    if (!ConfirmSaveChanges())
        return;
    NewDraw(true);
}

void Editor::FileOpen()
{
    // Unsaved changes are asked about before another drawing can take their place.
    if (!ConfirmSaveChanges())
        return;
    const std::string path = ui().chooseFile(
        UiServices::FileDialog::Open, "Open", samplesFolder(), kDrawingFilter, {});
    if (path.empty())
        return;
    OpenFile(path);
}

void Editor::OpenFile(const std::string &path)
{
    if (OpenDraw(path, fileNameOf(path)))
        emit fileUsed(QString::fromStdString(path));
}

void Editor::FileSave()
{
    if (m_state.FileName.empty()) {
        FileSaveAs();
        return;
    }
    // Another program may have changed the file since it was opened or saved here: replacing
    // it would lose that work without a word.
    if (DocumentFiles::ChangedOnDisk(m_state)) {
        switch (ui().messageBox("The file was changed by another program. Overwrite it?\r\n"
                                "No saves the drawing under another name.",
            UiServices::Buttons::YesNoCancel, UiServices::Icon::Warning, AppTitle)) {
        case UiServices::Answer::Yes:
            break;
        case UiServices::Answer::No:
            FileSaveAs();
            return;
        default:
            return;
        }
    }
    const std::string path = m_state.FileName, title = m_state.FileTitle;
    if (SaveDraw(path, title))
        emit fileUsed(QString::fromStdString(path));
}

void Editor::FileSaveAs()
{
    const std::string path = ui().chooseFile(
        UiServices::FileDialog::Save, "Save As", samplesFolder(), kDrawingFilter, m_state.FileName);
    if (path.empty())
        return;
    m_state.DialogFileName = path;
    if (SaveDraw(path, fileNameOf(path)))
        emit fileUsed(QString::fromStdString(path));
}

void Editor::OpenRecentFile(const std::string &path)
{
    if (!ConfirmSaveChanges())
        return;
    // Read through the same reader as Open, so a broken file leaves the document, its file
    // name and its history as they were.
    if (OpenDraw(path, fileNameOf(path)))
        emit fileUsed(QString::fromStdString(path));
}

bool Editor::RecoverDraw(const std::string &recovery_file, const std::string &file_name)
{
    if (!OpenDraw(recovery_file, fileNameOf(recovery_file)))
        return false;
    m_state.FileName = file_name;
    m_state.FileTitle = file_name.empty() ? std::string() : fileNameOf(file_name);
    // What the original file held when the work was lost is not known.
    m_state.FileSize = -1;
    m_state.IsDirty = true;
    emit stateChanged();
    return true;
}
