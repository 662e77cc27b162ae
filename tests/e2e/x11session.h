#pragma once

#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace e2e {

// A window of the X display, as xdotool names it.
using WindowId = qulonglong;

// Where a top-level window stands: its client area on the screen and the frame the window
// manager put around it.
struct WindowPlace {
    QRect client;
    QMargins frameExtents; // left, top, right, bottom
    QRect frame() const { return client.marginsAdded(frameExtents); }
};

// The files a road's terminal reads and writes, named to it by its environment.
struct TerminalFiles {
    QString settings;        // DUD2_SETTINGS
    QString machineRegistry; // DUD2_REGISTRY_MACHINE
    QString userRegistry;    // DUD2_REGISTRY_USER
    QString boxesLog;        // DUD2_MSGBOX_LOG
    QString boxAnswers;      // DUD2_MSGBOX_ANSWERS; empty: the boxes wait for the road's keys
    QString runtime;         // XDG_RUNTIME_DIR
    QString configHome;      // XDG_CONFIG_HOME
    QString folder;          // the working directory

    // A workstation's folder as the roads lay it out: dud2.ini, machine.reg, user.reg and
    // boxes.log in it, and it the working directory.
    static TerminalFiles inFolder(const QString &path);
};

// The desktop a session shows: the screen's size and its window manager, openbox (no panel) or
// icewm (its taskbar along the foot of the screen, which windows must leave free).
struct Desktop {
    enum class Manager { Openbox, Icewm };
    QSize screen{1366, 768};
    Manager manager = Manager::Openbox;

    QString managerProgram() const;
    bool operator==(const Desktop &) const = default;
};

// A display of its own for the programs under test: Xvfb (1366x768 unless told otherwise) on a
// display number it picks itself, with openbox (or icewm) as the window manager, driven and
// looked at with xdotool, xwininfo, xprop and ImageMagick's import. Every wait is bounded; what
// it starts ends with it.
class X11Session {
public:
    X11Session() = default;
    ~X11Session();
    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    // The programs this needs that are not installed (scripts/setup installs them).
    static QStringList missingTools();
    // Why no display can be made here (the tools missing), or empty when one can: the road
    // skips with it.
    static QString unavailableReason();

    // Starts the display and the window manager; false, with the reason, when either does not
    // come up within the time given. A manager with a taskbar is up once its taskbar holds its
    // place in the work area.
    bool start(int timeoutMs, QString *error, const Desktop &desktop = Desktop());
    void stop();
    Desktop desktop() const { return m_desktop; }
    // The screen less what the window manager keeps for itself (a taskbar): the work area it
    // names to the programs (_NET_WORKAREA of the current desktop).
    std::optional<QRect> workArea() const;

    QString display() const { return m_display; }
    // The environment given, with the display and Qt's X11 platform.
    QProcessEnvironment environmentFor(QProcessEnvironment environment) const;
    // Sets a terminal up to start on this display: the system's environment with its files and
    // `extra`, its folder, its errors shown and its output dropped; it ends with the test.
    void prepareTerminal(QProcess &terminal, const TerminalFiles &files,
                         const QProcessEnvironment &extra = QProcessEnvironment()) const;

    // The visible windows whose title matches the pattern (xdotool's regular expression).
    QList<WindowId> windows(const QString &titlePattern) const;
    std::optional<WindowId> waitForWindow(const QString &titlePattern, int timeoutMs) const;
    bool waitForNoWindow(const QString &titlePattern, int timeoutMs) const;

    // Gives the window the keyboard (and waits until it has it), then types or presses keys.
    bool activate(WindowId window) const;
    bool type(const QString &text) const;
    bool keys(const QStringList &keyNames) const;
    // Clicks (clicks > 1: a double click) at a point of the window's client area.
    bool click(WindowId window, const QPoint &point, int clicks = 1) const;

    std::optional<WindowPlace> placeOf(WindowId window) const;
    // The titles of every visible window, for a failure's message.
    QStringList visibleTitles() const;
    // The whole screen, or one window, into a PNG file.
    bool screenshot(const QString &file, std::optional<WindowId> window = std::nullopt) const;

    // Runs one of the X tools on the display; its output, or nothing when it failed or did not
    // finish in time.
    std::optional<QString> run(const QString &program, const QStringList &arguments, int timeoutMs = 15000) const;

private:
    struct ToolResult {
        int exitCode = 0;
        QString output;
    };
    // Nothing when the tool did not finish normally in time.
    std::optional<ToolResult> runTool(const QString &program, const QStringList &arguments, int timeoutMs) const;
    bool waitForWindowManager(int timeoutMs) const;

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    Desktop m_desktop;
    QTemporaryDir m_managerSettings; // icewm reads its settings from here, not the user's
};

} // namespace e2e
