#pragma once

#include "editor/CommandState.h"

#include <cstdint>
#include <span>

class frmLumeno;

// One command of the main window. The menu bar and the toolbars are built from these rows, and
// one pass over them applies the enabling rules: a new command is a row here, a function of the
// editor (reached through the window) and the CommandState field that enables it.
struct ActionRow
{
    // Start states.
    enum Start : uint8_t { Normal = 0, Disabled = 1, Hidden = 2, Checked = 4 };

    // The menu path the entry sits in ("&File", or "&Arrange/&Transform" for a submenu); null
    // for a command that only a toolbar shows.
    const char *menu;
    // The entry's object name ("mnuFileNew"); toolbars refer to commands by it.
    const char *name;
    // The caption; "-" makes a separator.
    const char *caption;
    // The key sequence in Qt's portable text ("Ctrl+N"), or empty.
    const char *shortcut;
    // The icon in the resource system, or empty.
    const char *icon;
    // What it does; null for an entry that has no command (it is never enabled).
    void (*run)(frmLumeno &window);
    // The rule that enables it.
    bool CommandState::*enabledBy;
    // A check mark that follows a rule, or null.
    bool CommandState::*checkedBy;
    uint8_t start;
};

// Every command of the main window, menus in the order they are shown.
std::span<const ActionRow> actionRows();
