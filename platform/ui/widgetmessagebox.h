#pragma once

namespace ui {

// Message boxes shown to the user as QMessageBox windows, over the active window. A program with
// windows installs them once at its start; a process that installs none answers every box with
// its default button (platform/base/messagebox.h).
void installWidgetMessageBoxes();

} // namespace ui
