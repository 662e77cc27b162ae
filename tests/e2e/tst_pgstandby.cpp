// A failover under a signed-on terminal: the installation's database on a primary server with a
// streaming standby on a second host, both named in the settings of the terminal and of the
// exchange's book. The primary stops and the standby is promoted; the terminal, on a desktop of
// its own in a network namespace of its own, goes on working on the promoted server, and the
// book trades there.

#include "platform/processes/processes.h"
#include "tests/e2e/netns.h"
#include "tests/e2e/privatepostgres.h"
#include "tests/e2e/processend.h"
#include "tests/e2e/x11session.h"
#include "tests/support/businessdays.h"
#include "tests/support/recordfields.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using e2e::WindowId;

namespace {

constexpr int kWindowMs = 60000;
const QString kPrimaryHost = QStringLiteral("dbhost");
const QString kStandbyHost = QStringLiteral("dbhost2");
const QString kExchangeHost = QStringLiteral("exchange");
const QString kSeatHost = QStringLiteral("seat");
const QString kDatabase = QStringLiteral("kord");
const QString kOnPrimary = QStringLiteral("standby-primary");
const QString kOnStandby = QStringLiteral("standby-standby");
// The terminal's account, named from the database.
const QByteArray kTerminalAccount = QByteArrayLiteral("kord_englclqiov");
constexpr int kPorts[] = {52120, 52121, 52122};
constexpr int kCheckPort = 52125;

const QString kSignOn = QStringLiteral("^Login - M.+dulo Operativo$");
const QString kMarketSelection = QStringLiteral("^Kavora$");
const QString kMainWindow = QStringLiteral("^KAV - Kavora \\(Mercado Primario-Secundario\\)$");
const QString kBoard = QStringLiteral("KAV - Estado de Mercado$");
const QString kOfferBookTransfer =
    QStringLiteral("^KAV - Detalle de Ventas - Traslado de Compras - Mercado Primario-Secundario$");

QString binary(const char *name)
{
    return QDir(QStringLiteral(DUD2_E2E_BIN_DIR)).filePath(QString::fromLatin1(name));
}

} // namespace

class TestPgStandby : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void terminalFollowsThePromotedStandby();
    void cleanupTestCase();

private:
    void createInstallation();
    void waitUntilTheStandbyHasReplayedThePrimary();
    void prepareSeat();
    void startExchange();
    void signOnToTheBoard();
    void takeSale1008();
    void leave();
    QString shot(const QString &name, std::optional<WindowId> window = std::nullopt);
    QStringList boxes() const;
    QByteArray situation(const char *what) const;
    QList<testing::JournalEntry> journal(const QString &function) const;
    bool runTool(const QString &host, const QString &program, const QStringList &arguments, QString *output,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    QVariant onTheDatabase(const QString &connection, const QString &sql, const QVariantList &values = {});
    void endEverythingStarted();

    e2e::TestNetwork m_network;
    e2e::PrivatePostgres m_primary;
    e2e::PrivatePostgres m_standby;
    QTemporaryDir m_installation; // the administrator's folder: the settings and the journal
    QProcess m_exchange;
    e2e::X11Session m_desktop;
    QTemporaryDir m_seat; // the workstation's program folder
    QTemporaryDir m_runtime;
    QProcess m_terminal;
    WindowId m_mainWindow = 0;
    WindowId m_board = 0;
    QString m_screenshots;
};

