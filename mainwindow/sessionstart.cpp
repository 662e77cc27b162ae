// Code 12: a session has started; the trading keys of the open windows come on and their lists
// are reloaded.

#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

void sessionStarted(int /*digit*/) {}

} // namespace vaduru::sessionevents
