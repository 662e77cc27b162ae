#pragma once

// The windows the main window opens, refreshes and closes by name. Each window of the terminal
// that the menu opens or the listener refreshes has one line in the table of childwindows.cpp:
//
//     childWindow<FrmOBRIX101000>("FrmOBRIX101000"),
//
// The line finds the window's public refreshes (FillGrid, ActualizarGrid, ActualizarPuja) by
// itself. Closing needs no line: windows are closed by the name they are loaded under.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace vaduru {

struct ChildWindow {
    using Refresh = std::function<void(QWidget *window)>;

    QString name;
    bool modal = false;                          // a dialog, shown with the main window as owner
    std::function<QWidget *(QWidget *owner)> create;
    Refresh FillGrid;
    Refresh ActualizarGrid;
    Refresh ActualizarPuja;
};

template <class Window> ChildWindow childWindow(const char *name)
{
    ChildWindow entry;
    entry.name = QString::fromLatin1(name);
    entry.modal = std::is_base_of_v<QDialog, Window>;
    entry.create = [](QWidget *owner) -> QWidget * {
        if constexpr (std::is_base_of_v<QDialog, Window>)
            return new Window(owner);
        else
            return new Window();
    };
    if constexpr (requires(Window &window) { window.FillGrid(); })
        entry.FillGrid = [](QWidget *window) { static_cast<Window *>(window)->FillGrid(); };
    if constexpr (requires(Window &window) { window.ActualizarGrid(); })
        entry.ActualizarGrid = [](QWidget *window) { static_cast<Window *>(window)->ActualizarGrid(); };
    if constexpr (requires(Window &window) { window.ActualizarPuja(); })
        entry.ActualizarPuja = [](QWidget *window) { static_cast<Window *>(window)->ActualizarPuja(); };
    return entry;
}

// The window of that name in the table (without regard to case); null when it has none.
const ChildWindow *findChildWindow(const QString &name);

// Tests: windows of their own in place of the table's, and back (empty list: the table again).
void setChildWindowsForTesting(const QList<ChildWindow> &windows);

// The loaded window of that name, or null; asking never loads it.
QWidget *loadedWindow(const QString &name);

// Unloads a loaded window: it leaves the loaded windows at once, its own close handling runs,
// and it is destroyed only when control is back in the event loop, so that no handler of its
// that is still running loses its object. Nothing happens for a window that is not loaded.
void unloadWindow(const QString &name);

} // namespace vaduru
