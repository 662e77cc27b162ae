/*
 * Runs a private X11 desktop for end-to-end tests and drives the windows on it through
 * command-line tools. start() brings up Xvfb on a free display, then a window manager, and returns
 * once the work area can be read; stop() ends both, and the destructor calls it too. The display
 * name that start() stores reaches terminals and tools through environmentFor(), so start() has to
 * succeed before a terminal is prepared or a window looked for. Searches, input, geometry and
 * screenshots go through runTool(), and the waiting methods repeat their queries every 100 ms
 * until a deadline.
 */
#include "tests/e2e/x11session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace e2e {

namespace {

constexpr int kPollMs = 100;

const QStringList kTools = {QStringLiteral("Xvfb"),     QStringLiteral("openbox"), QStringLiteral("xdotool"),
                            QStringLiteral("xwininfo"), QStringLiteral("xprop"),   QStringLiteral("import"),
                            QStringLiteral("trayer")};

// A child that must not outlive the test, even when the test itself is killed.
void endsWithTheTest(QProcess &process)
{
    // Runs in the child between fork and exec, so it has to be set before start(); the setting
    // survives exec. The kernel ties it to the thread that forked: the child gets SIGTERM when
    // that thread ends, even if the process goes on.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks with SIGTERM and kills after five seconds. A process that isn't running is left alone, so
// stop() can be called twice, as when a test calls it and the destructor follows.
void end(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Reads the number after a label in xwininfo's text: "Width: 640" gives 640, and a window partly
// off the screen can give a negative position. Matching is case-sensitive, which keeps "Width" off
// the "Border width" line. A missing label gives 0.
int number(const QString &text, const QString &label)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

X11Session::~X11Session()
{
    stop();
}

QStringList X11Session::missingTools()
{
    QStringList missing;
    for (const QString &tool : kTools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    return missing;
}

// Empty when nothing is missing; otherwise the text can serve as a skip message as it stands.
QString X11Session::unavailableReason()
{
    const QStringList missing = missingTools();
    return missing.isEmpty() ? QString()
                             : QStringLiteral("not installed (scripts/setup installs them): ") + missing.join(u' ');
}

QString Desktop::managerProgram() const
{
    return manager == Manager::Icewm ? QStringLiteral("icewm") : QStringLiteral("openbox");
}

// One deadline spans the server's start and the wait for the work area, so time the server used is
// gone for the manager; only the start of the manager's process has its own limit of 10 s. After
// false, error tells why, and what was already started runs on until stop().
bool X11Session::start(int timeoutMs, QString *error, const Desktop &desktop)
{
    const QDeadlineTimer deadline(timeoutMs);
    m_desktop = desktop;
    endsWithTheTest(m_server);
    // -displayfd: the server takes a free display number and writes it once it accepts clients.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(desktop.screen.width()).arg(desktop.screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // Waits in slices of at most a second and looks again at the server's state and the deadline
    // between them. At least 1 ms is passed on, since Qt takes -1 as no limit.
    while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_server.waitForReadyRead(int(qMin<qint64>(1000, qMax<qint64>(1, deadline.remainingTime()))));
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty()) {
        *error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    // A server that writes 99 is reached as :99. environmentFor() reads this, so it has to be set
    // before the manager's environment is made.
    m_display = QLatin1Char(':') + number;
    endsWithTheTest(m_windowManager);
    QProcessEnvironment environment = environmentFor(QProcessEnvironment::systemEnvironment());
    QStringList arguments;
    if (desktop.manager == Desktop::Manager::Icewm) {
        // Its own defaults (the taskbar at the foot), whatever the user running the tests set.
        environment.insert(QStringLiteral("ICEWM_PRIVCFG"), m_managerSettings.path());
    } else {
        arguments << QStringLiteral("--sm-disable");
    }
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(desktop.managerProgram(), arguments);
    if (!m_windowManager.waitForStarted(10000) ||
        !waitForWindowManager(int(qMax<qint64>(1, deadline.remainingTime())))) {
        *error = desktop.managerProgram() + QStringLiteral(" did not take the display ") + m_display;
        return false;
    }
    return true;
}

// The manager is a client of the server, so it goes first; the other way round it would lose its
// display while still running.
void X11Session::stop()
{
    end(m_windowManager);
    end(m_server);
}

// Replaces what the given environment says of these two, so that programs open on the private
// display and not on the desktop of whoever runs the tests.
QProcessEnvironment X11Session::environmentFor(QProcessEnvironment environment) const
{
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

TerminalFiles TerminalFiles::inFolder(const QString &path)
{
    const QDir folder(path);
    TerminalFiles files;
    files.settings = folder.filePath(QStringLiteral("dud2.ini"));
    files.machineRegistry = folder.filePath(QStringLiteral("machine.reg"));
    files.userRegistry = folder.filePath(QStringLiteral("user.reg"));
    files.boxesLog = folder.filePath(QStringLiteral("boxes.log"));
    files.folder = folder.path();
    return files;
}

// Sets the process up without starting it. Later entries win: the files over the system
// environment, extra over the files, the display over them all. It has to be called before the
// terminal starts, as none of this reaches a running process.
void X11Session::prepareTerminal(QProcess &terminal, const TerminalFiles &files, const QProcessEnvironment &extra) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::pair<const char *, const QString &> named[] = {
        {"DUD2_SETTINGS", files.settings},          {"DUD2_REGISTRY_MACHINE", files.machineRegistry},
        {"DUD2_REGISTRY_USER", files.userRegistry}, {"DUD2_MSGBOX_LOG", files.boxesLog},
        {"DUD2_MSGBOX_ANSWERS", files.boxAnswers},  {"XDG_RUNTIME_DIR", files.runtime},
        {"XDG_CONFIG_HOME", files.configHome},
    };
    for (const auto &[name, value] : named) {
        // An empty path sets no variable, so an inherited value stays in force.
        if (!value.isEmpty())
            environment.insert(QString::fromLatin1(name), value);
    }
    environment.insert(extra);
    terminal.setProcessEnvironment(environmentFor(environment));
    terminal.setWorkingDirectory(files.folder);
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.setStandardOutputFile(QProcess::nullDevice());
    endsWithTheTest(terminal);
}

// No value means that the tool didn't start, ran past timeoutMs or crashed. A nonzero exit code
// still counts as an answer, which windows() relies on; run() is the stricter form that takes it
// as a failure.
std::optional<X11Session::ToolResult> X11Session::runTool(const QString &program, const QStringList &arguments,
                                                          int timeoutMs) const
{
    QProcess tool;
    endsWithTheTest(tool);
    tool.setProcessEnvironment(environmentFor(QProcessEnvironment::systemEnvironment()));
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(2000);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return ToolResult{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput())};
}

std::optional<QString> X11Session::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    const std::optional<ToolResult> result = runTool(program, arguments, timeoutMs);
    if (!result || result->exitCode != 0)
        return std::nullopt;
    return result->output;
}

bool X11Session::waitForWindowManager(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    const bool taskbar = m_desktop.manager == Desktop::Manager::Icewm;
    while (!deadline.hasExpired()) {
        const std::optional<QString> check =
            run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        // The manager names itself before it has published the work area (and icewm before its
        // taskbar took its room): a road that reads the area at once could find none.
        if (check && check->contains(QLatin1String("window id"))) {
            const std::optional<QRect> area = workArea();
            // The taskbar takes its room from the work area: on a screen 768 high, an area of 768
            // means it isn't there yet, one of 740 that it is. With openbox any area read will do.
            if (area && (!taskbar || area->height() < m_desktop.screen.height()))
                return true;
        }
        QTest::qWait(kPollMs);
    }
    return false;
}

std::optional<QRect> X11Session::workArea() const
{
    const std::optional<QString> desktops =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral("_NET_WORKAREA")});
    if (!desktops)
        return std::nullopt;
    // "_NET_CURRENT_DESKTOP(CARDINAL) = 0" and "_NET_WORKAREA(CARDINAL) = x, y, w, h, x, y, w, h, ..."
    const QRegularExpressionMatch currentDesktop =
        QRegularExpression(QStringLiteral("_NET_CURRENT_DESKTOP\\(CARDINAL\\) = (\\d+)")).match(*desktops);
    const int current = currentDesktop.hasMatch() ? currentDesktop.captured(1).toInt() : 0;
    const QRegularExpressionMatch areas =
        QRegularExpression(QStringLiteral("_NET_WORKAREA\\(CARDINAL\\) = ([\\d, ]+)")).match(*desktops);
    if (!areas.hasMatch())
        return std::nullopt;
    const QStringList values = areas.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The list has four numbers for each desktop: with desktop 1 current, at least 4 * (1 + 1) = 8
    // must be there, and x, y, width and height are those at index 4 to 7.
    if (values.size() < 4 * (current + 1))
        return std::nullopt;
    const auto value = [&](int index) { return values.at(4 * current + index).trimmed().toInt(); };
    return QRect(value(0), value(1), value(2), value(3));
}

