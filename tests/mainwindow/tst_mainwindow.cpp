// The main window of a market session: menus by rights, session bars, server clock, opening and
// closing with the market exit and the hand-back to the market selection.

#include "tests/mainwindow/mainwindowfixture.h"

#include "exchange/tradingsession.h"
#include "tests/mainwindow/sessionwindowsfixture.h"

#include "core/marketparameters.h"
#include "core/messaging.h"
#include "core/windowsloaded.h"
#include "platform/ui/conversions.h"
#include "platform/ui/menubar.h"
#include "platform/ui/modal.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUdpSocket>

using namespace testing;
using namespace vaduru;

namespace {

// Opens the main window of a market session against a prepared database and checks what the user
// sees and what the exchange receives. A typical test builds a MarketSession, pins the server
// clock and inserts session rows, then calls open(), because the load reads those rows and that
// clock. Later steps call Timer1_Timer or EjecutarMenu directly, so no test waits for a real
// minute to pass. Results are read back from the status bar panels, the program's globals, the
// journal of sent messages, the client log table and the recorded message boxes. The globals
// outlive a test, so those a test depends on are set before the window is built. The list below
// fixes the order in which reachable() reports menu entries, and the expected lists have to keep
// that order.
const QStringList kRightsItems = {QStringLiteral("Aplicaciones"),
                                  QStringLiteral("Precios_Convenidos_Primario"),
                                  QStringLiteral("Consulta_Precios_Convenidos_Primario"),
                                  QStringLiteral("Precios_Convenidos_Secundario"),
                                  QStringLiteral("Consulta_Precios_Convenidos_Secundario"),
                                  QStringLiteral("Separador2"),
                                  QStringLiteral("Cruces_Primario"),
                                  QStringLiteral("Cruces_Secundario"),
                                  QStringLiteral("Informacion_Cliente"),
                                  QStringLiteral("Ofertas_Previas"),
                                  QStringLiteral("Ingreso"),
                                  QStringLiteral("Traslado"),
                                  QStringLiteral("Consulta")};

// Walks kRightsItems and keeps the keys the user can get at. Separador2 is accepted on visibility
// alone, but only while its menu Aplicaciones is visible too, since a visible separator in a
// hidden menu is not on show.
QStringList reachable(const ui::MenuBar *menu)
{
    QStringList keys;
    for (const QString &key : kRightsItems)
        if (menu->isReachable(key) || (key == QLatin1String("Separador2") && menu->isItemVisible(key) &&
                                       menu->isItemVisible(QStringLiteral("Aplicaciones"))))
            keys << key;
    return keys;
}

// Text of one status bar panel, looked up by the panel's key. The expected strings hold the spaces
// around the text as well, so a comparison fails on a lost blank.
QString bar(ui::StatusBar *bar, const char *key)
{
    return bar->text(QString::fromLatin1(key));
}

// Name of the picture on the Estado panel, read from the dynamic property "picture". Without such
// a property the result is an empty string, which matches none of the expected names.
QString picture(ui::StatusBar *bar)
{
    return bar->panel(QStringLiteral("Estado"))->property("picture").toString();
}

// Rows as "market,number,state,length,elapsed,deducted;..." with "-" for Null.
void insertSessions(MarketSession &fixture, const QString &rows, const QDate &serverDay = kServerDate)
{
    // Null and zero have to stay apart here: "-" becomes an invalid QVariant and so a Null in the
    // table, while "0" stays a value.
    const auto value = [](const QString &field) { return field == QLatin1String("-") ? QVariant() : QVariant(field); };
    for (const QString &row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = row.split(QLatin1Char(','));
        fixture.session(f[0].toLatin1().constData(), f[1].toInt(), value(f[2]), value(f[3]), value(f[4]), value(f[5]),
                        serverDay);
    }
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// a test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void menusByModuleAccessAndParameters_data();
    void menusByModuleAccessAndParameters();
    void everyMenuIsReachedByTheKeyboard();
    void sessionBarsPerState_data();
    void sessionBarsPerState();
    void daysToNextBusinessDay_data();
    void daysToNextBusinessDay();
    void businessDaySearchStopsAfterAYear();
    void loadSetsUpStatusBarAndClock();
    void clockTicksOnWholeServerMinutes();
    void clockPastMidnightMovesTheDate();
    void elapsedMinutesAdvanceOnlyForRunningSessions();
    void reloadsOfTheSessionsKeepTheRunningCount();
    void elapsedCountFreezesAtAStopAndRunsOnAtTheResume();
    void orderlyCloseSendsExitAndHandsBack();
    void refusedExitIsShownAndHandsBack();
    void exitWithoutMessagingLibraryStillHandsBack();
    void positionIsSavedAndRestored();
    void portInUseEndsTheProgramWithoutExit();
    void layoutFollowsTheScreen();
};

// The rows differ from their neighbours in as little as possible, so a failure points at one
// right. The column names and types must match the QFETCH calls of the test, and each expected
// list follows the order of kRightsItems, because lists are compared element by element.
void TestMainWindow::menusByModuleAccessAndParameters_data()
{
    // clang-format off
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("acceso");
    QTest::addColumn<QString>("parPC");
    QTest::addColumn<QString>("parPP");
    QTest::addColumn<QStringList>("shown");

    // The widest set in market O: agreed prices, crosses and client information. Later rows take
    // entries away from it.
    const QStringList dealer = {"Aplicaciones",
                                "Precios_Convenidos_Primario",
                                "Precios_Convenidos_Secundario",
                                "Separador2",
                                "Cruces_Primario",
                                "Cruces_Secundario",
                                "Informacion_Cliente"};
    QTest::newRow("operator who deals") << "O" << "O" << "C" << "S" << "S" << dealer;
    // Compared with the dealer only the access changes, from C to R. Both crosses go, and the
    // separator goes with them, while agreed prices and client information stay.
    QTest::newRow("operator, consultation") << "O"
                                            << "O"
                                            << "R"
                                            << "S"
                                            << "S"
                                            << QStringList{"Aplicaciones", "Precios_Convenidos_Primario",
                                                           "Precios_Convenidos_Secundario", "Informacion_Cliente"};
    // Differs from the row before only in parPP, N in place of S, and loses just
    // Precios_Convenidos_Primario. Its secondary counterpart does not hang on that parameter.
    QTest::newRow("operator, no primary agreed prices")
        << "O" << "O" << "R" << "S" << "N"
        << QStringList{"Aplicaciones", "Precios_Convenidos_Secundario", "Informacion_Cliente"};
    // With module M in place of O the same access C gives agreed prices, but neither crosses nor
    // client information.
    QTest::newRow("administrator who deals")
        << "O" << "M" << "C" << "S" << "S"
        << QStringList{"Aplicaciones", "Precios_Convenidos_Primario", "Precios_Convenidos_Secundario"};
    QTest::newRow("administrator, consultation") << "O" << "M" << "R" << "S" << "S" << QStringList{};
    QTest::newRow("observer") << "O" << "O" << "O" << "S" << "S" << QStringList{};
    // Here parPC is N with every other value as for the dealer. Only Cruces_Primario drops out;
    // the separator stays because Cruces_Secundario still stands below it.
    QTest::newRow("no primary crosses")
        << "O"
        << "O"
        << "C"
        << "N"
        << "S" << QStringList{"Aplicaciones", "Precios_Convenidos_Primario", "Precios_Convenidos_Secundario",
                              "Separador2",   "Cruces_Secundario",           "Informacion_Cliente"};
    // Market R swaps the agreed prices and crosses for the entries of Ofertas_Previas. The module
    // then decides between them: O gets Ingreso and Traslado, M gets Consulta.
    QTest::newRow("repo operator who deals") << "R" << "O" << "C" << "S" << "S" << QStringList{"Informacion_Cliente", "Ofertas_Previas", "Ingreso", "Traslado"};
    QTest::newRow("repo administrator who deals") << "R" << "M" << "C" << "S" << "S" << QStringList{"Ofertas_Previas", "Consulta"};
    QTest::newRow("repo observer") << "R" << "O" << "O" << "S" << "S" << QStringList{};
    // A market that is neither O nor R gets no entry tied to a market. Client information remains,
    // since it goes by module and access.
    QTest::newRow("no market") << "X" << "O" << "C" << "S" << "S" << QStringList{"Informacion_Cliente"};
    // clang-format on
}

// Needs no database session: the rights come from five globals, which are set before the window is
// built and ConfigurarMenu is called. The recorder catches message boxes, so that the last count
// proves the menus were set up without any complaint.
void TestMainWindow::menusByModuleAccessAndParameters()
{
    QFETCH(QString, market);
    QFETCH(QString, modulo);
    QFETCH(QString, acceso);
    QFETCH(QString, parPC);
    QFETCH(QString, parPP);
    QFETCH(QStringList, shown);
    MessageRecorder messages;
    gTipoMercado = market;
    gModulo = modulo;
    gAcceso = acceso;
    gParPC = parPC;
    gParPP = parPP;
    FrmOBRIXMenu window;
    window.ConfigurarMenu();
    QCOMPARE(reachable(window.SmartMenuBar), shown);
    // These entries do not depend on rights. They are checked for each row, including the
    // observers, whose expected list is empty.
    for (const char *always :
         {"Ofertas", "Abrir_Todas", "Actualizar_Estado", "Cambio_Clave", "Ayuda_Contenido", "Salida"})
        QVERIFY2(window.SmartMenuBar->isReachable(QString::fromLatin1(always)), always);
    QCOMPARE(messages.count(), 0);
    // Leaves no market behind for the tests that follow; the next data row sets its own value
    // anyway.
    gTipoMercado.clear();
}

// Alt alone takes the keyboard to the menu bar and the arrows go round every menu shown, "Salir"
// (which has no underlined letter) too, where Enter opens it and Enter again leaves; Alt and the
// underlined letter open each of the others.
void TestMainWindow::everyMenuIsReachedByTheKeyboard()
{
    MarketSession fixture;
    FrmOBRIXMenu &window = *fixture.open();
    // No single market shows both menus, so they are switched on by hand to have all six on the
    // bar at once.
    for (const char *menu : {"Ofertas_Previas", "Aplicaciones"})
        window.SmartMenuBar->setItemVisible(QString::fromLatin1(menu), true);
    window.activateWindow();
    // Key events and menu activation depend on the focus, so the test goes no further until the
    // window system has really made the window active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ui::MenuBar *bar = window.SmartMenuBar;
    // Key of the highlighted menu, or an empty string when the bar has no active action.
    const auto active = [bar] { return bar->activeAction() ? bar->activeAction()->objectName() : QString(); };

    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&window, Qt::Key_Alt);
    QCOMPARE(active(), QStringLiteral("Pizarras"));
    QStringList visited{active()};
    // Six steps over six menus come back to the start, so the visited list has seven names and
    // begins and ends with Pizarras. Fewer steps would not show that the arrows wrap round.
    for (int step = 0; step < 6; ++step) {
        QTest::keyClick(bar, Qt::Key_Right);
        visited << active();
    }
    QCOMPARE(visited, (QStringList{"Pizarras", "Ofertas_Previas", "Aplicaciones", "Mantenimientos", "Ayuda", "Salir",
                                   "Pizarras"}));
    // From the first menu one step to the left has to wrap to the last, the other direction of the
    // same circle.
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(active(), QStringLiteral("Salir"));
    QTest::keyClick(bar, Qt::Key_Return);
    QMenu *exitMenu = bar->menu(QStringLiteral("Salir"));
    QTRY_VERIFY(exitMenu->isVisible());
    QCOMPARE(exitMenu->activeAction(), bar->item(QStringLiteral("Salida")));
    // Escape is used instead of a second Enter, which would trigger Salida and close the window
    // needed for the underlined letters below. The first Escape closes the menu, the second takes
    // the keyboard off the bar.
    QTest::keyClick(exitMenu, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!exitMenu->isVisible());

