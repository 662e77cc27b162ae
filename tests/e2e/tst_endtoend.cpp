// The real terminal on a real desktop: DUD2 under Xvfb with openbox, talking to the exchange
// simulator, driven by keys as an operator drives it, from the sign-on to the end of the program.

#include "tests/e2e/processend.h"
#include "tests/e2e/roadsupport.h"
#include "tests/e2e/x11session.h"
#include "tests/support/businessdays.h"
#include "tests/support/recordfields.h"
#include "tests/support/simulator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using e2e::binary;
using e2e::kWindowMs;
using e2e::runTool;
using e2e::WindowId;
using e2e::WindowPlace;
using namespace e2e::titles;

namespace {

// xdotool's patterns stay in ASCII: how it reads a title beyond that depends on its locale (the
// windows several roads meet are in e2e::titles).
const QString kPasswordChange = QStringLiteral("Cambio de Clave de Acceso$");
const QString kNearAuction = QStringLiteral("^KAV - Ofertas Pr.+ximas a Subasta - Mercado Primario-Secundario$");
const QString kClosedOperations = QStringLiteral("^Mercado Primario-Secundario - KAV - Operaciones Cerradas$");
const QString kStandInOrder = QStringLiteral("^Orden de prueba ");
const QString kIssueList = QStringLiteral("^KAV - Emisiones inscritas en KORD$");
const QString kIssueSearch = QStringLiteral("^KAV Parametros de Busqueda$");
const QString kIssueDetail = QStringLiteral("^KAV - Detalle de la Emisi.+n$");
const QString kIndividualTitle =
    QStringLiteral("^KAV - Ingreso de Titulos Individuales - Mercado Primario-Secundario$");

// The issue list's command bar, as it is laid out: its left edge 2700 twips from the window's
// right edge and its top 900 twips above the bottom; the items have no keys, so the operator
// clicks them. The offsets are those of the items' middles.
constexpr int kIssueBarOffset = 180; // pixels
constexpr int kIssueBarTop = 60;
constexpr int kDetailItemMiddle = 30;
constexpr int kFilterItemMiddle = 85;
// The previous-offer administration's grid: the row the new previous offer takes (the fifth of
// the house's pending offers), in pixels from the window's top.
constexpr int kPrevOffTickY = 96;
constexpr int kPrevOffTickRight = 10;  // the mark's box, the last column, cut at the right edge
constexpr int kPrevOffMarkWhole = 870; // the mark's box (at its cell's left) when the window shows the whole list
const QString kPurchase = QStringLiteral("^ KAV - MPrimario - Ingreso Compra Normal$");
const QString kSecondarySale = QStringLiteral("^KAV - MSecundario - Ingreso Venta Normal$");
const QString kPrimaryCross = QStringLiteral("^ KAV - MPrimario - Ingreso Operaci.+n Cruzada Cruce$");
const QString kNewClient = QStringLiteral("^Nuevo Cliente$");
const QString kAuctions = QStringLiteral("^Mercado Primario-Secundario - KAV - Subastas - Particiones - Pujas$");
const QString kSecondaryCross = QStringLiteral("^KAV - MSecundario - Ingreso Operaci.+n Cruzada Cruce$");
const QString kOfferBook = QStringLiteral("^KAV - Detalle de Compras - Mercado Primario-Secundario$");
const QString kRepoMainWindow = QStringLiteral("^KAV - Kavora \\(Mercado de Reporto\\)$");
const QString kRepoOrder = QStringLiteral("^KAV - VIdadeviz -  Ingreso de Oferta$");
const QString kBuyAdministration =
    QStringLiteral("^KAV - Administraci.+n de Ofertas de Compra - Mercado Primario-Secundario$");
const QString kSecondaryBuyModification = QStringLiteral("^KAV - MSecundario - Modificaci.+n Compra Normal$");
const QString kPreviousOffers = QStringLiteral("^KAV - Administraci.+n de Ofertas Previas - Mercado de Reporto$");
const QString kPreviousOfferTransfer = QStringLiteral("^KAV - Traslado de Ofertas Previas - Mercado de Reporto$");
// The transfer window's grid: the first row (OPER01's demo previous offer 3000), in pixels from
// the window's top; the list is wider than the window, so its horizontal scroll bar (its right
// arrow just above the record navigator at the grid's foot) brings the mark, the last column, to
// the right edge.
constexpr int kTransferTickY = 28;
constexpr int kTransferTickRight = 34;
constexpr int kTransferMarkUnscrolled = 888; // the mark's box when the window shows the whole list
constexpr int kTransferScrollArrowY = 410;
constexpr int kTransferScrollArrowRight = 8;
const QString kPreviousOfferEntry = QStringLiteral("Ingreso de Oferta Previa$");
const QString kAgreedPrices =
    QStringLiteral("^KAV - Administraci.+n de Precios Convenidos - Mercado Primario-Secundario$");
const QString kAgreedPurchase = QStringLiteral("^KAV - MSecundario - Ingreso Compra Precios Convenidos$");
const QString kSellAdministration =
    QStringLiteral("^KAV - Administraci.+n de Ofertas de Venta - Mercado Primario-Secundario$");
const QString kPrimaryOrder = QStringLiteral("KAV - MPrimario - ");
const QString kPreviousOfferConsultation = QStringLiteral("^KAV - Consulta de Ofertas Previas - Mercado de Reporto$");
const QString kConsultationHelp = QStringLiteral("^KAV - Consulta de Ofertas Previas$");
const QString kMonitor = QStringLiteral("^Estado de conexion DUD2$");
const QString kTrayPanel = QStringLiteral("^panel$"); // trayer's notification area
const QString kHelp = QStringLiteral("^KAV - Ayuda$");

QString describe(const WindowPlace &place)
{
    const QRect frame = place.frame();
    return QStringLiteral("client %1,%2 %3x%4, frame %5,%6 %7x%8")
        .arg(place.client.x())
        .arg(place.client.y())
        .arg(place.client.width())
        .arg(place.client.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// The selected row of a list in a screenshot: the first run of the selection's blue down one
// column of pixels, as its top and height; nothing when no row there is selected.
std::optional<std::pair<int, int>> highlightedBand(const QImage &image, int x = 0)
{
    if (image.isNull() || x >= image.width())
        return std::nullopt;
    const auto isHighlight = [](QColor pixel) {
        return pixel.blue() > 170 && pixel.red() < 90 && pixel.green() > 110 && pixel.green() < 170;
    };
    int top = -1;
    for (int y = 0; y < image.height(); ++y) {
        const bool highlighted = isHighlight(image.pixelColor(x, y));
        if (highlighted && top < 0)
            top = y;
        else if (!highlighted && top >= 0)
            return std::pair(top, y - top);
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> highlightedBand(const QString &screenshot, int x)
{
    return highlightedBand(QImage(screenshot), x);
}

// The main window's menu bar in its picture, in pixels: the row of the menus, where the first menu
// ("Pizarras") ends, and a point inside the fourth ("Ayuda", the last before "Salir").
constexpr int kMenuBarRow = 20;
constexpr int kFirstMenuEnd = 60;
constexpr int kExitMenuAfter = 300;

// A date as the test's plain SQLite connection reads it back: ISO text, perhaps with a time.
QDate dayOf(const QVariant &stored)
{
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void operatorSessionFromSignOnToExit();
    void keyboardAloneLeavesTheMarket();
    void operatorBuysOnAPrimaryOffer();
    void secondaryBuyOfABoardOffer();
    void readOnlyUserTakesNoOffer();
    void offerBookListsTheLevelsOffers();
    void secondaryCrossHeldToThePriceBand();
    void repoOfferOpensTheRepoWindow();
    void lookupsAndMarketListsAsAnOperatorMeetsThem();
    void primaryCrossOutsideAndInsideTheCrossTerms();
    void newClientServesThePrimaryOrder();
    void operatorSelectsTheAuctionInProcess();
    void operatorPartitionsAndBidsOnTheAuctionInProcess();
    void operatorWithdrawsAndModifiesHisOffers();
    void commandsActOnTheHighlightedOffer();
    void boardKeepsTheChosenRowThroughANotification();
    void auctionListKeepsTheAuctionChosenWithTheMouse();
    void auctionMarksTickedByKeysAlone();
    void boardsFirstDownMovesItsRow();
    void offerBookMarkedWithSpaceTakesTheOffer();
    void mainMenuOpensFromTheBoard();
    void repoSaleAgainstAnOfferReachesTheExchange();
    void offerBookTakesAMarkedOffer();
    void previousOfferEnteredMarkedAndDeleted();
    void previousOfferMarkedAndTransferred();
    void primaryFinishClosesTheOrderWindowOfTheAdministration();
    void offerAdministrationOpensWholeAtItsSize();
    void newSecondaryOrderTakesTheIssueTypedAtOnce();
    void altWithALetterTypesNothingInAnOrderWindow();
    void altWithALetterTypesNothingInThePasswordChange();
    void tabLeavesTheOfferBooksEmptyAccount();
    // Last: the book changes the demo's orders for good.
    void agreedPriceSaleConfirmedAndAnotherRejected();
    void theExchangesBookListsANewOrder();
    void orderAfterTheExchangeRestartedIsTaken();
    void consultationOfPreviousOffersOpensItsOwnHelp();
    void monitorWindowHasATitleAndNoButtons();
    void consultationUserChangesNoClient();
    void overlongNewPasswordIsRefusedWhole();
    void validityTypedAsDigitsIsADate();
    void exportWithNoSpreadsheetProgramIsKept();
    void closedOperationsGroupedByADiagonalDrag();
    void windowsOpenInsideTheWorkArea_data();
    void windowsOpenInsideTheWorkArea();
    // After every other road: it moves the server's day on.
    void demoOfAnEarlierDayModifiesAnOfferOfToday();
    void cleanupTestCase();

private:
    void prepareDataFolder();
    void createDemoForABusinessDay(const QString &settings);
    void pointDatabaseAtTheSimulator();
    // The server's clock stands on that day, at the present time of day.
    void pinServerClock(const QDate &day);
    // Swaps the road's simulator for one that keeps its book on the road's database.
    std::unique_ptr<testing::Simulator> startTheBook();
    int pendingBuysOfOper01();
    // Runs one statement on the road's database; the first value of its first row, if any.
    QVariant onTheDatabase(const QString &sql, const QVariantList &values = {});
    QProcess *startTerminal(const QString &program = binary("DUD2"));
    void marketListsOpenFromTheMenu(WindowId mainWindow);
    void clientPickerFillsTheOrderWindow(WindowId order);
    void issueListFillsTheOrderWindow(WindowId order);
    void issueSearchAndDetailOpenFromTheList(WindowId order);
    void individualTitleGoesToTheOrderWindow(WindowId order);
    QPoint issueBarItem(WindowId list, int middle) const;
    void signOn(const QString &user = QStringLiteral("OPER01"), const QString &password = QStringLiteral("Demo2026a"));
    void takeOfferForAPickedClient(WindowId order);
    void doubleClickBestSecondarySale(WindowId board);
    void bookTakesTheBuyOfHouseTwosSale(WindowId board, const QString &screenshot);
    QList<testing::JournalEntry> signalsSince(int before) const;
    QVariantList previousOffer(const QString &condition) const;
    std::optional<WindowId> doubleClickRepoOffer(int rowY, QProcess **terminal, WindowId *selection,
                                                 WindowId *mainWindow);
    void enterPrimarySecondaryMarket(WindowId *mainWindow, const QString &screenshot);
    void startInTheMarket(QProcess **terminal, WindowId *mainWindow, const QString &screenshot);
    void openBoard(WindowId mainWindow, WindowId *board);
    // Alt+P ("Pizarras") from the window given, Down to the menu's item and Enter: the window the
    // item opens, once it is shown.
    std::optional<WindowId> openFromTheBoardsMenu(WindowId from, int itemsDown, const QString &title);
    void priceChangeReachesTheBoard(WindowId board);
    // Waits until the window no longer looks as it did in `before`; the screenshot it took last.
    QImage waitForAChange(WindowId window, const QImage &before, const QString &screenshot);
    // One notification from the exchange's address to the terminal's port, as docs/demo.md sends it.
    void notifyTheTerminal(const QString &datagram);
    // A pending order entered beside one of the road's: a copy of `from` under another number,
    // at another price when one is given. False when the database refused it.
    bool copyOrder(int from, int to, std::optional<double> price = std::nullopt);
    // The top of the list's highlight once it has left `top` (the screenshot read down column x);
    // nothing when it stays there.
    std::optional<int> waitForTheHighlightToMove(WindowId window, int x, int top, const QString &screenshot);
    void passwordChangeOpensBelowTheMainWindow(WindowId mainWindow);
    void leaveMarket(WindowId mainWindow, const QString &mainWindowTitle = kMainWindow);
    void secondTerminalLeavesTheFirstAlone(WindowId mainWindow);
    void signOff();
    void buyOnHouseTwosOffer(WindowId board);
    void checkOrderAtTheExchange();
    void purchaseWithoutClientIsRefused(WindowId board);
    void checkJournalAndLog();
    void createClientFromTheMenu(WindowId mainWindow);
    void buyForTheNewClient(WindowId board);
    void checkWindowPlacement(const WindowPlace &mainWindow, const WindowPlace &board,
                              const WindowPlace &mainWindowAgain);
    void endEverythingStarted();
    // The desktop the road's terminals open on: the one running, or a new display as given.
    void useDesktop(const e2e::Desktop &desktop);
    // The window's place once the window manager has framed it inside the area, or the last one
    // seen when the time is up.
    std::optional<WindowPlace> placeInside(WindowId window, const QRect &area) const;
    std::optional<bool> crossIssuesArePlacedOnABusinessDay();
    // The records of one messaging function (the orders by default) since that journal entry.
    QList<testing::JournalEntry> ordersSince(int journalEntries,
                                             const QString &function = QStringLiteral("enviar_orden")) const;
    std::optional<WindowPlace> placeBelow(WindowId window, const WindowPlace &mainPlace) const;
    std::optional<WindowPlace> waitForFrame(WindowId window, const QRect &screen, const QSize &size) const;
    QString shot(const QString &name, std::optional<WindowId> window = std::nullopt);
    // What is on the screen and which terminals run, for a failure's message.
    QByteArray situation(const char *what) const;
    QStringList boxesShown() const;

    QTemporaryDir m_data;
    QTemporaryDir m_runtime; // the terminals' runtime folder: they meet no other terminal
    QTemporaryDir m_home;
    QProcessEnvironment m_roadEnvironment; // what one road sets for its terminals besides
    std::unique_ptr<testing::Simulator> m_simulator;
    quint16 m_notificationPort = 0;
    e2e::X11Session m_desktop;
    QList<QProcess *> m_terminals;
    QString m_screenshots;
    QDate m_demoDay; // the server's day, pinned for the whole run
};

void TestEndToEnd::initTestCase()
{
    const QString backend = qEnvironmentVariable("DUD2_TEST_BACKEND", QStringLiteral("sqlite"));
    if (backend != QLatin1String("sqlite"))
        QSKIP("the desktop run uses the demo's SQLite database; it runs in the SQLite pass");
    if (const QString reason = e2e::X11Session::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    QVERIFY(m_data.isValid() && m_runtime.isValid() && m_home.isValid());
    m_screenshots = QStringLiteral(DUD2_E2E_SCREENSHOTS);
    QDir(m_screenshots).removeRecursively();
    QVERIFY(QDir().mkpath(m_screenshots));

    // The ports the simulator took are free on TCP; the terminal also binds the order port's
    // number on UDP for the notifications.
    for (int attempt = 0; attempt < 5 && !m_notificationPort; ++attempt) {
        m_simulator = std::make_unique<testing::Simulator>();
        QVERIFY(m_simulator->isRunning());
        // The auction window listens on the session port's number.
        if (e2e::udpPortIsFree(m_simulator->port(1)) && e2e::udpPortIsFree(m_simulator->port(0)))
            m_notificationPort = m_simulator->port(1);
    }
    QVERIFY(m_notificationPort != 0);
    prepareDataFolder();
    QString error;
    QVERIFY2(m_desktop.start(60000, &error), qPrintable(error));
}

// Each road starts on a clean desktop, even when the road before failed midway and left its
// terminal behind.
void TestEndToEnd::init()
{
    endEverythingStarted();
    m_roadEnvironment.clear();
    useDesktop(e2e::Desktop());
}

void TestEndToEnd::cleanupTestCase()
{
    endEverythingStarted();
    m_desktop.stop();
    m_simulator.reset();
}

// The demo's files, made by the demo's own tool, in a folder of the test's.
void TestEndToEnd::prepareDataFolder()
{
    const QString settings = m_data.filePath(QStringLiteral("dud2.ini"));
    QString output;
    QVERIFY2(runTool(binary("dud2-dbtool"),
                     {QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--sqlite"),
                      QStringLiteral("demo.db"), QStringLiteral("--program-folder"), QStringLiteral(".")},
                     &output),
             qPrintable(output));
    createDemoForABusinessDay(settings);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(
        runTool(binary("dud2-dbtool"), {QStringLiteral("locallog"), QStringLiteral("--settings"), settings}, &output),
        qPrintable(output));
    QVERIFY(e2e::copyHelpPages(m_data.path()));
    QVERIFY(e2e::writeRegistries(m_data.path()));
    pointDatabaseAtTheSimulator();
}

// The demo is made for the first day from today on which the dates its offers give (settlement,
// repurchase, validity) are business days of its own calendar, and the server's clock stays on
// that day, so that no road meets a weekend or a holiday whatever day the suite runs.
void TestEndToEnd::createDemoForABusinessDay(const QString &settings)
{
    const QStringList create{QStringLiteral("create"), QStringLiteral("--settings"), settings,
                             QStringLiteral("--demo")};
    QString output;
    QVERIFY2(runTool(binary("dud2-dbtool"), create, &output), qPrintable(output));
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
    database.setDatabaseName(m_data.filePath(QStringLiteral("demo.db")));
    QVERIFY(database.open());
    const QDate madeFor = dayOf(onTheDatabase(QStringLiteral("SELECT MAX(tqx_fecha) FROM tqx_demo_dia")));
    QVERIFY(database.open());
    // Besides the demo's own days: the earlier day's road moves the server two days on, and the
    // previous-offer road types a settlement of 1 and a term of 7.
    m_demoDay = e2e::firstDayServingTheDemo(database, madeFor, {2, 1 + 7});
    database.close();
    QVERIFY2(m_demoDay.isValid(), qPrintable(QStringLiteral("the demo of %1: its offers or calendar cannot be read")
                                                 .arg(madeFor.toString(Qt::ISODate))));
    if (m_demoDay != madeFor) {
        QVERIFY2(runTool(binary("dud2-dbtool"),
                         create + QStringList{QStringLiteral("--replace"), QStringLiteral("--day"),
                                              m_demoDay.toString(Qt::ISODate)},
                         &output),
                 qPrintable(output));
    }
    pinServerClock(m_demoDay);
}

void TestEndToEnd::pinServerClock(const QDate &day)
{
    onTheDatabase(QStringLiteral("DELETE FROM tqx_reloj"));
    onTheDatabase(QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"),
                  {QDateTime(day, QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    QCOMPARE(dayOf(onTheDatabase(QStringLiteral("SELECT fijo FROM tqx_reloj"))), day);
}

void TestEndToEnd::pointDatabaseAtTheSimulator()
{
    const QString connection = QStringLiteral("e2e");
    QSqlDatabase database = QSqlDatabase::contains(connection)
                                ? QSqlDatabase::database(connection, false)
                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    database.setDatabaseName(m_data.filePath(QStringLiteral("demo.db")));
    QVERIFY(database.open());
    QSqlQuery update(database);
    update.prepare(
        QStringLiteral("UPDATE tqx_ip_server SET tqx_port_0 = ?, tqx_port_1 = ?, tqx_port_2 = ?, tqx_puerto = ?"));
    for (quint16 port : {m_simulator->port(0), m_simulator->port(1), m_simulator->port(2), m_simulator->checkPort()})
        update.addBindValue(int(port));
    QVERIFY2(update.exec(), qPrintable(update.lastError().text()));
    database.close();
}

QProcess *TestEndToEnd::startTerminal(const QString &program)
{
    e2e::TerminalFiles files = e2e::TerminalFiles::inFolder(m_data.path());
    files.boxAnswers = m_data.filePath(QStringLiteral("answers.txt"));
    files.runtime = m_runtime.path();
    files.configHome = m_home.filePath(QStringLiteral("config"));
    auto *terminal = new QProcess(this);
    m_desktop.prepareTerminal(*terminal, files, m_roadEnvironment);
    terminal->start(program, {});
    m_terminals << terminal;
    return terminal;
}

QString TestEndToEnd::shot(const QString &name, std::optional<WindowId> window)
{
    return e2e::shot(m_desktop, m_screenshots, name, window);
}

QByteArray TestEndToEnd::situation(const char *what) const
{
    return e2e::situation(what, m_desktop, m_terminals, boxesShown());
}

QStringList TestEndToEnd::boxesShown() const
{
    return e2e::boxesShown(m_data.filePath(QStringLiteral("boxes.log")));
}

// ---- the operator's road ----------------------------------------------------------------------

void TestEndToEnd::operatorSessionFromSignOnToExit()
{
    QProcess *first = startTerminal();
    QVERIFY(first->waitForStarted());
    STEP(signOn());
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("03-main-window")));
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    // The board is placed once more when the window manager has framed it: its place counts
    // once that has happened.
    std::optional<WindowPlace> boardPlace;
    const auto boardSettled = [&] {
        boardPlace = m_desktop.placeOf(board);
        return boardPlace && !boardPlace->frameExtents.isNull() &&
               boardPlace->frame().top() > mainPlace->frame().bottom();
    };
    // On a timeout the placement check below says what went wrong.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(boardSettled, kWindowMs);
    QVERIFY(boardPlace);
    STEP(priceChangeReachesTheBoard(board));
    STEP(passwordChangeOpensBelowTheMainWindow(mainWindow));
    STEP(secondTerminalLeavesTheFirstAlone(mainWindow));
    STEP(leaveMarket(mainWindow));

    // A second session of the same sign-on: the main window comes back as it was saved.
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("08-main-window-second-session")));
    const std::optional<WindowPlace> mainPlaceAgain = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlaceAgain);
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*first, kWindowMs), situation("the terminal did not end after the sign-off").constData());
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);

    qInfo("main window: %s", qPrintable(describe(*mainPlace)));
    qInfo("board: %s", qPrintable(describe(*boardPlace)));
    qInfo("main window at the second session: %s", qPrintable(describe(*mainPlaceAgain)));
    STEP(checkWindowPlacement(*mainPlace, *boardPlace, *mainPlaceAgain));
    STEP(checkJournalAndLog());
    QCOMPARE(boxesShown(), QStringList()); // the whole road without a single message box
}

// Alt alone takes the keys to the menu bar; the arrows reach "Salir", which has no underlined
// letter; Enter opens it and Enter chooses "Salida": the market selection comes back.
void TestEndToEnd::keyboardAloneLeavesTheMarket()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("03c-main-window-keyboard")));
    QVERIFY(m_desktop.activate(mainWindow));
    // The menu bar's row of the window's picture: where the highlight of the chosen menu starts.
    const auto highlightStart = [&](const QString &name) -> std::optional<int> {
        const QImage picture(shot(name, mainWindow));
        for (int x = 0; x < picture.width(); ++x)
            if (highlightedBand(picture.copy(x, 0, 1, kMenuBarRow)))
                return x;
        return std::nullopt;
    };
    QVERIFY(m_desktop.keys({QStringLiteral("alt")}));
    const std::optional<int> first = highlightStart(QStringLiteral("03d-menu-bar-by-alt"));
    QVERIFY2(first && *first < kFirstMenuEnd, "Alt alone highlights no menu of the bar");
    // Pizarras, Aplicaciones, Mantenimientos, Ayuda, Salir
    QVERIFY(m_desktop.keys(
        {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right")}));
    const std::optional<int> exitMenu = highlightStart(QStringLiteral("03e-exit-menu-highlighted"));
    QVERIFY2(exitMenu && *exitMenu > kExitMenuAfter, "the arrows show no highlight on \"Salir\"");
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    shot(QStringLiteral("03f-exit-menu-open"));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMainWindow, kWindowMs), situation("the main window stayed open").constData());
    QVERIFY(m_desktop.waitForWindow(kMarketSelection, kWindowMs));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end after the sign-off").constData());
    QCOMPARE(terminal->exitCode(), 0);
}

