// The agreed-price window: its items by market, rights and session, its list per module with the
// row styles, the hand-offs of a new sale, a modification and a confirmation to the order windows,
// and the withdrawals and the rejection as the exchange receives them.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/FrmObrix270000.h"
#include "offers/agreedpricerules.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/orderdesk.h"
#include "tests/offers/offerlistfixture.h"
#include "tests/support/gridprobe.h"
#include "tests/support/orderbook.h"
#include "windowbase/childwindows.h"

#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::SignedOnUser;

namespace {

// The expected texts below spell the date out literally, so the inserted rows and those texts
// agree just as long as the server date stays the day they name.
const QDate kToday = testing::kServerDate;

// An agreed-price sale offer of the list.
struct Offer {
    int numord;
    const char *codmer;
    const char *codcas; // the seller
    const char *codccp; // the house it is offered to
    const char *codmie; // its owner
    // From here on the fields have defaults, but the book fills them by position: to set tIndv on
    // 208 its row must also repeat "P" and 0 for state and ctapro.
    const char *state = "P";
    // A value of 1 gives the row the "B9" ending of its style name: 205 is listed as Estilo_F2B9
    // where 201, with 0, is Estilo_F2.
    int ctapro = 0;
    int tIndv = 0;
    // False leaves the six client columns null, which is how 209 comes to be refused when it is
    // modified.
    bool withClient = true;
};

// Turns one offer into a table row. The values are matched to columns by position alone, so these
// 24 entries must keep the order of the 24 names that insertBook gives to testing::Orders; a new
// column needs its entry at the same place in both lists.
QVariantList values(const Offer &offer)
{
    const QString house = QString::fromLatin1(offer.codcas);
    // Markets "1" and "2" hold shares: 5000 of them at 0.8 make the amount 4000. The others are
    // priced in percent: 100000 at 98.5 makes 98500. The differing nominal and amount let a test
    // tell which of the two a text was built from.
    const bool shares = QByteArray(offer.codmer) == "1" || QByteArray(offer.codmer) == "2";
    const QVariant none;
    // Replaces a client value by a null variant when the offer has no client, so the row keeps its
    // 24 entries and the later columns do not shift.
    const auto client = [&](const QVariant &value) { return offer.withClient ? value : none; };
    return {offer.numord,
            kToday,
            QString::fromLatin1(offer.state),
            QString::fromLatin1(offer.codmer),
            shares ? 5000 : 100000,
            shares ? 4000.0 : 98500.0,
            shares ? 0.8 : 98.5,
            house,
            u"A"_s + house,
            offer.ctapro,
            QString::fromLatin1(offer.codccp),
            QString::fromLatin1(offer.codmie),
            client(u"05"_s),
            client(u"01"_s),
            client(7),
            client(u"02"_s),
            client(0.25),
            client(u"010006"_s),
            kToday,
            offer.tIndv,
            offer.tIndv,
            offer.tIndv ? QVariant(u"T77"_s) : none,
            offer.tIndv ? QVariant(6.5) : none,
            offer.tIndv ? QVariant(u"6"_s) : none};
}

// Fills the database with offers seen from house 01: some it sells, some are offered to it, and
// 204 runs between two other houses. The tests select offers by these numbers and expect exact
// lists, so an added or changed row also changes the expectations of listPerModule and of the
// cases that use it.
void insertBook(testing::TestDatabase &db)
{
    // Each number stands for one situation. 201 is the house's own sale and 202 a sale to it, 203
    // is rejected, 205 belongs to another user of the house, and 206, 207 and 209 are the primary
    // market's. 210 and 211 are there to prove that states "E" and "B" stay out of the list.
    const QList<Offer> book = {
        {201, "s", "01", "02", "OPER1"},
        {202, "s", "02", "01", "OPER9"},
        {203, "2", "03", "01", "OPER9", "R"},
        {204, "s", "02", "03", "OPER9"},
        {205, "s", "01", "02", "OPER2", "P", 1},
        {206, "p", "01", "02", "OPER1"},
        {207, "1", "02", "01", "OPER9"},
        {208, "s", "02", "01", "OPER9", "P", 0, 1}, // an individual title without its maturity
        {209, "p", "01", "02", "OPER1", "P", 0, 0, false},
        {210, "s", "02", "01", "OPER9", "E"}, // taken by its counterpart: no longer listed
        {211, "s", "01", "02", "OPER1", "B"}, // withdrawn: no longer listed
    };
    // The first list names the columns that vary, in the order of values(); the last gives the
    // values shared by the rows. No maturity column is named here, which is what makes 208, with
    // tIndv 1, the individual title that lacks its maturity.
    testing::Orders orders{{"tqx_numord", "tqx_fecord", "tqx_estado", "tqx_codmer", "tqx_valnom", "tqx_monto",
                            "tqx_precio", "tqx_codcas", "tqx_codacb", "tqx_ctapro", "tqx_codccp", "tqx_codmie",
                            "tqx_codclb", "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu", "tqx_comccb", "tqx_codclc",
                            "tqx_fecven", "tqx_t_indv", "tqx_no_mul", "tqx_titref", "tqx_tasvig", "tqx_period"},
                           {},
                           {{"tqx_hora", "10:00:00"},
                            {"tqx_modneg", "P"},
                            {"tqx_tipord", "V"},
                            {"tqx_valorx", "BONO1A"},
                            {"tqx_rentax", "F"},
                            {"tqx_codsec", "P"},
                            {"tqx_plaord", 2},
                            {"tqx_op_esp", 1},
                            {"tqx_codtit", "BONO1"},
                            {"tqx_cserie", "A"}}};
    for (const Offer &offer : book)
        orders.rows << values(offer);
    // House 01 is the signed-on user's.
    testing::insertBook(db,
                        {.houses = {{"02", "DOS", "CASA DOS", "L"}, {"03", "TRES", "CASA TRES", "L"}},
                         .agents = {{"A01", "01", "UNO", "L"}, {"A02", "02", "DOS", "L"}, {"A03", "03", "TRES", "L"}},
                         .orders = {orders}});
}

void setColours()
{
    testing::setColours(
        {&gColorB1, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorF1, &gColorF2, &gColorF5});
}

// The session a case changes: the window's market, "module/access", "primary/secondary" session
// states, guarantee and house setting.
struct Session {
    // The default is an operator of the secondary market with both sessions active, a valid
    // guarantee and offers managed per house, so a case states just what it changes.
    QString market = u"s"_s;
    // The first letter goes to gModulo, "O" for an operator and "M" for an administrator; the
    // second goes to gAcceso, where the cases use "C" for full access and "R" for reading.
    QString rights = u"OC"_s;
    // The first letter is the primary session and the second the secondary one. "A" is active; "C"
    // and "D" are the closed and stopped states of the cases, so "CA" closes the primary market
    // alone.
    QString sessions = u"AA"_s;
    QString opeGar = u"S"_s;
    // "S" manages offers per house, so any user of the house may change them; "N" restricts a user
    // to his own. A null value is neither and makes the withdrawals refuse.
    QString parCas = u"S"_s;
};

// Sets what most cases vary and leaves guarantee and house setting at "S"; a case that needs
// another value changes the returned copy before adding its row.
Session with(QString market, QString rights, QString sessions = u"AA"_s)
{
    Session session;
    session.market = std::move(market);
    session.rights = std::move(rights);
    session.sessions = std::move(sessions);
    return session;
}

// Copies the session into the globals the window works from. It has to run before the window is
// constructed, as open() does, because the caption, the items and the list are settled during the
// load.
void apply(const Session &session)
{
    gTipoMercado = u"O"_s;
    gNomMercado = u"Mercado Primario-Secundario"_s;
    gMercadoConvenido = session.market;
    // The pairs are split by position: "MC" becomes module "M" and access "C". A string of any
    // length but two would lose or double a letter here.
    gModulo = session.rights.left(1);
    gAcceso = session.rights.right(1);
    gEstadoPrimario = session.sessions.left(1);
    gEstadoSecundario = session.sessions.right(1);
    gOpeGar = session.opeGar;
    gParCas = session.parCas;
}

// The hand-off as the order window reads it.
QString handOffText()
{
    const SelectedOfferBlock &o = OfertaSeleccionada;
    // QString::number writes a double with six significant digits: 98.5 stays "98.5" and 100000
    // stays "100000", but 1000000 would come out as "1e+06". Larger amounts in the book would
    // change the form of the expected texts.
    const auto n = [](double value) { return QString::number(value); };
    // Empty fields still leave their separators, so a cleared client reads "cliente   -0- 0   ",
    // with three blanks on either side of the numbers. The confirmation cases compare exactly this
    // to prove that no client of the seller is passed on.
    QStringList parts{AccionOrden + u'/' + CodigoOpcion,
                      o.codmer + u' ' + n(o.numord) + u' ' + o.fecord + u' ' + o.valorx + u" T+"_s + n(o.plaord),
                      u"precio %1 monto %2 esp %3"_s.arg(n(o.precio), n(o.valnom), n(o.op_esp)),
                      u"casa %1 contraparte %2"_s.arg(o.codccm, o.codccp),
                      u"cliente %1 %2 %3-%4-%5 %6 %7 %8 %9"_s.arg(o.codcli, o.codsec, o.ctacli, n(o.ctacod), o.ctatcu,
                                                                  n(o.comccb), o.codacb, o.codmie, o.fecven)};
    // The title part is added just for individual titles, so the expected text of an ordinary
    // offer ends with the client's part.
    if (o.t_indv)
        parts << u"titulo %1 %2 %3 %4 nomul %5"_s.arg(o.numtit, n(o.tasvig), o.period, o.f_vent, n(o.no_mul));
    return parts.join(u" | "_s);
}

// The order gives the digits of the "enabled" column in opening_data their meaning: "100011" is
// F2, F8 and F11 enabled and F3, F4 and F6 disabled. Reordering the keys would silently change
// what those strings say.
const QStringList kItemKeys{"F2", "F3", "F4", "F6", "F8", "F11"};

} // namespace

