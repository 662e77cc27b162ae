// The terminal on a PostgreSQL server, on a desktop of its own: a house's operator signs on and
// the client administration shows his house's clients, read through the database account under
// the rows his session opens to him.
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/simulator.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using e2e::kWindowMs;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

// The pattern is anchored at both ends, so a longer title that merely contains these words does
// not match.
const QString kChangeClient = QStringLiteral("^Modificar Cliente$");

// The test's server, as the suite's PostgreSQL pass names it.
struct Server {
    // Each default applies only when its variable is unset; a variable set to an empty text is
    // taken as it is. The password has no default and stays empty.
    QString host = qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    QString port = qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432"));
    QString user = qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres"));
    QString password = qEnvironmentVariable("DUD2_TEST_PG_PASSWORD");
};

} // namespace

// One road in three steps: initTestCase builds the server's database, the simulator and the
// desktop, the test drives the terminal through them, and cleanupTestCase takes down whatever
// exists by then.
class TestPgClients : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void operatorSeesHisHousesClients();

private:
    bool runTool(const QStringList &arguments, QString *output) const;
    void createDatabase();
    QVariant onTheDatabase(const QString &sql, const QVariantList &values = {});
    QProcess *startTerminal();
    QStringList boxesShown() const;
    QByteArray situation(const char *what) const;

    Server m_server;
    // Id128 gives 32 hexadecimal digits without braces or hyphens, and the first 12 make a
    // 21-character name. It needs no quotes in the DROP DATABASE of cleanupTestCase, and two runs
    // on one server do not share a database.
    QString m_database = QStringLiteral("dud2_e2e_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QTemporaryDir m_data;
    QTemporaryDir m_runtime;
    std::unique_ptr<testing::Simulator> m_simulator;
    e2e::X11Session m_desktop;
    // Null until the test starts the terminal, so cleanupTestCase and situation() check it before
    // use.
    QProcess *m_terminal = nullptr;
};

void TestPgClients::initTestCase()
{
    // A skip here, in initTestCase, keeps the test function from running too.
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("the road runs in the PostgreSQL pass");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_data.isValid() && m_runtime.isValid());
    // The simulator has to be up before createDatabase, which writes its ports into the database.
    m_simulator = std::make_unique<testing::Simulator>();
    QVERIFY(m_simulator->isRunning());
    createDatabase();
    // A QVERIFY2 that fails inside createDatabase returns only from that function, so the failure
    // is looked up here before the desktop is started.
    if (QTest::currentTestFailed())
        return;
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

void TestPgClients::cleanupTestCase()
{
    // The terminal ends first, while its desktop, simulator and database are still there.
    if (m_terminal && m_terminal->state() != QProcess::NotRunning) {
        m_terminal->kill();
        m_terminal->waitForFinished(10000);
    }
    m_desktop.stop();
    m_simulator.reset();
    // The connection exists only once onTheDatabase has run; a skipped or early-failed set-up
    // leaves nothing to drop.
    if (QSqlDatabase::contains(QStringLiteral("server"))) {
        {
            // The inner block destroys the connection's handle and the query before
            // removeDatabase, which would otherwise warn that the connection is still in use.
            // FORCE ends the sessions still open on the database, such as this test's own "e2e"
            // connection.
            QSqlDatabase server = QSqlDatabase::database(QStringLiteral("server"));
            QSqlQuery(server).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("server"));
    }
}

bool TestPgClients::runTool(const QStringList &arguments, QString *output) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, on top of the system's own variables, and so stays
    // out of the tool's argument list.
    environment.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), m_server.password);
    return e2e::runTool(e2e::binary("dud2-dbtool"), arguments, output, environment);
}

