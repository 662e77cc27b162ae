// The session events as the main window hears them from the exchange: the steps every session
// event shares (whose market, the state test, the message last, a failing step), and the end of
// a session (code 13) on the windows of both market families. The datagrams come from the
// simulator's notify, the sessions from the database rows that the main window re-reads.

#include "tests/mainwindow/sessionwindowsfixture.h"

#include "core/marketparameters.h"
#include "lookups/FrmOBRIX620001.h"
#include "orders/primary/FrmOBRIX110100.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/ordersession.h"

#include <QPointer>
#include <QSignalSpy>
#include <QUdpSocket>

using namespace testing;
using namespace vaduru;
namespace names = vaduru::names;

namespace {

// The literals hold accented letters in UTF-8. Read as Latin-1, each accented letter would become
// two characters, and no expected message would match.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Sends the datagram as the exchange does and waits until it has been handled.
void notifyAndWait(const QByteArray &datagram)
{
    // Should the send fail, QVERIFY marks the test as failed and leaves this helper alone; the
    // calling test then goes on with its own comparisons.
    QVERIFY(Simulator::notify(quint16(gPuerto1), QString::fromLatin1(datagram)));
    // The cases that expect no effect depend on this wait: without it they would compare the
    // windows before the listener had acted, and would pass whatever it did later.
    waitForTheDatagramsSent();
}

bool isOpen(const char *window)
{
    return isLoaded(QString::fromLatin1(window));
}

bool isListWindow(const QString &name)
{
    return !itemKeysOf(name).isEmpty();
}

// The windows of one case, loaded over the main window: the list windows with their items in
// the given state, the order windows and pickers as dialogs.
struct OpenWindows {
    // Build this after the main window is open and before the event is sent. The given state
    // applies to all items of all list windows in the case, so a test can start with everything
    // off to see what an event turns on.
    OpenWindows(const QStringList &windowNames, bool itemsEnabled, const QString &bookMarket, bool bookPanelShown)
        : names(windowNames)
    {
        for (const QString &name : names) {
            if (isListWindow(name)) {
                auto *window = new StandInListWindow(name, itemsEnabled);
                if (window->panel) {
                    window->setProperty("CODMER", bookMarket);
                    // Set before the window itself is shown: in Qt a child that was hidden
                    // explicitly stays hidden when its parent appears, while one set visible
                    // appears along with it.
                    window->panel->setVisible(bookPanelShown);
                }
                window->show();
                lists.append(window);
            } else {
                dialogs.append(new StandInDialog(name));
            }
        }
    }
    // The event under test may already have deleted some of these windows. Their QPointers are
    // null by then, and deleting null does nothing, so no window is deleted twice.
    ~OpenWindows()
    {
        for (const QPointer<StandInListWindow> &window : std::as_const(lists))
            delete window.data();
        for (const QPointer<StandInDialog> &dialog : std::as_const(dialogs))
            delete dialog.data();
    }

    // "Window.Key" of every item that is off, and "FrmObrix120000.PctIngreso" for a panel that is.
    QStringList disabled() const
    {
        QStringList off;
        for (const QPointer<StandInListWindow> &window : lists) {
            // A window that is gone adds nothing here; its absence shows in closed() instead.
            if (!window)
                continue;
            for (const QString &key : itemKeysOf(window->objectName()))
                if (!window->bar->item(key)->isEnabled())
                    off << window->objectName() + u'.' + key;
            if (window->panel && !window->panel->isEnabled())
                off << window->objectName() + QStringLiteral(".PctIngreso");
        }
        // The items were gathered in the order of the windows and their keys. Sorting makes the
        // result independent of the order in which a case names its windows; expected lists with
        // several entries go through sorted() for the same reason.
        off.sort();
        return off;
    }

    // The list windows that were reloaded; each of them must also stand on its first row.
    QStringList reloaded() const
    {
        QStringList found;
        for (const QPointer<StandInListWindow> &window : lists) {
            const QString name = window->objectName();
            const bool reloadedOnce = gCalls[name].FillGrid == 1;
            if (reloadedOnce)
                found << name;
            // The remark is added when a window was reloaded more than once, or when reload and
            // position disagree. With FillGrid 1 and current row -1, true differs from false and
            // the remark appears; with FillGrid 0 and current row 0 it appears too. No case
            // expects such an entry, so the comparison fails and prints the window's name.
            if (gCalls[name].FillGrid > 1 || reloadedOnce != (window->grid->currentRow() == 0))
                found << name + QStringLiteral(" (reloads and positions differ)");
        }
        found.sort();
        return found;
    }

    // Goes by the names of the case and not by the pointers, so it covers list windows and dialogs
    // alike and asks the same question as the program: is a window of this name loaded.
    QStringList closed() const
    {
        QStringList gone;
        for (const QString &name : names)
            if (!isLoaded(name))
                gone << name;
        gone.sort();
        return gone;
    }

    QStringList names;
    // Guarded pointers, because the code under test may delete the windows while this struct still
    // refers to them.
    QList<QPointer<StandInListWindow>> lists;
    QList<QPointer<StandInDialog>> dialogs;
};

// The family's sessions of today in process, and the parameter that tells a handled datagram.
void startInProcess(MarketSession &fixture)
{
    fixture.parameter("VM", "S");
    // The terminal's family is already known from the MarketSession, so the fixture must be
    // constructed before this call. In the text each pair is a market and its session state: "P=A
    // S=A" puts the primary and the secondary session in process, "R=A" the repo session.
    writeSessions(fixture, repoTerminal() ? QStringLiteral("R=A") : QStringLiteral("P=A S=A"));
}

// The board and the order windows of both families: what an event that must touch nothing finds.
const QStringList &boardAndOrderWindows()
{
    // Built at the first call and kept for the whole run, which is why a reference can be
    // returned.
    static const QStringList windows{QString::fromLatin1(names::board), QString::fromLatin1(names::primaryOrder),
                                     QString::fromLatin1(names::repoOrder)};
    return windows;
}

// Works on its own copy, so the list fetched from the data table keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Qt Test runs each private slot that has a _data twin once per row of its table, with init()
// before every row. The tests follow one pattern: start with sessions in process, open the main
// window and the case's windows, change the session rows in the database, send the datagram, then
// compare the windows and messages. Changing the rows after opening is what makes a re-read
// visible.
class TestSessionFinish : public QObject {
    Q_OBJECT

private slots:
    void init();

