// The offer book detail: how it opens on a level of the board, the offers it lists behind the
// level with their styles and mark column, and its keys and commands.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/FrmObrix120000.h"
#include "offers/offerbookrules.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputfields.h"
#include "platform/ui/windowregistry.h"
#include "tests/support/gridprobe.h"
#include "tests/support/databasesession.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/orderbook.h"
#include "tests/support/simulator.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::TestDatabase;

namespace {

// The day every test takes place on: init pins the server clock to it at 11:00, and it dates most
// orders of the fixture book. The refusal text expected in refusedOfferStaysMarked spells it out
// as 09/03/2026, so that literal has to move together with this constant.
const QDate kToday(2026, 3, 9);
const QString kMarketName = u"Mercado Primario-Secundario"_s;

// The call inside must keep its testing:: qualifier. An unqualified name would find this function
// first, which takes no arguments.
void setColours()
{
    testing::setColours({&gColorB1, &gColorB4, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorE1,
                         &gColorE2, &gColorF1, &gColorF2, &gColorF3, &gColorF4, &gColorF6});
}

// One order of the fixture book.
struct Offer {
    int numord;
    QDate fecord;
    const char *state;
    const char *codmer;
    const char *modneg;
    const char *tipord;
    // The title code with its one-letter series as the last character. offerOrders splits it again
    // to fill tqx_codtit and tqx_cserie, so it must hold at least two characters.
    const char *valorx;
    int plaord;
    // A QVariant rather than an int so that an order can leave the column null. Order 16 does so,
    // and it still has to be listed with the orders that hold 0.
    QVariant tnOrd;
    double precio;
    // Two digits, the last of which also selects the agent through agentOf.
    const char *codcas;
    int ctapro = 0;
    int tIndv = 0;
    // An invalid date, the default, is stored as null; only the individual-title orders of the
    // book set one.
    QDate fVent = {};
    double tasvig = 0;
    const char *period = "0";
    // An empty string becomes null in the database through textOrNull; the auction orders 32 and
    // 33 carry "01" and "02".
    const char *codccp = "";
};

struct RepoOffer {
    int numord;
    const char *state;
    const char *codmer;
    double rendim;
    int plarep;
    int plaliq;
    const char *codcas;
    int ctapro = 0;
};

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// Turns an empty literal into a null variant that still carries the string type, so the column
// receives a null and not an empty text. The pointer itself must not be null, because its first
// character is read.
QVariant textOrNull(const char *text)
{
    return *text ? QVariant(latin(text)) : QVariant(QMetaType(QMetaType::QString));
}

// PAG and DESC have no maturity of their own, so for their titles the maturity comes from the
// orders. They differ in tqx_tiptas, F against D, which is what separates the level narrowed by
// rate and period from the one that is not. The 2 in tqx_tipano of PAG is read back in
// firstActivationReadsTheIssue.
void insertIssues(TestDatabase &db)
{
    db.exec(u"INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_f_vent, tqx_tiptas, tqx_tipano, "
            "tqx_estado) VALUES ('BONO1', 'A', 'F', '2031-06-30', 'F', 1, 'A'), ('PAG', 'T', 'F', NULL, 'F', 2, 'A'), "
            "('DESC', 'T', 'F', NULL, 'D', 1, 'A')"_s);
}

// Doubles the last digit of the house code: arg replaces both %1 marks, so "03" gives "A33". The
// results must match the agents that insertBook registers, A11, A22 and A33.
QString agentOf(const char *codcas)
{
    return u"A%1%1"_s.arg(latin(codcas).right(1));
}

// Builds the order table in three parts: the names of the varying columns, one value list per
// offer, and the columns that hold the same value for all of them. The amount of 1000 set here is
// what transferSendsEachMarkedOffer later finds in the sent records.
testing::Orders offerOrders(const QList<Offer> &offers)
{
    testing::Orders orders{{"tqx_numord", "tqx_fecord", "tqx_estado", "tqx_codmer", "tqx_modneg",
                            "tqx_tipord", "tqx_valorx", "tqx_plaord", "tqx_tn_ord", "tqx_precio",
                            "tqx_codcas", "tqx_codacb", "tqx_ctapro", "tqx_t_indv", "tqx_f_vent",
                            "tqx_tasvig", "tqx_period", "tqx_codccp", "tqx_codtit", "tqx_cserie"},
                           {},
                           {{"tqx_hora", "10:00:00"},
                            {"tqx_rentax", "F"},
                            {"tqx_codsec", "P"},
                            {"tqx_valnom", 1000},
                            {"tqx_monto", 1000}}};
    for (const Offer &offer : offers) {
        const QString valorx = latin(offer.valorx);
        // The values are matched to the column names above by position, twenty of each, so a
        // column added or moved there needs the same change here. The last two cut the title code:
        // "BONO1A" gives "BONO1" and "A", "PAGT" gives "PAG" and "T".
        orders.rows << QVariantList{offer.numord,
                                    offer.fecord,
                                    latin(offer.state),
                                    latin(offer.codmer),
                                    latin(offer.modneg),
                                    latin(offer.tipord),
                                    valorx,
                                    offer.plaord,
                                    offer.tnOrd,
                                    offer.precio,
                                    latin(offer.codcas),
                                    agentOf(offer.codcas),
                                    offer.ctapro,
                                    offer.tIndv,
                                    offer.fVent.isValid() ? QVariant(offer.fVent)
                                                          : QVariant(QMetaType(QMetaType::QDate)),
                                    offer.tasvig,
                                    latin(offer.period),
                                    textOrNull(offer.codccp),
                                    valorx.left(valorx.size() - 1),
                                    valorx.right(1)};
    }
    return orders;
}

// The repo counterpart of offerOrders: the rate and the two terms vary, while title, side and date
// are fixed. All these orders are sales (V) of BONO1A for 500,000; tests that need another title
// or amount update the rows afterwards.
testing::Orders repoOrders(const QList<RepoOffer> &offers)
{
    testing::Orders orders{{"tqx_numord", "tqx_estado", "tqx_codmer", "tqx_rendim", "tqx_plarep", "tqx_plaliq",
                            "tqx_codcas", "tqx_codacb", "tqx_ctapro"},
                           {},
                           {{"tqx_fecord", kToday},
                            {"tqx_hora", "10:00:00"},
                            {"tqx_modneg", "N"},
                            {"tqx_tipord", "V"},
                            {"tqx_valorx", "BONO1A"},
                            {"tqx_rentax", "F"},
                            {"tqx_codsec", "P"},
                            {"tqx_monto", 500000},
                            {"tqx_t_indv", 0}}};
    for (const RepoOffer &offer : offers)
        orders.rows << QVariantList{offer.numord,        latin(offer.state),    latin(offer.codmer),
                                    offer.rendim,        offer.plarep,          offer.plaliq,
                                    latin(offer.codcas), agentOf(offer.codcas), offer.ctapro};
    return orders;
}

// Adds one order to a book that is already in place. Called after the window has opened, it lets a
// test tell a reloaded list from an old one.
void insertOffer(TestDatabase &db, const Offer &offer)
{
    testing::insertOrders(db, offerOrders({offer}));
}

// The book behind the tests' levels: what each level lists is said beside it.
void insertBook(TestDatabase &db)
{
    // Dating order 12 a day earlier is what puts it ahead of 10 and 11, and so shows that the list
    // sorts by date before number.
    const QDate yesterday = kToday.addDays(-1);
    // The same date as the f_vent text that handOff writes for individual-title sales; the two
    // must stay equal or order 40 drops out of its level.
    const QDate maturity(2030, 12, 31);
    // Around each level stand near misses that differ from it in a single respect, such as price,
    // term, market or state, so a filter that ignores one of these lists an extra number. Order 11
    // is inserted before 10 so that insertion order cannot pass for sorting.
    const QList<Offer> book = {
        // the secondary buy level BONO1A T+0 at 98.17, not all-or-none: 12, 10, 11, 16
        {11, kToday, "P", "s", "N", "C", "BONO1A", 0, 0, 98.17, "03", 1},
        {10, kToday, "P", "s", "N", "C", "BONO1A", 0, 0, 98.17, "01"},
        {12, yesterday, "P", "s", "N", "C", "BONO1A", 0, 0, 98.17, "02"},
        {16, kToday, "P", "s", "N", "C", "BONO1A", 0, QVariant(), 98.17, "01", 1},
        {13, kToday, "E", "s", "N", "C", "BONO1A", 0, 0, 98.17, "02"}, // traded
        {14, kToday, "P", "s", "N", "C", "BONO1A", 0, 0, 98.18, "02"}, // another price
        {15, kToday, "P", "s", "N", "C", "BONO1A", 0, 1, 98.17, "02"}, // all-or-none
        {17, kToday, "P", "s", "N", "C", "BONO1A", 1, 0, 98.17, "02"}, // another term
        {18, kToday, "P", "2", "N", "C", "BONO1A", 0, 0, 98.17, "02"}, // another market
        // sell levels whose price a double does not hold exactly
        {20, kToday, "P", "s", "N", "V", "BONO1A", 0, 0, 101.1, "03", 1},
        {21, kToday, "P", "s", "N", "V", "BONO1A", 0, 0, 99.999999, "01", 1},
        {22, kToday, "P", "s", "N", "V", "BONO1A", 0, 0, 100.0, "02"},
        // a primary level and an auction: one offer each, by number and date
        {30, kToday, "P", "p", "N", "V", "BONO1A", 3, 0, 99.05, "02"},
        {31, kToday, "P", "p", "N", "V", "BONO1A", 3, 0, 99.05, "03"},
        {32, kToday, "P", "s", "R", "V", "BONO1A", 1, 0, 100.25, "02", 0, 0, {}, 0, "0", "01"},
        {33, kToday, "P", "s", "R", "V", "BONO1A", 1, 0, 100.25, "03", 0, 0, {}, 0, "0", "02"},
        // an individual-title sell level of PAGT: the title of that maturity, rate and period only
        {40, kToday, "P", "s", "N", "V", "PAGT", 0, 0, 99.0, "02", 0, 1, maturity, 6.5, "6"},
        {41, kToday, "P", "s", "N", "V", "PAGT", 0, 0, 99.0, "02", 0, 1, QDate(2028, 6, 30), 6.5, "6"},
        {42, kToday, "P", "s", "N", "V", "PAGT", 0, 0, 99.0, "03", 0, 1, maturity, 5.0, "6"},
        {44, kToday, "P", "s", "N", "V", "PAGT", 0, 0, 99.0, "03", 0, 1, maturity, 6.5, "3"},
        // a discount-rate title: any rate and period of the maturity
        {43, kToday, "P", "s", "N", "V", "DESCT", 0, 0, 97.0, "02", 0, 1, maturity, 3.0, "3"},
    };
    // Only 50 and 51 belong to the first-session level at 5.1 for 30 days. Order 51 is inserted
    // first, again so that the list has to sort.
    const QList<RepoOffer> repo = {
        {51, "P", "r", 5.1, 30, 0, "02", 1}, {50, "P", "r", 5.1, 30, 0, "01"},
        {52, "B", "r", 5.1, 30, 0, "02"}, // withdrawn
        {53, "P", "R", 5.1, 30, 0, "03"}, // the second session's
        {54, "P", "r", 5.1, 30, 1, "03"}, // other settlement days
        {55, "P", "r", 5.15, 30, 0, "03"},
    };
    testing::insertBook(
        db,
        {.houses = {{"01", "UNO", "CASA UNO", "L"}, {"02", "DOS", "CASA DOS", "L"}, {"03", "TRES", "CASA TRES", "R"}},
         .agents = {{"A11", "01", "UNO", "L"}, {"A22", "02", "DOS", "L"}, {"A33", "03", "TRES", "R"}},
         .orders = {offerOrders(book), repoOrders(repo)}});
}

} // namespace