    const QList<std::pair<Qt::Key, QString>> mnemonics = {{Qt::Key_P, QStringLiteral("Pizarras")},
                                                          {Qt::Key_O, QStringLiteral("Ofertas_Previas")},
                                                          {Qt::Key_A, QStringLiteral("Aplicaciones")},
                                                          {Qt::Key_M, QStringLiteral("Mantenimientos")},
                                                          {Qt::Key_Y, QStringLiteral("Ayuda")}};
    // Each menu is closed and the bar left before the next letter is sent, because an open popup
    // would take the key for itself.
    for (const auto &[key, menu] : mnemonics) {
        QTest::keyClick(&window, key, Qt::AltModifier);
        QTRY_VERIFY2(bar->menu(menu)->isVisible(), qPrintable(menu));
        QTest::keyClick(bar->menu(menu), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_VERIFY(!bar->menu(menu)->isVisible());
    }
}

// Each row names one bar and the six texts expected on it. Minutes are padded to three digits, and
// the length shown is the stored length less the deducted minutes. The last three texts are empty
// for a session that is not started, finished or closed.
void TestMainWindow::sessionBarsPerState_data()
{
    // clang-format off
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("barName");
    QTest::addColumn<QStringList>("texts"); // Sesion, Estado, picture, Duracion, Inicio, Transcurrido

    QTest::newRow("in process") << "O"
                                << "P,1,A,120,45,0"
                                << "SmartPrimario"
                                << QStringList{"PRIMARIO",
                                               "Estado : En Proceso",
                                               "Activa",
                                               "Duración : 120 min.",
                                               "Hora Inicio : 09:30:00",
                                               "Tiempo transcurrido : 045/120 min. "};
    // The length is 150 - 30 = 120 minutes. The 200 elapsed minutes exceed it, so the bar shows
    // 120/120: the elapsed time is capped at the reduced length, not at the 150 stored.
    QTest::newRow("stopped, elapsed above the length, deduction")
        << "O"
        << "S,1,D,150,200,30"
        << "SmartSecundario"
        << QStringList{"SECUNDARIO",          "Estado : Detenida",      "Detenida",
                       "Duración : 120 min.", "Hora Inicio : 09:30:00", "Tiempo transcurrido : 120/120 min. "};
    QTest::newRow("negative elapsed shows zero") << "O"
                                                 << "P,1,A,90,-5,0"
                                                 << "SmartPrimario"
                                                 << QStringList{"PRIMARIO",
                                                                "Estado : En Proceso",
                                                                "Activa",
                                                                "Duración : 090 min.",
                                                                "Hora Inicio : 09:30:00",
                                                                "Tiempo transcurrido : 000/090 min. "};
    QTest::newRow("null elapsed and deduction count as zero") << "O"
                                                              << "P,1,A,90,-,-"
                                                              << "SmartPrimario"
                                                              << QStringList{"PRIMARIO",
                                                                             "Estado : En Proceso",
                                                                             "Activa",
                                                                             "Duración : 090 min.",
                                                                             "Hora Inicio : 09:30:00",
                                                                             "Tiempo transcurrido : 000/090 min. "};
    QTest::newRow("finished") << "O" << "P,1,C,120,120,0" << "SmartPrimario" << QStringList{"PRIMARIO", "Estado : Finalizada", "Finalizada", "", "", ""};
    QTest::newRow("closed") << "O" << "S,1,F,120,120,0" << "SmartSecundario" << QStringList{"SECUNDARIO", "Estado : Cerrada", "Cerrada", "", "", ""};
    // The only row belongs to market P, so the secondary bar must read as not started and take
    // nothing over from its neighbour.
    QTest::newRow("no row of the market")
        << "O" << "P,1,A,120,45,0" << "SmartSecundario"
        << QStringList{"SECUNDARIO", "Estado : No Iniciada", "Inactiva", "", "", ""};
    QTest::newRow("null state") << "O" << "P,1,-,120,0,0" << "SmartPrimario" << QStringList{"PRIMARIO", "Estado : No Iniciada", "Inactiva", "", "", ""};
    // Market R can have two sessions in a day on a single bar. Once the second one has a state,
    // the bar follows it and adds its number to the title; the finished first session no longer
    // shows.
    QTest::newRow("repo second session running")
        << "R"
        << "R,1,C,120,120,0;R,2,A,60,10,0"
        << "SmartReportos"
        << QStringList{"REPORTOS    2",       "Estado : En Proceso",    "Activa",
                       "Duración : 060 min.", "Hora Inicio : 09:30:00", "Tiempo transcurrido : 010/060 min. "};
    // The second session exists but its state is Null, so the bar stays with the first one and the
    // title carries no number.
    QTest::newRow("repo first session, second not started") << "R"
                                                            << "R,1,A,120,30,0;R,2,-,60,0,0"
                                                            << "SmartReportos"
                                                            << QStringList{"REPORTOS",
                                                                           "Estado : En Proceso",
                                                                           "Activa",
                                                                           "Duración : 120 min.",
                                                                           "Hora Inicio : 09:30:00",
                                                                           "Tiempo transcurrido : 030/120 min. "};
    QTest::newRow("repo without rows") << "R" << "" << "SmartReportos" << QStringList{"REPORTOS", "Estado : No Iniciada", "Inactiva", "", "", ""};
    // clang-format on
}

// Inserts the rows before open(), since the load is what fills the bars, then reads the panels in
// the order given for the texts column.
void TestMainWindow::sessionBarsPerState()
{
    QFETCH(QString, market);
    QFETCH(QString, rows);
    QFETCH(QString, barName);
    QFETCH(QStringList, texts);
    MarketSession fixture(market);
    insertSessions(fixture, rows);
    FrmOBRIXMenu *window = fixture.open();
    auto *sessionBar = window->findChild<ui::StatusBar *>(barName);
    QVERIFY(sessionBar);
    const QStringList shown = {bar(sessionBar, "Sesion"),   bar(sessionBar, "Estado"), picture(sessionBar),
                               bar(sessionBar, "Duracion"), bar(sessionBar, "Inicio"), bar(sessionBar, "Transcurrido")};
    QCOMPARE(shown, texts);
    // Every text shows whole, and the bar fits a window 1280 pixels wide.
    for (const char *key : {"Titulo", "Sesion", "Estado", "Duracion", "Inicio", "Transcurrido"}) {
        const QLabel *panel = sessionBar->panel(QString::fromLatin1(key));
        // Not every key has to exist or be visible on every bar, so missing and hidden panels are
        // passed over. For the others the text width in the panel's own font must fit inside its
        // contents, or the text would be cut off.
        if (panel && panel->isVisibleTo(window))
            QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()), key);
    }
    QVERIFY(sessionBar->minimumSizeHint().width() <= 1280);
    QCOMPARE(fixture.messages->count(), 0);
    // The bars of the other family stay out of sight.
    QCOMPARE(window->SmartReportos->isVisibleTo(window), market == QLatin1String("R"));
    QCOMPARE(window->SmartPrimario->isVisibleTo(window), market != QLatin1String("R"));
}

