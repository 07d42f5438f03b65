#pragma once

#include <cstdint>
#include <span>

// One of the main window's toolbars as data: where it docks, the image strip and style string it
// is built from, its tooltips, and for each button the actions-table row it runs, so a button is
// enabled and checked exactly as the menu entry of the same command.
struct ToolbarDef
{
    enum Dock : uint8_t {
        Top, // the top band container, on the current row
        TopNewRow, // the top band container, starting a new row
        Left, // the left band container
    };

    // The control's object name ("drawToolbar1"), and what it is called for the user (its
    // accessible name).
    const char *name;
    const char *title;
    Dock dock;
    // 0 horizontal, 1 vertical.
    int32_t orientation;
    // The image strip in the resource system: one 16-pixel square per button, in order.
    const char *strip;
    // "N" plain, "C" check, "O" option button, "|" separator.
    const char *style;
    // Tooltips separated by "|"; each is also the button's accessible name.
    const char *tooltips;
    // The actions-table row of each button, button 1 first.
    std::span<const char *const> commands;
    // The button checked when the window opens, or 0.
    int checkedAtStart;
};

// The four toolbars, in the order they are built.
std::span<const ToolbarDef> toolbarDefs();