// The lookups and the market lists on the real desktop, opened as an operator opens them: the
// lists from the main window's menu, the lookups by the keys of an order window that the board's
// F2 opens. That order window is a stand-in (the terminal with one more window-table line): its
// title shows what the lookups wrote into it, and the run waits for the title.
void TestEndToEnd::lookupsAndMarketListsAsAnOperatorMeetsThem()
{
    const QStringList boxesBefore = boxesShown();
    QProcess *terminal = startTerminal(QStringLiteral(DUD2_E2E_STANDINS));
    QVERIFY(terminal->waitForStarted());
    STEP(signOn());
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("10-main-window-lookups")));
    STEP(marketListsOpenFromTheMenu(mainWindow));

    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F2")}));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kStandInOrder, kWindowMs);
    QVERIFY2(order, situation("the board's F2 opened no order window").constData());
    STEP(clientPickerFillsTheOrderWindow(*order));
    STEP(issueListFillsTheOrderWindow(*order));
    STEP(issueSearchAndDetailOpenFromTheList(*order));
    STEP(individualTitleGoesToTheOrderWindow(*order));
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kStandInOrder, kWindowMs), situation("the order window stayed").constData());

    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end after the sign-off").constData());
    QCOMPARE(terminal->exitCode(), 0);
    QCOMPARE(boxesShown(), boxesBefore); // no refusal, no error on the whole road
}

// Pizarras > Próximas a Subasta and Pizarras > Cerradas: each opens, refreshes on F5 and closes
// on Esc; the near-auction list stands below the main window while the board is closed.
void TestEndToEnd::marketListsOpenFromTheMenu(WindowId mainWindow)
{
    std::optional<WindowId> list = openFromTheBoardsMenu(mainWindow, 1, kNearAuction);
    QVERIFY2(list, situation("the near-auction list did not appear").constData());
    // The list is placed again once the window manager has framed it: wait for that place.
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    const std::optional<WindowPlace> place = placeBelow(*list, *mainPlace);
    QVERIFY(place);
    shot(QStringLiteral("11-near-auction"));
    QVERIFY2(place->frame().top() >= mainPlace->frame().bottom() + 1,
             qPrintable(QStringLiteral("list: %1; main window: %2").arg(describe(*place), describe(*mainPlace))));
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("F5"), QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kNearAuction, kWindowMs), situation("Esc left the list open").constData());

    list = openFromTheBoardsMenu(mainWindow, 3, kClosedOperations);
    QVERIFY2(list, situation("the closed operations did not appear").constData());
    shot(QStringLiteral("12-closed-operations"));
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("F5"), QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClosedOperations, kWindowMs), situation("Esc left the list open").constData());
}

// F9 in the client code: Enter in the search box lists the house's accounts and moves on to the
// grid, where Enter chooses the first: client 010001, own account, correlative 1.
void TestEndToEnd::clientPickerFillsTheOrderWindow(WindowId order)
{
    QVERIFY(m_desktop.activate(order));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("F9")}));
    const std::optional<WindowId> picker = m_desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 opened no client picker").constData());
    QVERIFY(m_desktop.activate(*picker));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    shot(QStringLiteral("13-client-picker"));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the choice left the picker").constData());
    QVERIFY2(m_desktop.waitForWindow(kStandInOrder + QStringLiteral(".*CODCLI=010001 CODSEC=01 CTACOD=1 validado=S"),
                                     kWindowMs),
             situation("the chosen client is not in the order window").constData());
}

// F9 in the issue field: a search text typed in lower case finds the issue; Enter in the grid
// writes it into the order window.
void TestEndToEnd::issueListFillsTheOrderWindow(WindowId order)
{
    QVERIFY(m_desktop.activate(order));
    QVERIFY(m_desktop.keys({QStringLiteral("shift+Tab"), QStringLiteral("F9")}));
    const std::optional<WindowId> list = m_desktop.waitForWindow(kIssueList, kWindowMs);
    QVERIFY2(list, situation("F9 opened no issue list").constData());
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.type(QStringLiteral("be2031")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    shot(QStringLiteral("14-issue-list"));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kIssueList, kWindowMs), situation("the choice left the list").constData());
    QVERIFY2(m_desktop.waitForWindow(kStandInOrder + QStringLiteral("VALORX=BE2031A "), kWindowMs),
             situation("the chosen issue is not in the order window").constData());
}

// The list's "Detalle" shows the current issue and Esc closes it; "Filtro" opens the search
// dialog, which searches on Enter and closes; Esc closes the list, the issue field as it was.
void TestEndToEnd::issueSearchAndDetailOpenFromTheList(WindowId order)
{
    QVERIFY(m_desktop.activate(order));
    QVERIFY(m_desktop.keys({QStringLiteral("F9")}));
    const std::optional<WindowId> list = m_desktop.waitForWindow(kIssueList, kWindowMs);
    QVERIFY2(list, situation("F9 opened no issue list").constData());
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.click(*list, issueBarItem(*list, kDetailItemMiddle)));
    const std::optional<WindowId> detail = m_desktop.waitForWindow(kIssueDetail, kWindowMs);
    QVERIFY2(detail, situation("Detalle opened no issue detail").constData());
    shot(QStringLiteral("15-issue-detail"));
    QVERIFY(m_desktop.activate(*detail));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kIssueDetail, kWindowMs), situation("Esc left the detail open").constData());

    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.click(*list, issueBarItem(*list, kFilterItemMiddle)));
    const std::optional<WindowId> search = m_desktop.waitForWindow(kIssueSearch, kWindowMs);
    QVERIFY2(search, situation("Filtro opened no search dialog").constData());
    QVERIFY(m_desktop.activate(*search));
    // "Renta Fija", then the text: Enter searches and closes the dialog.
    QVERIFY(m_desktop.keys({QStringLiteral("Down"), QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("be")));
    shot(QStringLiteral("16-issue-search"));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kIssueSearch, kWindowMs), situation("Enter left the dialog open").constData());
    shot(QStringLiteral("17-issue-list-after-search"));
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kIssueList, kWindowMs), situation("Esc left the list open").constData());
    QVERIFY(m_desktop.windows(kStandInOrder + QStringLiteral("VALORX=BE2031A ")).contains(order));
}

// The order window's detail of an individual title: the maturity, Enter, the rate, Enter, the
// period, and F10 accepts them into the order window.
void TestEndToEnd::individualTitleGoesToTheOrderWindow(WindowId order)
{
    QVERIFY(m_desktop.activate(order));
    QVERIFY(m_desktop.keys({QStringLiteral("F4")}));
    const std::optional<WindowId> detail = m_desktop.waitForWindow(kIndividualTitle, kWindowMs);
    QVERIFY2(detail, situation("the individual title's detail did not appear").constData());
    QVERIFY(m_desktop.activate(*detail));
    QVERIFY(m_desktop.type(QStringLiteral("31/12/2030")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.type(QStringLiteral("5")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.type(QStringLiteral("6")));
    shot(QStringLiteral("18-individual-title"));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kIndividualTitle, kWindowMs), situation("F10 left the detail open").constData());
    QVERIFY2(m_desktop.waitForWindow(kStandInOrder + QStringLiteral(".*F_VENT=31/12/2030$"), kWindowMs),
             situation("the title's maturity is not in the order window").constData());
}

QPoint TestEndToEnd::issueBarItem(WindowId list, int middle) const
{
    const std::optional<WindowPlace> place = m_desktop.placeOf(list);
    if (!place)
        return {};
    return {place->client.width() - kIssueBarOffset + middle, place->client.height() - kIssueBarTop + 14};
}

// On the board, the operator of house 01 double clicks house 02's primary sale 1002 of BE2031A,
// types the amount and sends the purchase with F10: the exchange accepts it, the window closes.
void TestEndToEnd::operatorBuysOnAPrimaryOffer()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("09-main-window-for-the-order")));
    WindowId board = 0;
    if (!QTest::currentTestFailed())
        openBoard(mainWindow, &board);
    if (!QTest::currentTestFailed())
        buyOnHouseTwosOffer(board);
    if (QTest::currentTestFailed())
        return;
    checkOrderAtTheExchange();
    if (QTest::currentTestFailed())
        return;
    purchaseWithoutClientIsRefused(board);
    if (QTest::currentTestFailed())
        return;
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(terminal->exitCode(), 0);
}

void TestEndToEnd::buyOnHouseTwosOffer(WindowId board)
{
    const std::optional<WindowPlace> place = m_desktop.placeOf(board);
    QVERIFY(place);
    // The board's fourth row (P, T+3, BE2031A at 99.25), its sell price cell.
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(508, 137), 2));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPurchase, kWindowMs);
    QVERIFY2(order, situation("the purchase window did not appear").constData());
    const std::optional<WindowPlace> orderPlace = m_desktop.placeOf(*order);
    QVERIFY(orderPlace);
    qInfo("purchase window: %s", qPrintable(describe(*orderPlace)));
    // The amount field; the client from the picker with F9 in the client field; then F10.
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.click(*order, QPoint(150, 178)));
    QVERIFY(m_desktop.type(QStringLiteral("100000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("F9")}));
    const std::optional<WindowId> picker = m_desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 in the client field opened no client picker").constData());
    QVERIFY(m_desktop.activate(*picker));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the choice left the picker").constData());
    shot(QStringLiteral("10-purchase-window"), *order);
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPurchase, kWindowMs), situation("the purchase window stayed open").constData());
    QCOMPARE(boxesShown(), QStringList());
}

// The same purchase with no client and no sector: the whole-order check refuses it and nothing
// reaches the exchange; the window stays until it is closed.
void TestEndToEnd::purchaseWithoutClientIsRefused(WindowId board)
{
    const auto ordersSent = [this] {
        qsizetype sent = 0;
        for (const testing::JournalEntry &entry : m_simulator->journal())
            sent += entry.function == QLatin1String("enviar_orden") ? 1 : 0;
        return sent;
    };
    const qsizetype ordersBefore = ordersSent();
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(508, 137), 2));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPurchase, kWindowMs);
    QVERIFY2(order, situation("the purchase window did not appear again").constData());
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.click(*order, QPoint(150, 178)));
    QVERIFY(m_desktop.type(QStringLiteral("100000")));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QTRY_VERIFY_WITH_TIMEOUT(boxesShown().size() > boxesBefore, kWindowMs);
    QVERIFY2(boxesShown()
                 .value(boxesBefore)
                 .startsWith(QString::fromUtf8(
                     "A la oferta le falta ingresar el sector económico del cliente que Compra ...Verifique")),
             qPrintable(boxesShown().value(boxesBefore)));
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    QVERIFY(m_desktop.waitForWindow(kPurchase, kWindowMs));
    QCOMPARE(ordersSent(), ordersBefore);
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("F12")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPurchase, kWindowMs), situation("F12 left the window open").constData());
}

// Alt with a letter in the primary purchase window, which holds the keys while it is open: Alt+P
// and Alt+M in the amount and Alt+P in the client code type nothing and say nothing, and the
// order reaches the exchange with what the operator typed.
void TestEndToEnd::altWithALetterTypesNothingInAnOrderWindow()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("altkeys_1-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(508, 137), 2)); // P, T+3, BE2031A: house 02's sale at 99.25
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPurchase, kWindowMs);
    QVERIFY2(order, situation("the purchase window did not appear").constData());
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.click(*order, QPoint(150, 178))); // the amount
    QVERIFY(m_desktop.type(QStringLiteral("100000")));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+p"), QStringLiteral("alt+m")}));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("alt+p"), QStringLiteral("F9")}));
    const std::optional<WindowId> picker = m_desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 in the client field opened no client picker").constData());
    QVERIFY(m_desktop.activate(*picker));
    QVERIFY(m_desktop.keys({QStringLiteral("Return"), QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the choice left the picker").constData());
    shot(QStringLiteral("altkeys_2-purchase-after-alt-letters"), *order);
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPurchase, kWindowMs), situation("the purchase window stayed open").constData());
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    const QList<testing::JournalEntry> orders = ordersSince(before);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(testing::orderFields(orders[0].record, {"valnom"}), QByteArray("100000").leftJustified(15, ' '));
    QVERIFY2(orders[0].record.contains("010001"), orders[0].record.constData());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Alt+Y in the voluntary password change's current password types nothing: Enter then refuses
// the empty field in the window, and the server counts no wrong check of the user's password;
// the password typed next is the whole text, and it opens the second step.
void TestEndToEnd::altWithALetterTypesNothingInThePasswordChange()
{
    const QString failedChecks =
        QStringLiteral("SELECT COALESCE(SUM(seg_fallos), 0) FROM seg_intentos WHERE seg_codusu = ?");
    const QString user = QStringLiteral("OPER01");
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("altkeys_3-main-window")));
    const int failedBefore = onTheDatabase(failedChecks, {user}).toInt();
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> dialog = m_desktop.waitForWindow(kPasswordChange, kWindowMs);
    QVERIFY2(dialog, situation("the password change did not appear").constData());
    QVERIFY(m_desktop.activate(*dialog));
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Return")}));
    const auto answered = [&] { return boxesShown().size() > boxesBefore; };
    QVERIFY2(QTest::qWaitFor(answered, kWindowMs), situation("Enter on the current password said nothing").constData());
    QVERIFY2(boxesShown().value(boxesBefore).startsWith(QStringLiteral("Clave de acceso incorrecta\t")),
             qPrintable(boxesShown().mid(boxesBefore).join(u'\n')));
    QCOMPARE(onTheDatabase(failedChecks, {user}).toInt(), failedBefore);
    // The refusal gave the focus back to the current password: typed now, it opens the second
    // step, where Esc closes the change.
    QVERIFY(m_desktop.activate(*dialog));
    QVERIFY(m_desktop.type(QStringLiteral("Demo2026a")));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Return")}));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPasswordChange, kWindowMs),
             situation("the second step did not open, or Esc left it open").constData());
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    QCOMPARE(onTheDatabase(failedChecks, {user}).toInt(), 0);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The offer book to transfer of a secondary level opens with its client block empty: Tab from
// the client code goes through the sector and the three account boxes to the commission, where a
// letter typed is refused with the commission's own message.
void TestEndToEnd::tabLeavesTheOfferBooksEmptyAccount()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("altkeys_4-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    const std::optional<WindowId> book = e2e::openOfferBookToTransfer(m_desktop, board);
    QVERIFY2(book, situation("the sell-offer count opened no offer book to transfer").constData());
    const std::optional<WindowPlace> place = m_desktop.placeOf(*book);
    QVERIFY(place);
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.click(*book, QPoint(460, place->client.height() - 105))); // the client code
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                            QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("x")));
    const auto told = [&] { return boxesShown().size() > boxesBefore; };
    QVERIFY2(QTest::qWaitFor(told, kWindowMs), situation("the letter reached no number field").constData());
    shot(QStringLiteral("altkeys_5-offer-book-commission"), *book);
    QVERIFY2(boxesShown()
                 .value(boxesBefore)
                 .startsWith(QString::fromUtf8(
                     "El campo Comisión Casa admite solo números, con la coma entre miles ...Verifique")),
             qPrintable(boxesShown().mid(boxesBefore).join(u'\n')));
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kOfferBookTransfer, kWindowMs),
             situation("Esc left the offer book open").constData());
    QCOMPARE(ordersSince(before).size(), 0);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// OPER01 creates client 010099 of its own account with account 01-00099-01 in the client
// administration, and at once buys for it on the primary board: the client's code alone fills the
// order's account block, and the order carries it to the exchange.
void TestEndToEnd::newClientServesThePrimaryOrder()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("30-main-window-for-a-new-client")));
    STEP(createClientFromTheMenu(mainWindow));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    STEP(buyForTheNewClient(board));
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(terminal->exitCode(), 0);
}

