// What the secondary order window sends: the order record of each operation code byte for byte as
// the exchange received it, the event row of the reply, and the orders it refuses to send.

#include "tests/orders/shared/orderdesk.h"

#include "core/messagingcodes.h"
#include "orders/secondary/secondaryorderrecord.h"

#include <QPointer>
#include <QtTest>

#include <functional>

using namespace vaduru;
using namespace testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fields shared by the expected records, except the agreed-price modification. codtit, cserie,
// tiptit and codemi are the values acceptIssue writes into the window. The place of a pair in the
// text does not matter: expectedOrder puts the pairs in a hash and walks the record layout.
const QString kCommon = u"codusu=OPER1|codcas=01|codmie=OPER1|codacb=A01|codtit=BE2031|cserie=A|tiptit=BE|codemi=101"_s;
// The client part of a new order. It mirrors typeClient (account 12, sector 02) and has comccb=0,
// while the offer handed over has account 7 and commission 0.25. The modification cases that carry
// a client therefore spell out their own values.
const QString kSeller = u"codclb=02|codclc=010001|ctacod=12|ctatcu=02|ctacli=01|comccb=0"_s;

// Writes the four offer values that the OrderDesk constructor leaves alone. Call it after the desk
// exists and before desk.open, which loads the window from the hand-off. The default of 0 also
// clears t_indv after a case that used an individual title.
void offerOf(const char *market, const char *modality, const char *side, qint16 individualTitle = 0)
{
    OfertaSeleccionada.codmer = QString::fromLatin1(market);
    OfertaSeleccionada.modneg = QString::fromLatin1(modality);
    OfertaSeleccionada.tipord = QString::fromLatin1(side);
    OfertaSeleccionada.t_indv = individualTitle;
}

// The seller's (or the only) client as its rules would leave it.
void typeClient(FrmOBRIX110200 *window)
{
    // Account 12 differs from the offer's account 7 on purpose of the comparison: a record with
    // ctacod=7 would show that the offer's account went out in place of the typed one.
    window->CODCLI->setText(u"010001"_s);
    window->CODSEC->setText(u"02"_s);
    window->CTACOD->setValue(12);
    window->CTATCU->setText(u"02"_s);
}

// open runs on a fresh desk and returns a window ready for AceptarOrden. fields goes through
// expectedOrder, so a field left out must arrive as NULs, while one named with no value, such as
// "tn_ord=", must arrive as blanks. event is the whole text of the logged row.
struct RecordCase {
    const char *name;
    std::function<FrmOBRIX110200 *(OrderDesk &)> open;
    QString fields;
    QString event;
};