// A level as the board's header click hands it over.
struct Level {
    // "O" for offers or "R" for repo; handOff fills the selected-offer block differently for each.
    QString family = u"O"_s;
    QString codmer = u"s"_s;
    QString modneg = u"N"_s;
    QString tipord = u"C"_s;
    QString valorx = u"BONO1A"_s;
    int plaord = 0;
    // For family "R" this is the rate: handOff stores it in rendim and leaves the price untouched.
    double precio = 98.17;
    int tnOrd = 0;
    int tIndv = 0;
    int noMul = 0;
    // Zero means that the level is not tied to a single order; handOff then leaves both number and
    // date of the block at their defaults.
    qint32 numord = 0;
    QString codccp;
    int session = 1;
};
// Lets a Level travel as a test column through addColumn and QFETCH. The macro has to stand at
// global scope, so Level is declared outside the anonymous namespaces.
Q_DECLARE_METATYPE(Level)

namespace {

// Writes the globals that the window picks up when it opens, so it has to run before the window is
// constructed. It does not touch rights or session states; those come from init or from the test
// itself.
void handOff(const Level &level)
{
    gTipoMercado = level.family;
    gSesion = qint16(level.session);
    // Starts from an empty block, so a field that the branches below do not set cannot keep a
    // value from an earlier level.
    OfertaSeleccionada = SelectedOfferBlock();
    SelectedOfferBlock &block = OfertaSeleccionada;
    block.tipord = level.tipord;
    block.valorx = level.valorx;
    block.plaord = qint16(level.plaord);
    block.t_indv = qint16(level.tIndv);
    // A repo level is described by rate and terms alone. Returning here means that codmer, modneg,
    // tn_ord and the title details keep their defaults, even if the Level carries values for them.
    if (level.family == QLatin1String("R")) {
        block.rendim = level.precio;
        block.plaliq = 0;
        return;
    }
    block.codmer = level.codmer;
    block.modneg = level.modneg;
    block.precio = level.precio;
    block.tn_ord = qint16(level.tnOrd);
    block.no_mul = qint16(level.noMul);
    block.codccp = level.codccp;
    // Number and date go together, because primary and auction levels are looked up by both. The
    // date is today's, which fits orders 30 to 33.
    if (level.numord) {
        block.numord = level.numord;
        block.fecord = kToday.toString(u"dd/MM/yyyy"_s);
    }
    // Any individual-title sale is handed over with the maturity, rate and period of order 40. The
    // discount title's order 43 has rate 3.0 and period "3" instead, and is still expected in its
    // level because only the maturity has to agree there.
    if (level.tIndv == 1 && level.tipord == QLatin1String("V")) {
        block.f_vent = u"31/12/2030"_s;
        block.tasvig = 6.5;
        block.period = u"6"_s;
    }
}

// The numbers come back in row order, so comparing them with a list checks the sorting as well as
// the selection.
QStringList numbers(ui::Grid *grid)
{
    return testing::columnValues(grid, u"tqx_numord"_s);
}

// The repo parameters and rights under which the fixture's repo offers can be marked.
void allowRepoMarking()
{
    gParRA1 = 1;
    gParRA2 = 30;
    gParT31 = 0;
    gParT32 = 3;
    gOpeGar = gRepAcc = u"S"_s;
    // The same moment as the pinned database clock, so that the client's and the server's idea of
    // now agree.
    gFechaServidor = QDateTime(kToday, QTime(11, 0));
    // Uses the account that init has stored in gDbUsuario and gDbClave, so this can only run once
    // init has set them.
    gCnnGeneral.open(QString::fromLatin1(kDataSourceAlias), gDbUsuario, gDbClave);
}

// The orders go to the simulator's order port, sent by OPER1 of agent A01.
void sendTo(const testing::Simulator &simulator)
{
    // Host and port are read from the simulator object, so it must be running already, which is
    // why the tests verify isRunning first. The operator set here replaces the one that init
    // signed on with.
    gIpServidor = simulator.host();
    gPuerto1 = simulator.port(1);
    gUsuario = gOperador = u"OPER1"_s;
    gAgente = u"A01"_s;
}

using testing::clickCheckBox;
using testing::rowStyles;

} // namespace

