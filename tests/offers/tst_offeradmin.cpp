// The offer administration and the list frame it stands on: the frame's layout and keys, the
// list of each family, side and module with its layouts and styles, the modification hand-off
// to the order windows, the withdrawal records as the exchange receives them, and the export.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/FrmOBRIX120100.h"
#include "offers/offeradminrules.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/conversions.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/orderdesk.h"
#include "tests/offers/offerlistfixture.h"
#include "tests/support/gridprobe.h"
#include "tests/support/orderbook.h"
#include "tests/support/sheetreader.h"
#include "windowbase/childwindows.h"
#include "windowbase/commandbarlistwindow.h"

#include <QFrame>
#include <QTemporaryDir>
#include <QtTest>

using namespace vaduru;
using namespace Qt::Literals::StringLiterals;
using testing::SignedOnUser;

namespace {

// The dates in the expected questions, records and events are written out, so they hold just as
// long as the inserted rows carry the same day.
const QDate kToday = testing::kServerDate;

// A window on the frame with the items of the sizes under test, counting the commands it runs.
class FrameProbe : public CommandBarListWindow {
public:
    // Passes F7 and F9 to the frame as its keys but gives the bar an F11 item too, and leaves F9
    // disabled. That yields the three situations frameKeys needs: a key that runs, one whose item
    // is disabled, and an item without a key.
    FrameProbe(const ListFrameSizes &sizes, bool legend)
        : CommandBarListWindow("FrameProbe", {u"F7"_s, u"F9"_s}, legend, nullptr)
        , m_sizes(sizes)
    {
        SUIComandos->addItem(u"F7"_s, u"Siete"_s, 1);
        SUIComandos->addItem(u"F9"_s, u"Nueve"_s, 2)->setEnabled(false);
        SUIComandos->addItem(u"F11"_s, u"Once"_s, 3);
        // Done in the body, when m_sizes is set. During the base constructor a virtual call does
        // not reach this class, so the sizes could not come from frameSizes() at that point.
        resize(ui::px(sizes.width), ui::px(sizes.minimumHeight));
    }
    void FillGrid() override { ++reloads; }
    QList<int> commands;
    int reloads = 0;

protected:
    ListFrameSizes frameSizes() const override { return m_sizes; }
    // Records the item's value instead of acting, so the list shows which commands ran, how often
    // and in what order.
    void SUIComandos_ItemClick(ui::CommandItem *item) override { commands << item->value(); }

private:
    ListFrameSizes m_sizes;
};

// The pending and other orders of the list, by number.
struct Order {
    // The fields with defaults are filled by position in the book: giving 110 its ctapro of 1
    // means writing plaord, state and tnOrd before it.
    int numord;
    const char *codmer;
    const char *modneg;
    const char *tipord;
    const char *codcas;
    const char *codmie;
    int plaord = 0;
    const char *state = "P";
    int tnOrd = 0;
    int ctapro = 0;
    bool withClient = true;
    int tIndv = 0;
};

// Turns one order into a table row of 29 values matched by position to the 29 names in insertBook;
// both lists have to change together.
QVariantList values(const Order &order)
{
    // Both "r" and "R" are repo orders; the capital marks those listed in a later session.
    // Compared without folding the case, 203 would be given a price and a term instead of a yield.
    const bool repo = QByteArray(order.codmer).toLower() == "r";
    const QString house = QString::fromLatin1(order.codcas);
    const QVariant none;
    const auto client = [&](const QVariant &value) { return order.withClient ? value : QVariant(); };
    // A repo order has a period of 30, a settlement term of 2 and a yield of 5.1, with term and
    // price null; the others have the reverse. The nulls matter: they make a repo hand-off read
    // "precio 0" and force its term to come from the period.
    return {order.numord,
            kToday,
            QString::fromLatin1(order.state),
            QString::fromLatin1(order.codmer),
            QString::fromLatin1(order.modneg),
            QString::fromLatin1(order.tipord),
            repo ? none : order.plaord,
            repo ? QVariant(30) : none,
            repo ? QVariant(2) : none,
            order.tnOrd,
            repo ? 50000 : 98500,
            repo ? none : QVariant(98.5),
            repo ? QVariant(5.1) : none,
            house,
            u"A"_s + house,
            order.ctapro,
            QString::fromLatin1(order.codmie),
            client(u"05"_s),
            client(u"01"_s),
            client(7),
            client(u"02"_s),
            client(0.25),
            client(u"010006"_s),
            kToday,
            order.tIndv,
            order.tIndv ? QVariant(u"T77"_s) : none,
            order.tIndv ? QVariant(6.5) : none,
            order.tIndv ? QVariant(u"6"_s) : none,
            order.tIndv ? QVariant(QDate(2030, 12, 31)) : none};
}

void insertBook(testing::TestDatabase &db)
{
    // Seen from house 01. 101 to 110 are primary and secondary orders, 201 to 205 repo. 106 and
    // 202 belong to another house, and 107, 108 and 204 are there to be left out, as traded,
    // agreed-price and withdrawn.
    const QList<Order> book = {
        {101, "s", "N", "C", "01", "OPER1"},
        {102, "2", "N", "C", "01", "OPER2", 0, "P", 1, 1},
        {103, "p", "N", "V", "01", "OPER1", 3},
        {104, "s", "R", "V", "01", "OPER1", 1},
        {105, "s", "r", "V", "01", "OPER1", 1},
        {106, "s", "N", "C", "02", "OPER9"},
        {107, "s", "N", "C", "01", "OPER1", 0, "E"},              // traded
        {108, "s", "P", "C", "01", "OPER1"},                      // agreed price
        {109, "p", "n", "V", "01", "OPER1", 3, "P", 0, 0, false}, // no client
        {110, "p", "R", "V", "01", "OPER1", 3, "P", 0, 1},
        {201, "r", "N", "C", "01", "OPER1"},
        {202, "r", "N", "C", "02", "OPER9"},
        {203, "R", "N", "C", "01", "OPER1"},
        {204, "r", "N", "C", "01", "OPER1", 0, "B"}, // withdrawn
        {205, "r", "N", "V", "01", "OPER1", 0, "P", 0, 1, true, 1},
    };
    // The nominal is 1000 for the whole book while the amount is 98500 or 50000. A hand-off
    // showing 1000 thus took the nominal, and one showing 50000, as for repo, took the amount.
    testing::Orders orders{{"tqx_numord", "tqx_fecord", "tqx_estado", "tqx_codmer", "tqx_modneg", "tqx_tipord",
                            "tqx_plaord", "tqx_plarep", "tqx_plaliq", "tqx_tn_ord", "tqx_monto",  "tqx_precio",
                            "tqx_rendim", "tqx_codcas", "tqx_codacb", "tqx_ctapro", "tqx_codmie", "tqx_codclb",
                            "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu", "tqx_comccb", "tqx_codclc", "tqx_fecven",
                            "tqx_t_indv", "tqx_titref", "tqx_tasvig", "tqx_period", "tqx_f_vent"},
                           {},
                           {{"tqx_hora", "10:00:00"},
                            {"tqx_valorx", "BONO1A"},
                            {"tqx_rentax", "F"},
                            {"tqx_codsec", "P"},
                            {"tqx_valnom", 1000},
                            {"tqx_codtit", "BONO1"},
                            {"tqx_cserie", "A"}}};
    for (const Order &order : book)
        orders.rows << values(order);
    // House 01 is the signed-on user's.
    testing::insertBook(db, {.houses = {{"02", "DOS", "CASA DOS", "L"}},
                             .agents = {{"A01", "01", "UNO", "L"}, {"A02", "02", "DOS", "L"}},
                             .orders = {orders}});
}

void setColours()
{
    testing::setColours({&gColorB1, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorF1, &gColorF2,
                         &gColorF3, &gColorF4, &gColorF6});
}

// The session a case changes: "module/access", "primary/secondary", guarantee, house setting and SR.
struct Session {
    // The default is an operator of the primary and secondary market looking at purchases, with
    // both sessions active. "R" switches the window to repo, which changes its columns, width and
    // order window.
    QString family = u"O"_s;
    QString side = u"C"_s;
    QString rights = u"OC"_s;
    QString sessions = u"AA"_s;
    QString opeGar = u"S"_s;
    QString parCas = u"S"_s;
    // At "N" the auction modality is off in the secondary market, and a secondary offer of
    // modality "R" can no longer be modified.
    QString parSR = u"S"_s;
    // Repo offers with market "r" are listed in session 1 and those with "R" in session 2, the
    // later one of the cases.
    int sessionNumber = 1;
};

// Has to run before the window is built, as in open(), because family, side and rights decide the
// caption, the columns and the rows of the load. modificationOfRowsTheListDoesNotShow uses it
// without a window, since the check reads the same globals.
void apply(const Session &session)
{
    gTipoMercado = session.family;
    gNomMercado = session.family == QLatin1String("R") ? u"Mercado de Reporto"_s : u"Mercado Primario-Secundario"_s;
    gLado = session.side;
    gModulo = session.rights.left(1);
    gAcceso = session.rights.right(1);
    gEstadoPrimario = session.sessions.left(1);
    gEstadoSecundario = session.sessions.right(1);
    gOpeGar = session.opeGar;
    gParCas = session.parCas;
    gParSR = session.parSR;
    gSesion = qint16(session.sessionNumber);
}

QString handOffText()
{
    const SelectedOfferBlock &o = OfertaSeleccionada;
    const auto n = [](double value) { return QString::number(value); };
    QStringList parts{
        AccionOrden + u'/' + CodigoOpcion,
        o.codmer + o.modneg + o.tipord,
        n(o.numord) + u' ' + o.fecord,
        o.valorx + u" T+"_s + n(o.plaord),
        u"precio %1 monto %2"_s.arg(n(o.precio), n(o.valnom)),
        u"cliente %1 %2 %3-%4-%5 %6"_s.arg(o.codcli, o.codsec, o.ctacli, n(o.ctacod), o.ctatcu, n(o.comccb)),
        u"%1 %2 %3 vigencia %4"_s.arg(o.codccm, o.codacb, o.codmie, o.fecven),
        u"ton "_s + n(o.tn_ord)};
    if (o.t_indv)
        parts << u"titulo %1 %2 %3 %4"_s.arg(o.numtit, n(o.tasvig), o.period, o.f_vent);
    // Depends on the session globals and not on the offer: the yield and settlement part appears
    // for any hand-off made in a repo session, after the title part if there is one.
    if (repoTerminal())
        parts << u"rdto %1 liq %2"_s.arg(n(o.rendim), n(o.plaliq));
    return parts.join(u" | "_s);
}

} // namespace

