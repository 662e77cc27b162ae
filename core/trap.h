#pragma once

// The one error trap of the terminal. Every handler that can fail runs its step through
// trapped(): whatever the step throws reaches the error routine under the handler's origin
// (the window's caption or the procedure's name), and the handler goes on with what it had.

#include <QString>

#include <exception>
#include <functional>

namespace vaduru {

// The number a failure without one of its own is logged under: the run-time's "invalid
// procedure call", so that no error row ever reads as error 0 ("no error").
inline constexpr qint32 kUnnumberedFailure = 5;

// Sends the failure to WriteLogError under origin, with the box the routine shows.
void reportFailure(const QString &origin, const std::exception &failure);

// Runs the step; a failure is reported under origin. False when the step failed.
bool trapped(const QString &origin, const std::function<void()> &step);

} // namespace vaduru