// Lets a Session travel through QtTest's data table as a QVariant. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace that holds the type.
Q_DECLARE_METATYPE(Session)

class TestAgreedPrice : public QObject, private testing::OfferListFixture<FrmObrix270000> {
    Q_OBJECT
public:
    TestAgreedPrice()
        : OfferListFixture({{"FrmOBRIX110100", "FrmOBRIX110200"}, insertBook, setColours, handOffText})
    {
    }

private slots:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void listPerModule_data();
    void listPerModule();
    void reloadKeepsTheCurrentRow();
    void commandsWithoutTheRightDoNothing();
    void handOffs_data();
    void handOffs();
    void termBeyondItsFieldIsAnError();
    void records_data();
    void records();
    void answeredNoSendsNothing();
    void refusedByTheExchange();
    void refusals_data();
    void refusals();

private:
    FrmObrix270000 *open(const Session &session);
};

// QtTest calls this before each data row and not just once per test function, so orders, messages
// and events start afresh and a case may alter the book without harm to the next.
void TestAgreedPrice::init()
{
    startSession();
}

void TestAgreedPrice::cleanup()
{
    endSession();
}

// Opens the window under the given session. The globals are set first, since a change made after
// the constructor would reach the window only through applySessionState or a reload.
FrmObrix270000 *TestAgreedPrice::open(const Session &session)
{
    apply(session);
    auto *window = new FrmObrix270000;
    window->show();
    // Mouse cases need a laid-out view to aim at. A window that is not exposed in time gives a
    // warning and not a failure, so the keyboard cases can still run and a mouse case fails at its
    // own check.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the agreed-price window was not exposed");
    return window;
}

