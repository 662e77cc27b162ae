// The real list windows under the session events: each carries, by name, what the events address
// (the command-bar items, the list, the offer book's panel and market), a stop reaches them with
// no run-time error, and a command whose item a lost or late event left enabled asks the rights
// and the session again and runs nothing.

#include "tests/mainwindow/sessionwindowsfixture.h"

#include "core/vaduru.h"
#include "market/FrmOBRIX101000.h"
#include "offers/FrmOBRIX120100.h"
#include "offers/FrmObrix120000.h"
#include "offers/FrmObrix130000.h"
#include "offers/FrmObrix270000.h"
#include "offers/FrmObrix520000.h"

using namespace testing;
using namespace vaduru;
namespace names = vaduru::names;

namespace {

// A secondary-market level of shares bought, which a house operator may take: its transfer
// panel is shown.
void offerBookHandOff()
{
    OfertaSeleccionada = SelectedOfferBlock();
    OfertaSeleccionada.tipord = QStringLiteral("C");
    OfertaSeleccionada.valorx = QStringLiteral("BONO1A");
    OfertaSeleccionada.codmer = QStringLiteral("2");
    OfertaSeleccionada.modneg = QStringLiteral("N");
    OfertaSeleccionada.precio = 98.17;
    OfertaSeleccionada.tn_ord = 1;
}

// Opens the real window of that name as the terminal does, shown and loaded.
QWidget *openReal(const QString &name, QWidget *owner)
{
    QWidget *window = nullptr;
    if (name == QLatin1String(names::board)) {
        window = new FrmOBRIX101000;
    } else if (name == QLatin1String(names::offerBook)) {
        offerBookHandOff();
        window = new FrmObrix120000(owner);
    } else if (name == QLatin1String(names::offerAdministration)) {
        gLado = QStringLiteral("C");
        window = new FrmOBRIX120100(owner);
    } else if (name == QLatin1String(names::agreedPrice)) {
        window = new FrmObrix270000(owner);
    } else if (name == QLatin1String(names::previousOffers)) {
        window = new FrmObrix130000(owner);
    } else if (name == QLatin1String(names::previousTransfer)) {
        window = new FrmObrix520000(owner);
    }
    if (window)
        window->show();
    return window;
}

// A signed-on house operator who may deal, in the market family, with today's sessions in
// process and the main window open.
struct RealTerminal {
    explicit RealTerminal(const QString &family)
        : fixture(family)
    {
        fixture.parameter("PC", "S");
        if (family == QLatin1String("R")) {
            fixture.session("R", 1, QStringLiteral("A"), 120, 10);
        } else {
            fixture.session("P", 1, QStringLiteral("A"), 120, 10);
            fixture.session("S", 1, QStringLiteral("A"), 120, 10);
        }
        gMercadoConvenido = QStringLiteral("p");
        gOpeGar = QStringLiteral("S");
        gParCas = QStringLiteral("S");
        menu = fixture.open();
    }

    // The sessions change in the database and the terminal reads them, but no event has
    // switched the windows' items.
    void sessionsBecome(const char *state)
    {
        fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = ?"), {QString::fromLatin1(state)});
        menu->EstadoSesion();
    }

    MarketSession fixture;
    FrmOBRIXMenu *menu = nullptr;
};

ui::CommandBar *barOf(QWidget *window)
{
    return window->findChild<ui::CommandBar *>(QStringLiteral("SUIComandos"));
}

} // namespace

class TestSessionRealWindows : public QObject {
    Q_OBJECT

private slots:
    void realWindowsCarryWhatTheEventsAddress_data();
    void realWindowsCarryWhatTheEventsAddress();
    void aStopAndAResumeReachTheRealWindows_data();
    void aStopAndAResumeReachTheRealWindows();
    void commandsLeftEnabledAskTheSessionAgain_data();
    void commandsLeftEnabledAskTheSessionAgain();
};