// Mantenimientos > Información Auxiliar Cliente, "Nuevo" on the screen's bar; in the dialog the
// code, the sector (own account: the client part is the house's), Tab past the ten commissions to
// the correlative, the type, the add button, then F10.
void TestEndToEnd::createClientFromTheMenu(WindowId mainWindow)
{
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Return")}));
    const std::optional<WindowId> screen = m_desktop.waitForWindow(kClientAdministration, kWindowMs);
    QVERIFY2(screen, situation("the client administration did not appear").constData());
    QVERIFY(m_desktop.activate(*screen));
    QVERIFY(m_desktop.click(*screen, QPoint(22, 14)));
    const std::optional<WindowId> dialog = m_desktop.waitForWindow(kNewClient, kWindowMs);
    QVERIFY2(dialog, situation("Nuevo opened no client dialog").constData());
    QVERIFY(m_desktop.activate(*dialog));
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.type(QStringLiteral("010099")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("01")));
    QStringList toCorrelative(11, QStringLiteral("Tab"));
    QVERIFY(m_desktop.keys(toCorrelative));
    QVERIFY(m_desktop.type(QStringLiteral("99")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("01")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    shot(QStringLiteral("31-new-client"), *dialog);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QTRY_VERIFY_WITH_TIMEOUT(boxesShown().size() > boxesBefore, kWindowMs);
    QVERIFY2(boxesShown().value(boxesBefore).startsWith(QStringLiteral("Cliente creado satisfactoriamente")),
             qPrintable(boxesShown().join(QLatin1Char('\n'))));
    QVERIFY(m_desktop.activate(*dialog));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kNewClient, kWindowMs), situation("Esc left the dialog open").constData());
    QVERIFY(m_desktop.activate(*screen));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientAdministration, kWindowMs),
             situation("Esc left the client administration open").constData());

    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    QVERIFY(database.open());
    QSqlQuery rows(database);
    QVERIFY(rows.exec(QStringLiteral("SELECT tqx_codcas, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef "
                                     "FROM vqx_inform_cli WHERE tqx_codcli = '010099' AND tqx_codmer = 'p'")));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString() + rows.value(1).toString() + rows.value(2).toString(), QStringLiteral("010101"));
    QCOMPARE(rows.value(3).toInt(), 99);
    QCOMPARE(rows.value(4).toString() + rows.value(5).toString(), QStringLiteral("01S"));
    database.close();
}

// The board's fourth row (P, T+3, BE2031A at 99.25) as in the purchase road; the client code typed
// in the client field, then F10: the order record names the new client.
void TestEndToEnd::buyForTheNewClient(WindowId board)
{
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(508, 137), 2));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPurchase, kWindowMs);
    QVERIFY2(order, situation("the purchase window did not appear").constData());
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.click(*order, QPoint(150, 178)));
    QVERIFY(m_desktop.type(QStringLiteral("100000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("010099")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("32-purchase-for-the-new-client"), *order);
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPurchase, kWindowMs), situation("the purchase window stayed open").constData());
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    QList<testing::JournalEntry> orders;
    for (const testing::JournalEntry &entry : m_simulator->journal())
        if (entry.function == QLatin1String("enviar_orden"))
            orders << entry;
    QVERIFY(!orders.isEmpty());
    const QByteArray record = orders.last().record;
    // The client, and the own-account depository account beside it.
    QVERIFY2(testing::orderFields(record, {"codclc"}) == QByteArray("010099 "), record.constData());
    QVERIFY2(record.contains("01   99    01 "), record.constData());
}

// One order record on the order port, the purchase of offer 1002, accepted and logged.
void TestEndToEnd::checkOrderAtTheExchange()
{
    QList<testing::JournalEntry> orders;
    for (const testing::JournalEntry &entry : m_simulator->journal())
        if (entry.function == QLatin1String("enviar_orden"))
            orders << entry;
    QCOMPARE(orders.size(), 1);
    const testing::JournalEntry &order = orders.first();
    QCOMPARE(order.port, int(m_simulator->port(1)));
    QCOMPARE(order.reply, std::optional<int>(1));
    QCOMPARE(order.record.size(), 299);
    QCOMPARE(testing::orderFields(order.record, {"codusu"}), QByteArray("OPER01").leftJustified(21, ' '));
    QCOMPARE(testing::orderFields(order.record, {"codope"}), QByteArray("32 "));
    QCOMPARE(testing::orderFields(order.record, {"numord"}), QByteArray("1002   "));
    // The demo's orders are of the day it was made for: the server's.
    const QString demoDay = m_demoDay.toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(testing::orderFields(order.record, {"fecord"}), (demoDay + u' ').toLatin1());
    QCOMPARE(testing::orderFields(order.record, {"tipord", "codmer", "modneg"}), QByteArray("CpN"));
    // The client the picker gave, with its own-account depository account of house 01.
    QVERIFY2(order.record.contains("010001"), order.record.constData());

    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    QVERIFY(database.open());
    QSqlQuery rows(database);
    QVERIFY(rows.exec(QStringLiteral("SELECT tqx_suceso, tqx_tiplog, tqx_orilog FROM tqx_log_cliente "
                                     "WHERE tqx_suceso LIKE 'Ingreso de orden%'")));
    QVERIFY(rows.next());
    QVERIFY2(rows.value(0).toString().startsWith(
                 QStringLiteral(
                     "Ingreso de orden de compra de primario normal para calzar con orden de venta No 1002 del ") +
                 demoDay),
             qPrintable(rows.value(0).toString()));
    QCOMPARE(rows.value(1).toString(), QStringLiteral("1"));
    QCOMPARE(rows.value(2).toString(), QStringLiteral(" KAV - MPrimario - Ingreso Compra Normal"));
    QVERIFY(!rows.next());
    database.close();
}

// The operator double-clicks house 02's sell offer of BE2031A at 98.50 on the board (the first
// row's sell side) and accepts the buy with F10: one order reaches the exchange, the window closes.
void TestEndToEnd::secondaryBuyOfABoardOffer()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("09-main-window-for-an-order")));
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const int before = int(m_simulator->journal().size());
    STEP(doubleClickBestSecondarySale(board));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kSecondaryBuy, kWindowMs);
    QVERIFY2(order, situation("the secondary order window did not appear").constData());
    shot(QStringLiteral("10-secondary-buy"), *order);
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    const std::optional<WindowPlace> orderPlace = placeBelow(*order, *mainPlace);
    QVERIFY(orderPlace);
    QVERIFY2(orderPlace->frame().top() >= mainPlace->frame().bottom() + 1,
             qPrintable(QStringLiteral("order: %1; main window: %2").arg(describe(*orderPlace), describe(*mainPlace))));
    STEP(takeOfferForAPickedClient(*order));
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryBuy, kWindowMs),
             situation("the order window stayed open").constData());
    QList<testing::JournalEntry> orders;
    for (const testing::JournalEntry &entry : m_simulator->journal().mid(before)) {
        if (entry.function == QLatin1String("enviar_orden"))
            orders << entry;
    }
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].port, int(m_simulator->port(1)));
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("2  "));
    QCOMPARE(testing::orderFields(orders[0].record, {"tipord"}), QByteArray("C"));
    QCOMPARE(testing::orderFields(orders[0].record, {"codclb"}), QByteArray("01 ")); // the client's sector
    QCOMPARE(testing::orderFields(orders[0].record, {"codclc"}),
             QByteArray("010001 ")); // the client from the picker
    QCOMPARE(testing::orderFields(orders[0].record, {"precio"}), QByteArray("98.5").leftJustified(15, ' ')); // 1050's
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// OPER01 sells against the board's best secondary buy of BE2031A. In the validity he types the
// day as digits, and the field reads it as a date: the order goes with it. A day that does not
// exist is refused as he leaves the field, with the field's message, and the focus stays.
void TestEndToEnd::validityTypedAsDigitsIsADate()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("90-main-window-for-the-validity")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F2")}));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kSecondarySale, kWindowMs);
    shot(QStringLiteral("90-new-order"));
    QVERIFY2(order, situation("F2 opened no secondary order").constData());
    const qsizetype boxesBefore = boxesShown().size();
    const int before = int(m_simulator->journal().size());
    // The issue, T+2, the price and the amount; Tab then reaches the validity, open once the term
    // is accepted.
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.click(*order, QPoint(150, 75))); // the issue
    QVERIFY(m_desktop.type(QStringLiteral("BE2031A")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("2")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("98.5")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("300000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("31022026")));
    shot(QStringLiteral("91-validity-not-a-date"), *order);
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    const auto refused = [&] { return boxesShown().size() > boxesBefore; };
    QVERIFY2(QTest::qWaitFor(refused, kWindowMs), situation("the day that does not exist left the field").constData());
    QVERIFY2(boxesShown().at(boxesBefore).startsWith(QStringLiteral("La fecha ingresada no es v")),
             situation("another box than the field's").constData());
    // The focus stayed, on the text selected whole: the digits typed now replace it. The order is
    // valid for the server's day.
    QVERIFY(m_desktop.type(m_demoDay.toString(QStringLiteral("ddMMyyyy"))));
    shot(QStringLiteral("92-validity-typed-as-digits"), *order);
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("F9")}));
    const std::optional<WindowId> picker = m_desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 in the client opened no client picker").constData());
    QVERIFY(m_desktop.activate(*picker));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the choice left the picker").constData());
    QVERIFY(m_desktop.activate(*order));
    shot(QStringLiteral("93-sale-complete"), *order);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondarySale, kWindowMs), situation("the sale stayed open").constData());
    const QList<testing::JournalEntry> sent = ordersSince(before);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(testing::orderFields(sent[0].record, {"tipord"}), QByteArray("V"));
    QCOMPARE(testing::orderFields(sent[0].record, {"fecven"}),
             m_demoDay.toString(QStringLiteral("dd/MM/yyyy")).toLatin1().leftJustified(11, ' '));
    // The refusal, and nothing more.
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Pizarras > Cerradas on a desktop where no program opens a workbook (the desktop's opener finds
// none for .xlsx): "Excel" tells the operator so through the error routine, under the window's
// caption, and names the workbook, kept whole in his documents folder; the list stays as it was.
void TestEndToEnd::exportWithNoSpreadsheetProgramIsKept()
{
    // xdg-open itself, on a desktop that knows no program and no browser: folders of the road's own.
    const QString desktop = m_home.filePath(QStringLiteral("no-programs"));
    QVERIFY(QDir().mkpath(desktop + QStringLiteral("/data")) && QDir().mkpath(desktop + QStringLiteral("/config")));
    m_roadEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), desktop + QStringLiteral("/data"));
    m_roadEnvironment.insert(QStringLiteral("XDG_DATA_DIRS"), desktop + QStringLiteral("/data"));
    m_roadEnvironment.insert(QStringLiteral("XDG_CONFIG_DIRS"), desktop + QStringLiteral("/config"));
    m_roadEnvironment.insert(QStringLiteral("BROWSER"), desktop + QStringLiteral("/no-browser"));
    m_roadEnvironment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // The user's documents folder, in the test's home.
    const QString documents = m_home.filePath(QStringLiteral("Documentos"));
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    QFile userDirs(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    userDirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toLocal8Bit());
    userDirs.close();

    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("95-main-window-for-the-export")));
    const std::optional<WindowId> list = openFromTheBoardsMenu(mainWindow, 3, kClosedOperations);
    QVERIFY2(list, situation("the closed operations did not appear").constData());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.click(*list, QPoint(25, 354))); // "Excel"
    const auto told = [&] { return boxesShown().size() > boxesBefore; };
    QVERIFY2(QTest::qWaitFor(told, kWindowMs), situation("the failed export said nothing").constData());
    shot(QStringLiteral("96-export-kept"));
    const QString box = boxesShown().at(boxesBefore);
    QVERIFY2(box.contains(QStringLiteral("429")), qPrintable(box));
    const qsizetype start = box.indexOf(documents + u'/');
    const qsizetype end = box.indexOf(QStringLiteral(".xlsx"), start);
    QVERIFY2(start >= 0 && end > start, qPrintable(box));
    const QString workbook = box.mid(start, end + 5 - start);
    QVERIFY2(QFileInfo(workbook).isFile() && QFileInfo(workbook).size() > 0, qPrintable(workbook));
    QVERIFY(QFileInfo(workbook).fileName().startsWith(QStringLiteral("KAV Operaciones Cerradas")));
    // The list is still there, and Esc closes it as ever.
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClosedOperations, kWindowMs), situation("Esc left the list open").constData());
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Every window the operator opens with "Pizarras > Abrir Todas" (the board, the offers about to go
// to auction, the auctions), the main window and the help (F1) open with their frames, the window
// manager's decoration included, inside the work area: on a 1366x768 and a 1024x768 screen, with
// openbox (no panel) and with icewm, whose taskbar along the foot of the screen no window covers.
// The lists keep their places against each other wherever the screen leaves them room.
void TestEndToEnd::windowsOpenInsideTheWorkArea_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<e2e::Desktop::Manager>("manager");
    for (const QSize &screen : {QSize(1366, 768), QSize(1024, 768)}) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(size + QStringLiteral(" openbox"))) << screen << e2e::Desktop::Manager::Openbox;
        QTest::newRow(qPrintable(size + QStringLiteral(" icewm"))) << screen << e2e::Desktop::Manager::Icewm;
    }
}

void TestEndToEnd::windowsOpenInsideTheWorkArea()
{
    QFETCH(QSize, screen);
    QFETCH(e2e::Desktop::Manager, manager);
    const e2e::Desktop desktop{screen, manager};
    if (QStandardPaths::findExecutable(desktop.managerProgram()).isEmpty())
        QSKIP(qPrintable(desktop.managerProgram() + QStringLiteral(" is not installed (scripts/setup installs it)")));
    STEP(useDesktop(desktop));
    const std::optional<QRect> area = m_desktop.workArea();
    QVERIFY2(area && QRect(QPoint(0, 0), screen).contains(*area), "the window manager names no work area");
    if (manager == e2e::Desktop::Manager::Icewm)
        QVERIFY2(area->height() < screen.height(), "icewm's taskbar keeps no room");
    const QString name =
        QStringLiteral("%1x%2-%3").arg(screen.width()).arg(screen.height()).arg(desktop.managerProgram());
    const auto described = [&](const QString &window, const std::optional<WindowPlace> &place) {
        return QStringLiteral("%1 at %2x%3 with %4: %5 in the work area %6,%7 %8x%9")
            .arg(window)
            .arg(screen.width())
            .arg(screen.height())
            .arg(desktop.managerProgram(), place ? describe(*place) : QStringLiteral("not found"))
            .arg(area->x())
            .arg(area->y())
            .arg(area->width())
            .arg(area->height());
    };
    const auto inside = [&](const std::optional<WindowPlace> &place) {
        return place && !place->frameExtents.isNull() && area->contains(place->frame());
    };

    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("98-main-window-") + name));
    const std::optional<WindowPlace> mainPlace = placeInside(mainWindow, *area);
    QVERIFY2(inside(mainPlace), qPrintable(described(QStringLiteral("the main window"), mainPlace)));
    qInfo("%s", qPrintable(described(QStringLiteral("the main window"), mainPlace)));

    // Pizarras > Abrir Todas, the fifth item: the auctions come last and take the keys.
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(mainWindow, 4, kAuctions);
    QVERIFY2(auctions, situation("Abrir Todas opened no auctions").constData());
    const std::optional<WindowId> board = m_desktop.waitForWindow(kBoard, kWindowMs);
    const std::optional<WindowId> nearAuction = m_desktop.waitForWindow(kNearAuction, kWindowMs);
    QVERIFY2(board && nearAuction, situation("Abrir Todas left a list closed").constData());
    const std::pair<QString, WindowId> opened[] = {
        {QStringLiteral("the board"), *board},
        {QStringLiteral("the offers about to go to auction"), *nearAuction},
        {QStringLiteral("the auctions"), *auctions},
    };
    for (const auto &[window, id] : opened) {
        const std::optional<WindowPlace> place = placeInside(id, *area);
        QVERIFY2(inside(place), qPrintable(described(window, place)));
        qInfo("%s", qPrintable(described(window, place)));
    }
    // Where they fit, as the lists tile: the board right under the main window at its left edge,
    // the offers about to go to auction under the board (moved up as far as the screen's foot
    // asks), the auctions beside the board (moved in as far as its right edge asks), right under
    // the main window.
    const std::optional<WindowPlace> boardPlace = m_desktop.placeOf(*board);
    const std::optional<WindowPlace> nearAuctionPlace = m_desktop.placeOf(*nearAuction);
    const std::optional<WindowPlace> auctionsPlace = m_desktop.placeOf(*auctions);
    QVERIFY(boardPlace && nearAuctionPlace && auctionsPlace);
    const QRect mainFrame = mainPlace->frame();
    const QRect boardFrame = boardPlace->frame();
    QVERIFY2(boardFrame.topLeft() == QPoint(mainFrame.left(), mainFrame.bottom() + 1),
             qPrintable(described(QStringLiteral("the board under ") + describe(*mainPlace), boardPlace)));
    const QRect nearAuctionFrame = nearAuctionPlace->frame();
    const int underTheBoard = std::min(boardFrame.bottom() + 1, area->bottom() + 1 - nearAuctionFrame.height());
    QVERIFY2(nearAuctionFrame.topLeft() == QPoint(boardFrame.left(), underTheBoard),
             qPrintable(described(QStringLiteral("the offers about to go to auction under ") + describe(*boardPlace),
                                  nearAuctionPlace)));
    const QRect auctionsFrame = auctionsPlace->frame();
    const int besideTheBoard = std::min(boardFrame.right() + 1, area->right() + 1 - auctionsFrame.width());
    QVERIFY2(auctionsFrame.topLeft() == QPoint(besideTheBoard, mainFrame.bottom() + 1),
             qPrintable(described(QStringLiteral("the auctions beside ") + describe(*boardPlace), auctionsPlace)));

    // F1 in the main window: the help, beside the lists.
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("F1")}));
    const std::optional<WindowId> help = m_desktop.waitForWindow(kHelp, kWindowMs);
    QVERIFY2(help, situation("F1 opened no help").constData());
    const std::optional<WindowPlace> helpPlace = placeInside(*help, *area);
    shot(QStringLiteral("99-windows-") + name);
    QVERIFY2(inside(helpPlace), qPrintable(described(QStringLiteral("the help"), helpPlace)));
    qInfo("%s", qPrintable(described(QStringLiteral("the help"), helpPlace)));
    // Placed once, they stay: none of them has moved out since.
    for (const auto &[window, id] : opened) {
        const std::optional<WindowPlace> place = m_desktop.placeOf(id);
        QVERIFY2(inside(place), qPrintable(described(window, place)));
    }
    const std::optional<WindowPlace> mainPlaceAtTheEnd = m_desktop.placeOf(mainWindow);
    QVERIFY2(inside(mainPlaceAtTheEnd), qPrintable(described(QStringLiteral("the main window"), mainPlaceAtTheEnd)));

    QVERIFY(m_desktop.activate(*help));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kHelp, kWindowMs), situation("Esc left the help open").constData());
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Pizarras > Cerradas: the operator drags the header "Titulo" a little along the header and then up
// and to the right into "Coloque filtros aqui", as a hand does: the list groups by the issue (the
// band shows its chip where the prompt was) and no column has moved.
void TestEndToEnd::closedOperationsGroupedByADiagonalDrag()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("97-main-window-for-the-grouping")));
    const std::optional<WindowId> list = openFromTheBoardsMenu(mainWindow, 3, kClosedOperations);
    QVERIFY2(list, situation("the closed operations did not appear").constData());
    QVERIFY(m_desktop.activate(*list));
    const QImage before(shot(QStringLiteral("97-closed-operations-ungrouped"), *list));
    QVERIFY(!before.isNull());
    const QString window = QString::number(*list);
    const auto to = [&window](int x, int y) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                           QString::number(y)};
    };
    // "Titulo" in the header (y 33), the band above it (y 8).
    QStringList drag = to(205, 33);
    drag << QStringLiteral("mousedown") << QStringLiteral("1");
    drag << to(225, 31) << to(245, 26) << to(265, 18) << to(300, 8);
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    QVERIFY(m_desktop.run(QStringLiteral("xdotool"), drag));
    // The band changes: the prompt goes and the group's chip comes.
    const QRect band(0, 2, before.width() / 2, 14);
    QImage after;
    const auto grouped = [&] {
        after = QImage(shot(QStringLiteral("98-closed-operations-grouped"), *list));
        return !after.isNull() && after.copy(band) != before.copy(band);
    };
    QVERIFY2(QTest::qWaitFor(grouped, kWindowMs), situation("the drag did not group the list").constData());
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClosedOperations, kWindowMs), situation("Esc left the list open").constData());
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The board's cheapest secondary sale of BE2031A: house 02's 1050.
void TestEndToEnd::doubleClickBestSecondarySale(WindowId board)
{
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(board),
                           QStringLiteral("520"), QStringLiteral("93"), QStringLiteral("click"),
                           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
}

