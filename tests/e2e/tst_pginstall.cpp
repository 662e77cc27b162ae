// The administrator's guide's installation on PostgreSQL, as an administrator types it: its
// commands run as written on the suite's server (the cluster's owner over the local socket by
// peer authentication), twice on one server, and a dealer then signs on to the first
// installation on a desktop of its own (Xvfb, openbox, xdotool); once without the demo, whose
// first user, made by the tool, signs on, changes his password and opens an empty board; and the
// guide's day-to-day statements on the road's own server.

#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using e2e::kWindowMs;
using namespace e2e::titles;

namespace {

// The first user's password as the administrator writes it into the guide's file, and his own.
const QString kFirstPassword = QStringLiteral("Primera2026a");
const QString kOwnPassword = QStringLiteral("Propia2026b");

// The installation's commands: the lines of the sh blocks of its section.
QStringList guideInstallationCommands()
{
    QStringList commands;
    for (const QString &block :
         e2e::guideShellBlocks(QStringLiteral(DUD2_E2E_GUIDE), QStringLiteral("Installing on PostgreSQL")))
        commands << block.split(u'\n', Qt::SkipEmptyParts);
    return commands;
}

} // namespace

class TestPgInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roadTwiceOnOneServerAndADealerSignsOn();
    void roadWithoutTheDemoSignsOnTheFirstUserToAnEmptyBoard();
    void dayToDayStatementsRunOnTheRoadsServer();
    void cleanupTestCase();

private:
    // With the demo, its users sign on and the guide's first house and user are left out; without
    // it, they are made as the guide says.
    enum class Road { Demo, FirstUsers };
    // One installation of the guide's commands, in folders of the test's own and under a
    // database of its own; false with the failing command's output.
    bool install(const QString &name, Road road, QString *failure);
    // The terminal of that installation on the test's desktop, ended with the test.
    void startTerminal(QProcess &terminal, const QString &name);
    QString boxes() const;
    QString etcOf(const QString &name) const { return m_root.filePath(name + QStringLiteral("/etc")); }
    QString stationOf(const QString &name) const { return m_root.filePath(name + QStringLiteral("/station")); }
    QString databaseOf(const QString &name) const
    {
        return QStringLiteral("dud2e2e_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    }
    void dropInstallation(const QString &name);
    // The site's names of a command become the test's, for that installation.
    QString onTheTestsSite(QString command, const QString &name) const;
    // One statement as the cluster's owner on that installation's database: its output.
    e2e::ScriptRun asClusterOwner(const QString &name, const QString &sql) const;

    QTemporaryDir m_root;
    QTemporaryDir m_runtime;
    std::unique_ptr<testing::Simulator> m_simulator;
    e2e::X11Session m_desktop;
    QStringList m_installed;
    QString m_boxes; // the message-box log of the terminal started last
};

void TestPgInstall::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the installation road is PostgreSQL's; it runs in the PostgreSQL pass");
    if (::geteuid() != 0)
        QSKIP("the guide's road runs as root (runuser -u postgres)");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_root.isValid() && m_runtime.isValid());
    // Everything below the test's folder is for the cluster's owner to read (the tool itself).
    QVERIFY(QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ExeOther));
    m_simulator = std::make_unique<testing::Simulator>();
    QVERIFY(m_simulator->isRunning());
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

void TestPgInstall::cleanupTestCase()
{
    m_desktop.stop();
    m_simulator.reset();
    for (const QString &name : std::as_const(m_installed))
        dropInstallation(name);
}

bool TestPgInstall::install(const QString &name, Road road, QString *failure)
{
    const QStringList commands = guideInstallationCommands();
    if (commands.size() < 4) {
        *failure = QStringLiteral("the guide's section has no installation commands");
        return false;
    }
    QDir().mkpath(etcOf(name));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DUD2_ADMIN_PASSWORD"));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), m_root.filePath(name + QStringLiteral("/dealer.reg")));
    const QString server = QStringLiteral("%1:%2/%3")
                               .arg(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                    qEnvironmentVariable("DUD2_TEST_PG_PORT"), databaseOf(name));
    m_installed << name;
    QStringList pendingFirstUsers;
    const auto runPending = [&] {
        if (pendingFirstUsers.isEmpty())
            return true;
        const QString script = pendingFirstUsers.join(u'\n');
        pendingFirstUsers.clear();
        const e2e::ScriptRun run = e2e::runScript(script, environment);
        if (!run.ok)
            *failure = script + QStringLiteral(": ") + run.output;
        return run.ok;
    };
    for (QString command : commands) {
        if (command.contains(QLatin1String("DUD2_SETTINGS=")))
            continue; // the dealer's own start: the test's terminal below
        // Making and installing the package: the test runs this build's programs, which
        // tst_install finds to run the same when installed and packaged.
        if (command.startsWith(QLatin1String("scripts/package")) || command.startsWith(QLatin1String("apt install")))
            continue;
        // The site's group and its dealer's membership: the test's dealer is root, of the group
        // root, and the test makes no account or group of the machine's.
        if (command.startsWith(QLatin1String("groupadd ")) || command.startsWith(QLatin1String("usermod ")))
            continue;
        // The first house and user, whose password file the administrator fills in an editor:
        // the demo's users stand in for them on the demo's road.
        const bool firstUsers =
            command.contains(QLatin1String("\"$pw\"")) || command.contains(QLatin1String("dud2-dbtool house add"));
        if (firstUsers && road == Road::Demo)
            continue;
        command.replace(QLatin1String("editor \"$pw\""),
                        QStringLiteral("printf '%s\\n' %1 > \"$pw\"").arg(kFirstPassword));
        command.replace(QLatin1String("dbhost:5432/kord"), server);
        // The demo's users, to sign on with.
        if (road == Road::Demo)
            command.replace(QLatin1String("dud2-dbtool create"), QLatin1String("dud2-dbtool create --demo"));
        command = onTheTestsSite(command, name);
        // The lines of the first users share the password file's name: one shell for them all.
        if (firstUsers) {
            pendingFirstUsers << command;
            continue;
        }
        if (!runPending())
            return false;
        const e2e::ScriptRun run = e2e::runScript(command, environment);
        if (!run.ok) {
            *failure = command + QStringLiteral(": ") + run.output;
            return false;
        }
    }
    return runPending();
}

