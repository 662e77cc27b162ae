// The primary order record and its event text for each operation case, byte for byte: which
// fields are set, blanks versus zero bytes, the lengths, the reference and the audit text.

#include "orders/primary/primaryorderrecord.h"

#include <QLocale>
#include <QtTest>

using namespace vaduru;

// The data tables below carry whole PrimaryOrderFields values as a column, and QtTest stores and
// fetches column values through the meta-type system, which needs this declaration. The macro
// specialises a Qt template, so it has to stay at global scope, outside the vaduru and unnamed
// namespaces.
Q_DECLARE_METATYPE(vaduru::PrimaryOrderFields)

namespace {

// The record's set fields in layout order, "name='value'/length"; a field whose bytes are not its
// value padded with blanks shows them raw. Fields of zero bytes only are left out.
QString describe(const RegistroOrden &record)
{
    // The result is one line of text per record, so a failing comparison prints readable field
    // names and values instead of 299 raw bytes.
    QStringList fields;
    int index = 0;
    for (const RecordField &field : RegistroOrden::layout()) {
        const QByteArray bytes = record.field(field.name);
        // The index must advance before the skip below: lengths() is walked in step with layout(),
        // so an unset field still uses up its entry. The number shown is the record's own length
        // entry and not the size of the text, which is why the tables expect tipord='V'/0 next to
        // cserie='A'/1.
        const qint32 length = record.lengths().at(index++);
        // This separates a field that was not set from one set to empty text. The latter holds
        // blanks, so it passes this test and shows as ''; the agreed-price purchase without a
        // validity date, for example, gives fecven=''/0.
        if (bytes.count('\0') == bytes.size())
            continue;
        // Trailing blanks are cut and leading ones stay, because a leading blank is part of the
        // expected value: a modification's price has to show as ' 101.5' with length 6.
        QByteArray value = bytes;
        while (value.endsWith(' '))
            value.chop(1);
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        if (value.leftJustified(field.width, ' ') != bytes)
            fields << name + QStringLiteral("=RAW(") + QString::fromLatin1(bytes.toHex()) + u')';
        else
            fields << name + QStringLiteral("='") + QString::fromLatin1(value) + QStringLiteral("'/") +
                          QString::number(length);
    }
    return fields.join(u' ');
}

// An operator's sale of BE2031A as the window holds it once its fields are filled.
PrimaryOrderFields sale()
{
    // The base case from which the rows start; each changes just the fields that make its
    // operation different. The seller block reads client, sector, account type, correlative, the
    // value shown as ctatcu, and commission. A change here moves the expected text of nearly the
    // whole table.
    PrimaryOrderFields f;
    f.AccionOrden = QStringLiteral("I");
    f.gUsuario = QStringLiteral("OPER1");
    f.TIPORD = QStringLiteral("V");
    f.CODMER = QStringLiteral("p");
    f.MODNEG = QStringLiteral("N");
    f.CODCCM = QStringLiteral("01");
    f.CODMIE = QStringLiteral("OPER1");
    f.CODACB = QStringLiteral("A01");
    f.CODTIT = QStringLiteral("BE2031");
    f.CSERIE = QStringLiteral("A");
    f.TIPTIT = QStringLiteral("BON");
    f.CODEMI = 101;
    f.PLAORD = 3;
    f.PRECIO = 99.25;
    f.VALNOM = 250000;
    f.FECVEN = QDate(2026, 3, 20);
    f.OP_ESP = 0;
    f.CONAMO = 0;
    f.seller = {QStringLiteral("100200"), QStringLiteral("01"), QStringLiteral("01"), 5, QStringLiteral("02"), 0.5};
    return f;
}

// Expected text shared by the rows. describe() joins fields with one blank, so the blanks at the
// seams count: kIssue ends with one, kSeller does not, and whatever follows kSeller in a row has
// to start with its own.
const QString kIssue = QStringLiteral("codtit='BE2031'/6 cserie='A'/1 codemi='101'/3 tiptit='BON'/3 plaord='3'/1 ");
const QString kSeller = QStringLiteral("codmie='OPER1'/5 codacb='A01'/3 codcas='01'/2 codclb='01'/2 ctacli='01'/2 "
                                       "ctacod='5'/1 ctatcu='02'/2 comccb='0.5'/3 codclc='100200'/6");
// Stops right after "Vigencia:" so that a row can append its date, or nothing at all when the
// order has no validity date.
const QString kIssueText = QStringLiteral(" :: Emision:BE2031A T+:3 Precio:99.250000 Monto:250000.00 Vigencia:");
const QString kSellerText = QStringLiteral("100200 Sector:01 Cuenta:01 5 02 Comision:0.500000");
// The leading blank belongs to the reference itself, since the builder puts it straight behind the
// words of the event text.
const QString kReference = QStringLiteral(" No 1002 del 14/12/2026");

} // namespace