// The count runs from the server day to the next day that is neither at a weekend nor a holiday.
// 13 March 2026 is a Friday, so Monday the 16th is 3 days away, and 4 are needed once that Monday
// is a holiday. A session that is not closed gives 0.
void TestMainWindow::daysToNextBusinessDay_data()
{
    // clang-format off
    QTest::addColumn<QDate>("serverDay");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<QDate>>("holidays");
    QTest::addColumn<int>("days");

    QTest::newRow("closed on a Friday") << QDate(2026, 3, 13) << "F" << QList<QDate>{} << 3;
    QTest::newRow("closed on a Friday before a holiday Monday") << QDate(2026, 3, 13) << "F" << QList<QDate>{QDate(2026, 3, 16)} << 4;
    QTest::newRow("closed on a Wednesday") << QDate(2026, 3, 11) << "F" << QList<QDate>{} << 1;
    QTest::newRow("holiday Thursday after a Wednesday") << QDate(2026, 3, 11) << "F" << QList<QDate>{QDate(2026, 3, 12)} << 2;
    QTest::newRow("not closed") << QDate(2026, 3, 13) << "A" << QList<QDate>{} << 0;
    // clang-format on
}

void TestMainWindow::daysToNextBusinessDay()
{
    QFETCH(QDate, serverDay);
    QFETCH(QString, state);
    QFETCH(QList<QDate>, holidays);
    QFETCH(int, days);
    MarketSession fixture(QStringLiteral("R"));
    // The server day and the day of the session row must agree, or the load would look for the
    // sessions of another date.
    fixture.database->pinServerClock(QDateTime(serverDay, QTime(17, 0)));
    fixture.session("R", 1, state, 120, 120, 0, serverDay);
    for (const QDate &holiday : holidays)
        fixture.database->exec(
            QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (?, ?, ?)"),
            {holiday.day(), holiday.month(), holiday.year()});
    // A value the load never produces. Without it the row that expects 0 could pass on a value
    // left over from before.
    gDiasHabil = -1;
    fixture.open();
    QCOMPARE(int(gDiasHabil), days);
    QCOMPARE(fixture.messages->count(), 0);
}

