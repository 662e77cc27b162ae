// The main window's listener, driven by real datagrams to the notification port.

#include "tests/mainwindow/mainwindowfixture.h"

#include "core/marketparameters.h"
#include "mainwindow/notification.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"

#include <QSignalSpy>
#include <QUdpSocket>

using namespace testing;
using namespace vaduru;

namespace {

// One datagram to the terminal's notification port, from the given address.
void send(const QByteArray &payload, const QHostAddress &from = QHostAddress::LocalHost)
{
    QUdpSocket sender;
    // The source address is what the listener judges a sender by, so it is chosen here; port 0
    // takes any free port.
    QVERIFY(sender.bind(from, 0));
    // The return value is the number of bytes sent, or -1 on an error; for an empty datagram 0 is
    // the right result.
    QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, quint16(gPuerto1)), qint64(payload.size()));
}

// A datagram that reloads the parameters: once it has been handled, every datagram sent before it
// has been handled too.
void sendMarkerAndWait()
{
    // A value the reload must overwrite. The test has to store "S" for the parameter PC
    // beforehand, or the wait below ends in a failure.
    gParPC = QStringLiteral("X");
    send("05");
    // Runs the event loop while it waits, which is what lets the listener work at all.
    QTRY_COMPARE(gParPC, QStringLiteral("S"));
}

} // namespace

// Opens the main window on a MarketSession, sends real UDP datagrams to its port and watches which
// windows are refilled, closed or left alone. Handling happens in the event loop, so a test must
// wait: for a visible effect where one is due, or with sendMarkerAndWait where nothing should
// happen. Without the marker a count of 0 could just mean that the datagram was still waiting. The
// last test needs no window and examines the queue's rules directly.
class TestNotifications : public QObject {
    Q_OBJECT

private slots:
    void refreshesReachOnlyLoadedWindows_data();
    void refreshesReachOnlyLoadedWindows();
    void datagramsFromAnotherAddressAreIgnored();
    void reloadKeepsTheGridPosition();
    void administratorCloseUnderAnOpenBox();
    void blockedUserCloseOnlyForOperators_data();
    void blockedUserCloseOnlyForOperators();
    void dayCloseReloadsTheBoardAndSaysSo();
    void dayCloseOfTheRepoTerminal();
    void waitingRefreshesMergeAndOneArrivingDuringARefreshRunsOnceMore();
    void waitingRulesOfTheCodes();
};

// The two numbers are the refills expected of FrmOBRIX101000 and FrmObrix210000. Code 01 reaches
// the first and code 02 the second.
void TestNotifications::refreshesReachOnlyLoadedWindows_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("board");
    QTest::addColumn<int>("nextToAuction");

    QTest::newRow("01") << QByteArray("01") << 1 << 0;
    QTest::newRow("one digit") << QByteArray("1") << 1 << 0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << 1 << 0;
    QTest::newRow("02") << QByteArray("02") << 0 << 1;
    // The third character is the session digit, so "021" is still code 02.
    QTest::newRow("02 with a session digit") << QByteArray("021") << 0 << 1;
    // Numbers that decode properly but must refresh neither window; each serves as the name of its
    // own row.
    for (const char *ignored : {"00", "03", "04", "06", "10", "11", "18", "99", "-1"})
        QTest::newRow(ignored) << QByteArray(ignored) << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
    QTest::newRow("letters") << QByteArray("1A") << 0 << 0;
    QTest::newRow("blank") << QByteArray(" ") << 0 << 0;
    QTest::newRow("binary") << QByteArray("\x00\x01", 2) << 0 << 0;
    QTest::newRow("long") << QByteArray(300, '1') << 0 << 0;
    QTest::newRow("decimal") << QByteArray("01.5") << 0 << 0;
    // clang-format on
}

void TestNotifications::refreshesReachOnlyLoadedWindows()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, board);
    QFETCH(int, nextToAuction);
    MarketSession fixture;
    fixture.parameter("PC", "S");
    FrmOBRIXMenu *window = fixture.open();
    window->openModeless(QStringLiteral("FrmOBRIX101000"));
    window->openModeless(QStringLiteral("FrmObrix210000"));
    send(datagram);
    // Most rows expect no refill, and that can be judged only after the datagram has been handled.
    sendMarkerAndWait();
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX101000")].FillGrid, board);
    QCOMPARE(gCalls[QStringLiteral("FrmObrix210000")].FillGrid, nextToAuction);
    // A window that is not loaded is never loaded to be refreshed.
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX120100")].created, 0);
    QVERIFY(!isLoaded("FrmOBRIX120100"));
    QCOMPARE(fixture.messages->count(), 0);
}