// Each slot works on a fresh database and fresh globals from init, which cleanup takes down again;
// a slot with a _data partner goes through this once per row. Since the window reads its level and
// rights from globals, a test sets them first, then opens the window, and then acts on its public
// fields.
class TestOfferBook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void listsTheOffersBehindTheLevel_data();
    void listsTheOffersBehindTheLevel();
    void columnsAndRowStyles();
    void markColumn_data();
    void markColumn();
    void markIsDroppedByAReload();
    void rowStyleFamilies_data();
    void rowStyleFamilies();
    void keysAndCommands();
    void internationalReferenceShowsTenDigits();
    void clearCommand();
    void firstActivationReadsTheIssue();
    void defaultAccountOfTheClient_data();
    void defaultAccountOfTheClient();
    void amountFieldFollowsTheMarks();
    void transferSendsEachMarkedOffer();
    void transferAfterTheSessionStoppedSendsNothing_data();
    void transferAfterTheSessionStoppedSendsNothing();
    void refusedOfferStaysMarked_data();
    void refusedOfferStaysMarked();
    void readOnlyTransferSendsNothing();
    void markRefusedWhenALookUpFails();
    void clientCodeChecksOnLeaving();
    void unreadableTitleKeepsItsOfferBack();

private:
    // The caller does not own the result: the window either closes during the test or is deleted
    // by cleanup.
    FrmObrix120000 *open(const Level &level);
    // The all-or-none sell level of BONO1A at 99 T+2 with the offers 70 (house 02) and 71
    // (house 03), both marked; the simulator takes the orders.
    FrmObrix120000 *openMarkedLevel(testing::Simulator &simulator);

    std::unique_ptr<TestDatabase> m_db;
    // Collects the messages shown during a test. A test that expects one compares it and then
    // clears the recorder, because cleanup requires it to be empty.
    std::unique_ptr<testing::MessageRecorder> m_messages;
};

// Sets the common starting point: house 01 with module O and access C, both sessions in state A,
// and the fixture book in place. Under these rights the transfer panel can appear; tests for other
// rights or states overwrite the globals before or after opening the window.
void TestOfferBook::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->pinServerClock(QDateTime(kToday, QTime(11, 0)));
    gBaseDatos = QString::fromLatin1(kDataSourceAlias);
    // The account names come from the test database, so it has to exist before these lines.
    gDbUsuario = m_db->accounts().databaseAccount;
    gDbClave = m_db->accounts().databasePassword;
    gNomMercado = kMarketName;
    gModulo = u"O"_s;
    gAcceso = u"C"_s;
    gCasa = u"01"_s;
    testing::signOnToDatabase(*m_db, u"OPER01"_s);
    gEstadoPrimario = u"A"_s;
    gEstadoSecundario = u"A"_s;
    gParVM = u"S"_s;
    setColours();
    insertIssues(*m_db);
    insertBook(*m_db);
    m_messages = std::make_unique<testing::MessageRecorder>();
}

// Takes things down in the reverse order of their use: the window goes first, while the database
// and the recorder it may still use exist, and the database goes last.
void TestOfferBook::cleanup()
{
    delete ui::WindowRegistry::window(QString::fromLatin1(FrmObrix120000::kName));
    // Turns an unexpected message into a failure of whichever test caused it, even if that test
    // never looks at the recorder.
    QCOMPARE(m_messages->texts(), QStringList());
    m_messages.reset();
    testing::resetSession();
    OfertaSeleccionada = SelectedOfferBlock();
    m_db.reset();
}

// The level is handed over before the constructor runs. When show returns the list is already
// filled, which is why tests can compare its rows at once, while the work of the first activation
// may still be waiting for the event loop.
FrmObrix120000 *TestOfferBook::open(const Level &level)
{
    handOff(level);
    auto *window = new FrmObrix120000;
    window->show();
    return window;
}

// ---- opening -------------------------------------------------------------------------------

void TestOfferBook::opening_data()
{
    // clang-format off
    QTest::addColumn<Level>("level");
    // Two letters that the test splits: in "OC" the module is O and the access is C.
    QTest::addColumn<QString>("rights");   // module and access
    // Also split into two letters: "AD" leaves the first session in state A and puts the secondary
    // one in D.
    QTest::addColumn<QString>("sessions"); // primary (or repo) and secondary states
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");     // "hidden", "enabled", "disabled"
    QTest::addColumn<QString>("labels");    // labels 0, 3 (when shown) and 4
    QTest::addColumn<QStringList>("items"); // Traslado, Limpiar as shown and enabled

    const QString hidden = u"hidden"_s;
    // One entry for each command, in the order Traslado, Limpiar; "- -" stands for an item that is
    // not visible, whatever its enabled state.
    const QStringList readOnly{u"- -"_s, u"- -"_s};
    const QStringList working{u"shown on"_s, u"shown on"_s};
    const QStringList stopped{u"shown off"_s, u"shown off"_s};
    Level buys;
    QTest::newRow("consultation user") << buys << "OR" << "AA" << "KAV - Detalle de Compras" << hidden << "Monto|Cuenta " << readOnly;
    Level sells = buys;
    sells.tipord = u"V"_s;
    QTest::newRow("administrator on sell offers") << sells << "MC" << "AA" << "KAV - Detalle de Ventas" << hidden << "Monto|Cuenta " << readOnly;
    QTest::newRow("fixed-income buy offers") << buys << "OC" << "AA" << "KAV - Detalle de Compras" << hidden << "Monto|Cuenta " << readOnly;
    // Switching market and all-or-none flag turns the read-only buy level into one that can be
    // answered. The book has no order at this level, which does not matter here because this test
    // looks at the frame of the window and not at its rows.
    Level allOrNoneShares = buys;
    allOrNoneShares.codmer = u"2"_s;
    allOrNoneShares.tnOrd = 1;
    QTest::newRow("all-or-none share buy offers")
        << allOrNoneShares << "OC" << "AA" << "KAV - Detalle de Compras - Traslado de Ventas" << "enabled"
        << "No. Acciones|Todo o Nada|Cuenta Venta" << working;
    QTest::newRow("all-or-none share buy offers, session stopped")
        << allOrNoneShares << "OC" << "AD" << "KAV - Detalle de Compras - Traslado de Ventas" << "disabled"
        << "No. Acciones|Todo o Nada|Cuenta Venta" << stopped;
    // The caption ends in a space here, unlike the administrator's, so the whole title has two
    // spaces before the dash that precedes the market name. The comparison is exact, so the space
    // has to stay.
    QTest::newRow("fixed-income sell offers") << sells << "OC" << "AA" << "KAV - Detalle de Ventas " << hidden << "Monto|Cuenta " << readOnly;
    Level individual = sells;
    individual.valorx = u"PAGT"_s;
    individual.precio = 99.0;
    individual.tIndv = 1;
    QTest::newRow("individual-title sell offers")
        << individual << "OC" << "AA" << "KAV - Detalle de Ventas - Traslado de Compras" << "enabled"
        << "Monto|Todo o Nada|Cuenta Compra" << working;
    Level auction = sells;
    auction.modneg = u"R"_s;
    auction.plaord = 1;
    auction.precio = 100.25;
    auction.numord = 32;
    QTest::newRow("auction sell offer")
        << auction << "OC" << "AA" << "KAV - Detalle de Ventas - Traslado de Compras" << "enabled"
        << "Monto|Op. Esp.|Cuenta Compra" << working;
    // Only the designated house and the number change from the auction before it: "02" is not the
    // signed-on house 01, so the same kind of level opens without a panel.
    Level otherHouse = auction;
    otherHouse.codccp = u"02"_s;
    otherHouse.numord = 33;
    QTest::newRow("auction sell offer for another house") << otherHouse << "OC" << "AA" << "KAV - Detalle de Ventas " << hidden << "Monto|Cuenta " << readOnly;
    Level primary = sells;
    primary.codmer = u"p"_s;
    primary.plaord = 3;
    primary.numord = 30;
    // With "DA" only the primary session is stopped. The panel is shown but disabled, so the state
    // of the primary session decides for this market, although the secondary one is running.
    QTest::newRow("primary sell offer, primary session stopped")
        << primary << "OC" << "DA" << "KAV - Detalle de Ventas - Traslado de Compras" << "disabled"
        << "Monto|Cuenta Compra" << stopped;
    Level repoBuys;
    repoBuys.family = u"R"_s;
    repoBuys.precio = 5.1;
    repoBuys.plaord = 30;
    repoBuys.tIndv = 1;
    QTest::newRow("repo buy offers of individual titles")
        << repoBuys << "OC" << "AA" << "KAV - Detalle de Compras - Traslado de Ventas" << "enabled"
        << "Monto|Cuenta Venta" << working;
    // For repo the first letter is the state of the repo session, so "CA" closes it. The panel
    // stays visible and is disabled, just as for a stopped session.
    Level repoSells = repoBuys;
    repoSells.tipord = u"V"_s;
    repoSells.session = 2;
    QTest::newRow("repo sell offers, second session closed")
        << repoSells << "OC" << "CA" << "KAV - Detalle de Ventas - Traslado de Compras" << "disabled"
        << "Monto|Cuenta Compra" << stopped;
    // clang-format on
}