// The buy of house 02's sale 1050 (T+0, whose hours may be over): T+2, the offer's 300000, and F9
// in the client code, where Enter lists the house's accounts and Enter chooses 010001.
void TestEndToEnd::takeOfferForAPickedClient(WindowId order)
{
    QVERIFY(m_desktop.activate(order));
    QVERIFY(m_desktop.click(order, QPoint(115, 107))); // the term
    QVERIFY(m_desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(m_desktop.type(QStringLiteral("2")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.click(order, QPoint(150, 183))); // the amount
    QVERIFY(m_desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(m_desktop.type(QStringLiteral("300000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.click(order, QPoint(130, 259))); // the client
    QVERIFY(m_desktop.keys({QStringLiteral("F9")}));
    const std::optional<WindowId> picker = m_desktop.waitForWindow(kClientPicker, kWindowMs);
    QVERIFY2(picker, situation("F9 opened no client picker").constData());
    QVERIFY(m_desktop.activate(*picker));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientPicker, kWindowMs), situation("the choice left the picker").constData());
}

// ADMIN01 (module "M") opens Ofertas Previas > Consulta in the repo market: the list only, and F1
// shows the consultation's own page, not the transfer's.
void TestEndToEnd::consultationOfPreviousOffersOpensItsOwnHelp()
{
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(QStringLiteral("ADMIN01"), QStringLiteral("Demo2026b")));
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = m_desktop.waitForWindow(kRepoMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the repo market's main window did not appear").constData());
    QVERIFY(m_desktop.activate(*mainWindow));
    // The administrator's only item of the menu.
    QVERIFY(m_desktop.keys({QStringLiteral("alt+o"), QStringLiteral("Return")}));
    const std::optional<WindowId> consultation = m_desktop.waitForWindow(kPreviousOfferConsultation, kWindowMs);
    QVERIFY2(consultation, situation("Consulta opened no consultation").constData());
    QVERIFY(m_desktop.activate(*consultation));
    shot(QStringLiteral("consultation_01-window"), *consultation);
    QVERIFY(m_desktop.keys({QStringLiteral("F1")}));
    const std::optional<WindowId> help = m_desktop.waitForWindow(kConsultationHelp, kWindowMs);
    QVERIFY2(help, situation("F1 opened no help of the consultation").constData());
    shot(QStringLiteral("consultation_02-help"));
    QVERIFY(m_desktop.activate(*help));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kConsultationHelp, kWindowMs), situation("Esc left the help open").constData());
    QVERIFY(m_desktop.activate(*consultation));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPreviousOfferConsultation, kWindowMs),
             situation("Esc left the consultation open").constData());
    leaveMarket(*mainWindow, kRepoMainWindow);
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// With a notification area on the desktop (trayer), the monitor the terminal starts puts its icon
// there; a double click on it shows the monitor's window: a title of its own and no frame of the
// window manager's, so no minimise, maximise or close button; Enter ("OK") hides it.
void TestEndToEnd::monitorWindowHasATitleAndNoButtons()
{
    QProcess tray;
    tray.setProcessEnvironment(m_desktop.environmentFor(QProcessEnvironment::systemEnvironment()));
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.setStandardErrorFile(QProcess::nullDevice());
    tray.start(QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"), QStringLiteral("right"),
                QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                QStringLiteral("28"), QStringLiteral("--SetDockType"), QStringLiteral("true")});
    QVERIFY2(tray.waitForStarted(), "trayer did not start (scripts/setup installs it)");
    const auto endTray = qScopeGuard([&tray] {
        tray.terminate();
        if (!tray.waitForFinished(5000))
            tray.kill();
    });
    const std::optional<WindowId> panel = m_desktop.waitForWindow(kTrayPanel, kWindowMs);
    QVERIFY2(panel, situation("trayer showed no panel").constData());

    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("monitor_01-main-window")));
    // The monitor's icon is embedded in the panel.
    const auto iconShown = [&] {
        const std::optional<QString> tree = m_desktop.run(
            QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(*panel)});
        return tree && !tree->contains(QLatin1String("0 children"));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(iconShown(), situation("the monitor put no icon in the tray").constData(), kWindowMs);
    const std::optional<WindowPlace> panelPlace = m_desktop.placeOf(*panel);
    QVERIFY(panelPlace);
    shot(QStringLiteral("monitor_02-tray"));
    const QPoint icon(panelPlace->client.width() - 14, panelPlace->client.height() / 2);
    std::optional<WindowId> monitor;
    QTRY_VERIFY2_WITH_TIMEOUT((m_desktop.click(*panel, icon, 2), monitor = m_desktop.waitForWindow(kMonitor, 2000)),
                              situation("a double click on the icon showed no monitor window").constData(), kWindowMs);
    const std::optional<WindowPlace> place = m_desktop.placeOf(*monitor);
    QVERIFY(place);
    shot(QStringLiteral("monitor_03-window"));
    shot(QStringLiteral("monitor_04-window-alone"), *monitor);
    QCOMPARE(place->frameExtents, QMargins());
    const std::optional<QString> hints =
        m_desktop.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(*monitor),
                                                QStringLiteral("_MOTIF_WM_HINTS"), QStringLiteral("WM_NORMAL_HINTS")});
    QVERIFY(hints);
    // Decorations none (the third field); the minimum size is the maximum.
    QVERIFY2(hints->contains(QLatin1String("0x2, 0x1, 0x0")), qPrintable(*hints));
    QVERIFY2(hints->contains(
                 QStringLiteral("minimum size: %1 by %2").arg(place->client.width()).arg(place->client.height())) &&
                 hints->contains(
                     QStringLiteral("maximum size: %1 by %2").arg(place->client.width()).arg(place->client.height())),
             qPrintable(*hints));
    QVERIFY(m_desktop.activate(*monitor));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMonitor, kWindowMs), situation("OK left the monitor window shown").constData());
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// CONS01 (access "R") opens the client administration: the clients are there, and neither
// "Nuevo" nor Enter on a client opens the client dialog. Were a dialog opened, it would take the
// Esc that follows, and the screen would stay open.
void TestEndToEnd::consultationUserChangesNoClient()
{
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(QStringLiteral("CONS01"), QStringLiteral("Demo2026f")));
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("clients_01-main-window-read-only")));
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Return")}));
    const std::optional<WindowId> screen = m_desktop.waitForWindow(kClientAdministration, kWindowMs);
    QVERIFY2(screen, situation("the client administration did not appear").constData());
    QVERIFY(m_desktop.activate(*screen));
    QVERIFY(m_desktop.click(*screen, QPoint(22, 14))); // "Nuevo"
    // Into the tree, Down to the first client, Enter on it.
    QVERIFY(m_desktop.click(*screen, QPoint(30, 200)));
    QVERIFY(m_desktop.keys({QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Return")}));
    shot(QStringLiteral("clients_02-read-only"), *screen);
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kClientAdministration, kWindowMs),
             situation("Esc left the client administration open").constData());
    QVERIFY(m_desktop.windows(kNewClient).isEmpty());
    QVERIFY(m_desktop.windows(QStringLiteral("^Modificar Cliente$")).isEmpty());
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Mantenimientos > Cambio de Clave de Acceso, as OPER02 (whom no other road signs on): a new
// password of 25 characters, typed twice, is refused with its message before anything is saved,
// instead of being cut to 20 and saved, which left the user a password other than the one he
// typed.
void TestEndToEnd::overlongNewPasswordIsRefusedWhole()
{
    const QString overlong = QStringLiteral("Clave2026Larga0123456789x");
    const QString refusal =
        QStringLiteral("La longitud de la clave de acceso debe de ser menor o igual a 20 caracteres.");
    const QString storedHash = QStringLiteral("SELECT seg_clvhash FROM seg_usuario WHERE seg_codusu = ?");
    const QString user = QStringLiteral("OPER02");
    const QVariant storedBefore = onTheDatabase(storedHash, {user});
    QVERIFY(!storedBefore.toString().isEmpty());
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(user, QStringLiteral("Demo2026c")));
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("password_01-main-window")));
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> dialog = m_desktop.waitForWindow(kPasswordChange, kWindowMs);
    QVERIFY2(dialog, situation("the password change did not appear").constData());
    QVERIFY(m_desktop.activate(*dialog));
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.type(QStringLiteral("Demo2026c")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QVERIFY(m_desktop.type(overlong));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(overlong));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    const auto answered = [&] { return boxesShown().size() > boxesBefore; };
    QVERIFY2(QTest::qWaitFor(answered, kWindowMs), situation("the change said nothing").constData());
    shot(QStringLiteral("password_02-overlong-refused"), *dialog);
    QVERIFY2(boxesShown().mid(boxesBefore).value(0).startsWith(refusal + u'\t'),
             qPrintable(boxesShown().mid(boxesBefore).join(QLatin1Char('\n'))));
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    QVERIFY(m_desktop.windows(kPasswordChange).contains(*dialog));
    QCOMPARE(onTheDatabase(storedHash, {user}), storedBefore);
    // Esc in the new password's field, which the refusal gave the focus, closes the change.
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPasswordChange, kWindowMs),
             situation("Esc left the password change open").constData());
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// A read-only user of house 01 (CONS01) double clicks the same offer: no order window, nothing sent.
void TestEndToEnd::readOnlyUserTakesNoOffer()
{
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(QStringLiteral("CONS01"), QStringLiteral("Demo2026f")));
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("22-main-window-read-only")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const int before = int(m_simulator->journal().size());
    QVERIFY(m_desktop.activate(board));
    STEP(doubleClickBestSecondarySale(board));
    // The market exit and the sign-off reach the exchange after anything the clicks sent.
    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(ordersSince(before).size(), 0);
}

// The colour most pixels of each line of the image have, from the top down to bottom.
QList<QRgb> lineColours(const QImage &image, int bottom)
{
    QList<QRgb> lines;
    for (int y = 0; y < std::min(bottom, image.height()); ++y) {
        QHash<QRgb, int> counts;
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        lines << most;
    }
    return lines;
}

// OPER01 clicks the buy-offer count "#Ofs" over the board's first row (BE2031A, secondary, T+0,
// buying at 98.17): the offer book opens read-only on that level and lists house 01's offer 1005
// first, on the own-house background, then house 02's 1006, and nothing more; nothing reaches
// the exchange.
void TestEndToEnd::offerBookListsTheLevelsOffers()
{
    {
        // The notification road moves 1005 and 1006 to another price: the level is theirs again.
        QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
        QVERIFY(database.open());
        QSqlQuery update(database);
        QVERIFY(
            update.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_precio = 98.17 WHERE tqx_numord IN (1005, 1006)")));
        database.close();
    }
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("40-main-window-for-the-offer-book")));
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(300, 93)));
    QVERIFY(m_desktop.click(board, QPoint(160, 77)));
    const std::optional<WindowId> book = m_desktop.waitForWindow(kOfferBook, kWindowMs);
    QVERIFY2(book, situation("the header click opened no offer book").constData());
    // The second row becomes the current one, so that the first shows its own background.
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.click(*book, QPoint(300, 40)));
    const QImage image(shot(QStringLiteral("41-offer-book"), *book));
    QVERIFY(!image.isNull());
    // The list above the command bar (420 twips): the own-house row (B4), the current row, and
    // the empty area down to the list's foot.
    const QRgb ownHouse = QColor(0xE6, 0xFF, 0xFF).rgb() & 0xFFFFFF;
    const QList<QRgb> lines = lineColours(image, image.height() - 32);
    QVERIFY(!lines.isEmpty());
    const QRgb emptyArea = lines.last();
    const qsizetype firstRowTop = lines.indexOf(ownHouse);
    QVERIFY2(firstRowTop >= 0, "no row on the own-house background");
    qsizetype firstRowEnd = firstRowTop;
    while (firstRowEnd < lines.size() && lines[firstRowEnd] == ownHouse)
        ++firstRowEnd;
    QCOMPARE(lines.indexOf(ownHouse, firstRowEnd), qsizetype(-1));
    qsizetype emptyTop = lines.size();
    while (emptyTop > firstRowEnd && lines[emptyTop - 1] == emptyArea)
        --emptyTop;
    // Between the own-house row and the empty area stands one row of the same height.
    const qsizetype rowHeight = firstRowEnd - firstRowTop;
    const qsizetype between = emptyTop - firstRowEnd;
    QVERIFY2(
        rowHeight >= 8 && between >= rowHeight - 2 && between <= rowHeight + 2,
        qPrintable(QStringLiteral("row %1 lines, then %2 lines before the empty area").arg(rowHeight).arg(between)));
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kOfferBook, kWindowMs), situation("Esc left the offer book open").constData());
    QCOMPARE(ordersSince(before).size(), 0);
    QCOMPARE(boxesShown().size(), boxesBefore);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// Aplicaciones > Cruces Primario: the demo's house 01 places two share issues for crosses today.
// ANDINAT5 settles at T+5, outside the cross terms (0 to 3): the issue is refused and nothing
// reaches the exchange. ANDINAT2 settles at T+2: with the amount, F10 sends one cross.
void TestEndToEnd::primaryCrossOutsideAndInsideTheCrossTerms()
{
    const std::optional<bool> businessDay = crossIssuesArePlacedOnABusinessDay();
    QVERIFY2(businessDay, "the demo holds no cross issue ANDINAT2");
    if (!*businessDay)
        QSKIP("the demo was made on a weekend or holiday: the primary market places no issue that day");
    const QStringList boxesBefore = boxesShown();
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("19-main-window-for-a-cross")));
    const int before = int(m_simulator->journal().size());
    // The menu's visible items: agreed prices primary and secondary, a line, the crosses.
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys(
        {QStringLiteral("alt+a"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> cross = m_desktop.waitForWindow(kPrimaryCross, kWindowMs);
    QVERIFY2(cross, situation("Cruces Primario opened no cross window").constData());
    // The keys go to the window once it stands docked (the other roads judge where it stands).
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    QVERIFY(placeBelow(*cross, *mainPlace));

    // The issue field has the focus; leaving it checks the issue.
    QVERIFY(m_desktop.activate(*cross));
    QVERIFY(m_desktop.type(QStringLiteral("ANDINAT5")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QTRY_VERIFY2_WITH_TIMEOUT(boxesShown().size() > boxesBefore.size(),
                              situation("the issue outside the cross terms was not refused").constData(), kWindowMs);
    QCOMPARE(boxesShown().mid(boxesBefore.size()).size(), 1);
    const QString refusal = boxesShown().at(boxesBefore.size());
    QVERIFY2(
        refusal.startsWith(QString::fromUtf8("El plazo de liquidación de la emisión (T+5) es invalido. El valor debe "
                                             "estar en el rango de [0 - 3] ...Verifique\t")),
        qPrintable(refusal));
    QCOMPARE(ordersSince(before).size(), 0);

    // The refusal emptied the field and kept the focus there.
    QVERIFY(m_desktop.type(QStringLiteral("ANDINAT2")));
    // The term and the price come from the issue: on to the number of shares.
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("50000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    // The selling client, then the buying one (own account and another sector than 02): each code
    // fills its side's sector and account.
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.click(*cross, QPoint(253, 253)));
    QVERIFY(m_desktop.type(QStringLiteral("010006")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("20-primary-cross"), *cross);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPrimaryCross, kWindowMs),
             situation("the cross window stayed open").constData());

    const QList<testing::JournalEntry> orders = ordersSince(before);
    QCOMPARE(orders.size(), 1);
    const testing::JournalEntry &order = orders.first();
    QCOMPARE(order.port, int(m_simulator->port(1)));
    QCOMPARE(order.reply, std::optional<int>(1));
    QCOMPARE(testing::orderFields(order.record, {"codope"}), QByteArray("6  "));
    QCOMPARE(testing::orderFields(order.record, {"tipord", "codmer", "modneg"}), QByteArray("*1C"));
    QCOMPARE(testing::orderFields(order.record, {"codtit"}), QByteArray("ANDINA").leftJustified(16, ' '));
    QCOMPARE(testing::orderFields(order.record, {"cserie"}), QByteArray("T2").leftJustified(13, ' '));
    QCOMPARE(testing::orderFields(order.record, {"plaord"}), QByteArray("2   "));
    QCOMPARE(testing::orderFields(order.record, {"valnom"}), QByteArray("50000").leftJustified(15, ' '));
    QVERIFY2(order.record.contains("010001 ") && order.record.contains("010006 "), order.record.constData());
    QCOMPARE(boxesShown().size(), boxesBefore.size() + 1); // the refusal only

    STEP(leaveMarket(mainWindow));
    STEP(signOff());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(terminal->exitCode(), 0);
}

// The issues are placed on the day the demo was made: a weekday that is no holiday, or not.
// Nothing when the demo's rows cannot be read.
std::optional<bool> TestEndToEnd::crossIssuesArePlacedOnABusinessDay()
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    if (!database.open())
        return std::nullopt;
    QSqlQuery rows(database);
    rows.exec(QStringLiteral("SELECT tqx_f_colo FROM tqx_emisiones WHERE tqx_codtit = 'ANDINA' AND tqx_cserie = 'T2'"));
    const QDate placed = rows.next() ? QDate::fromString(rows.value(0).toString().left(10), Qt::ISODate) : QDate();
    const bool businessDay = testing::BusinessCalendar::of(database).isBusinessDay(placed);
    database.close();
    if (!placed.isValid())
        return std::nullopt;
    return businessDay;
}

QList<testing::JournalEntry> TestEndToEnd::ordersSince(int journalEntries, const QString &function) const
{
    QList<testing::JournalEntry> orders;
    for (const testing::JournalEntry &entry : m_simulator->journal().mid(journalEntries))
        if (entry.function == function)
            orders << entry;
    return orders;
}

// Pizarras > Particiones y/o Pujas: the demo's auction 401 is open to selection and in process.
// Ticking "Partir" on its row (the list's first) sends one selection to the session port; the
// exchange's notifications then move the panel through its phases, and a discarded partition
// is written to the event log.
void TestEndToEnd::operatorSelectsTheAuctionInProcess()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("40-main-window-for-the-auctions")));
    const int journalBefore = int(m_simulator->journal().size());
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(mainWindow, 2, kAuctions);
    QVERIFY2(auctions, situation("Particiones y/o Pujas opened no window").constData());
    shot(QStringLiteral("41-auctions"), *auctions);
    // The "Partir" cell of the first row: its check box at the cell's left. A click that misses
    // the box makes the cell current, and Space ticks it; a second tick is refused, not sent.
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.click(*auctions, QPoint(620, 30)));
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    QTRY_VERIFY2_WITH_TIMEOUT(!ordersSince(journalBefore, QStringLiteral("enviar_subasta")).isEmpty(),
                              situation("no selection reached the exchange").constData(), kWindowMs);
    shot(QStringLiteral("42-auction-selected"), *auctions);
    const QList<testing::JournalEntry> selections = ordersSince(journalBefore, QStringLiteral("enviar_subasta"));
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections[0].port, int(m_simulator->port(0)));
    QCOMPARE(testing::auctionFields(selections[0].record, {"codope"}), QByteArray("20 "));
    QCOMPARE(testing::auctionFields(selections[0].record, {"numsub"}), QByteArray("401    "));
    QCOMPARE(testing::auctionFields(selections[0].record, {"accion"}), QByteArray("1"));
    QCOMPARE(selections[0].reply, std::optional<int>(1));
    for (const char *phase : {"31", "34", "30"}) {
        QVERIFY(testing::Simulator::notify(m_simulator->port(0), QString::fromLatin1(phase)));
        shot(QStringLiteral("43-phase-") + QString::fromLatin1(phase), *auctions);
    }
    QVERIFY(testing::Simulator::notify(m_simulator->port(0), QStringLiteral("28401")));
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    QVERIFY(database.open());
    const auto discardedLogged = [&] {
        QSqlQuery query(database);
        query.prepare(
            QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_idsuce = 1450 AND tqx_suceso = ?"));
        query.addBindValue(QStringLiteral("Mensaje del servidor: Particion - Posicion de la subasta No 401 "
                                          "descartada por el servidor"));
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(discardedLogged(), situation("the discarded partition was not logged").constData(),
                              kWindowMs);
    database.close();
    QCOMPARE(ordersSince(journalBefore, QStringLiteral("enviar_subasta")).size(), 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The demo's auction 401 in process, in phase 3: OPER01 types a partition value and an initial
// position a point and more above the original price and sends them with Enter; the question is
// answered Yes and the exchange receives record "21". The exchange's phase 4 (docs/demo.md's notify
// line 34) opens the bid: the keypad's "+" bids one step (IP 1) above the last position and, as
// the move is below the point that asks, sends record "22" at once; leaving the field sends
// nothing more.
void TestEndToEnd::operatorPartitionsAndBidsOnTheAuctionInProcess()
{
    QFile answers(m_data.filePath(QStringLiteral("answers.txt")));
    QVERIFY(answers.open(QIODevice::WriteOnly | QIODevice::Text));
    answers.write("Yes\n");
    answers.close();
    const auto removeAnswers = qScopeGuard([&answers] { answers.remove(); });
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("50-main-window-for-the-bids")));
    const int journalBefore = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(mainWindow, 2, kAuctions);
    QVERIFY2(auctions, situation("Particiones y/o Pujas opened no window").constData());
    QVERIFY(m_desktop.activate(*auctions));
    // The focus is in the partition value, the first field the phase opened.
    QVERIFY(m_desktop.type(QStringLiteral("10000")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("100.60")));
    shot(QStringLiteral("51-partition-and-position"), *auctions);
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QTRY_VERIFY2_WITH_TIMEOUT(!ordersSince(journalBefore, QStringLiteral("enviar_subasta")).isEmpty(),
                              situation("no partition value reached the exchange").constData(), kWindowMs);
    shot(QStringLiteral("52-partition-sent"), *auctions);
    QList<testing::JournalEntry> sent = ordersSince(journalBefore, QStringLiteral("enviar_subasta"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].port, int(m_simulator->port(0)));
    QCOMPARE(testing::auctionFields(sent[0].record, {"codope"}), QByteArray("21 "));
    QCOMPARE(testing::auctionFields(sent[0].record, {"numsub"}), QByteArray("401    "));
    QCOMPARE(testing::auctionFields(sent[0].record, {"monpar"}), QByteArray("10000").leftJustified(15, ' '));
    QCOMPARE(testing::auctionFields(sent[0].record, {"posici"}), QByteArray("100.6").leftJustified(15, ' '));
    QCOMPARE(sent[0].reply, std::optional<int>(1));
    const QStringList asked = boxesShown().mid(boxesBefore);
    QVERIFY2(asked.size() == 1 && asked[0].startsWith(QStringLiteral("El precio aumentará")) &&
                 asked[0].contains(QStringLiteral("\tKAV - PUJA HACIA ARRIBA\t")) &&
                 asked[0].contains(QStringLiteral("\tYes")),
             situation("the question was not asked and answered once").constData());

    // The phase gives the bid field the focus; the last position is 99.45, upward. A discarded
    // bid's notice after it is logged once the window has handled both.
    QVERIFY(testing::Simulator::notify(m_simulator->port(0), QStringLiteral("34")));
    QVERIFY(testing::Simulator::notify(m_simulator->port(0), QStringLiteral("29401")));
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    QVERIFY(database.open());
    const auto discardedBidLogged = [&] {
        QSqlQuery query(database);
        query.prepare(
            QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_idsuce = 1450 AND tqx_suceso = ?"));
        query.addBindValue(
            QStringLiteral("Mensaje del servidor: Puja de la subasta No 401 descartada por el servidor"));
        return query.exec() && query.next() && query.value(0).toInt() >= 1;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(discardedBidLogged(), situation("the phase did not reach the window").constData(),
                              kWindowMs);
    database.close();
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.keys({QStringLiteral("KP_Add")}));
    QTRY_VERIFY2_WITH_TIMEOUT(ordersSince(journalBefore, QStringLiteral("enviar_subasta")).size() == 2,
                              situation("no bid reached the exchange").constData(), kWindowMs);
    shot(QStringLiteral("53-bid-sent"), *auctions);
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    sent = ordersSince(journalBefore, QStringLiteral("enviar_subasta"));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1].port, int(m_simulator->port(0)));
    QCOMPARE(testing::auctionFields(sent[1].record, {"codope"}), QByteArray("22 "));
    QCOMPARE(testing::auctionFields(sent[1].record, {"posici"}), QByteArray("99.46").leftJustified(15, ' '));
    QCOMPARE(testing::auctionFields(sent[1].record, {"numpuj"}), QByteArray("1").leftJustified(11, ' '));
    QCOMPARE(sent[1].reply, std::optional<int>(1));
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QCOMPARE(ordersSince(journalBefore, QStringLiteral("enviar_subasta")).size(), 2);
}