void TestNotifications::datagramsFromAnotherAddressAreIgnored()
{
    MarketSession fixture;
    fixture.parameter("PC", "S");
    FrmOBRIXMenu *window = fixture.open();
    window->openModeless(QStringLiteral("FrmOBRIX101000"));
    // A loopback address too, but not the one that the accepted datagrams come from.
    send("01", QHostAddress(QStringLiteral("127.0.0.2")));
    // From the accepted address this code closes the main window, so its survival shows that the
    // sender is checked before the code is acted on.
    send("09", QHostAddress(QStringLiteral("127.0.0.2")));
    sendMarkerAndWait();
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX101000")].FillGrid, 0);
    QVERIFY(fixture.window);
    QVERIFY(window->SalidaNormal);
}

// The exchange's 07 reloads the agreed-price list; a house that came in before the chosen one
// does not move the operator off it.
void TestNotifications::reloadKeepsTheGridPosition()
{
    MarketSession fixture;
    fixture.parameter("PC", "S");
    // Two houses are added so that the chosen one, '03', stands at row 2, with one other house
    // ahead of '02'.
    fixture.exec(
        "INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES ('02', 'C2', 'Casa Dos', 'L')");
    fixture.exec(
        "INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES ('03', 'C3', 'Casa Tres', 'L')");
    // Runs the query afresh on each call, so a refill sees houses inserted after the window was
    // opened.
    const auto houses = [&fixture] {
        return fixture.database->query(QStringLiteral("SELECT tmv_codcas FROM tmv_casas ORDER BY tmv_codcas"));
    };
    const QString name = QStringLiteral("FrmObrix270000");
    ChildWindow agreedPrices = standIn(name);
    agreedPrices.create = [name, houses](QWidget *) -> QWidget * {
        auto *window = new StandInWindow(name);
        auto *grid = new ui::Grid(window);
        grid->setObjectName(QStringLiteral("GEXConsulta"));
        // The house code identifies a row independently of its position.
        grid->setRowKeys({{QStringLiteral("tmv_codcas")}});
        grid->bind(houses());
        return window;
    };
    agreedPrices.FillGrid = [name, houses](QWidget *window) {
        ++gCalls[name].FillGrid;
        window->findChild<ui::Grid *>(QStringLiteral("GEXConsulta"))->bind(houses());
    };
    setChildWindowsForTesting({agreedPrices});
    FrmOBRIXMenu *menu = fixture.open();
    ui::Grid *grid = menu->openModeless(name)->findChild<ui::Grid *>(QStringLiteral("GEXConsulta"));
    QVERIFY(grid->setCurrentRow(2));
    QCOMPARE(grid->value(QStringLiteral("tmv_codcas")).toString(), QStringLiteral("03"));
    // '00' sorts ahead of every other house here and pushes '03' from row 2 to row 3.
    fixture.exec(
        "INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope) VALUES ('00', 'C0', 'Bolsa', 'L')");
    send("07");
    sendMarkerAndWait();
    QCOMPARE(gCalls[name].FillGrid, 1);
    // The row number has to change for the selection to stay on the same house.
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(grid->value(QStringLiteral("tmv_codcas")).toString(), QStringLiteral("03"));
}

