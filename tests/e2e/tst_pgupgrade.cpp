// An installation of release 2.0.0 on the suite's server, upgraded in place by the commands of the
// administrator's guide as written (the cluster's owner over the local socket): before, this
// release's terminal stops at its version check with the start-up's message; after, a dealer
// signs on with the password he had, on a desktop of the test's own (Xvfb, openbox, xdotool).

#include "exchange/schemainstaller.h"
#include "platform/config/installationsettings.h"
#include "tests/e2e/roadsupport.h"
#include "tests/support/previousrelease.h"
#include "tests/support/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using e2e::binary;
using e2e::kWindowMs;
using namespace e2e::titles;

namespace {

// 2.0.0's default roles and local-log password, as its settings file has them.
const testing::PreviousReleaseRoles kEarlierRoles = {QStringLiteral("login"),      QStringLiteral("Boot-2-0-0"),
                                                     QStringLiteral("englclqiov"), QStringLiteral("Account-2-0-0"),
                                                     QStringLiteral("dud2book"),   QStringLiteral("Book-2-0-0")};
// Goes into the settings file and to installPreviousRelease alike, so that the installation's file
// and its database agree on it.
constexpr int kScramblerKey = 4242;

QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The single test takes one installation through its stages: made as 2.0.0, refused by this
// release's terminal, upgraded, signed on to. Each stage works on the files and the database the
// one before it left, so their order can't be changed.
class TestPgUpgrade : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void earlierInstallationUpgradedByTheGuideSignsOnWithItsPassword();
    void cleanupTestCase();

private:
    QString etc() const { return m_root.filePath(QStringLiteral("etc")); }
    QString settingsFile() const { return etc() + QStringLiteral("/dud2.ini"); }
    // The process number gives each test process a database of its own: process 4711 uses
    // dud2e2e_upgrade_4711. cleanupTestCase works the name out again and derives two role names
    // from it.
    QString database() const { return QStringLiteral("dud2e2e_upgrade_%1").arg(QCoreApplication::applicationPid()); }
    QProcessEnvironment toolEnvironment() const;
    // 2.0.0's settings file, from that release's template, and its database as that release
    // made it with the demonstration's data; false with what failed.
    bool makeEarlierInstallation(QString *failure);
    bool onServer(const QString &databaseName, const std::function<void(db::Connection &)> &work, QString *failure);
    void startTerminal(QProcess &terminal);
    QStringList boxes() const { return e2e::boxesShown(m_root.filePath(QStringLiteral("boxes.log"))); }

    QTemporaryDir m_root;
    // Apart from m_root, which initTestCase opens to other users: a runtime directory is expected
    // to be its owner's alone.
    QTemporaryDir m_runtime;
    std::unique_ptr<testing::Simulator> m_simulator;
    e2e::X11Session m_desktop;
    // True once the settings file is written; cleanupTestCase goes to the server only then, since
    // onServer starts from that file.
    bool m_made = false;
};

// What the machine lacks leads to a skip, what should work but doesn't to a failure. The skips
// come first, before the simulator and the desktop are started.
void TestPgUpgrade::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the upgrade road is PostgreSQL's; it runs in the PostgreSQL pass");
    if (::geteuid() != 0)
        QSKIP("the guide's road runs as root (runuser -u postgres)");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_root.isValid() && m_runtime.isValid());
    // QTemporaryDir makes a folder for its owner alone, here root. Execute for others lets the
    // postgres user, as whom the guide runs commands, pass through to a path it knows, though it
    // can't list the folder.
    QVERIFY(QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ExeOther));
    m_simulator = std::make_unique<testing::Simulator>();
    QVERIFY(m_simulator->isRunning());
    QString error;
    QVERIFY2(m_desktop.start(kWindowMs, &error), qPrintable(error));
}

// Runs after a skipped or failed initTestCase too, so it copes with a desktop that never started,
// a null simulator and an installation that was never made.
void TestPgUpgrade::cleanupTestCase()
{
    m_desktop.stop();
    m_simulator.reset();
    if (!m_made)
        return;
    QString failure;
    // Connects to the postgres database because PostgreSQL refuses to drop the one a session is
    // connected to. FORCE ends sessions still open there, such as those of a terminal that was cut
    // off.
    onServer(
        QStringLiteral("postgres"),
        [&](db::Connection &server) {
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database()));
            // Roles go after the database: PostgreSQL doesn't drop a role that still owns objects
            // or holds rights somewhere. IF EXISTS covers a run that stopped before a role was
            // made.
            for (const QString &role :
                 {kEarlierRoles.bootstrapUser, kEarlierRoles.databaseAccount, kEarlierRoles.bookAccount,
                  database() + QStringLiteral("_book"), database() + QStringLiteral("_owner")})
                server.execute(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
        },
        &failure);
    if (!failure.isEmpty())
        qWarning("cleanup: %s", qPrintable(failure));
}