// ---- the load ------------------------------------------------------------------------------

void TestAgreedPrice::opening_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    // Six digits in the order of kItemKeys, or "read-only" where the items are hidden altogether.
    QTest::addColumn<QString>("enabled"); // F2 F3 F4 F6 F8 F11
    QTest::addColumn<QString>("caption");
    const QString own = u"KAV - Administración de Precios Convenidos - Mercado Primario-Secundario"_s;
    // In the primary market the two roles complement each other: the operator has F2, F8 and F11
    // ("100011") and the administrator F3, F4 and F6 ("011100").
    QTest::newRow("primary, operator") << with(u"p"_s, u"OC"_s) << "100011" << own;
    QTest::newRow("primary, administrator") << with(u"p"_s, u"MC"_s) << "011100" << own;
    // Module "M" with access "R" is the consulting view, with its own caption and hidden items. An
    // operator with "R", in the last row, keeps the normal caption and sees the items disabled
    // instead.
    QTest::newRow("primary, consulting") << with(u"p"_s, u"MR"_s, u"CC"_s) << "read-only"
                                         << u"KAV - Consulta de Precios Convenidos Primario - Mercado "
                                            "Primario-Secundario"_s;
    // The secondary session is still active here, yet nothing is enabled: the items follow the
    // session of the window's own market.
    QTest::newRow("primary, operator, its session closed") << with(u"p"_s, u"OC"_s, u"CA"_s) << "000000" << own;
    QTest::newRow("secondary, operator") << with(u"s"_s, u"OC"_s) << "111111" << own;
    QTest::newRow("secondary, administrator") << with(u"s"_s, u"MC"_s) << "001100" << own;
    QTest::newRow("secondary, consulting") << with(u"s"_s, u"MR"_s) << "read-only"
                                           << u"KAV - Consulta de Precios Convenidos Secundario - Mercado "
                                              "Primario-Secundario"_s;
    QTest::newRow("secondary, operator, its session stopped") << with(u"s"_s, u"OC"_s, u"AD"_s) << "000000" << own;
    QTest::newRow("secondary, read-only operator") << with(u"s"_s, u"OR"_s) << "000000" << own;
    // clang-format on
}