// The close order arrives while a window's handler waits in a message box. Closing at once would
// destroy the window under its own handler, so the test expects the closing to wait until the
// handler has returned.
void TestNotifications::administratorCloseUnderAnOpenBox()
{
    MarketSession fixture;
    FrmOBRIXMenu *menu = fixture.open();
    menu->openModeless(QStringLiteral("FrmOBRIX101000"));
    // A QPointer becomes null when its widget is destroyed, which the checks below rely on.
    QPointer<QWidget> orderWindow = menu->openModeless(QStringLiteral("FrmOBRIX110100"));
    QVERIFY(orderWindow);

    // The order window asks the user something; the close order arrives while its box is open.
    QStringList shown;
    // The responder is called again for the closing notice; the flag keeps it from sending a
    // second order.
    bool sent = false;
    ui::setMessageResponder([&](const ui::MessageRequest &request) {
        shown << request.text;
        if (!sent) {
            sent = true;
            // The listener's own slot runs before the spy's: once the spy has seen the datagram
            // arrive, the listener has had it.
            QSignalSpy arrived(menu->socket, &QUdpSocket::readyRead);
            send("09");
            // The wait runs a nested event loop, so the listener gets the datagram before the
            // question is answered.
            if (!arrived.wait(10000))
                shown << QStringLiteral("never arrived");
            // Beneath the open box nothing has been closed yet.
            if (!orderWindow || !isLoaded("FrmOBRIX110100") || !isLoaded("FrmOBRIXMenu"))
                shown << QStringLiteral("closed under the box");
        }
        return ui::Answer::Yes;
    });
    bool handlerFinished = false;
    // Started from the event loop, like a handler of the user's own action. The window is the
    // timer's context, so the call is dropped if the window goes first.
    QTimer::singleShot(0, orderWindow.data(), [&, window = orderWindow.data()] {
        ui::messageBox(QStringLiteral("¿Envía la orden?"), ui::Buttons::YesNo);
        window->setWindowTitle(QStringLiteral("still here")); // the window outlives its handler
        handlerFinished = true;
    });
    QTRY_VERIFY(handlerFinished);
    // The main window goes once the handler is done, and the market selection with it.
    QTRY_VERIFY(!fixture.window);
    QTRY_VERIFY(!fixture.selection);
    QVERIFY(!orderWindow);
    for (const char *name : {"FrmOBRIXMenu", "frmMercado", "FrmOBRIX101000", "FrmOBRIX110100"})
        QVERIFY2(!isLoaded(name), name);
    // Just the question and the notice: any of the markers added by the responder would make this
    // comparison fail.
    QCOMPARE(shown, (QStringList{QStringLiteral("¿Envía la orden?"),
                                 QStringLiteral("La Aplicacion se cerrara por el Administrador ...")}));
    // No market exit, no sign-off: the administrator ended the session.
    QVERIFY(fixture.sessionMessages(31).isEmpty());
    QVERIFY(fixture.sessionMessages(5).isEmpty());
    // The forced end leaves exactly one event, which carries the text of the notice.
    db::Recordset events = fixture.events(1450);
    QCOMPARE(events.recordCount(), 1);
    QVERIFY(events.text(QStringLiteral("tqx_suceso"))
                .contains(QStringLiteral("La Aplicacion se cerrara por el Administrador")));
    // The responder refers to locals of this test.
    ui::setMessageResponder({});
}

void TestNotifications::blockedUserCloseOnlyForOperators_data()
{
    // clang-format off
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<bool>("closes");
    QTest::newRow("house operator") << "O" << true;
    QTest::newRow("administrator") << "M" << false;
    // clang-format on
}

void TestNotifications::blockedUserCloseOnlyForOperators()
{
    QFETCH(QString, modulo);
    QFETCH(bool, closes);
    MarketSession fixture;
    fixture.parameter("PC", "S");
    // Set before open(), unlike the values in the menu tests, so the window starts with the row's
    // module.
    gModulo = modulo;
    fixture.open();
    send("08");
    if (closes) {
        QTRY_VERIFY(!fixture.window);
        QCOMPARE(fixture.messages->texts(),
                 QStringList{QStringLiteral("El Usuario ha sido bloqueado por el Administrador ...")});
        QVERIFY(fixture.sessionMessages(31).isEmpty());
    } else {
        // Nothing visible is due for the administrator; the marker proves that 08 was handled and
        // that the listener still works.
        sendMarkerAndWait();
        QVERIFY(fixture.window);
        QCOMPARE(fixture.messages->count(), 0);
    }
}

void TestNotifications::dayCloseReloadsTheBoardAndSaysSo()
{
    MarketSession fixture;
    fixture.session("P", 1, QStringLiteral("A"), 120, 10);
    FrmOBRIXMenu *menu = fixture.open();
    menu->openModeless(QStringLiteral("FrmOBRIX101000"));
    // Changed behind the window's back: the bar can show "Cerrada" only if code 17 makes it read
    // the session again.
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'F'"));
    send("17");
    QTRY_COMPARE(fixture.messages->count(), 1);
    const ui::MessageRequest box = fixture.messages->last();
    QCOMPARE(box.text, QStringLiteral("Se ha realizado el cierre del día"));
    QCOMPARE(box.title, QStringLiteral("Atención"));
    QCOMPARE(box.icon, ui::Icon::Information);
    // The board is refilled once as part of the day close.
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX101000")].FillGrid, 1);
    QCOMPARE(menu->SmartPrimario->text(QStringLiteral("Estado")), QStringLiteral("Estado : Cerrada"));
}

