#pragma once

#include "base/CodeTables.h"

#include <array>
#include <cstdint>

class QWidget;

// The system colour chooser (Qt's own QColorDialog, the same on every desktop) with a start
// colour and the 16 custom colours. The custom colours are filled once, when the object is
// made, from the system colours 0 to 15 as the desktop's palette gives them; a chooser made
// afresh for every use therefore never offers colours a user added the time before.
class ColorDialog
{
public:
    ColorDialog();

    // Shows the chooser starting at `Color` (a plain or a system colour). On OK `Color` gets
    // the choice and the answer is true; otherwise `Color` becomes -1 and the answer is false.
    // Qt's chooser always shows every colour and is always fully open, so `AnyColor`,
    // `FullOpen` and `DisableFullOpen` change nothing; `Flags` is not used. `owner` may be null.
    bool ChooseSystemColor(OleColor &Color, bool AnyColor, bool FullOpen, bool DisableFullOpen,
        QWidget *owner, int32_t Flags);

    const std::array<OleColor, 16> &customColors() const { return m_customColors; }
    // The dialog's result code of the last use (QDialog::Accepted or Rejected).
    int lastResult() const { return m_lastResult; }

private:
    std::array<OleColor, 16> m_customColors {};
    int m_lastResult = 0;
};

// A colour box is a widget whose back colour is the colour (a plain or a system colour).
OleColor boxColor(const QWidget *box);
void setBoxColor(QWidget *box, OleColor color);

// Lets the user recolour a colour box with a fresh chooser that starts at the box's colour;
// true when the box took a new colour. Cancel changes nothing.
bool ChooseBoxColor(QWidget *box);