// Allows the type as a column of the data tables; like any template specialisation of Qt's it must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(vaduru::ListFrameSizes)

class TestOfferAdmin : public QObject, private testing::OfferListFixture<FrmOBRIX120100> {
    Q_OBJECT
public:
    // Three order windows are replaced, one more than for agreed prices, because a repo offer is
    // modified in a window of its own.
    TestOfferAdmin()
        : OfferListFixture(
              {{"FrmOBRIX110100", "FrmOBRIX110200", "FrmObrix110000"}, insertBook, setColours, handOffText})
    {
    }

private slots:
    void init();
    void cleanup();
    void frameHoldsEachWindowsSizes_data();
    void frameHoldsEachWindowsSizes();
    void frameKeys();
    void rowsPerFamilySideAndModule_data();
    void rowsPerFamilySideAndModule();
    void layoutsAndStyles_data();
    void layoutsAndStyles();
    void commandRule_data();
    void commandRule();
    void commandRefusesWithoutTheRight();
    void modification_data();
    void modification();
    void modificationOfRowsTheListDoesNotShow_data();
    void modificationOfRowsTheListDoesNotShow();
    void withdrawalRecords_data();
    void withdrawalRecords();
    void withdrawalAnsweredNoSendsNothing();
    void withdrawalRefusedByTheExchange();
    void withdrawalRefusals_data();
    void withdrawalRefusals();
    void exportByDisplayPosition();

private:
    FrmOBRIX120100 *open(const Session &session);
};

void TestOfferAdmin::init()
{
    startSession();
}

