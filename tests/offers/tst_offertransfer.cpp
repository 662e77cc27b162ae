// The records and event texts of the offer book's transfer, case by case, byte for byte; and the
// check of the walk that keeps an own account from taking a portfolio-management offer.

#include "offers/offertransfer.h"

#include <QtTest>

using namespace vaduru;

namespace {

// The event texts are compared as decoded strings, whereas the record's values are turned into
// Windows-1252 bytes.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The order record with these fields ("name=value|name=value"), each left-justified and padded
// with blanks; every other field NUL.
QByteArray expectedRecord(const QString &fields)
{
    QHash<QString, QString> values;
    // Empty pieces are skipped, so a bar at the end of the text, such as the one that closes
    // listFields, does no harm.
    for (const QString &pair : fields.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // The cut is at the first equals sign. "tn_ord=" therefore gives a field with an empty
        // value, which becomes blanks, while a field that is not named becomes NULs; the two
        // differ in the record.
        values.insert(pair.left(equals), pair.mid(equals + 1));
    }
    QByteArray bytes;
    // The layout sets the order of the bytes, so the pairs may be written in another order. A name
    // must match the layout's spelling exactly to be found.
    for (const RecordField &field : RegistroOrden::layout()) {
        const QString name = QString::fromLatin1(field.name.data(), qsizetype(field.name.size()));
        // The value is converted before it is padded, so the width counts bytes of Windows-1252.
        // The last argument cuts a value longer than its field, keeping the record's length fixed.
        bytes += values.contains(name) ? toWindows1252(values.value(name)).leftJustified(field.width, ' ', true)
                                       : QByteArray(field.width, '\0');
    }
    return bytes;
}

// The fields the record holds, for a readable failure.
QString fieldsOf(const RegistroOrden &record)
{
    // Goes the other way from expectedRecord: fields holding nothing but NULs are left out, and a
    // field of blanks shows as "name=". The list follows the layout's order, not the order a row
    // was written in.
    QStringList put;
    for (const RecordField &field : RegistroOrden::layout()) {
        const QByteArray value = record.field(field.name);
        if (value != QByteArray(field.width, '\0'))
            put << QString::fromLatin1(field.name.data(), qsizetype(field.name.size())) + u'=' +
                       QString::fromLatin1(value).trimmed();
    }
    return put.join(u'|');
}

// Carries the full input of one case through the table as a single column. The members are set up
// so that a case works as it stands; list gets its values in transferOf.
struct Transfer {
    OfferLevel level;
    TransferPanel panel;
    TransferList list;
    // Filled by position, so a member added or moved in TransferSession shifts these values.
    TransferSession session{QStringLiteral("O"),   QStringLiteral("OPER1"), QStringLiteral("OPER1"),
                            QStringLiteral("A01"), QStringLiteral("01"),    1,
                            QDate(2026, 3, 9)};
    // The number 1008, the date and the amount 300000 come back in the expected records as numord,
    // fecord and valnom, the last unless the panel takes just a part.
    TransferOffer offer{1008, QDate(2026, 3, 9), 300000, QStringLiteral("02"), QStringLiteral("01"), 0, {}};
};

// The arguments are those of the offers in the book; the resulting order takes the opposite side,
// so "V" here goes with "C" in the expected fields. The cases then change just what they are
// about.
Transfer transferOf(const char *codmer, const char *modneg, const char *tipord)
{
    Transfer t;
    t.level.CODMER = QString::fromLatin1(codmer);
    t.level.MODNEG = QString::fromLatin1(modneg);
    t.level.TIPORD = QString::fromLatin1(tipord);
    t.panel.codcli = QStringLiteral("010001");
    t.panel.codsec = QStringLiteral("01");
    t.panel.ctacli = QStringLiteral("01");
    t.panel.ctacod = 7;
    t.panel.ctatcu = QStringLiteral("01");
    // One value, two forms: the record writes 0.25 as ".25", the event text as "0.250000".
    t.panel.comccb = 0.25;
    t.list = {QStringLiteral("BE2031"), QStringLiteral("A"), QStringLiteral("BE"), QString(), 101, 2, 98.5, 0, 0, 1};
    return t;
}

// The list fields of the primary and secondary record of that market, side and modality.
QString listFields(const char *codmer, const char *tipord, const char *modneg)
{
    // Mind the order: this function takes market, side, modality, while transferOf takes market,
    // modality, side. The side given here is that of the new order. The text ends in a bar so that
    // a case can append its own fields directly.
    return QStringLiteral("codusu=OPER1|tipord=%1|codmer=%2|modneg=%3|codtit=BE2031|cserie=A|codemi=101|tiptit=BE|"
                          "plaord=2|precio=98.5|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|"
                          "ctacli=01|ctacod=7|ctatcu=01|comccb=.25|codclc=010001|numord=1008|fecord=09/03/2026|")
        .arg(QString::fromLatin1(tipord), QString::fromLatin1(codmer), QString::fromLatin1(modneg));
}

// The expected texts are joined from a heading, kRef, kLog, the amount, kClient and the options.
// The price has six decimals here, while the record holds 98.5.
const QString kLog = QStringLiteral(" :: Emision:BE2031A T+:2 Precio:98.500000");
const QString kClient =
    QStringLiteral(" Vigencia:09/03/2026 Cliente:010001 Sector:01 Cuenta:01 7 01 Comision:0.250000");
const QString kRef = QStringLiteral(" No 1008 del 09/03/2026");

} // namespace