// In the market "R" the day close refills FrmObrix130000 and leaves the board alone, the reverse
// of what the test above shows for the board.
void TestNotifications::dayCloseOfTheRepoTerminal()
{
    MarketSession fixture(QStringLiteral("R"));
    const QString name = QStringLiteral("FrmObrix130000");
    ChildWindow previousOffers = standIn(name);
    previousOffers.create = [name](QWidget *) -> QWidget * {
        auto *window = new StandInWindow(name);
        auto *bar = new ui::CommandBar(window);
        bar->setObjectName(QStringLiteral("SUIComandos"));
        // Every button starts disabled, so a button enabled later was enabled by the day close.
        for (const char *key : {"F2", "F4", "F6", "F8", "F12", "F3"})
            bar->addItem(QString::fromLatin1(key), QString::fromLatin1(key))->setEnabled(false);
        return window;
    };
    setChildWindowsForTesting(
        {previousOffers, standIn(QStringLiteral("FrmObrix520000")), standIn(QStringLiteral("FrmOBRIX101000"))});
    FrmOBRIXMenu *menu = fixture.open();
    QWidget *offers = menu->openModeless(name);
    menu->openModeless(QStringLiteral("FrmObrix520000"));
    menu->openModeless(QStringLiteral("FrmOBRIX101000"));
    send("17");
    QTRY_COMPARE(fixture.messages->count(), 1);
    QCOMPARE(gCalls[name].FillGrid, 1);
    QCOMPARE(gCalls[QStringLiteral("FrmObrix520000")].FillGrid, 0);
    QCOMPARE(gCalls[QStringLiteral("FrmOBRIX101000")].FillGrid, 0);
    auto *bar = offers->findChild<ui::CommandBar *>(QStringLiteral("SUIComandos"));
    for (const char *key : {"F2", "F4", "F6", "F8", "F12"})
        QVERIFY2(bar->item(QString::fromLatin1(key))->isEnabled(), key);
    // F3 stays as it was; the day close enables the five listed keys and not the whole bar.
    QVERIFY(!bar->item(QStringLiteral("F3"))->isEnabled());
}

void TestNotifications::waitingRefreshesMergeAndOneArrivingDuringARefreshRunsOnceMore()
{
    MarketSession fixture;
    fixture.parameter("PC", "S");
    const QString board = QStringLiteral("FrmOBRIX101000");
    ChildWindow busyBoard = standIn(board);
    busyBoard.FillGrid = [board](QWidget *) {
        // Five more arrive while the first refresh runs: they make one more refresh, not five.
        if (++gCalls[board].FillGrid == 1) {
            for (int i = 0; i < 5; ++i)
                send("01");
        }
    };
    setChildWindowsForTesting({busyBoard, standIn(QStringLiteral("FrmObrix210000"))});
    FrmOBRIXMenu *window = fixture.open();
    window->openModeless(board);
    window->openModeless(QStringLiteral("FrmObrix210000"));
    // Nothing here returns to the event loop, so all 80 datagrams are sent before the first is
    // handled.
    for (int i = 0; i < 40; ++i) {
        send("01");
        // Even rounds send "021" and odd ones "02"; both forms must merge into one waiting
        // refresh.
        send(i % 2 ? "02" : "021");
    }
    sendMarkerAndWait();
    // One refill for the 40 sent above and one for the five that arrived during it.
    QCOMPARE(gCalls[board].FillGrid, 2);
    // The window beside the board has no late arrivals, so its 40 datagrams end in a single
    // refill.
    QCOMPARE(gCalls[QStringLiteral("FrmObrix210000")].FillGrid, 1);
    QCOMPARE(fixture.messages->count(), 0);
}

void TestNotifications::waitingRulesOfTheCodes()
{
    // A burst of what nobody acts on fills the queue; no close order, session event or day close
    // is dropped behind it, and a refresh still finds its place.
    NotificationQueue queue(waitingRuleOf, 10);
    for (int i = 0; i < 50; ++i)
        queue.push("03");
    // Pushed while the queue is already full. Of these 13, 12 are kept: "1" has the same code as
    // the waiting "01" and merges with it.
    for (const QByteArray datagram : {"09", "08", "121", "13", "14", "153", "16", "17", "01", "1", "07", "05", "02"})
        queue.push(datagram);
    QList<QByteArray> order;
    // Taking from the front shows the order of arrival, which the queue must keep.
    while (!queue.isEmpty())
        order << queue.takeFirst();
    QCOMPARE(order.count("03"), 10);
    // After the ten kept "03" come the others in their order; "01" holds its place, and the merged
    // "1" leaves no entry.
    QCOMPARE(order.mid(10),
             (QList<QByteArray>{"09", "08", "121", "13", "14", "153", "16", "17", "01", "07", "05", "02"}));
}

// The listener and the widgets need an application object and its event loop, which this main()
// provides.
QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
