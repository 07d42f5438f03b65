#pragma once

// How the page is shown, kept in the per-user settings store (application "Tessary Draw",
// section "View") from one start to the next. Every change is written at once.
namespace viewsettings {

// View > Smooth drawing; off until the user turns it on.
bool smoothDrawing();
void setSmoothDrawing(bool on);

} // namespace viewsettings