// The search for a business day has to end even when there is none to find. 400 holidays in a row,
// starting the day after the server date, cover more than a year, so no working day lies within
// reach.
void TestMainWindow::businessDaySearchStopsAfterAYear()
{
    MarketSession fixture(QStringLiteral("R"));
    const QDate from(2026, 3, 10);
    for (int day = 0; day < 400; ++day) {
        const QDate holiday = from.addDays(day);
        fixture.database->exec(
            QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (?, ?, ?)"),
            {holiday.day(), holiday.month(), holiday.year()});
    }
    fixture.session("R", 1, QStringLiteral("F"), 120, 120);
    FrmOBRIXMenu window;
    // DiaHabilDeOperacion is called here outside a normal load, so the test opens the session
    // state connection itself and closes it again before the window of the fixture loads.
    QVERIFY(ConecEstadoSesion());
    // An invalid date stands for "none found"; the single message that goes with it names the
    // starting day as day/month/year.
    QCOMPARE(window.DiaHabilDeOperacion(from), QDate());
    gCnnEstadoSesion.close();
    QCOMPARE(fixture.messages->count(), 1);
    QVERIFY2(fixture.messages->last().text.contains(QStringLiteral("10/03/2026")),
             qPrintable(fixture.messages->last().text));
    // The session state still loads, with no days counted.
    fixture.messages->clear();
    fixture.open();
    QCOMPARE(int(gDiasHabil), 0);
    QCOMPARE(bar(fixture.window->SmartReportos, "Estado"), QStringLiteral("Estado : Cerrada"));
}