    // What every session event shares.
    void anotherMarketsEventRefreshesTheClockAndTellsTheUser_data();
    void anotherMarketsEventRefreshesTheClockAndTellsTheUser();
    void aDigitOfNoMarketIsNoEvent_data();
    void aDigitOfNoMarketIsNoEvent();
    void theOwnMarketsEventWaitsForTheStateItAnnounces_data();
    void theOwnMarketsEventWaitsForTheStateItAnnounces();
    void aFailingStepEndsTheHandlingBeforeTheMessage();

    // Code 13.
    void aFinishedSessionReachesTheOpenWindows_data();
    void aFinishedSessionReachesTheOpenWindows();

    // The real order window and client picker, closed from the listener.
    void aFinishUnderThePickersBoxWaitsThenClosesBoth();
    void aPickerLeftOverAWindowClosedAloneWritesNothing();
};

void TestSessionFinish::init()
{
    // The responder is global to the ui layer, so one left by an earlier test would still answer
    // the boxes of the next.
    ui::setMessageResponder({});
}

// ---- the rules every session event shares ----------------------------------------------------

void TestSessionFinish::anotherMarketsEventRefreshesTheClockAndTellsTheUser_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("message");

    // The first two digits are the event: 12 start, 13 finish, 14 stop, 15 resume, 16 change of
    // duration. The third is the market: 1 primary, 2 secondary, 3 and 4 the first and second repo
    // session. So "134" is the finish of the second repo session.
    const struct {
        const char *datagram;
        const char *message;
    } repo[] =
        {
            {"123", "La primera sesión de negociación del mercado de reporto ha sido inicializada"},
            {"124", "La segunda sesión de negociación del mercado de reporto ha sido inicializada"},
            {"133", "La primera sesión de negociación del mercado de reporto ha finalizado"},
            {"134", "La segunda sesión de negociación del mercado de reporto ha finalizado"},
            {"143", "La primera sesión de negociación del mercado de reporto ha sido detenida"},
            {"144", "La segunda sesión de negociación del mercado de reporto ha sido detenida"},
            {"153", "La primera sesión de negociación del mercado de reporto ha sido reanudada"},
            {"154", "La segunda sesión de negociación del mercado de reporto ha sido reanudada"},
            {"163", "La duración de la primera sesión de negociación del mercado de reporto ha sido cambiada"},
            {"164", "La duración de la segunda sesión de negociación del mercado de reporto ha sido cambiada"},
            // Characters after the third are not read.
            {"1338", "La primera sesión de negociación del mercado de reporto ha finalizado"},
        },
      primarySecondary[] = {
          {"121", "La sesión de negociación del mercado primario ha sido inicializada"},
          {"122", "La sesión de negociación del mercado secundario ha sido inicializada"},
          {"131", "La sesión de negociación del mercado primario ha finalizado"},
          {"132", "La sesión de negociación del mercado secundario ha finalizado"},
          {"141", "La sesión de negociación del mercado primario ha sido detenida"},
          {"142", "La sesión de negociación del mercado secundario ha sido detenida"},
          {"151", "La sesión de negociación del mercado primario ha sido reanudada"},
          {"152", "La sesión de negociación del mercado secundario ha sido reanudada"},
          {"161", "La duración de la sesión de negociación del mercado primario ha sido cambiada"},
          {"162", "La duración de la sesión de negociación del mercado secundario ha sido cambiada"},
      };
    // Each family is sent only the other family's events: "O" is the primary-secondary terminal
    // and receives the repo datagrams, "R" is the repo terminal and receives the rest.
    for (const auto &row : repo)
        QTest::addRow("primary-secondary terminal, %s", row.datagram) << "O" << QByteArray(row.datagram) << text(row.message);
    for (const auto &row : primarySecondary)
        QTest::addRow("repo terminal, %s", row.datagram) << "R" << QByteArray(row.datagram) << text(row.message);
    // clang-format on
}

// The other market's session bars and the open windows stay as they were; only the clock and the
// message follow.
void TestSessionFinish::anotherMarketsEventRefreshesTheClockAndTellsTheUser()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, message);
    MarketSession fixture(family);
    startInProcess(fixture);
    FrmOBRIXMenu *menu = fixture.open();
    // Taken before the rows change, as the text the bar must still show afterwards. The repo
    // terminal has its state in another bar than the primary-secondary one.
    const QString bar = family == QLatin1String("R") ? menu->SmartReportos->text(QStringLiteral("Estado"))
                                                     : menu->SmartPrimario->text(QStringLiteral("Estado"));
    const OpenWindows windows(boardAndOrderWindows(), true, QString(), false);
    // The sessions have moved on in the database, and the clock too.
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C'"));
    // Pinned only after the main window has opened, so that 11:40 in the status bar can come only
    // from the event. The five seconds do not appear there: 11:40:05 is shown as 11:40.
    fixture.database->pinServerClock(QDateTime(kServerDate, QTime(11, 40, 5)));

    notifyAndWait(datagram);
    // Compares the whole list, so a second box would fail the test just as a missing one would.
    QCOMPARE(fixture.messages->texts(), QStringList{message});
    const ui::MessageRequest box = fixture.messages->last();
    QCOMPARE(box.title, text("Atención"));
    QCOMPARE(box.icon, ui::Icon::Information);
    QCOMPARE(box.buttons, ui::Buttons::Ok);
    QCOMPARE(menu->SmartStatusBar->text(QStringLiteral("Servidor")), QStringLiteral(" Hora Servidor: 11:40"));
    // The sessions now stand at 'C' in the database, so a bar refreshed by mistake would show
    // another state than the one remembered above.
    QCOMPARE(family == QLatin1String("R") ? menu->SmartReportos->text(QStringLiteral("Estado"))
                                          : menu->SmartPrimario->text(QStringLiteral("Estado")),
             bar);
    QCOMPARE(windows.disabled(), QStringList());
    QCOMPARE(windows.closed(), QStringList());
    QCOMPARE(windows.reloaded(), QStringList());
}

