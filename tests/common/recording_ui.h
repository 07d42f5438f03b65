#pragma once

#include "document/UiServices.h"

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
    };
    std::vector<Message> messages;
    std::vector<Answer> answers; // consumed front to back; OK when empty
    std::string clipboard;

    Answer messageBox(const std::string &text, Buttons buttons, Icon icon, const std::string &) override
    {
        messages.push_back({ text, buttons, icon });
        if (answers.empty())
            return Answer::OK;
        Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::string inputBox(const std::string &, const std::string &, const std::string &) override { return {}; }
    bool ShowForm(FontSpec &, std::string &, int16_t &) override { return true; }
    bool chooseColor(OleColor &) override { return false; }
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
