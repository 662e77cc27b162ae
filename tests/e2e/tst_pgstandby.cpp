// A failover under a signed-on terminal: the installation's database on a primary server with a
// streaming standby on a second host, both named in the settings of the terminal and of the
// exchange's book. The primary stops and the standby is promoted; the terminal, on a desktop of
// its own in a network namespace of its own, goes on working on the promoted server, and the
// book trades there.

#include "tests/e2e/netns.h"
#include "tests/e2e/privatepostgres.h"
#include "tests/e2e/processend.h"
#include "tests/e2e/roadsupport.h"
#include "tests/support/recordfields.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

using e2e::binary;
using e2e::kWindowMs;
using e2e::onTheDatabase;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

const QString kPrimaryHost = QStringLiteral("dbhost");
const QString kStandbyHost = QStringLiteral("dbhost2");
const QString kExchangeHost = QStringLiteral("exchange");
const QString kSeatHost = QStringLiteral("seat");
const QString kDatabase = QStringLiteral("kord");
const QString kOnPrimary = QStringLiteral("standby-primary");
const QString kOnStandby = QStringLiteral("standby-standby");
// The terminal's account, named from the database.
const QByteArray kTerminalAccount = QByteArrayLiteral("kord_englclqiov");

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
    QByteArray situation(const char *what);
    QList<testing::JournalEntry> journal(const QString &function) const;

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
    e2e::endEverythingStarted({&m_terminal}, m_runtime.path());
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

// The installation as its administrator makes it on the primary's host, with both servers in its
// settings: the demo made for a day on which the offers' dates are business days, the server's
// clock kept on that day, and the exchange's address.
void TestPgStandby::createInstallation()
{
    e2e::DemoInstallation installation;
    installation.host = kPrimaryHost;
    installation.folder = m_installation.path();
    installation.servers = QStringLiteral("%1:%2,%3:%2/%4")
                               .arg(m_network.address(kPrimaryHost))
                               .arg(m_primary.port())
                               .arg(m_network.address(kStandbyHost), kDatabase);
    installation.adminPassword = m_primary.adminPassword();
    installation.connection = kOnPrimary;
    installation.exchangeAddress = m_network.address(kExchangeHost);
    QString failure;
    QVERIFY2(e2e::createDemoInstallation(m_network, installation, &failure), qPrintable(failure));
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
    QVERIFY2(m_network.run(kSeatHost, binary("dud2-dbtool"),
                           {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
             qPrintable(output));
    QVERIFY(e2e::copyHelpPages(m_seat.path()));
    QVERIFY(e2e::writeRegistries(m_seat.path()));
}

// The exchange with its book on a host of its own, on the installation's ports.
void TestPgStandby::startExchange()
{
    QByteArray line;
    QVERIFY2(e2e::startExchange(m_exchange, m_network, kExchangeHost, m_installation.path(), &line), line.constData());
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
    QVERIFY(e2e::typeSignOn(m_desktop, QStringLiteral("OPER01"), QStringLiteral("Demo2026a")));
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
    const std::optional<WindowId> book = e2e::openOfferBookToTransfer(m_desktop, m_board);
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
    return e2e::shot(m_desktop, m_screenshots, name, window);
}

QStringList TestPgStandby::boxes() const
{
    return e2e::boxesShown(m_seat.filePath(QStringLiteral("boxes.log")));
}

QByteArray TestPgStandby::situation(const char *what)
{
    return e2e::situation(what, m_desktop, {&m_terminal}, boxes());
}

QTEST_MAIN(TestPgStandby)
#include "tst_pgstandby.moc"
