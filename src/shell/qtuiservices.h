#pragma once

#include "base/UiServices.h"

class QWidget;

// The user-interface services over Qt's dialogs and the system clipboard. Dialogs are parented
// to the active window, so they stay above it.
class QtUiServices : public UiServices
{
public:
    Answer messageBox(
        const std::string &text, Buttons buttons, Icon icon, const std::string &title) override;
    std::string inputBox(
        const std::string &prompt, const std::string &title, const std::string &initial) override;
    bool ShowForm(FontSpec &font, std::string &text, int16_t &alignment) override;
    bool chooseColor(OleColor &color) override;
    std::string chooseFile(FileDialog kind, const std::string &title, const std::string &folder,
        const std::string &filter, const std::string &proposed, int *selectedFilter) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string &text) override;
    void clearClipboard() override;

    // The application title used when a message gives none.
    static const char *applicationTitle() { return "Tessary Draw"; }
};