void TestOfferAdmin::cleanup()
{
    endSession();
}

// Sets the session and shows the window. There is no wait for exposure, as the cases send keys and
// read the grid, and none of them aims the mouse at a cell.
FrmOBRIX120100 *TestOfferAdmin::open(const Session &session)
{
    apply(session);
    auto *window = new FrmOBRIX120100;
    window->show();
    return window;
}

// ---- the frame -----------------------------------------------------------------------------

void TestOfferAdmin::frameHoldsEachWindowsSizes_data()
{
    // The rows are the real sizes of the windows built on the frame, so a change to one of these
    // constants is tested against the same layout rules as the others.
    QTest::addColumn<ListFrameSizes>("sizes");
    QTest::newRow("offer administration") << listframe::kOfferAdministration;
    QTest::newRow("offer administration, repo") << listframe::kOfferAdministrationRepo;
    QTest::newRow("agreed prices") << listframe::kAgreedPrice;
    QTest::newRow("previous offers") << listframe::kPreviousOffers;
    QTest::newRow("previous-offer transfer") << listframe::kPreviousOfferTransfer;
}

void TestOfferAdmin::frameHoldsEachWindowsSizes()
{
    QFETCH(ListFrameSizes, sizes);
    // The legend is asked for exactly when the sizes give it an offset; the check on Picture4 in
    // laidOut relies on the two agreeing. The probe belongs to this function and is deleted at its
    // end.
    std::unique_ptr<FrameProbe> owned(new FrameProbe(sizes, sizes.legendOffset > 0));
    FrameProbe &window = *owned;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The sizes are the window's outer ones, its frame included.
    const auto outer = [&] { return window.frameGeometry().size(); };
    // States the layout as a rule, to be checked after opening and after each change of size. It
    // returns nothing because QCOMPARE leaves the enclosing function with a plain return when it
    // fails.
    const auto laidOut = [&] {
        // Offsets are counted upwards from the outer foot of the window: the bar begins barOffset
        // above it, and the grid ends so that gridMargin stays free above the bar.
        const int barTop = outer().height() - ui::px(sizes.barOffset);
        QCOMPARE(outer().width(), ui::px(sizes.width));
        QCOMPARE(window.SUIComandos->y(), barTop);
        QCOMPARE(window.SUIComandos->width(), window.width());
        QCOMPARE(window.GEXConsulta->height(), barTop - ui::px(sizes.gridMargin));
        QCOMPARE(window.Picture4 != nullptr, sizes.legendOffset > 0);
        if (window.Picture4) {
            // At its offset above the outer foot, or at the client's foot where the frame would
            // put it lower: the whole strip in sight.
            QCOMPARE(window.Picture4->y(), std::min(outer().height() - ui::px(sizes.legendOffset),
                                                    window.height() - window.Picture4->height()));
            // bottom() is the last row of pixels inside the rectangle, top plus height less one,
            // so a strip that ends exactly at the foot still passes with "less than".
            QVERIFY(window.Picture4->geometry().bottom() < window.height());
            // The legend under the bar leaves its items clear, however high it stands.
            for (const char *key : {"F7", "F9", "F11"}) {
                const QWidget *item = window.SUIComandos->item(QString::fromLatin1(key))->widget();
                // An item's own position is relative to its parent, so it is mapped to the window
                // before being compared with the legend and the bar, which are measured there.
                const QRect place(item->mapTo(&window, QPoint(0, 0)), item->size());
                QVERIFY2(place.bottom() < window.Picture4->y(), key);
                QVERIFY2(place.top() >= barTop, key);
            }
        }
    };
    laidOut();
    QVERIFY(outer().height() >= ui::px(sizes.minimumHeight));
    const int opened = outer().height();
    window.resize(window.width() + 200, window.height() + 150); // wider springs back, taller stays
    QCOMPARE(outer().height(), opened + 150);
    laidOut();
    // Asks for a height 100 below the floor and a narrower width at once; the width must return to
    // its fixed value while the height stops at the minimum.
    window.resize(window.width() - 300, ui::px(sizes.minimumHeight) - 100); // no lower than the floor
    QCOMPARE(outer().height(), ui::px(sizes.minimumHeight));
    laidOut();
}

void TestOfferAdmin::frameKeys()
{
    // The window deletes itself after closing, so it is held by a QPointer, which turns null at
    // that moment. The reference taken from it is valid just until then.
    QPointer<FrameProbe> probe(new FrameProbe(listframe::kAgreedPrice, true));
    FrameProbe &window = *probe;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SUIComandos->item(u"F7"_s)->setVisible(false);
    QTest::keyClick(window.GEXConsulta->view(), Qt::Key_F7);  // hidden but enabled: runs, once
    QTest::keyClick(window.GEXConsulta->view(), Qt::Key_F9);  // disabled: nothing
    QTest::keyClick(window.GEXConsulta->view(), Qt::Key_F11); // not a key of the window: nothing
    QTest::keyClick(&window, Qt::Key_F7);
    // One F7 came from the grid's view and one from the window itself; each ran once. A key
    // handled both by the grid and by the window would show up here as a third entry.
    QCOMPARE(window.commands, (QList<int>{1, 1}));
    // F5 is not among the keys passed to the frame, so the frame itself must turn it into a
    // reload, and it does so once.
    QTest::keyClick(window.GEXConsulta->view(), Qt::Key_F5);
    QCOMPARE(window.reloads, 1);
    QTest::keyClick(window.GEXConsulta->view(), Qt::Key_Escape);
    // The deletion may wait for the event loop, so the check is repeated for a while instead of
    // being made at once.
    QTRY_VERIFY(!probe); // closed, and gone as the window base has it
}

// ---- the list ------------------------------------------------------------------------------