void TestOfferBook::opening()
{
    QFETCH(Level, level);
    QFETCH(QString, rights);
    QFETCH(QString, sessions);
    QFETCH(QString, caption);
    QFETCH(QString, panel);
    QFETCH(QString, labels);
    QFETCH(QStringList, items);
    // Rights and states must be in the globals before open, because the window decides on caption,
    // panel and commands while it opens.
    gModulo = rights.left(1);
    gAcceso = rights.right(1);
    gEstadoPrimario = sessions.left(1);
    gEstadoSecundario = sessions.right(1);
    FrmObrix120000 *window = open(level);
    QCOMPARE(window->windowTitle(), caption + u" - "_s + kMarketName);
    // Visibility is asked first, since the enabled state of a hidden panel is of no interest. The
    // three outcomes are the words used in the panel column.
    const QString panelState = !window->PctIngreso->isVisible()  ? u"hidden"_s
                               : window->PctIngreso->isEnabled() ? u"enabled"_s
                                                                 : u"disabled"_s;
    QCOMPARE(panelState, panel);
    QStringList shownLabels{window->LblEtiqueta[0]->text()};
    // Label 3 exists only for some levels. Where it is shown, its check box must be shown as well
    // but locked, because the level itself determines the value.
    if (window->LblEtiqueta[3]->isVisible()) {
        shownLabels << window->LblEtiqueta[3]->text();
        QVERIFY(window->BANDER[0]->isVisible());
        QVERIFY(!window->BANDER[0]->isEnabled());
    }
    shownLabels << window->LblEtiqueta[4]->text();
    QCOMPARE(shownLabels.join(u'|'), labels);
    QStringList itemStates;
    for (const char *key : {"Traslado", "Limpiar"}) {
        const ui::CommandItem *item = window->SUIComandos->item(QString::fromLatin1(key));
        itemStates << (item->isVisible() ? (item->isEnabled() ? u"shown on"_s : u"shown off"_s) : u"- -"_s);
    }
    QCOMPARE(itemStates, items);
    // Derived from the expected labels and not from the level, so the read-only rows, whose first
    // label is "Monto", also check that VALTRA stays hidden.
    const bool shares = labels.startsWith(u"No. Acciones"_s);
    QCOMPARE(window->VALTRA->isVisible(), shares);
    if (level.family == QLatin1String("R")) {
        // The market code follows the session: lower-case r for the first, upper-case R for the
        // second. The Level's own codmer plays no part for repo.
        QCOMPARE(window->CODMER(), level.session == 1 ? u"r"_s : u"R"_s);
        QCOMPARE(window->CTACLI->text(), gCasa);
        QVERIFY(!window->CTACLI->isEnabled());
        // The title number is asked for only when answering a repo buy level of individual titles.
        QCOMPARE(window->NUMTIT->isVisible(), level.tipord == QLatin1String("C") && level.tIndv == 1);
    }
}

// ---- the list ------------------------------------------------------------------------------

void TestOfferBook::listsTheOffersBehindTheLevel_data()
{
    // clang-format off
    QTest::addColumn<Level>("level");
    QTest::addColumn<QStringList>("listed");
    Level buys;
    // Order 16 has a null all-or-none column and must count as not all-or-none; 13, 14, 15, 17 and
    // 18 each miss the level by one property.
    QTest::newRow("secondary level, by date and number") << buys << QStringList{"12", "10", "11", "16"};
    Level sells = buys;
    sells.tipord = u"V"_s;
    // 101.1 has no exact binary representation, so a comparison of raw doubles with the stored
    // decimal could miss order 20.
    sells.precio = 101.1;
    QTest::newRow("price 101.1") << sells << QStringList{"20"};
    // Six decimals have to survive the lookup: rounding to fewer would turn this price into 100
    // and list order 22 in place of 21.
    sells.precio = 99.999999;
    QTest::newRow("price 99.999999") << sells << QStringList{"21"};
    Level primary = sells;
    primary.codmer = u"p"_s;
    primary.plaord = 3;
    primary.precio = 99.05;
    // Order 31 has the same market, term and price, so only the number keeps it out of the list.
    primary.numord = 30;
    QTest::newRow("primary level: its one offer") << primary << QStringList{"30"};
    Level auction = sells;
    auction.modneg = u"R"_s;
    // The price 99.999999 and term 0 are carried over from the level above, while order 33 has
    // 100.25 and term 1. It is listed all the same, which shows that number and date select it and
    // not the price.
    auction.numord = 33;
    QTest::newRow("auction level: its one offer") << auction << QStringList{"33"};
    // Order 40 alone agrees in all three respects: 41 has another maturity, 42 another rate and 44
    // another period.
    Level individual = sells;
    individual.valorx = u"PAGT"_s;
    individual.precio = 99.0;
    individual.tIndv = 1;
    QTest::newRow("individual title: its maturity, rate and period") << individual << QStringList{"40"};
    Level individualBuys = buys;
    // The stored orders of this level have tqx_t_indv at 0, yet the same four are expected: for
    // buys the flag does not filter.
    individualBuys.tIndv = 1;
    QTest::newRow("buy offers are not narrowed to a title") << individualBuys << QStringList{"12", "10", "11", "16"};
    Level discount = individual;
    discount.valorx = u"DESCT"_s;
    discount.precio = 97.0;
    QTest::newRow("discount-rate title: any rate and period") << discount << QStringList{"43"};
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    // Left out are 52 for its state, 53 for its session, 54 for its settlement days and 55 for its
    // rate of 5.15.
    QTest::newRow("repo level: pending offers only") << repo << QStringList{"50", "51"};
    repo.session = 2;
    QTest::newRow("repo level of the second session") << repo << QStringList{"53"};
    // clang-format on
}

void TestOfferBook::listsTheOffersBehindTheLevel()
{
    QFETCH(Level, level);
    QFETCH(QStringList, listed);
    FrmObrix120000 *window = open(level);
    QCOMPARE(numbers(window->GEXConsulta), listed);
}

void TestOfferBook::columnsAndRowStyles()
{
    FrmObrix120000 *window = open(Level());
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(grid->columnCount(), 42);
    QStringList shown;
    // Column numbers are fixed while positions tell where a column stands on screen. For each
    // place from left to right the inner loop looks for the column standing there, so the captions
    // are collected in the order the user sees them.
    for (int place = 1; place <= grid->columnCount(); ++place)
        for (int number = 1; number <= grid->columnCount(); ++number)
            if (grid->column(number).position() == place && grid->column(number).isVisible())
                shown << grid->column(number).caption();
    // No mark column on buy offers of a plain fixed-income level.
    QCOMPARE(shown, (QStringList{"No", "Fecha", "M", "T +", "ToN", "Emision", "#Acc", "Monto", "Precio", "AC", "Tasa",
                                 "Pago", "F. Vent.", u"Mínimo"_s, "Multiplo"}));
    // Other tests click and read column 31 by number, so these two checks guard the numbering they
    // rely on.
    QCOMPARE(grid->column(31).key().toLower(), u"tqx_bander"_s);
    QCOMPARE(grid->column(17).key().toLower(), u"tqx_tipord"_s);
    // 12 of house 02, 10 of the own house, 11 of house 03's own account, 16 own house and account.
    QCOMPARE(rowStyles(grid), (QStringList{"Estilo_F2", "Estilo_F2B4", "Estilo_F2B9", "Estilo_F2B4"}));
    QVERIFY(grid->style(u"Titulos"_s) && grid->style(u"Titulos"_s)->bold);
    QVERIFY(grid->style(u"Estilo_F6B4"_s));
    // Cleanup finds a single window by name, so the first one is deleted here before the second
    // opens.
    delete window;

    // A different access right from init's. The repo list opened with it hides the agent column
    // that the comparison below asks for.
    gAcceso = u"O"_s;
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    window = open(repo);
    grid = window->GEXConsulta;
    QCOMPARE(grid->columnCount(), 37);
    QVERIFY(!grid->column(u"tqx_codacb"_s).isVisible());
    // Order 50 is of the own house and takes B4; order 51 belongs to house 02 with its own-account
    // flag set and takes B9.
    QCOMPARE(rowStyles(grid), (QStringList{"Estilo_F1B4", "Estilo_F1B9"}));
    QVERIFY(!grid->style(u"Estilo_F2"_s));
}