// Aplicaciones > Cruces Secundario (the menu's last item): the operator types BE2031A, T+1 and a
// price above the issue's band (97 to 99): the price is refused with its message and nothing goes
// to the exchange; inside the band, with the cross's minimum amount, F10 sends one cross.
void TestEndToEnd::secondaryCrossHeldToThePriceBand()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("21-main-window-for-a-secondary-cross")));
    const QStringList boxesBefore = boxesShown();
    const int journalBefore = int(m_simulator->journal().size());
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+a"), QStringLiteral("Up"), QStringLiteral("Return")}));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kSecondaryCross, kWindowMs);
    QVERIFY2(order, situation("Cruces Secundario opened no order window").constData());
    QVERIFY(m_desktop.activate(*order));
    // The issue field, clicked: the keys go nowhere else while the window settles.
    QVERIFY(m_desktop.click(*order, QPoint(150, 72)));
    QVERIFY(m_desktop.type(QStringLiteral("be2031a")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    // The issue accepted, the focus is in the term.
    QVERIFY(m_desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(m_desktop.type(QStringLiteral("1")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("99.5")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    const QString refusal =
        QStringLiteral("Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique");
    QTRY_VERIFY2_WITH_TIMEOUT(boxesShown().size() > boxesBefore.size(),
                              situation("the price was not refused").constData(), kWindowMs);
    shot(QStringLiteral("20-cross-price-refused"), *order);
    QVERIFY2(boxesShown().join(u'\n').contains(refusal), situation("the price was not refused").constData());
    QCOMPARE(ordersSince(journalBefore).size(), 0); // the monitor's link checks go on meanwhile

    // The focus stayed in the emptied price.
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.type(QStringLiteral("98.5")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("500000")));
    // The selling client (own account), then the buying one (sector 05): each fills its side.
    QVERIFY(m_desktop.click(*order, QPoint(130, 259)));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.click(*order, QPoint(270, 259)));
    QVERIFY(m_desktop.type(QStringLiteral("010006")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryCross, kWindowMs), situation("the cross stayed open").constData());
    const QList<testing::JournalEntry> orders = ordersSince(journalBefore);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("6  ")); // a new cross
    QCOMPARE(testing::orderFields(orders[0].record, {"tipord", "codmer", "modneg"}), QByteArray("*sC"));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    QCOMPARE(boxesShown().size(), boxesBefore.size() + 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The repo market (the selection's second button): OPER01 double-clicks house 02's repo buy
// offer 2002 (BE2031A, 5.40, 30 days; the board's sixth row, its buy amount). The repo window
// opens below the main window as the sale against that offer; Esc closes it with nothing sent.
void TestEndToEnd::repoOfferOpensTheRepoWindow()
{
    QProcess *terminal = nullptr;
    WindowId selection = 0;
    WindowId mainWindow = 0;
    const int before = int(m_simulator->journal().size());
    std::optional<WindowId> order;
    STEP(order = doubleClickRepoOffer(164, &terminal, &selection, &mainWindow));
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    QVERIFY(placeBelow(*order, *mainPlace));
    shot(QStringLiteral("46-repo-sale-against-offer-2002"), *order);
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kRepoOrder, kWindowMs), situation("Esc left the repo window open").constData());
    // Neither an order nor a refresh signal went to the exchange.
    for (const testing::JournalEntry &entry : m_simulator->journal().mid(before))
        QVERIFY2(entry.function != QLatin1String("enviar_orden") && entry.function != QLatin1String("enviar_senal"),
                 qPrintable(entry.function));
    leaveMarket(mainWindow, kRepoMainWindow);
    // The selection's focus is still on "Reportos": the next button is "Salida del Sistema".
    QVERIFY(m_desktop.activate(selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMarketSelection, kWindowMs),
             situation("the market selection stayed open").constData());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The board's F4: OPER01's house buys, oldest first, his BE2031A buy 1005 the current row. F9
// asks whether to withdraw it; the answer Yes sends one withdrawal (operation 3, order 1005),
// which the exchange accepts. Three rows down stands his share buy 1040: F7 opens the secondary
// window on it as a modification; Esc closes both with nothing more sent.
void TestEndToEnd::operatorWithdrawsAndModifiesHisOffers()
{
    // The terminal reads its answers once, as it starts: the withdrawal's question gets the Yes.
    QFile answers(m_data.filePath(QStringLiteral("answers.txt")));
    QVERIFY(answers.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    answers.write("Yes\n");
    answers.close();
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    startInTheMarket(&terminal, &mainWindow, QStringLiteral("55-main-window-for-the-offer-administration"));
    QFile::remove(m_data.filePath(QStringLiteral("answers.txt")));
    if (QTest::currentTestFailed())
        return;
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F4")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kBuyAdministration, kWindowMs);
    QVERIFY2(administration, situation("F4 opened no offer administration").constData());
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    QVERIFY(placeBelow(*administration, *mainPlace));
    shot(QStringLiteral("56-offer-administration-buys"), *administration);

    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("F9")}));
    QTRY_VERIFY2_WITH_TIMEOUT(!ordersSince(before).isEmpty(), situation("F9 sent no withdrawal").constData(),
                              kWindowMs);
    const QList<testing::JournalEntry> withdrawals = ordersSince(before);
    QCOMPARE(withdrawals.size(), 1);
    QCOMPARE(testing::orderFields(withdrawals[0].record, {"codusu"}), QByteArray("OPER01").leftJustified(21, ' '));
    QCOMPARE(testing::orderFields(withdrawals[0].record, {"codope"}), QByteArray("3  ")); // delete one
    QCOMPARE(testing::orderFields(withdrawals[0].record, {"numord"}), QByteArray("1005   "));
    QCOMPARE(withdrawals[0].reply, std::optional<int>(1));
    QTRY_COMPARE_WITH_TIMEOUT(boxesShown().size(), boxesBefore + 1, kWindowMs);
    QVERIFY(boxesShown().last().startsWith(QStringLiteral("Esta seguro que desea Eliminar la oferta  No 1005 del ")));

    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(
        m_desktop.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("F7")}));
    const std::optional<WindowId> modification = m_desktop.waitForWindow(kSecondaryBuyModification, kWindowMs);
    QVERIFY2(modification, situation("F7 opened no secondary modification").constData());
    shot(QStringLiteral("57-secondary-modification-of-1040"), *modification);
    QVERIFY(m_desktop.activate(*modification));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryBuyModification, kWindowMs),
             situation("Esc left the modification open").constData());
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBuyAdministration, kWindowMs),
             situation("Esc left the offer administration open").constData());
    QCOMPARE(ordersSince(before).size(), 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The offer administration as the operator drives it by keys: the first offer is marked when it
// opens; after Down three times the fourth (1040) is, and F9 and F7 act on that one, the marked
// one, and no other. The mark is read from the screen, where the operator reads it.
void TestEndToEnd::commandsActOnTheHighlightedOffer()
{
    QFile answers(m_data.filePath(QStringLiteral("answers.txt")));
    QVERIFY(answers.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    answers.write("No\n");
    answers.close();
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    startInTheMarket(&terminal, &mainWindow, QStringLiteral("58-main-window-for-the-highlighted-offer"));
    QFile::remove(m_data.filePath(QStringLiteral("answers.txt")));
    if (QTest::currentTestFailed())
        return;
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F4")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kBuyAdministration, kWindowMs);
    QVERIFY2(administration, situation("F4 opened no offer administration").constData());
    constexpr int kEmptyColumnX = 580; // within "Tasa", empty in every row, in the window's client area
    const std::optional<std::pair<int, int>> first =
        highlightedBand(shot(QStringLiteral("59-administration-first-offer-marked"), *administration), kEmptyColumnX);
    QVERIFY2(first, "no offer is marked when the administration opens");

    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")}));
    // The repaint follows the key; the screen is read until the mark has left the first row.
    const auto markedTop = [&] {
        const auto band = highlightedBand(
            shot(QStringLiteral("60-administration-after-down-three-times"), *administration), kEmptyColumnX);
        return band ? band->first : -1;
    };
    int top = markedTop();
    for (QDeadlineTimer deadline(kWindowMs / 4); (top < 0 || top == first->first) && !deadline.hasExpired();)
        top = markedTop();
    QVERIFY2(top >= 0 && top != first->first, "the mark stayed on the first offer after Down three times");
    QCOMPARE((top - first->first) / first->second, 3); // the fourth row: 1040

    // Another offer of the house comes in before 1040, and the exchange's 01 reloads the list
    // under the operator's hands: the mark stays on 1040, now the fifth row.
    QVERIFY(copyOrder(1040, 1039));
    const auto removeCopy =
        qScopeGuard([this] { onTheDatabase(QStringLiteral("DELETE FROM tqx_ordenes WHERE tqx_numord = 1039")); });
    STEP(notifyTheTerminal(QStringLiteral("01")));
    const std::optional<int> reloaded = waitForTheHighlightToMove(
        *administration, kEmptyColumnX, top, QStringLiteral("60b-administration-after-a-notification"));
    QVERIFY2(reloaded, situation("the list did not reload on the exchange's 01").constData());
    QCOMPARE((*reloaded - first->first) / first->second, 4); // 1040, one row further down

    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("F9")}));
    QTRY_COMPARE_WITH_TIMEOUT(boxesShown().size(), boxesBefore + 1, kWindowMs);
    QVERIFY2(boxesShown().last().startsWith(QStringLiteral("Esta seguro que desea Eliminar la oferta  No 1040 del ")),
             qPrintable(boxesShown().last()));
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("F7")}));
    const std::optional<WindowId> modification = m_desktop.waitForWindow(kSecondaryBuyModification, kWindowMs);
    QVERIFY2(modification, situation("F7 on the marked 1040 opened no modification").constData());
    QVERIFY(m_desktop.activate(*modification));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryBuyModification, kWindowMs),
             situation("Esc left the modification open").constData());
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBuyAdministration, kWindowMs),
             situation("Esc left the offer administration open").constData());
    QCOMPARE(ordersSince(before).size(), 0); // the No sent nothing
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// OPER01 clicks house 02's primary sale of BE2031A at 99.25, the board's fourth row. A buy of the
// secondary BE2031A at a lower price comes in, a level of its own above the sale, and the
// exchange's 01 reloads the board: the highlight stays on the sale, now the fifth row, and a
// double click on the highlighted row opens the primary purchase against it (the first row, a
// secondary one, would open the secondary window).
void TestEndToEnd::boardKeepsTheChosenRowThroughANotification()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("row_01-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    constexpr int kIssueGapX = 128; // right of the longest issue code, inside the issue column
    constexpr int kSaleX = 508;     // the sale price
    constexpr int kFourthRowY = 137;
    const std::optional<std::pair<int, int>> first =
        highlightedBand(shot(QStringLiteral("row_02-board-opened"), board), kIssueGapX);
    QVERIFY2(first, "no row is highlighted when the board opens");
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(kIssueGapX, kFourthRowY)));
    const std::optional<int> chosen =
        waitForTheHighlightToMove(board, kIssueGapX, first->first, QStringLiteral("row_03-fourth-row-chosen"));
    QVERIFY2(chosen, situation("the click did not move the highlight").constData());
    QCOMPARE((*chosen - first->first) / first->second, 3);

    const QVariant buy = onTheDatabase(
        QStringLiteral("SELECT MIN(tqx_numord) FROM tqx_ordenes WHERE tqx_estado = 'P' AND tqx_codmer = 's' AND "
                       "tqx_plaord = 0 AND tqx_valorx = 'BE2031A' AND tqx_tipord = 'C'"));
    QVERIFY2(!buy.isNull(), "the demo has no buy of the secondary BE2031A at T+0");
    QVERIFY(copyOrder(buy.toInt(), 9901, 96.5));
    const auto removeCopy =
        qScopeGuard([this] { onTheDatabase(QStringLiteral("DELETE FROM tqx_ordenes WHERE tqx_numord = 9901")); });
    STEP(notifyTheTerminal(QStringLiteral("01")));
    const std::optional<int> reloaded =
        waitForTheHighlightToMove(board, kIssueGapX, *chosen, QStringLiteral("row_04-board-after-a-notification"));
    QVERIFY2(reloaded, situation("the board did not reload on the exchange's 01").constData());
    QCOMPARE((*reloaded - first->first) / first->second, 4);

    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.click(board, QPoint(kSaleX, *reloaded + first->second / 2), 2));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPurchase, kWindowMs);
    QVERIFY2(order, situation("the double click opened no primary purchase").constData());
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPurchase, kWindowMs), situation("Esc left the purchase open").constData());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The auction list, F5 and the exchange's 27: the auction chosen with the mouse (402, the
// second row) stays chosen while a new auction (400, a copy of 401) comes in above it and goes
// again; the highlight follows it down one row and back.
void TestEndToEnd::auctionListKeepsTheAuctionChosenWithTheMouse()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("auctionrow_0-main-window")));
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(mainWindow, 2, kAuctions);
    QVERIFY2(auctions, situation("Particiones y/o Pujas opened no window").constData());
    // Right of the longest issue code, inside the issue column: a row's highlight there is one
    // band, unbroken by the row's text.
    constexpr int kIssueGapX = 150;
    const std::optional<std::pair<int, int>> first =
        highlightedBand(shot(QStringLiteral("auctionrow_1-opened"), *auctions), kIssueGapX);
    QVERIFY2(first, "no row is highlighted when the auction list opens");
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.click(*auctions, QPoint(kIssueGapX, first->first + first->second * 3 / 2)));
    const std::optional<int> chosen =
        waitForTheHighlightToMove(*auctions, kIssueGapX, first->first, QStringLiteral("auctionrow_2-second-chosen"));
    QVERIFY2(chosen, situation("the click did not move the highlight").constData());
    QCOMPARE((*chosen - first->first) / first->second, 1);

    const auto copied = [this] {
        QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
        if (!database.open())
            return false;
        QSqlQuery query(database);
        bool done = query.exec(
            QStringLiteral("CREATE TEMP TABLE e2e_auction AS SELECT * FROM tqx_subastas WHERE tqx_numsub = 401"));
        done = done && query.exec(QStringLiteral("UPDATE e2e_auction SET tqx_numsub = 400"));
        done = done && query.exec(QStringLiteral("INSERT INTO tqx_subastas SELECT * FROM e2e_auction"));
        query.exec(QStringLiteral("DROP TABLE IF EXISTS e2e_auction"));
        database.close();
        return done;
    };
    QVERIFY(copied());
    const auto removeCopy =
        qScopeGuard([this] { onTheDatabase(QStringLiteral("DELETE FROM tqx_subastas WHERE tqx_numsub = 400")); });
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.keys({QStringLiteral("F5")}));
    const std::optional<int> reloaded =
        waitForTheHighlightToMove(*auctions, kIssueGapX, *chosen, QStringLiteral("auctionrow_3-after-F5"));
    QVERIFY2(reloaded, situation("F5 did not reload the auction list").constData());
    QCOMPARE((*reloaded - first->first) / first->second, 2);

    onTheDatabase(QStringLiteral("DELETE FROM tqx_subastas WHERE tqx_numsub = 400"));
    QVERIFY(testing::Simulator::notify(m_simulator->port(0), QStringLiteral("27")));
    const std::optional<int> back =
        waitForTheHighlightToMove(*auctions, kIssueGapX, *reloaded, QStringLiteral("auctionrow_4-after-27"));
    QVERIFY2(back, situation("the exchange's 27 did not reload the auction list").constData());
    QCOMPARE((*back - first->first) / first->second, 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The auction list by the keyboard alone: from the partition value the phase opened, Shift+Tab
// twice reaches the list (past the panel); Right along the first row's cells stops at its last,
// "Pujar", and Space ticks it: the exchange receives the selection for bidding (action 2). Left
// goes back to "Partir", which a row marked for bidding may still take, and Space sends the
// selection for partition (action 1).
void TestEndToEnd::auctionMarksTickedByKeysAlone()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("auctionkeys_0-main-window")));
    const int journalBefore = int(m_simulator->journal().size());
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(mainWindow, 2, kAuctions);
    QVERIFY2(auctions, situation("Particiones y/o Pujas opened no window").constData());
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")}));
    QStringList toTheLastCell;
    for (int cell = 0; cell < 30; ++cell)
        toTheLastCell << QStringLiteral("Right");
    QVERIFY(m_desktop.keys(toTheLastCell));
    shot(QStringLiteral("auctionkeys_1-on-pujar"), *auctions);
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    QTRY_VERIFY2_WITH_TIMEOUT(!ordersSince(journalBefore, QStringLiteral("enviar_subasta")).isEmpty(),
                              situation("no selection for bidding reached the exchange").constData(), kWindowMs);
    shot(QStringLiteral("auctionkeys_2-pujar-ticked"), *auctions);
    QList<testing::JournalEntry> selections = ordersSince(journalBefore, QStringLiteral("enviar_subasta"));
    QCOMPARE(selections.size(), 1);
    QCOMPARE(testing::auctionFields(selections[0].record, {"codope"}), QByteArray("20 "));
    QCOMPARE(testing::auctionFields(selections[0].record, {"numsub"}), QByteArray("401    "));
    QCOMPARE(testing::auctionFields(selections[0].record, {"accion"}), QByteArray("2"));
    QCOMPARE(selections[0].reply, std::optional<int>(1));

    QVERIFY(m_desktop.keys({QStringLiteral("Left")}));
    shot(QStringLiteral("auctionkeys_3-on-partir"), *auctions);
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    QTRY_VERIFY2_WITH_TIMEOUT(ordersSince(journalBefore, QStringLiteral("enviar_subasta")).size() > 1,
                              situation("no selection for partition reached the exchange").constData(), kWindowMs);
    selections = ordersSince(journalBefore, QStringLiteral("enviar_subasta"));
    QCOMPARE(selections.size(), 2);
    QCOMPARE(testing::auctionFields(selections[1].record, {"numsub"}), QByteArray("401    "));
    QCOMPARE(testing::auctionFields(selections[1].record, {"accion"}), QByteArray("1"));
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The board opens on its rows: the first Down moves the highlight one row down and the second
// one more, the market filter untouched (a filter changed would reload the board from its top).
void TestEndToEnd::boardsFirstDownMovesItsRow()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("firstdown_0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    constexpr int kIssueGapX = 128; // right of the longest issue code, inside the issue column
    const std::optional<std::pair<int, int>> first =
        highlightedBand(shot(QStringLiteral("firstdown_1-board-opened"), board), kIssueGapX);
    QVERIFY2(first, "no row is highlighted when the board opens");
    QVERIFY(m_desktop.activate(board));
    int top = first->first;
    for (int down = 1; down <= 2; ++down) {
        QVERIFY(m_desktop.keys({QStringLiteral("Down")}));
        const std::optional<int> moved =
            waitForTheHighlightToMove(board, kIssueGapX, top, QStringLiteral("firstdown_%1-down").arg(down + 1));
        QVERIFY2(moved, situation("Down did not move the board's highlight").constData());
        QCOMPARE((*moved - first->first) / first->second, down);
        top = *moved;
    }
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

void TestEndToEnd::offerBookMarkedWithSpaceTakesTheOffer()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("offerspace_0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    const std::optional<WindowId> book = e2e::openOfferBookToTransfer(m_desktop, board);
    QVERIFY2(book, situation("the sell-offer count opened no offer book to transfer").constData());
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.click(*book, QPoint(200, 25))); // the first row, away from its mark
    shot(QStringLiteral("offerspace_1-row-chosen"), *book);
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    shot(QStringLiteral("offerspace_2-marked-with-space"), *book);
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    const std::optional<WindowPlace> place = m_desktop.placeOf(*book);
    QVERIFY(place);
    QVERIFY(m_desktop.click(*book, QPoint(460, place->client.height() - 105)));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kOfferBookTransfer, kWindowMs),
             situation("the offer marked with Space was not taken").constData());
    const QList<testing::JournalEntry> orders = ordersSince(before);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("9  "));
    QCOMPARE(testing::orderFields(orders[0].record, {"numord"}), QByteArray("1008   "));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The main window's menus from the board: Alt+P opens "Pizarras" over the main window, Esc closes