// Checks the items twice, as the load leaves them and again after applySessionState, so the two
// ways of setting them cannot drift apart without a failure.
void TestAgreedPrice::opening()
{
    QFETCH(Session, session);
    QFETCH(QString, enabled);
    QFETCH(QString, caption);
    FrmObrix270000 *window = open(session);
    QCOMPARE(window->windowTitle(), caption);
    ui::CommandBar *bar = window->SUIComandos;
    QString states;
    QString visible;
    for (const QString &key : kItemKeys) {
        states += bar->item(key)->isEnabled() ? u'1' : u'0';
        visible += bar->item(key)->isVisible() ? u'1' : u'0';
    }
    // In the consulting view visibility is what counts: the items and the spaces between them are
    // gone and the separator takes their place. In the other views it is the reverse, with the
    // separator hidden.
    if (enabled == QLatin1String("read-only")) {
        QCOMPARE(visible, u"000000"_s);
        for (const char *key : {"Espacio1", "Espacio2", "Espacio4"})
            QVERIFY(!bar->item(QString::fromLatin1(key))->isVisible());
        QVERIFY(bar->item(u"Separador"_s)->isVisible());
    } else {
        QCOMPARE(states, enabled);
        QCOMPARE(visible, u"111111"_s);
        QVERIFY(!bar->item(u"Separador"_s)->isVisible());
    }
    // The session's own switching, as the main window runs it, follows the same table.
    window->applySessionState();
    QString after;
    for (const QString &key : kItemKeys)
        after += bar->item(key)->isEnabled() ? u'1' : u'0';
    // For the consulting view the marker is no digit string, so the hidden items are expected to
    // be disabled as well: "000000".
    QCOMPARE(after, enabled == QLatin1String("read-only") ? u"000000"_s : enabled);
    QCOMPARE(window->Label2->text(), u"Rechazada por comprador"_s);
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// ---- the list ------------------------------------------------------------------------------

void TestAgreedPrice::listPerModule_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<QStringList>("listed");
    // One style per listed row, in the same order. Rejected 203 gets F5, the other secondary rows
    // F2 and the primary ones F1.
    QTest::addColumn<QStringList>("styles");
    // The house appears on either side: 201 and 205 as seller, 202, 203 and 208 as counterparty.
    // 204 goes from house 02 to 03 and is left out; the administrator's row below has it back.
    QTest::newRow("secondary, the house's as seller or counterparty")
        << with(u"s"_s, u"OC"_s) << QStringList{"201", "202", "203", "205", "208"}
        << QStringList{"Estilo_F2", "Estilo_F2", "Estilo_F5", "Estilo_F2B9", "Estilo_F2"};
    QTest::newRow("secondary, administrator: every house's")
        << with(u"s"_s, u"MC"_s) << QStringList{"201", "202", "203", "204", "205", "208"}
        << QStringList{"Estilo_F2", "Estilo_F2", "Estilo_F5", "Estilo_F2", "Estilo_F2B9", "Estilo_F2"};
    // The primary list mixes "p" (206, 209) with shares "1" (207), so it is the group of markets
    // that selects the rows and not a single code.
    QTest::newRow("primary") << with(u"p"_s, u"OC"_s) << QStringList{"206", "207", "209"} << QStringList{"Estilo_F1", "Estilo_F1", "Estilo_F1"};
    // clang-format on
}

void TestAgreedPrice::listPerModule()
{
    QFETCH(Session, session);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, styles);
    FrmObrix270000 *window = open(session);
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(testing::columnValues(grid, u"tqx_numord"_s), listed);
    QCOMPARE(testing::rowStyles(grid), styles);
    // Of the 34 columns 15 are shown; the other 19 carry values that are read by key. Both the
    // total and the captions are checked, so a column dropped or revealed by mistake is noticed.
    QCOMPARE(grid->columnCount(), 34);
    QCOMPARE(testing::shownCaptions(grid), (QStringList{"No", "M", "T +", "Emision", "#Acc", "Monto", "Precio", "AV",
                                                        "CC", "CV", "Tasa", "Pago", "F.Vto.", "Minimo", "Multiplo"}));
    QVERIFY(grid->column(u"tqx_numord"_s).alignment() & Qt::AlignHCenter);
    QVERIFY(!grid->column(u"tqx_codmie"_s).isVisible());
    // The column is hidden but its value must still be readable, here from the current row.
    QVERIFY(grid->value(u"tqx_codmie"_s).toString().startsWith(u"OPER"_s));
    QCOMPARE(window->frameGeometry().width(), ui::px(12045));
    // The list opens on its first row, and the total follows the case: "Registro: 1 de 5" for the
    // house's secondary offers.
    QCOMPARE(grid->navigatorText(), u"Registro: 1 de %1"_s.arg(listed.size()));
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// The main window's reload on notification 07: the loaded window's FillGrid through the window
// registry, then back to the row the user was on.
void TestAgreedPrice::reloadKeepsTheCurrentRow()
{
    // Registers the window under test itself, so that loadedWindow and refreshLoaded find it by
    // its class name.
    setChildWindowsForTesting({childWindow<FrmObrix270000>()});
    FrmObrix270000 *window = open(Session());
    QVERIFY(loadedWindow(u"FrmObrix270000"_s) == window);
    select(window, 205);
    // Row and bookmark are both taken before the reload, as the position can no longer be asked
    // for once the grid has been refilled.
    const int row = window->GEXConsulta->currentRow();
    const qint64 bookmark = window->GEXConsulta->bookmark();
    // Changes the state directly in the database, behind the window. A rejected offer stays in the
    // list, so the row keeps its place and just its style tells whether the data was read again.
    m_user->exec("UPDATE tqx_ordenes SET tqx_estado = 'R' WHERE tqx_numord = 205");
    refreshLoaded(u"FrmObrix270000"_s);
    // The bookmark is tried first and the plain row number is the fallback for when the refilled
    // grid no longer knows it.
    if (!window->GEXConsulta->moveToBookmark(bookmark))
        window->GEXConsulta->setCurrentRow(row);
    QCOMPARE(window->GEXConsulta->currentRow(), row);
    QCOMPARE(window->GEXConsulta->value(u"tqx_numord"_s).toInt(), 205);
    // The change from Estilo_F2B9 to Estilo_F5B9 proves that the reload took place; the position
    // alone would also be right if nothing had happened.
    QCOMPARE(window->GEXConsulta->rowStyleName(row), u"Estilo_F5B9"_s);
}

