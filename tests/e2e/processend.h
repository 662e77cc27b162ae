#pragma once

#include <QProcess>

namespace e2e {

// Whether the process has ended, or ends within the time. QProcess::waitForFinished answers
// false for a process that ended before the call, which a road meets whenever the event loop
// it spun while waiting for the last window to go already saw the process end.
inline bool hasEnded(QProcess &process, int timeoutMs)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

} // namespace e2e
