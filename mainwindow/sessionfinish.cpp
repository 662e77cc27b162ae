// Code 13: a session has finished; the means to deal in it go away before the user is told.

#include "mainwindow/sessionevents.h"
#include "mainwindow/sessionwindows.h"

namespace vaduru::sessionevents {

void sessionFinished(int /*digit*/) {}

} // namespace vaduru::sessionevents