void TestMainWindow::loadSetsUpStatusBarAndClock()
{
    MarketSession fixture;
    FrmOBRIXMenu *window = fixture.open();
    QCOMPARE(window->windowTitle(), QStringLiteral("KAV - Kavora (Mercado Primario-Secundario)"));
    QCOMPARE(bar(window->SmartStatusBar, "Usuario"), QStringLiteral(" Usuario: OPER1  "));
    QCOMPARE(bar(window->SmartStatusBar, "Casa"), QStringLiteral(" Casa: (01) CASA1  "));
    QCOMPARE(bar(window->SmartStatusBar, "Mercado"), QStringLiteral(" Mercado: Primario-Secundario "));
    QCOMPARE(bar(window->SmartStatusBar, "Version"),
             QStringLiteral(" KAV Versión: ") + VersionNumber() + QStringLiteral("  "));
    QCOMPARE(bar(window->SmartStatusBar, "Fecha"), QStringLiteral("09/03/2026"));
    // Pinned at 10:15:42: the first tick falls on the server's next whole minute.
    QCOMPARE(bar(window->SmartStatusBar, "Servidor"), QStringLiteral(" Hora Servidor: 10:15"));
    QVERIFY(window->Timer1->isActive());
    // At 10:15:42 the minute has 60 - 42 = 18 seconds left, hence 18000 ms.
    QCOMPARE(window->Timer1->interval(), 18000);
    QVERIFY(window->blog->toPlainText().contains(QStringLiteral(" : Ingreso a Mercado Primario-Secundario")));
    // A load without trouble leaves the flag set. The test with the port in use shows the opposite
    // case, where no exit is sent.
    QVERIFY(window->SalidaNormal);
    QCOMPARE(fixture.messages->count(), 0);
}

