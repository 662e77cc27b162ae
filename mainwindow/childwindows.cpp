#include "mainwindow/childwindows.h"

#include "market/FrmOBRIX101000.h"
#include "platform/ui/windowregistry.h"
#include "session/FrmOBRIX632000.h"
#include "session/frmAcerca.h"

#include <QList>

namespace vaduru {

namespace {

// One line per window; later windows add theirs here.
QList<ChildWindow> table()
{
    return {
        childWindow<FrmOBRIX101000>("FrmOBRIX101000"),
        childWindow<frmAcerca>("frmAcerca"),
        childWindow<FrmOBRIX632000>("FrmOBRIX632000"),
    };
}

QList<ChildWindow> &testWindows()
{
    static QList<ChildWindow> windows;
    return windows;
}

const QList<ChildWindow> &windows()
{
    static const QList<ChildWindow> all = table();
    return testWindows().isEmpty() ? all : testWindows();
}

} // namespace

const ChildWindow *findChildWindow(const QString &name)
{
    for (const ChildWindow &window : windows())
        if (window.name.compare(name, Qt::CaseInsensitive) == 0)
            return &window;
    return nullptr;
}

void setChildWindowsForTesting(const QList<ChildWindow> &windowsForTesting)
{
    testWindows() = windowsForTesting;
}

QWidget *loadedWindow(const QString &name)
{
    return ui::WindowRegistry::window(name);
}

void unloadWindow(const QString &name)
{
    QWidget *window = ui::WindowRegistry::window(name);
    if (!window)
        return;
    ui::WindowRegistry::remove(name, window);
    // Hiding a dialog ends its modal run, so the code that showed it goes on as after a close.
    window->close();
    window->deleteLater();
}

} // namespace vaduru
