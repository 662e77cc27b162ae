#pragma once

// The terminal's process-wide state as the tests see it: the shared module's globals put back
// between tests, and the loaded windows asked the way the terminal asks.

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testing {

// Puts every global of the terminal's headers back to its declared default, as in a program that
// has just started, closes every connection the module holds, and empties every service's seam
// a test has set (platform/base/testseam.h).
void resetSession();

// The globals resetSession puts back, by name.
QStringList resetGlobalNames();

// Gives each of the colour parameters a colour of its own, in the order given (0x040302,
// 0x070503, ...), so that a test can tell which parameter painted what.
void setColours(std::initializer_list<QString *> parameters);

// Whether the named window is loaded, by the terminal's own IsLoaded.
bool isLoaded(const QString &windowName);

} // namespace testing
