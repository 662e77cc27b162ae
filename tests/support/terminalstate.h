#pragma once

// The terminal's process-wide state as the tests see it: the shared module's globals put back
// between tests, and the loaded windows asked the way the terminal asks.

#include <QString>

namespace testing {

// Puts every global of the shared module back to its declared default, as in a program that
// has just started, and closes every connection the module holds.
void resetSession();

// Whether the named window is loaded, by the terminal's own IsLoaded.
bool isLoaded(const QString &windowName);

} // namespace testing
