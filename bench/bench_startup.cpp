// From starting the terminal to its sign-on window mapped on an X display, against a minimal Qt
// window (bench_minimal_window), timed in turns. Each run starts the program, waits for the
// X server's MapNotify of the window with the expected title, and ends the program. The display
// is an Xvfb of its own without a window manager (a map is then reported at once); the terminal
// runs on the demo database made by dud2-dbtool, with a runtime folder of its own so that it
// meets no other terminal of the machine.
#include "bench/interleaved.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/prctl.h>

#include <csignal>
#include <cstring>

namespace {

QString binary(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(program, arguments);
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The demo installation, as the end-to-end test makes it, with a notification port that is free.
bool prepareInstallation(const QTemporaryDir &folder)
{
    const QString settings = folder.filePath(QStringLiteral("dud2.ini"));
    if (!run(binary("dud2-dbtool"),
             {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--sqlite"),
              QStringLiteral("demo.db"), QStringLiteral("--program-folder"), QStringLiteral(".")}) ||
        !run(binary("dud2-dbtool"),
             {QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--demo")}) ||
        !run(binary("dud2-dbtool"), {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}))
        return false;
    QFile machine(folder.filePath(QStringLiteral("machine.reg")));
    QFile user(folder.filePath(QStringLiteral("user.reg")));
    if (!machine.open(QIODevice::WriteOnly) || !user.open(QIODevice::WriteOnly))
        return false;
    machine.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\"\n");
    user.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sDecimal\"=\".\"\n"
               "\"sThousand\"=\",\"\n\"sShortDate\"=\"dd/MM/yyyy\"\n");
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const int port = probe.localPort();
    probe.close();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        database.setDatabaseName(folder.filePath(QStringLiteral("demo.db")));
        if (!database.open())
            return false;
        QSqlQuery update(database);
        update.prepare(QStringLiteral("UPDATE tqx_ip_server SET tqx_port_1 = ?"));
        update.addBindValue(port);
        if (!update.exec())
            return false;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    return true;
}

// An X server of the benchmark's own, and a connection that hears every top-level map.
class XDisplay {
public:
    bool start()
    {
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        const QDeadlineTimer deadline(20000);
        while (!m_server.canReadLine() && m_server.state() != QProcess::NotRunning && !deadline.hasExpired())
            m_server.waitForReadyRead(500);
        m_name = QLatin1Char(':') + QString::fromLatin1(m_server.readLine()).trimmed();
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        if (!m_display)
            return false;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        m_title = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        return true;
    }
    ~XDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString name() const { return m_name; }

    // Waits for the map of a window with that title; false when none comes in time.
    bool waitForMap(const QByteArray &title, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && titleOf(event.xmap.window) == title)
                    return true;
            }
            pollfd entry{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&entry, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    // Forgets the maps of earlier runs.
    void drain()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

private:
    QByteArray titleOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        QByteArray title;
        if (XGetWindowProperty(m_display, window, m_title, 0, 256, False, m_utf8, &type, &format, &count, &left,
                               &data) == Success &&
            data) {
            title = QByteArray(reinterpret_cast<const char *>(data), int(count));
            XFree(data);
        }
        return title;
    }

    QProcess m_server;
    QString m_name;
    ::Display *m_display = nullptr;
    Atom m_title = None;
    Atom m_utf8 = None;
};

XDisplay *gDisplay = nullptr;
QTemporaryDir *gInstallation = nullptr;
QTemporaryDir *gRuntime = nullptr;

// Starts the program, waits for its window and ends it; false when the window never came.
bool startUntilMapped(const QString &program, const QByteArray &title)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), gDisplay->name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DUD2_SETTINGS"), gInstallation->filePath(QStringLiteral("dud2.ini")));
    environment.insert(QStringLiteral("DUD2_REGISTRY_MACHINE"), gInstallation->filePath(QStringLiteral("machine.reg")));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), gInstallation->filePath(QStringLiteral("user.reg")));
    environment.insert(QStringLiteral("DUD2_MSGBOX_LOG"), gInstallation->filePath(QStringLiteral("boxes.log")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), gRuntime->path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(gInstallation->path());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    gDisplay->drain();
    process.start(program, {});
    const bool mapped = gDisplay->waitForMap(title, 30000);
    process.kill();
    process.waitForFinished(10000);
    return mapped;
}

void BM_StartToSignOnVsMinimalWindow(benchmark::State &state)
{
    bool allMapped = true;
    bench::interleave(
        state, "start to mapped sign-on window vs minimal Qt window",
        [&] { allMapped &= startUntilMapped(binary("DUD2"), QByteArray("Login - Módulo Operativo")); },
        [&] { allMapped &= startUntilMapped(binary("bench_minimal_window"), QByteArray("Ventana mínima")); });
    if (!allMapped)
        state.SkipWithError("a window did not appear (see boxes.log in the installation)");
}

} // namespace

BENCHMARK(BM_StartToSignOnVsMinimalWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir installation;
    QTemporaryDir runtime;
    XDisplay display;
    if (!prepareInstallation(installation) || !display.start()) {
        std::fprintf(stderr, "cannot prepare the installation or start Xvfb\n");
        return 1;
    }
    gDisplay = &display;
    gInstallation = &installation;
    gRuntime = &runtime;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
