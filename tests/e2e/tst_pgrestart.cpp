// The terminal on a PostgreSQL server that restarts under it: DUD2 under Xvfb with openbox,
// signed on against the exchange simulator's book, while the database server it works on is
// restarted. The server is a cluster of the test's own, made with initdb in a folder of its own on
// a free port, so that no other test's server is restarted.

#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/messagingrecords.h"
#include "tests/e2e/processend.h"
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using e2e::binary;
using e2e::kWindowMs;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

const QString kBuyAdministration =
    QStringLiteral("^KAV - Administraci.+n de Ofertas de Compra - Mercado Primario-Secundario$");
const QString kLostDatabase = QStringLiteral("No hay conexión con la base de datos");

// What a tool of the cluster's owner said, and whether it succeeded.
struct ToolRun {
    bool ok = false;
    QString output;
};

// A TCP port of 127.0.0.1 that nobody holds now.
quint16 freeTcpPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A PostgreSQL cluster of the test's own, run by the postgres system user (the server refuses to
// run as root) in a folder that user makes, on a free port of 127.0.0.1, with a password for the
// role postgres over TCP. Stopped and removed when it goes out of scope.
class PrivateCluster {
public:
    ~PrivateCluster() { remove(); }

    bool create(QString *error)
    {
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (versions.isEmpty()) {
            *error = QStringLiteral("no PostgreSQL server is installed");
            return false;
        }
        QStringList sorted = versions;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(sorted.last());
        const ToolRun folder =
            asPostgres(QStringLiteral("mktemp"), {QStringLiteral("-d"), QStringLiteral("/tmp/dud2-pgrestart-XXXXXX")});
        if (!folder.ok) {
            *error = QStringLiteral("cannot act as the postgres user: ") + folder.output;
            return false;
        }
        m_folder = folder.output.trimmed();
        m_password = QStringLiteral("restart-%1").arg(::getpid());
        const QString passwordFile = m_folder + QStringLiteral("/password");
        const ToolRun written = asPostgres(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("umask 077; cat > \"$1\""), QStringLiteral("sh"), passwordFile},
            m_password.toUtf8());
        const ToolRun made =
            asPostgres(m_bin + QStringLiteral("initdb"),
                       {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QStringLiteral("postgres"),
                        QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--auth-local=peer"),
                        QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("-E"), QStringLiteral("UTF8")});
        asPostgres(QStringLiteral("rm"), {QStringLiteral("-f"), passwordFile});
        if (!written.ok || !made.ok) {
            *error = QStringLiteral("initdb failed: ") + written.output + made.output;
            return false;
        }
        m_port = freeTcpPort();
        const ToolRun started =
            pgCtl({QStringLiteral("-o"),
                   QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 "
                                  "-c fsync=off")
                       .arg(m_port)
                       .arg(m_folder),
                   QStringLiteral("start")});
        if (!started.ok) {
            *error = QStringLiteral("the server did not start: ") + started.output;
            return false;
        }
        return true;
    }

    // A fast restart, as an administrator gives it: every connection is ended, the server comes
    // back on the same port; true once it accepts connections again.
    bool restart(QString *output)
    {
        const ToolRun restarted = pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("restart")});
        *output = restarted.output;
        return restarted.ok;
    }

    void remove()
    {
        if (m_folder.isEmpty())
            return;
        pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
        asPostgres(QStringLiteral("rm"), {QStringLiteral("-rf"), m_folder});
        m_folder.clear();
    }

    quint16 port() const { return m_port; }
    QString password() const { return m_password; }

private:
    QString dataFolder() const { return m_folder + QStringLiteral("/data"); }

    ToolRun pgCtl(QStringList arguments) const
    {
        arguments = QStringList{QStringLiteral("-D"), dataFolder(),
                                QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
                                QStringLiteral("-w"), QStringLiteral("-t"),
                                QStringLiteral("120")} +
                    arguments;
        return asPostgres(m_bin + QStringLiteral("pg_ctl"), arguments);
    }

    static ToolRun asPostgres(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QString runner;
        QStringList all;
        if (::geteuid() == 0) {
            runner = QStringLiteral("runuser");
            all = {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
        } else if (qEnvironmentVariable("USER") == u"postgres") {
            runner = program;
        } else {
            runner = QStringLiteral("sudo");
            all = {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("postgres"), program};
        }
        all << arguments;
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.setWorkingDirectory(QStringLiteral("/tmp"));
        tool.start(runner, all);
        if (tool.waitForStarted()) {
            tool.write(input);
            tool.closeWriteChannel();
        }
        ToolRun run;
        run.ok = e2e::toolSucceeded(tool, &run.output);
        return run;
    }

    QString m_bin;
    QString m_folder;
    QString m_password;
    quint16 m_port = 0;
};

} // namespace

