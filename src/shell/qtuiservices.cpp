/*
 * Answers the program's requests for messages, input, fonts, colours, files and the clipboard with
 * Qt dialogs and the application clipboard. Each dialog is a local object that runs modally, so
 * the caller waits for the answer and no dialog state survives the call. Text crosses between
 * std::string and QString as UTF-8. Cancelling is reported through the return value: an empty
 * string, false or the matching Answer.
 */
#include "shell/qtuiservices.h"

#include "color/colordialog.h"
#include "shell/frmfonts.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget *dialogParent()
{
    // This is null while none of the application's windows is active; the dialog then opens
    // without a parent.
    return QApplication::activeWindow();
}

QString titleOr(const std::string &title)
{
    // An empty title falls back to the application's own.
    return title.empty() ? QString::fromLatin1(QtUiServices::applicationTitle())
                         : QString::fromStdString(title);
}

} // namespace

UiServices::Answer QtUiServices::messageBox(
    const std::string &text, Buttons buttons, Icon icon, const std::string &title)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(titleOr(title));
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec blocks until the user answers and returns the standard button that ended the box.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::OK;
    // A click on Cancel lands here too, and both button sets that have one map to Answer::Cancel.
    // A box with only OK can't yield anything but OK, so its callers need not handle a cancel.
    default:
        // Closing the box counts as its escape button.
        return buttons == Buttons::OK   ? Answer::OK
            : buttons == Buttons::YesNo ? Answer::No
                                        : Answer::Cancel;
    }
}

std::string QtUiServices::inputBox(
    const std::string &prompt, const std::string &title, const std::string &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), titleOr(title),
        QString::fromStdString(prompt), QLineEdit::Normal, QString::fromStdString(initial), &ok);
    // Cancelling and confirming an empty field both give an empty string, so a caller can't tell
    // them apart.
    return ok ? text.toStdString() : std::string();
}

bool QtUiServices::ShowForm(FontSpec &font, std::string &text, int16_t &alignment)
{
    // A fresh dialog for every use, so nothing of one edit carries over to the next.
    FrmFonts dialog(dialogParent());
    return dialog.ShowForm(font, text, alignment);
}

bool QtUiServices::chooseColor(OleColor &color)
{
    // A fresh chooser every time, so the custom colours are always the 16 system colours.
    ColorDialog dialog;
    // The chooser works on a copy, so the caller's colour changes only when a choice is confirmed.
    OleColor chosen = color;
    if (!dialog.ChooseSystemColor(chosen, true, true, false, dialogParent(), 0))
        return false;
    color = chosen;
    return true;
}

std::string QtUiServices::clipboardText()
{
    // The result is empty when the clipboard holds something that has no text form.
    return QApplication::clipboard()->text().toStdString();
}

void QtUiServices::setClipboardText(const std::string &text)
{
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtUiServices::clearClipboard()
{
    QApplication::clipboard()->clear();
}

std::string QtUiServices::chooseFile(FileDialog kind, const std::string &title,
    const std::string &folder, const std::string &filter, const std::string &proposed,
    int *selectedFilter)
{
    // Qt's own dialog, not the desktop's, so it works the same on any display and takes a typed
    // full path.
    QFileDialog dialog(dialogParent(), QString::fromStdString(title),
        QString::fromStdString(folder), QString::fromStdString(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (kind == FileDialog::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Opening accepts only a file that exists, while saving below also takes a new name.
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The proposed name is used for saving only; when opening it is ignored.
        if (!proposed.empty())
            dialog.selectFile(QString::fromStdString(proposed));
    }
    // On cancel the result is empty and selectedFilter keeps the value the caller gave it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter number counts from 1: with "A (*.a);;B (*.b)" and the second chosen, indexOf
    // gives 1 and the caller gets 2. A filter not found in the list gives -1 + 1 = 0.
    if (selectedFilter)
        *selectedFilter = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst().toStdString();
}
