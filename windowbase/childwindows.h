#pragma once

// The registry of the terminal's windows: every window is opened through it, by name. The
// program fills it once at start (installChildWindows) with one line per window:
//
//     childWindow<FrmOBRIX101000>(),
//
// The line takes the name from the window's kName and finds its public refreshes (FillGrid,
// ActualizarGrid, ActualizarPuja) by itself. What an opened window needs travels in the
// hand-off state of the module, never through the registry. Tests install entries of their own.

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace vaduru {

struct ChildWindow {
    using Create = std::function<QWidget *(QWidget *owner)>;
    using Refresh = std::function<void(QWidget *window)>;

    QString name;
    bool modal = false; // a dialog, run modally with its owner
    Create create;
    Refresh FillGrid;
    Refresh ActualizarGrid;
    Refresh ActualizarPuja;
};

// The entry of a window class under a name of its own (a stand-in in a test) and a creation
// of its own (empty: a dialog is built with its owner, any other window without one).
template <class Window> ChildWindow childWindow(const QString &name, ChildWindow::Create create = {})
{
    ChildWindow entry;
    entry.name = name;
    entry.modal = std::is_base_of_v<QDialog, Window>;
    entry.create = create ? std::move(create) : [](QWidget *owner) -> QWidget * {
        if constexpr (std::is_base_of_v<QDialog, Window>)
            return new Window(owner);
        else
            return new Window();
    };
    if constexpr (requires(Window & window) { window.FillGrid(); })
        entry.FillGrid = [](QWidget *window) { static_cast<Window *>(window)->FillGrid(); };
    if constexpr (requires(Window & window) { window.ActualizarGrid(); })
        entry.ActualizarGrid = [](QWidget *window) { static_cast<Window *>(window)->ActualizarGrid(); };
    if constexpr (requires(Window & window) { window.ActualizarPuja(); })
        entry.ActualizarPuja = [](QWidget *window) { static_cast<Window *>(window)->ActualizarPuja(); };
    return entry;
}

template <class Window> ChildWindow childWindow(ChildWindow::Create create = {})
{
    return childWindow<Window>(QString::fromLatin1(Window::kName), std::move(create));
}

// The program's table of windows, installed once at start.
void installChildWindows(const QList<ChildWindow> &windows);

// Tests: entries of their own in place of the installed table, and back (empty list); the tests'
// state reset puts the installed table back too (platform/base/testseam.h).
void setChildWindowsForTesting(const QList<ChildWindow> &windows);

// The entry of that name (without regard to case); null when the program has no such window.
const ChildWindow *findChildWindow(const QString &name);

// The loaded window of that name, or null; asking never loads it.
QWidget *loadedWindow(const QString &name);

// Opens the named window: a loaded one is returned as it is; otherwise it is created with its
// owner and shown, modeless, or modal (the call returns once the dialog has ended, with null).
// Null too when the program has no such window.
QWidget *openChildWindow(const QString &name, QWidget *owner = nullptr);
// The same, with a step that runs on a newly created window before it is shown: an opener that
// sets a public value of the window (the repo window's Tdias) sets it there.
QWidget *openChildWindow(const QString &name, QWidget *owner, const std::function<void(QWidget *window)> &beforeShow);

// Runs the named refresh of a loaded window; a window that is not loaded, or has no such
// refresh, is left alone (no window is loaded just to refresh it).
void refreshLoaded(const QString &name, ChildWindow::Refresh ChildWindow::*refresh = &ChildWindow::FillGrid);

// Unloads a loaded window: it leaves the loaded windows at once, its own close handling runs,
// and it is destroyed only when control is back in the event loop outside every modal run, so
// that no handler of its that is still running (one waiting on a picker) loses its object.
// Nothing happens for a window that is not loaded.
void unloadWindow(const QString &name);

// Whether the window has been unloaded, by unloadWindow or by its own close. A picker left open
// over a window that was closed from outside has nowhere to write its choice.
bool hasBeenUnloaded(const QWidget *window);

} // namespace vaduru