// QtTest calls a slot ending in _data first to build the table, then runs its partner once per
// row, so the two names must stay paired.
class TestPrimaryOrderRecord : public QObject {
    Q_OBJECT

private slots:
    void recordAndTextByCase_data();
    void recordAndTextByCase();
    void numbersIgnoreTheWorkstationsLocale();
    void overlongValuesAreNamed_data();
    void overlongValuesAreNamed();
};

// The expected codope follows the operation: 32 for the normal modalities N and n, 33 for P and r,
// 6 for the cross, and 34 for action M, here with modality P. All text is written out by hand and
// not derived from the builder, so a change in either the record or the wording shows up.
void TestPrimaryOrderRecord::recordAndTextByCase_data()
{
    QTest::addColumn<PrimaryOrderFields>("fields");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("text");

    const QString head = QStringLiteral("codusu='OPER1'/5 ");
    QTest::newRow("operator's normal sale: 32, no condition, no number")
        << sale()
        << head + "codope='32'/2 tipord='V'/0 codmer='p'/0 modneg='N'/0 " + kIssue +
               "valnom='250000'/6 precio='99.25'/5 fecven='20/03/2026'/10 " + kSeller
        << QString()
        << "Ingreso de orden de venta de primario normal" + kIssueText + "20/03/2026 Cliente:" + kSellerText;

    // Lower-case n on a sale brings condic='A' and the closing house, user and agent text. CONAMO
    // 1 in market p also gives conamo='1' and the amortisation words.
    PrimaryOrderFields remainder = sale();
    remainder.MODNEG = QStringLiteral("n");
    remainder.CONAMO = 1;
    QTest::newRow("administrator's remainder sale: condition A and the amortisation")
        << remainder
        << head + "codope='32'/2 tipord='V'/0 codmer='p'/0 modneg='n'/0 " + kIssue +
               "valnom='250000'/6 precio='99.25'/5 fecven='20/03/2026'/10 " + kSeller + " condic='A'/0 conamo='1'/1"
        << QString()
        << "Ingreso de orden de venta de primario normal saldo" + kIssueText + "20/03/2026 Cliente:" + kSellerText +
               QString::fromUtf8(" :: Con amortización aplicada :: Casa:01 Usuario:OPER1 Agente:A01 "
                                 "Condición:Administrador");

    PrimaryOrderFields cross = sale();
    cross.TIPORD = QStringLiteral("*");
    cross.MODNEG = QStringLiteral("C");
    // The buyer has account type "01" but no correlative. The record then drops the type as well,
    // giving c_acli=''/0 and c_acod='0'/1, and the event text leaves "Cuenta:" empty.
    cross.buyer = {
        QStringLiteral("200300"), QStringLiteral("02"), QStringLiteral("01"), QVariant(), QString(), QVariant()};
    QTest::newRow("cross: 6, the buyer block, an empty buyer account")
        << cross
        << head + "codope='6'/1 tipord='*'/0 codmer='p'/0 modneg='C'/0 " + kIssue +
               "valnom='250000'/6 precio='99.25'/5 fecven='20/03/2026'/10 " + kSeller +
               " c_dclb='02'/2 c_acli=''/0 c_acod='0'/1 c_atcu=''/0 c_mccb='0'/1 c_dclc='200300'/6 op_esp='0'/1"
        << QString()
        << "Ingreso de operacion cruzada de primario cruce" + kIssueText + "20/03/2026 Cliente Venta:" + kSellerText +
               " Cliente Compra:200300 Sector:02 Cuenta: Comision:0.000000 Op.Especial:No";

    PrimaryOrderFields agreedBuy = sale();
    agreedBuy.AccionOrden = QStringLiteral("C");
    agreedBuy.TIPORD = QStringLiteral("C");
    agreedBuy.MODNEG = QStringLiteral("P");
    agreedBuy.NUMORD = 1002;
    agreedBuy.FECORD = QStringLiteral("14/12/2026");
    agreedBuy.CODCCP = QStringLiteral("02");
    agreedBuy.OP_ESP = 1;
    agreedBuy.FECVEN = QDate();
    // With type and correlative gone the seller has no account. The fifth value of the block is
    // still "02", yet ctatcu is expected empty: the account parts are blanked together, while the
    // commission of 0.5 stays.
    agreedBuy.seller.accountType.clear();
    agreedBuy.seller.correlative = QVariant();
    QTest::newRow("buy on an agreed-price offer without account: 33, number and counterpart")
        << agreedBuy
        << head + "codope='33'/2 numord='1002'/4 fecord='14/12/2026'/10 tipord='C'/0 codmer='p'/0 modneg='P'/0 " +
               kIssue +
               "valnom='250000'/6 precio='99.25'/5 fecven=''/0 codmie='OPER1'/5 codacb='A01'/3 codcas='01'/2 "
               "codclb='01'/2 ctacli=''/0 ctacod='0'/1 ctatcu=''/0 comccb='0.5'/3 codclc='100200'/6 op_esp='1'/1 "
               "codccp='02'/2"
        << kReference
        << "Ingreso de orden de compra de primario precios convenidos para calzar con orden de venta" + kReference +
               kIssueText + " Cliente:100200 Sector:01 Cuenta: Comision:0.500000 Op.Especial:Si";

    // CONAMO goes in as 1 and is expected as conamo='0', because amortisation counts in market p
    // alone. Shares also change the text: the amount reads "Acciones:1500", without decimals,
    // where the others read "Monto:250000.00".
    PrimaryOrderFields shareRemainder = sale();
    shareRemainder.CODMER = QStringLiteral("1");
    shareRemainder.MODNEG = QStringLiteral("r");
    shareRemainder.CONAMO = 1;
    shareRemainder.PRECIO = 12.5;
    shareRemainder.VALNOM = 1500;
    QTest::newRow("auction remainder sale of shares: 33 with A, no amortisation outside p")
        << shareRemainder
        << head + "codope='33'/2 tipord='V'/0 codmer='1'/0 modneg='r'/0 " + kIssue +
               "valnom='1500'/4 precio='12.5'/4 fecven='20/03/2026'/10 " + kSeller +
               " op_esp='0'/1 codccp=''/0 condic='A'/0 conamo='0'/1"
        << QString()
        << "Ingreso de orden de venta de accionario primario remate saldo :: Emision:BE2031A T+:3 Precio:12.500000 "
           "Acciones:1500 Vigencia:20/03/2026 Cliente:" +
               kSellerText +
               QString::fromUtf8(" Contraparte: Op.Especial:No :: Casa:01 Usuario:OPER1 Agente:A01 "
                                 "Condición:Administrador");

    // Same modality n and CONAMO as the remainder sale above, but on the buying side: conamo='1'
    // stays, while condic and the administrator's text are absent.
    PrimaryOrderFields remainderBuy = sale();
    remainderBuy.AccionOrden = QStringLiteral("C");
    remainderBuy.TIPORD = QStringLiteral("C");
    remainderBuy.MODNEG = QStringLiteral("n");
    remainderBuy.NUMORD = 1002;
    remainderBuy.FECORD = QStringLiteral("14/12/2026");
    remainderBuy.CONAMO = 1;
    QTest::newRow("buy on a normal remainder offer: 32 with number and amortisation")
        << remainderBuy
        << head + "codope='32'/2 numord='1002'/4 fecord='14/12/2026'/10 tipord='C'/0 codmer='p'/0 modneg='n'/0 " +
               kIssue + "valnom='250000'/6 precio='99.25'/5 fecven='20/03/2026'/10 " + kSeller + " conamo='1'/1"
        << kReference
        << "Ingreso de orden de compra de primario normal saldo para calzar con orden de venta" + kReference +
               kIssueText + "20/03/2026 Cliente:" + kSellerText + QString::fromUtf8(" :: Con amortización aplicada");

    // The earlier values PRECIO2, VALNOM2, CODMIE2 and CODACB2 appear in brackets where they
    // differ from the new ones. The price moves from 99.25 to 101.5 and reads "101.500000
    // (99.250000)"; amount and agent are unchanged and get no brackets. Issue, validity and client
    // are filled by sale() but must stay zero bytes in the record.
    PrimaryOrderFields modification = sale();
    modification.AccionOrden = QStringLiteral("M");
    modification.MODNEG = QStringLiteral("P");
    modification.PRECIO = 101.5;
    modification.PRECIO2 = 99.25;
    modification.VALNOM2 = 250000;
    modification.CODMIE2 = QStringLiteral("OPER2");
    modification.CODACB2 = QStringLiteral("A01");
    modification.CODCCP = QStringLiteral("03");
    modification.NUMORD = 1002;
    modification.FECORD = QStringLiteral("14/12/2026");
    QTest::newRow("modification: 34 with the reduced set and the price's leading blank")
        << modification
        << head + "codope='34'/2 numord='1002'/4 fecord='14/12/2026'/10 tipord='V'/0 codmer='p'/0 modneg='P'/0 "
                  "valnom='250000'/6 precio=' 101.5'/6 codmie='OPER1'/5 codacb='A01'/3 codcas='01'/2 codccp='03'/2 "
                  "condic='A'/0"
        << kReference
        << QString::fromUtf8("Actualización de orden de venta de primario precios convenidos") + kReference +
               " :: Emision:BE2031A T+:3 Precio:101.500000 (99.250000) Monto:250000.00 Op.Especial:No :: Casa:01 "
               "Usuario:OPER1 (OPER2) Agente:A01" +
               QString::fromUtf8(" Condición:Administrador");
}