// The list is built before the first desk exists, so each case touches the offer, the globals and
// the window only inside its lambda, which runs once the desk's constructor has set the defaults.
QList<RecordCase> recordCases()
{
    return {
        {"2: a normal buy of a chosen sell offer, the price 0.5",
         [](OrderDesk &desk) {
             // The amount 300000 comes from the offer, but fecven is expected as 09/03/2026 and
             // not as the offer's 10/03/2026; the modifications that carry the field keep the
             // offer's date.
             offerOf("s", "N", "C");
             FrmOBRIX110200 *window = desk.open("1010003", "C", true);
             OrderDesk::acceptIssue(window);
             typeClient(window);
             // 0.5 has two forms: the record drops the leading zero (.5), the event text shows six
             // decimals (0.500000).
             window->PRECIO->setValue(0.5);
             return window;
         },
         u"tipord=C|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=.5|valnom=300000|fecven=09/03/2026|t_indv=0|"_s + kSeller + u"|tn_ord=|codope=2"_s,
         u"Ingreso de compra de secundario normal :: Emision:BE2031A T+:2 Precio:0.500000 Monto:300000.00 "
         "Vigencia:09/03/2026 Cliente:010001 Sector:02 Cuenta:01 12 02 Comision:0.000000 Todo/nada:No"_s},
        {"6: a normal cross, each side's client and sector in its own field",
         [](OrderDesk &desk) {
             FrmOBRIX110200 *window = desk.open("1010002", "I", true);
             OrderDesk::acceptIssue(window);
             window->OptCVC[1]->click();
             window->PRECIO->setValue(99);
             window->VALNOM->setValue(1000);
             // The four client and sector values all differ, so a swap between the two sides
             // changes the record.
             window->CODCLI->setText(u"0100V1"_s);
             window->CODSEC->setText(u"11"_s);
             // The names cross over here: the control CODCLC holds the buyer and goes to c_dclc,
             // while the record field codclc takes the seller from CODCLI. Likewise CODSE1 goes to
             // c_dclb and CODSEC to codclb.
             window->CODCLC->setText(u"0100C1"_s);
             window->CODSE1->setText(u"22"_s);
             window->BANDER[1]->setEnabled(true);
             window->BANDER[1]->click();
             return window;
         },
         u"tipord=*|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=99|valnom=1000|fecven=09/03/2026|t_indv=0|codclb=11|codclc=0100V1|ctacod=0|ctatcu=|"
             "ctacli=|comccb=0|op_int=0|c_dclb=22|c_dclc=0100C1|c_acod=0|c_atcu=|c_acli=|c_mccb=0|tn_ord=C|codope=6"_s,
         u"Ingreso de operación cruzada de secundario normal :: Emision:BE2031A T+:2 Precio:99.000000 Monto:1000.00 "
         "Vigencia:09/03/2026 Cliente Venta:0100V1 Sector:11 Cuenta: Comision:0.000000 Cliente Compra:0100C1 "
         "Sector:22 Cuenta: Comision:0.000000 Op.Int:No Todo/nada venta:No Todo/nada compra:Si"_s},
        {"36: an individual title bought at the offer's own term and price",
         [](OrderDesk &desk) {
             // With t_indv=1 the purchase goes out as code 36 instead of 2. The price stays at the
             // offer's 98.5, so condic is C and the record repeats the offer's f_vent, tasvig and
             // period and adds tn_ind=V.
             offerOf("s", "N", "C", 1);
             FrmOBRIX110200 *window = desk.open("1010003", "C", true);
             OrderDesk::acceptIssue(window);
             typeClient(window);
             return window;
         },
         u"tipord=C|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=98.5|valnom=300000|fecven=09/03/2026|t_indv=1|no_mul=0|"_s + kSeller +
             u"|tn_ord=|codope=36|f_vent=01/06/2030|tasvig=5.5|period=6|condic=C|tn_ind=V"_s,
         u"Ingreso de compra de secundario normal :: Emision:BE2031A T+:2 Precio:98.500000 Monto:300000.00 "
         "Vigencia:09/03/2026 Cliente:010001 Sector:02 Cuenta:01 12 02 Comision:0.000000 Todo/nada:No :: "
         "Características Venta: F.Vto:01/06/2030 Tasa:5.500000 Pagos:6 Todo/nada:Si"_s},
        {"36: an individual title bought at another price",
         [](OrderDesk &desk) {
             offerOf("s", "N", "C", 1);
             FrmOBRIX110200 *window = desk.open("1010003", "C", true);
             OrderDesk::acceptIssue(window);
             typeClient(window);
             // 98.75 against the offer's 98.5 turns condic to I. The fields f_vent, tasvig, period
             // and tn_ind must then stay NUL, and the event loses its "Características Venta"
             // part.
             window->PRECIO->setValue(98.75);
             return window;
         },
         u"tipord=C|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=98.75|valnom=300000|fecven=09/03/2026|t_indv=1|no_mul=0|"_s + kSeller +
             u"|tn_ord=|codope=36|condic=I"_s,
         u"Ingreso de compra de secundario normal :: Emision:BE2031A T+:2 Precio:98.750000 Monto:300000.00 "
         "Vigencia:09/03/2026 Cliente:010001 Sector:02 Cuenta:01 12 02 Comision:0.000000 Todo/nada:No"_s},
        {"4: a normal buy modified, the house acting; the text names the buy",
         [](OrderDesk &desk) {
             // No client is typed: a modification takes client, account 7 and commission .25 from
             // the offer, and names the order by numord and fecord. The desk's gParCas of S gives
             // condic=C.
             offerOf("s", "N", "C");
             FrmOBRIX110200 *window = desk.open("1201001", "M", true);
             OrderDesk::acceptIssue(window);
             // In the event a changed value is followed by the old one in parentheses, here
             // 99.000000 (98.500000); the unchanged amount stands alone.
             window->PRECIO->setValue(99);
             return window;
         },
         u"tipord=C|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=99|valnom=300000|fecven=10/03/2026|t_indv=0|codclb=02|codclc=010001|ctacod=7|"
             "ctatcu=02|ctacli=01|comccb=.25|tn_ord=|numord=1008|fecord=09/03/2026|condic=C|codope=4"_s,
         u"Actualización de orden de compra de secundario normal No 1008 del 09/03/2026 :: Emision:BE2031A T+:2 "
         "Precio:99.000000 (98.500000) Monto:300000.00 Vigencia:10/03/2026 Cliente:010001 Sector:02 Cuenta:01 7 02 "
         "Comision:0.250000 Todo/nada:No :: Casa:01 Usuario:OPER1 (OPER2) Agente:A01 (A02) Condición:Casa"_s},
        {"37: an individual-title sale modified, each user acting",
         [](OrderDesk &desk) {
             // Has to follow the desk's constructor, which sets S. With N the record carries
             // condic=M and the event ends in "Condición:Miembro".
             gParCas = u"N"_s;
             offerOf("s", "N", "V", 1);
             FrmOBRIX110200 *window = desk.open("1201001", "M", true);
             OrderDesk::acceptIssue(window);
             return window;
         },
         u"tipord=V|codmer=s|modneg=N|"_s + kCommon +
             u"|plaord=2|precio=98.5|valnom=300000|fecven=10/03/2026|t_indv=1|no_mul=0|titref=T77|"
             "f_vent=01/06/2030|tasvig=5.5|period=6|codclb=02|codclc=010001|ctacod=7|ctatcu=02|ctacli=01|"
             "comccb=.25|op_int=0|tn_ord=|numord=1008|fecord=09/03/2026|condic=M|codope=37"_s,
         u"Actualización de orden de venta de secundario normal No 1008 del 09/03/2026 :: Emision:BE2031A Título "
         "Referencia:T77 T+:2 Precio:98.500000 Monto:300000.00 Vigencia:10/03/2026 Cliente:010001 Sector:02 "
         "Cuenta:01 7 02 Comision:0.250000 Op.Int:No Todo/nada:No :: Casa:01 Usuario:OPER1 (OPER2) Agente:A01 (A02) "
         "Condición:Miembro"_s},
        {"33: an auction offer bought",
         [](OrderDesk &desk) {
             // The offer is V and the order comes out as C, the opposite side, whereas the normal
             // purchases above are handed C and send C.
             offerOf("s", "R", "V");
             // Neither the desk's constructor nor offerOf writes op_esp, so the case sets it
             // before the window is loaded.
             OfertaSeleccionada.op_esp = 1;
             FrmOBRIX110200 *window = desk.open("1010004", "C", true);
             OrderDesk::acceptIssue(window);
             typeClient(window);
             return window;
         },
         u"tipord=C|codmer=s|modneg=R|"_s + kCommon +
             u"|plaord=2|precio=98.5|valnom=300000|fecven=09/03/2026|t_indv=0|"_s + kSeller +
             u"|op_esp=1|codope=33|numord=1008|fecord=09/03/2026"_s,
         u"Ingreso de orden de compra de secundario remate para calzar con orden de venta No 1008 del 09/03/2026 :: "
         "Emision:BE2031A T+:2 Precio:98.500000 Monto:300000.00 Vigencia:09/03/2026 Cliente:010001 Sector:02 "
         "Cuenta:01 12 02 Comision:0.000000 Op.Especial:Si"_s},
        {"33: a new agreed-price sale",
         [](OrderDesk &desk) {
             // A new order with price, amount and counterparty typed. Its term of 4 matches the
             // desk's gParTP1 and not the offer's 2.
             FrmOBRIX110200 *window = desk.open("2700001", "I", true);
             OrderDesk::acceptIssue(window);
             typeClient(window);
             window->PRECIO->setValue(100);
             window->VALNOM->setValue(5000);
             window->CODCCP->setText(u"02"_s);
             return window;
         },
         u"tipord=V|codmer=s|modneg=P|"_s + kCommon +
             u"|plaord=4|precio=100|valnom=5000|fecven=09/03/2026|t_indv=0|"_s + kSeller +
             u"|op_int=0|op_esp=0|codope=33|codccp=02"_s,
         u"Ingreso de orden de venta de secundario precios convenidos :: Emision:BE2031A T+:4 Precio:100.000000 "
         "Monto:5000.00 Vigencia:09/03/2026 Cliente:010001 Sector:02 Cuenta:01 12 02 Comision:0.000000 Op.Int:No "
         "Contraparte:02 Op.Especial:No"_s},
        {"34: an agreed-price sale modified to 0.5, the blank kept",
         [](OrderDesk &desk) {
             // This record is a short one: order, issue, price, counterparty and the acting user.
             // Amount, term, due date, client, tiptit and codemi must arrive as NULs, which is why
             // kCommon is not used.
             offerOf("s", "P", "V");
             FrmOBRIX110200 *window = desk.open("2700003", "M", true);
             OrderDesk::acceptIssue(window);
             // Unlike the other cases, the price goes out as " .5". expectedOrder keeps the blank,
             // since it takes all that follows the equals sign, and it counts towards the length,
             // 3 rather than 2.
             window->PRECIO->setValue(0.5);
             return window;
         },
         u"numord=1008|fecord=09/03/2026|tipord=V|codmer=s|modneg=P|precio= .5|codtit=BE2031|cserie=A|op_esp=0|"
         "condic=C|codccp=02|codusu=OPER1|codcas=01|codmie=OPER1|codacb=A01|codope=34"_s,
         u"Actualización de orden de venta de secundario precios convenidos No 1008 del 09/03/2026 :: "
         "Emision:BE2031A T+:2 Precio:0.500000 (98.500000) Monto:300000.00 Op.Especial:No :: Casa:01 Usuario:OPER1 "
         "(OPER2) Agente:A01 (A02) Condición:Casa"_s},
    };
}

} // namespace