void TestOfferAdmin::rowsPerFamilySideAndModule_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<QStringList>("listed");
    Session buys;
    // 101 and 102 remain of the purchases: 106 is another house's, 107 is traded, and 108 is an
    // agreed price. 102 was entered by another user, but the list goes by house.
    QTest::newRow("house buys: pending, negotiable, own house") << buys << QStringList{"101", "102"};
    Session administrator = buys;
    administrator.rights = u"MC"_s;
    QTest::newRow("administrator sees every house") << administrator << QStringList{"101", "102", "106"};
    Session sells = buys;
    sells.side = u"V"_s;
    // Primary (103, 109, 110) and secondary (104, 105) offers stand together in one list.
    // Modalities in small letters, "r" and "n", are listed like the capital ones.
    QTest::newRow("house sells") << sells << QStringList{"103", "104", "105", "109", "110"};
    Session repo = buys;
    repo.family = u"R"_s;
    // Each of the other repo orders fails one condition: 202 the house, 203 the session, 204 the
    // state and 205 the side.
    QTest::newRow("repo buys of session 1, pending only") << repo << QStringList{"201"};
    Session repoAdministrator = repo;
    repoAdministrator.rights = u"MC"_s;
    QTest::newRow("repo administrator") << repoAdministrator << QStringList{"201", "202"};
    Session repoLater = repo;
    repoLater.sessionNumber = 2;
    QTest::newRow("repo buys of a later session") << repoLater << QStringList{"203"};
    // clang-format on
}

// The number of columns depends on the family alone, 34 for repo and 43 otherwise, whatever side
// or rights the session has.
void TestOfferAdmin::rowsPerFamilySideAndModule()
{
    QFETCH(Session, session);
    QFETCH(QStringList, listed);
    FrmOBRIX120100 *window = open(session);
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_numord"_s), listed);
    QCOMPARE(window->GEXConsulta->columnCount(), session.family == QLatin1String("R") ? 34 : 43);
    QCOMPARE(m_user->messages->texts(), QStringList());
}

void TestOfferAdmin::layoutsAndStyles_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("styles");
    // These five captions close the layout in both families; the cases put the agent and, for the
    // administrator, the house column between the head and this tail.
    const QStringList tail{"Tasa", "Pago", "F.Vto.", "Minimo", "Multiplo"};
    const QStringList primaryHead{"No", "Fecha", "Vigencia", "M", "T +", "ToN", "Emision", "#Acc", "Monto", "Precio"};
    Session buys;
    // The operator sees the agent column but no house column, since the rows are those of his own
    // house. The "B9" of the second style comes with 102, whose ctapro is 1.
    QTest::newRow("buys")
        << buys << u"KAV - Administración de Ofertas de Compra - Mercado Primario-Secundario"_s
        << primaryHead + QStringList{"AC"} + tail << QStringList{"Estilo_F2", "Estilo_F6B9"};
    Session sells = buys;
    sells.side = u"V"_s;
    sells.rights = u"MC"_s;
    // 105 is a secondary remainder: no style.
    QTest::newRow("sells, administrator")
        << sells << u"KAV - Administración de Ofertas de Venta - Mercado Primario-Secundario"_s
        << primaryHead + QStringList{"AV", "CV"} + tail
        << QStringList{"Estilo_F1", "Estilo_F4", "", "Estilo_F1", "Estilo_F3B9"};
    Session repo;
    repo.family = u"R"_s;
    repo.side = u"V"_s;
    const QStringList repoHead{"No", "Fecha", "T +", "Emision", "Monto", "Rdto.", "Plazo"};
    QTest::newRow("repo sells")
        << repo << u"KAV - Administración de Ofertas de Venta - Mercado de Reporto"_s
        << repoHead + QStringList{"AV"} + tail << QStringList{"Estilo_F1B9"};
    repo.side = u"C"_s;
    repo.rights = u"MC"_s;
    // Both 201 and 202 are listed for the administrator, hence two styles, and the house column
    // appears after the agent's.
    QTest::newRow("repo buys, administrator")
        << repo << u"KAV - Administración de Ofertas de Compra - Mercado de Reporto"_s
        << repoHead + QStringList{"AC", "CC"} + tail << QStringList{"Estilo_F1", "Estilo_F1"};
    // clang-format on
}

void TestOfferAdmin::layoutsAndStyles()
{
    QFETCH(Session, session);
    QFETCH(QString, caption);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, styles);
    FrmOBRIX120100 *window = open(session);
    QCOMPARE(window->windowTitle(), caption);
    ui::Grid *grid = window->GEXConsulta;
    QCOMPARE(testing::shownCaptions(grid), shown);
    QCOMPARE(testing::rowStyles(grid), styles);
    QCOMPARE(grid->column(u"tqx_fecord"_s).format(), u"dd/mm/yy"_s);
    QVERIFY(grid->column(u"tqx_numord"_s).alignment() & Qt::AlignRight);
    // The hidden columns keep their values, read by key.
    QVERIFY(!grid->column(u"tqx_codmie"_s).isVisible());
    QVERIFY(grid->value(u"tqx_codmie"_s).toString().startsWith(u"OPER"_s));
    // The style is looked up by name, and the first half guards the second: a missing style fails
    // the check instead of being dereferenced.
    QVERIFY(grid->style(u"Titulos"_s) && grid->style(u"Titulos"_s)->bold);
    const int width = session.family == QLatin1String("R") ? 11600 : 13050;
    QCOMPARE(window->frameGeometry().width(), ui::px(width));
}

void TestOfferAdmin::commandRule_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    // Three digits for F7, F9 and F12, in that order: "011" is a disabled modification with both
    // withdrawals enabled.
    QTest::addColumn<QString>("enabled"); // F7 F9 F12
    Session both;
    QTest::newRow("operator, both sessions") << both << "111";
    // One active session is enough to enable the items, as the list holds offers of both markets.
    // Whether the selected offer's own market is open is decided later, by the command.
    Session primaryOnly = both;
    primaryOnly.sessions = u"AC"_s;
    QTest::newRow("operator, primary session only") << primaryOnly << "111";
    Session none = both;
    none.sessions = u"CD"_s;
    QTest::newRow("no session active") << none << "000";
    Session readOnly = both;
    readOnly.rights = u"OR"_s;
    QTest::newRow("read-only user") << readOnly << "000";
    // For repo the administrator may withdraw but not modify, so F7 is off; modification_data has
    // the same session doing nothing at F7.
    Session repoAdministrator = both;
    repoAdministrator.family = u"R"_s;
    repoAdministrator.rights = u"MC"_s;
    QTest::newRow("repo administrator: withdrawals only") << repoAdministrator << "011";
    // The secondary session is still active here and yet everything is disabled: repo follows the
    // first letter, the state kept in gEstadoPrimario.
    Session repoStopped = repoAdministrator;
    repoStopped.sessions = u"DA"_s;
    QTest::newRow("repo session stopped") << repoStopped << "000";
    // clang-format on
}