void TestPrimaryOrderRecord::recordAndTextByCase()
{
    QFETCH(PrimaryOrderFields, fields);
    QFETCH(QString, record);
    QFETCH(QString, reference);
    QFETCH(QString, text);
    const PrimaryOrder order = buildPrimaryOrder(fields);
    QCOMPARE(describe(order.record), record);
    // The size is fixed for every operation: unused fields remain in place as zero bytes and do
    // not shorten the record.
    QCOMPARE(order.record.size(), 299);
    QCOMPARE(order.reference, reference);
    QCOMPARE(order.eventText, text);
    QCOMPARE(order.overlongField, QString());
}

// A workstation set to comma decimals changes neither the record nor the event text.
void TestPrimaryOrderRecord::numbersIgnoreTheWorkstationsLocale()
{
    PrimaryOrderFields f = sale();
    f.VALNOM = 1234567.5;
    // A default-constructed QLocale copies the current default, which is what gets put back below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const PrimaryOrder order = buildPrimaryOrder(f);
    // Restored before the checks, not after them: a failed check returns from the function at once
    // and would leave the process-wide default German for the tests that follow.
    QLocale::setDefault(before);
    // The nine characters keep their decimal point and are padded to the field's 15 bytes.
    QCOMPARE(order.record.field("valnom"), QByteArray("1234567.5").leftJustified(15, ' '));
    QVERIFY(order.eventText.contains(QStringLiteral(" Precio:99.250000 Monto:1234567.50 Vigencia:20/03/2026 ")));
}

