// Two workstations of one house on one PostgreSQL server: two DUD2 on desktops of their own, each
// in a network namespace of its own (the notification port is a machine's), the server and the
// exchange's book on a third host of the test's network. What one operator does reaches the
// other's board; when both take the same offer at once, the exchange trades it once and the
// other operator is told that it is gone.

#include "tests/e2e/processend.h"
#include "tests/e2e/netns.h"
#include "tests/e2e/privatepostgres.h"
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/recordfields.h"
#include "tests/support/simulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using e2e::binary;
using e2e::kWindowMs;
using e2e::WindowId;
using namespace e2e::titles;

namespace {

const QString kServerHost = QStringLiteral("exchange");
const QString kDatabase = QStringLiteral("kord");
const QString kConnection = QStringLiteral("twoseats");
// The exchange's ports as the installation's defaults have them: the namespaces are the
// exchange's and the workstations' own, so nothing else holds them.

// One workstation: its host on the network, its desktop, its program folder, the runtime folder
// by which the test finds what it started, and the operator who signs on there.
struct Seat {
    QString host;
    QString user;
    QString password;
    e2e::X11Session desktop;
    QTemporaryDir folder;
    QTemporaryDir runtime;
    QProcess terminal;
    WindowId mainWindow = 0;
    WindowId board = 0;

    QStringList boxes() const { return e2e::boxesShown(folder.filePath(QStringLiteral("boxes.log"))); }
};

} // namespace

class TestPgTwoSeats : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void twoOperatorsOfOneHouseShareTheBook();
    void cleanupTestCase();

private:
    void createInstallation();
    void prepareSeat(Seat &seat);
    void startExchange();
    void startSeat(Seat &seat);
    void signOnToTheBoard(Seat &seat);
    void openTheTransferOf1008(Seat &seat);
    void prepareABuyOnTheBestSale(Seat &seat, WindowId *order);
    void leave(Seat &seat);
    void waitForARepaint(Seat &seat, const QImage &before, const QString &name);
    QString shot(Seat &seat, const QString &name, std::optional<WindowId> window = std::nullopt);
    QByteArray situation(const char *what) const;
    QList<testing::JournalEntry> orders() const;
    QVariant onTheDatabase(const QString &sql, const QVariantList &values = {});
    void endEverythingStarted();

    e2e::TestNetwork m_network;
    e2e::PrivatePostgres m_server;
    QTemporaryDir m_installation; // the administrator's folder: the settings and the journal
    QProcess m_exchange;
    std::unique_ptr<Seat> m_seats[2];
    QString m_screenshots;
};