// On an exact minute the wait is a full 60000 ms and not zero. A tick then moves the display on by
// one minute, to 10:17, although the pinned server clock still stands at 10:16:00.
void TestMainWindow::clockTicksOnWholeServerMinutes()
{
    MarketSession fixture(QStringLiteral("R"));
    fixture.database->pinServerClock(QDateTime(kServerDate, QTime(10, 16, 0)));
    FrmOBRIXMenu *window = fixture.open();
    QCOMPARE(window->Timer1->interval(), 60000);
    window->Timer1_Timer();
    QCOMPARE(bar(window->SmartStatusBar, "Servidor"), QStringLiteral(" Hora Servidor: 10:17"));
    QCOMPARE(window->Timer1->interval(), 60000);
    // A refresh of the sessions realigns the running clock from the server.
    fixture.database->pinServerClock(QDateTime(kServerDate, QTime(10, 20, 59)));
    // At 10:20:59 one second of the minute is left, so the timer is set to 1000 ms and the clock
    // jumps from 10:17 to the server's time.
    window->EstadoSesion();
    QCOMPARE(bar(window->SmartStatusBar, "Servidor"), QStringLiteral(" Hora Servidor: 10:20"));
    QCOMPARE(window->Timer1->interval(), 1000);
}

// The tick from 23:59 must carry into the date as well: both the panel and gFechaServidor move
// from 9 to 10 March, since code reading the global would otherwise stay on the old day.
void TestMainWindow::clockPastMidnightMovesTheDate()
{
    MarketSession fixture;
    fixture.database->pinServerClock(QDateTime(kServerDate, QTime(23, 59, 30)));
    FrmOBRIXMenu *window = fixture.open();
    window->Timer1_Timer();
    QCOMPARE(bar(window->SmartStatusBar, "Servidor"), QStringLiteral(" Hora Servidor: 00:00"));
    QCOMPARE(bar(window->SmartStatusBar, "Fecha"), QStringLiteral("10/03/2026"));
    QCOMPARE(gFechaServidor.date(), QDate(2026, 3, 10));
}

// Two ticks meet two sessions. The stopped primary one stays at 50, while the running secondary
// one goes from 119 to 120 and then stays at its length. Bar and global are both compared, as they
// must not drift apart.
void TestMainWindow::elapsedMinutesAdvanceOnlyForRunningSessions()
{
    MarketSession fixture;
    fixture.session("P", 1, QStringLiteral("D"), 120, 50);
    fixture.session("S", 1, QStringLiteral("A"), 120, 119);
    FrmOBRIXMenu *window = fixture.open();
    window->Timer1_Timer();
    QCOMPARE(bar(window->SmartSecundario, "Transcurrido"), QStringLiteral("Tiempo transcurrido : 120/120 min. "));
    window->Timer1_Timer();
    QCOMPARE(bar(window->SmartSecundario, "Transcurrido"), QStringLiteral("Tiempo transcurrido : 120/120 min. "));
    QCOMPARE(int(gTranscurridoSecundario), 120);
    QCOMPARE(bar(window->SmartPrimario, "Transcurrido"), QStringLiteral("Tiempo transcurrido : 050/120 min. "));
    QCOMPARE(int(gTranscurridoPrimario), 50);
}

// A session whose minutes run on the server's clock: "Actualizar Barra Estado" a minute later
// shows the count the tick reached, never the minutes first read.
void TestMainWindow::reloadsOfTheSessionsKeepTheRunningCount()
{
    MarketSession fixture;
    const QDateTime counted(kServerDate, QTime(10, 0, 30));
    fixture.database->pinServerClock(counted);
    // The row says that 45 minutes had elapsed at the moment held in tqx_fectra, here 10:00:30. A
    // reload has to add the minutes since then to reach the count on the bar.
    fixture.database->exec(
        QStringLiteral(
            "INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, "
            "tqx_tietra, tqx_tiedet, tqx_fectra) VALUES (?, 'P', 1, 'A', 240, '09:15:00', 45, 0, ?)"),
        {kServerDate, counted});
    FrmOBRIXMenu *window = fixture.open();
    const auto elapsed = [window] { return bar(window->SmartPrimario, "Transcurrido"); };
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 045/240 min. "));
    // The first clock gives 46 and the second 47. At 10:02:05 only 95 seconds have passed since
    // 10:00:30, yet two minute boundaries have, and the ticks count boundaries. A reload counting
    // full 60-second spans would fall back to 46.
    for (const QTime &clock : {QTime(10, 1, 0), QTime(10, 2, 5)}) {
        fixture.database->pinServerClock(QDateTime(kServerDate, clock));
        window->Timer1_Timer();
        const QString ticked = elapsed();
        window->EjecutarMenu(QStringLiteral("Actualizar_Estado"));
        QCOMPARE(elapsed(), ticked);
    }
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 047/240 min. "));
}

