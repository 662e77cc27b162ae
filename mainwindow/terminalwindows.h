#pragma once

#include "windowbase/childwindows.h"

namespace vaduru {

// Every window of the terminal, one line each: the table the program installs at start.
QList<ChildWindow> terminalWindows();
void installTerminalWindows();

} // namespace vaduru
