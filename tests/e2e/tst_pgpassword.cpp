// The terminal on a PostgreSQL server, on a desktop of its own (Xvfb, openbox, xdotool): a user
// whose password must change signs on, changes it through the server's check, and signs on
// again with the new one. Runs in the PostgreSQL pass only.

#include "tests/e2e/processend.h"
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using e2e::binary;
using e2e::kWindowMs;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

const QString kUser = QStringLiteral("OPER02");
// Must match the password that `dud2-dbtool create --demo` gives OPER02, because the first sign-on
// types it.
const QString kDemoPassword = QStringLiteral("Demo2026c");
const QString kNewPassword = QStringLiteral("Nueva2026x");
// Names the one connection that prepareWorkstation registers, onTheDatabase queries through and
// cleanupTestCase removes.
const QString kAdminConnection = QStringLiteral("pgpassword-admin");

} // namespace

// The slots share one database, one simulator and one desktop, built in initTestCase. The single
// test starts two terminals one after the other on the same folders, so the second works with the
// password the first one stored.
class TestPgPassword : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void forcedChangeThenSignOnWithTheNewPassword();

private:
    bool runTool(const QString &program, const QStringList &arguments, QString *output);
    void prepareWorkstation();
    // Values are bound to the `?` marks of the statement; callers read the result as a single
    // value.
    QVariant onTheDatabase(const QString &sql, const QVariantList &values = {});
    QProcess *startTerminal();
    void signOn(const QString &password, const QString &screenshot);
    void signOff(QProcess *terminal);
    QString shot(const QString &name, std::optional<WindowId> window = std::nullopt);
    QStringList boxesShown() const;
    QByteArray situation(const char *what) const;

    QTemporaryDir m_data;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QString m_database;
    QString m_screenshots;
    std::unique_ptr<testing::Simulator> m_simulator;
    e2e::X11Session m_desktop;
    // Each terminal started, kept for the failure reports and so that cleanup can end one a failed
    // check left running. The test object owns the processes as their QObject parent.
    QList<QProcess *> m_terminals;
};

void TestPgPassword::initTestCase()
{
    // A skip here also skips the test function, but cleanupTestCase still runs, so cleanup has to
    // cope with nothing having been set up.
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the road runs in the PostgreSQL pass");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_data.isValid() && m_runtime.isValid() && m_home.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QVERIFY(QDir().mkpath(m_screenshots));
    // The number runs from 0 to 999999, giving for example dud2_e2e_pwd_4217, which keeps runs on
    // one server apart. It must be chosen before prepareWorkstation, which writes the name into
    // the settings file.
    m_database = QStringLiteral("dud2_e2e_pwd_%1").arg(QRandomGenerator::global()->bounded(1000000));
    // The terminal binds the order port's number on UDP for the notifications.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The replacement is built before the assignment destroys the previous simulator, so the
        // rejected one is still alive while the new one starts.
        m_simulator = std::make_unique<testing::Simulator>();
        QVERIFY(m_simulator->isRunning());
        if (e2e::udpPortIsFree(m_simulator->port(1)) && e2e::udpPortIsFree(m_simulator->port(0)))
            break;
    }
    // Needs the simulator already settled, since its port numbers are written into the database
    // here.
    prepareWorkstation();
    // A failed QVERIFY returns only from the helper it stands in, so the failure has to be looked
    // for here before going on.
    if (QTest::currentTestFailed())
        return;
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

void TestPgPassword::cleanupTestCase()
{
    // Terminals go first, while the desktop, simulator and database they use still exist.
    for (QProcess *terminal : m_terminals) {
        if (terminal->state() != QProcess::NotRunning) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
    }
    m_desktop.stop();
    m_simulator.reset();
    // The connection is registered only near the end of prepareWorkstation; after a skip or an
    // earlier failure there is none to close.
    if (QSqlDatabase::contains(kAdminConnection)) {
        {
            // The inner block ends the life of this handle before removeDatabase, which warns when
            // a connection is still in use. The `false` stops Qt from opening it on lookup.
            QSqlDatabase admin = QSqlDatabase::database(kAdminConnection, false);
            admin.close();
            // PostgreSQL will not drop the database a session is connected to, so the connection
            // moves to the maintenance database first. FORCE then ends sessions that others still
            // hold on the test database.
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open())
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_database));
            admin.close();
        }
        QSqlDatabase::removeDatabase(kAdminConnection);
    }
}