class TestSecondaryOrderRecord : public QObject {
    Q_OBJECT

private slots:
    void eachOperationCodeAsTheExchangeReceivesIt();
    void refusedReplyIsLoggedAndShownTheWindowStays();
    // Qt Test calls a slot ending in _data to fill the table for the slot of the same name, not as
    // a test of its own, so the two names must stay paired.
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void numberText_data();
    void numberText();
    void modalityWords();
};

void TestSecondaryOrderRecord::eachOperationCodeAsTheExchangeReceivesIt()
{
    // A new desk for each case lets the checks below demand exactly one order and one event. A
    // failed check returns from the slot, so the cases after it do not run.
    for (const RecordCase &record : recordCases()) {
        OrderDesk desk;
        QPointer<FrmOBRIX110200> window = record.open(desk);
        // Read before sending, because an accepted order destroys the window and the event row
        // must still be compared with its caption.
        const QString caption = window->windowTitle();
        window->AceptarOrden();
        QTRY_VERIFY2(window.isNull(), record.name); // accepted: the window closes
        const QList<JournalEntry> orders = desk.orders();
        QVERIFY2(orders.size() == 1, record.name);
        QCOMPARE(orders[0].port, int(desk.user.simulator->port(1)));
        // Filled with one length per field of the layout: the value's size without padding, or 0
        // for a field that is absent or one character wide.
        QList<qint32> lengths;
        const QByteArray expected = expectedOrder(record.fields, &lengths);
        // Percent encoding keeps the NULs visible as %00; printed raw, the first one would end the
        // text. Blanks are left as they are.
        if (orders[0].record != expected)
            qWarning("%s:\n got  %s\n want %s", record.name, orders[0].record.toPercentEncoding(" ").constData(),
                     expected.toPercentEncoding(" ").constData());
        QVERIFY2(orders[0].record == expected, record.name);
        QVERIFY2(orders[0].lengths == lengths, record.name);
        QCOMPARE(orders[0].flag, std::optional<int>(1));
        db::Recordset events = desk.user.events(0);
        QVERIFY2(events.recordCount() == 1, record.name);
        // An accepted order is logged as type 1; the refused one in the next test gives type 2.
        QCOMPARE(events.text(u"tqx_tiplog"_s), u"1"_s);
        QCOMPARE(events.text(u"tqx_orilog"_s), caption);
        QCOMPARE(events.text(u"tqx_suceso"_s), record.event);
    }
}