void TestPgStandby::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("a failover of PostgreSQL servers: this runs in the PostgreSQL pass");
    if (const QString reason = e2e::TestNetwork::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (const QString reason = e2e::PrivatePostgres::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    const QStringList missing = e2e::X11Session::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed (scripts/setup installs them): ") + missing.join(u' ')));
    QVERIFY(m_installation.isValid() && m_seat.isValid() && m_runtime.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QDir(m_screenshots).removeRecursively();
    QVERIFY(QDir().mkpath(m_screenshots));

    QString error;
    QVERIFY2(m_network.create({kPrimaryHost, kStandbyHost, kExchangeHost, kSeatHost}, &error), qPrintable(error));
    QVERIFY2(m_primary.start(m_network, kPrimaryHost, kWindowMs, &error), qPrintable(error));
    for (const auto &[name, server] : {std::pair{kOnPrimary, &m_primary}, std::pair{kOnStandby, &m_standby}}) {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        database.setHostName(server->socketFolder());
        database.setPort(server->port());
        database.setUserName(server->adminUser());
        database.setPassword(m_primary.adminPassword()); // the standby is the primary's copy
        database.setDatabaseName(kDatabase);
    }
    createInstallation();
    if (QTest::currentTestFailed())
        return;
    // The standby is made from the installation as it stands, and follows what comes after.
    QVERIFY2(m_standby.startStandby(m_primary, m_network, kStandbyHost, kWindowMs, &error), qPrintable(error));
    QSqlDatabase standby = QSqlDatabase::database(kOnStandby, false);
    QVERIFY2(standby.open(), qPrintable(standby.lastError().text()));
    QCOMPARE(onTheDatabase(kOnStandby, QStringLiteral("SELECT pg_is_in_recovery()")).toBool(), true);
    // The primary's settings came with the copy: the standby logs each connection.
    QCOMPARE(onTheDatabase(kOnStandby, QStringLiteral("SELECT current_setting('log_connections')")).toString(),
             QStringLiteral("on"));
    prepareSeat();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_desktop.start(kWindowMs, &error), qPrintable(error));
    startExchange();
}

void TestPgStandby::cleanupTestCase()
{
    endEverythingStarted();
    m_desktop.stop();
    if (m_exchange.state() != QProcess::NotRunning) {
        m_exchange.terminate();
        if (!m_exchange.waitForFinished(10000))
            m_exchange.kill();
        m_exchange.waitForFinished(5000);
    }
    QSqlDatabase::removeDatabase(kOnPrimary);
    QSqlDatabase::removeDatabase(kOnStandby);
    m_standby.stop();
    m_primary.stop();
    m_network.remove();
}

bool TestPgStandby::runTool(const QString &host, const QString &program, const QStringList &arguments, QString *output,
                            const QProcessEnvironment &environment)
{
    QProcess tool;
    e2e::TestNetwork::endsWithTheTest(tool);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    m_network.start(tool, host, program, arguments);
    const bool finished = tool.waitForFinished(120000);
    *output = QString::fromLocal8Bit(tool.readAll());
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// One statement as the administrator, on the server the connection names; the first column of
// the first row (true for a statement without rows), invalid on a failure.
QVariant TestPgStandby::onTheDatabase(const QString &connection, const QString &sql, const QVariantList &values)
{
    QSqlDatabase database = QSqlDatabase::database(connection);
    if (!database.isOpen())
        return {};
    QSqlQuery query(database);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    return query.next() ? query.value(0) : QVariant(true);
}

// The installation as its administrator makes it on the primary's host, with both servers in its
// settings: the demo made for a day on which the offers' dates are business days, the server's
// clock kept on that day, and the exchange's address.
void TestPgStandby::createInstallation()
{
    const QString settings = m_installation.filePath(QStringLiteral("dud2.ini"));
    QString output;
    const QString servers = QStringLiteral("%1:%2,%3:%2/%4")
                                .arg(m_network.address(kPrimaryHost))
                                .arg(m_primary.port())
                                .arg(m_network.address(kStandbyHost), kDatabase);
    QVERIFY2(runTool(kPrimaryHost, binary("dud2-dbtool"),
                     {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"),
                      servers, QStringLiteral("--program-folder"), QStringLiteral(".")},
                     &output),
             qPrintable(output));
    const QString book = m_installation.filePath(QStringLiteral("exchange-book.ini"));
    QVERIFY2(runTool(kPrimaryHost, binary("dud2-dbtool"),
                     {QStringLiteral("book"), QStringLiteral("--settings"), settings, QStringLiteral("--file"), book},
                     &output),
             qPrintable(output));
    QProcessEnvironment administrator = QProcessEnvironment::systemEnvironment();
    administrator.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), m_primary.adminPassword());
    const QStringList create{
        QStringLiteral("create"), QStringLiteral("--settings"), settings, QStringLiteral("--book"), book,
        QStringLiteral("--demo")};
    QVERIFY2(runTool(kPrimaryHost, binary("dud2-dbtool"), create, &output, administrator), qPrintable(output));

    QSqlDatabase database = QSqlDatabase::database(kOnPrimary, false);
    QVERIFY2(database.open(), qPrintable(database.lastError().text()));
    const QDate madeFor = onTheDatabase(kOnPrimary, QStringLiteral("SELECT MAX(tqx_fecha) FROM tqx_demo_dia")).toDate();
    // The settlement days, and the repurchase days of the repo offers the demo holds.
    QList<int> offsets{1};
    QSqlQuery rows(database);
    QVERIFY(rows.exec(QStringLiteral("SELECT tqx_plaliq, tqx_plaliq + tqx_plarep FROM tqx_ordenes WHERE tqx_numord = "
                                     "2002 UNION SELECT tqx_plaliq, tqx_plaliq + tqx_plaord FROM tqx_ordenes_p")));
    int longest = 2;
    while (rows.next()) {
        longest = std::max(longest, rows.value(0).toInt());
        offsets << rows.value(1).toInt();
    }
    for (int day = 1; day <= longest; ++day)
        offsets << day;
    const QDate day = testing::BusinessCalendar::of(database).firstDayServing(madeFor, offsets);
    QVERIFY2(day.isValid(), qPrintable(madeFor.toString(Qt::ISODate)));
    if (day != madeFor) {
        database.close();
        QVERIFY2(runTool(kPrimaryHost, binary("dud2-dbtool"),
                         create + QStringList{QStringLiteral("--replace"), QStringLiteral("--day"),
                                              day.toString(Qt::ISODate)},
                         &output, administrator),
                 qPrintable(output));
        QVERIFY2(database.open(), qPrintable(database.lastError().text()));
    }
    QVERIFY(onTheDatabase(kOnPrimary, QStringLiteral("DELETE FROM tqx_reloj")).isValid());
    QVERIFY(onTheDatabase(kOnPrimary, QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"),
                          {QDateTime(day, QTime::currentTime())})
                .isValid());
    QVERIFY2(runTool(kPrimaryHost, binary("dud2-dbtool"),
                     {QStringLiteral("exchange"), QStringLiteral("--settings"), settings, QStringLiteral("--address"),
                      m_network.address(kExchangeHost), QStringLiteral("--ports"),
                      QStringLiteral("%1,%2,%3").arg(kPorts[0]).arg(kPorts[1]).arg(kPorts[2]),
                      QStringLiteral("--check-port"), QString::number(kCheckPort)},
                     &output, administrator),
             qPrintable(output));
}