// A key reaches an item the rights disabled, once something enabled it: the command itself asks
// the rights again and does nothing.
void TestAgreedPrice::commandsWithoutTheRightDoNothing()
{
    // Access "R" denies the operator every command, and 207 is an offer to the house that an
    // operator with "C" may confirm, so the silence below comes from the rights and not from the
    // row.
    FrmObrix270000 *window = open(with(u"p"_s, u"OR"_s));
    select(window, 207);
    for (const QString &key : kItemKeys)
        window->SUIComandos->item(key)->setEnabled(true);
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F8, Qt::Key_F11})
        press(window, key);
    QTest::mouseDClick(window->GEXConsulta->view()->viewport(), Qt::LeftButton);
    QCOMPARE(m_user->messages->texts(), QStringList());
    QCOMPARE(m_opened.size(), 0);
    QCOMPARE(orders().size(), 0);
}

// ---- the hand-offs -------------------------------------------------------------------------

void TestAgreedPrice::handOffs_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    QTest::addColumn<QString>("command"); // a key, or "double click"
    // Takes three forms that handOffs() tells apart: "nothing" for no reaction at all, a text
    // beginning with "Frm" for an opened window, and any other text for the one message expected.
    QTest::addColumn<QString>("outcome"); // the refusal, or the window with its hand-off
    // The client columns as values() wrote them. The text stops after the commission, since agent,
    // owner and validity differ by offer and are added in the cases.
    const QString client = u"cliente 010006 05 01-7-02 0.25 "_s;
    const QString secondary = u"FrmOBRIX110200: "_s;
    const QString primary = u"FrmOBRIX110100: "_s;
    Session operatorS = with(u"s"_s, u"OC"_s);
    // A new sale depends on no listed offer, so its hand-off is checked only as far as the action
    // and option code; the closing "..." marks the text as a beginning.
    QTest::newRow("new secondary sale") << operatorS << 201 << "F2" << secondary + u"I/2700001 | ..."_s;
    Session noGuarantee = operatorS;
    noGuarantee.opeGar = u"N"_s;
    QTest::newRow("new sale, guarantee expired") << noGuarantee << 201 << "F2" << u"Garantía para operar vencida"_s;
    QTest::newRow("new primary sale") << with(u"p"_s, u"OC"_s) << 206 << "F2" << primary + u"I/2700001 | ..."_s;
    // Confirming turns the sides round: the seller, house 02, becomes the counterparty, while
    // house and client are passed on empty. The amount is the nominal 100000, not the 98500 it
    // costs.
    QTest::newRow("confirmation of a sale to the house")
        << operatorS << 202 << "F8"
        << secondary + u"C/2700002 | s 202 09/03/2026 BONO1A T+2 | precio 98.5 monto 100000 esp 1 | casa  "
                       "contraparte 02 | cliente   -0- 0   "_s;
    QTest::newRow("confirmation by double click, shares")
        << operatorS << 203 << "double click" << u"Las ofertas rechazadas no pueden ser confirmadas ...Verifique"_s;
    QTest::newRow("confirmation of the house's own sale") << operatorS << 201 << "F8" << u"La oferta no puede ser confirmada por la casa ...Verifique"_s;
    QTest::newRow("confirmation of an individual title without maturity")
        << operatorS << 208 << "F8" << u"Faltan características específicas del título individual"_s;
    // Here "monto" carries the number of shares, 5000, and not their cost of 4000, because the
    // hand-off takes the nominal column.
    QTest::newRow("primary confirmation")
        << with(u"p"_s, u"OC"_s) << 207 << "double click"
        << primary + u"C/2700002 | 1 207 09/03/2026 BONO1A T+2 | precio 0.8 monto 5000 esp 1 | casa  "
                     "contraparte 02 | cliente   -0- 0   "_s;
    // A confirmation with the session stopped does nothing and says nothing, unlike the
    // modification in the closed primary session at the end of the table, which gives a message.
    QTest::newRow("confirmation, secondary session stopped") << with(u"s"_s, u"OC"_s, u"AD"_s) << 202 << "double click" << u"nothing"_s;
    // A modification passes the offer on whole: house 01 as seller, 02 as counterparty, and the
    // client, agent, owner and validity that a confirmation leaves empty.
    QTest::newRow("secondary modification of the house's own")
        << operatorS << 201 << "F3"
        << secondary +
               u"M/2700003 | s 201 09/03/2026 BONO1A T+2 | precio 98.5 monto 100000 esp 1 | casa 01 "
               "contraparte 02 | "_s +
               client + u"A01 OPER1 09/03/2026"_s;
    QTest::newRow("modification of another house's") << operatorS << 202 << "F3" << u"No esta autorizado a modificar esta oferta ...Verifique"_s;
    Session perUser = operatorS;
    perUser.parCas = u"N"_s;
    // 205 belongs to house 01 but was entered by OPER2, so with the setting at "N" the check on
    // the house passes and the one on the user refuses.
    QTest::newRow("modification of another user's, per user")
        << perUser << 205 << "F3"
        << u"Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique"_s;
    QTest::newRow("primary modification, administrator")
        << with(u"p"_s, u"MC"_s) << 206 << "F3"
        << primary +
               u"M/2700003 | p 206 09/03/2026 BONO1A T+2 | precio 98.5 monto 100000 esp 1 | casa 01 "
               "contraparte 02 | "_s +
               client + u"A01 OPER1 09/03/2026"_s;
    QTest::newRow("primary modification without the client")
        << with(u"p"_s, u"MC"_s) << 209 << "F3"
        << u"La oferta no pueden ser presentada por falta de información ...Verifique"_s;
    QTest::newRow("primary modification, its session closed")
        << with(u"p"_s, u"MC"_s, u"CA"_s) << 206 << "F3"
        << u"La sesión del mercado primario no esta activa ...Verifique"_s;
    // clang-format on
}