void TestOfferAdmin::commandRule()
{
    QFETCH(Session, session);
    QFETCH(QString, enabled);
    FrmOBRIX120100 *window = open(session);
    QString states;
    for (const char *key : {"F7", "F9", "F12"})
        states += window->SUIComandos->item(QString::fromLatin1(key))->isEnabled() ? u'1' : u'0';
    QCOMPARE(states, enabled);
    // The export depends on neither rights nor sessions, so it must be enabled in each of the
    // cases.
    QVERIFY(window->SUIComandos->item(u"Excel"_s)->isEnabled());
}

// The items enabled while the session has since ended: the keys find them enabled, the commands
// themselves refuse.
void TestOfferAdmin::commandRefusesWithoutTheRight()
{
    FrmOBRIX120100 *window = open(Session());
    select(window, 101);
    window->SUIComandos->item(u"F9"_s)->setVisible(false);
    // Closed after the load, so the items keep the state they had and the keys still reach the
    // commands. Setting this before open() would test just the disabled items.
    gEstadoPrimario = u"C"_s;
    gEstadoSecundario = u"C"_s;
    for (Qt::Key key : {Qt::Key_F7, Qt::Key_F9, Qt::Key_F12})
        press(window, key);
    // The refusal is silent: neither a message nor a window nor an order.
    QCOMPARE(m_user->messages->count(), 0);
    QCOMPARE(m_opened.size(), 0);
    QCOMPARE(orders().size(), 0);
    // With the sessions back the hidden F9 runs from its key: its question is asked.
    gEstadoSecundario = u"A"_s;
    // 101 is a secondary offer, so reopening that session is enough. The question gets no answer
    // and therefore counts as No; that it was asked at all is the proof.
    press(window, Qt::Key_F9);
    QCOMPARE(m_user->messages->count(), 1);
    QVERIFY(m_user->messages->last().text.startsWith(u"Esta seguro que desea Eliminar la oferta  No 101"_s));
}

// ---- the modification ------------------------------------------------------------------------

void TestOfferAdmin::modification_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    // Refusal and window exclude each other: one of the two is filled, or neither when nothing at
    // all should happen.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("handOff");
    // The client's code, sector, account and commission as values() stored them, shared by the
    // offers that have a client.
    const QString client = u"cliente 010006 05 01-7-02 0.25"_s;
    Session buys;
    QTest::newRow("secondary own offer")
        << buys << 101 << ""
        << "FrmOBRIX110200"
        << u"M/1201001 | sNC | 101 09/03/2026 | BONO1A T+0 | precio 98.5 monto 1000 | "_s + client +
               u" | 01 A01 OPER1 vigencia 09/03/2026 | ton 0"_s;
    // 102 belongs to OPER2, and with the setting per house OPER1 may modify it; OPER2 is passed on
    // as the owner. The next case repeats it per user and is refused.
    QTest::newRow("another user's share offer, per house")
        << buys << 102 << ""
        << "FrmOBRIX110200"
        << u"M/1201001 | 2NC | 102 09/03/2026 | BONO1A T+0 | precio 98.5 monto 1000 | "_s + client +
               u" | 01 A01 OPER2 vigencia 09/03/2026 | ton 1"_s;
    Session perUser = buys;
    perUser.parCas = u"N"_s;
    QTest::newRow("another user's offer, per user")
        << perUser << 102 << "Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique" << ""
        << "";
    // The primary session is active, so F7 is enabled and the refusal comes from the command,
    // which looks at the market of the selected offer.
    Session stopped = buys;
    stopped.sessions = u"AD"_s;
    QTest::newRow("secondary session stopped") << stopped << 101 << "La sesión del mercado secundario no esta activa ...Verifique" << "" << "";
    Session administrator = buys;
    administrator.rights = u"MC"_s;
    QTest::newRow("administrator on a secondary offer")
        << administrator << 101 << "Usuario No esta autorizado a modificar ofertas en este mercado ...Verifique" << ""
        << "";
    Session noGuarantee = buys;
    noGuarantee.opeGar = u"N"_s;
    QTest::newRow("guarantee expired") << noGuarantee << 101 << "Garantía para operar vencida" << "" << "";
    Session sells = buys;
    sells.side = u"V"_s;
    // 104 and 105 differ only in the case of their modality. "R" is an auction offer and is
    // refused; "r" is what remains of one and may still be modified with the modality off.
    Session noAuction = sells;
    noAuction.parSR = u"N"_s;
    QTest::newRow("auction offer without the auction modality")
        << noAuction << 104 << "No opera modalidad remate en mercado secundario ...Verifique" << "" << "";
    QTest::newRow("auction remainder without the auction modality")
        << noAuction << 105 << ""
        << "FrmOBRIX110200"
        << u"M/1201001 | srV | 105 09/03/2026 | BONO1A T+1 | precio 98.5 monto 1000 | "_s + client +
               u" | 01 A01 OPER1 vigencia 09/03/2026 | ton 0"_s;
    // In the primary market the roles are reversed: the operator is refused and the administrator,
    // who was refused on a secondary offer above, may modify.
    QTest::newRow("primary offer, operator") << sells << 103 << "La oferta solo puede ser modificada por el administrador ...Verifique" << "" << "";
    Session sellsAdministrator = sells;
    sellsAdministrator.rights = u"MC"_s;
    QTest::newRow("primary offer, administrator")
        << sellsAdministrator << 103 << ""
        << "FrmOBRIX110100"
        << u"M/1201001 | pNV | 103 09/03/2026 | BONO1A T+3 | precio 98.5 monto 1000 | "_s + client +
               u" | 01 A01 OPER1 vigencia 09/03/2026 | ton 0"_s;
    // 109 has null client columns, and the hand-off cannot be made up without them, so the command
    // stops before opening a window.
    QTest::newRow("primary offer without its client")
        << sellsAdministrator << 109 << "La oferta no pueden ser presentada por falta de información ...Verifique" << ""
        << "";
    Session repo = buys;
    repo.family = u"R"_s;
    // "T+30" is the repo period, as the ordinary term is null, and "liq 2" its settlement term.
    // The null price reads as 0 and the amount is 50000 instead of the nominal 1000.
    QTest::newRow("repo own buy") << repo << 201 << ""
                                  << "FrmObrix110000"
                                  << u"M/1201001 | rNC | 201 09/03/2026 | BONO1A T+30 | precio 0 monto 50000 | "_s +
                                         client + u" | 01 A01 OPER1 vigencia 09/03/2026 | ton 0 | rdto 5.1 liq 2"_s;
    Session repoSells = repo;
    repoSells.side = u"V"_s;
    // An individual title adds its reference, rate, period and maturity, placed before the repo
    // part.
    QTest::newRow("repo sell of an individual title")
        << repoSells << 205 << ""
        << "FrmObrix110000"
        << u"M/1201001 | rNV | 205 09/03/2026 | BONO1A T+30 | precio 0 monto 50000 | "_s + client +
               u" | 01 A01 OPER1 vigencia 09/03/2026 | ton 0 | titulo T77 6.5 6 31/12/2030 | rdto 5.1 liq 2"_s;
    Session repoAdministrator = repo;
    repoAdministrator.rights = u"MC"_s;
    QTest::newRow("repo administrator") << repoAdministrator << 201 << "" << "" << ""; // F7 disabled: nothing at all
    // clang-format on
}