// it and the board has the keyboard again (its own Esc closes it); Alt+P with the menu's keys then
// opens the auction window.
void TestEndToEnd::mainMenuOpensFromTheBoard()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("menufromboard_0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const std::optional<WindowId> auctions = openFromTheBoardsMenu(board, 2, kAuctions);
    QVERIFY2(auctions, situation("Alt+P in the board opened no menu of the main window").constData());
    shot(QStringLiteral("menufromboard_1-auctions-from-the-board"));
    QVERIFY(m_desktop.activate(*auctions));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kAuctions, kWindowMs), situation("Esc left the auctions open").constData());

    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+p")}));
    shot(QStringLiteral("menufromboard_2-menu-open"));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    const auto boardActive = [&] {
        const std::optional<QString> active =
            m_desktop.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return active && active->trimmed() == QString::number(board);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(boardActive(), situation("Esc gave the keyboard back to no board").constData(),
                              kWindowMs);
    shot(QStringLiteral("menufromboard_3-menu-closed"));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBoard, kWindowMs),
             situation("after the menu's Esc the board did not have the keyboard").constData());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

bool TestEndToEnd::copyOrder(int from, int to, std::optional<double> price)
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    if (!database.open())
        return false;
    const auto run = [&database](const QString &sql, const QVariantList &values = {}) {
        QSqlQuery query(database);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec();
    };
    // A temporary copy of the row keeps every column of the original without naming them.
    bool done =
        run(QStringLiteral("CREATE TEMP TABLE e2e_copy AS SELECT * FROM tqx_ordenes WHERE tqx_numord = ?"), {from});
    done = done && run(QStringLiteral("UPDATE e2e_copy SET tqx_numord = ?"), {to});
    if (price)
        done = done && run(QStringLiteral("UPDATE e2e_copy SET tqx_precio = ?"), {*price});
    done = done && run(QStringLiteral("INSERT INTO tqx_ordenes SELECT * FROM e2e_copy"));
    run(QStringLiteral("DROP TABLE IF EXISTS e2e_copy"));
    database.close();
    return done;
}

std::optional<int> TestEndToEnd::waitForTheHighlightToMove(WindowId window, int x, int top, const QString &screenshot)
{
    for (QDeadlineTimer deadline(kWindowMs); !deadline.hasExpired(); QTest::qWait(200)) {
        const std::optional<std::pair<int, int>> band = highlightedBand(shot(screenshot, window), x);
        if (band && band->first != top)
            return band->first;
    }
    return std::nullopt;
}

// Aplicaciones > Precios Convenidos Secundario, with the exchange's book: OPER01's list of
// agreed-price sales, oldest first, house 02's 1060 offered to house 01 on top. A double click on
// it opens the secondary window as the buy against it; with the client typed, F10 sends the one
// agreed-price order (operation 33, modality P) against 1060, which the book takes. The exchange's
// 07 after it reloads the list without 1060, so F11 on the top row now asks to reject house 02's
// 1061; the Yes sends the rejection (operation 35, condition R), and the 07 after that one brings
// 1061 back as rejected: a second F11 is refused.
void TestEndToEnd::agreedPriceSaleConfirmedAndAnotherRejected()
{
    std::unique_ptr<testing::Simulator> standard = startTheBook();
    QVERIFY(standard);
    const auto restore = qScopeGuard([&] {
        m_simulator = std::move(standard);
        pointDatabaseAtTheSimulator();
    });
    QFile answers(m_data.filePath(QStringLiteral("answers.txt")));
    QVERIFY(answers.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    answers.write("Yes\n");
    answers.close();
    const auto removeAnswers = qScopeGuard([&answers] { answers.remove(); });
    const qsizetype boxesBefore = boxesShown().size();
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("agreed_01-main-window")));
    const int before = int(m_simulator->journal().size());
    // Aplicaciones: agreed prices primary (highlighted as the menu opens), then secondary.
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+a"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> list = m_desktop.waitForWindow(kAgreedPrices, kWindowMs);
    QVERIFY2(list, situation("Precios Convenidos Secundario opened no agreed-price list").constData());
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    QVERIFY(placeBelow(*list, *mainPlace));
    const QImage withTheSale(shot(QStringLiteral("agreed_02-secondary-agreed-prices"), *list));

    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*list),
                           QStringLiteral("150"), QStringLiteral("30"), QStringLiteral("click"),
                           QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    const std::optional<WindowId> purchase = m_desktop.waitForWindow(kAgreedPurchase, kWindowMs);
    QVERIFY2(purchase, situation("the double click opened no agreed-price buy").constData());
    shot(QStringLiteral("agreed_03-buy-against-1060"), *purchase);
    QVERIFY(m_desktop.activate(*purchase));
    QVERIFY(m_desktop.click(*purchase, QPoint(130, 259))); // the client
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("agreed_04-buy-with-its-client"), *purchase);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kAgreedPurchase, kWindowMs),
             situation("the agreed-price buy stayed open").constData());
    const QList<testing::JournalEntry> bought = ordersSince(before);
    QCOMPARE(bought.size(), 1);
    QCOMPARE(testing::orderFields(bought[0].record, {"codusu"}), QByteArray("OPER01").leftJustified(21, ' '));
    QCOMPARE(testing::orderFields(bought[0].record, {"codope"}), QByteArray("33 "));     // agreed-price order
    QCOMPARE(testing::orderFields(bought[0].record, {"numord"}), QByteArray("1060   ")); // the sale's
    QCOMPARE(testing::orderFields(bought[0].record, {"tipord", "codmer", "modneg"}), QByteArray("C2P"));
    QCOMPARE(bought[0].action, QStringLiteral("take"));
    QCOMPARE(bought[0].reply, std::optional<int>(1));
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());

    // The exchange's 07 reloads the list: 1060, traded, is gone and 1061 is on top.
    const QImage withoutTheSale =
        waitForAChange(*list, withTheSale, QStringLiteral("agreed_05-after-the-confirmation"));
    QVERIFY2(!withoutTheSale.isNull(), situation("the agreed-price list still shows 1060").constData());
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Home"), QStringLiteral("F11")}));
    QTRY_VERIFY2_WITH_TIMEOUT(ordersSince(before).size() == 2, situation("F11 sent no rejection").constData(),
                              kWindowMs);
    const testing::JournalEntry rejection = ordersSince(before).at(1);
    QCOMPARE(testing::orderFields(rejection.record, {"codope"}), QByteArray("35 ")); // rejection
    QCOMPARE(testing::orderFields(rejection.record, {"numord"}), QByteArray("1061   "));
    QCOMPARE(testing::orderFields(rejection.record, {"tipord", "codmer", "modneg"}), QByteArray("V2P"));
    QCOMPARE(testing::orderFields(rejection.record, {"codccp", "condic"}),
             QByteArray("01 R")); // the rejecting house, and the condition
    QCOMPARE(rejection.action, QStringLiteral("reject"));
    QCOMPARE(rejection.reply, std::optional<int>(1));
    QTRY_COMPARE_WITH_TIMEOUT(boxesShown().size(), boxesBefore + 1, kWindowMs);
    QVERIFY2(boxesShown().last().startsWith(QStringLiteral("Esta seguro que desea rechazar la oferta No 1061 ?")),
             qPrintable(boxesShown().last()));

    // The 07 after the rejection left before its reply, so the list has reloaded by the time the
    // keys come: 1061 stays listed, as rejected, and cannot be rejected again.
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Home"), QStringLiteral("F11")}));
    QTRY_COMPARE_WITH_TIMEOUT(boxesShown().size(), boxesBefore + 2, kWindowMs);
    QVERIFY2(boxesShown().last().startsWith(QStringLiteral("La oferta ya se encuentra rechazada ...Verifique")),
             qPrintable(boxesShown().last()));
    QCOMPARE(ordersSince(before).size(), 2);
    QVERIFY(m_desktop.keys({QStringLiteral("Down")}));
    shot(QStringLiteral("agreed_06-1061-rejected"), *list);
    QVERIFY(m_desktop.activate(*list));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kAgreedPrices, kWindowMs),
             situation("Esc left the agreed-price list open").constData());
    leaveMarket(mainWindow);
    signOff();
    // Once, on a loaded machine, the end after a session against the book came after a minute.
    QVERIFY2(terminal->waitForFinished(2 * kWindowMs), situation("the terminal did not end").constData());
}

QImage TestEndToEnd::waitForAChange(WindowId window, const QImage &before, const QString &screenshot)
{
    QDeadlineTimer deadline(kWindowMs);
    QImage after;
    do {
        QTest::qWait(200);
        after = QImage(shot(screenshot, window));
    } while ((after.isNull() || after == before) && !deadline.hasExpired());
    return after.isNull() || after == before ? QImage() : after;
}

void TestEndToEnd::signOn(const QString &user, const QString &password)
{
    const std::optional<WindowId> window = m_desktop.waitForWindow(kSignOn, kWindowMs);
    QVERIFY2(window, situation("the sign-on did not appear").constData());
    QVERIFY(m_desktop.activate(*window));
    shot(QStringLiteral("01-sign-on"), *window);
    QVERIFY(e2e::typeSignOn(m_desktop, user, password));
    QVERIFY2(m_desktop.waitForNoWindow(kSignOn, kWindowMs), situation("the sign-on stayed open").constData());
}

// The market selection's first button has the focus: the space bar presses it.
// The start of a road that deals: a terminal started, OPER01 signed on and in the
// primary-secondary market, its main window in *mainWindow.
void TestEndToEnd::startInTheMarket(QProcess **terminal, WindowId *mainWindow, const QString &screenshot)
{
    *terminal = startTerminal();
    QVERIFY((*terminal)->waitForStarted());
    STEP(signOn());
    enterPrimarySecondaryMarket(mainWindow, screenshot);
}

void TestEndToEnd::enterPrimarySecondaryMarket(WindowId *mainWindow, const QString &screenshot)
{
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    shot(QStringLiteral("02-market-selection"), *selection);
    QVERIFY(m_desktop.keys({QStringLiteral("space")}));
    const std::optional<WindowId> window = m_desktop.waitForWindow(kMainWindow, kWindowMs);
    QVERIFY2(window, situation("the main window did not appear").constData());
    *mainWindow = *window;
    shot(screenshot);
}

// Pizarras > Ofertas, by the menu's keys.
void TestEndToEnd::openBoard(WindowId mainWindow, WindowId *board)
{
    const std::optional<WindowId> window = openFromTheBoardsMenu(mainWindow, 0, kBoard);
    QVERIFY2(window, situation("the board did not appear").constData());
    *board = *window;
    shot(QStringLiteral("04-board"));
}

std::optional<WindowId> TestEndToEnd::openFromTheBoardsMenu(WindowId from, int itemsDown, const QString &title)
{
    QStringList keys{QStringLiteral("alt+p")};
    for (int item = 0; item < itemsDown; ++item)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    if (!m_desktop.activate(from) || !m_desktop.keys(keys))
        return std::nullopt;
    return m_desktop.waitForWindow(title, kWindowMs);
}

void TestEndToEnd::notifyTheTerminal(const QString &datagram)
{
    QString output;
    QVERIFY2(runTool(testing::Simulator::program(),
                     {QStringLiteral("notify"), QStringLiteral("--from"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("--to"), QStringLiteral("127.0.0.1:%1").arg(m_notificationPort), datagram},
                     &output),
             qPrintable(output));
}

// The exchange changes a price and says so with a notification 01: the board shows the new book.
void TestEndToEnd::priceChangeReachesTheBoard(WindowId board)
{
    const QImage before(shot(QStringLiteral("05-board-before-notification"), board));
    QVERIFY(!before.isNull());
    {
        QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
        QVERIFY(database.open());
        QSqlQuery update(database);
        QVERIFY(
            update.exec(QStringLiteral("UPDATE tqx_ordenes SET tqx_precio = 97.77 WHERE tqx_numord IN (1005, 1006)")));
        database.close();
    }
    STEP(notifyTheTerminal(QStringLiteral("01")));
    QDeadlineTimer deadline(kWindowMs);
    QImage after;
    do {
        QTest::qWait(200);
        after = QImage(shot(QStringLiteral("06-board-after-notification"), board));
    } while ((after.isNull() || after == before) && !deadline.hasExpired());
    QVERIFY2(!after.isNull() && after != before,
             situation("the board did not change after the notification").constData());
}

// Mantenimientos > Cambio de Clave de Acceso: the dialog's frame stands below the main window's,
// so that the status bar stays in sight; its close box (the window manager's Alt+F4) leaves it with
// nothing changed.
void TestEndToEnd::passwordChangeOpensBelowTheMainWindow(WindowId mainWindow)
{
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+m"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> dialog = m_desktop.waitForWindow(kPasswordChange, kWindowMs);
    QVERIFY2(dialog, situation("the password change did not appear").constData());
    shot(QStringLiteral("06b-voluntary-password-change"));
    const std::optional<WindowPlace> mainPlace = m_desktop.placeOf(mainWindow);
    QVERIFY(mainPlace);
    const std::optional<WindowPlace> place = placeBelow(*dialog, *mainPlace);
    QVERIFY(place);
    QVERIFY2(place->frame().top() >= mainPlace->frame().bottom() + 1,
             qPrintable(QStringLiteral("dialog: %1; main window: %2").arg(describe(*place), describe(*mainPlace))));
    QVERIFY(m_desktop.activate(*dialog));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+F4")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPasswordChange, kWindowMs),
             situation("the password change stayed open").constData());
}

// A second terminal started beside the first finds it alive, brings it forward and ends by
// itself; the first goes on.
void TestEndToEnd::secondTerminalLeavesTheFirstAlone(WindowId mainWindow)
{
    QProcess *second = startTerminal();
    QVERIFY(second->waitForStarted());
    QVERIFY2(e2e::hasEnded(*second, kWindowMs), situation("the second terminal did not end").constData());
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_terminals.first()->state(), QProcess::Running);
    QVERIFY(m_desktop.windows(kMainWindow).contains(mainWindow));
    QVERIFY(m_desktop.windows(kSignOn).isEmpty());
    shot(QStringLiteral("07-after-second-terminal"));
}