// Runs one command on one offer and judges the outcome by its form. Whatever the command, no order
// may reach the exchange: a hand-off just fills the shared block and opens a window.
void TestAgreedPrice::handOffs()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(QString, command);
    QFETCH(QString, outcome);
    FrmObrix270000 *window = open(session);
    // The items as the load left them; a closed session's case runs from an item enabled since.
    for (const QString &key : kItemKeys)
        window->SUIComandos->item(key)->setEnabled(true);
    select(window, offer);
    if (command == QLatin1String("double click")) {
        ui::Grid *grid = window->GEXConsulta;
        // Finds the middle of a visible cell in the current row by way of the model index, because
        // a click elsewhere would move the current row and run the command on another offer.
        const QPoint cell = grid->view()
                                ->visualRect(grid->model()->indexOfRecord(grid->model()->recordAt(grid->currentRow()),
                                                                          grid->model()->fieldIndex(u"tqx_valorx"_s)))
                                .center();
        // A real double click begins with an ordinary click, so that one is sent first at the same
        // point.
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, cell);
    } else {
        QTest::keyClick(window->GEXConsulta->view(), QKeySequence::fromString(command)[0].key());
    }
    QCOMPARE(orders().size(), 0);
    if (outcome == QLatin1String("nothing")) {
        QCOMPARE(m_user->messages->texts(), QStringList());
        QCOMPARE(m_opened.size(), 0);
        return;
    }
    // Exactly one message is expected, and it must stop the command before any order window opens.
    if (!outcome.startsWith(u"Frm"_s)) {
        QCOMPARE(m_user->messages->texts(), QStringList{outcome});
        QCOMPARE(m_user->messages->last().icon, ui::Icon::None);
        QCOMPARE(m_opened.size(), 0);
        return;
    }
    QCOMPARE(m_user->messages->texts(), QStringList());
    QCOMPARE(m_opened.size(), 1);
    const QString seen = m_opened.first().window + u": "_s + m_opened.first().handOff;
    // chopped(3) takes off the dots, leaving a beginning such as "FrmOBRIX110200: I/2700001 | " to
    // compare with.
    if (outcome.endsWith(u"..."_s))
        QVERIFY2(seen.startsWith(outcome.chopped(3)), qPrintable(seen));
    else
        QCOMPARE(seen, outcome);
    // The session's house account stays the session's.
    QCOMPARE(gCtaCli, u"0199"_s);
}

// A term beyond the hand-off's 16-bit field is an error of the window, not a wrapped term.
void TestAgreedPrice::termBeyondItsFieldIsAnError()
{
    // A signed 16-bit field ends at 32767, so 40000 would wrap to -25536 if it were simply
    // narrowed. The value is stored before the window opens, so that the load already reads it.
    m_user->exec("UPDATE tqx_ordenes SET tqx_plaord = 40000 WHERE tqx_numord = 202");
    FrmObrix270000 *window = open(Session());
    select(window, 202);
    press(window, Qt::Key_F8);
    QCOMPARE(m_opened.size(), 0);
    QCOMPARE(m_user->messages->count(), 1);
    // The message is searched for the one word that names the overflow, leaving the rest of its
    // wording free.
    QVERIFY2(m_user->messages->last().text.contains(u"Desbordamiento"_s), qPrintable(m_user->messages->last().text));
}

// ---- the withdrawals and the rejection ---------------------------------------------------------