// Two kinds of datagram that name no market: those that end after the event code ("13", "12"), and
// those whose third character is 0, 5 to 9 or a letter. Each of the twelve runs on both terminals,
// which gives 24 rows.
void TestSessionFinish::aDigitOfNoMarketIsNoEvent_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("datagram");
    for (const char *family : {"O", "R"}) {
        for (const char *datagram : {"13", "130", "135", "136", "137", "138", "139", "13A", "12", "140", "159", "160"})
            QTest::addRow("%s terminal, %s", family, datagram) << QString::fromLatin1(family) << QByteArray(datagram);
    }
    // clang-format on
}

void TestSessionFinish::aDigitOfNoMarketIsNoEvent()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, datagram);
    MarketSession fixture(family);
    startInProcess(fixture);
    FrmOBRIXMenu *menu = fixture.open();
    const QString bar = menu->SmartPrimario->text(QStringLiteral("Estado"));
    // The previous-transfer window is added because a repo finish handles it before the board;
    // with it loaded, a datagram wrongly taken for a finish of the repo session would leave a
    // trace.
    const OpenWindows windows({QString::fromLatin1(names::board), QString::fromLatin1(names::primaryOrder),
                               QString::fromLatin1(names::repoOrder), QString::fromLatin1(names::previousTransfer)},
                              true, QString(), false);
    // With every session finished, the state test of code 13 would pass. The silence of the rows
    // from "13" to "13A" must therefore come from the market character and not from the state.
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C'"));

    notifyAndWait(datagram);
    // Unlike another market's event, one without a market does not even tell the user.
    QCOMPARE(fixture.messages->count(), 0);
    QCOMPARE(menu->SmartPrimario->text(QStringLiteral("Estado")), bar);
    QCOMPARE(windows.disabled(), QStringList());
    QCOMPARE(windows.closed(), QStringList());
    QCOMPARE(windows.reloaded(), QStringList());
}

void TestSessionFinish::theOwnMarketsEventWaitsForTheStateItAnnounces_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("states");
    QTest::addColumn<bool>("shown");

    // The state named by the event must be in the database before an own market's event has any
    // effect: C for a finish, A for a start or a resume. Here both sessions are still at A, so the
    // finish of the primary market is passed over.
    QTest::newRow("finish before the database shows it") << "O" << QByteArray("131") << "P=A S=A" << false;
    QTest::newRow("finish, repo, not yet finished") << "R" << QByteArray("133") << "R=D" << false;
    // The test is met by any session of the terminal's family, not just by the one the datagram
    // names: the secondary finish passes on the primary's C although the secondary is still at A.
    QTest::newRow("finish, an earlier finished market passes") << "O" << QByteArray("132") << "P=C S=A" << true;
    QTest::newRow("start, nothing in process") << "O" << QByteArray("121") << "P=D S=C" << false;
    QTest::newRow("stop, nothing stopped") << "R" << QByteArray("144") << "R=A" << false;
    QTest::newRow("resume, nothing in process") << "O" << QByteArray("152") << "P=D S=D" << false;
    // Code 16 has no state to wait for. F and X are used here and in the next row because they are
    // none of the states the other rows work with.
    QTest::newRow("duration change, whatever the state") << "O" << QByteArray("161") << "P=F S=F" << true;
    QTest::newRow("duration change, repo") << "R" << QByteArray("164") << "R=X" << true;
    // clang-format on
}

// Failing its state test, an own market's event touches no window and says nothing; the session
// bars have been refreshed all the same.
void TestSessionFinish::theOwnMarketsEventWaitsForTheStateItAnnounces()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, states);
    QFETCH(bool, shown);
    MarketSession fixture(family);
    startInProcess(fixture);
    fixture.open();
    const OpenWindows windows(boardAndOrderWindows(), true, QString(), false);
    // The old rows are deleted first, so that the states of the case are the only ones the main
    // window finds. It was opened on sessions in process, hence any other state it knows later was
    // read for the event.
    fixture.database->exec(QStringLiteral("DELETE FROM tqx_sesion"));
    writeSessions(fixture, states);

    notifyAndWait(datagram);
    if (shown)
        QCOMPARE(fixture.messages->count(), 1);
    else
        QCOMPARE(fixture.messages->count(), 0);
    // Takes the first pair and then the part after the sign: "P=D S=C" gives "P=D" and then "D".
    // On the repo terminal "R=X" gives "X", since the same global holds the repo state there. The
    // check also runs for rows without a message, which shows that the refresh comes before the
    // state test.
    QCOMPARE(gEstadoPrimario, states.section(u' ', 0, 0).section(u'=', 1));
    // A finish that passes its state test does change the board, so it is left out here. A change
    // of duration gives its message but touches no window, as does an event that failed the test.
    if (!shown || datagram.startsWith("16")) {
        QCOMPARE(windows.disabled(), QStringList());
        QCOMPARE(windows.closed(), QStringList());
        QCOMPARE(windows.reloaded(), QStringList());
    }
}

// A loaded window without the item a row addresses: the error routine reports it under the main
// window's caption, the later steps and the message are skipped, what was done stays done.
void TestSessionFinish::aFailingStepEndsTheHandlingBeforeTheMessage()
{
    MarketSession fixture;
    startInProcess(fixture);
    FrmOBRIXMenu *menu = fixture.open();
    // The board is not in this list because OpenWindows would give it a complete bar; the
    // incomplete one is built by hand below.
    OpenWindows windows({QString::fromLatin1(names::primaryOrder)}, true, QString(), false);
    // A board whose bar lacks "F3": the board key rule sets F2, then fails.
    auto *board = new StandInWindow(QString::fromLatin1(names::board));
    auto *bar = new ui::CommandBar(board);
    bar->setObjectName(QStringLiteral("SUIComandos"));
    for (const char *key : {"F2", "F4", "F6"})
        bar->addItem(QString::fromLatin1(key), QString::fromLatin1(key));
    board->show();
    // The board belongs to no OpenWindows, so the test deletes it itself at the end. The guard
    // makes that a no-op should the board be gone by then.
    const QPointer<StandInWindow> guardedBoard(board);
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C' WHERE tqx_parmer = 'P'"));
    // The secondary session must be finished as well: the board's F2 follows the secondary market
    // and F3 the primary. With the secondary still at A, F2 would stay on, and nothing would show
    // that the rule had got as far as F2 before it failed on F3.
    fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C' WHERE tqx_parmer = 'S'"));

    QVERIFY(Simulator::notify(quint16(gPuerto1), QStringLiteral("131")));
    // The wait is for the error box itself, which is the expected outcome of this datagram,
    // instead of for the end of its handling.
    QTRY_COMPARE(fixture.messages->count(), 1);
    // A second datagram serves as a marker. Once it has been handled the first is over too, so a
    // count that is still 1 proves that no finish message came late.
    notifyAndWait("05");
    QCOMPARE(fixture.messages->count(), 1);
    QVERIFY2(fixture.messages->last().text.contains(text("Elemento no encontrado")),
             qPrintable(fixture.messages->last().text));
    QVERIFY(!fixture.messages->texts().contains(text("La sesión de negociación del mercado primario ha finalizado")));
    const db::Recordset errors =
        fixture.database->query(QStringLiteral("SELECT tqx_orilog FROM tqx_log_cliente WHERE tqx_tiplog = '3'"));
    // One failing step leaves exactly one entry in the client log, and its origin is the caption
    // of the main window, not that of the board where the item was missing.
    QCOMPARE(errors.recordCount(), 1);
    QCOMPARE(errors.text(QStringLiteral("tqx_orilog")), menu->windowTitle());
    // The order window went before the board's keys; F2 was set, the board was not reloaded.
    QCOMPARE(windows.closed(), QStringList{QString::fromLatin1(names::primaryOrder)});
    QVERIFY(!bar->item(QStringLiteral("F2"))->isEnabled());
    QVERIFY(bar->item(QStringLiteral("F4"))->isEnabled());
    // The reload comes after the keys, so the failure on F3 kept it from happening.
    QCOMPARE(gCalls[QString::fromLatin1(names::board)].FillGrid, 0);
    // The bar is a child of the board and goes with it; it must not be used after this line.
    delete guardedBoard.data();
}