// The secondary session stopped and resumed by the exchange while the terminal counts its
// minutes: the count stays where it stood at the stop, and runs on from there after the resume,
// on the bar and in every reload of the sessions.
void TestMainWindow::elapsedCountFreezesAtAStopAndRunsOnAtTheResume()
{
    MarketSession fixture;
    const auto at = [&fixture](int hour, int minute, int second) {
        fixture.database->pinServerClock(QDateTime(kServerDate, QTime(hour, minute, second)));
    };
    at(10, 0, 30);
    fixture.database->exec(
        QStringLiteral(
            "INSERT INTO tqx_sesion (tqx_fecses, tqx_parmer, tqx_numses, tqx_estado, tqx_parase, tqx_horini, "
            "tqx_tietra, tqx_tiedet, tqx_fectra) VALUES (?, 'S', 1, 'A', 300, '09:00:00', 75, 15, fqx_ahora())"),
        {kServerDate});
    FrmOBRIXMenu *window = fixture.open();
    const auto elapsed = [window] { return bar(window->SmartSecundario, "Transcurrido"); };
    // Moves the server clock first and ticks afterwards, so that the terminal's own count and the
    // time a reload would read stay in step.
    const auto tickTo = [&](int minute) {
        at(10, minute, 0);
        window->Timer1_Timer();
    };
    // The exchange changes the session, then tells the terminal; the event's message comes last.
    const auto exchangeDoes = [&](exchange::SessionAction action) {
        const qsizetype shown = fixture.messages->count();
        const exchange::SessionChange change = exchange::changeTradingSession(
            fixture.database->owner(), action, *exchange::TradingSession::named(QStringLiteral("S")));
        QVERIFY2(change.done, qPrintable(change.refusal));
        sendNotification(change.notification);
        QTRY_COMPARE(fixture.messages->count(), shown + 1);
    };
    // 37 ticks on top of the 75 stored minutes give 112, and the length is 300 - 15 = 285.
    for (int minute = 1; minute <= 37; ++minute)
        tickTo(minute);
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 112/285 min. "));

    at(10, 37, 10);
    exchangeDoes(exchange::SessionAction::Stop);
    QCOMPARE(bar(window->SmartSecundario, "Estado"), QStringLiteral("Estado : Detenida"));
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 112/285 min. "));
    // Two ticks and a reload while stopped: neither the terminal's own counting nor the minutes
    // worked out from the database may move the 112.
    tickTo(38);
    tickTo(39);
    window->EjecutarMenu(QStringLiteral("Actualizar_Estado"));
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 112/285 min. "));

    at(10, 40, 10);
    exchangeDoes(exchange::SessionAction::Resume);
    QCOMPARE(bar(window->SmartSecundario, "Estado"), QStringLiteral("Estado : En Proceso"));
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 112/285 min. "));
    // Counting goes on from 112, so the ticks at 10:41 and 10:42 give 114. The three minutes
    // between stop and resume, 10:37 to 10:40, must not reappear, and the reload that follows
    // proves the same for the stored values.
    tickTo(41);
    tickTo(42);
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 114/285 min. "));
    window->EjecutarMenu(QStringLiteral("Actualizar_Estado"));
    QCOMPARE(elapsed(), QStringLiteral("Tiempo transcurrido : 114/285 min. "));
}

// Follows the whole path of a normal exit: child windows are closed, message 31 is sent once with
// the user's session record, the exit is logged, the globals are reset and the market selection
// comes back.
void TestMainWindow::orderlyCloseSendsExitAndHandsBack()
{
    MarketSession fixture;
    fixture.open();
    FrmOBRIXMenu *window = fixture.window;
    // A modeless child is opened first, so that the exit has something to close; IsLoaded must
    // answer 0 for it afterwards.
    window->openModeless(QStringLiteral("FrmOBRIX101000"));
    window->EjecutarMenu(QStringLiteral("Salida"));
    QCOMPARE(IsLoaded(QStringLiteral("FrmOBRIX101000")), qint16(0));
    const QList<JournalEntry> exits = fixture.sessionMessages(31);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(exits.first().flag, 0);
    QCOMPARE(exits.first().record, SignedOnUser::sessionRecord("O"));
    db::Recordset rows = fixture.database->query(QStringLiteral(
        "SELECT tqx_tiplog FROM tqx_log_cliente WHERE tqx_suceso = 'Salida del Mercado Primario-Secundario'"));
    QCOMPARE(rows.recordCount(), 1);
    // An accepted exit is logged with type 1; the refused one in the next test is logged with type
    // 2.
    QCOMPARE(rows.text(QStringLiteral("tqx_tiplog")), QStringLiteral("1"));
    QVERIFY(gTipoMercado.isEmpty());
    QVERIFY(gSalir);
    QVERIFY(fixture.selection->isVisible());
    // The session window and the selection use the same UDP port. The selection can bind it again
    // only after the main window has let go of it, so this state also proves the order of the
    // hand-over.
    QCOMPARE(fixture.selection->socket->state(), QAbstractSocket::BoundState);
    QCOMPARE(fixture.selection->socket->localPort(), quint16(gPuerto1));
    QCOMPARE(fixture.messages->count(), 0);
}