void TestOfferBook::markColumn_data()
{
    // clang-format off
    QTest::addColumn<Level>("level");
    QTest::addColumn<QString>("secondarySession");
    QTest::addColumn<bool>("shown");
    // Independent of visibility: a plain fixed-income level hides the column and still leaves it
    // editable, while a stopped session switches off both.
    QTest::addColumn<bool>("editable");
    Level shares;
    shares.codmer = u"2"_s;
    shares.tnOrd = 1;
    QTest::newRow("all-or-none shares") << shares << "A" << true << true;
    QTest::newRow("all-or-none shares, session stopped") << shares << "D" << false << false;
    QTest::newRow("plain fixed income") << Level() << "A" << false << true;
    Level auction;
    auction.tipord = u"V"_s;
    auction.modneg = u"R"_s;
    auction.numord = 32;
    QTest::newRow("auction designating the own house") << auction << "A" << true << true;
    // The Level carries no designated house in either auction row, only the number. The difference
    // in the result comes from the orders themselves, 32 for house 01 and 33 for house 02.
    auction.numord = 33;
    QTest::newRow("auction designating another house") << auction << "A" << false << true;
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    QTest::newRow("repo") << repo << "A" << true << true;
    // clang-format on
}

void TestOfferBook::markColumn()
{
    QFETCH(Level, level);
    QFETCH(QString, secondarySession);
    QFETCH(bool, shown);
    QFETCH(bool, editable);
    gEstadoSecundario = secondarySession;
    FrmObrix120000 *window = open(level);
    // The column keeps number 31 even when it is shown first; only its position changes to 1.
    ui::GridColumn mark = window->GEXConsulta->column(31);
    QVERIFY(mark.isCheckBox());
    QCOMPARE(mark.isVisible(), shown);
    QCOMPARE(mark.isEditable(), editable);
    if (shown)
        QCOMPARE(mark.position(), 1);
}

// A tick is the grid's value 1 in column 31 of the row; a refresh brings the rows back unmarked.
void TestOfferBook::markIsDroppedByAReload()
{
    Level shares;
    shares.codmer = u"2"_s;
    shares.tnOrd = 1;
    // Order 18 is the one share-market order of the book but is not all-or-none. Changing that
    // makes it the only row of this level.
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_tn_ord = 1 WHERE tqx_numord = 18"_s);
    FrmObrix120000 *window = open(shares);
    // The click below is a real mouse event at the place of the cell, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(numbers(grid), QStringList{u"18"_s});
    QSignalSpy before(grid, &ui::Grid::beforeChange);
    clickCheckBox(*grid, 0, 31);
    QCOMPARE(before.count(), 1);
    // The click is checked: the fixture's issue is not of shares, so the mark is refused.
    QCOMPARE(m_messages->texts(),
             QStringList{u"La emisión no es de Renta Variable y esta identificada de esa forma ...Verifique"_s});
    m_messages->clear();
    QCOMPARE(grid->value(0, 31).toInt(), 0);
    // Setting the value directly goes round the check that refused the click, which gives the row
    // a mark that the reload can then be seen to drop.
    grid->setCurrentRow(0);
    grid->setValue(u"tqx_bander"_s, 1);
    QVERIFY(grid->value(0, 31).toInt() != 0);
    window->FillGrid();
    QCOMPARE(grid->value(0, 31).toInt(), 0);
}

// The style name is put together from a base for the kind of offer and a suffix for the sender. B4
// marks the own house and wins over the own-account flag, as house 01 with flag 1 shows; B9 marks
// another house's own account; otherwise there is no suffix. A secondary remainder gets no style
// at all, even for the own house.
void TestOfferBook::rowStyleFamilies_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("codmer");
    QTest::addColumn<QString>("modneg");
    QTest::addColumn<QString>("tnSub");
    QTest::addColumn<QString>("house");
    QTest::addColumn<int>("ctapro");
    QTest::addColumn<QString>("style");
    QTest::newRow("primary remainder") << "O" << "p" << "n" << "" << "02" << 0 << "Estilo_F1";
    QTest::newRow("primary auction remainder") << "O" << "1" << "r" << "" << "02" << 1 << "Estilo_F3B9";
    QTest::newRow("secondary auction") << "O" << "s" << "R" << "" << "01" << 1 << "Estilo_F4B4";
    QTest::newRow("secondary all-or-none") << "O" << "2" << "N" << "C" << "02" << 0 << "Estilo_F6";
    QTest::newRow("secondary remainder keeps the grid's look") << "O" << "s" << "n" << "" << "01" << 0 << "";
    QTest::newRow("repo, own house") << "R" << "r" << "N" << "" << "01" << 1 << "Estilo_F1B4";
    // clang-format on
}

void TestOfferBook::rowStyleFamilies()
{
    QFETCH(QString, family);
    QFETCH(QString, codmer);
    QFETCH(QString, modneg);
    QFETCH(QString, tnSub);
    QFETCH(QString, house);
    QFETCH(int, ctapro);
    QFETCH(QString, style);
    // The rule is a plain function, so no window is needed; the last argument is the house taken
    // as one's own.
    QCOMPARE(offerRowStyle({codmer, tnSub, modneg, house, ctapro}, family, u"01"_s), style);
}

// ---- keys and commands ---------------------------------------------------------------------

void TestOfferBook::keysAndCommands()
{
    int transfers = 0;
    // The transfer counted in place of running it.
    const vaduru::StandIns countedTransfer =
        vaduru::StandIns().steps({{QString::fromLatin1(FrmObrix120000::kTransferStep), [&] {
                                       // The counter is captured by reference and is therefore a
                                       // running total for both windows below, not a count for
                                       // each.
                                       ++transfers;
                                       return true;
                                   }}});
    // Read-only on plain buy offers: F5 reloads.
    FrmObrix120000 *window = open(Level());
    window->setStandIns(countedTransfer);
    QVERIFY(!window->PctIngreso->isVisible());
    // Inserted behind the back of the open list. Four offers were listed, so finding five after F5
    // proves that the key read the database again.
    insertOffer(*m_db, {19, kToday, "P", "s", "N", "C", "BONO1A", 0, 0, 98.17, "02"});
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F5);
    QCOMPARE(numbers(window->GEXConsulta).size(), 5);
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F10);
    // The key reaches the transfer step even though the panel is hidden; refusing to send is left
    // to the transfer itself, which readOnlyTransferSendsNothing covers.
    QCOMPARE(transfers, 1);
    QTest::keyClick(window, Qt::Key_Escape);
    // Waits for the window to disappear from the registry, because closing may finish only after
    // the event loop has run. The second window must not open before that.
    QTRY_VERIFY(!testing::isLoaded(QString::fromLatin1(FrmObrix120000::kName)));

    // With the panel shown F5 does nothing; F10 and the item run the transfer.
    Level shares;
    shares.codmer = u"2"_s;
    shares.tnOrd = 1;
    window = open(shares);
    window->setStandIns(countedTransfer);
    QVERIFY(window->PctIngreso->isVisible());
    // This order fits the open level, so the list staying empty after F5 shows that the key was
    // ignored and not that there was nothing to find.
    insertOffer(*m_db, {60, kToday, "P", "2", "N", "C", "BONO1A", 0, 1, 98.17, "02"});
    QTest::keyClick(window->CODCLI, Qt::Key_F5);
    QCOMPARE(numbers(window->GEXConsulta), QStringList());
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    QCOMPARE(transfers, 2);
    // "Traslado" needs an offer under the list's current row; F10 does not.
    window->SUIComandos->click(window->SUIComandos->item(u"Traslado"_s));
    QCOMPARE(transfers, 2);
    // The explicit refill brings in order 60 and with it a current row, so the same click that was
    // ignored before now raises the count to 3.
    window->FillGrid();
    window->SUIComandos->click(window->SUIComandos->item(u"Traslado"_s));
    QCOMPARE(transfers, 3);
    window->CODCLI->setText(u"010001"_s);
    QTest::keyClick(window->CODCLI, Qt::Key_F11);
    QCOMPARE(window->CODCLI->text(), QString());
    // The last item of the command bar is the one that closes the window.
    window->SUIComandos->click(window->SUIComandos->itemAt(window->SUIComandos->itemCount() - 1));
    QTRY_VERIFY(!testing::isLoaded(QString::fromLatin1(FrmObrix120000::kName)));
}