// Presses F7 on one offer and checks messages, window and hand-off together, so an empty
// expectation is tested as strictly as a filled one: no message, or no window.
void TestOfferAdmin::modification()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(QString, refusal);
    QFETCH(QString, window);
    QFETCH(QString, handOff);
    FrmOBRIX120100 *list = open(session);
    select(list, offer);
    press(list, Qt::Key_F7);
    QCOMPARE(m_user->messages->texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (!refusal.isEmpty())
        QCOMPARE(m_user->messages->last().icon, ui::Icon::None);
    QCOMPARE(m_opened.size(), window.isEmpty() ? 0 : 1);
    if (!window.isEmpty()) {
        QCOMPARE(m_opened.first().window, window);
        QCOMPARE(m_opened.first().handOff, handOff);
    }
    // The offer's client account, 01-7-02, goes into the hand-off block and must not overwrite the
    // account of the session, which keeps the values it was signed on with.
    QCOMPARE(gCtaCli, u"0199"_s);
    QCOMPARE(gCtaCod, 42);
    QCOMPARE(gCtaTcu, u"03"_s);
    QCOMPARE(orders().size(), 0);
}

// Rows an operator's list never holds (another house's, one without house or owner, an unknown
// market), as a reload between the list and the command could leave them.
void TestOfferAdmin::modificationOfRowsTheListDoesNotShow_data()
{
    // clang-format off
    QTest::addColumn<QVariantHash>("row");
    QTest::addColumn<QString>("outcome");
    // A row that passes the check; the cases change or remove one key each, so a refusal can come
    // from that key alone.
    const QVariantHash own{{u"tqx_codmer"_s, u"s"_s},
                           {u"tqx_modneg"_s, u"N"_s},
                           {u"tqx_codccm"_s, u"01"_s},
                           {u"tqx_codmie"_s, u"OPER1"_s}};
    const QString notTheHouse = u"La oferta no le pertenece a la casa corredora ...Verifique"_s;
    QVariantHash other = own;
    other[u"tqx_codccm"_s] = u"02"_s;
    QTest::newRow("another house's") << other << notTheHouse;
    // A removed key makes value() return an invalid variant, which stands for a null column. An
    // offer without a house must count as not the user's, never as matching.
    QVariantHash houseless = own;
    houseless.remove(u"tqx_codccm"_s);
    QTest::newRow("without house") << houseless << notTheHouse;
    // The setting is per house, where another user's offer is allowed, yet a missing owner is
    // still refused.
    QVariantHash ownerless = own;
    ownerless.remove(u"tqx_codmie"_s);
    QTest::newRow("without owner, per house") << ownerless << u"Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique"_s;
    QVariantHash unknownMarket = own;
    unknownMarket[u"tqx_codmer"_s] = u"x"_s;
    QTest::newRow("a market of neither kind") << unknownMarket << u"nothing"_s;
    QTest::newRow("own offer") << own << u"proceed"_s;
    // clang-format on
}

void TestOfferAdmin::modificationOfRowsTheListDoesNotShow()
{
    QFETCH(QVariantHash, row);
    QFETCH(QString, outcome);
    apply(Session());
    // Calls the rule directly, without window or database. The row is a function that looks a
    // value up by column name; it refers to the fetched hash, which lives until the end of the
    // test.
    const std::optional<Refusal> refusal =
        offeradmin::modifyCheck(offeradmin::OfferRow([&row](const QString &key) { return row.value(key); }),
                                offeradmin::AdminSession::current());
    // No refusal means the modification goes on. A refusal with an empty message stops it without
    // a word, which is the case for a market that is neither primary nor secondary.
    const QString seen = !refusal ? u"proceed"_s : refusal->message.isEmpty() ? u"nothing"_s : refusal->message;
    QCOMPARE(seen, outcome);
}

// ---- the withdrawals ---------------------------------------------------------------------------

