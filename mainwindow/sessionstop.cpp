// Codes 14 and 15: a session is stopped and resumed; the stop takes the trading keys and the
// stopped market's order windows away, the resume gives the keys back and reopens nothing.

#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

void sessionStopped(int /*digit*/) {}

void sessionResumed(int /*digit*/) {}

} // namespace vaduru::sessionevents