// ---- code 13 -----------------------------------------------------------------------------------

void TestSessionFinish::aFinishedSessionReachesTheOpenWindows_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("states");
    // The first letter goes to gModulo and the rest to gAcceso, so "MC" becomes "M" and "C". In
    // the rows below M stands for the administrator, and K as access for a user who may only read.
    QTest::addColumn<QString>("rights");    // gModulo + gAcceso
    QTest::addColumn<QString>("agreedMarket"); // gMercadoConvenido
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<bool>("itemsEnabled"); // the items of the list windows before the event
    // Goes into the CODMER property of the offer book. The primary market occurs both as "p" and
    // as "1", the secondary as "2", the repo market as "R"; it is empty where no book is open.
    QTest::addColumn<QString>("bookMarket");
    QTest::addColumn<bool>("bookPanelShown");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("reloaded");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QString>("message");

    const QString board = QString::fromLatin1(names::board);
    const QString book = QString::fromLatin1(names::offerBook);
    const QString administration = QString::fromLatin1(names::offerAdministration);
    const QString agreed = QString::fromLatin1(names::agreedPrice);
    const QString previous = QString::fromLatin1(names::previousOffers);
    const QString transfer = QString::fromLatin1(names::previousTransfer);
    const QString primary = QString::fromLatin1(names::primaryOrder);
    const QString secondary = QString::fromLatin1(names::secondaryOrder);
    const QString repo = QString::fromLatin1(names::repoOrder);
    const QString issues = QString::fromLatin1(names::issueList);
    const QString search = QString::fromLatin1(names::issueSearch);
    const QString detail = QString::fromLatin1(names::issueDetail);
    const QString accounts = QString::fromLatin1(names::clientAccounts);
    const QString values = QString::fromLatin1(names::valueList);
    // Builds entries in the form that OpenWindows::disabled() returns: keys(board, {"F3"}) gives
    // the single entry "FrmOBRIX101000.F3".
    const auto keys = [](const QString &window, const QStringList &keyList) {
        QStringList result;
        for (const QString &key : keyList)
            result << window + u'.' + key;
        return result;
    };
    const QStringList boardAll = keys(board, {"F2", "F3", "F4", "F6"});
    const QString primaryFinished = text("La sesión de negociación del mercado primario ha finalizado");
    const QString secondaryFinished = text("La sesión de negociación del mercado secundario ha finalizado");
    const QString firstRepoFinished = text("La primera sesión de negociación del mercado de reporto ha finalizado");
    const QString secondRepoFinished = text("La segunda sesión de negociación del mercado de reporto ha finalizado");
    const QStringList none;

    // ---- primary-secondary terminal
    QTest::newRow("offer administration: the order window closes alone, its picker stays")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{board, administration, primary, accounts}
        << true << "" << false << keys(board, {"F3"}) << QStringList{board} << QStringList{primary} << primaryFinished;
    // The same windows as in the row above, with only the primary state changed from C to A. An
    // empty message stands for no box at all.
    QTest::newRow("not finished yet: nothing")
        << "O" << QByteArray("131") << "P=A S=A" << "OC" << "" << QStringList{board, administration, primary, accounts}
        << true << "" << false << none << none << none << QString();
    // The board's keys follow the states in the database, so the finished primary market loses F3
    // even though the datagram names the secondary. Order windows follow the digit: the primary
    // one is not looked at, and the secondary one stays because its own session is still at A.
    QTest::newRow("an earlier finish passes; the digit's market decides")
        << "O" << QByteArray("132") << "P=C S=A" << "OC" << "" << QStringList{board, primary, secondary} << true << ""
        << false << keys(board, {"F3"}) << QStringList{board} << none << secondaryFinished;
    // Without the offer administration the order window takes its pickers with it, in contrast to
    // the first row, where the client accounts stayed open.
    QTest::newRow("board: the primary order window closes with its issue pickers")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{board, primary, issues, search, detail}
        << true << "" << false << keys(board, {"F3"}) << QStringList{board}
        << QStringList{primary, issues, search, detail} << primaryFinished;
    // Only one of these two lists is closed: with the client accounts loaded the value list stays.
    // Both sessions are finished, so all four keys of the board go off.
    QTest::newRow("board: the client accounts before the value list")
        << "O" << QByteArray("131") << "P=C S=C" << "OC" << "" << QStringList{board, primary, accounts, values} << true
        << "" << false << boardAll << QStringList{board} << QStringList{primary, accounts} << primaryFinished;
    QTest::newRow("no board and no agreed price: the order window stays")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{primary, administration} << true << ""
        << false << none << none << none << primaryFinished;
    // A loaded offer book is handled before the administration is considered. It loses its keys
    // and its panel, is reloaded and closes the client accounts, while the order window that the
    // administration's step would have closed stays open.
    QTest::newRow("offer book of the finished market, before the administration")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << ""
        << QStringList{board, book, accounts, values, administration, primary} << true << "p" << true
        << keys(board, {"F3"}) + keys(book, {"Traslado", "Limpiar", "PctIngreso"}) << QStringList{board, book}
        << QStringList{accounts} << primaryFinished;
    QTest::newRow("offer book of the secondary market, by its code")
        << "O" << QByteArray("132") << "P=A S=C" << "OC" << "" << QStringList{board, book, values, secondary} << true
        << "2" << true << keys(board, {"F2"}) + keys(book, {"Traslado", "Limpiar", "PctIngreso"})
        << QStringList{board, book} << QStringList{values} << secondaryFinished;
    // The book shows the secondary market, which still runs. Being loaded, it nevertheless ends
    // the search: the value list and the primary order window stay, although the board alone would
    // have closed the latter.
    QTest::newRow("offer book of the market still in process: untouched, nothing after it")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{board, book, values, primary} << true
        << "2" << true << keys(board, {"F3"}) << QStringList{board} << none << primaryFinished;
    QTest::newRow("offer book with its transfer panel hidden: untouched")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{board, book, primary} << true << "1"
        << false << keys(board, {"F3"}) << QStringList{board} << none << primaryFinished;
    // All keys of the board go off although the secondary session still runs: here the missing
    // right to deal decides, not the state. The book is neither disabled nor reloaded.
    QTest::newRow("offer book of a user who may not deal: untouched")
        << "O" << QByteArray("131") << "P=C S=A" << "OK" << "" << QStringList{board, book, primary} << true << "1"
        << true << boardAll << QStringList{board} << none << primaryFinished;
    // All items start disabled, so the result shows what was switched on: F3, F4 and F6 of the
    // board, and the administration's keys, because one of the two markets still runs. The value
    // list stays, since only the order window is closed.
    QTest::newRow("offer administration: the secondary order window alone, its keys on while the primary runs")
        << "O" << QByteArray("132") << "P=A S=C" << "OC" << "" << QStringList{board, administration, secondary, values}
        << false << "" << false << keys(board, {"F2"}) << QStringList{board} << QStringList{secondary}
        << secondaryFinished;
    // F7, F9 and F12 serve both markets, so they go off only when no session of the two is left in
    // process. The administration itself is not reloaded, unlike the board.
    QTest::newRow("offer administration: its keys off once both have finished")
        << "O" << QByteArray("132") << "P=C S=C" << "OC" << "" << QStringList{board, administration} << true << ""
        << false << boardAll + keys(administration, {"F7", "F9", "F12"}) << QStringList{board} << none
        << secondaryFinished;
    // Reached through the board, the secondary order window leaves the issue detail open. The
    // primary one closes it in the same situation, and so does the secondary one when reached
    // through the agreed-price window.
    QTest::newRow("board: the secondary order window without the issue detail it opened")
        << "O" << QByteArray("132") << "P=A S=C" << "OC" << "" << QStringList{board, secondary, detail} << true << ""
        << false << keys(board, {"F2"}) << QStringList{board} << QStringList{secondary} << secondaryFinished;
    // Starting from a bar that is all off, F2, F4 and F6 come on because the secondary market
    // runs; F3 stays off with the finished primary.
    QTest::newRow("board key rule enables what runs")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "" << QStringList{board} << false << "" << false
        << keys(board, {"F3"}) << QStringList{board} << none << primaryFinished;
    // F2 stays off as well although the secondary session is at A: it is the user's module that
    // withholds it.
    QTest::newRow("board key rule: an administrator does not deal in the secondary market")
        << "O" << QByteArray("131") << "P=C S=A" << "MC" << "" << QStringList{board} << false << "" << false
        << keys(board, {"F2", "F3"}) << QStringList{board} << none << primaryFinished;
    // Both sessions are finished, yet the administration keeps its keys, whereas without the
    // agreed-price window it loses them. Once that window has been handled, the board's keys and
    // reload are all that follows.
    QTest::newRow("agreed price (primary) first: the board follows, the administration is not looked at")
        << "O" << QByteArray("131") << "P=C S=C" << "OC" << "p"
        << QStringList{agreed, board, administration, primary, accounts} << true << "" << false
        << keys(agreed, {"F2", "F8", "F11"}) + boardAll << QStringList{agreed, board} << QStringList{primary, accounts}
        << primaryFinished;
    // The administrator loses F3, F4 and F6 where the operator of the row above loses F2, F8 and
    // F11; the rights choose the set of keys, while the reload and the closing are the same for
    // both.
    QTest::newRow("agreed price (primary), administrator")
        << "O" << QByteArray("131") << "P=C S=A" << "MC" << "p" << QStringList{agreed, primary} << true << "" << false
        << keys(agreed, {"F3", "F4", "F6"}) << QStringList{agreed} << QStringList{primary} << primaryFinished;
    QTest::newRow("agreed price (primary), read-only user: keys kept, order window closed")
        << "O" << QByteArray("131") << "P=C S=A" << "MK" << "p" << QStringList{agreed, primary} << true << "" << false
        << none << QStringList{agreed} << QStringList{primary} << primaryFinished;
    // The agreed-price window is open for the secondary market and the finish concerns the
    // primary: it is reloaded but keeps its keys, and neither the secondary order window nor the
    // client accounts are closed.
    QTest::newRow("agreed price (secondary) and a primary finish: only reloads")
        << "O" << QByteArray("131") << "P=C S=A" << "OC" << "s" << QStringList{agreed, board, secondary, accounts}
        << true << "" << false << keys(board, {"F3"}) << QStringList{agreed, board} << none << primaryFinished;
    // For the secondary market the operator loses six keys of the agreed-price window instead of
    // the three lost for the primary.
    QTest::newRow("agreed price (secondary): the order window with the issue detail it opened")
        << "O" << QByteArray("132") << "P=A S=C" << "OC" << "s" << QStringList{agreed, secondary, detail} << true << ""
        << false << keys(agreed, {"F2", "F3", "F4", "F6", "F8", "F11"}) << QStringList{agreed}
        << QStringList{secondary, detail} << secondaryFinished;
    QTest::newRow("agreed price (secondary), administrator")
        << "O" << QByteArray("132") << "P=A S=C" << "MC" << "s" << QStringList{agreed, secondary} << true << "" << false
        << keys(agreed, {"F4", "F6"}) << QStringList{agreed} << QStringList{secondary} << secondaryFinished;
    // Both own sessions stand at C, so only the digit of the repo market keeps the board and the
    // order window from being touched.
    QTest::newRow("another market's finish: the clock and the message")
        << "O" << QByteArray("133") << "P=C S=C" << "OC" << "" << QStringList{board, primary} << true << "" << false
        << none << none << none << firstRepoFinished;

    // ---- repo terminal
    QTest::newRow("repo: the transfer window first, then the board's keys")
        << "R" << QByteArray("133") << "R=C" << "OC" << ""
        << QStringList{transfer, previous, board, book, administration, repo} << true << "R" << true
        << keys(transfer, {"F10", "F11", "F12"}) + boardAll << QStringList{transfer} << none << firstRepoFinished;
    // Access K leaves the keys of the transfer window as they are, but the window is still
    // reloaded. The board loses all its keys because the repo session is finished, and on this
    // terminal it is not reloaded.
    QTest::newRow("repo: the transfer window of a read-only user keeps its keys")
        << "R" << QByteArray("134") << "R=C" << "OK" << "" << QStringList{transfer, board} << true << "" << false
        << boardAll << QStringList{transfer} << none << secondRepoFinished;
    QTest::newRow("repo: the transfer window of an administrator keeps its keys")
        << "R" << QByteArray("134") << "R=C" << "MC" << "" << QStringList{transfer} << true << "" << false << none
        << QStringList{transfer} << none << secondRepoFinished;
    // This window has no test of the rights, unlike the transfer window. It also closes the order
    // window and the client accounts, which the transfer window leaves open.
    QTest::newRow("repo: previous offers lose their keys whatever the rights")
        << "R" << QByteArray("134") << "R=C" << "MK" << "" << QStringList{previous, board, repo, accounts} << true << ""
        << false << keys(previous, {"F2", "F4", "F6", "F8", "F12"}) + boardAll << QStringList{previous}
        << QStringList{repo, accounts} << secondRepoFinished;
    // As on the other terminal, the offer book is handled ahead of the administration: it closes
    // the value list, leaves the repo order window open, and the administration keeps its keys.
    QTest::newRow("repo: board and offer book")
        << "R" << QByteArray("133") << "R=C" << "OC" << "" << QStringList{board, book, values, administration, repo}
        << true << "R" << true << boardAll + keys(book, {"Traslado", "Limpiar", "PctIngreso"}) << QStringList{book}
        << QStringList{values} << firstRepoFinished;
    // The administrator's book is left alone, without even a reload. It still keeps the
    // administration and the order window from being reached, so only the board's keys change.
    QTest::newRow("repo: board and offer book of an administrator")
        << "R" << QByteArray("133") << "R=C" << "MC" << "" << QStringList{board, book, administration, repo} << true
        << "R" << true << boardAll << none << none << firstRepoFinished;
    // The single repo session is finished, so the administration's keys go off at once. The issue
    // list stays because the administration's step closes the order window and nothing else.
    QTest::newRow("repo: board and offer administration close the order window alone")
        << "R" << QByteArray("133") << "R=C" << "OC" << "" << QStringList{board, administration, repo, issues} << true
        << "" << false << boardAll + keys(administration, {"F7", "F9", "F12"}) << none << QStringList{repo}
        << firstRepoFinished;
    QTest::newRow("repo: board and the order window with its pickers")
        << "R" << QByteArray("133") << "R=C" << "OC" << "" << QStringList{board, repo, issues, search} << true << ""
        << false << boardAll << none << QStringList{repo, issues, search} << firstRepoFinished;
    // The board is what leads to the order window; with neither it nor another list window loaded,
    // the event ends in the message alone.
    QTest::newRow("repo: an order window without the board stays")
        << "R" << QByteArray("133") << "R=C" << "OC" << "" << QStringList{repo, accounts} << true << "" << false << none
        << none << none << firstRepoFinished;
    QTest::newRow("repo: not finished yet")
        << "R" << QByteArray("133") << "R=A" << "OC" << "" << QStringList{transfer, board, repo} << true << "" << false
        << none << none << none << QString();
    // The own session is at C, so a repo finish would disable the keys here. The datagram names
    // the primary market, and only its message is shown.
    QTest::newRow("repo: another market's finish")
        << "R" << QByteArray("131") << "R=C" << "OC" << "" << QStringList{transfer, board, repo} << true << "" << false
        << none << none << none << primaryFinished;
    // clang-format on
}

