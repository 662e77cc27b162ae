#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ui {

// The windows of the program that are loaded now, by name (without regard to case), in the order
// they were loaded. A window registers itself when it is built and leaves when it is destroyed.
// Asking never loads a window.
class WindowRegistry {
public:
    static void add(const QString &name, QWidget *window);
    static void remove(const QString &name, const QWidget *window = nullptr);
    static bool isLoaded(const QString &name);
    static QWidget *window(const QString &name); // nullptr when not loaded
    static QStringList loadedNames();            // as registered, in load order

    template <typename T> static T *find(const QString &name) { return qobject_cast<T *>(window(name)); }
};

} // namespace ui