// The administrator's guide's road: a settings file for the server, then the database with the demo data; then
// the exchange's address is the simulator's, and the workstation's folder holds its files.
void TestPgClients::createDatabase()
{
    const QString settings = m_data.filePath(QStringLiteral("dud2.ini"));
    QString output;
    QVERIFY2(runTool({QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
                      QStringLiteral("%1:%2/%3").arg(m_server.host, m_server.port, m_database),
                      QStringLiteral("--program-folder"), QStringLiteral(".")},
                     &output),
             qPrintable(output));
    QVERIFY2(runTool({QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--demo"),
                      QStringLiteral("--admin-user"), m_server.user},
                     &output),
             qPrintable(output));
    QVERIFY2(runTool({QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
             qPrintable(output));
    // There is no WHERE, so every row of the table gets the simulator's ports. The values bind by
    // position, in the order of the columns.
    onTheDatabase(QStringLiteral("UPDATE tqx_ip_server SET tqx_port_0 = ?, tqx_port_1 = ?, tqx_port_2 = ?, "
                                 "tqx_puerto = ?"),
                  {int(m_simulator->port(0)), int(m_simulator->port(1)), int(m_simulator->port(2)),
                   int(m_simulator->checkPort())});
    QVERIFY(e2e::writeRegistries(m_data.path()));
}

// Runs one statement on the test's database and returns the first column of its first row. An
// UPDATE, an empty result or a failed statement, which is also warned about, gives an invalid
// QVariant.
QVariant TestPgClients::onTheDatabase(const QString &sql, const QVariantList &values)
{
    QSqlDatabase database = QSqlDatabase::contains(QStringLiteral("e2e"))
                                ? QSqlDatabase::database(QStringLiteral("e2e"))
                                : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("e2e"));
    // The first call opens both connections and later calls reuse them.
    if (!database.isOpen()) {
        database.setHostName(m_server.host);
        database.setPort(m_server.port.toInt());
        database.setUserName(m_server.user);
        database.setPassword(m_server.password);
        database.setDatabaseName(m_database);
        if (!database.open())
            qWarning("the test's database: %s", qPrintable(database.lastError().text()));
        // PostgreSQL does not drop the database a session is connected to, so this second
        // connection goes to "postgres" and is kept for cleanupTestCase.
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("server"));
        server.setHostName(m_server.host);
        server.setPort(m_server.port.toInt());
        server.setUserName(m_server.user);
        server.setPassword(m_server.password);
        server.setDatabaseName(QStringLiteral("postgres"));
        server.open();
    }
    QSqlQuery query(database);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.next() ? query.value(0) : QVariant();
}

QProcess *TestPgClients::startTerminal()
{
    // The folder is the one createDatabase filled; the runtime folder is a separate temporary one.
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(m_data.path());
    files.boxAnswers = m_data.filePath(QStringLiteral("answers.txt"));
    files.runtime = m_runtime.path();
    files.configHome = m_data.filePath(QStringLiteral("config"));
    auto *terminal = new QProcess(this);
    // The process must be prepared before start(), since a running process no longer takes a new
    // environment.
    m_desktop.prepareTerminal(*terminal, files);
    terminal->start(QStringLiteral(DUD2_E2E_STANDINS), {});
    return terminal;
}

QStringList TestPgClients::boxesShown() const
{
    return e2e::boxesShown(m_data.filePath(QStringLiteral("boxes.log")));
}

QByteArray TestPgClients::situation(const char *what) const
{
    QList<QProcess *> terminals;
    if (m_terminal)
        terminals << m_terminal;
    return e2e::situation(what, m_desktop, terminals, boxesShown());
}

// OPER01 of house 01 opens Mantenimientos > Información de Clientes, goes down the tree to the
// first client and presses Enter: the client's change opens, filled with house 01's first client.
// Without the session's rows the tree holds only "<< Vacío >>", and Enter says the client is not
// there.
void TestPgClients::operatorSeesHisHousesClients()
{
    // Kept in the member before any check, so that cleanupTestCase can still end the terminal when
    // a QVERIFY returns early.
    m_terminal = startTerminal();
    QVERIFY(m_terminal->waitForStarted());
    const std::optional<WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("the sign-on did not appear").constData());
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = m_desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the main window did not appear").constData());

    QVERIFY(m_desktop.activate(*mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Return")}));
    const std::optional<WindowId> screen = m_desktop.waitForWindow(kClientAdministration, kWindowMs);
    QVERIFY2(screen, situation("the client administration did not appear").constData());
    QVERIFY(m_desktop.activate(*screen));
    // The click gives the tree the keyboard. Home then goes to the top whichever row was hit, and
    // Down moves from there to the first client.
    QVERIFY(m_desktop.click(*screen, QPoint(30, 200)));
    QVERIFY(m_desktop.keys({QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> change = m_desktop.waitForWindow(kChangeClient, kWindowMs);
    QVERIFY2(change, situation("no client of the house to change").constData());
    // Checked once the change window is open, so a box shown at any earlier step fails the test as
    // well.
    QVERIFY2(boxesShown().isEmpty(), situation("a box was shown").constData());
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY(m_desktop.waitForNoWindow(kChangeClient, kWindowMs));
}

// The class is declared in this source file, so its moc output has to be included below.
QTEST_MAIN(TestPgClients)
#include "tst_pgclients.moc"