void TestAgreedPrice::records_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("question");
    // The expected order record in readable form, name=value parted by "|". In these cases codope
    // is 3 for one withdrawal, 8 for a general one and 35 for a rejection.
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("event");
    const int one = Qt::Key_F4, all = Qt::Key_F6, reject = Qt::Key_F11;
    // 205 was entered by OPER2 and is withdrawn by OPER1: per house that is allowed, and condic=C
    // records that the house's right was used. The event quotes the amount 98500.00, not the
    // nominal.
    QTest::newRow("one offer, per house")
        << with(u"s"_s, u"OC"_s) << 205 << one << "Esta seguro que desea Eliminar la oferta No 205 ?"
        << "codusu=OPER1|codope=3|numord=205|fecord=09/03/2026|tipord=V|codmer=s|modneg=P|codcas=01|codccp=02|condic=C"
        << u"Baja de orden de venta de secundario precios convenidos No 205 del 09/03/2026 Emision:BONO1A T+:2 "
           "Precio:98.500000 Monto:98500.00 Contraparte:02 Casa:01 Condición:Casa"_s;
    Session perUser = with(u"s"_s, u"OC"_s);
    perUser.parCas = u"N"_s;
    // Per user the condition becomes M, and the record names no offer: number, date and
    // counterparty are left out. 201 is selected just so that the list has a current row.
    QTest::newRow("all of the market, per user")
        << perUser << 201 << all << "Esta seguro que desea Eliminar todas las ofertas?"
        << "codusu=OPER1|codope=8|tipord=V|codmer=s|modneg=P|codcas=01|condic=M"
        << u"Baja general de ordenes de venta de precios convenidos del mercado secundario del usuario OPER1"_s;
    Session administrator = with(u"s"_s, u"MC"_s);
    administrator.opeGar = u"N"_s; // the administrator withdraws without the guarantee
    // The administrator acts on an offer between houses 02 and 03; the record carries the offer's
    // own houses, and condic=A instead of the signed-on user's house.
    QTest::newRow("administrator, another house's offer")
        << administrator << 204 << one << "Esta seguro que desea Eliminar la oferta No 204 ?"
        << "codusu=OPER1|codope=3|numord=204|fecord=09/03/2026|tipord=V|codmer=s|modneg=P|codcas=02|codccp=03|condic=A"
        << u"Baja de orden de venta de secundario precios convenidos No 204 del 09/03/2026 Emision:BONO1A T+:2 "
           "Precio:98.500000 Monto:98500.00 Contraparte:03 Casa:02 Condición:Administrador"_s;
    // Without codcas the request covers the whole market, which is why only the administrator's
    // condition A goes with it.
    QTest::newRow("administrator, all of the primary market")
        << with(u"p"_s, u"MC"_s) << 206 << all << "Esta seguro que desea Eliminar todas las ofertas?"
        << "codusu=OPER1|codope=8|tipord=V|codmer=p|modneg=P|condic=A"
        << u"Baja general de ordenes de venta de precios convenidos del mercado primario"_s;
    QTest::newRow("rejection of a sale to the house")
        << with(u"s"_s, u"OC"_s) << 202 << reject << "Esta seguro que desea rechazar la oferta No 202 ?"
        << "codusu=OPER1|codope=35|numord=202|fecord=09/03/2026|tipord=V|codmer=s|modneg=P|codcas=02|codccp=01|condic=R"
        << u"Rechazo de orden de venta de secundario precios convenidos No 202 del 09/03/2026 Emision:BONO1A T+:2 "
           "Precio:98.500000 Monto:98500.00 Contraparte:01 Casa:02"_s;
    // For shares the event gives the count, "Acciones:5000", in place of an amount, and the record
    // keeps the share market's own code 1 instead of p.
    QTest::newRow("primary rejection of shares")
        << with(u"p"_s, u"OC"_s) << 207 << reject << "Esta seguro que desea rechazar la oferta No 207 ?"
        << "codusu=OPER1|codope=35|numord=207|fecord=09/03/2026|tipord=V|codmer=1|modneg=P|codcas=02|codccp=01|condic=R"
        << u"Rechazo de orden de venta de accionario primario precios convenidos No 207 del 09/03/2026 "
           "Emision:BONO1A T+:2 Precio:0.800000 Acciones:5000 Contraparte:01 Casa:02"_s;
    // clang-format on
}

void TestAgreedPrice::records()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(int, key);
    QFETCH(QString, question);
    QFETCH(QString, fields);
    QFETCH(QString, event);
    FrmObrix270000 *window = open(session);
    select(window, offer);
    // The answer is queued before the key is pressed, because the question is asked and closed
    // while press() runs; without it the default button would count as No.
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, Qt::Key(key));
    QCOMPARE(m_user->messages->texts(), QStringList{question});
    const ui::MessageRequest asked = m_user->messages->last();
    QCOMPARE(asked.title, u"KAV"_s);
    QCOMPARE(asked.buttons, ui::Buttons::YesNo);
    QCOMPARE(asked.icon, ui::Icon::Question);
    // The second button is No, so pressing Enter by habit withdraws nothing.
    QCOMPARE(asked.defaultButton, 2);
    const QList<testing::JournalEntry> sent = orders();
    QCOMPARE(sent.size(), 1);
    QList<qint32> lengths;
    // The readable fields are compared before the raw record, so that a failure names the wrong
    // field first and not just a differing byte.
    QCOMPARE(testing::fieldsOf(sent.first().record), fields);
    // expectedOrder also fills the lengths, so it has to run before they are compared in the next
    // check.
    QCOMPARE(sent.first().record, testing::expectedOrder(fields, &lengths));
    QCOMPARE(sent.first().lengths, lengths);
    db::Recordset rows = m_user->events(0);
    QCOMPARE(rows.recordCount(), 1);
    // A completed request is logged with type "1"; refusedByTheExchange expects "2" for one that
    // was turned down.
    QCOMPARE(rows.text(u"tqx_tiplog"_s), u"1"_s);
    QCOMPARE(rows.text(u"tqx_suceso"_s), event);
    QCOMPARE(rows.text(u"tqx_orilog"_s), window->windowTitle());
}