// The international reference takes up to ten digits: all of them show in its field, and the
// field and the amount in money beside it keep apart.
void TestOfferBook::internationalReferenceShowsTenDigits()
{
    FrmObrix120000 *window = open(Level());
    ui::NumberField *field = window->NUMREF;
    // Ten nines exceed the range of a 32-bit integer, so the field has to hold the number without
    // narrowing it.
    field->setValue(9999999999.0);
    QCOMPARE(field->text(), u"9999999999"_s);
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    const QMargins margins = field->textMargins();
    constexpr int kLineEditMargin = 2; // the line edit's own room on either side of its text
    // What remains for text once frame, inner margin and text margins are taken off both sides.
    // With a width of 100, a frame of 1 and no text margins this gives 100 - 2 * (1 + 2) = 94
    // pixels.
    const int room = field->width() - 2 * (frame + kLineEditMargin) - margins.left() - margins.right();
    const int needed = field->fontMetrics().horizontalAdvance(field->text());
    QVERIFY2(needed <= room, qPrintable(u"%1 px for %2 px of digits"_s.arg(room).arg(needed)));
    const QLabel *money = window->LblEtiqueta[6];
    // These checks walk along one line from left to right: check box, reference field, amount
    // label, VALTRA. Strict comparisons make sure that no neighbours share a pixel column.
    QVERIFY(field->geometry().right() < money->geometry().left());
    QVERIFY(money->fontMetrics().horizontalAdvance(money->text()) <= money->width());
    QVERIFY(money->geometry().right() < window->VALTRA->geometry().left());
    QVERIFY(window->BANDER[1]->geometry().right() < field->geometry().left());
}

void TestOfferBook::clearCommand()
{
    Level repoBuys;
    repoBuys.family = u"R"_s;
    repoBuys.plaord = 30;
    repoBuys.precio = 5.1;
    repoBuys.tIndv = 1;
    FrmObrix120000 *window = open(repoBuys);
    // Fills the panel as if a title and a client had been entered and accepted, including the
    // sector field that an accepted client locks, so that clearing has something to undo in each
    // place.
    window->NUMTIT->setText(u"T001"_s);
    window->NUMTIT->setAccepted(true);
    window->CODCLI->setText(u"010001"_s);
    window->CODCLI->setAccepted(true);
    window->CODSEC->setText(u"01"_s);
    window->CODSEC->setEnabled(false);
    window->CTACOD->setValue(7);
    window->CTATCU->setText(u"01"_s);
    window->COMCCB->setValue(0.5);
    window->VALNOM->setValue(1000);
    window->LimpiarIngreso();
    QVERIFY(!window->CODCLI->isAccepted());
    QCOMPARE(window->CODCLI->text(), QString());
    QVERIFY(window->CODSEC->isEnabled());
    QCOMPARE(window->CODSEC->text(), QString());
    // Clearing does not empty this field for repo: it returns to the own house and stays locked,
    // as it was when the window opened.
    QCOMPARE(window->CTACLI->text(), u"01"_s);
    QVERIFY(!window->CTACLI->isEnabled());
    QVERIFY(window->CTACOD->isNull());
    QCOMPARE(window->CTATCU->text(), QString());
    QVERIFY(window->COMCCB->isNull());
    QVERIFY(window->VALNOM->isNull());
    // The computed amount goes back to the text "0", while the entry fields around it become empty
    // or null.
    QCOMPARE(window->VALTRA->text(), u"0"_s);
    QCOMPARE(window->NUMTIT->text(), QString());
    QVERIFY(!window->NUMTIT->isAccepted());
    QCOMPARE(window->level().PERIOD, u"0"_s);
}

void TestOfferBook::firstActivationReadsTheIssue()
{
    Level individual;
    individual.tipord = u"V"_s;
    individual.valorx = u"PAGT"_s;
    individual.precio = 99.0;
    individual.tIndv = 1;
    FrmObrix120000 *window = open(individual);
    // The issue is read on the first activation, which arrives through the event loop, so the test
    // waits for the flag to fall before it looks at the level.
    QTRY_VERIFY(!window->PrimeraActivacion);
    QCOMPARE(window->level().TIPANO, 2);
    QCOMPARE(window->level().TIPTAS, u"F"_s);
    QCOMPARE(window->level().DV, 0);
    // Maturity and rate come from the block that handOff filled, since the issue PAG has no
    // maturity stored; TIPANO and TIPTAS above come from the issue.
    QCOMPARE(window->level().F_VENT, QDate(2030, 12, 31));
    QCOMPARE(window->level().TASVIG, 6.5);
}

// Clients of house 01: 010001 of sector 01 with its default account 01-00007-01 in "r" and "s",
// 010004 of the pension-fund sector 04, 010005 of sector 05, which the second repo session's
// sectors do not take.
void TestOfferBook::defaultAccountOfTheClient_data()
{
    // clang-format off
    QTest::addColumn<Level>("level");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("negAfp");
    // Five values joined by spaces: "01 01 7 01 0.2" is sector 01, account 01-7-01 and commission
    // 0.2. A single dash means that no row was found.
    QTest::addColumn<QString>("found"); // sector, account and TQX_COMCCB, or "-"
    Level buys;
    // The user answers buy offers by selling, so the commission comes from tqx_comccv, 0.2; over
    // sell offers it is tqx_comccc, 0.1.
    QTest::newRow("on buy offers: the sell commission") << buys << "010001" << "S" << "01 01 7 01 0.2";
    Level sells = buys;
    sells.tipord = u"V"_s;
    sells.precio = 101.1;
    QTest::newRow("on sell offers: the buy commission") << sells << "010001" << "S" << "01 01 7 01 0.1";
    QTest::newRow("another client's code") << buys << "010002" << "S" << "-";
    QTest::newRow("a pension fund with the right") << buys << "010004" << "S" << "04 01 8 01 0.2";
    QTest::newRow("a pension fund without it") << buys << "010004" << "N" << "-";
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    repo.session = 2;
    // The second session's market code is R, but commissions are stored only under r. The expected
    // 0.3 shows that the lookup uses r for both sessions.
    QTest::newRow("second repo session: the market r") << repo << "010001" << "S" << "01 01 7 01 0.3";
    QTest::newRow("second repo session: a sector it does not take") << repo << "010005" << "S" << "-";
    // clang-format on
}

void TestOfferBook::defaultAccountOfTheClient()
{
    QFETCH(Level, level);
    QFETCH(QString, client);
    QFETCH(QString, negAfp);
    QFETCH(QString, found);
    m_db->exec(u"INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES ('01', 'PROPIA', 'S'), "
               "('04', 'AFP', 'S'), ('05', 'OTRA', 'N')"_s);
    m_db->exec(u"INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('s', 'SEC'), ('r', 'REP')"_s);
    m_db->exec(u"INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010001', '01'), "
               "('01', '010004', '04'), ('01', '010005', '05')"_s);
    // Client 010001 also has account 9, which is not marked as default. It must not come back,
    // which the record count of one checks below.
    m_db->exec(u"INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
               "VALUES ('01', '010001', '01', 7, '01', 'S'), ('01', '010001', '01', 9, '01', 'N'), "
               "('01', '010004', '01', 8, '01', 'S'), ('01', '010005', '01', 5, '01', 'S')"_s);
    m_db->exec(u"INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
               "('010001', 's', 0.1, 0.2), ('010001', 'r', 0.3, 0.4), ('010004', 's', 0.1, 0.2), "
               "('010005', 'r', 0.1, 0.2)"_s);
    // Set before the window opens, so the right is in place for whatever the window reads and for
    // the query itself.
    gNegAfp = negAfp;
    FrmObrix120000 *window = open(level);
    db::Recordset rows = window->SelectCuentaDefectoCliente(client);
    QString account = u"-"_s;
    if (!rows.isEmpty()) {
        rows.moveFirst();
        account = QStringList{rows.text(u"TQX_CODCLB"_s), rows.text(u"TQX_CTACLI"_s),
                              QString::number(rows.value(u"TQX_CTACOD"_s).toInt()), rows.text(u"TQX_CTATCU"_s),
                              QString::number(rows.value(u"TQX_COMCCB"_s).toDouble())}
                      .join(u' ');
        QCOMPARE(rows.recordCount(), 1);
    }
    QCOMPARE(account, found);
}