// What the primary has written so far has been replayed on the standby.
void TestPgStandby::waitUntilTheStandbyHasReplayedThePrimary()
{
    const QString written = onTheDatabase(kOnPrimary, QStringLiteral("SELECT pg_current_wal_lsn()::text")).toString();
    QVERIFY(!written.isEmpty());
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return onTheDatabase(kOnStandby, QStringLiteral("SELECT pg_last_wal_replay_lsn() >= ?::pg_lsn"),
                                          {written})
                         .toBool();
                 },
                 kWindowMs),
             "the standby did not replay what the primary wrote");
}

// The workstation's folder: the installation's settings, the local log, the help pages and the
// registry with the settings the start-up checks.
void TestPgStandby::prepareSeat()
{
    const QString settings = m_seat.filePath(QStringLiteral("dud2.ini"));
    QVERIFY(QFile::copy(m_installation.filePath(QStringLiteral("dud2.ini")), settings));
    QString output;
    QVERIFY2(runTool(kSeatHost, binary("dud2-dbtool"),
                     {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
             qPrintable(output));
    QVERIFY(QDir().mkpath(m_seat.filePath(QStringLiteral("help"))));
    const QDir help(binary("help"));
    for (const QString &page : help.entryList({QStringLiteral("*.html")}, QDir::Files))
        QVERIFY(QFile::copy(help.filePath(page), m_seat.filePath(QStringLiteral("help/") + page)));
    QFile machine(m_seat.filePath(QStringLiteral("machine.reg")));
    QVERIFY(machine.open(QIODevice::WriteOnly));
    machine.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE]\n\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\"\n");
    QFile user(m_seat.filePath(QStringLiteral("user.reg")));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n\"sDecimal\"=\".\"\n\"sThousand\"=\",\"\n"
        "\"sShortDate\"=\"dd/MM/yyyy\"\n");
}