// xdotool takes titlePattern as a regular expression and finds it anywhere in a title, so an exact
// title needs ^ and $ around it.
QList<WindowId> X11Session::windows(const QString &titlePattern) const
{
    // xdotool answers 1, with nothing, when no window matches.
    const std::optional<ToolResult> result = runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern}, 15000);
    QList<WindowId> found;
    if (!result)
        return found;
    for (const QString &line : result->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << line.trimmed().toULongLong();
    return found;
}

// Searches before it looks at the deadline, so a window already there is found even with a timeout
// of 0. When several match, the first that xdotool lists is returned.
std::optional<WindowId> X11Session::waitForWindow(const QString &titlePattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QList<WindowId> found = windows(titlePattern);
        if (!found.isEmpty())
            return found.first();
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(kPollMs);
    }
}

bool X11Session::waitForNoWindow(const QString &titlePattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (windows(titlePattern).isEmpty())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(kPollMs);
    }
}

// With --sync xdotool returns only after the window has become active, so that type() and keys(),
// which name no window, reach it.
bool X11Session::activate(WindowId window) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)})
        .has_value();
}

bool X11Session::type(const QString &text) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text})
        .has_value();
}

bool X11Session::keys(const QStringList &keyNames) const
{
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} + keyNames)
        .has_value();
}