void TestOfferAdmin::withdrawalRecords_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("event");
    const int one = Qt::Key_F9, all = Qt::Key_F12;
    // The %1 takes the offer's number. The two blanks before "No" belong to the text and are
    // compared exactly.
    const QString oneQuestion = u"Esta seguro que desea Eliminar la oferta  No %1 del 09/03/2026?"_s;
    const QString allQuestion = u"Esta seguro que desea Eliminar todas las ofertas?"_s;
    Session buys;
    // Operation 3 names the offer by number and date. condic=C says that it is withdrawn by right
    // of the house, and the event repeats it as "Condición:Casa".
    QTest::newRow("one offer, per house")
        << buys << 101 << one << oneQuestion.arg(101)
        << "codusu=OPER1|codope=3|numord=101|fecord=09/03/2026|tipord=C|codmer=s|modneg=N|codcas=01|condic=C"
        << u"Baja de orden de compra de secundario normal No 101 del 09/03/2026 Emision:BONO1A T+:0 "
           "Precio:98.500000 Monto:1000.00 Casa:01 Condición:Casa"_s;
    // For a share market the event counts "Acciones:1000" where the others give "Monto:1000.00";
    // both numbers are the nominal.
    QTest::newRow("another user's share offer of the house")
        << buys << 102 << one << oneQuestion.arg(102)
        << "codusu=OPER1|codope=3|numord=102|fecord=09/03/2026|tipord=C|codmer=2|modneg=N|codcas=01|condic=C"
        << u"Baja de orden de compra de accionario secundario normal No 102 del 09/03/2026 Emision:BONO1A T+:0 "
           "Precio:98.500000 Acciones:1000 Casa:01 Condición:Casa"_s;
    Session perUser = buys;
    perUser.parCas = u"N"_s;
    // The general request is operation 8, without number or date. Per user the condition turns to
    // M, while the house is still named.
    QTest::newRow("all of the side, per user")
        << perUser << 101 << all << allQuestion << "codusu=OPER1|codope=8|tipord=C|codmer=s|modneg=N|codcas=01|condic=M"
        << u"Baja general de ordenes de compra del usuario en el estado de mercado de primario-secundario"_s;
    Session administrator;
    administrator.side = u"V"_s;
    administrator.rights = u"MC"_s;
    // For the administrator the house is left out of both the record and the event, and condic=A
    // stands in its place.
    QTest::newRow("administrator, one primary auction offer")
        << administrator << 110 << one << oneQuestion.arg(110)
        << "codusu=OPER1|codope=3|numord=110|fecord=09/03/2026|tipord=V|codmer=p|modneg=R|condic=A"
        << u"Baja de orden de venta de primario remate No 110 del 09/03/2026 Emision:BONO1A T+:3 "
           "Precio:98.500000 Monto:1000.00 Condición:Administrador"_s;
    // The selected offer is primary, but the record carries market s and modality N: a general
    // withdrawal here is aimed at the side as a whole and does not take its codes from the current
    // row.
    QTest::newRow("administrator, all of the side")
        << administrator << 103 << all << allQuestion << "codusu=OPER1|codope=8|tipord=V|codmer=s|modneg=N|condic=A"
        << u"Baja general de ordenes de venta en el estado de mercado de primario-secundario"_s;
    Session repo;
    repo.family = u"R"_s;
    // The repo event is worded differently: period and yield with two decimals, 5.10, replace term
    // and price, and the offer's date appears only in the question and the record.
    QTest::newRow("repo, one offer")
        << repo << 201 << one << oneQuestion.arg(201)
        << "codusu=OPER1|codope=3|numord=201|fecord=09/03/2026|tipord=C|codmer=r|modneg=N|codcas=01|condic=C"
        << u"Baja de orden de compra de reporto No 201 Emision:BONO1A Plazo:30 Rendimiento:5.10 Monto:50000.00 "
           "Casa:01 Condición:Casa"_s;
    Session repoLater = repo;
    repoLater.sessionNumber = 2;
    // In the later session the record's market is the capital R, so that the request reaches the
    // offers of that session's list.
    QTest::newRow("repo, all of a later session")
        << repoLater << 203 << all << allQuestion
        << "codusu=OPER1|codope=8|tipord=C|codmer=R|modneg=N|codcas=01|condic=C"
        << u"Baja general de ordenes de compra de la casa en el estado de mercado de reportos"_s;
    // clang-format on
}

// Follows one confirmed withdrawal from the question through the exchange to the event log. The
// answer is queued before the key, because the question is asked and closed within press().
void TestOfferAdmin::withdrawalRecords()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(int, key);
    QFETCH(QString, question);
    QFETCH(QString, fields);
    QFETCH(QString, event);
    FrmOBRIX120100 *window = open(session);
    select(window, offer);
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, Qt::Key(key));
    QCOMPARE(m_user->messages->count(), 1);
    const ui::MessageRequest asked = m_user->messages->last();
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.title, u"KAV"_s);
    QCOMPARE(asked.buttons, ui::Buttons::YesNo);
    QCOMPARE(asked.icon, ui::Icon::Question);
    QCOMPARE(asked.defaultButton, 2);
    const QList<testing::JournalEntry> sent = orders();
    QCOMPARE(sent.size(), 1);
    QList<qint32> lengths;
    // Builds the raw record and fills the lengths in the same call, so both are ready for the
    // checks that follow; the readable fields are compared first because their failure is easier
    // to read.
    const QByteArray expected = testing::expectedOrder(fields, &lengths);
    QCOMPARE(testing::fieldsOf(sent.first().record), fields);
    QCOMPARE(sent.first().record, expected);
    QCOMPARE(sent.first().lengths, lengths);
    QCOMPARE(sent.first().flag, 1);
    db::Recordset rows = m_user->events(0);
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.text(u"tqx_tiplog"_s), u"1"_s);
    QCOMPARE(rows.text(u"tqx_suceso"_s), event);
    QCOMPARE(rows.text(u"tqx_orilog"_s), window->windowTitle());
    QCOMPARE(m_opened.size(), 0);
}

void TestOfferAdmin::withdrawalAnsweredNoSendsNothing()
{
    // Selects nothing, so the commands work on the row the list opens on; both still have to ask
    // before acting.
    FrmOBRIX120100 *window = open(Session());
    for (Qt::Key key : {Qt::Key_F9, Qt::Key_F12})
        press(window, key); // unanswered: the default button, No
    QCOMPARE(m_user->messages->count(), 2);
    // Unanswered, the first question took its default button, which has to be No.
    QCOMPARE(m_user->messages->answer(0), ui::Answer::No);
    QCOMPARE(orders().size(), 0);
    QCOMPARE(m_user->events(0).recordCount(), 0);
}