// The site's names become the test's: its folders, its database on the suite's server, its
// exchange, the dealer's account (the test's own user) and the tool of this build.
QString TestPgInstall::onTheTestsSite(QString command, const QString &name) const
{
    command.replace(QLatin1String("/etc/dud2"), etcOf(name));
    command.replace(QLatin1String("/var/lib/dud2"), stationOf(name));
    command.replace(
        QLatin1String("psql -d kord"),
        QStringLiteral("psql -p %1 -d %2").arg(qEnvironmentVariable("DUD2_TEST_PG_PORT"), databaseOf(name)));
    command.replace(QLatin1String("--group dud2"), QLatin1String("--group root"));
    command.replace(QLatin1String("--user dealer"), QLatin1String("--user root"));
    command.replace(QLatin1String("10.0.0.5"), QLatin1String("127.0.0.1"));
    command.replace(
        QLatin1String("52120,52121,52122"),
        QStringLiteral("%1,%2,%3").arg(m_simulator->port(0)).arg(m_simulator->port(1)).arg(m_simulator->port(2)));
    command.replace(QLatin1String("52125"), QString::number(m_simulator->checkPort()));
    command.replace(QLatin1String("dud2-dbtool"), e2e::binary("dud2-dbtool"));
    return command;
}

e2e::ScriptRun TestPgInstall::asClusterOwner(const QString &name, const QString &sql) const
{
    return e2e::runScript(QStringLiteral("runuser -u postgres -- psql -qtA -v ON_ERROR_STOP=1 -p %1 -d %2 -c \"%3\"")
                              .arg(qEnvironmentVariable("DUD2_TEST_PG_PORT"), databaseOf(name), sql),
                          QProcessEnvironment::systemEnvironment());
}

void TestPgInstall::dropInstallation(const QString &name)
{
    const QString database = databaseOf(name);
    const QString sql = QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE); DROP ROLE IF EXISTS \"%1_login\", "
                                       "\"%1_englclqiov\", \"%1_book\", \"%1_owner\";")
                            .arg(database);
    e2e::runScript(QStringLiteral("runuser -u postgres -- psql -q -h /var/run/postgresql -p %1 -d postgres -c '%2'")
                       .arg(qEnvironmentVariable("DUD2_TEST_PG_PORT"), sql),
                   QProcessEnvironment::systemEnvironment());
}

void TestPgInstall::roadTwiceOnOneServerAndADealerSignsOn()
{
    QString failure;
    QVERIFY2(install(QStringLiteral("first"), Road::Demo, &failure), qPrintable(failure));
    QVERIFY2(install(QStringLiteral("second"), Road::Demo, &failure), qPrintable(failure));
    QCOMPARE(QFile(etcOf(QStringLiteral("first")) + QStringLiteral("/dud2.ini")).permissions() &
                 (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
             QFileDevice::Permissions());

    // The first installation's dealer, after the second was made on the same server.
    QProcess terminal;
    startTerminal(terminal, QStringLiteral("first"));
    auto end = qScopeGuard([&] { e2e::endEverythingStarted({&terminal}, m_runtime.path()); });
    QVERIFY(terminal.waitForStarted());
    const std::optional<e2e::WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, qPrintable(QStringLiteral("no sign-on; boxes: ") + boxes()));
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
    const std::optional<e2e::WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection,
             qPrintable(QStringLiteral("no market selection; windows: ") +
                        m_desktop.visibleTitles().join(QStringLiteral(", ")) + QStringLiteral("; boxes: ") + boxes()));
    const QString screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QDir().mkpath(screenshots);
    m_desktop.screenshot(QDir(screenshots).filePath(QStringLiteral("pginstall-market-selection.png")));
    QCOMPARE(boxes(), QString());
}

