#pragma once

#include "base/UiServices.h"

#include <optional>
#include <string>
#include <vector>

// UI services for tests: records every message and answers with scripted replies.
class RecordingUi : public UiServices
{
public:
    struct Message
    {
        std::string text;
        Buttons buttons;
        Icon icon;
        std::string title;
    };
    std::vector<Message> messages;
    std::vector<Answer> answers; // consumed front to back; OK when empty
    std::string clipboard;
    // File dialogs: each call is recorded and answered with the next scripted path (or
    // `chosenFile` when none is left).
    struct FileRequest
    {
        FileDialog kind;
        std::string title, folder, filter, proposed;
    };
    std::vector<FileRequest> fileRequests;
    std::vector<std::string> chosenFiles;
    std::string chosenFile;
    int chosenFilter = 1;
    // Colour choosers: each start colour is recorded; the next scripted colour is the choice,
    // and with none left the chooser is cancelled.
    std::vector<OleColor> colorStarts;
    std::vector<OleColor> chosenColors;
    // Edit-text dialogs: each opening is recorded with what it was given; the next scripted
    // answer is the user's, confirmed with OK (nullopt, or none left: cancelled).
    struct TextDialog
    {
        FontSpec font;
        std::string text;
        int16_t alignment = 0;
    };
    std::vector<TextDialog> textDialogs;
    std::vector<std::optional<TextDialog>> textAnswers;

    Answer messageBox(
        const std::string &text, Buttons buttons, Icon icon, const std::string &title) override
    {
        messages.push_back({ text, buttons, icon, title });
        if (answers.empty())
            return Answer::OK;
        Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Input boxes: each prompt and title is recorded; the next scripted answer is given (empty,
    // as a cancelled box, when none is left).
    std::vector<std::string> inputPrompts;
    std::vector<std::string> inputAnswers;
    std::string inputBox(
        const std::string &prompt, const std::string &title, const std::string &) override
    {
        inputPrompts.push_back(prompt + "|" + title);
        if (inputAnswers.empty())
            return {};
        std::string answer = inputAnswers.front();
        inputAnswers.erase(inputAnswers.begin());
        return answer;
    }
    bool ShowForm(FontSpec &font, std::string &text, int16_t &alignment) override
    {
        textDialogs.push_back({ font, text, alignment });
        if (textAnswers.empty())
            return true;
        const std::optional<TextDialog> answer = textAnswers.front();
        textAnswers.erase(textAnswers.begin());
        if (!answer)
            return true;
        font = answer->font;
        text = answer->text;
        alignment = answer->alignment;
        return false;
    }
    bool chooseColor(OleColor &color) override
    {
        colorStarts.push_back(color);
        if (chosenColors.empty())
            return false;
        color = chosenColors.front();
        chosenColors.erase(chosenColors.begin());
        return true;
    }
    std::string chooseFile(FileDialog kind, const std::string &title, const std::string &folder,
        const std::string &filter, const std::string &proposed, int *selectedFilter) override
    {
        fileRequests.push_back({ kind, title, folder, filter, proposed });
        if (selectedFilter)
            *selectedFilter = chosenFilter;
        if (chosenFiles.empty())
            return chosenFile;
        std::string path = chosenFiles.front();
        chosenFiles.erase(chosenFiles.begin());
        return path;
    }
    std::string clipboardText() override { return clipboard; }
    void setClipboardText(const std::string &text) override { clipboard = text; }
    void clearClipboard() override { clipboard.clear(); }
};

// Installs a RecordingUi for the lifetime of the object and restores the previous services.
class ScopedRecordingUi
{
public:
    ScopedRecordingUi()
    {
        auto ui = std::make_unique<RecordingUi>();
        m_ui = ui.get();
        m_previous = installUiServices(std::move(ui));
    }
    ~ScopedRecordingUi() { installUiServices(std::move(m_previous)); }
    RecordingUi *operator->() { return m_ui; }
    RecordingUi &get() { return *m_ui; }

private:
    RecordingUi *m_ui;
    std::unique_ptr<UiServices> m_previous;
};