void TestAgreedPrice::answeredNoSendsNothing()
{
    FrmObrix270000 *window = open(Session());
    select(window, 202);
    for (Qt::Key key : {Qt::Key_F11, Qt::Key_F6})
        press(window, key); // unanswered: the default button, No
    // Both questions were asked, one per key, and neither left an order or an event behind.
    QCOMPARE(m_user->messages->count(), 2);
    QCOMPARE(orders().size(), 0);
    QCOMPARE(m_user->events(0).recordCount(), 0);
}

void TestAgreedPrice::refusedByTheExchange()
{
    // init() has already started a session with the normal replies. It is released first, so that
    // the one started next, with a fixed reply, takes its place.
    m_user.reset();
    // Makes the exchange answer operation 35, the rejection, with code 34, which comes back in the
    // event as "ERR-34".
    startSession({u"--reply-for"_s, u"enviar_orden:35=34"_s});
    FrmObrix270000 *window = open(Session());
    select(window, 202);
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, Qt::Key_F11);
    const QString text = u"Operación no realizada. Oferta  No 202 del 09/03/2026 no está disponible"_s;
    // The question and the exchange's refusal, in that order.
    QCOMPARE(m_user->messages->texts().size(), 2);
    QCOMPARE(m_user->messages->last().text, text);
    db::Recordset rows = m_user->events(0);
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.text(u"tqx_tiplog"_s), u"2"_s);
    // The event of a refused request is the ordinary rejection text with the error code and the
    // message added after "::", so its two ends are checked and the middle is left to records().
    QVERIFY(
        rows.text(u"tqx_suceso"_s).startsWith(u"Rechazo de orden de venta de secundario precios convenidos No 202"_s));
    QVERIFY(rows.text(u"tqx_suceso"_s).endsWith(u" Contraparte:01 Casa:02 :: ERR-34: "_s + text));
}

void TestAgreedPrice::refusals_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("refusal");
    const int one = Qt::Key_F4, all = Qt::Key_F6, reject = Qt::Key_F11;
    Session operatorS = with(u"s"_s, u"OC"_s);
    // 202 is a sale to the house, not by it: the house may confirm or reject it, but withdrawing
    // is the seller's.
    QTest::newRow("withdrawal of another house's") << operatorS << 202 << one << "No esta autorizado a eliminar esta oferta ...Verifique";
    Session perUser = operatorS;
    perUser.parCas = u"N"_s;
    QTest::newRow("withdrawal of another user's, per user")
        << perUser << 205 << one << "Usuario No esta autorizado a eliminar ofertas que no sean propias ...Verifique";
    QTest::newRow("withdrawal of a rejected one, administrator")
        << with(u"s"_s, u"MC"_s) << 203 << one << "Las ofertas rechazadas no pueden ser eliminadas ...Verifique";
    // The expired guarantee stops the operator's general withdrawal and his rejection, whereas in
    // records_data the administrator withdraws with the same setting.
    Session noGuarantee = operatorS;
    noGuarantee.opeGar = u"N"_s;
    QTest::newRow("all, guarantee expired") << noGuarantee << 201 << all << "Garantía para operar vencida";
    QTest::newRow("rejection, guarantee expired") << noGuarantee << 202 << reject << "Garantía para operar vencida";
    // The mirror of the withdrawal case above: 201 is the house's own sale, so it can be withdrawn
    // by the house but not rejected by it.
    QTest::newRow("rejection of the house's own sale") << operatorS << 201 << reject << "No esta autorizado a rechazar esta oferta ...Verifique";
    QTest::newRow("rejection of a rejected one") << operatorS << 203 << reject << "La oferta ya se encuentra rechazada ...Verifique";
    QTest::newRow("rejection, secondary session stopped")
        << with(u"s"_s, u"OC"_s, u"AD"_s) << 202 << reject
        << "La sesión del mercado secundario no esta activa ...Verifique";
    // A request without a condition would name nobody's offers.
    Session undefined = operatorS;
    undefined.parCas = QString();
    const QString noScope =
        u"La casa no tiene definida la administración de ofertas por casa o por usuario ...Verifique"_s;
    QTest::newRow("house setting missing, one") << undefined << 201 << one << noScope;
    QTest::newRow("house setting missing, all") << undefined << 201 << all << noScope;
    // clang-format on
}

// The items are enabled by hand so that the key reaches the command even where the session
// disabled it; what is tested is the command's own check. One message in total also means that no
// question was asked first.
void TestAgreedPrice::refusals()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(int, key);
    QFETCH(QString, refusal);
    FrmObrix270000 *window = open(session);
    for (const QString &item : kItemKeys)
        window->SUIComandos->item(item)->setEnabled(true);
    select(window, offer);
    press(window, Qt::Key(key));
    QCOMPARE(m_user->messages->texts(), QStringList{refusal});
    QCOMPARE(m_user->messages->last().buttons, ui::Buttons::Ok);
    QCOMPARE(m_user->messages->last().icon, ui::Icon::None);
    QCOMPARE(orders().size(), 0);
    QCOMPARE(m_user->events(0).recordCount(), 0);
}

// Builds the application object and runs the slots. The class with Q_OBJECT is declared in this
// source file, so the generated .moc has to be included here for it to link.
QTEST_MAIN(TestAgreedPrice)
#include "tst_agreedprice.moc"
#include "tests/support/terminalstate.h"