class TestPgRestart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void terminalLivesThroughARestartOfTheDatabase();
    void cleanupTestCase();

private:
    void prepareWorkstation();
    bool onTheDatabase(const QString &sql, const QVariantList &values = {});
    bool startTheBook();
    QProcess *startTerminal();
    qint16 signOnAtTheBook(const QString &user, const QString &house, const QString &address);
    void signOnAndOpenTheBoard(WindowId *mainWindow, WindowId *board);
    QString shot(const QString &name, std::optional<WindowId> window = std::nullopt);
    QStringList boxesShown() const;
    QByteArray situation(const char *what) const;
    void endEverythingStarted();

    PrivateCluster m_cluster;
    QTemporaryDir m_data;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    std::unique_ptr<testing::Simulator> m_book;
    e2e::X11Session m_desktop;
    QList<QProcess *> m_terminals;
    QString m_screenshots;
};

void TestPgRestart::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != u"postgres")
        QSKIP("the restart of a PostgreSQL server runs in the PostgreSQL pass");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_data.isValid() && m_runtime.isValid() && m_home.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS) + QStringLiteral("/pgrestart");
    QDir(m_screenshots).removeRecursively();
    QVERIFY(QDir().mkpath(m_screenshots));
    QString error;
    QVERIFY2(m_cluster.create(&error), qPrintable(error));
    prepareWorkstation();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(startTheBook());
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

void TestPgRestart::cleanupTestCase()
{
    endEverythingStarted();
    m_desktop.stop();
    m_book.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("pgrestart"));
    m_cluster.remove();
}

// The administrator's guide's road on the test's server: the settings file, the database with the demo, the
// local log file; then the help pages and the workstation's registry files beside them.
void TestPgRestart::prepareWorkstation()
{
    const QString settings = m_data.filePath(QStringLiteral("dud2.ini"));
    QString output;
    QVERIFY2(e2e::runTool(binary("dud2-dbtool"),
                          {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
                           QStringLiteral("127.0.0.1:%1/kord").arg(m_cluster.port()),
                           QStringLiteral("--program-folder"), QStringLiteral(".")},
                          &output),
             qPrintable(output));
    // The simulator's book works with an account of its own, in a file no workstation gets.
    const QString book = m_data.filePath(QStringLiteral("exchange-book.ini"));
    QVERIFY2(
        e2e::runTool(binary("dud2-dbtool"),
                     {QStringLiteral("book"), QStringLiteral("--settings"), settings, QStringLiteral("--file"), book},
                     &output),
        qPrintable(output));
    QProcessEnvironment admin = QProcessEnvironment::systemEnvironment();
    admin.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), m_cluster.password());
    QVERIFY2(
        e2e::runTool(binary("dud2-dbtool"),
                     {QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--admin-user"),
                      QStringLiteral("postgres"), QStringLiteral("--book"), book, QStringLiteral("--demo")},
                     &output, admin),
        qPrintable(output));
    QVERIFY2(e2e::runTool(binary("dud2-dbtool"), {QStringLiteral("locallog"), QStringLiteral("--settings"), settings},
                          &output),
             qPrintable(output));
    QVERIFY(e2e::copyHelpPages(m_data.path()));
    QVERIFY(e2e::writeRegistries(m_data.path()));

    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pgrestart"));
    database.setHostName(QStringLiteral("127.0.0.1"));
    database.setPort(m_cluster.port());
    database.setDatabaseName(QStringLiteral("kord"));
    database.setUserName(QStringLiteral("postgres"));
    database.setPassword(m_cluster.password());
}

// One statement as the database's owner, on a connection of its own made for it.
bool TestPgRestart::onTheDatabase(const QString &sql, const QVariantList &values)
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("pgrestart"), false);
    if (!database.open())
        return false;
    bool done = false;
    {
        QSqlQuery query(database);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        done = query.exec();
        if (!done)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }
    database.close();
    return done;
}

// The exchange's book on the database, on ports whose numbers the terminal may bind on UDP for
// its notifications; the server row names them.
bool TestPgRestart::startTheBook()
{
    const QStringList arguments{QStringLiteral("--book"), m_data.filePath(QStringLiteral("exchange-book.ini"))};
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_book = std::make_unique<testing::Simulator>(arguments);
        if (m_book->isRunning() && e2e::udpPortIsFree(m_book->port(1)) && e2e::udpPortIsFree(m_book->port(0)))
            break;
    }
    if (!m_book->isRunning())
        return false;
    return onTheDatabase(QStringLiteral("UPDATE tqx_ip_server SET tqx_numeip = '127.0.0.1', tqx_port_0 = ?, "
                                        "tqx_port_1 = ?, tqx_port_2 = ?, tqx_puerto = ?"),
                         {int(m_book->port(0)), int(m_book->port(1)), int(m_book->port(2)), int(m_book->checkPort())});
}