void TestSessionRealWindows::realWindowsCarryWhatTheEventsAddress_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("window");
    for (const char *window : {names::board, names::offerBook, names::offerAdministration, names::agreedPrice})
        QTest::newRow(window) << "O" << QString::fromLatin1(window);
    for (const char *window :
         {names::board, names::offerBook, names::offerAdministration, names::previousOffers, names::previousTransfer})
        QTest::newRow(qPrintable(QStringLiteral("repo ") + QString::fromLatin1(window))) << "R" << QString::fromLatin1(window);
    // clang-format on
}

void TestSessionRealWindows::realWindowsCarryWhatTheEventsAddress()
{
    QFETCH(QString, family);
    QFETCH(QString, window);
    RealTerminal terminal(family);
    QWidget *real = openReal(window, terminal.menu);
    QVERIFY(real);
    QVERIFY(isLoaded(window));
    ui::CommandBar *bar = barOf(real);
    QVERIFY(bar);
    const QStringList keys = itemKeysOf(window);
    QVERIFY(!keys.isEmpty());
    for (const QString &key : keys)
        QVERIFY2(bar->item(key), qPrintable(key));
    QVERIFY(real->findChild<ui::Grid *>(QStringLiteral("GEXConsulta")));
    // The steps themselves, on the real window: a reload with its positioning, and the items.
    using namespace vaduru::sessionwindows;
    const QByteArray name = window.toLatin1();
    reloadAndPosition(name.constData());
    for (const QString &key : keys) {
        const QByteArray latin = key.toLatin1();
        setItems(name.constData(), {latin.constData()}, false);
        QVERIFY2(!bar->item(key)->isEnabled(), latin.constData());
        setItems(name.constData(), {latin.constData()}, true);
        QVERIFY2(bar->item(key)->isEnabled(), latin.constData());
    }
    if (window == QLatin1String(names::offerBook)) {
        auto *panel = real->findChild<QWidget *>(QStringLiteral("PctIngreso"));
        QVERIFY(panel);
        if (family == QLatin1String("O"))
            QCOMPARE(offerBookMarket(), QStringLiteral("2"));
        QCOMPARE(transferPanelVisible(), !panel->isHidden());
        setTransferPanelEnabled(false);
        QVERIFY(!panel->isEnabled());
        setTransferPanelEnabled(true);
        QVERIFY(panel->isEnabled());
    }
}

// Every key of the real bars the tables set is there: a stop and a resume run to their message
// with no run-time error, and the keys go off and come back.
void TestSessionRealWindows::aStopAndAResumeReachTheRealWindows_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QByteArray>("stop");
    QTest::addColumn<QByteArray>("resume");
    QTest::addColumn<QString>("watched"); // a window and one of its keys the stop turns off
    QTest::newRow("agreed-price window first")
        << "O" << QStringList{names::board, names::agreedPrice} << QByteArray("141") << QByteArray("151")
        << "FrmObrix270000 F2";
    QTest::newRow("board with the offer book")
        << "O" << QStringList{names::board, names::offerBook} << QByteArray("142") << QByteArray("152")
        << "FrmObrix120000 Traslado";
    QTest::newRow("board with the offer administration")
        << "O" << QStringList{names::board, names::offerAdministration} << QByteArray("142") << QByteArray("152")
        << "FrmOBRIX101000 F2";
    QTest::newRow("repo transfer first")
        << "R" << QStringList{names::board, names::previousTransfer} << QByteArray("143") << QByteArray("153")
        << "FrmObrix520000 F10";
    QTest::newRow("repo board with the offer book")
        << "R" << QStringList{names::board, names::offerBook} << QByteArray("143") << QByteArray("153")
        << "FrmOBRIX101000 F4";
    QTest::newRow("repo board with the offer administration")
        << "R" << QStringList{names::board, names::offerAdministration} << QByteArray("144") << QByteArray("154")
        << "FrmOBRIX120100 F9";
    // clang-format on
}