// Scripts inherit the test's environment with two changes: a DUD2_ADMIN_PASSWORD set by the caller
// doesn't reach them, and the user registry is dealer.reg, which startTerminal names too, so that
// tool and terminal share it.
QProcessEnvironment TestPgUpgrade::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DUD2_ADMIN_PASSWORD"));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), m_root.filePath(QStringLiteral("dealer.reg")));
    return environment;
}

// Runs work on a connection opened with the suite's own server account. The data source ADMIN is
// added to the settings read from settingsFile(), which must therefore exist already, and those
// become the current settings. A DbError from opening or from work gives false, with its
// description in failure.
bool TestPgUpgrade::onServer(const QString &databaseName, const std::function<void(db::Connection &)> &work,
                             QString *failure)
{
    config::InstallationSettings settings = config::InstallationSettings::fromFile(settingsFile());
    config::DataSource source;
    source.backend = config::Backend::Postgres;
    source.hosts = {qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1"))};
    source.ports = {qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432")).toInt()};
    source.database = databaseName;
    settings.setDataSource(QStringLiteral("ADMIN"), source);
    config::InstallationSettings::setCurrent(settings);
    try {
        db::Connection server;
        server.open(QStringLiteral("ADMIN"), qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres")),
                    qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
        work(server);
        return true;
    } catch (const db::DbError &error) {
        *failure = error.description();
        return false;
    }
}

bool TestPgUpgrade::makeEarlierInstallation(QString *failure)
{
    QDir().mkpath(etc());
    QString settings = textOf(QStringLiteral(DUD2_E2E_RELEASE_2_0_0) + QStringLiteral("/settings/dud2.ini.in"));
    settings.replace(QLatin1String("@DATASOURCE@"),
                     QStringLiteral("KORD_CONT\\Backend=postgres\nKORD_CONT\\Host=%1\nKORD_CONT\\Port=%2\n"
                                    "KORD_CONT\\Database=%3")
                         .arg(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                              qEnvironmentVariable("DUD2_TEST_PG_PORT"), database()));
    settings.replace(QLatin1String("@BOOTSTRAP_PASSWORD@"), kEarlierRoles.bootstrapPassword);
    settings.replace(QLatin1String("@BOOK_PASSWORD@"), kEarlierRoles.bookPassword);
    settings.replace(QLatin1String("@SCRAMBLER_KEY@"), QString::number(kScramblerKey));
    settings.replace(QLatin1String("@PROGRAM_FOLDER@"), m_root.filePath(QStringLiteral("station")));
    QFile file(settingsFile());
    // The file holds passwords, so it is left to its owner alone.
    if (!file.open(QIODevice::WriteOnly) || file.write(settings.toUtf8()) < 0 ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *failure = QStringLiteral("cannot write ") + settingsFile();
        return false;
    }
    // Puts the buffered text on disk before onServer reads the same file.
    file.close();
    // Set before the server is touched, so that cleanupTestCase also removes what a half-finished
    // installation left there.
    m_made = true;
    const QString name = database();
    // Two connections, since a database has to exist before one can connect to it: the first
    // creates it from postgres, the second fills it. If the first fails, && leaves the second out
    // and failure keeps the reason.
    return onServer(
               QStringLiteral("postgres"),
               [&](db::Connection &server) { server.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)); },
               failure) &&
           onServer(
               name,
               [&](db::Connection &admin) {
                   testing::installPreviousRelease(admin, name, kEarlierRoles, kScramblerKey);
                   // The exchange of the test's own, where the demo's row has its ports.
                   admin.execute(
                       QStringLiteral("UPDATE tqx_ip_server SET tqx_puerto = ?, tqx_port_0 = ?, "
                                      "tqx_port_1 = ?, tqx_port_2 = ?"),
                       {m_simulator->checkPort(), m_simulator->port(0), m_simulator->port(1), m_simulator->port(2)});
               },
               failure);
}

// Both launches get the same files, so the second finds the settings and the registry as the
// upgrade left them. The caller owns the process and waits for it to start or end.
void TestPgUpgrade::startTerminal(QProcess &terminal)
{
    e2e::TerminalFiles files;
    files.settings = settingsFile();
    files.userRegistry = m_root.filePath(QStringLiteral("dealer.reg"));
    files.boxesLog = m_root.filePath(QStringLiteral("boxes.log"));
    files.runtime = m_runtime.path();
    m_desktop.prepareTerminal(terminal, files);
    terminal.start(binary("DUD2"), {});
}

void TestPgUpgrade::earlierInstallationUpgradedByTheGuideSignsOnWithItsPassword()
{
    QString failure;
    QVERIFY2(makeEarlierInstallation(&failure), qPrintable(failure));
    // The workstation as a first start needs it (2.0.0's local log password, its program folder).
    const e2e::ScriptRun workstation = e2e::runScript(
        QStringLiteral("%1 workstation --settings %2 --user root").arg(binary("dud2-dbtool"), settingsFile()),
        toolEnvironment());
    QVERIFY2(workstation.ok, qPrintable(workstation.output));

    // This release's terminal against 2.0.0's database: the version check ends it.
    {
        QProcess terminal;
        startTerminal(terminal);
        QVERIFY(terminal.waitForStarted());
        // Nothing here clicks or types: the terminal has to end by itself within kWindowMs.
        QVERIFY2(terminal.waitForFinished(kWindowMs), qPrintable(boxes().join(u'\n')));
        const QString expected = QStringLiteral("La versión de su copia del KAV es la %1 y actualmente se esta "
                                                "utilizando la 2.0.0.")
                                     .arg(QStringLiteral(DUD2_VERSION));
        QVERIFY2(boxes().join(u'\n').contains(expected), qPrintable(boxes().join(u'\n')));
        // The last check wants no boxes at all, so the refusal's log must be gone before the
        // terminal starts again.
        QVERIFY(QFile::remove(m_root.filePath(QStringLiteral("boxes.log"))));
    }

    // The guide's commands on the database server, each block one script; the packages are this
    // build's programs (tst_install runs them installed and packaged).
    const QStringList blocks =
        e2e::guideShellBlocks(QStringLiteral(DUD2_E2E_GUIDE), QStringLiteral("Upgrading an installation"));
    QVERIFY2(!blocks.isEmpty() && blocks.first().contains(QLatin1String("dud2-dbtool upgrade")),
             "the guide's section has no upgrade commands");
    QString script = blocks.first();
    QStringList lines = script.split(u'\n', Qt::SkipEmptyParts);
    // Package installation is left out; the rest runs as the guide has it except for paths:
    // /etc/dud2/dud2.ini, for one, becomes dud2.ini in etc().
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("apt install")); });
    script = lines.join(u'\n');
    script.replace(QLatin1String("/etc/dud2"), etc());
    script.replace(QLatin1String("dud2-dbtool"), binary("dud2-dbtool"));
    const e2e::ScriptRun upgraded = e2e::runScript(script, toolEnvironment());
    QVERIFY2(upgraded.ok, qPrintable(script + QStringLiteral(": ") + upgraded.output));
    // A successful exit alone wouldn't show that the tool recognized the earlier installation; the
    // version it names does.
    QVERIFY2(upgraded.output.contains(QLatin1String("(it was at schema version 1 (release 2.0.0))")),
             qPrintable(upgraded.output));
    QVERIFY2(!textOf(settingsFile()).contains(QLatin1String("[ExchangeBook]")), qPrintable(textOf(settingsFile())));

    // The dealer signs on as before, with his password of 2.0.0.
    QProcess terminal;
    startTerminal(terminal);
    // A failed QVERIFY returns from the function at once, so the guard ends the terminal on each
    // way out from here. Declared after terminal, it runs before that object is destroyed.
    auto end = qScopeGuard([&] { e2e::endEverythingStarted({&terminal}, m_runtime.path()); });
    QVERIFY(terminal.waitForStarted());
    const auto situation = [&](const char *what) { return e2e::situation(what, m_desktop, {&terminal}, boxes()); };
    const std::optional<e2e::WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("no sign-on").constData());
    // Typed keys go to the window that has the focus, so the sign-on must have it first.
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
    QVERIFY2(m_desktop.waitForWindow(kMarketSelection, kWindowMs), situation("no market selection").constData());
    // Reaching the market selection is not enough: no message box may have been logged on the way.
    QCOMPARE(boxes(), QStringList());
}

QTEST_GUILESS_MAIN(TestPgUpgrade)
#include "tst_pgupgrade.moc"