void TestPrimaryOrderRecord::overlongValuesAreNamed_data()
{
    // clang-format off
    QTest::addColumn<PrimaryOrderFields>("fields");
    QTest::addColumn<QString>("field");
    PrimaryOrderFields client = sale();
    client.seller.client = QStringLiteral("1002003"); // fits codclc's seven bytes
    QTest::newRow("a client code that fits") << client << QString();
    // Eight characters against seven bytes. The name reported is the window's field, CODCLI, not
    // the record's codclc, since it is meant for the message the operator reads.
    client.seller.client = QStringLiteral("10020030");
    QTest::newRow("a client code one too long") << client << QStringLiteral("CODCLI");
    PrimaryOrderFields user = sale();
    user.CODMIE = QString(22, u'U');
    QTest::newRow("an acting user one too long") << user << QStringLiteral("CODMIE");
    PrimaryOrderFields series = sale();
    // Both the series and the client are too long here. cserie comes before codclc in the record,
    // so CSERIE is the one reported.
    series.CSERIE = QStringLiteral("ABCDEFGHIJKLMN");
    series.seller.client = QStringLiteral("10020030");
    QTest::newRow("the first in record order is named") << series << QStringLiteral("CSERIE");
    // clang-format on
}

void TestPrimaryOrderRecord::overlongValuesAreNamed()
{
    QFETCH(PrimaryOrderFields, fields);
    QFETCH(QString, field);
    QCOMPARE(buildPrimaryOrder(fields).overlongField, field);
}

QTEST_GUILESS_MAIN(TestPrimaryOrderRecord)
#include "tst_primaryorderrecord.moc"