// Salir > Salida: the board goes with the main window, the market selection comes back.
void TestEndToEnd::leaveMarket(WindowId mainWindow, const QString &mainWindowTitle)
{
    QVERIFY(m_desktop.activate(mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+y"), QStringLiteral("Right"), QStringLiteral("Return")}));
    QVERIFY2(m_desktop.waitForNoWindow(mainWindowTitle, kWindowMs),
             situation("the main window stayed open").constData());
    QVERIFY(m_desktop.windows(kBoard).isEmpty());
    QVERIFY(m_desktop.waitForWindow(kMarketSelection, kWindowMs));
}

// "Salida del Sistema", the third button.
void TestEndToEnd::signOff()
{
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY(selection);
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMarketSelection, kWindowMs),
             situation("the market selection stayed open").constData());
}

// Where the windows stand against each other: the board's frame starts at or below the bottom of
// the main window's frame, inside the screen, and the main window of the second session is as high
// as the first (its saved height is the frame's).
void TestEndToEnd::checkWindowPlacement(const WindowPlace &mainWindow, const WindowPlace &board,
                                        const WindowPlace &mainWindowAgain)
{
    const QRect screen(0, 0, 1366, 768);
    QVERIFY(screen.intersects(mainWindow.frame()));
    QVERIFY(screen.intersects(board.frame()));
    QVERIFY(screen.intersects(mainWindowAgain.frame()));
    QVERIFY2(!mainWindow.frameExtents.isNull(), "the window manager framed no window");
    QVERIFY2(board.frame().top() >= mainWindow.frame().bottom() + 1,
             qPrintable(QStringLiteral("board: %1; main window: %2").arg(describe(board), describe(mainWindow))));
    QVERIFY2(screen.contains(board.frame()), qPrintable(describe(board)));
    QCOMPARE(mainWindowAgain.client.height(), mainWindow.client.height());
    QCOMPARE(mainWindowAgain.frame().height(), mainWindow.frame().height());
}

// What the exchange received, in order, and the rows the terminal logged.
void TestEndToEnd::checkJournalAndLog()
{
    QList<int> sessionCodes;
    for (const testing::JournalEntry &entry : m_simulator->journal()) {
        if (entry.function != QLatin1String("enviar_datos"))
            continue;
        sessionCodes << entry.code.value_or(-1);
        QVERIFY(entry.record.startsWith("OPER01"));
        QCOMPARE(entry.reply, std::optional<int>(1));
    }
    // sign-on, market entry and exit twice, sign-off; the second terminal sent nothing
    QCOMPARE(sessionCodes, (QList<int>{1, 30, 31, 30, 31, 5}));

    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    QVERIFY(database.open());
    QSqlQuery rows(database);
    QVERIFY(rows.exec(
        QStringLiteral("SELECT tqx_suceso, tqx_codusu, tqx_tiplog FROM tqx_log_cliente ORDER BY tqx_feclog")));
    QStringList events;
    while (rows.next()) {
        QCOMPARE(rows.value(1).toString(), QStringLiteral("OPER01"));
        QCOMPARE(rows.value(2).toString(), QStringLiteral("1"));
        events << rows.value(0).toString();
    }
    database.close();
    QCOMPARE(
        events,
        (QStringList{QStringLiteral("Ingreso al sistema"), QStringLiteral("Ingreso al Mercado Primario-Secundario"),
                     QStringLiteral("Salida del Mercado Primario-Secundario"),
                     QStringLiteral("Ingreso al Mercado Primario-Secundario"),
                     QStringLiteral("Salida del Mercado Primario-Secundario"), QStringLiteral("Salida del sistema")}));
}

// The terminals, and what they started (the monitor): every process of the test's runtime
// folder, and nothing else.
void TestEndToEnd::endEverythingStarted()
{
    e2e::endEverythingStarted(m_terminals, m_runtime.path());
}

void TestEndToEnd::useDesktop(const e2e::Desktop &desktop)
{
    if (m_desktop.desktop() == desktop && !m_desktop.display().isEmpty())
        return;
    endEverythingStarted();
    m_desktop.stop();
    QString error;
    QVERIFY2(m_desktop.start(60000, &error, desktop), qPrintable(error));
}

std::optional<WindowPlace> TestEndToEnd::placeInside(WindowId window, const QRect &area) const
{
    std::optional<WindowPlace> place;
    const QDeadlineTimer deadline(kWindowMs);
    do {
        place = m_desktop.placeOf(window);
    } while ((!place || place->frameExtents.isNull() || !area.contains(place->frame())) && !deadline.hasExpired() &&
             (QTest::qWait(100), true));
    return place;
}

// A window is placed again once the window manager has framed it: its place once it stands
// below the main window's frame, or the last one seen when the time is up.
std::optional<WindowPlace> TestEndToEnd::placeBelow(WindowId window, const WindowPlace &mainPlace) const
{
    std::optional<WindowPlace> place;
    const QDeadlineTimer deadline(kWindowMs);
    do {
        place = m_desktop.placeOf(window);
    } while ((!place || place->frame().top() <= mainPlace.frame().bottom()) && !deadline.hasExpired() &&
             (QTest::qWait(100), true));
    return place;
}

// The window's place once its frame has the size given, whole inside the screen; the last place
// seen when it does not come to that within a few seconds (the window manager frames it, and the
// window settles by its frame, within that time on a loaded machine).
std::optional<WindowPlace> TestEndToEnd::waitForFrame(WindowId window, const QRect &screen, const QSize &size) const
{
    std::optional<WindowPlace> place;
    const QDeadlineTimer deadline(10000);
    do {
        place = m_desktop.placeOf(window);
    } while (
        (!place || place->frameExtents.isNull() || place->frame().size() != size || !screen.contains(place->frame())) &&
        !deadline.hasExpired() && (QTest::qWait(100), true));
    return place;
}

// The repo market: OPER01 double-clicks house 02's repo buy offer 2002 (BE2031A, 5.40, 30 days;
// the board's sixth row, its buy amount), names client 010001 for the sale, whose account the client rule fills, and
// accepts with F10: one repo order goes to the order port, a new one-sided order at the offer's yield, the server
// accepts it and the window closes.
void TestEndToEnd::repoSaleAgainstAnOfferReachesTheExchange()
{
    QProcess *terminal = nullptr;
    WindowId selection = 0;
    WindowId mainWindow = 0;
    const int before = int(m_simulator->journal().size());
    std::optional<WindowId> order;
    STEP(order = doubleClickRepoOffer(164, &terminal, &selection, &mainWindow));
    QVERIFY(m_desktop.activate(*order));
    // The seller's client code, at its place in the window (twips 1440, 3600).
    QVERIFY(
        m_desktop.run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*order),
                       QStringLiteral("110"), QStringLiteral("249"), QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("47-repo-sale-client-named"), *order);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kRepoOrder, kWindowMs),
             situation("the accepted repo order left its window open").constData());
    QList<testing::JournalEntry> orders;
    for (const testing::JournalEntry &entry : m_simulator->journal().mid(before)) {
        if (entry.function == QLatin1String("enviar_orden"))
            orders << entry;
    }
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].port, int(m_simulator->port(1)));
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("2  ")); // a new one-sided order
    QCOMPARE(testing::orderFields(orders[0].record, {"tipord"}), QByteArray("V"));   // the sale
    QCOMPARE(testing::orderFields(orders[0].record, {"precio"}), QByteArray("5.4").leftJustified(15, ' ')); // the yield
    QCOMPARE(testing::orderFields(orders[0].record, {"codclc"}), QByteArray("010001 "));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    leaveMarket(mainWindow, kRepoMainWindow);
    QVERIFY(m_desktop.activate(selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMarketSelection, kWindowMs),
             situation("the market selection stayed open").constData());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// OPER01 of house 01 in the repo market: "Ingreso" opens the previous-offer administration on his
// house's previous offers; F2 opens the repo window for a new buy, typed and accepted with F10: a
// new row and one refresh signal "28". Its deletion tick and F8 (answered Yes) send one signal
// each and leave the row deleted; after F5 the list no longer shows it.
void TestEndToEnd::previousOfferEnteredMarkedAndDeleted()
{
    QFile answers(m_data.filePath(QStringLiteral("answers.txt")));
    QVERIFY(answers.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    answers.write("Yes\n");
    answers.close();
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn());
    QFile::remove(m_data.filePath(QStringLiteral("answers.txt")));
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = m_desktop.waitForWindow(kRepoMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the repo market's main window did not appear").constData());
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();

    QVERIFY(m_desktop.activate(*mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+o"), QStringLiteral("Return")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kPreviousOffers, kWindowMs);
    QVERIFY2(administration, situation("Ingreso opened no previous-offer administration").constData());
    shot(QStringLiteral("prevoff_01-administration"), *administration);

    QVERIFY(m_desktop.keys({QStringLiteral("F2")}));
    const std::optional<WindowId> entry = m_desktop.waitForWindow(kPreviousOfferEntry, kWindowMs);
    QVERIFY2(entry, situation("F2 opened no repo window for a previous offer").constData());
    QVERIFY(m_desktop.activate(*entry));
    // Typed at once, as the window opens: the issue, the settlement days, the repo days, the yield
    // and the amount; past the validity date, the client.
    for (const QString &value : {QStringLiteral("BE2031A"), QStringLiteral("1"), QStringLiteral("7"),
                                 QStringLiteral("5.40"), QStringLiteral("100000")}) {
        QVERIFY(m_desktop.type(value));
        QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    }
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("prevoff_02-new-buy-typed"), *entry);
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPreviousOfferEntry, kWindowMs),
             situation("the accepted previous offer left its window open").constData());
    const QVariantList stored = previousOffer(QStringLiteral("tqx_numord > 3006"));
    QVERIFY2(stored.size() == 3, qPrintable(situation("no new previous offer was stored")));
    QCOMPARE(stored[1].toString(), QStringLiteral("P"));
    QList<testing::JournalEntry> sent = signalsSince(before);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].port, int(m_simulator->port(1)));
    QCOMPARE(testing::signalFields(sent[0].record, {"codusu", "codope"}),
             QByteArray("OPER01").leftJustified(21, ' ') + "28 ");
    QCOMPARE(sent[0].reply, std::optional<int>(1));

    // F5 brings the new row in at the end of the list (numbered after the demo's last of the day).
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("F5")}));
    shot(QStringLiteral("prevoff_03-new-row-listed"), *administration);
    const std::optional<WindowPlace> place = m_desktop.placeOf(*administration);
    QVERIFY(place);
    const bool wholeList = place->client.width() > kPrevOffMarkWhole + kPrevOffTickRight;
    const int tickX = wholeList ? kPrevOffMarkWhole : place->client.width() - kPrevOffTickRight;
    QVERIFY(m_desktop.click(*administration, QPoint(tickX, kPrevOffTickY)));
    QTRY_VERIFY2_WITH_TIMEOUT(signalsSince(before).size() == 2, situation("the tick sent no signal").constData(),
                              kWindowMs);
    shot(QStringLiteral("prevoff_04-new-row-ticked"), *administration);
    QCOMPARE(previousOffer(QStringLiteral("tqx_numord > 3006")).value(2).toString(), QStringLiteral("B"));
    QVERIFY(m_desktop.keys({QStringLiteral("F8")}));
    QTRY_VERIFY2_WITH_TIMEOUT(signalsSince(before).size() == 3, situation("F8 sent no signal").constData(), kWindowMs);
    QCOMPARE(previousOffer(QStringLiteral("tqx_numord > 3006")).value(1).toString(), QStringLiteral("B"));
    // The question alone, answered Yes: no refusal, no error on the whole road.
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    QVERIFY2(
        boxesShown().last().startsWith(QStringLiteral("Esta seguro que desea eliminar las ofertas previas marcadas?")),
        qPrintable(boxesShown().last()));
    QVERIFY(m_desktop.keys({QStringLiteral("F5")}));
    shot(QStringLiteral("prevoff_05-deleted-row-gone"), *administration);
    for (const testing::JournalEntry &signal : signalsSince(before))
        QCOMPARE(signal.reply, std::optional<int>(1));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPreviousOffers, kWindowMs),
             situation("Esc left the previous-offer administration open").constData());
    QCOMPARE(signalsSince(before).size(), 3); // nothing left to release at closing
    leaveMarket(*mainWindow, kRepoMainWindow);
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMarketSelection, kWindowMs),
             situation("the market selection stayed open").constData());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// OPER01 in the repo market: "Traslado" opens the transfer window on his house's previous
// offers; his tick on the demo previous offer 3000 takes its transfer lock (one signal "28") and
// F10 sends it as a one-sided order with the sender condition "P", accepted. Esc frees the mark
// (one more signal).
void TestEndToEnd::previousOfferMarkedAndTransferred()
{
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn());
    const std::optional<WindowId> selection = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    QVERIFY2(selection, situation("the market selection did not appear").constData());
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    const std::optional<WindowId> mainWindow = m_desktop.waitForWindow(kRepoMainWindow, kWindowMs);
    QVERIFY2(mainWindow, situation("the repo market's main window did not appear").constData());
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();

    QVERIFY(m_desktop.activate(*mainWindow));
    QVERIFY(m_desktop.keys({QStringLiteral("alt+o"), QStringLiteral("Down"), QStringLiteral("Return")}));
    const std::optional<WindowId> transfer = m_desktop.waitForWindow(kPreviousOfferTransfer, kWindowMs);
    QVERIFY2(transfer, situation("Traslado opened no transfer window").constData());
    shot(QStringLiteral("transfer_01-window"), *transfer);
    const std::optional<WindowPlace> place = m_desktop.placeOf(*transfer);
    QVERIFY(place);
    const bool wholeList = place->client.width() > kTransferMarkUnscrolled + kTransferTickRight;
    for (int click = 0; !wholeList && click < 8; ++click)
        QVERIFY(m_desktop.click(*transfer,
                                QPoint(place->client.width() - kTransferScrollArrowRight, kTransferScrollArrowY)));
    const int tickX = wholeList ? kTransferMarkUnscrolled : place->client.width() - kTransferTickRight;
    QVERIFY(m_desktop.click(*transfer, QPoint(tickX, kTransferTickY)));
    QTRY_VERIFY2_WITH_TIMEOUT(
        signalsSince(before).size() == 1,
        (shot(QStringLiteral("transfer_02-ticked"), *transfer), situation("the tick sent no signal").constData()),
        kWindowMs);
    QCOMPARE(previousOffer(QStringLiteral("tqx_numord = 3000")).value(2).toString(), QStringLiteral("T"));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QList<testing::JournalEntry> orders;
    QTRY_VERIFY2_WITH_TIMEOUT(
        [&] {
            orders.clear();
            for (const testing::JournalEntry &entry : m_simulator->journal().mid(before))
                if (entry.function == QLatin1String("enviar_orden"))
                    orders << entry;
            return orders.size() == 1;
        }(),
        situation("F10 sent no order").constData(), kWindowMs);
    QCOMPARE(orders[0].port, int(m_simulator->port(1)));
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("2  "));     // a one-sided order
    QCOMPARE(testing::orderFields(orders[0].record, {"numord"}), QByteArray("3000   ")); // the previous offer's
    QCOMPARE(testing::orderFields(orders[0].record, {"tipord"}), QByteArray("C"));
    QCOMPARE(testing::orderFields(orders[0].record, {"condic"}), QByteArray("P"));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    shot(QStringLiteral("transfer_03-sent"), *transfer);
    // No refusal, no error on the whole road.
    QCOMPARE(boxesShown().size(), boxesBefore);
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kPreviousOfferTransfer, kWindowMs),
             situation("Esc left the transfer window open").constData());
    QCOMPARE(signalsSince(before).size(), 2); // the mark freed at closing
    QVERIFY(previousOffer(QStringLiteral("tqx_numord = 3000")).value(2).isNull());
    leaveMarket(*mainWindow, kRepoMainWindow);
    QVERIFY(m_desktop.activate(*selection));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}));
    QVERIFY2(m_desktop.waitForNoWindow(kMarketSelection, kWindowMs),
             situation("the market selection stayed open").constData());
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

QList<testing::JournalEntry> TestEndToEnd::signalsSince(int before) const
{
    QList<testing::JournalEntry> found;
    for (const testing::JournalEntry &entry : m_simulator->journal().mid(before))
        if (entry.function == QLatin1String("enviar_senal"))
            found << entry;
    return found;
}

// The number, state and lock kind of OPER01's previous offer that meets the condition (a fixed
// text of this test); empty when there is none.
QVariantList TestEndToEnd::previousOffer(const QString &condition) const
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    if (!database.open())
        return {};
    QSqlQuery query(database);
    QVariantList values;
    if (query.exec(QStringLiteral("SELECT tqx_numord, tqx_estado, tqx_tipblo FROM tqx_ordenes_p WHERE tqx_codmie = "
                                  "'OPER01' AND ") +
                   condition) &&
        query.next())
        values = {query.value(0), query.value(1), query.value(2)};

    database.close();
    return values;
}

