#pragma once

#include <functional>

namespace ui {

// "The program ends at once": the process stops here, without closing its windows.
// Tests replace the ending with a recorder; callers return right after the call.
void endProgram(int exitCode = 0);

using ProgramEnder = std::function<void(int exitCode)>;
void setProgramEnder(ProgramEnder ender); // empty: back to ending the process
int programEndCount();                    // how often the program was asked to end
void resetProgramEndCount();

} // namespace ui