void TestSessionFinish::aFinishedSessionReachesTheOpenWindows()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, states);
    QFETCH(QString, rights);
    QFETCH(QString, agreedMarket);
    QFETCH(QStringList, windows);
    QFETCH(bool, itemsEnabled);
    QFETCH(QString, bookMarket);
    QFETCH(bool, bookPanelShown);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, reloaded);
    QFETCH(QStringList, closed);
    QFETCH(QString, message);

    MarketSession fixture(family);
    startInProcess(fixture);
    fixture.open();
    // Set after the main window has opened and before the datagram is sent, because the event
    // chooses its steps by these globals at the time it is handled.
    gModulo = rights.left(1);
    gAcceso = rights.mid(1);
    gMercadoConvenido = agreedMarket;
    const OpenWindows open(windows, itemsEnabled, bookMarket, bookPanelShown);
    // Replaces the in-process rows only when all windows are up, so each change seen below comes
    // from the event and not from the loading.
    fixture.database->exec(QStringLiteral("DELETE FROM tqx_sesion"));
    writeSessions(fixture, states);

    notifyAndWait(datagram);
    // The state of the windows is compared before the message, so a failing row first tells which
    // item or window differs.
    QCOMPARE(open.disabled(), sorted(disabled));
    QCOMPARE(open.reloaded(), sorted(reloaded));
    QCOMPARE(open.closed(), sorted(closed));
    QCOMPARE(fixture.messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A window that was not loaded is never loaded for the event.
    for (const QString &name : kStandInNames)
        if (!windows.contains(name))
            QVERIFY2(!isLoaded(name), qPrintable(name));
}

