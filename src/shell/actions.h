#pragma once

#include "editor/CommandState.h"

#include <cstdint>
#include <span>
#include <string_view>

class frmLumeno;

// One command of the main window. The menu bar and the toolbars are built from these rows, and
// one pass over them applies the enabling rules: a new command is a row here, a function of the
// editor (reached through the window) and the CommandState field that enables it. A row whose
// command is not built yet has no `run`: it is shown, and stays disabled whatever its rule says,
// until its command arrives.
struct ActionRow
{
    // Start states. Submenu: the row opens the submenu "menu/caption" at its place.
    // WorksOnShape: the command acts on the shape being edited (its chosen vertex), which every
    // other command first finishes.
    enum Start : uint8_t {
        Normal = 0,
        Disabled = 1,
        Hidden = 2,
        Checked = 4,
        Submenu = 8,
        WorksOnShape = 16,
    };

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
    // The rule that enables it (`never` for an entry without a command).
    bool CommandState::*enabledBy;
    // A check mark that follows a rule, or null.
    bool CommandState::*checkedBy;
    uint8_t start;
};

// Every command of the main window, menus in the order they are shown, then the commands that
// only a toolbar shows.
std::span<const ActionRow> actionRows();
// The row of that name, or null.
const ActionRow *findActionRow(std::string_view name);