void TestPgInstall::startTerminal(QProcess &terminal, const QString &name)
{
    m_boxes = m_root.filePath(name + QStringLiteral("/boxes.log"));
    e2e::TerminalFiles files;
    files.settings = etcOf(name) + QStringLiteral("/dud2.ini");
    files.userRegistry = m_root.filePath(name + QStringLiteral("/dealer.reg"));
    files.boxesLog = m_boxes;
    files.runtime = m_runtime.path();
    m_desktop.prepareTerminal(terminal, files);
    terminal.start(e2e::binary("DUD2"), {});
}

QString TestPgInstall::boxes() const
{
    QFile log(m_boxes);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The guide's road without the demo: its first user signs on with the password the administrator
// gave him, must choose his own, and finds the market's board empty.
void TestPgInstall::roadWithoutTheDemoSignsOnTheFirstUserToAnEmptyBoard()
{
    QString failure;
    QVERIFY2(install(QStringLiteral("nodemo"), Road::FirstUsers, &failure), qPrintable(failure));
    QProcess terminal;
    startTerminal(terminal, QStringLiteral("nodemo"));
    auto end = qScopeGuard([&] { e2e::endEverythingStarted({&terminal}, m_runtime.path()); });
    QVERIFY(terminal.waitForStarted());
    const auto situation = [&](const char *what) {
        return QStringLiteral("%1; windows: %2; boxes: %3")
            .arg(QString::fromLatin1(what), m_desktop.visibleTitles().join(QStringLiteral(", ")), boxes());
    };
    const std::optional<e2e::WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, qPrintable(situation("no sign-on")));
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("ADMIN01"), kFirstPassword));

    const std::optional<e2e::WindowId> change = m_desktop.waitForWindow(kForcedChange, kWindowMs);
    QVERIFY2(change, qPrintable(situation("no forced change")));
    QVERIFY(m_desktop.activate(*change));
    QVERIFY(m_desktop.type(kOwnPassword));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(kOwnPassword));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kForcedChange, kWindowMs), qPrintable(situation("the change stayed open")));
    QVERIFY2(boxes().contains(QLatin1String("Clave de Acceso ha sido cambiada satisfactoriamente")),
             qPrintable(situation("the change was not confirmed")));

    const std::optional<e2e::WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, qPrintable(situation("no market selection")));
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    const std::optional<e2e::WindowId> mainWindow = m_desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(mainWindow, qPrintable(situation("no main window")));
    // Pizarras > Ofertas.
    QVERIFY(m_desktop.activate(*mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+p"), QStringLiteral("Return")}));
    const std::optional<e2e::WindowId> board = m_desktop.waitForWindow(kBoard, kWindowMs);
    QVERIFY2(board, qPrintable(situation("no board")));
    const QString screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QDir().mkpath(screenshots);
    m_desktop.screenshot(QDir(screenshots).filePath(QStringLiteral("pginstall-nodemo-board.png")), *board);
    const QStringList shown = boxes().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(shown.size(), 1); // the change's confirmation, nothing else
}

// The guide's day-to-day statements, typed on the road's own server as the cluster's owner: a
// user's sessions end, and the previous-offer marks and locks a user left behind are freed.
void TestPgInstall::dayToDayStatementsRunOnTheRoadsServer()
{
    QString failure;
    QVERIFY2(install(QStringLiteral("daily"), Road::Demo, &failure), qPrintable(failure));
    const QString leaveMarks = QStringLiteral(
        "UPDATE tqx_ordenes_p SET tqx_tipblo = 'B', tqx_codmib = 'OPER01', tqx_bande2 = 1 WHERE tqx_estado = 'P'");
    const QString marksLeft =
        QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes_p WHERE tqx_estado = 'P' AND tqx_codmib = 'OPER01'");
    e2e::ScriptRun run = asClusterOwner(QStringLiteral("daily"), leaveMarks);
    QVERIFY2(run.ok, qPrintable(run.output));
    run = asClusterOwner(QStringLiteral("daily"), marksLeft);
    QVERIFY2(run.ok && run.output.trimmed().toInt() > 0, qPrintable(run.output));

    const QStringList blocks =
        e2e::guideShellBlocks(QStringLiteral(DUD2_E2E_GUIDE), QStringLiteral("Day-to-day administration"));
    QCOMPARE(blocks.size(), 2); // the sessions ended, the marks freed
    for (const QString &block : blocks) {
        const QString script = onTheTestsSite(block, QStringLiteral("daily"));
        run = e2e::runScript(script, QProcessEnvironment::systemEnvironment());
        QVERIFY2(run.ok, qPrintable(script + QStringLiteral(": ") + run.output));
    }
    run = asClusterOwner(QStringLiteral("daily"), marksLeft);
    QVERIFY2(run.ok, qPrintable(run.output));
    QCOMPARE(run.output.trimmed(), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestPgInstall)
#include "tst_pginstall.moc"