// ---- the real order window and picker -----------------------------------------------------------

namespace {

// A main window over a board (and, when asked, the offer administration), with the primary order
// window and the client-account picker as the program has them; orders go to the simulator.
struct OrderDesk {
    // An OrderDesk lets a test act inside two nested modal runs: the constructor prepares the main
    // window and its lists, openOrderAndPicker() runs the order window with the picker over it,
    // and a step given by the test acts while both are up. What happened is kept in the flags and
    // guarded pointers, for checks after the runs are over.
    explicit OrderDesk(bool withAdministration)
        // The order port is also the port the notifications arrive on.
        : orders(fixture, QTime(10, 0), {QStringLiteral("0099"), 12, QStringLiteral("01")})
    {
        startInProcess(fixture);
        setChildWindowsForTesting({standIn(QString::fromLatin1(names::board)),
                                   standIn(QString::fromLatin1(names::offerAdministration)),
                                   childWindow<FrmOBRIX110100>(), childWindow<FrmOBRIX620001>()});
        menu = fixture.open();
        QStringList lists{QString::fromLatin1(names::board)};
        if (withAdministration)
            lists << QString::fromLatin1(names::offerAdministration);
        windows = std::make_unique<OpenWindows>(lists, true, QString(), false);
        // The order window is started through these two globals. They are set as for a new order
        // from the board, before openChildWindow() runs.
        AccionOrden = QStringLiteral("I");
        CodigoOpcion = QString::fromLatin1(optioncode::kBoardNewOrder);
    }
    // The driver set by openOrderAndPicker() holds a pointer to this desk. Left installed, it
    // would reach into a destroyed object at the next modal dialog.
    ~OrderDesk() { ui::setModalDriver({}); }