void TestMainWindow::refusedExitIsShownAndHandsBack()
{
    // The extra arguments make the exchange side answer message 31 with 0, which the window takes
    // as a refusal.
    MarketSession fixture(QStringLiteral("R"), {QStringLiteral("--reply-for"), QStringLiteral("enviar_datos:31=0")});
    fixture.open()->close();
    QCOMPARE(fixture.sessionMessages(31).size(), 1);
    QCOMPARE(fixture.messages->count(), 1);
    db::Recordset rows =
        fixture.database->query(QStringLiteral("SELECT tqx_tiplog, tqx_suceso FROM tqx_log_cliente WHERE tqx_suceso "
                                               "LIKE 'Salida del Mercado de Reporto :: ERR-0: %'"));
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    // The log entry ends with the very text shown to the user, so the two can be matched later.
    // The refusal does not keep the user in the market: the selection still appears.
    QVERIFY(rows.text(QStringLiteral("tqx_suceso")).endsWith(fixture.messages->last().text));
    QVERIFY(fixture.selection->isVisible());
    QVERIFY(gSalir);
}

void TestMainWindow::exitWithoutMessagingLibraryStillHandsBack()
{
    MarketSession fixture;
    fixture.open();
    // The library is taken away only after open(), so that the load works as usual and just the
    // exit meets the failure.
    setMessagingLibraryFile(QStringLiteral("/nonexistent/libruzoz2.so"));
    fixture.window->close();
    // Reset before the checks, because a failing QCOMPARE returns at once and would leave the
    // missing file set for the tests after it.
    setMessagingLibraryFile(QString());
    QCOMPARE(fixture.messages->count(), 1); // the error routine's message
    QVERIFY(fixture.sessionMessages(31).isEmpty());
    QVERIFY(fixture.selection->isVisible());
    QCOMPARE(fixture.selection->socket->state(), QAbstractSocket::BoundState);
    QVERIFY(gSalir);
}

void TestMainWindow::positionIsSavedAndRestored()
{
    MarketSession fixture;
    fixture.open();
    // A height different from the one at load, so that the second open() can match it only by
    // restoring what was saved.
    fixture.window->resize(fixture.window->width(), ui::twipsToPixels(3600));
    const int height = fixture.window->frameGeometry().height();
    fixture.window->close();
    const auto key = registry::Key::open(registry::kCurrentUser, QString::fromLatin1(FrmOBRIXMenu::kUserSettingsKey));
    QVERIFY(key);
    for (const char *name : {"Height", "Left", "Top", "Width"})
        QVERIFY2(key->value(QString::fromLatin1(name)), name);
    QCOMPARE(key->value(QStringLiteral("Left"))->data, QByteArray("0"));
    // What is stored is the height of the frame, title bar included, in twips and as decimal text.
    // Saving the client height instead would make the window shrink by its frame at each start.
    QCOMPARE(key->value(QStringLiteral("Height"))->data, QByteArray::number(ui::pixelsToTwips(height)));

    // Closing the window cleared the market, and the second load needs it set again.
    gTipoMercado = QStringLiteral("O");
    fixture.open();
    QCOMPARE(fixture.window->frameGeometry().height(), height);
}

void TestMainWindow::portInUseEndsTheProgramWithoutExit()
{
    MarketSession fixture;
    QUdpSocket other;
    // Another socket holds the session port before the window loads, as a second running copy of
    // the program would.
    QVERIFY(other.bind(QHostAddress::Any, quint16(gPuerto1)));
    FrmOBRIXMenu *window = fixture.open();
    QCOMPARE(fixture.messages->texts(), QStringList{QStringLiteral("Existe una Aplicación Activa ...Verifique")});
    QCOMPARE(gError, QStringLiteral("S"));
    QVERIFY(!window->SalidaNormal);
    // The failed load leaves the window in place with gError at S. The end of the program is
    // awaited only after the window has been made active, and it must come without message 31 and
    // without showing the selection.
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(fixture.messages->programEnds(), 1);
    QTRY_VERIFY(!fixture.window);
    QVERIFY(fixture.sessionMessages(31).isEmpty());
    QVERIFY(!fixture.selection->isVisible());
}

void TestMainWindow::layoutFollowsTheScreen()
{
    MarketSession fixture;
    FrmOBRIXMenu *window = fixture.open();
    const int screenTwips = ui::pixelsToTwips(window->screen()->availableGeometry().width());
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    // The frame, not the client, spans the screen. To the pixel: 12404 twips are no whole number
    // of pixels.
    QVERIFY(std::abs(ui::pixelsToTwips(window->frameGeometry().width()) - std::max(screenTwips, 12404)) < 15);
    // QRect::right() is the last column inside the rectangle, so a bar flush with the window's
    // edge still passes the strict comparison.
    QVERIFY(window->SmartMenuBar->geometry().right() < window->width());
    QVERIFY(window->SmartStatusBar->geometry().right() < window->width());
    // Asks for far less height than the layout needs. The window must hold its minimum of 2340
    // twips, so that the log still begins below the menu bar and ends above the status bar.
    window->resize(window->width(), 50);
    QVERIFY(ui::pixelsToTwips(window->frameGeometry().height()) >= 2340 - 15);
    QCOMPARE(window->blog->y(), ui::twipsToPixels(690));
    QVERIFY(window->blog->geometry().bottom() < window->SmartStatusBar->geometry().top());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