void TestPgTwoSeats::initTestCase()
{
    if (qEnvironmentVariable("DUD2_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("two workstations share a PostgreSQL server: this runs in the PostgreSQL pass");
    if (const QString reason = e2e::TestNetwork::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (const QString reason = e2e::PrivatePostgres::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_installation.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QDir(m_screenshots).removeRecursively();
    QVERIFY(QDir().mkpath(m_screenshots));

    m_seats[0] = std::make_unique<Seat>();
    m_seats[0]->host = QStringLiteral("seat1");
    m_seats[0]->user = QStringLiteral("OPER01");
    m_seats[0]->password = QStringLiteral("Demo2026a");
    m_seats[1] = std::make_unique<Seat>();
    m_seats[1]->host = QStringLiteral("seat2");
    m_seats[1]->user = QStringLiteral("OPER06");
    m_seats[1]->password = QStringLiteral("Demo2026j");

    QString error;
    QVERIFY2(m_network.create({kServerHost, m_seats[0]->host, m_seats[1]->host}, &error), qPrintable(error));
    QVERIFY2(m_server.start(m_network, kServerHost, kWindowMs, &error), qPrintable(error));
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConnection);
    database.setHostName(m_server.socketFolder());
    database.setPort(m_server.port());
    database.setUserName(m_server.adminUser());
    database.setPassword(m_server.adminPassword());
    database.setDatabaseName(kDatabase);

    createInstallation();
    if (QTest::currentTestFailed())
        return;
    for (const std::unique_ptr<Seat> &seat : m_seats) {
        prepareSeat(*seat);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(seat->desktop.start(kWindowMs, &error), qPrintable(error));
    }
    startExchange();
}

void TestPgTwoSeats::cleanupTestCase()
{
    endEverythingStarted();
    for (const std::unique_ptr<Seat> &seat : m_seats) {
        if (seat)
            seat->desktop.stop();
    }
    if (m_exchange.state() != QProcess::NotRunning) {
        m_exchange.terminate();
        if (!m_exchange.waitForFinished(10000))
            m_exchange.kill();
        m_exchange.waitForFinished(5000);
    }
    QSqlDatabase::removeDatabase(kConnection);
    m_server.stop();
    m_network.remove();
}

QVariant TestPgTwoSeats::onTheDatabase(const QString &sql, const QVariantList &values)
{
    return e2e::onTheDatabase(kConnection, sql, values);
}

// The installation as its administrator makes it on the server's host: the settings file, the
// database with the demo data (made for a day on which the dates of its offers are business
// days, and the server's clock kept on that day), and the exchange's address in the database.
void TestPgTwoSeats::createInstallation()
{
    e2e::DemoInstallation installation;
    installation.host = kServerHost;
    installation.folder = m_installation.path();
    installation.servers = QStringLiteral("%1:%2/%3").arg(m_server.address()).arg(m_server.port()).arg(kDatabase);
    installation.adminPassword = m_server.adminPassword();
    installation.connection = kConnection;
    installation.exchangeAddress = m_network.address(kServerHost);
    QString failure;
    QVERIFY2(e2e::createDemoInstallation(m_network, installation, &failure), qPrintable(failure));
}

// A workstation's folder as the demo's tool prepares one: the installation's settings, the local
// log, the help pages and the registry with the settings the start-up checks.
void TestPgTwoSeats::prepareSeat(Seat &seat)
{
    QVERIFY(seat.folder.isValid() && seat.runtime.isValid());
    const QString settings = seat.folder.filePath(QStringLiteral("dud2.ini"));
    QVERIFY(QFile::copy(m_installation.filePath(QStringLiteral("dud2.ini")), settings));
    QString output;
    QVERIFY2(m_network.run(seat.host, binary("dud2-dbtool"),
                           {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
             qPrintable(output));
    QVERIFY(e2e::copyHelpPages(seat.folder.path()));
    QVERIFY(e2e::writeRegistries(seat.folder.path()));
}

// The exchange with its book on the server's host, on the installation's ports; its
// notifications go to the address each terminal signed on from.
void TestPgTwoSeats::startExchange()
{
    QByteArray line;
    QVERIFY2(e2e::startExchange(m_exchange, m_network, kServerHost, m_installation.path(), &line), line.constData());
}

QList<testing::JournalEntry> TestPgTwoSeats::orders() const
{
    QList<testing::JournalEntry> found;
    for (const testing::JournalEntry &entry :
         testing::Simulator::readJournal(m_installation.filePath(QStringLiteral("journal.jsonl")))) {
        if (entry.function == QLatin1String("enviar_orden"))
            found << entry;
    }
    return found;
}

void TestPgTwoSeats::startSeat(Seat &seat)
{
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(seat.folder.path());
    files.runtime = seat.runtime.path();
    files.configHome = seat.folder.filePath(QStringLiteral("config"));
    seat.desktop.prepareTerminal(seat.terminal, files);
    m_network.start(seat.terminal, seat.host, binary("DUD2"), {});
    QVERIFY(seat.terminal.waitForStarted());
}

QString TestPgTwoSeats::shot(Seat &seat, const QString &name, std::optional<WindowId> window)
{
    return e2e::shot(seat.desktop, m_screenshots, seat.host + QLatin1Char('-') + name, window);
}

QByteArray TestPgTwoSeats::situation(const char *what) const
{
    QStringList seats;
    for (const std::unique_ptr<Seat> &seat : m_seats) {
        seats << QStringLiteral("%1 (%2): ").arg(seat->host, seat->user) +
                     e2e::sceneOf(seat->desktop, {&seat->terminal}, seat->boxes());
    }
    return (QString::fromLatin1(what) + QStringLiteral("; ") + seats.join(QStringLiteral("; "))).toLocal8Bit();
}

// Sign-on, the primary-secondary market (the selection's first button has the focus) and
// Pizarras > Ofertas, by the keys.
void TestPgTwoSeats::signOnToTheBoard(Seat &seat)
{
    STEP(startSeat(seat));
    const std::optional<WindowId> signOn = seat.desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(signOn, situation("the sign-on did not appear").constData());
    QVERIFY(seat.desktop.activate(*signOn));
    QVERIFY(e2e::typeSignOn(seat.desktop, seat.user, seat.password));
    const std::optional<WindowId> selection = seat.desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(seat.desktop.activate(*selection));
    QVERIFY(seat.desktop.keys({QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = seat.desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the main window did not appear").constData());
    seat.mainWindow = *mainWindow;
    QVERIFY(seat.desktop.activate(seat.mainWindow));
    QVERIFY(seat.desktop.keys({QStringLiteral("alt+p"), QStringLiteral("Return")}));
    const std::optional<WindowId> board = seat.desktop.waitForWindow(kBoard, kWindowMs);
    QVERIFY2(board, situation("the board did not appear").constData());
    seat.board = *board;
}

// The board's fourth row (BE2031A, house 02's sale 1008) and the count of its sale offers: the
// offer book opens to take them; the first offer marked, client 010001 for the buy.
void TestPgTwoSeats::openTheTransferOf1008(Seat &seat)
{
    QVERIFY(seat.desktop.activate(seat.board));
    const std::optional<WindowId> book = e2e::openOfferBookToTransfer(seat.desktop, seat.board);
    QVERIFY2(book, situation("the sale-offer count opened no offer book to take from").constData());
    QVERIFY(seat.desktop.activate(*book));
    QVERIFY(seat.desktop.click(*book, QPoint(16, 25)));
    const std::optional<e2e::WindowPlace> place = seat.desktop.placeOf(*book);
    QVERIFY(place);
    QVERIFY(seat.desktop.click(*book, QPoint(460, place->client.height() - 105)));
    QVERIFY(seat.desktop.type(QStringLiteral("010001")));
    QVERIFY(seat.desktop.keys({QStringLiteral("Tab")}));
    shot(seat, QStringLiteral("2-offer-book-marked"), *book);
    QCOMPARE(seat.boxes(), QStringList());
}

// A double click on the board's best secondary sale (house 02's 1050) opens the buy at its
// price: T+2, 300000, client 010001 from the picker; F10 is left to the caller.
void TestPgTwoSeats::prepareABuyOnTheBestSale(Seat &seat, WindowId *orderWindow)
{
    QVERIFY(seat.desktop.activate(seat.board));
    QVERIFY(seat.desktop.run(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(seat.board),
                              QStringLiteral("520"), QStringLiteral("93"), QStringLiteral("click"),
                              QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    const std::optional<WindowId> order = seat.desktop.waitForWindow(kSecondaryBuy, kWindowMs);
    QVERIFY2(order, situation("the secondary order window did not appear").constData());
    QVERIFY(seat.desktop.activate(*order));
    QVERIFY(seat.desktop.click(*order, QPoint(115, 107))); // the term
    QVERIFY(seat.desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(seat.desktop.type(QStringLiteral("2")));
    QVERIFY(seat.desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(seat.desktop.click(*order, QPoint(150, 183))); // the amount
    QVERIFY(seat.desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(seat.desktop.type(QStringLiteral("300000")));
    QVERIFY(seat.desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(seat.desktop.click(*order, QPoint(130, 259))); // the client
    QVERIFY(seat.desktop.keys({QStringLiteral("F9")}));
    const std::optional<WindowId> picker = seat.desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 opened no client picker").constData());
    QVERIFY(seat.desktop.activate(*picker));
    QVERIFY(seat.desktop.keys({QStringLiteral("Return"), QStringLiteral("Return")}));
    QVERIFY2(seat.desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the picker stayed").constData());
    *orderWindow = *order;
}

// Salir > Salida, then "Salida del Sistema": the terminal ends.
void TestPgTwoSeats::leave(Seat &seat)
{
    QVERIFY(seat.desktop.activate(seat.mainWindow));
    QVERIFY(seat.desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Right"), QStringLiteral("Return")}));
    const std::optional<WindowId> selection = seat.desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not come back").constData());
    QVERIFY(seat.desktop.activate(*selection));
    QVERIFY(seat.desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(e2e::hasEnded(seat.terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(seat.terminal.exitCode(), 0);
}

// The board reloads only on the exchange's notification: a repaint is its arrival.
void TestPgTwoSeats::waitForARepaint(Seat &seat, const QImage &before, const QString &name)
{
    QImage after;
    const QDeadlineTimer deadline(kWindowMs);
    do {
        QTest::qWait(200);
        after = QImage(shot(seat, name, seat.board));
    } while ((after.isNull() || after == before) && !deadline.hasExpired());
    QVERIFY2(!after.isNull() && after != before, situation("a board did not show the exchange's change").constData());
}

void TestPgTwoSeats::twoOperatorsOfOneHouseShareTheBook()
{
    Seat &first = *m_seats[0];
    Seat &second = *m_seats[1];
    STEP(signOnToTheBoard(first));
    STEP(signOnToTheBoard(second));
    shot(first, QStringLiteral("1-board"), first.board);
    shot(second, QStringLiteral("1-board"), second.board);

    // Both take house 02's sale 1008 at once: two records reach the exchange, which trades the
    // offer once and refuses the second take.
    const qsizetype ordersBefore = orders().size();
    const int tradesBefore = onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM tqx_operaciones")).toInt();
    STEP(openTheTransferOf1008(first));
    STEP(openTheTransferOf1008(second));
    QProcess keys[2];
    for (int i = 0; i < 2; ++i) {
        Seat &seat = *m_seats[i];
        const std::optional<WindowId> book = seat.desktop.waitForWindow(kOfferBookTransfer, kWindowMs);
        QVERIFY(book);
        QVERIFY(seat.desktop.activate(*book));
        keys[i].setProcessEnvironment(seat.desktop.environmentFor(QProcessEnvironment::systemEnvironment()));
    }
    for (QProcess &key : keys)
        key.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("F10")});
    for (QProcess &key : keys)
        QVERIFY(e2e::hasEnded(key, kWindowMs) && key.exitCode() == 0);
    QVERIFY2(QTest::qWaitFor([&] { return orders().size() >= ordersBefore + 2; }, kWindowMs),
             situation("the exchange did not get both takes").constData());
    const QList<testing::JournalEntry> takes = orders().mid(ordersBefore);
    QCOMPARE(takes.size(), 2);
    QList<int> replies;
    for (const testing::JournalEntry &take : takes) {
        QCOMPARE(take.action, QStringLiteral("take"));
        QCOMPARE(testing::orderFields(take.record, {"numord"}), QByteArray("1008   "));
        replies << take.reply.value_or(-1);
    }
    std::sort(replies.begin(), replies.end());
    QCOMPARE(replies, (QList<int>{1, 31}));
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM tqx_operaciones")).toInt(), tradesBefore + 1);
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT tqx_estado FROM tqx_ordenes WHERE tqx_numord = 1008 AND "
                                          "tqx_fecord = fqx_hoy()"))
                 .toString(),
             QStringLiteral("E"));
    // The operator whose take came second is told that the offer is gone; the other sees nothing.
    const testing::JournalEntry &refused = takes[0].reply == 31 ? takes[0] : takes[1];
    const QString refusedUser = QString::fromLatin1(testing::orderFields(refused.record, {"codusu"})).trimmed();
    const QString date = QString::fromLatin1(testing::orderFields(refused.record, {"fecord"})).trimmed();
    const QString told = QStringLiteral("Operación no realizada. Oferta  No 1008 del %1 no está disponible").arg(date);
    // The book of the take the exchange made closes; the other stays open behind its message, for
    // the operator to choose another offer, and Esc closes it.
    for (const std::unique_ptr<Seat> &seat : m_seats) {
        if (seat->user == refusedUser) {
            QVERIFY2(QTest::qWaitFor([&] { return !seat->boxes().isEmpty(); }, kWindowMs),
                     situation("the refused take told nothing").constData());
            const QStringList boxes = seat->boxes();
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().contains(told), qPrintable(boxes.first()));
            const std::optional<WindowId> book = seat->desktop.waitForWindow(kOfferBookTransfer, kWindowMs);
            QVERIFY2(book, situation("the refused take's book closed").constData());
            QVERIFY(seat->desktop.activate(*book));
            QVERIFY(seat->desktop.keys({QStringLiteral("Escape")}));
        } else {
            QCOMPARE(seat->boxes(), QStringList());
        }
        QVERIFY2(seat->desktop.waitForNoWindow(kOfferBookTransfer, kWindowMs),
                 situation("an offer book stayed open").constData());
    }

    // OPER01 enters a buy; the exchange's notification brings it onto OPER06's board. OPER06's
    // board as it stands while the buy is typed (the take's notification long handled) is the
    // picture the notification of the buy changes.
    const int pendingBefore = onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes WHERE tqx_codmie = "
                                                           "'OPER01' AND tqx_estado = 'P'"))
                                  .toInt();
    WindowId order = 0;
    STEP(prepareABuyOnTheBestSale(first, &order));
    const QImage before(shot(second, QStringLiteral("3-board-before-the-order"), second.board));
    QVERIFY(first.desktop.activate(order));
    QVERIFY(first.desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(first.desktop.waitForNoWindow(kSecondaryBuy, kWindowMs), situation("the order stayed open").constData());
    const QList<testing::JournalEntry> entered = orders().mid(ordersBefore + 2);
    QCOMPARE(entered.size(), 1);
    QCOMPARE(entered[0].action, QStringLiteral("new"));
    QCOMPARE(entered[0].reply, std::optional<int>(1));
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes WHERE tqx_codmie = 'OPER01' AND "
                                          "tqx_estado = 'P'"))
                 .toInt(),
             pendingBefore + 1);
    STEP(waitForARepaint(second, before, QStringLiteral("4-board-with-the-order")));

    STEP(leave(first));
    STEP(leave(second));
}

// The terminals, and what they started (the monitors): every process of a seat's runtime folder.
void TestPgTwoSeats::endEverythingStarted()
{
    for (const std::unique_ptr<Seat> &seat : m_seats) {
        if (seat)
            e2e::endEverythingStarted({&seat->terminal}, seat->runtime.path());
    }
}

QTEST_MAIN(TestPgTwoSeats)
#include "tst_pgtwoseats.moc"
