#include "platform/ui/windowregistry.h"

#include <QList>

namespace ui {

namespace {

struct LoadedWindow {
    QString name;
    QPointer<QWidget> window;
};

// In the order the windows were loaded: a window's position in this list is what IsLoaded
// reports, so a window that leaves moves the later ones up.
QList<LoadedWindow> &windows()
{
    static QList<LoadedWindow> instance;
    return instance;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A widget announces its destruction before its guards are cleared, so the one going is named.
void forgetDestroyedWindows(const QObject *going = nullptr)
{
    windows().removeIf(
        [going](const LoadedWindow &entry) { return entry.window.isNull() || entry.window.data() == going; });
}

qsizetype indexOf(const QString &name)
{
    forgetDestroyedWindows();
    for (qsizetype index = 0; index < windows().size(); ++index)
        if (sameName(windows().at(index).name, name))
            return index;
    return -1;
}

} // namespace

void WindowRegistry::add(const QString &name, QWidget *window)
{
    const qsizetype index = indexOf(name);
    if (index >= 0) {
        if (windows().at(index).window == window)
            return; // registered once already: it keeps its place
        windows().removeAt(index);
    }
    windows().append({name, window});
    QObject::connect(window, &QObject::destroyed, window, [window] { forgetDestroyedWindows(window); });
}

void WindowRegistry::remove(const QString &name, const QWidget *window)
{
    const qsizetype index = indexOf(name);
    if (index >= 0 && (!window || windows().at(index).window == window))
        windows().removeAt(index);
}

bool WindowRegistry::isLoaded(const QString &name)
{
    return window(name) != nullptr;
}

QWidget *WindowRegistry::window(const QString &name)
{
    const qsizetype index = indexOf(name);
    return index < 0 ? nullptr : windows().at(index).window.data();
}

QStringList WindowRegistry::loadedNames()
{
    forgetDestroyedWindows();
    QStringList names;
    for (const LoadedWindow &entry : windows())
        names << entry.name;
    return names;
}

} // namespace ui