    // Runs the order window modally, as the board's F3 does, and F9 in its client code over it;
    // the picker's step runs once the picker is up. Returns once the order window's run is over.
    void openOrderAndPicker(const std::function<void(FrmOBRIX110100 *, FrmOBRIX620001 *)> &pickerStep)
    {
        // The driver is entered twice, one call inside the other. The first call gets the order
        // window and presses F9; that key opens the picker, whose modal run enters the driver
        // again and lands in the second branch. Only when that branch has returned and the
        // picker's run has ended does the key click of the first call return.
        ui::setModalDriver([this, pickerStep](QDialog *dialog) {
            if (auto *order = qobject_cast<FrmOBRIX110100 *>(dialog)) {
                // Remembered before F9 is pressed, since the nested call for the picker hands this
                // pointer to the test's step.
                orderWindow = order;
                // The first activation must be over before the focus is set, so that nothing it
                // does can take the focus from the client code again.
                waitForFirstActivation(orderWindow);
                order->CODCLI->setFocus();
                QTest::keyClick(order->CODCLI, Qt::Key_F9);
                // The picker's run is over: the handler that showed it goes on in its window.
                windowAliveAfterPicker = !orderWindow.isNull();
                // A key that still reaches the closed window accepts nothing.
                if (orderWindow && hasBeenUnloaded(orderWindow)) {
                    // Counts the boxes on both sides of the key: an accept that still worked would
                    // bring up a box. This applies only while the window has been unloaded but its
                    // object still exists; otherwise the flag keeps its false.
                    const int boxes = fixture.messages->count();
                    QTest::keyClick(orderWindow->CODCLI, Qt::Key_F10);
                    acceptedAfterTheClose = fixture.messages->count() != boxes;
                }
            } else if (auto *picker = qobject_cast<FrmOBRIX620001 *>(dialog)) {
                pickerWindow = picker;
                pickerStep(orderWindow.data(), picker);
            }
        });
        bool returned = false;
        // Opening the order window blocks until its modal run is over. Started from a timer, it
        // runs inside the event loop that the waiting line below turns, and that line can then
        // limit the wait to 20 seconds.
        QTimer::singleShot(0, menu, [this, &returned] {
            openChildWindow(QString::fromLatin1(FrmOBRIX110100::kName), menu);
            returned = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(returned, 20000);
    }

    // Sends the datagram and waits until the listener has read it.
    bool notifyAndSeeItArrive(const char *datagram)
    {
        // The spy is created before the datagram goes out, since a signal given earlier would not
        // be counted. readyRead only says that the datagram has reached the socket; the closing of
        // windows may come later, which the tests below make use of.
        QSignalSpy arrived(menu->socket, &QUdpSocket::readyRead);
        return Simulator::notify(quint16(gPuerto1), QString::fromLatin1(datagram)) && arrived.wait(10000);
    }

    // Only the primary session ends. The secondary stays in process, so of the board's keys only
    // F3 goes off, and the administration keeps its keys.
    void finishThePrimarySession()
    {
        fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'C' WHERE tqx_parmer = 'P'"));
    }

    // Looks through the simulator's journal for calls that send an order. The tests expect 0, as
    // proof that no key or late choice turned into an order.
    int ordersSent() const
    {
        int sent = 0;
        for (const JournalEntry &entry : fixture.simulator->journal())
            sent += entry.function == QLatin1String("enviar_orden") ? 1 : 0;
        return sent;
    }

    // The order of the members matters: the order session is built on the fixture, so the fixture
    // comes first. Destruction runs the other way round, and the list windows go while the main
    // window still exists.
    MarketSession fixture;
    OrderSession orders;
    FrmOBRIXMenu *menu = nullptr;
    std::unique_ptr<OpenWindows> windows;
    // Guarded, because the tests wait for these pointers to become null as the sign that the
    // closed windows have been deleted.
    QPointer<FrmOBRIX110100> orderWindow;
    QPointer<FrmOBRIX620001> pickerWindow;
    // Starts as false, so a run in which the picker never came back fails the test.
    bool windowAliveAfterPicker = false;
    bool acceptedAfterTheClose = false;
};

} // namespace

// The picker refuses the choice in a box; the finish that arrives meanwhile waits for the answer,
// then closes the picker and the order window beneath it, whose handler ends in its own window.
void TestSessionFinish::aFinishUnderThePickersBoxWaitsThenClosesBoth()
{
    // Without the administration, a primary finish reaches the order window through the board and
    // takes the picker along.
    OrderDesk desk(false);
    bool arrived = false;
    // Filled in during the modal runs and checked after them: a failed QVERIFY inside the step
    // would leave only the lambda, with both windows still open.
    bool bothOpenUnderTheBox = false;
    desk.openOrderAndPicker([&](FrmOBRIX110100 *, FrmOBRIX620001 *picker) {
        picker->BuscarSelector(); // the house has no accounts: the list is empty
        // Must come before the choice, as it concerns the next box: that one stays open instead of
        // being answered at once.
        desk.fixture.messages->leaveOpenNext();
        // Scheduled before the choice, because SeleccionarCliente() does not return while its box
        // is open. The timer then fires in the box's own event loop, which is the moment under
        // test.
        QTimer::singleShot(0, picker, [&] {
            // The database is changed before the datagram is sent; the other way round the
            // listener could read a session still in process and drop the event for good.
            desk.finishThePrimarySession();
            arrived = desk.notifyAndSeeItArrive("131");
            // The listener keeps trying while the box is open; nothing goes beneath it.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            // One message means that only the picker's refusal has been shown; the finish has
            // neither closed a window nor given its own message yet.
            bothOpenUnderTheBox =
                isOpen(FrmOBRIX110100::kName) && isOpen(FrmOBRIX620001::kName) && desk.fixture.messages->count() == 1;
            // Answering the box ends the choice and lets the waiting finish go ahead.
            ui::closeOpenMessageBox(ui::Answer::Ok);
        });
        picker->SeleccionarCliente();
    });
    QVERIFY(arrived);
    QVERIFY(bothOpenUnderTheBox);
    // The key handler of the order window was still on the stack beneath the picker, so the object
    // had to outlive its own closing. It is deleted only later, which is why the two checks for
    // null pointers below wait.
    QVERIFY(desk.windowAliveAfterPicker);
    QVERIFY(!desk.acceptedAfterTheClose);
    QTRY_VERIFY(desk.orderWindow.isNull());
    QTRY_VERIFY(desk.pickerWindow.isNull());
    QVERIFY(!isOpen(FrmOBRIX110100::kName));
    QVERIFY(!isOpen(FrmOBRIX620001::kName));
    // The order matters as well: the refusal first and the finish second, since the event had to
    // wait for the answer.
    QCOMPARE(desk.fixture.messages->texts(),
             (QStringList{text("Lista de valores se encuentra vacía"),
                          text("La sesión de negociación del mercado primario ha finalizado")}));
    QCOMPARE(desk.windows->disabled(), QStringList{QStringLiteral("FrmOBRIX101000.F3")});
    QCOMPARE(desk.ordersSent(), 0);
}

// The offer administration's row closes the order window alone: the picker over it stays, and
// its later choice writes nothing into the closed window and closes the picker.
void TestSessionFinish::aPickerLeftOverAWindowClosedAloneWritesNothing()
{
    // With the administration loaded, a finish closes the order window but not the picker above
    // it.
    OrderDesk desk(true);
    bool closedAlone = false;
    // A mark that no result can equal by chance: if the step never reads the client field, the
    // comparison with an empty text fails instead of passing unnoticed.
    QString clientAfterTheChoice = QStringLiteral("?");
    bool pickerClosedByItsChoice = false;
    desk.openOrderAndPicker([&](FrmOBRIX110100 *order, FrmOBRIX620001 *picker) {
        // The order window may be deleted between its closing and the choice, so the later step
        // checks this guard before it reads the field.
        const QPointer<FrmOBRIX110100> guardedOrder(order);
        // One complete account of the house, as a search shows it.
        picker->GEXConsulta->bind(db::Recordset(
            {QStringLiteral("tqx_codcli"), QStringLiteral("tqx_cuenta"), QStringLiteral("tqx_ctadef"),
             QStringLiteral("tqx_cliente"), QStringLiteral("tqx_comccb"), QStringLiteral("tqx_ctacli"),
             QStringLiteral("tqx_ctacod"), QStringLiteral("tqx_ctatcu"), QStringLiteral("tqx_codclb")},
            {{QStringLiteral("010002"), QStringLiteral("01 2 02"), QStringLiteral("S"), QStringLiteral("02 Cartera"),
              0.5, QStringLiteral("01"), 2, QStringLiteral("02"), QStringLiteral("02")}}));
        // The choice needs a current row; without one it could not show whether a client is
        // written into the closed window.
        picker->GEXConsulta->setCurrentRow(0);
        desk.finishThePrimarySession();
        // Leaving here makes no choice, and closedAlone stays false, so the test fails at its
        // first check.
        if (!desk.notifyAndSeeItArrive("131"))
            return;
        // The picker's own loop handles the finish; once its message is out, the operator
        // chooses the row.
        auto *choice = new QTimer(picker);
        // The step has returned by the time the timer fires. Its own variables are therefore
        // captured by value, and by reference only the desk and the flags, which live in the test
        // function until the modal runs are over. With the picker as parent and context, the timer
        // ends when the picker is deleted.
        QObject::connect(choice, &QTimer::timeout, picker, [&, choice, picker, guardedOrder] {
            // The message is the last step of a finish, so once one has been given, the closing is
            // known to be done.
            if (desk.fixture.messages->count() == 0)
                return;
            // Stopped before the choice, so that a further tick cannot choose a second time.
            choice->stop();
            // Read before the choice, since the choice closes the picker as well.
            closedAlone = !isOpen(FrmOBRIX110100::kName) && isOpen(FrmOBRIX620001::kName);
            picker->SeleccionarCliente();
            pickerClosedByItsChoice = picker->isWindowUnloaded();
            // The window is closed but may still exist as an object; an empty client code then
            // shows that the picker wrote nothing into it.
            if (guardedOrder)
                clientAfterTheChoice = guardedOrder->CODCLI->text();
        });
        choice->start(10);
    });
    QVERIFY(closedAlone);
    QVERIFY(pickerClosedByItsChoice);
    QCOMPARE(clientAfterTheChoice, QString());
    QVERIFY(desk.windowAliveAfterPicker);
    QTRY_VERIFY(desk.orderWindow.isNull());
    QTRY_VERIFY(desk.pickerWindow.isNull());
    // A single message: the late choice was neither refused nor reported as an error.
    QCOMPARE(desk.fixture.messages->texts(),
             QStringList{text("La sesión de negociación del mercado primario ha finalizado")});
    // The administration's keys stay on while the secondary session runs.
    QCOMPARE(desk.windows->disabled(), QStringList{QStringLiteral("FrmOBRIX101000.F3")});
    QCOMPARE(desk.ordersSent(), 0);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSessionFinish)
#include "tst_sessionfinish.moc"