QProcess *TestPgRestart::startTerminal()
{
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(m_data.path());
    files.boxAnswers = m_data.filePath(QStringLiteral("answers.txt"));
    files.runtime = m_runtime.path();
    files.configHome = m_home.filePath(QStringLiteral("config"));
    auto *terminal = new QProcess(this);
    m_desktop.prepareTerminal(*terminal, files);
    terminal->start(binary("DUD2"), {});
    m_terminals << terminal;
    return terminal;
}

// A sign-on record straight to the book, as another terminal of the exchange sends it.
qint16 TestPgRestart::signOnAtTheBook(const QString &user, const QString &house, const QString &address)
{
    vaduru::RegistroSesion record;
    record.setText("codusu", user);
    record.setText("numipe", address);
    record.setText("codmie", user);
    record.setText("codcas", house);
    record.setText("modulo", u"O");
    record.setText("acceso", u"C");
    return vaduru::enviar_datos(record, m_book->host(), m_book->port(0), vaduru::CodigoSesion::SignOn, 1);
}

void TestPgRestart::signOnAndOpenTheBoard(WindowId *mainWindow, WindowId *board)
{
    const std::optional<WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("the sign-on did not appear").constData());
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
    QVERIFY2(m_desktop.waitForNoWindow(kSignOn, kWindowMs), situation("the sign-on stayed open").constData());
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    const std::optional<WindowId> main = m_desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(main, situation("the main window did not appear").constData());
    *mainWindow = *main;
    QVERIFY(m_desktop.activate(*mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+p"), QStringLiteral("Return")}));
    const std::optional<WindowId> opened = m_desktop.waitForWindow(kBoard, kWindowMs);
    QVERIFY2(opened, situation("the board did not appear").constData());
    *board = *opened;
    shot(QStringLiteral("01-board-before-the-restart"));
}

// OPER01 works on the board while the database server restarts (the demo's terminal account and
// every connection of the terminal are ended by it). The terminal never noticed; its next F5
// reloads the board on a new connection, F4 opens the offer administration, and the terminal
// goes on to its sign-off without a message. The book answers a sign-on again after the restart.
void TestPgRestart::terminalLivesThroughARestartOfTheDatabase()
{
    QCOMPARE(signOnAtTheBook(QStringLiteral("OPER02"), QStringLiteral("02"), QStringLiteral("127.0.0.7")), 1);
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    WindowId mainWindow = 0;
    WindowId board = 0;
    signOnAndOpenTheBoard(&mainWindow, &board);
    if (QTest::currentTestFailed())
        return;

    QString output;
    QVERIFY2(m_cluster.restart(&output), qPrintable(output));

    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F5"), QStringLiteral("F4")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kBuyAdministration, kWindowMs);
    QVERIFY2(administration, situation("F5 and F4 after the restart opened no offer administration").constData());
    shot(QStringLiteral("02-offer-administration-after-the-restart"));
    QCOMPARE(terminal->state(), QProcess::Running);
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("F5"), QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBuyAdministration, kWindowMs),
             situation("Esc left the offer administration open").constData());

    QCOMPARE(signOnAtTheBook(QStringLiteral("OPER02"), QStringLiteral("02"), QStringLiteral("127.0.0.8")), 1);

    // Salir > Salida, then "Salida del Sistema": the market exit and the sign-off reach the book.
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Right"), QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMainWindow, kWindowMs), situation("the main window stayed open").constData());
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not come back").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end after the sign-off").constData());
    QCOMPARE(terminal->exitStatus(), QProcess::NormalExit);
    QCOMPARE(terminal->exitCode(), 0);
    for (const QString &box : boxesShown())
        QVERIFY2(!box.contains(kLostDatabase), qPrintable(box));
    QList<int> sessionReplies;
    for (const testing::JournalEntry &entry : m_book->journal())
        if (entry.function == u"enviar_datos" && entry.record.startsWith("OPER01"))
            sessionReplies << entry.reply.value_or(-1);
    QCOMPARE(sessionReplies, (QList<int>{1, 1, 1, 1})); // sign-on, market entry, market exit, sign-off
}

QString TestPgRestart::shot(const QString &name, std::optional<WindowId> window)
{
    return e2e::shot(m_desktop, m_screenshots, name, window);
}

QStringList TestPgRestart::boxesShown() const
{
    return e2e::boxesShown(m_data.filePath(QStringLiteral("boxes.log")));
}

QByteArray TestPgRestart::situation(const char *what) const
{
    return e2e::situation(what, m_desktop, m_terminals, boxesShown());
}

// The terminals, and what they started (the monitor): every process of the test's runtime folder.
void TestPgRestart::endEverythingStarted()
{
    e2e::endEverythingStarted(m_terminals, m_runtime.path());
}

QTEST_MAIN(TestPgRestart)
#include "tst_pgrestart.moc"