// The start of the repo roads: a terminal started, OPER01 signed on and in the repo market (the
// selection's second button), the board open, and the board row at `rowY` double-clicked on its
// buy amount; the repo order window that opens, or nullopt (the test has failed).
std::optional<WindowId> TestEndToEnd::doubleClickRepoOffer(int rowY, QProcess **terminal, WindowId *selection,
                                                           WindowId *mainWindow)
{
    *terminal = startTerminal();
    if (!(*terminal)->waitForStarted()) {
        QTest::qFail("the terminal did not start", __FILE__, __LINE__);
        return std::nullopt;
    }
    signOn();
    if (QTest::currentTestFailed())
        return std::nullopt;
    const std::optional<WindowId> shown = m_desktop.waitForWindow(kMarketSelection, kWindowMs);
    if (!shown || !m_desktop.activate(*shown) || !m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")})) {
        QTest::qFail(situation("the market selection did not appear").constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    *selection = *shown;
    const std::optional<WindowId> main = m_desktop.waitForWindow(kRepoMainWindow, kWindowMs);
    if (!main) {
        QTest::qFail(situation("the repo market's main window did not appear").constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    *mainWindow = *main;
    shot(QStringLiteral("45-repo-main-window"));
    WindowId board = 0;
    openBoard(*mainWindow, &board);
    if (QTest::currentTestFailed())
        return std::nullopt;
    const bool clicked = m_desktop.activate(board) &&
                         m_desktop.run(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(board),
                                        QStringLiteral("210"), QString::number(rowY), QStringLiteral("click"),
                                        QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    const std::optional<WindowId> order =
        clicked ? m_desktop.waitForWindow(kRepoOrder, kWindowMs) : std::optional<WindowId>();
    if (!order)
        QTest::qFail(situation("the repo order window did not appear").constData(), __FILE__, __LINE__);
    return order;
}

// OPER01 selects the board's fifth row (BE2031A, secondary, T+3, house 02's all-or-none sale 1008
// at 98.50) and clicks its sell-offer count "#Ofs ": the offer book opens to transfer. He marks
// 1008, names client 010001, whose default account fills sector, account and commission, and
// presses F10: one order record takes the offer ("9"), the server accepts it, its row goes and
// the window closes.
void TestEndToEnd::offerBookTakesAMarkedOffer()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("offermark_0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const int before = int(m_simulator->journal().size());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(board));
    const std::optional<WindowId> book = e2e::openOfferBookToTransfer(m_desktop, board);
    QVERIFY2(book, situation("the sell-offer count opened no offer book to transfer").constData());
    shot(QStringLiteral("offermark_1-book"), *book);
    QVERIFY(m_desktop.activate(*book));
    QVERIFY(m_desktop.click(*book, QPoint(16, 25))); // the first row's mark
    shot(QStringLiteral("offermark_2-marked"), *book);
    const std::optional<WindowPlace> place = m_desktop.placeOf(*book);
    QVERIFY(place);
    // The client code in the panel above the command bar (twips 6400, 120 of the panel).
    QVERIFY(m_desktop.click(*book, QPoint(460, place->client.height() - 105)));
    QVERIFY(m_desktop.type(QStringLiteral("010001")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab")}));
    shot(QStringLiteral("offermark_3-client"), *book);
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kOfferBookTransfer, kWindowMs),
             situation("the transfer left the offer book open").constData());
    const QList<testing::JournalEntry> orders = ordersSince(before);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].port, int(m_simulator->port(1)));
    QCOMPARE(testing::orderFields(orders[0].record, {"codope"}), QByteArray("9  ")); // the offer taken
    QCOMPARE(testing::orderFields(orders[0].record, {"numord"}), QByteArray("1008   "));
    QCOMPARE(testing::orderFields(orders[0].record, {"tipord"}), QByteArray("C")); // the operator buys
    QCOMPARE(testing::orderFields(orders[0].record, {"codclc"}), QByteArray("010001 "));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    QCOMPARE(boxesShown().mid(boxesBefore), QStringList());
    {
        // The accepted take is logged as a success.
        QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
        QVERIFY(database.open());
        QSqlQuery rows(database);
        QVERIFY(rows.exec(QStringLiteral("SELECT tqx_tiplog FROM tqx_log_cliente WHERE tqx_suceso LIKE "
                                         "'Traslado de orden de compra de secundario normal%No 1008 %'")));
        // Another road takes 1008 from the offer book too: every take of it is logged a success.
        QVERIFY2(rows.next(), "no event row of the take");
        do {
            QCOMPARE(rows.value(0).toString(), QStringLiteral("1"));
        } while (rows.next());
        database.close();
    }
    shot(QStringLiteral("offermark_4-board-after"), board);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The end of the primary session (docs/demo.md's line: exchange-sim session ... finish P, which
// sets state "C" and sends 131 to the terminals signed on to the book) with the board, the
// sell administration and, over it, the primary window modifying house 01's sale 1042. Only an
// administrator modifies a primary offer, so ADMIN01 is on the desk (OPER01 can have no primary
// order window over the administration). The order window closes alone, the administration
// stays, the board's F3 (a new primary order) goes off while F4 (the administration, for the
// secondary market still in process) stays, and the message comes last. Nothing reaches the
// exchange.
void TestEndToEnd::primaryFinishClosesTheOrderWindowOfTheAdministration()
{
    const auto setPrimaryState = [](const char *state) {
        QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
        if (!database.open())
            return false;
        QSqlQuery update(database);
        update.prepare(QStringLiteral("UPDATE tqx_sesion SET tqx_estado = ? WHERE tqx_parmer = 'P'"));
        update.addBindValue(QString::fromLatin1(state));
        const bool done = update.exec();
        database.close();
        return done;
    };
    // The roads after this one deal in the primary session again, with the standard simulator.
    const auto reopen = qScopeGuard([&] { setPrimaryState("A"); });
    std::unique_ptr<testing::Simulator> standard = startTheBook();
    QVERIFY(standard);
    const auto restore = qScopeGuard([&] {
        m_simulator = std::move(standard);
        pointDatabaseAtTheSimulator();
    });
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(QStringLiteral("ADMIN01"), QStringLiteral("Demo2026b")));
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("e2e37-0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F6")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kSellAdministration, kWindowMs);
    QVERIFY2(administration, situation("F6 opened no sell administration").constData());
    // ADMIN01's own sale 1042, the fourteenth of the day's sales.
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys(QStringList(13, QStringLiteral("Down")) << QStringLiteral("F7")));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kPrimaryOrder, kWindowMs);
    QVERIFY2(order, situation("F7 on sale 1042 opened no primary order window").constData());
    shot(QStringLiteral("e2e37-1-order-over-the-administration"));

    // What the terminal sent since: the monitor's link checks go on beside it and are not its.
    const int journalBefore = int(m_simulator->journal().size());
    const auto terminalLinesSince = [&] {
        QStringList lines;
        for (const testing::JournalEntry &entry : m_simulator->journal().mid(journalBefore))
            if (entry.function != QLatin1String("esta_conectado"))
                lines << entry.function;
        return lines;
    };
    const qsizetype boxesBefore = boxesShown().size();
    QProcess exchangeSession;
    exchangeSession.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    exchangeSession.start(testing::Simulator::program(),
                          {QStringLiteral("session"), QStringLiteral("--book"),
                           m_data.filePath(QStringLiteral("dud2.ini")), QStringLiteral("finish"), QStringLiteral("P")});
    QVERIFY(e2e::hasEnded(exchangeSession, kWindowMs));
    QCOMPARE(exchangeSession.exitCode(), 0);
    QVERIFY2(exchangeSession.readAllStandardOutput().contains("131 sent to 1 terminal(s)"),
             situation("the session's end reached no terminal").constData());
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT tqx_estado FROM tqx_sesion WHERE tqx_parmer = 'P'")).toString(),
             QStringLiteral("C"));
    QVERIFY2(m_desktop.waitForNoWindow(kPrimaryOrder, kWindowMs),
             situation("the finish left the primary order window open").constData());
    QTRY_VERIFY2_WITH_TIMEOUT(boxesShown().size() > boxesBefore, situation("no message came").constData(), kWindowMs);
    QCOMPARE(boxesShown().mid(boxesBefore).size(), 1);
    QVERIFY2(
        boxesShown().last().contains(QString::fromUtf8("La sesión de negociación del mercado primario ha finalizado")),
        qPrintable(boxesShown().last()));
    QVERIFY2(m_desktop.visibleTitles().join(u'\n').contains(QStringLiteral("Ofertas de Venta")),
             situation("the administration went with the order window").constData());
    shot(QStringLiteral("e2e37-2-administration-after-the-finish"));
    QCOMPARE(terminalLinesSince(), QStringList());

    // Back on the board: F3 opens nothing, F4 still opens the buy administration.
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSellAdministration, kWindowMs),
             situation("Esc left the administration open").constData());
    shot(QStringLiteral("e2e37-3-board-after-the-finish"), board);
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F3")}));
    QVERIFY(m_desktop.keys({QStringLiteral("F4")}));
    const std::optional<WindowId> buys = m_desktop.waitForWindow(kBuyAdministration, kWindowMs);
    QVERIFY2(buys, situation("F4 opened no buy administration").constData());
    QVERIFY2(!m_desktop.visibleTitles().join(u'\n').contains(QStringLiteral("MPrimario")),
             situation("F3 opened a primary order window after the finish").constData());
    shot(QStringLiteral("e2e37-4-buy-administration-after-the-finish"));
    QVERIFY(m_desktop.activate(*buys));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBuyAdministration, kWindowMs),
             situation("Esc left the buy administration open").constData());
    QCOMPARE(terminalLinesSince(), QStringList());
    QCOMPARE(boxesShown().mid(boxesBefore).size(), 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// ADMIN01 opens the buy and the sale administration from the board thirty times, F4 and F6 in
// turn, and closes each with Esc: every time the window shows whole on the 1366x768 screen at its
// fixed outer size (13050 x 7755 twips), whenever the window manager's events for it come.
void TestEndToEnd::offerAdministrationOpensWholeAtItsSize()
{
    QProcess *terminal = startTerminal();
    QVERIFY(terminal->waitForStarted());
    STEP(signOn(QStringLiteral("ADMIN01"), QStringLiteral("Demo2026b")));
    WindowId mainWindow = 0;
    STEP(enterPrimarySecondaryMarket(&mainWindow, QStringLiteral("e2e38-0-main-window")));
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const QRect screen(0, 0, 1366, 768);
    const QSize outerSize(870, 517);
    for (int opening = 1; opening <= 30; ++opening) {
        const bool buys = opening % 2 == 1;
        const QString title = buys ? kBuyAdministration : kSellAdministration;
        QVERIFY(m_desktop.activate(board));
        QVERIFY(m_desktop.keys({buys ? QStringLiteral("F4") : QStringLiteral("F6")}));
        const std::optional<WindowId> administration = m_desktop.waitForWindow(title, kWindowMs);
        QVERIFY2(administration, situation("the board opened no offer administration").constData());
        const std::optional<WindowPlace> place = waitForFrame(*administration, screen, outerSize);
        if (!place || place->frame().size() != outerSize || !screen.contains(place->frame()))
            shot(QStringLiteral("e2e38-1-administration-misplaced"));
        QVERIFY2(place && place->frame().size() == outerSize && screen.contains(place->frame()),
                 qPrintable(QStringLiteral("opening %1: %2")
                                .arg(opening)
                                .arg(place ? describe(*place) : QStringLiteral("no place"))));
        QVERIFY(m_desktop.activate(*administration));
        QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
        QVERIFY2(m_desktop.waitForNoWindow(title, kWindowMs),
                 situation("Esc left the administration open").constData());
    }
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// F2 on the board opens the secondary window for a new order with the focus in "Emisión": an
// issue code typed at once, before any other key, is the issue the window checks (an unknown one
// is refused by the issue rule), and the known one typed after the refusal is taken.
void TestEndToEnd::newSecondaryOrderTakesTheIssueTypedAtOnce()
{
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    startInTheMarket(&terminal, &mainWindow, QStringLiteral("e2e39-0-main-window"));
    if (QTest::currentTestFailed())
        return;
    WindowId board = 0;
    STEP(openBoard(mainWindow, &board));
    const QString secondaryOrder = QStringLiteral("^KAV - MSecundario - Ingreso ");
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F2")}));
    const std::optional<WindowId> order = m_desktop.waitForWindow(secondaryOrder, kWindowMs);
    QVERIFY2(order, situation("F2 on the board opened no secondary order window").constData());
    const qsizetype boxesBefore = boxesShown().size();
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.type(QStringLiteral("ZZ9999")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    QTRY_VERIFY2_WITH_TIMEOUT(boxesShown().size() > boxesBefore,
                              situation("the issue typed at once reached no issue rule").constData(), kWindowMs);
    QVERIFY2(boxesShown().at(boxesBefore).contains(QString::fromUtf8("Emisión no encontrada. Presione F9")),
             qPrintable(boxesShown().at(boxesBefore)));
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.type(QStringLiteral("BE2031A")));
    QVERIFY(m_desktop.keys({QStringLiteral("Return")}));
    shot(QStringLiteral("e2e39-1-new-secondary-order-with-its-issue"), *order);
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(secondaryOrder, kWindowMs), situation("Esc left the order open").constData());
    QCOMPARE(boxesShown().size(), boxesBefore + 1);
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The exchange with its book: OPER01's buy against house 02's sale 1050 (the secondary buy road's
// steps) becomes a pending order of the book, which the journal says, and the exchange's 01 after
// it brings the board's new level on screen.
void TestEndToEnd::theExchangesBookListsANewOrder()
{
    std::unique_ptr<testing::Simulator> standard = startTheBook();
    QVERIFY(standard);
    const auto restore = qScopeGuard([&] {
        m_simulator = std::move(standard);
        pointDatabaseAtTheSimulator();
    });
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("book_01-main-window")));
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const QImage before(shot(QStringLiteral("book_02-board-before"), board));
    const int buysBefore = pendingBuysOfOper01();
    QVERIFY(buysBefore >= 0);
    STEP(bookTakesTheBuyOfHouseTwosSale(board, QString()));
    QCOMPARE(pendingBuysOfOper01(), buysBefore + 1);
    // The book's 01 reaches the terminal: the board repaints with the new level.
    QDeadlineTimer deadline(kWindowMs);
    QImage after;
    do {
        QTest::qWait(200);
        after = QImage(shot(QStringLiteral("book_03-board-after"), board));
    } while ((after.isNull() || after == before) && !deadline.hasExpired());
    QVERIFY2(!after.isNull() && after != before, situation("the board did not show the new order").constData());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

// The exchange's server stopped and started again on its ports under a signed-on terminal: the
// terminal's next order is taken as before (no "Usuario no conectado."), and so is its sign-off.
void TestEndToEnd::orderAfterTheExchangeRestartedIsTaken()
{
    std::unique_ptr<testing::Simulator> standard = startTheBook();
    QVERIFY(standard);
    const auto restore = qScopeGuard([&] {
        m_simulator = std::move(standard);
        pointDatabaseAtTheSimulator();
    });
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("restart_01-main-window")));
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const QStringList sameServer{
        QStringLiteral("--book"),
        m_data.filePath(QStringLiteral("dud2.ini")),
        QStringLiteral("--ports"),
        QStringLiteral("%1,%2,%3").arg(m_simulator->port(0)).arg(m_simulator->port(1)).arg(m_simulator->port(2)),
        QStringLiteral("--check-port"),
        QString::number(m_simulator->checkPort())};
    QVERIFY(m_simulator->stop());
    m_simulator = std::make_unique<testing::Simulator>(sameServer);
    QVERIFY2(m_simulator->isRunning(), situation("the simulator did not start again on its ports").constData());

    STEP(bookTakesTheBuyOfHouseTwosSale(board, QStringLiteral("restart_02-order-taken")));
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
    QList<testing::JournalEntry> signOffs;
    for (const testing::JournalEntry &entry : ordersSince(0, QStringLiteral("enviar_datos")))
        if (entry.code == 5)
            signOffs << entry;
    QCOMPARE(signOffs.size(), 1);
    QCOMPARE(signOffs[0].reply, std::optional<int>(1));
}

// The secondary buy road's steps against the book: the double click on house 02's sale 1050, the
// order for a picked client and F10; the book enters it as one new order, accepted.
void TestEndToEnd::bookTakesTheBuyOfHouseTwosSale(WindowId board, const QString &screenshot)
{
    const int journalBefore = int(m_simulator->journal().size());
    STEP(doubleClickBestSecondarySale(board));
    const std::optional<WindowId> order = m_desktop.waitForWindow(kSecondaryBuy, kWindowMs);
    QVERIFY2(order, situation("the secondary order window did not appear").constData());
    STEP(takeOfferForAPickedClient(*order));
    QVERIFY(m_desktop.activate(*order));
    QVERIFY(m_desktop.keys({QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryBuy, kWindowMs),
             situation("the order window stayed open").constData());
    if (!screenshot.isEmpty())
        shot(screenshot);
    const QList<testing::JournalEntry> orders = ordersSince(journalBefore);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].action, QStringLiteral("new"));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
}

// OPER01's pending buys of 300,000 at 98.50 in the road's database; -1 when it cannot be read.
int TestEndToEnd::pendingBuysOfOper01()
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    if (!database.open())
        return -1;
    QSqlQuery pending(database);
    const bool read = pending.exec(QStringLiteral("SELECT COUNT(*) FROM tqx_ordenes WHERE tqx_codmie = 'OPER01' AND "
                                                  "tqx_tipord = 'C' AND tqx_estado = 'P' AND tqx_precio = 98.5 AND "
                                                  "tqx_valnom = 300000")) &&
                      pending.next();
    const int count = read ? pending.value(0).toInt() : -1;
    database.close();
    return count;
}

// The demo database of the roads, made two days before the server's day: the server's clock moves
// two days on and the demo's tool brings the database to that day, as scripts/demo does. The
// board's F4 lists the house's buys of that day; F7 on OPER01's BE2031A buy 1005 opens the
// secondary window on it (no "falta de información", its validity that day), and F10 with a new
// price sends the modification, which the exchange's book enters.
void TestEndToEnd::demoOfAnEarlierDayModifiesAnOfferOfToday()
{
    const QDate day = m_demoDay.addDays(2);
    const auto backToTheDemoDay = qScopeGuard([this] { pinServerClock(m_demoDay); });
    STEP(pinServerClock(day));
    QString output;
    QVERIFY2(
        runTool(binary("dud2-dbtool"),
                {QStringLiteral("today"), QStringLiteral("--settings"), m_data.filePath(QStringLiteral("dud2.ini"))},
                &output),
        qPrintable(output));
    QVERIFY2(output.startsWith(QStringLiteral("made the demo data of ")), qPrintable(output));
    // 1005's row in the list of the house's pending buys, oldest first.
    const int row = onTheDatabase(QStringLiteral("SELECT COUNT(*) FROM vqx_orden_ao WHERE tqx_estado = 'P' AND "
                                                 "tqx_modneg IN ('N', 'n', 'R', 'r') AND tqx_tipord = 'C' AND "
                                                 "tqx_codccm = '01' AND (tqx_fecord < ? OR (tqx_fecord = ? AND "
                                                 "tqx_numord < 1005))"),
                                  {day.toString(Qt::ISODate), day.toString(Qt::ISODate)})
                        .toInt();

    std::unique_ptr<testing::Simulator> standard = startTheBook();
    QVERIFY(standard);
    const auto restore = qScopeGuard([&] {
        m_simulator = std::move(standard);
        pointDatabaseAtTheSimulator();
    });
    QProcess *terminal = nullptr;
    WindowId mainWindow = 0;
    STEP(startInTheMarket(&terminal, &mainWindow, QStringLiteral("day_01-main-window-two-days-on")));
    WindowId board = 0;
    openBoard(mainWindow, &board);
    if (QTest::currentTestFailed())
        return;
    const int before = int(m_simulator->journal().size());
    QVERIFY(m_desktop.activate(board));
    QVERIFY(m_desktop.keys({QStringLiteral("F4")}));
    const std::optional<WindowId> administration = m_desktop.waitForWindow(kBuyAdministration, kWindowMs);
    QVERIFY2(administration, situation("F4 opened no offer administration").constData());
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys(QStringList(row, QStringLiteral("Down")) << QStringLiteral("F7")));
    const std::optional<WindowId> modification = m_desktop.waitForWindow(kSecondaryBuyModification, kWindowMs);
    QVERIFY2(modification, situation("F7 opened no modification of 1005").constData());
    shot(QStringLiteral("day_02-modification-of-1005"), *modification);
    QVERIFY(m_desktop.activate(*modification));
    QVERIFY(m_desktop.click(*modification, QPoint(150, 145))); // the price
    QVERIFY(m_desktop.keys({QStringLiteral("ctrl+a")}));
    QVERIFY(m_desktop.type(QStringLiteral("98.2")));
    QVERIFY(m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("F10")}));
    QVERIFY2(m_desktop.waitForNoWindow(kSecondaryBuyModification, kWindowMs),
             situation("F10 left the modification open").constData());
    const QList<testing::JournalEntry> orders = ordersSince(before);
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].action, QStringLiteral("modify"));
    QCOMPARE(testing::orderFields(orders[0].record, {"numord"}), QByteArray("1005   "));
    QCOMPARE(orders[0].reply, std::optional<int>(1));
    QCOMPARE(onTheDatabase(QStringLiteral("SELECT tqx_precio FROM tqx_ordenes WHERE tqx_numord = 1005 AND "
                                          "tqx_fecord = ?"),
                           {day.toString(Qt::ISODate)})
                 .toDouble(),
             98.2);
    QVERIFY(m_desktop.activate(*administration));
    QVERIFY(m_desktop.keys({QStringLiteral("Escape")}));
    QVERIFY2(m_desktop.waitForNoWindow(kBuyAdministration, kWindowMs),
             situation("Esc left the offer administration open").constData());
    leaveMarket(mainWindow);
    signOff();
    QVERIFY2(e2e::hasEnded(*terminal, kWindowMs), situation("the terminal did not end").constData());
}

QVariant TestEndToEnd::onTheDatabase(const QString &sql, const QVariantList &values)
{
    QSqlDatabase database = QSqlDatabase::database(QStringLiteral("e2e"));
    if (!database.open())
        return {};
    QVariant first;
    {
        QSqlQuery query(database);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (query.exec() && query.next())
            first = query.value(0);
    }
    database.close();
    return first;
}

std::unique_ptr<testing::Simulator> TestEndToEnd::startTheBook()
{
    std::unique_ptr<testing::Simulator> standard = std::move(m_simulator);
    const QStringList arguments{QStringLiteral("--book"), m_data.filePath(QStringLiteral("dud2.ini"))};
    // The terminal binds the book's order port's number on UDP for its notifications.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_simulator = std::make_unique<testing::Simulator>(arguments);
        if (m_simulator->isRunning() && e2e::udpPortIsFree(m_simulator->port(1)) &&
            e2e::udpPortIsFree(m_simulator->port(0)))
            break;
    }
    if (!m_simulator->isRunning()) {
        m_simulator = std::move(standard);
        return nullptr;
    }
    pointDatabaseAtTheSimulator();
    return standard;
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