// ---- the transfer -------------------------------------------------------------------------

FrmObrix120000 *TestOfferBook::openMarkedLevel(testing::Simulator &simulator)
{
    // Puts a level on the board that passes the checks made on a mark and on a transfer: the
    // parameters, an open connection, a sector row and a price band of 90 to 110 around the price
    // of 99. All of it has to be there before the clicks at the end.
    sendTo(simulator);
    gOpeGar = u"S"_s;
    gParSR = u"S"_s;
    gParTN = u"S"_s;
    gParT21 = 0;
    gParT22 = 5;
    gFechaServidor = QDateTime(kToday, QTime(11, 0));
    gCnnGeneral.open(QString::fromLatin1(kDataSourceAlias), gDbUsuario, gDbClave);
    m_db->exec(u"INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES ('01', 'PROPIA', 'S')"_s);
    m_db->exec(u"INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin) "
               "VALUES ('BONO1', 'A', 90, 110)"_s);
    // No order of the standard book is an all-or-none sale at T+2, so the level holds exactly
    // these two, 70 before 71.
    for (const Offer &offer : {Offer{70, kToday, "P", "s", "N", "V", "BONO1A", 2, 1, 99.0, "02"},
                               Offer{71, kToday, "P", "s", "N", "V", "BONO1A", 2, 1, 99.0, "03"}})
        insertOffer(*m_db, offer);
    // The amount of 1000 is a multiple of 100, so each whole offer meets its own minimum and step.
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_minneg = 100, tqx_mulneg = 100 "
               "WHERE tqx_numord IN (70, 71)"_s);
    Level level;
    level.tipord = u"V"_s;
    level.plaord = 2;
    level.precio = 99.0;
    level.tnOrd = 1;
    FrmObrix120000 *window = open(level);
    // Without an exposed window the clicks would miss. The window is returned unmarked then, and
    // the callers' checks on the marks or messages report it.
    if (!QTest::qWaitForWindowExposed(window))
        return window;
    ui::Grid *grid = window->GEXConsulta;
    // One click per row, each going through the check for a mark. A refused mark shows up in the
    // recorder and does not stop the loop.
    for (int row = 0; row < grid->rowCount(); ++row)
        clickCheckBox(*grid, row, 31);
    // Entered directly, with no client code, so the tests can press F10 without going through the
    // client lookup.
    window->CODSEC->setText(u"01"_s);
    return window;
}

// Repo sale offers 50 (500,000) and 51 (900,000): one mark opens the amount, two close and empty
// it, one again opens it; the amount is checked against the marked offer, wherever the list stands.
void TestOfferBook::amountFieldFollowsTheMarks()
{
    allowRepoMarking();
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_minneg = 1000, tqx_mulneg = 1000, tqx_codtit = 'BONO1', tqx_cserie = 'A' "
               "WHERE tqx_numord IN (50, 51)"_s);
    // The two amounts have to differ: the check near the end uses a value that lies between them.
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_monto = 900000 WHERE tqx_numord = 51"_s);
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    FrmObrix120000 *window = open(repo);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(numbers(grid), (QStringList{u"50"_s, u"51"_s}));
    // Typed before anything is marked, so that the first mark can be seen to keep the amount and
    // the second to remove it.
    window->VALNOM->setValue(1000);
    clickCheckBox(*grid, 0, 31);
    QCOMPARE(m_messages->texts().join(u'|'), QString());
    QVERIFY(window->VALNOM->isEnabled());
    QCOMPARE(window->VALNOM->value().toDouble(), 1000.0);
    clickCheckBox(*grid, 1, 31);
    QVERIFY(!window->VALNOM->isEnabled());
    QVERIFY(window->VALNOM->isNull());
    clickCheckBox(*grid, 1, 31);
    QCOMPARE(window->ContarMarcadas(), 1);
    QVERIFY(window->VALNOM->isEnabled());
    // The list now stands on order 51 while the mark is on order 50, which is the situation the
    // next check needs.
    QCOMPARE(grid->currentRow(), 1);
    // 600,000 is above the 500,000 of the marked order 50 but below the 900,000 of the current
    // order 51. The refusal therefore proves that the marked row is used. The refused amount is
    // also removed from the field.
    window->VALNOM->setValue(600000);
    QVERIFY(!window->VALNOM->runCheck());
    QCOMPARE(m_messages->texts(), QStringList{u"El nuevo monto es mayor o igual al monto negociable"_s});
    m_messages->clear();
    QVERIFY(window->VALNOM->isNull());
    window->VALNOM->setValue(200000);
    QVERIFY(window->VALNOM->runCheck());
}

// Both offers go, one record each, in list order; the rows leave and the window closes.
void TestOfferBook::transferSendsEachMarkedOffer()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    // A QPointer becomes null when the window is destroyed, so the test can wait for the closing
    // without touching a dead object.
    QPointer<FrmObrix120000> window = openMarkedLevel(simulator);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(window->ContarMarcadas(), 2);
    // Two marks: the amount is the offers' whole amount.
    QVERIFY(!window->VALNOM->isEnabled());
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    QTRY_VERIFY(!window);
    QStringList sent;
    for (const testing::JournalEntry &entry : simulator.journal()) {
        // Cuts three blank-padded fields out of the fixed-width record, at offsets 21, 24 and 89,
        // and strips the blanks. The second holds the offer number and the third its amount, as in
        // "9|70|1000".
        if (entry.function == QLatin1String("enviar_orden"))
            sent << QString::fromLatin1(entry.record.mid(21, 3) + '|' + entry.record.mid(24, 7) + '|' +
                                        entry.record.mid(89, 15))
                        .replace(QLatin1Char(' '), QString());
    }
    QCOMPARE(sent, (QStringList{u"9|70|1000"_s, u"9|71|1000"_s}));
}

// The level's session stopped or finished while no notification took the panel away: the key and
// the item find the transfer enabled, the window asks the session again and sends nothing.
void TestOfferBook::transferAfterTheSessionStoppedSendsNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("stopped") << u"D"_s;
    QTest::newRow("finished") << u"C"_s;
}

void TestOfferBook::transferAfterTheSessionStoppedSendsNothing()
{
    QFETCH(QString, state);
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    QPointer<FrmObrix120000> window = openMarkedLevel(simulator);
    QCOMPARE(window->ContarMarcadas(), 2);
    // Changed directly in the globals, so nothing tells the window about it. That is why panel and
    // command are still enabled in the checks that follow, and why the transfer has to ask for
    // itself.
    gEstadoPrimario = state;
    gEstadoSecundario = state;
    QVERIFY(window->PctIngreso->isEnabled());
    QVERIFY(window->SUIComandos->item(u"Traslado"_s)->isEnabled());
    // Both ways into the transfer are tried in turn. The marks and the window must survive each of
    // them, and no message is expected.
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    window->SUIComandos->click(window->SUIComandos->item(u"Traslado"_s));
    QVERIFY(window);
    QCOMPARE(window->ContarMarcadas(), 2);
    for (const testing::JournalEntry &entry : simulator.journal())
        QVERIFY(entry.function != QLatin1String("enviar_orden"));
    QCOMPARE(m_messages->texts(), QStringList());
}

// The server refuses the second offer, picked by its number or by its place among the takes: it
// stays listed and marked, and the window stays open.
void TestOfferBook::refusedOfferStaysMarked_data()
{
    // A rule for the simulator's reply. Offers go out in list order, 70 and then 71, so both rules
    // hit the same offer: one by its number, the other as the second record of its kind.
    QTest::addColumn<QString>("refused");
    QTest::newRow("by its number") << u"numord:71=31"_s;
    QTest::newRow("the second take") << u"enviar_orden:9#2=31"_s;
}

