// The marking check of the offer book, rule by rule on one offer of each market family: each
// case changes the offer, its issue, the user or the database's answers from a row that passes,
// and names the refusal it must give (or that the mark goes).

#include "offers/offermarking.h"
#include "tests/offers/offerbookfakes.h"

#include <QtTest>

using namespace vaduru;
using testing::FakeOfferBookLookups;

namespace {

const QDate kToday(2026, 3, 9); // a Monday
const QString kAccept = QStringLiteral("<accept>");
const QString kSilent = QStringLiteral("<silent>");

// A value of a case: "~" Null, "#n" a number, "@yyyy-mm-dd" a date, anything else text.
QVariant valueOf(const QString &text)
{
    if (text == QLatin1String("~"))
        return QVariant();
    if (text.startsWith(u'#'))
        return text.mid(1).toDouble();
    if (text.startsWith(u'@'))
        return QDate::fromString(text.mid(1), Qt::ISODate);
    return text;
}

struct Case {
    QHash<int, QVariant> cells;
    MarkingContext context;
    FakeOfferBookLookups lookups;
    int column = 31;
    QStringList logged;
};

void baseline(Case &c, const QString &family)
{
    c.context.acceso = QStringLiteral("C");
    c.context.modulo = QStringLiteral("O");
    c.context.marketFamily = family;
    c.context.house = QStringLiteral("01");
    c.context.opeGar = c.context.titex1 = c.context.titex2 = c.context.repAcc = QStringLiteral("S");
    c.context.parSR = QStringLiteral("S");
    c.context.parPA = QStringLiteral("S");
    c.context.primaryNormal = {0, 5};
    c.context.secondaryNormal = {0, 5};
    c.context.auction = {0, 5};
    c.context.repoDays = {1, 30};
    c.context.repoSettlement = {0, 3};
    c.context.parRF = 1000;
    c.context.parRV = 1000;
    c.context.today = kToday;
    c.context.origin = QStringLiteral("KAV - Detalle de Ventas - Traslado de Compras");
    c.context.logWarning = [&c](const QString &, const QString &text) { c.logged << text; };
    OfferIssue &issue = c.lookups.issueRow;
    issue.tipren = QStringLiteral("F");
    issue.tipano = 1;
    issue.tiptas = QStringLiteral("F");
    issue.fVent = QDate(2031, 6, 30);
    issue.dv = 1900;
    issue.modneg = QStringLiteral("N");
    c.cells = {{1, 5.0},
               {3, 2.0},
               {5, QStringLiteral("BONO1A")},
               {8, 1000.0},
               {9, 1000.0},
               {12, 99.5},
               {14, kToday},
               {17, QStringLiteral("V")},
               {26, QStringLiteral("BONO1")},
               {27, QStringLiteral("A")},
               {28, 5000.0},
               {32, 0.0},
               {40, 0.0}};
    if (family == QLatin1String("R")) {
        c.cells[3] = 7.0; // repo days
        c.cells[4] = 0.0;
        c.cells[12] = 5.1; // yield
        c.cells[37] = 1.0; // T+1
        c.context.codmer = QStringLiteral("r");
        return;
    }
    c.cells[2] = QStringLiteral("p");
    c.cells[33] = QStringLiteral("N");
    c.cells[34] = 0.0;
    c.context.codmer = QStringLiteral("p");
}

// "c33=P" a cell, "i.tipren=V" the issue, "x.opeGar=N" the user and parameters, "f.band=No" or
// "fail=issue" the database's answers; blank-separated.
void apply(Case &c, const QString &edits)
{
    for (const QString &edit : edits.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equals = edit.indexOf(u'=');
        const QString key = edit.left(equals);
        const QString text = edit.mid(equals + 1);
        const QVariant value = valueOf(text);
        OfferIssue &issue = c.lookups.issueRow;
        MarkingContext &x = c.context;
        FakeOfferBookLookups &f = c.lookups;
        if (key == QLatin1String("column"))
            c.column = text.toInt();
        else if (key.startsWith(u'c'))
            c.cells[key.mid(1).toInt()] = value;
        else if (key == QLatin1String("fail"))
            f.failing << text;
        else if (key == QLatin1String("i.tipren"))
            issue.tipren = value;
        else if (key == QLatin1String("i.coloca"))
            issue.coloca = text;
        else if (key == QLatin1String("i.tipano"))
            issue.tipano = value;
        else if (key == QLatin1String("i.tiptas"))
            issue.tiptas = value.toString();
        else if (key == QLatin1String("i.fVent"))
            issue.fVent = value.toDate();
        else if (key == QLatin1String("i.dv"))
            issue.dv = text.toInt();
        else if (key == QLatin1String("i.tIndv"))
            issue.tIndv = text.toInt();
        else if (key == QLatin1String("i.modneg"))
            issue.modneg = value.toString();
        else if (key == QLatin1String("i.peramo"))
            issue.peramo = value;
        else if (key == QLatin1String("i.found"))
            f.issueFound = orderrules::Found::No;
        else if (key == QLatin1String("x.acceso"))
            x.acceso = text;
        else if (key == QLatin1String("x.opeGar"))
            x.opeGar = text;
        else if (key == QLatin1String("x.titex1"))
            x.titex1 = text;
        else if (key == QLatin1String("x.titex2"))
            x.titex2 = text;
        else if (key == QLatin1String("x.repAcc"))
            x.repAcc = text;
        else if (key == QLatin1String("x.parSR"))
            x.parSR = text;
        else if (key == QLatin1String("x.codmer"))
            x.codmer = text;
        else if (key == QLatin1String("f.blocked"))
            f.blocked = true;
        else if (key == QLatin1String("f.hours"))
            f.t0Hours = false;
        else if (key == QLatin1String("f.amortisationInTerm"))
            f.amortisationInTerm = true;
        else if (key == QLatin1String("f.amortisationBefore"))
            f.amortisationBefore = true;
        else if (key == QLatin1String("f.noDays"))
            f.calendarDaysOf = std::nullopt;
        else if (key == QLatin1String("f.band"))
            f.bandFound = orderrules::Found::No;
        else if (key == QLatin1String("f.bandLower"))
            f.bandLower = text.toDouble();
        else if (key == QLatin1String("f.primary")) {
            f.primaryFound = orderrules::Found::Yes;
            f.primaryPriceOf = text.toDouble();
        } else if (key == QLatin1String("f.holiday"))
            f.holidays << value.toDate();
        else if (key == QLatin1String("f.title")) {
            // "f.title=T1" the title T1 maturing on column 10's date, rate of column 6, period 6.
            orderrules::IndividualTitleRow title;
            title.fecven = c.cells.value(10).toDate();
            title.tasvig = c.cells.value(6);
            title.period = QStringLiteral("6");
            title.days = 400;
            f.titles.insert(text, title);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
    }
}

QString outcomeOf(const MarkingOutcome &outcome)
{
    switch (outcome.kind) {
    case MarkingOutcome::Kind::Accept: return kAccept;
    case MarkingOutcome::Kind::Undecided: return QStringLiteral("<undecided>");
    case MarkingOutcome::Kind::Refuse: return outcome.message.isEmpty() ? kSilent : outcome.message;
    }
    return {};
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestOfferMarking : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void blockedIssueIsLogged();
    void repoSettlementDays();
};

void TestOfferMarking::rules_data()
{
    // clang-format off
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("outcome");
    const auto row = [](const char *name, const char *family, const char *edits, const QString &outcome) {
        QTest::newRow(name) << QString::fromLatin1(family) << QString::fromLatin1(edits) << outcome;
    };
    // ---- common rules
    row("primary offer marked", "O", "", kAccept);
    row("another column", "O", "column=12", kSilent);
    row("consultation user", "O", "x.acceso=R", kSilent);
    row("guarantee lapsed", "O", "x.opeGar=N", utf8("Garantía para operar vencida"));
    row("guarantee lapsed, unmarking", "O", "x.opeGar=N c31=#1", utf8("Garantía para operar vencida"));
    row("unmarking whatever the offer", "O", "c31=#1 c1=~ c5=~", kAccept);
    row("no number", "O", "c1=~", utf8("A la oferta le falta el número de la orden ...Verifique"));
    row("no date", "O", "c14=~", utf8("A la oferta le falta la fecha de la orden ...Verifique"));
    row("no series", "O", "c27=~", utf8("A la oferta le falta información de la emisión a negociar ...Verifique"));
    row("no amount", "O", "c28=#0", utf8("A la oferta le falta el monto ...Verifique"));
    row("no price", "O", "c12=~", utf8("A la oferta le falta el precio ...Verifique"));
    row("no yield", "R", "c12=#0", utf8("A la oferta le falta el rendimiento ...Verifique"));
    row("no term", "O", "c3=~", utf8("A la oferta le falta el plazo de liquidación ...Verifique"));
    row("repo of 0 days", "R", "c3=#0", utf8("A la oferta le falta el plazo  ...Verifique"));
    row("issue not found", "O", "i.found=No", utf8("Emisión no encontrada ...Verifique"));
    row("issue look-up failed", "O", "fail=issue", kSilent);
    row("blocked issue", "O", "f.blocked=1",
        utf8("La emisión seleccionda se encuentra bloqueada por el administrador"));
    row("blocking look-up failed", "O", "fail=blocked", kSilent);
    row("foreign issue, agent and house", "O", "i.coloca=I x.titex2=N x.titex1=N",
        utf8("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"));
    row("foreign issue, house", "O", "i.coloca=I x.titex1=N",
        utf8("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"));
    row("no income type", "O", "i.tipren=~",
        utf8("Falta información de la emisión sobre el tipo de valor ...Verifique"));

    // ---- repo rules
    row("repo offer marked", "R", "", kAccept);
    row("repo of shares without the right", "R", "i.tipren=V x.repAcc=N",
        utf8("La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique "));
    row("repo without title flag", "R", "c4=~",
        utf8("Falta información de la emisión para identificar a un título individual ...Verifique"));
    row("repo title flag the issue lacks", "R", "c4=#1",
        utf8("La emisión no es un título individual y esta identificada de esa forma ...Verifique"));
    row("repo without year basis", "R", "i.tipano=#0",
        utf8("Falta información de la emisión sobre el tipo de año  ...Verifique"));
    row("repo title not found", "R", "c4=#1 i.tIndv=1 c34=T9 c10=@2029-06-30 c6=#5 c7=6",
        utf8("Título de referencia no encontrado ...Verifique"));
    row("repo title of another maturity", "R",
        "c4=#1 i.tIndv=1 c34=T1 c10=@2029-06-30 c6=#5 c7=6 f.title=T1 c10=@2029-07-31",
        utf8("La fecha de vencimiento del titulo individual no coincide con la definida en el sistema ...Verifique"));
    row("repo title of another rate", "R", "c4=#1 i.tIndv=1 c34=T1 c10=@2029-06-30 c6=#5 c7=6 f.title=T1 c6=#5.5",
        utf8("La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique"));
    row("repo title of another period", "R", "c4=#1 i.tIndv=1 c34=T1 c10=@2029-06-30 c6=#5 c7=3 f.title=T1",
        utf8("El período de pago de interes de titulo individual no coincide con el definido en el sistema "
             "...Verifique"));
    row("repo title accepted", "R", "c4=#1 i.tIndv=1 c34=T1 c10=@2029-06-30 c6=#5 c7=6 f.title=T1", kAccept);
    row("repo days out of range", "R", "c3=#31",
        utf8("Número de días a reportar debe estar en el rango de [1 - 30] ... Verifique"));
    row("repo settlement out of range", "R", "c37=#4",
        utf8("El plazo de liquidación debe estar en el rango de [0 - 3] ...Verifique"));
    row("repurchase on a holiday", "R", "f.holiday=@2026-03-17",
        utf8("La fecha de recompra de la oferta es día feriado ...Verifique"));
    row("repurchase on a Saturday", "R", "c3=#4", utf8("La fecha de recompra de la oferta es Sábado ...Verifique"));
    row("repurchase on a Sunday", "R", "c3=#5", utf8("La fecha de recompra de la oferta es Domingo ...Verifique"));
    row("repurchase after an amortisation", "R", "f.amortisationBefore=1",
        utf8("Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique"));
    row("repurchase after the maturity", "R", "i.fVent=@2026-03-16",
        utf8("Número de días a reportar excede la vigencia de la emisión ...Verifique"));
    row("repurchase on the business maturity", "R", "i.fVent=@2026-03-15 c3=#5 c37=#2", kAccept);
    row("repo calendar failed", "R", "fail=calendar", kSilent);

    // ---- primary and secondary rules, both markets
    row("no market", "O", "c2=~", utf8("A la oferta le falta código del mercado a negociar ...Verifique"));
    row("shares market on fixed income", "O", "c2=1",
        utf8("La emisión no es de Renta Variable y esta identificada de esa forma ...Verifique"));
    row("fixed-income market on shares", "O", "i.tipren=V",
        utf8("La emisión no es de Renta Fija y esta identificada de esa forma ...Verifique"));
    row("no modality", "O", "c33=~", utf8("A la oferta le falta la modalidad de negociación ...Verifique"));
    row("secondary auctions closed", "O", "c2=s c33=R x.parSR=N",
        utf8("No opera modalidad remate en mercado secundario ...Verifique"));
    row("primary buy offer", "O", "c17=C", utf8("No se permite el traslado de este tipo de orden ...Verifique"));
    row("agreed price", "O", "c33=P",
        utf8("No se permite el traslado para este tipo de mercado y modalidad...Verifique"));
    row("plain secondary normal", "O", "c2=s",
        utf8("No se permite el traslado para este tipo de mercado y modalidad...Verifique"));

    // ---- primary market
    row("primary modality unlike the issue's", "O", "c33=n i.modneg=R",
        utf8("Modalidad de Negociación inválida ...Verifique"));
    row("auction for another house", "O", "c33=R i.modneg=R c38=02",
        utf8("No está autorizado a negociar esta oferta de Remate ...Verifique"));
    row("primary term out of range", "O", "c3=#6", utf8("El plazo debe estar en el rango de [0 - 5] ...Verifique"));
    row("remainder without settlement date", "O", "c33=n f.noDays=1",
        utf8("No se puede obtener la fecha de liquidación ...Verifique"));
    row("remainder past the maturity", "O", "c33=n i.fVent=@2026-03-10",
        utf8("El plazo de liquidación excede la vigencia de la emisión ...Verifique"));
    row("T+0 out of hours", "O", "c3=#0 f.hours=0",
        utf8("La oferta esta fuera de horario para negociar a T+0 ...Verifique"));
    row("amortisation outside remainders", "O", "c34=#1",
        utf8("La amortización solo se aplica a las emisiones de primario renta fija en las modalidades de normal "
             "saldo y remate saldo ...Verifique"));
    row("remainder spanning an amortisation", "O", "c33=n f.amortisationInTerm=1",
        utf8("Se debe aplicar la amortización a la emisión para el plazo de liquidación especificado...Verifique"));
    row("remainder flagged without one", "O", "c33=n c34=#1",
        utf8("No se debe aplicar la amortización a la emisión para el plazo de liquidación especificado..."
             "Verifique"));
    row("no multiple", "O", "c9=~",
        utf8("La emisión seleccionada no tiene definido el Múltiplo y/o Minimo para la negociación ...Verifique"));
    row("not a multiple", "O", "c28=#5500", utf8("El monto no es multiplo ...Verifique"));
    row("below the minimum", "O", "c8=#6000", utf8("El monto es menor al monto mínimo ...Verifique"));
    row("auction below its minimum", "O", "c33=R i.modneg=R c28=#500 c8=#500 c9=#500",
        utf8("El monto ingresado es menor al monto mínimo ($1,000.00) para remate ...Verifique"));
    row("special auction below its minimum", "O", "c33=R i.modneg=R c28=#500 c8=#500 c9=#500 c35=#1", kAccept);

    // ---- secondary market
    row("secondary all-or-none marked", "O", "c2=s c4=V x.codmer=s", kAccept);
    row("secondary all-or-none buy offer", "O", "c2=s c4=C c17=C x.codmer=s", kAccept);
    row("secondary auction for another house", "O", "c2=s c33=R c38=03",
        utf8("No está autorizado a negociar esta oferta de Remate ...Verifique"));
    row("no price band", "O", "c2=s c4=V f.band=No",
        utf8("No se puede obtener la banda de precio para la emisión ...Verifique"));
    row("band without a bound", "O", "c2=s c4=V f.bandLower=0",
        utf8("La emisión no tiene definido una banda de precios válida para la negociación ...Verifique"));
    row("secondary without multiple", "O", "c2=s c4=V c9=#0",
        utf8("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique"));
    row("title flag the issue lacks", "O", "c2=s c4=V c40=#1",
        utf8("La emisión no es un título individual y esta identificada de esa forma ...Verifique"));
    row("no-minimum flag with a minimum", "O", "c2=s c40=#1 i.tIndv=1 c32=#1",
        utf8("La emisión no es un título individual sin minimo ni multiplo y esta  identificada de esa forma "
             "...Verifique"));
    row("individual title without maturity", "O", "c2=s c40=#1 i.tIndv=1 c6=#5 c7=6",
        utf8("El titulo de referencia no tiene fecha de vencimiento  ...Verifique"));
    row("individual title without rate", "O", "c2=s c40=#1 i.tIndv=1 c37=@2029-06-30 c7=6",
        utf8("El titulo de referencia no tiene tasa vigente ...Verifique"));
    row("individual title of an unknown period", "O", "c2=s c40=#1 i.tIndv=1 c37=@2029-06-30 c6=#5 c7=9",
        utf8("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique"));
    row("individual title marked", "O", "c2=s c40=#1 i.tIndv=1 c37=@2029-06-30 c6=#5 c7=6 x.codmer=s", kAccept);
    row("settlement past the title", "O", "c2=s c40=#1 i.tIndv=1 c37=@2026-03-10 c6=#5 c7=6",
        utf8("El plazo de liquidación excede la vigencia del título individual ...Verifique"));
    row("settlement past an amortisation", "O", "c2=s c4=V i.peramo=#2 f.amortisationBefore=1",
        utf8("El plazo de liquidación excede la fecha de la próxima amortización de la emisión ...Verifique"));
    row("price above the band", "O", "c2=s c4=V c12=#110.000001",
        utf8("Precio fuera de la banda de precios [90.000000% - 110.000000%] ...Verifique"));
    row("price on the band's limit", "O", "c2=s c4=V c12=#110 x.codmer=s", kAccept);
    row("shares price above the band", "O", "c2=2 c4=V i.tipren=V c12=#111",
        utf8("Precio fuera de la banda de precios [$90.000000 - $110.000000] ...Verifique"));
    row("above the primary price", "O", "c2=s c4=V f.primary=99",
        utf8("No puede exceder el precio [99.000000%] disponible en mercado primario ...Verifique"));
    row("secondary not a multiple", "O", "c2=s c4=V c28=#1500", utf8("El monto no es multiplo ...Verifique"));
    row("secondary auction below its minimum", "O", "c2=s c33=R c28=#500 c8=#500 c9=#500 x.codmer=s",
        utf8("El monto es menor al monto mínimo ($1,000.00) para remate ...Verifique"));
    row("band look-up failed", "O", "c2=s c4=V fail=band", kSilent);
    // clang-format on
}

void TestOfferMarking::rules()
{
    QFETCH(QString, family);
    QFETCH(QString, edits);
    QFETCH(QString, outcome);
    Case c;
    baseline(c, family);
    apply(c, edits);
    const OfferCells row([&c](int column) { return c.cells.value(column); });
    QCOMPARE(outcomeOf(markingCheck(c.column, row, c.context, c.lookups)), outcome);
}

void TestOfferMarking::blockedIssueIsLogged()
{
    Case c;
    baseline(c, QStringLiteral("O"));
    apply(c, QStringLiteral("f.blocked=1"));
    const OfferCells row([&c](int column) { return c.cells.value(column); });
    markingCheck(31, row, c.context, c.lookups);
    markingCheck(31, row, c.context, c.lookups);
    QCOMPARE(c.logged, QStringList(2, utf8("Se intento marcar la emisión BONO1A y se encuentra bloqueada por el "
                                           "administrador")));
}

// Two business days from a Friday: the weekend between; 7 repo days end on the Tuesday after.
void TestOfferMarking::repoSettlementDays()
{
    FakeOfferBookLookups lookups;
    const std::optional<Repurchase> repurchase = repurchaseDate(lookups, QDate(2026, 3, 13), 2, 7);
    QVERIFY(repurchase);
    QCOMPARE(repurchase->nonBusinessDays, 2);
    QCOMPARE(repurchase->date, QDate(2026, 3, 24));
}

QTEST_GUILESS_MAIN(TestOfferMarking)
#include "tst_offermarking.moc"
