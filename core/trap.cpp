/*
 * Turns an exception thrown by a step into a reported error and a false result, so that the caller
 * can carry on.
 */
#include "core/trap.h"

#include "core/logging.h"
#include "platform/base/failure.h"

namespace vaduru {

void reportFailure(const QString &origin, const std::exception &failure)
{
    if (const auto *numbered = dynamic_cast<const ui::Failure *>(&failure)) {
        WriteLogError(numbered->number(), numbered->description(), origin, true);
        return;
    }
    WriteLogError(kUnnumberedFailure, QString::fromLocal8Bit(failure.what()), origin, true);
}

// Something thrown that does not derive from std::exception passes through to the caller.
bool trapped(const QString &origin, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &failure) {
        reportFailure(origin, failure);
    }
    return false;
}

} // namespace vaduru
