#pragma once

// IsLoaded asks the registry of loaded windows, which lives with the widgets; it is kept out of
// the widget-free core library so that the core never pulls in Qt Widgets.

#include <QString>
#include <QtGlobal>

namespace vaduru {

// The 1-based position of the named window among the loaded windows in the order they were
// loaded, 0 when it is not loaded. Asking never loads the window.
qint16 IsLoaded(const QString &windowName);

} // namespace vaduru