void TestSecondaryOrderRecord::refusedReplyIsLoggedAndShownTheWindowStays()
{
    // Makes the simulator answer code 33 with 39. The auction purchase below is what sends that
    // code.
    OrderDesk desk({u"--reply-for"_s, u"enviar_orden:33=39"_s});
    offerOf("s", "R", "V");
    QPointer<FrmOBRIX110200> window = desk.open("1010004", "C", true);
    OrderDesk::acceptIssue(window);
    typeClient(window);
    window->AceptarOrden();
    QVERIFY(!window.isNull());
    // The refusal comes from the reply, so the order itself has still reached the simulator.
    QCOMPARE(desk.orders().size(), 1);
    const QString reason = Manejo_Errores(39, u" No 1008 del 09/03/2026"_s);
    QCOMPARE(desk.user.messages->texts(), QStringList{reason});
    db::Recordset events = desk.user.events(0);
    QCOMPARE(events.recordCount(), 1);
    QCOMPARE(events.text(u"tqx_tiplog"_s), u"2"_s);
    QCOMPARE(events.text(u"tqx_suceso"_s), window->TextoEvento + u" :: ERR-39: "_s + reason);
    QCOMPARE(window->CODCLI->text(), u"010001"_s); // everything typed stays
    // The window stays open after a refusal and QPointer does not own it, so it is deleted here,
    // before the desk goes out of scope.
    delete window;
}

