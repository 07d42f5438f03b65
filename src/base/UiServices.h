#pragma once

#include "base/CodeTables.h"
#include "base/FontSpec.h"

#include <memory>
#include <string>

// What the core asks of the user interface: message and input boxes, the edit-text dialog, the
// colour chooser and the clipboard. The shell installs the Qt implementation; the converter
// and the tests install their own. Core code never includes a widget header.
class UiServices
{
public:
    enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Question, Warning, Error };
    enum class Answer { OK, Cancel, Yes, No };

    virtual ~UiServices() = default;

    // Blocks until answered. An empty title means the application title.
    virtual Answer messageBox(const std::string &text, Buttons buttons = Buttons::OK,
        Icon icon = Icon::None, const std::string &title = {})
        = 0;
    // The typed text; empty when cancelled.
    virtual std::string inputBox(
        const std::string &prompt, const std::string &title, const std::string &initial = {})
        = 0;
    // The edit-text dialog: true when the user cancelled; on OK all three are updated.
    virtual bool ShowForm(FontSpec &font, std::string &text, int16_t &alignment) = 0;
    // The colour chooser: whether the user confirmed; `color` holds the choice.
    virtual bool chooseColor(OleColor &color) = 0;

    enum class FileDialog { Open, Save };
    // The file dialog: the chosen full path, empty when cancelled. `filter` is in Qt's form
    // ("Tessary Draw graphics (*.vemo);;All Files (*.*)"); `selectedFilter` gives back the
    // 1-based entry that was chosen when it is not null.
    virtual std::string chooseFile(FileDialog kind, const std::string &title,
        const std::string &folder, const std::string &filter, const std::string &proposed,
        int *selectedFilter = nullptr)
        = 0;

    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string &text) = 0;
    virtual void clearClipboard() = 0;
};

// Without a window: messages go to standard error and every question takes its default answer
// (OK, or Cancel where there is one); the clipboard lives in memory.
class HeadlessUiServices : public UiServices
{
public:
    Answer messageBox(
        const std::string &text, Buttons buttons, Icon icon, const std::string &title) override;
    std::string inputBox(const std::string &, const std::string &, const std::string &) override
    {
        return {};
    }
    bool ShowForm(FontSpec &, std::string &, int16_t &) override { return true; }
    bool chooseColor(OleColor &) override { return false; }
    std::string chooseFile(FileDialog, const std::string &, const std::string &,
        const std::string &, const std::string &, int *) override
    {
        return {};
    }
    std::string clipboardText() override { return m_clipboard; }
    void setClipboardText(const std::string &text) override { m_clipboard = text; }
    void clearClipboard() override { m_clipboard.clear(); }

private:
    std::string m_clipboard;
};

UiServices &ui();
// Replaces the services in use; returns the previous ones (null for the built-in headless set).
std::unique_ptr<UiServices> installUiServices(std::unique_ptr<UiServices> services);