// Lets QVariant, and so a QtTest column, hold a Transfer. The macro specialises a template and
// must therefore stand outside the unnamed namespace, after the full type and before its first use
// as a column.
Q_DECLARE_METATYPE(Transfer)

class TestOfferTransfer : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void walkRefusals();
    void overlongValue();
};

void TestOfferTransfer::records_data()
{
    QTest::addColumn<Transfer>("transfer");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("text");

    Transfer a1 = transferOf("s", "R", "V");
    a1.level.OP_ESP = 1;
    a1.panel.valnom = 1000; // an auction takes the whole amount
    QTest::newRow("A1 secondary auction")
        << a1 << listFields("s", "C", "R") + "t_indv=0|codope=33|valnom=300000|op_esp=1"
        << "Traslado de orden de compra de secundario remate para calzar con orden de venta" + kRef + kLog +
               " Monto:300000.00" + kClient + " Op.Especial:Si";
    // The lower-case r is a modality of its own: the heading gains "saldo", while codope stays 33
    // as for R. CONAMO adds both the field conamo and the closing words of the text.
    Transfer a2 = transferOf("p", "r", "V");
    a2.level.CONAMO = 1;
    QTest::newRow("A2 primary auction remainder")
        << a2 << listFields("p", "C", "r") + "codope=33|valnom=300000|op_esp=0|conamo=1"
        << "Traslado de orden de compra de primario remate saldo para calzar con orden de venta" + kRef + kLog +
               " Monto:300000.00" + kClient + utf8(" Op.Especial:No :: Con amortización aplicada");
    // For shares the quantity is written as "Acciones:300000" without decimals, where other titles
    // get "Monto:300000.00".
    Transfer a3 = transferOf("1", "R", "V");
    QTest::newRow("A3 primary share auction")
        << a3 << listFields("1", "C", "R") + "codope=33|valnom=300000|op_esp=0"
        << "Traslado de orden de compra de accionario primario remate para calzar "
           "con orden de venta" +
               kRef + kLog + " Acciones:300000" + kClient + " Op.Especial:No";
    Transfer s1 = transferOf("s", "N", "C");
    // With both flags on, tn_ord holds the new order's own side and tn_ind the opposite one: V and
    // C here, C and V in the S4 case.
    s1.level.TN_ORD = 1;
    s1.level.TN_IND = 1;
    s1.level.OP_INT = 1;
    s1.panel.numref = 4455;
    QTest::newRow("S1 the operator sells, international")
        << s1 << listFields("s", "V", "N") + "t_indv=0|codope=9|valnom=300000|tn_ord=V|tn_ind=C|op_int=1|numref=4455"
        << "Traslado de orden de venta de secundario normal acordada con orden de venta" + kRef + kLog +
               " Monto:300000.00" + kClient + " Todo/nada:Si Op.Int:Si No.Ope.Reg:4455";
    Transfer s2 = transferOf("s", "N", "V");
    s2.level.T_INDV = 1;
    s2.level.NO_MUL = 1;
    s2.list.tIndv = 1;
    s2.list.noMul = 1;
    QTest::newRow("S2 individual title without minimum")
        << s2 << listFields("s", "C", "N") + "t_indv=1|no_mul=1|codope=9|valnom=300000"
        << "Traslado de orden de compra de secundario normal acordada con orden de venta" + kRef + kLog +
               " Monto:300000.00" + kClient;
    Transfer s3 = transferOf("s", "N", "V");
    s3.level.T_INDV = 1;
    s3.level.NO_MUL = 0;
    s3.list.tIndv = 1;
    s3.panel.valnom = 100000;
    QTest::newRow("S3 individual title, part of the amount")
        << s3 << listFields("s", "C", "N") + "t_indv=1|no_mul=0|codope=9|valnom=100000|tn_ord=|tn_ind="
        << "Traslado de orden de compra de secundario normal acordada con orden de venta" + kRef + kLog +
               " Monto:100000.00" + kClient + " Todo/nada:No";
    Transfer s4 = transferOf("2", "N", "V");
    s4.level.TN_IND = 1;
    s4.level.TN_ORD = 1;
    s4.panel.valnom = 5; // the whole amount of an all-or-none offer
    QTest::newRow("S4 all-or-none shares")
        << s4 << listFields("2", "C", "N") + "t_indv=0|codope=9|valnom=300000|tn_ord=C|tn_ind=V"
        << "Traslado de orden de compra de accionario secundario normal acordada "
           "con orden de venta" +
               kRef + kLog + " Acciones:300000" + kClient + " Todo/nada:Si";
    // A primary remainder honours the amount entered: 100000 of the 300000 goes into valnom. The
    // lower-case n gives the word "saldo".
    Transfer p1 = transferOf("p", "n", "V");
    p1.panel.valnom = 100000;
    QTest::newRow("P1 primary remainder")
        << p1 << listFields("p", "C", "n") + "codope=32|valnom=100000|conamo=0"
        << "Traslado de orden de compra de primario normal saldo para calzar con orden "
           "de venta" +
               kRef + kLog + " Monto:100000.00" + kClient;
    Transfer p2 = transferOf("p", "N", "V");
    // The panel's ctacli still holds 01, yet the record is expected to have it blank: without
    // number and type the account counts as absent. The number is then written as 0 and the text
    // ends its account part at "Cuenta:".
    p2.panel.ctacod = QVariant();
    p2.panel.ctatcu.clear();
    QTest::newRow("P2 primary, no account")
        << p2
        << QString(listFields("p", "C", "N") + "codope=32|valnom=300000")
               .replace(QStringLiteral("ctacli=01|ctacod=7|ctatcu=01|"), QStringLiteral("ctacli=|ctacod=0|ctatcu=|"))
        << "Traslado de orden de compra de primario normal para calzar con orden de venta" + kRef + kLog +
               " Monto:300000.00" +
               QString(kClient).replace(QStringLiteral("Cuenta:01 7 01"), QStringLiteral("Cuenta:"));
    Transfer repo = transferOf("r", "N", "C");
    repo.session.marketFamily = QStringLiteral("R");
    repo.session.sessionNumber = 2;
    repo.list.precio = 5.1;
    repo.list.plaord = 7;
    // The individual title is flagged in the list and not in the level, and that is enough for
    // t_indv=1 in the record.
    repo.list.tIndv = 1;
    repo.list.rentax = QStringLiteral("F");
    // A missing issuer is written as 0, not left NUL. The yield set above shows two decimals in
    // the text, 5.10, and stays 5.1 in the record.
    repo.list.codemi = QVariant();
    repo.panel.numtit = QStringLiteral("T77");
    repo.panel.fVent = QDate(2029, 6, 30);
    repo.panel.tasvig = 5.5;
    repo.panel.period = QStringLiteral("6");
    QTest::newRow("repo, the operator sells an individual title")
        << repo
        << QStringLiteral("codusu=OPER1|tipord=V|codmer=R|modneg=N|codtit=BE2031|cserie=A|codemi=0|tiptit=BE|plaord=7|"
                          "precio=5.1|fecven=09/03/2026|codmie=OPER1|codacb=A01|codcas=01|codclb=01|ctacli=01|"
                          "ctacod=7|ctatcu=01|comccb=.25|codclc=010001|codope=9|t_indv=1|rentax=F|titref=T77|"
                          "f_vent=30/06/2029|tasvig=5.5|period=6|numord=1008|fecord=09/03/2026|valnom=300000")
        << utf8("Traslado de orden acordada con orden de compra No 1008 del 09/03/2026 Tipo:Venta :: "
                "Emision:BE2031A Título Referencia:T77 Plazo:7 Rendimiento:5.10 Monto:300000.00 Cliente:010001 "
                "Sector:01 Cuenta:01 7 01 Comision:0.250000");
}

