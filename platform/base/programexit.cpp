/*
 * Ends the process at once, or hands the exit code to an installed ender, counting each request
 * either way.
 */
#include "platform/base/programexit.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {
ProgramEnder &ender()
{
    static ProgramEnder instance;
    return instance;
}
int &endCount()
{
    static int count = 0;
    return count;
}
} // namespace

void endProgram(int exitCode)
{
    ++endCount();
    if (ender()) {
        ender()(exitCode);
        return;
    }
    // _Exit runs no destructors or exit handlers and may drop buffered output, so the streams are
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void setProgramEnder(ProgramEnder newEnder)
{
    ender() = std::move(newEnder);
}
int programEndCount()
{
    return endCount();
}
void resetProgramEndCount()
{
    endCount() = 0;
}

} // namespace ui