// The exchange with its book on a host of its own, on the installation's ports.
void TestPgStandby::startExchange()
{
    e2e::TestNetwork::endsWithTheTest(m_exchange);
    m_exchange.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_network.start(m_exchange, kExchangeHost, testing::Simulator::program(),
                    {QStringLiteral("--host"), m_network.address(kExchangeHost), QStringLiteral("--ports"),
                     QStringLiteral("%1,%2,%3").arg(kPorts[0]).arg(kPorts[1]).arg(kPorts[2]),
                     QStringLiteral("--check-port"), QString::number(kCheckPort), QStringLiteral("--journal"),
                     m_installation.filePath(QStringLiteral("journal.jsonl")), QStringLiteral("--book"),
                     m_installation.filePath(QStringLiteral("exchange-book.ini"))});
    while (!m_exchange.canReadLine() && m_exchange.state() != QProcess::NotRunning)
        m_exchange.waitForReadyRead(kWindowMs);
    const QByteArray line = m_exchange.readLine();
    QVERIFY2(line.startsWith("listening "), line.constData());
}

QList<testing::JournalEntry> TestPgStandby::journal(const QString &function) const
{
    QList<testing::JournalEntry> found;
    for (const testing::JournalEntry &entry :
         testing::Simulator::readJournal(m_installation.filePath(QStringLiteral("journal.jsonl")))) {
        if (entry.function == function)
            found << entry;
    }
    return found;
}

#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// OPER01's sign-on, the primary-secondary market and Pizarras > Ofertas, by the keys.
void TestPgStandby::signOnToTheBoard()
{
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(m_seat.path());
    files.runtime = m_runtime.path();
    files.configHome = m_seat.filePath(QStringLiteral("config"));
    m_desktop.prepareTerminal(m_terminal, files);
    m_network.start(m_terminal, kSeatHost, binary("DUD2"), {});
    QVERIFY(m_terminal.waitForStarted());
    const std::optional<WindowId> signOn = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("the sign-on did not appear").constData());
    QVERIFY(m_desktop.activate(*signOn));
    QVERIFY(m_desktop.type(QStringLiteral("OPER01")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("Demo2026a")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = m_desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the main window did not appear").constData());
    m_mainWindow = *mainWindow;
    QVERIFY(m_desktop.activate(m_mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+p"), QStringLiteral("Return")}));
    const std::optional<WindowId> board = m_desktop.waitForWindow(kBoard, kWindowMs);
    QVERIFY2(board, situation("the board did not appear").constData());
    m_board = *board;
}

// F5 reloads the board; its fourth row (BE2031A, house 02's sale 1008) and the count of its
// sale offers open the offer book; the first offer marked, client 010001 for the buy, and F10
// takes it.
void TestPgStandby::takeSale1008()
{
    QVERIFY(m_desktop.activate(m_board));
    QVERIFY(m_desktop.keys({QStringLiteral("F5")}));
    QVERIFY(m_desktop.click(m_board, QPoint(300, 152)));
    QVERIFY(m_desktop.click(m_board, QPoint(769, 77)));
    const std::optional<WindowId> book = m_desktop.waitForWindow(kOfferBookTransfer, kWindowMs);
    QVERIFY2(book, situation("the sale-offer count opened no offer book to take from").constData());
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.click(*book, QPoint(16, 25)));
    const std::optional<e2e::WindowPlace> place = m_desktop.placeOf(*book);
    QVERIFY(place);
    QVERIFY(m_desktop.click(*book, QPoint(460, place->client.height() - 105)));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("3-offer-book-marked-after-the-failover"), *book);
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kOfferBookTransfer, kWindowMs),
             situation("the offer book stayed open after the take").constData());
}