void TestOfferTransfer::records()
{
    QFETCH(Transfer, transfer);
    QFETCH(QString, fields);
    QFETCH(QString, text);
    TransferRecord record(transfer.level, transfer.panel, transfer.list, transfer.session);
    // putOffer must come before the bytes are read: the constructor is not given the offer, so its
    // number can enter the record just here. The same call returns the event text.
    QCOMPARE(record.putOffer(transfer.offer), text);
    const QByteArray expected = expectedRecord(fields);
    // On a difference the fields are compared first, because a list of names and values is easier
    // to read than raw bytes. The comparison of the bytes below still decides, since trimming
    // hides padding.
    if (record.record().bytes() != expected)
        QCOMPARE(fieldsOf(record.record()), fields);
    QCOMPARE(record.record().bytes(), expected);
    // An empty name means that no value was too long for its field.
    QCOMPARE(record.overlongField(), QString());
}

void TestOfferTransfer::walkRefusals()
{
    Transfer t = transferOf("p", "N", "V");
    // The offer comes from house 01 with sector 02, while the panel buys for sector 01: the pair
    // of own account and portfolio management that the walk must refuse.
    t.offer.house = QStringLiteral("01");
    t.offer.sector = QStringLiteral("02");
    TransferRecord record(t.level, t.panel, t.list, t.session);
    QCOMPARE(messageOf(record.walkRefusal(t.offer, 0)),
             utf8("La operacion con la orden  No 1008 del 09/03/2026 no se puede realizar entre Cuenta Propia y Cuenta "
                  "de Admon de Cartera  ...Verifique"));
    // Changing the house alone lifts the refusal, so the rule depends on the house as well as on
    // the two sectors.
    t.offer.house = QStringLiteral("02");
    QVERIFY(!TransferRecord(t.level, t.panel, t.list, t.session).walkRefusal(t.offer, 0));

    // Repo: a portfolio-management client buying a title beyond its year.
    Transfer repo = transferOf("r", "N", "V");
    repo.session.marketFamily = QStringLiteral("R");
    repo.level.TIPANO = 1;
    repo.panel.codsec = QStringLiteral("02");
    repo.offer.individual = 1;
    repo.offer.titref = QStringLiteral("T1");
    TransferRecord repoRecord(repo.level, repo.panel, repo.list, repo.session);
    // The limit is tested from both sides: with TIPANO 1, 361 days is refused and 360 days, in the
    // last check, still passes.
    QCOMPARE(messageOf(repoRecord.walkRefusal(repo.offer, 361)),
             utf8("La operacion con orden No 1008 no se puede realizar porque la Cuenta de Admon de Cartera no puede "
                  "adquirir titulos mayores a 360 días ...Verifique"));
    QVERIFY(!repoRecord.walkRefusal(repo.offer, 360));
}

void TestOfferTransfer::overlongValue()
{
    Transfer t = transferOf("p", "N", "V");
    t.panel.codcli = QStringLiteral("01000123");
    // The client code has eight characters where the other cases use six. The answer is the
    // record's field name, codclc, not the panel's codcli, and it is known from construction,
    // before putOffer is called.
    QCOMPARE(TransferRecord(t.level, t.panel, t.list, t.session).overlongField(), QStringLiteral("codclc"));
}

QTEST_GUILESS_MAIN(TestOfferTransfer)
#include "tst_offertransfer.moc"