// point counts from the window's upper left corner. Move and click are one xdotool run; the final
// 1 is the left button, and clicks = 2 makes a double click with 120 ms between.
bool X11Session::click(WindowId window, const QPoint &point, int clicks) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"), QStringLiteral("120"),
                QStringLiteral("1")})
        .has_value();
}

std::optional<WindowPlace> X11Session::placeOf(WindowId window) const
{
    const std::optional<QString> info =
        run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const std::optional<QString> extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                         QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info || !extents)
        return std::nullopt;
    WindowPlace place;
    place.client = QRect(number(*info, QStringLiteral("Absolute upper-left X")),
                         number(*info, QStringLiteral("Absolute upper-left Y")), number(*info, QStringLiteral("Width")),
                         number(*info, QStringLiteral("Height")));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(*extents);
    // The property has left, right, top, bottom, but QMargins takes left, top, right, bottom,
    // hence the captures 1, 3, 2, 4: "1, 1, 24, 5" becomes QMargins(1, 24, 1, 5). Without the
    // property the margins keep their default.
    if (match.hasMatch())
        place.frameExtents = QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                                      match.captured(4).toInt());
    return place;
}

// The pattern . matches a title of at least one character, and %@ has getwindowname answer for all
// the windows found, in the same run.
QStringList X11Session::visibleTitles() const
{
    const std::optional<ToolResult> result =
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("."), QStringLiteral("getwindowname"), QStringLiteral("%@")},
                15000);
    return result ? result->output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Without a window the root is taken, which is the whole screen. Naming a target keeps import from
// waiting for a mouse click to choose one.
bool X11Session::screenshot(const QString &file, std::optional<WindowId> window) const
{
    const QString target = window ? QString::number(*window) : QStringLiteral("root");
    return run(QStringLiteral("import"), {QStringLiteral("-window"), target, file}).has_value();
}

} // namespace e2e
