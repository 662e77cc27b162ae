#include "windowbase/childwindows.h"

#include "windowbase/windowbase.h"

#include "platform/base/testseam.h"
#include "platform/ui/modal.h"
#include "platform/ui/windowregistry.h"

namespace vaduru {

namespace {

// The mark unloadWindow leaves on a window, whether or not its close ran yet.
constexpr const char *kUnloadedProperty = "dud2UnloadedFromOutside";

QList<ChildWindow> &installedWindows()
{
    static QList<ChildWindow> windows;
    return windows;
}

ui::TestSeam<QList<ChildWindow>> &testWindows()
{
    static ui::TestSeam<QList<ChildWindow>> windows;
    return windows;
}

const QList<ChildWindow> &windows()
{
    return testWindows().standIn().isEmpty() ? installedWindows() : testWindows().standIn();
}

} // namespace

void installChildWindows(const QList<ChildWindow> &table)
{
    installedWindows() = table;
}

void setChildWindowsForTesting(const QList<ChildWindow> &windowsForTesting)
{
    testWindows().set(windowsForTesting);
}

const ChildWindow *findChildWindow(const QString &name)
{
    for (const ChildWindow &window : windows())
        if (window.name.compare(name, Qt::CaseInsensitive) == 0)
            return &window;
    return nullptr;
}

QWidget *loadedWindow(const QString &name)
{
    return ui::WindowRegistry::window(name);
}

QWidget *openChildWindow(const QString &name, QWidget *owner)
{
    return openChildWindow(name, owner, {});
}

QWidget *openChildWindow(const QString &name, QWidget *owner, const std::function<void(QWidget *window)> &beforeShow)
{
    if (QWidget *loaded = loadedWindow(name))
        return loaded;
    const ChildWindow *entry = findChildWindow(name);
    if (!entry || !entry->create)
        return nullptr;
    QWidget *window = entry->create(owner);
    if (!window)
        return nullptr;
    if (beforeShow)
        beforeShow(window);
    if (auto *dialog = qobject_cast<QDialog *>(window); dialog && entry->modal) {
        ui::runModal(dialog);
        return nullptr;
    }
    window->show();
    return window;
}

void refreshLoaded(const QString &name, ChildWindow::Refresh ChildWindow::*refresh)
{
    QWidget *window = loadedWindow(name);
    const ChildWindow *entry = findChildWindow(name);
    if (window && entry && entry->*refresh)
        (entry->*refresh)(window);
}

void unloadWindow(const QString &name)
{
    QWidget *window = ui::WindowRegistry::window(name);
    if (!window)
        return;
    ui::WindowRegistry::remove(name, window);
    window->setProperty(kUnloadedProperty, true);
    // Hiding a dialog ends its modal run, so the code that showed it goes on as after a close.
    window->close();
    // Its own handler may wait below a modal run nested in it (a picker): it goes once every
    // modal run has returned.
    ui::deleteOutsideModalRuns(window);
}

bool hasBeenUnloaded(const QWidget *window)
{
    if (!window)
        return true;
    if (window->property(kUnloadedProperty).toBool())
        return true;
    if (const auto *dialog = dynamic_cast<const WindowBase<QDialog> *>(window))
        return dialog->isWindowUnloaded();
    if (const auto *widget = dynamic_cast<const WindowBase<QWidget> *>(window))
        return widget->isWindowUnloaded();
    return false;
}

} // namespace vaduru