// Each row departs in one value from a modification that could be sent, so the message can only
// come from that value.
void TestSecondaryOrderRecord::refusedBeforeSending_data()
{
    // clang-format off
    QTest::addColumn<QString>("parcas");
    QTest::addColumn<QString>("codtit");
    QTest::addColumn<double>("amount"); // 0: as the offer's
    QTest::addColumn<QString>("message");
    QTest::newRow("modification without the house's setting")
        << ""
        << "BE2031"
        << 0.0
        << "No está definido si la casa o cada usuario modifica sus órdenes. Contacte con el Administrador del "
           "sistema";
    QTest::newRow("a title code longer than its field") << "S" << "BE2031-LARGO-DEMAS" << 0.0 << overlongValueText(u"Emisión"_s);
    // 1e15 written without an exponent takes 16 digits. The order must be refused, not sent with
    // the amount cut short.
    QTest::newRow("an amount wider than its field") << "S" << "BE2031" << 1e15 << overlongValueText(u"Monto"_s);
    // clang-format on
}

void TestSecondaryOrderRecord::refusedBeforeSending()
{
    QFETCH(QString, parcas);
    QFETCH(QString, codtit);
    QFETCH(double, amount);
    QFETCH(QString, message);
    OrderDesk desk;
    // Replaces the S set by the desk's constructor, so it has to come after it.
    gParCas = parcas;
    offerOf("s", "N", "C");
    QPointer<FrmOBRIX110200> window = desk.open("1201001", "M", true);
    OrderDesk::acceptIssue(window);
    // Comes after acceptIssue, which would otherwise overwrite the row's code with BE2031.
    window->CODTIT->setText(codtit);
    if (amount > 0)
        window->VALNOM->setValue(amount);
    window->AceptarOrden();
    QVERIFY(!window.isNull());
    QCOMPARE(desk.user.messages->texts(), QStringList{message});
    // A refusal before sending leaves no trace but the message: no order in the journal and no
    // event row, unlike a refusal by the exchange, which is logged.
    QVERIFY(desk.orders().isEmpty());
    QCOMPARE(desk.user.events(0).recordCount(), 0);
    delete window;
}

void TestSecondaryOrderRecord::numberText_data()
{
    // clang-format off
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5 << 0 << ".5";
    QTest::newRow("minus half") << -0.5 << 0 << "-.5";
    // Only a zero in front of a decimal point is dropped; zero itself keeps its digit.
    QTest::newRow("zero") << 0.0 << 0 << "0";
    QTest::newRow("whole") << 300000.0 << 0 << "300000";
    // Qt's default number format, with six significant digits, would give 1.5e+06 here.
    QTest::newRow("no exponent") << 1500000.5 << 0 << "1500000.5";
    // As a double the sum is 0.30000000000000004. Rounded to 15 significant digits it is 0.3, and
    // without the leading zero .3.
    QTest::newRow("15 significant digits") << 0.1 + 0.2 << 15 << ".3";
    // clang-format on
}

void TestSecondaryOrderRecord::numberText()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(QString, text);
    // The qualification is needed: inside the class the plain name finds the test slot, which
    // hides the function.
    QCOMPARE(vaduru::numberText(value, digits), text);
}

void TestSecondaryOrderRecord::modalityWords()
{
    // The words start with a blank because they are appended to the text before them, as in
    // "secundario normal". Lower-case r and n are recognized, as are the capitals P and C.
    QCOMPARE(vaduru::modalityWords(u"r"_s), u" remate"_s);
    QCOMPARE(vaduru::modalityWords(u"n"_s), u" normal"_s);
    QCOMPARE(vaduru::modalityWords(u"P"_s), u" precios convenidos"_s);
    QCOMPARE(vaduru::modalityWords(u"C"_s), u" cruce"_s);
}

QTEST_MAIN(TestSecondaryOrderRecord)
#include "tst_secondaryorderrecord.moc"