void TestOfferAdmin::withdrawalRefusedByTheExchange()
{
    // Releases the session init() started before opening one whose exchange answers operation 3,
    // the single withdrawal, with code 31.
    m_user.reset();
    startSession({u"--reply-for"_s, u"enviar_orden:3=31"_s});
    FrmOBRIX120100 *window = open(Session());
    m_user->messages->answerNext(ui::Answer::Yes);
    press(window, Qt::Key_F9);
    const QString text = u"Operación no realizada. Oferta  No 101 del 09/03/2026 no está disponible"_s;
    QCOMPARE(m_user->messages->texts().size(), 2);
    QCOMPARE(m_user->messages->last().text, text);
    QCOMPARE(m_user->messages->last().buttons, ui::Buttons::Ok);
    db::Recordset rows = m_user->events(0);
    // A refused withdrawal is logged too, once, with type "2" in place of "1" and with the error
    // code and the user's message after the usual text.
    QCOMPARE(rows.recordCount(), 1);
    QCOMPARE(rows.text(u"tqx_tiplog"_s), u"2"_s);
    QVERIFY(rows.text(u"tqx_suceso"_s).startsWith(u"Baja de orden de compra de secundario normal No 101 del "_s));
    QVERIFY(rows.text(u"tqx_suceso"_s).endsWith(u" Condición:Casa :: ERR-31: "_s + text));
}

void TestOfferAdmin::withdrawalRefusals_data()
{
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<int>("offer");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("refusal");
    Session sells;
    sells.side = u"V"_s;
    QTest::newRow("primary offer, operator") << sells << 103 << int(Qt::Key_F9) << "La oferta solo pueden ser eliminada por el administrador ...Verifique";
    // The primary session stays active, so F9 is still enabled and the command is reached; 104 is
    // a secondary offer and is refused for its own market.
    Session secondaryStopped = sells;
    secondaryStopped.sessions = u"AD"_s;
    QTest::newRow("secondary offer, its session stopped")
        << secondaryStopped << 104 << int(Qt::Key_F9) << "La sesión del mercado secundario no esta activa ...Verifique";
    Session perUser;
    perUser.parCas = u"N"_s;
    QTest::newRow("another user's offer, per user")
        << perUser << 102 << int(Qt::Key_F9)
        << "Usuario No esta autorizado a eliminar ofertas que no sean propias ...Verifique";
    // A request without a condition would name nobody's offers.
    Session undefined;
    undefined.parCas = QString();
    const QString noScope =
        u"La casa no tiene definida la administración de ofertas por casa o por usuario ...Verifique"_s;
    // With neither "S" nor "N" there is no condition to send, so the general and the single
    // withdrawal both stop with the same message.
    QTest::newRow("house setting missing, all") << undefined << 101 << int(Qt::Key_F12) << noScope;
    QTest::newRow("house setting missing, one") << undefined << 101 << int(Qt::Key_F9) << noScope;
    // clang-format on
}

// The items are left as the load set them; in these sessions at least one market is active, so the
// keys reach the commands. A single message with an Ok button shows that the refusal came before
// any question.
void TestOfferAdmin::withdrawalRefusals()
{
    QFETCH(Session, session);
    QFETCH(int, offer);
    QFETCH(int, key);
    QFETCH(QString, refusal);
    FrmOBRIX120100 *window = open(session);
    select(window, offer);
    press(window, Qt::Key(key));
    QCOMPARE(m_user->messages->texts(), QStringList{refusal});
    QCOMPARE(m_user->messages->last().buttons, ui::Buttons::Ok);
    QCOMPARE(m_user->messages->last().icon, ui::Icon::None);
    QCOMPARE(orders().size(), 0);
    QCOMPARE(m_user->events(0).recordCount(), 0);
}

// ---- the export --------------------------------------------------------------------------------

void TestOfferAdmin::exportByDisplayPosition()
{
    QTemporaryDir folder;
    // Qt on Unix takes its temporary directory from this variable. Pointing it at the test's own
    // folder lets files written there disappear with the folder; it is removed again right after
    // the export.
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    QStringList opened;
    // Stands in for opening the file in a spreadsheet program: it notes the path and reports
    // success at once, so the export counts as opened and shows no error.
    spreadsheet::setOpener([&opened](const QString &path, const spreadsheet::OpenVerdict &verdict) {
        opened << path;
        verdict(true);
    });
    FrmOBRIX120100 *window = open(Session());
    window->SUIComandos->click(window->SUIComandos->item(u"Excel"_s));
    qunsetenv("TMPDIR");
    QCOMPARE(opened.size(), 1);
    const testing::SheetReader sheet(opened.first());
    QCOMPARE(sheet.sheetName(), u"KAV Administración de Ofertas"_s);
    QStringList header;
    // Rows and columns of the sheet are counted from 1, and row 1 is the header.
    for (int column = 1; column <= sheet.columnCount(); ++column)
        header << sheet.text(1, column);
    // The house column, hidden for the operator, leaves no gap; the agent stands at its place 11.
    QCOMPARE(header, (QStringList{"No", "Fecha", "Vigencia", "M", "T +", "ToN", "Emision", "#Acc", "Monto", "Precio",
                                  "AC", "Tasa", "Pago", "F.Vto.", "Minimo", "Multiplo"}));
    QVERIFY(sheet.cell(1, 1).bold);
    // The header and the two offers of the operator's list, 101 in row 2 and 102 in row 3.
    QCOMPARE(sheet.rowCount(), 3);
    QCOMPARE(sheet.cell(2, 1).value.toInt(), 101);
    QCOMPARE(sheet.text(3, 11), u"A01"_s);
    // Column 8 is the number of shares. 102 is a share offer, so its nominal of 1000 must arrive
    // there, and as a number.
    QCOMPARE(sheet.cell(3, 8).value.toDouble(), 1000.0);
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// The class is declared in this source file, so its generated .moc is included after the main
// function; without it the slots would have no meta-object and the test would not link.
QTEST_MAIN(TestOfferAdmin)
#include "tst_offeradmin.moc"
#include "tests/support/terminalstate.h"