bool TestPgPassword::runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool gets the administrator's password through its environment, so it does not appear
    // among the arguments.
    environment.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    return e2e::runTool(program, arguments, output, environment);
}

// The workstation's folder as an installation makes it: the settings naming the server, the demo
// database on it, the local log, the registry files; the server's address is the simulator's.
void TestPgPassword::prepareWorkstation()
{
    const QString settings = m_data.filePath(QStringLiteral("dud2.ini"));
    const QString server = QStringLiteral("%1:%2/%3")
                               .arg(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")),
                                    qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432")), m_database);
    QString output;
    QVERIFY2(runTool(binary("dud2-dbtool"),
                     {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
                      server, QStringLiteral("--program-folder"), QStringLiteral(".")},
                     &output),
             qPrintable(output));
    // Reads the settings file written by the step before, so the order of the tool calls matters.
    QVERIFY2(runTool(binary("dud2-dbtool"),
                     {QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--demo"),
                      QStringLiteral("--admin-user"), qEnvironmentVariable("DUD2_TEST_PG_USER")},
                     &output),
             qPrintable(output));
    QVERIFY2(
        runTool(binary("dud2-dbtool"), {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
        qPrintable(output));
    QVERIFY(e2e::writeRegistries(m_data.path()));

    // Opened only after the tool has created the database, since it connects straight to it.
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdminConnection);
    admin.setHostName(qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1")));
    admin.setPort(qEnvironmentVariableIntValue("DUD2_TEST_PG_PORT"));
    admin.setUserName(qEnvironmentVariable("DUD2_TEST_PG_USER"));
    admin.setPassword(qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    admin.setDatabaseName(m_database);
    QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    // There is no WHERE, so whichever server row the terminal reads leads to the simulator. The
    // values follow the order of the question marks.
    onTheDatabase(QStringLiteral("UPDATE tqx_ip_server SET tqx_numeip = '127.0.0.1', tqx_port_0 = ?, tqx_port_1 = ?, "
                                 "tqx_port_2 = ?, tqx_puerto = ?"),
                  {int(m_simulator->port(0)), int(m_simulator->port(1)), int(m_simulator->port(2)),
                   int(m_simulator->checkPort())});
    // The user must change his password at the next sign-on.
    onTheDatabase(QStringLiteral("UPDATE seg_usuario SET seg_camclv = 'S' WHERE seg_codusu = ?"), {kUser});
}

QVariant TestPgPassword::onTheDatabase(const QString &sql, const QVariantList &values)
{
    return e2e::onTheDatabase(kAdminConnection, sql, values);
}

// Returns without waiting for the process; callers use waitForStarted. Runtime and configuration
// folders are the same for both terminals.
QProcess *TestPgPassword::startTerminal()
{
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(m_data.path());
    files.runtime = m_runtime.path();
    files.configHome = m_home.filePath(QStringLiteral("config"));
    auto *terminal = new QProcess(this);
    m_desktop.prepareTerminal(*terminal, files);
    terminal->start(binary("DUD2"), {});
    m_terminals << terminal;
    return terminal;
}

// Expects a terminal already started and the focus on the user field. Success means only that the
// window closed; what follows, the forced change or the market selection, is for the caller to
// check.
void TestPgPassword::signOn(const QString &password, const QString &screenshot)
{
    const std::optional<WindowId> window = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(window, situation("the sign-on did not appear").constData());
    QVERIFY(m_desktop.activate(*window));
    QVERIFY(m_desktop.type(kUser));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(password));
    shot(screenshot, *window);
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSignOn, kWindowMs), situation("the sign-on stayed open").constData());
}

// "Salida del Sistema", the market selection's third button: the terminal ends.
void TestPgPassword::signOff(QProcess *terminal)
{
    // Waiting for this window also proves that the sign-on led here.
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    // Two Tabs move the focus from the first button to the third, and the space bar presses it.
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    // The exit code means something only once the process has ended, hence this wait before the
    // comparison.
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(terminal->exitCode(), 0);
}

QString TestPgPassword::shot(const QString &name, std::optional<WindowId> window)
{
    return e2e::shot(m_desktop, m_screenshots, name, window);
}

QStringList TestPgPassword::boxesShown() const
{
    return e2e::boxesShown(m_data.filePath(QStringLiteral("boxes.log")));
}

QByteArray TestPgPassword::situation(const char *what) const
{
    return e2e::situation(what, m_desktop, m_terminals, boxesShown());
}

void TestPgPassword::forcedChangeThenSignOnWithTheNewPassword()
{
    // Read before the terminal starts, because it is compared twice later: the current hash must
    // differ from it and the history must hold it. A missing user would give an empty string,
    // which the next check rejects.
    const QString storedBefore =
        onTheDatabase(QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?"), {kUser}).toString();
    QVERIFY(!storedBefore.isEmpty());

    QProcess *first = startTerminal();
    QVERIFY(first->waitForStarted());
    STEP(signOn(kDemoPassword, QStringLiteral("pgpassword_01-sign-on")));
    const std::optional<WindowId> change = m_desktop.waitForWindow(kForcedChange, kWindowMs);
    QVERIFY2(change, situation("the forced change did not appear").constData());
    QVERIFY(m_desktop.activate(*change));
    // The same password goes into both fields, the second being its confirmation.
    QVERIFY(m_desktop.type(kNewPassword));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(kNewPassword));
    shot(QStringLiteral("pgpassword_02-forced-change"), *change);
    QVERIFY(m_desktop.keys({QStringLiteral("Return")})); // the window's default button, "Aceptar"
    QVERIFY2(m_desktop.waitForNoWindow(kForcedChange, kWindowMs), situation("the change stayed open").constData());
    // The confirmation is looked for in the log of boxes, not as a window on the desktop.
    QVERIFY2(boxesShown().join(u'\n').contains(QLatin1String("Clave de Acceso ha sido cambiada satisfactoriamente")),
             situation("the change was not confirmed").constData());
    shot(QStringLiteral("pgpassword_03-market-selection"));
    STEP(signOff(first));

    // The server wrote the change: the new hash, the old one kept, the flag cleared.
    QVERIFY(
        onTheDatabase(QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?"), {kUser}).toString() !=
        storedBefore);
    // prepareWorkstation set this flag to S; the change must have turned it to N.
    QCOMPARE(
        onTheDatabase(QStringLiteral("SELECT seg_camclv FROM seg_usuario WHERE seg_codusu = ?"), {kUser}).toString(),
        QStringLiteral("N"));
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT seg_clvhash FROM seg_histoclave WHERE seg_codusu = ?"), {kUser})
                 .toString(),
             storedBefore);

    // The new password signs on, straight to the market selection.
    QProcess *second = startTerminal();
    QVERIFY(second->waitForStarted());
    // No forced change is handled this time: signOff waits directly for the market selection and
    // fails if it does not appear.
    STEP(signOn(kNewPassword, QStringLiteral("pgpassword_04-sign-on-again")));
    STEP(signOff(second));
    QVERIFY2(!boxesShown().join(u'\n').contains(QLatin1String("Clave Incorrecta")),
             situation("a password was refused").constData());
    // Neither sign-on may have left a row for this user in seg_intentos.
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM seg_intentos WHERE seg_codusu = ?"), {kUser}).toInt(),
             0);
}

// No GUI application is needed in the test's own process; the windows belong to the terminals it
// starts.
QTEST_GUILESS_MAIN(TestPgPassword)
#include "tst_pgpassword.moc"