void TestSessionRealWindows::aStopAndAResumeReachTheRealWindows()
{
    QFETCH(QString, family);
    QFETCH(QStringList, windows);
    QFETCH(QByteArray, stop);
    QFETCH(QByteArray, resume);
    QFETCH(QString, watched);
    RealTerminal terminal(family);
    for (const QString &window : windows)
        QVERIFY(openReal(window, terminal.menu));
    const QStringList parts = watched.split(QLatin1Char(' '));
    ui::CommandItem *item = barOf(loadedWindow(parts[0]))->item(parts[1]);
    QVERIFY(item->isEnabled());

    terminal.fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'D'"));
    sendNotification(stop);
    QTRY_COMPARE(terminal.fixture.messages->count(), 1);
    QVERIFY2(terminal.fixture.messages->last().text.contains(QStringLiteral("ha sido detenida")),
             qPrintable(terminal.fixture.messages->last().text));
    QVERIFY(!item->isEnabled());

    terminal.fixture.database->exec(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = 'A'"));
    sendNotification(resume);
    QTRY_COMPARE(terminal.fixture.messages->count(), 2);
    QVERIFY2(terminal.fixture.messages->last().text.contains(QStringLiteral("ha sido reanudada")),
             qPrintable(terminal.fixture.messages->last().text));
    QVERIFY(item->isEnabled());
}

// With the sessions in process the command opens its window; once the terminal has read the
// session stopped or finished, the same enabled item opens nothing and sends nothing.
void TestSessionRealWindows::commandsLeftEnabledAskTheSessionAgain_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opens"); // what the command opens while the sessions run
    QTest::addColumn<QString>("state"); // the sessions' state the terminal reads afterwards
    for (const char *state : {"D", "C"}) {
        const QString suffix = QStringLiteral(", session ") + QString::fromLatin1(state);
        // The name is copied by newRow, while the bytes it is made from still live.
        const auto row = [&](const char *label) { return (QString::fromLatin1(label) + suffix).toLatin1(); };
        QTest::newRow(row("board F2").constData()) << "O" << names::board << "F2" << names::secondaryOrder << state;
        QTest::newRow(row("board F3").constData()) << "O" << names::board << "F3" << names::primaryOrder << state;
        QTest::newRow(row("board F4").constData()) << "O" << names::board << "F4" << names::offerAdministration << state;
        QTest::newRow(row("board F6").constData()) << "O" << names::board << "F6" << names::offerAdministration << state;
        QTest::newRow(row("repo board F2").constData()) << "R" << names::board << "F2" << names::repoOrder << state;
        QTest::newRow(row("repo board F3").constData()) << "R" << names::board << "F3" << names::repoOrder << state;
        QTest::newRow(row("repo board F6").constData()) << "R" << names::board << "F6" << names::offerAdministration << state;
        QTest::newRow(row("agreed-price F2").constData()) << "O" << names::agreedPrice << "F2" << names::primaryOrder << state;
    }
    QTest::newRow("previous offers F2, session C") << "R" << names::previousOffers << "F2" << names::repoOrder << "C";
    QTest::newRow("previous offers F4, session C") << "R" << names::previousOffers << "F4" << names::repoOrder << "C";
    // clang-format on
}

void TestSessionRealWindows::commandsLeftEnabledAskTheSessionAgain()
{
    QFETCH(QString, family);
    QFETCH(QString, window);
    QFETCH(QString, key);
    QFETCH(QString, opens);
    QFETCH(QString, state);
    RealTerminal terminal(family);
    QWidget *real = openReal(window, terminal.menu);
    QVERIFY(real);
    ui::CommandBar *bar = barOf(real);
    ui::CommandItem *item = bar->item(key);
    QVERIFY(item->isEnabled());
    bar->click(item);
    QCOMPARE(gCalls[opens].created, 1);
    unloadWindow(opens);
    QTRY_VERIFY(!isLoaded(opens));

    terminal.sessionsBecome(state.toLatin1().constData());
    QVERIFY(item->isEnabled());
    bar->click(item);
    QCOMPARE(gCalls[opens].created, 1);
    QVERIFY(!isLoaded(opens));
    QCOMPARE(terminal.fixture.messages->count(), 0);
    for (const JournalEntry &entry : terminal.fixture.simulator->journal())
        QVERIFY2(entry.function != QLatin1String("enviar_orden"), qPrintable(entry.function));
}

QTEST_MAIN(TestSessionRealWindows)
#include "tst_sessionrealwindows.moc"