// Salir > Salida, then "Salida del Sistema": the terminal ends.
void TestPgStandby::leave()
{
    QVERIFY(m_desktop.activate(m_mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Right"), QStringLiteral("Return")}));
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not come back").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(e2e::hasEnded(m_terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(m_terminal.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_terminal.exitCode(), 0);
}

// OPER01 works on the board while the primary stops and the standby is promoted. His F5 in
// between waits for the promotion; his next F5 reloads the board from the promoted server, the
// take of sale 1008 reaches the book, which trades it there and answers 1, and the terminal goes
// on to its sign-off without a message.
void TestPgStandby::terminalFollowsThePromotedStandby()
{
    STEP(signOnToTheBoard());
    shot(QStringLiteral("1-board-on-the-primary"), m_board);
    STEP(waitUntilTheStandbyHasReplayedThePrimary());
    const int tradesBefore = onTheDatabase(kOnPrimary, QStringLiteral("SELECT COUNT(*) FROM tqx_operaciones")).toInt();

    // The primary stops. The board's F5 finds its connection closed, and no server that takes
    // writes: the standby answers (its log names the terminal's account), so the terminal waits
    // for the promotion.
    QSqlDatabase::database(kOnPrimary, false).close();
    m_primary.stop();
    QVERIFY(m_desktop.activate(m_board));
    QVERIFY(m_desktop.keys({QStringLiteral("F5")}));
    QVERIFY2(m_standby.waitForLog("connection authorized: user=" + kTerminalAccount, kWindowMs),
             situation("the terminal did not turn to the standby").constData());
    shot(QStringLiteral("2-waiting-for-the-promotion"));
    QString error;
    QVERIFY2(m_standby.promote(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QVariant recovering =
                         onTheDatabase(kOnStandby, QStringLiteral("SELECT pg_is_in_recovery()"));
                     return recovering.isValid() && !recovering.toBool();
                 },
                 kWindowMs),
             "the standby was not promoted");

    const qsizetype ordersBefore = journal(QStringLiteral("enviar_orden")).size();
    STEP(takeSale1008());
    const QList<testing::JournalEntry> takes = journal(QStringLiteral("enviar_orden")).mid(ordersBefore);
    QCOMPARE(takes.size(), 1);
    QCOMPARE(takes[0].action, QStringLiteral("take"));
    QCOMPARE(testing::orderFields(takes[0].record, {"numord"}), QByteArray("1008   "));
    QCOMPARE(takes[0].reply, std::optional<int>(1));
    QCOMPARE(onTheDatabase(kOnStandby, QStringLiteral("SELECT COUNT(*) FROM tqx_operaciones")).toInt(),
             tradesBefore + 1);
    QCOMPARE(m_terminal.state(), QProcess::Running);
    QCOMPARE(boxes(), QStringList());

    STEP(leave());
    QList<int> sessionReplies;
    for (const testing::JournalEntry &entry : journal(QStringLiteral("enviar_datos")))
        if (entry.record.startsWith("OPER01"))
            sessionReplies << entry.reply.value_or(-1);
    QCOMPARE(sessionReplies, (QList<int>{1, 1, 1, 1})); // sign-on, market entry, market exit, sign-off
    QCOMPARE(boxes(), QStringList());
}

QString TestPgStandby::shot(const QString &name, std::optional<WindowId> window)
{
    const QString file = QDir(m_screenshots).filePath(name + QStringLiteral(".png"));
    if (!m_desktop.screenshot(file, window))
        qWarning("screenshot %s not taken", qPrintable(name));
    return file;
}

QStringList TestPgStandby::boxes() const
{
    QFile log(m_seat.filePath(QStringLiteral("boxes.log")));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray TestPgStandby::situation(const char *what) const
{
    return QStringLiteral("%1; windows [%2], terminal %3, boxes [%4]")
        .arg(QString::fromLatin1(what), m_desktop.visibleTitles().join(QStringLiteral(", ")),
             m_terminal.state() == QProcess::NotRunning ? QStringLiteral("ended (code %1)").arg(m_terminal.exitCode())
                                                        : QStringLiteral("running"),
             boxes().join(QStringLiteral(" | ")))
        .toLocal8Bit();
}

// The terminal, and what it started (the monitor): every process of its runtime folder.
void TestPgStandby::endEverythingStarted()
{
    if (m_terminal.state() != QProcess::NotRunning) {
        m_terminal.kill();
        m_terminal.waitForFinished(5000);
    }
    QString error;
    const std::optional<QList<processes::Process>> all = processes::list(&error);
    if (!all)
        return;
    const QString ours = QDir::cleanPath(m_runtime.path());
    for (const processes::Process &process : *all) {
        if (process.runtimeFolder == ours && process.pid != processes::currentProcess())
            processes::end(process.pid, &error);
    }
}

QTEST_MAIN(TestPgStandby)
#include "tst_pgstandby.moc"
