#include "platform/ui/windowregistry.h"

#include <QHash>

namespace ui {

namespace {
QHash<QString, QPointer<QWidget>> &windows()
{
    static QHash<QString, QPointer<QWidget>> instance;
    return instance;
}
QString keyOf(const QString &name) { return name.toLower(); }
} // namespace

void WindowRegistry::add(const QString &name, QWidget *window)
{
    windows().insert(keyOf(name), window);
    QObject::connect(window, &QObject::destroyed, window, [key = keyOf(name), window] {
        auto it = windows().find(key);
        if (it != windows().end() && (it->isNull() || it->data() == window))
            windows().erase(it);
    });
}

void WindowRegistry::remove(const QString &name, const QWidget *window)
{
    auto it = windows().find(keyOf(name));
    if (it != windows().end() && (!window || it->data() == window))
        windows().erase(it);
}

bool WindowRegistry::isLoaded(const QString &name)
{
    return window(name) != nullptr;
}

QWidget *WindowRegistry::window(const QString &name)
{
    auto it = windows().find(keyOf(name));
    if (it == windows().end())
        return nullptr;
    if (it->isNull()) {
        windows().erase(it);
        return nullptr;
    }
    return it->data();
}

QStringList WindowRegistry::loadedNames()
{
    QStringList names;
    for (auto it = windows().cbegin(); it != windows().cend(); ++it)
        if (!it->isNull())
            names << (*it)->objectName();
    return names;
}

} // namespace ui
