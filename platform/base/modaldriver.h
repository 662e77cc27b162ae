#pragma once

#include <functional>

class QObject;

namespace ui {

// Where the driver of modal windows is kept (platform/ui/modal.h installs it, typed for dialogs).
// It lives in this shared library, below the widgets, so that every library of a process, the
// tray-icon library among them, runs its modal windows under the one driver a test installed.
using ModalWindowDriver = std::function<void(QObject *window)>;
void setModalWindowDriver(ModalWindowDriver driver); // empty: the user drives the windows
ModalWindowDriver modalWindowDriver();

} // namespace ui