void TestOfferBook::refusedOfferStaysMarked()
{
    QFETCH(QString, refused);
    testing::Simulator simulator({u"--reply-for-record"_s, refused});
    QVERIFY(simulator.isRunning());
    FrmObrix120000 *window = openMarkedLevel(simulator);
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    QCOMPARE(m_messages->texts(),
             QStringList{u"Operación no realizada. Oferta  No 71 del 09/03/2026 no está disponible"_s});
    m_messages->clear();
    QVERIFY(window->isVisible());
    // The accepted offer 70 has left the list; the refused one is all that remains.
    QCOMPARE(numbers(window->GEXConsulta), QStringList{u"71"_s});
    QCOMPARE(window->ContarMarcadas(), 1);
    int orders = 0;
    for (const testing::JournalEntry &entry : simulator.journal())
        orders += entry.function == QLatin1String("enviar_orden") ? 1 : 0;
    // Both orders reached the server, so the refusal came from its reply and not from a check made
    // by the window beforehand.
    QCOMPARE(orders, 2);
}

// F10 reaches the transfer in every state: a consultation user's sends nothing.
void TestOfferBook::readOnlyTransferSendsNothing()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    FrmObrix120000 *window = openMarkedLevel(simulator);
    // Withdrawn only after the offers were marked, so that there is something to send and the
    // right is the only thing that stops it.
    gAcceso = u"R"_s;
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    QVERIFY(window->isVisible());
    // Stricter than looking for orders alone: the simulator must not have received a request of
    // any kind.
    QCOMPARE(simulator.journal().size(), 0);
}

// Leaving the client code checks it: a code of another house is refused and keeps the focus; the
// house's client fills its default account, with the buy commission over sell offers.
void TestOfferBook::clientCodeChecksOnLeaving()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    // The sector row for 01 is not inserted here because openMarkedLevel adds it.
    m_db->exec(u"INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('s', 'SEC')"_s);
    m_db->exec(u"INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010001', '01')"_s);
    m_db->exec(u"INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) "
               "VALUES ('01', '010001', '01', 7, '01', 'S')"_s);
    m_db->exec(u"INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
               "('010001', 's', 0.1, 0.2)"_s);
    FrmObrix120000 *window = openMarkedLevel(simulator);
    // openMarkedLevel has put 01 into the sector. Emptying it makes the 01 found at the end the
    // work of the client lookup.
    window->CODSEC->clear();
    window->activateWindow();
    // Focus moves only in an active window, and the check hangs on leaving the field, so the test
    // waits for activation before typing.
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->CODCLI->setFocus();
    QTest::keyClicks(window->CODCLI, u"020001"_s);
    QTest::keyClick(window->CODCLI, Qt::Key_Tab);
    QCOMPARE(m_messages->texts(), QStringList{u"El Cliente casa debe de iniciar con 01 ...Verifique"_s});
    m_messages->clear();
    QCOMPARE(QApplication::focusWidget(), window->CODCLI);
    // The refused code is erased, so the second attempt types into an empty field.
    QCOMPARE(window->CODCLI->text(), QString());
    QTest::keyClicks(window->CODCLI, u"010001"_s);
    QTest::keyClick(window->CODCLI, Qt::Key_Tab);
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(QApplication::focusWidget() != window->CODCLI);
    // The last value is the buy commission, tqx_comccc, because the level holds sell offers.
    QCOMPARE((QStringList{window->CODSEC->text(), window->CTACLI->text(), window->CTACOD->value().toString(),
                          window->CTATCU->text(), window->COMCCB->value().toString()}),
             (QStringList{u"01"_s, u"01"_s, u"7"_s, u"01"_s, u"0.1"_s}));
    QVERIFY(window->CODCLI->isAccepted());
    // An accepted client fixes its sector, so the field is locked until the entry is cleared.
    QVERIFY(!window->CODSEC->isEnabled());
}

// The blocking list cannot be read: each click reports the failure and leaves its cell unmarked.
void TestOfferBook::markRefusedWhenALookUpFails()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    // Renamed before the window opens, because the clicks that need the table happen inside
    // openMarkedLevel. The name is not restored, since the database lasts for this test only.
    m_db->exec(u"ALTER TABLE tqx_emision_blq RENAME TO tqx_emision_blq_aparte"_s);
    FrmObrix120000 *window = openMarkedLevel(simulator);
    // One message for each of the two clicks: the first failure does not keep the second row from
    // being checked.
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(m_messages->last().title, u"Error de sistema"_s);
    m_messages->clear();
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_bander"_s), (QStringList{u"0"_s, u"0"_s}));
    QCOMPARE(window->ContarMarcadas(), 0);
}

// Repo sale offers of individual titles of PAGT: 50 names its title T1, 51 names none. Both are
// marked; then the title table cannot be read. The walk reports the failure and keeps 50 back,
// listed and marked, sends 51, and the window stays open.
void TestOfferBook::unreadableTitleKeepsItsOfferBack()
{
    testing::Simulator simulator;
    QVERIFY(simulator.isRunning());
    sendTo(simulator);
    allowRepoMarking();
    m_db->exec(u"INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES ('01', 'PROPIA', 'S')"_s);
    m_db->exec(u"INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES ('6', 'Semestral')"_s);
    m_db->exec(u"INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) "
               "VALUES ('PAG', 'T', 'T1', '2030-12-31', 6.5, '6')"_s);
    // Turns the two repo orders of the level into individual-title offers that match title T1 in
    // maturity, rate and period.
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_valorx = 'PAGT', tqx_codtit = 'PAG', tqx_cserie = 'T', tqx_t_indv = 1, "
               "tqx_minneg = 1000, tqx_mulneg = 1000, tqx_f_vent = '2030-12-31', tqx_tasvig = 6.5, "
               "tqx_period = '6' WHERE tqx_numord IN (50, 51)"_s);
    // Only order 50 names a title, so only it depends on the title table during the transfer.
    m_db->exec(u"UPDATE tqx_ordenes SET tqx_titref = 'T1' WHERE tqx_numord = 50"_s);
    Level repo;
    repo.family = u"R"_s;
    repo.tipord = u"V"_s;
    repo.valorx = u"PAGT"_s;
    repo.plaord = 30;
    repo.precio = 5.1;
    repo.tIndv = 1;
    FrmObrix120000 *window = open(repo);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(numbers(grid), (QStringList{u"50"_s, u"51"_s}));
    clickCheckBox(*grid, 0, 31);
    clickCheckBox(*grid, 1, 31);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(window->ContarMarcadas(), 2);
    // The account is typed straight into the fields, which leaves the title lookup as the only
    // thing that can fail on F10.
    window->CODSEC->setText(u"01"_s);
    window->CTACLI->setText(u"01"_s);
    window->CTACOD->setValue(7);
    window->CTATCU->setText(u"01"_s);
    // Done after marking, because the marks have to succeed first; the failure is meant to meet
    // the transfer.
    m_db->exec(u"ALTER TABLE tmv_tit_ind RENAME TO tmv_tit_ind_aparte"_s);
    QTest::keyClick(window->CODCLI, Qt::Key_F10);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().title, u"Error de sistema"_s);
    m_messages->clear();
    QVERIFY(window->isVisible());
    QCOMPARE(numbers(grid), QStringList{u"50"_s});
    QCOMPARE(window->ContarMarcadas(), 1);
    QStringList sent;
    for (const testing::JournalEntry &entry : simulator.journal()) {
        if (entry.function == QLatin1String("enviar_orden"))
            sent << QString::fromLatin1(entry.record.mid(21, 3) + '|' + entry.record.mid(24, 7)).remove(u' ');
    }
    // Order 50 comes first in the list and fails, yet 51 is still sent: a failure holds back its
    // own offer and does not end the walk.
    QCOMPARE(sent, QStringList{u"9|51"_s});
}

// The test class is declared in this source file, so the moc output for it is included at the end,
// after the full declaration.
QTEST_MAIN(TestOfferBook)
#include "tst_offerbook.moc"
