// The issue and term rules of the order windows on a small exchange database: one primary issue
// that passes every rule, changed one column at a time to meet each refusal; the calendar
// functions the rules ask; and the look-ups that fail refusing rather than passing.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/orderlookups.h"
#include "tests/session/signedonuser.h"

#include <QtTest>

using namespace orderrules;
using testing::kServerDate;

namespace {

// The caption goes to the connection, to the look-ups and to validateIssue. It comes back as
// tqx_orilog in the event of a blocked issue, so that test compares against this same constant.
const QString kCaption = QStringLiteral("KAV - MPrimario - Ingreso Venta Normal");

// The month comes before the day: day(3, 11) is 11 March 2026 and day(1, 15, 2030) is 15 January
// 2030. The holiday rows inserted in SQL list the day first, so the numbers there stand the other
// way round.
QDate day(int month, int dayOfMonth, int year = 2026)
{
    return QDate(year, month, dayOfMonth);
}

} // namespace

// Qt Test runs each test slot between init and cleanup, and for a slot with a _data partner it
// does so for each row, so a row's changes to the database start from a fixture that init has just
// set up. The slots reach the rules through validateIssue, SelectSeries, validateTerm, EsDiaHabil
// and BuscarDiasReales; the calendar table calls the SQL functions directly.
class TestIssueRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newEntryIssue_data();
    void newEntryIssue();
    void acceptedIssueFillsTheNewEntry();
    void chosenOfferIssue_data();
    void chosenOfferIssue();
    void seriesCompletion_data();
    void seriesCompletion();
    void blockedIssueIsLoggedEvenWhileRevalidating();
    void failedLookupsRefuse_data();
    void failedLookupsRefuse();

    void termField_data();
    void termField();
    void calendarFunctions_data();
    void calendarFunctions();
    void businessDayByNumberAndBoundDate();

private:
    // Binds params to the ? marks in order on the signed-on user's database. It goes through
    // m_user, so init has to create the user before it inserts anything.
    void exec(const QString &sql, const QVariantList &params = {}) { m_user->database->exec(sql, params); }
    // A new sale of the operator in the normal modality, on the fixture's issue.
    OrderForm newSale() const;
    // The tests of validateIssue come through here, so they share the real look-ups and the
    // caption that a logged event must carry.
    IssueOutcome validate(const OrderForm &form) { return validateIssue(form, *m_lookups, kCaption); }

    // Members are destroyed in reverse order of declaration, so the look-ups, built on the
    // connection, go before it, and the user with the database goes last. A new member that uses
    // one of these belongs below it.
    std::unique_ptr<testing::SignedOnUser> m_user;
    std::unique_ptr<vaduru::WindowConnection> m_connection;
    std::unique_ptr<DatabaseOrderLookups> m_lookups;
};

// Builds the accepted case from which the tables depart. The order is fixed: the user brings the
// database that exec writes to, and the connection is opened before the look-ups are made on it.
void TestIssueRules::init()
{
    using namespace vaduru;
    m_user = std::make_unique<testing::SignedOnUser>();
    // The time counts to the second for T+0: cut-offs of 12:00:00 and 10:15:43 are still ahead,
    // while 10:00:00 has passed. The weekday fixes the expected terms, since T+2 from Monday 9
    // March is Wednesday 11 March.
    gFechaServidor = QDateTime(kServerDate, QTime(10, 15, 42)); // a Monday
    // Lowest and highest term in business days, both included; the refusals of the normal modality
    // print this pair as [0 - 3]. The auction pair on the next line is narrower, so a term of 3
    // shows which range was applied.
    gParT11 = 0, gParT12 = 3;
    gParTR1 = 1, gParTR2 = 2;
    // The upper bound lies above the 3 of the normal modality, so the agreed-price row with a term
    // of 5 passes only if this pair is used.
    gParTP1 = 0, gParTP2 = 5;
    gParTC1 = 0, gParTC2 = 3;
    // Placed today, issued on Wednesday: T+2.
    exec(QStringLiteral(
             "INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, tqx_modneg, "
             "tqx_colcas, tqx_f_emis, tqx_f_colo, tqx_f_vent, tqx_precio, tqx_dispob, tqx_no_tit, tqx_estado) "
             "VALUES ('BNOR', 'UN', 'BE', 'N', 'F', 'N', '01', ?, ?, ?, 100, 1000000, NULL, 'A')"),
         {day(3, 11), kServerDate, day(1, 15, 2030)});
    // Two pairs of minimum and multiple: an order without amortisation takes 10000 and 1000, one
    // with it takes 5000 and 500. The available 1000000 is a multiple of both and above both
    // minimums, so neither pair refuses the unchanged fixture.
    exec(QStringLiteral("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, tqx_mulkav, tqx_minamo, "
                        "tqx_mulamo) VALUES ('BNOR', 'UN', 10000, 1000, 5000, 500)"));
    // The T+0 cut-off, later than the fixed clock. Tests that need the hour closed rewrite
    // tqx_parca1 and leave the clock alone, so the date rules keep their meaning.
    exec(QStringLiteral("INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parca1, tqx_estado) "
                        "VALUES ('O', 'H0', '12:00:00', 'A')"));
    m_connection = std::make_unique<WindowConnection>(kCaption);
    // On failure QVERIFY leaves init at this point, so the look-ups are not made and m_lookups
    // stays null.
    QVERIFY(m_connection->ConecVentana());
    m_lookups = std::make_unique<DatabaseOrderLookups>(*m_connection, kCaption);
}

void TestIssueRules::cleanup()
{
    // Taken down in the reverse of the order in init: the look-ups were built from the connection,
    // and the connection works on the user's database.
    m_lookups.reset();
    // The pointer is null if init ended before making the connection, and Form_Unload cannot be
    // called through it then.
    if (m_connection)
        m_connection->Form_Unload();
    m_connection.reset();
    m_user.reset();
}

// Starts a form from values that pass, so a test changes just the field it is about. House 01
// matches tqx_colcas, modality N matches tqx_modneg, and the rights are all granted, which is why
// a foreign issue passes until a row withdraws one.
OrderForm TestIssueRules::newSale() const
{
    OrderForm form;
    form.orderAction = QStringLiteral("I");
    form.modulo = QStringLiteral("O");
    form.acceso = QStringLiteral("C");
    form.today = kServerDate;
    form.modneg = QStringLiteral("N");
    form.tipord = QStringLiteral("V");
    form.codccm = QStringLiteral("01");
    form.rights = {QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")};
    // Only the title code is typed. The rule has to find the one series UN and hand back BNORUN.
    form.valorx = QStringLiteral("BNOR");
    return form;
}

// Each row changes the fixture (SQL with the dates bound in order) and the form, and names the
// message and whether the key stays ("" and true: accepted).
void TestIssueRules::newEntryIssue_data()
{
    // clang-format off
    QTest::addColumn<QString>("change");
    // Dates are bound rather than written into the SQL text, so a row does not depend on how a
    // backend reads a date literal.
    QTest::addColumn<QVariantList>("dates");
    QTest::addColumn<QString>("formChange");
    QTest::addColumn<QString>("message");
    // True for an accepted row as well as for a refusal with OnRefusal::Keep; false stands for a
    // refusal that does not keep the key.
    QTest::addColumn<bool>("keyStays");

    const QVariantList none;
    // There is no WHERE clause because the fixture has one row in each of these tables. With a
    // second issue present, a change would reach both rows.
    const QString e = QStringLiteral("UPDATE tqx_emisiones SET ");
    const QString c = QStringLiteral("UPDATE tqx_consolidado SET ");
    QTest::newRow("accepted") << "" << none << "" << "" << true;
    QTest::newRow("unknown key") << "" << none << "valorx=XX" << "Emisión no encontrada. Presione F9 para Lista de Valores." << false;
    // Revalidating changes two things for the same unknown key: the wording, and that the key
    // stays in the field.
    QTest::newRow("unknown key while revalidating") << "" << none << "valorx=XX revalidating" << "Emisión no encontrada ...Verifique" << true;
    // The issue exists, but only under modality R, so a normal sale gets the same answer as for an
    // unknown key.
    QTest::newRow("listed for the auction only")
        << e + "tqx_modneg = 'R'" << none << "" << "Emisión no encontrada. Presione F9 para Lista de Valores." << false;
    QTest::newRow("inactive") << e + "tqx_estado = 'I'" << none << "" << "Emisión no encontrada. Presione F9 para Lista de Valores." << false;
    // The two rights are tested apart: here the house may deal in foreign issues and the agent may
    // not, and in the next row it is the other way round.
    QTest::newRow("foreign, agent without the right")
        << e + "tqx_coloca = 'I'" << none << "titex2=N"
        << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique" << false;
    QTest::newRow("foreign, house without the right, revalidating")
        << e + "tqx_coloca = 'I'" << none << "titex1=N revalidating"
        << "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique" << true;
    QTest::newRow("foreign with both rights") << e + "tqx_coloca = 'I'" << none << "" << "" << true;
    QTest::newRow("no placement date")
        << e + "tqx_f_colo = NULL" << none << ""
        << "La fecha de negociación de la emisión no se ha definido...Verifique" << false;
    // 6 March is the Friday before the fixed Monday. The operator's module O needs the placement
    // to be today, so an earlier date is refused.
    QTest::newRow("operator, placed on Friday")
        << e + "tqx_f_colo = ?" << QVariantList{day(3, 6)} << ""
        << "La fecha de negociación de la emisión no es hoy ...Verifique" << false;
    // The opposite condition for module M with the remainder modality: the placement must lie
    // before today, so the unchanged fixture, placed today, is refused.
    QTest::newRow("administrator, placed today")
        << "" << none << "modulo=M modneg=n"
        << "La fecha de negociación de la emisión debe ser menor al día de hoy ...Verifique" << false;
    // Makes today itself the holiday. The placement still equals today, so the date comparison
    // passes and the business-day check is what refuses.
    QTest::newRow("placed on a holiday")
        << "INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (9, 3, 2026)" << none << ""
        << "La fecha de negociación debe ser dia habil ...Verifique" << false;
    QTest::newRow("issued before its placement")
        << e + "tqx_f_emis = ?" << QVariantList{day(3, 6)} << "" << "La fecha de emisión es inválida ...Verifique"
        << false;
    // 14 March lies after the placement, so the issue date is in order and falls only on being a
    // Saturday.
    QTest::newRow("issued on a Saturday")
        << e + "tqx_f_emis = ?" << QVariantList{day(3, 14)} << ""
        << "La fecha de emisión debe ser dia habil ...Verifique" << false;
    // Maturity equal to the issue date of 11 March is refused, so the maturity must be strictly
    // later.
    QTest::newRow("maturing on its issue date")
        << e + "tqx_f_vent = ?" << QVariantList{day(3, 11)} << ""
        << "La fecha de vencimiento de la emisión es inválida ...Verifique" << false;
    QTest::newRow("no maturity") << e + "tqx_f_vent = NULL" << none << "" << "La fecha de vencimiento de la emisión es inválida ...Verifique" << false;
    QTest::newRow("placed by another house")
        << e + "tqx_colcas = '02'" << none << ""
        << "La Casa corredora de la oferta no coincide con la que colocará la emisión ...Verifique" << false;
    // The earlier sale is found under the full key BNORUN, although the form has only BNOR: the
    // key has been completed by the time this look-up runs.
    QTest::newRow("sold already")
        << "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
           "tqx_valorx, tqx_rentax, tqx_codsec) VALUES (1, ?, 'E', 'p', 'N', 'V', 'BNORUN', 'F', '01')"
        << QVariantList{kServerDate} << ""
        << "La orden de venta de primario para la emisión ya fue ingresada ...Verifique" << false;
    QTest::newRow("nothing available") << e + "tqx_dispob = 0" << none << "" << "La emisión no tiene monto disponible en bolsa ...Verifique" << false;
    QTest::newRow("no base price") << e + "tqx_precio = NULL" << none << "" << "La emisión no tiene definido el precio base ...Verifique" << false;
    // From Monday 9 March the business days are 10, 11, 12, 13 and 16 March, which gives T+5
    // against an upper bound of 3.
    QTest::newRow("term above the normal range")
        << e + "tqx_f_emis = ?" << QVariantList{day(3, 16)} << ""
        << "El plazo de liquidación de la emisión (T+5) es invalido. El valor debe estar en el rango de [0 - 3] "
           "...Verifique"
        << false;
    // Issue and form both move to R, or the issue would not be found. 12 March is T+3, which the
    // normal range allows and the auction range of 1 to 2 refuses.
    QTest::newRow("auction takes its own range")
        << e + "tqx_modneg = 'R', tqx_f_emis = ?" << QVariantList{day(3, 12)} << "modneg=R"
        << "El plazo de liquidación de la emisión (T+3) es invalido. El valor debe estar en el rango de [1 - 2] "
           "...Verifique"
        << false;
    // Two statements parted by a semicolon, which newEntryIssue runs one by one. Equal issue and
    // placement dates give T+0, and 10:00:00 is already past at 10:15:42.
    QTest::newRow("T+0 cross after the cut-off")
        << e + "tqx_modneg = 'C', tqx_f_emis = tqx_f_colo; UPDATE tqx_parametros SET tqx_parca1 = '10:00:00'" << none
        << "modneg=C" << "La oferta esta fuera de horario para negociar a T+0 ...Verifique" << false;
    QTest::newRow("T+0 cross before the cut-off") << e + "tqx_modneg = 'C', tqx_f_emis = tqx_f_colo" << none << "modneg=C" << "" << true;
    QTest::newRow("no multiple")
        << "DELETE FROM tqx_consolidado" << none << ""
        << "No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique" << false;
    // A new entry refuses a minimum of 0. Against a chosen offer the same minimum passes, as
    // chosenOfferIssue_data shows.
    QTest::newRow("minimum of 0")
        << c + "tqx_minkav = 0" << none << ""
        << "La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique" << false;
    // 1000500 divided by the multiple 1000 leaves 500, while the minimum of 10000 is met, so only
    // the multiple can refuse.
    QTest::newRow("available amount not a multiple")
        << e + "tqx_dispob = 1000500" << none << ""
        << "El monto disponible en bolsa para la emisión no es multiplo ...Verifique" << false;
    // The minimum rises to 2000000, above the available 1000000, which remains a multiple of 1000.
    QTest::newRow("available amount below the minimum")
        << c + "tqx_minkav = 2000000" << none << ""
        << "El monto disponible en bolsa para la emisión es menor al monto mínimo ...Verifique" << false;
    // The same 1000500 that is refused for a normal sale passes here, and T+2 fits the auction
    // range.
    QTest::newRow("auction: the available amount is not checked") << e + "tqx_modneg = 'R', tqx_dispob = 1000500" << none << "modneg=R" << "" << true;
    // clang-format on
}

// "name=value" items and bare flags over the new sale.
static void changeForm(OrderForm &form, const QString &changes)
{
    // Items are parted by spaces, so a value cannot contain one, and an empty text changes
    // nothing. A name outside the list fails the test, so a misspelt row does not pass unnoticed
    // on the unchanged form.
    for (const QString &item : changes.split(u' ', Qt::SkipEmptyParts)) {
        // A bare flag has no equals sign: the first section is then the flag itself and the value
        // is empty.
        const QString name = item.section(u'=', 0, 0);
        const QString value = item.section(u'=', 1);
        if (name == QLatin1String("valorx"))
            form.valorx = value;
        else if (name == QLatin1String("revalidating"))
            form.revalidating = true;
        else if (name == QLatin1String("titex1"))
            form.rights.titex1 = value;
        else if (name == QLatin1String("titex2"))
            form.rights.titex2 = value;
        else if (name == QLatin1String("modulo"))
            form.modulo = value;
        else if (name == QLatin1String("modneg"))
            form.modneg = value;
        else if (name == QLatin1String("accion"))
            form.orderAction = value;
        else if (name == QLatin1String("codmer"))
            form.codmer = value;
        else if (name == QLatin1String("conamo"))
            form.conamo = value.toInt();
        else if (name == QLatin1String("plaord"))
            form.plaord = value.toInt();
        else
            QFAIL(qPrintable(QStringLiteral("unknown form change ") + name));
    }
}

// Applies a row to the database first and to the form second, then asks validateIssue. An accepted
// row is written as an empty message with the key kept.
void TestIssueRules::newEntryIssue()
{
    QFETCH(QString, change);
    QFETCH(QVariantList, dates);
    QFETCH(QString, formChange);
    QFETCH(QString, message);
    QFETCH(bool, keyStays);

    // Statements are split at semicolons, so no literal may contain one. A statement with a ?
    // receives the whole list of dates, so a row can have such marks in just one of its
    // statements.
    for (const QString &statement : change.split(u';', Qt::SkipEmptyParts))
        exec(statement.trimmed(), statement.contains(u'?') ? dates : QVariantList());
    OrderForm form = newSale();
    changeForm(form, formChange);
    const IssueOutcome outcome = validate(form);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    QCOMPARE(!outcome.refusal || outcome.refusal->field == OnRefusal::Keep, keyStays);
    // A rule's refusal is returned to the caller and shows no message by itself. A failed query is
    // different: failedLookupsRefuse expects one message there.
    QCOMPARE(m_user->messages->count(), 0);
}

// Checks what an accepted issue computes for the form, in stages on the same database. Each stage
// builds on the updates before it, so their order matters.
void TestIssueRules::acceptedIssueFillsTheNewEntry()
{
    const IssueOutcome fixed = validate(newSale());
    QVERIFY(!fixed.refusal);
    QCOMPARE(fixed.valorx, QStringLiteral("BNORUN"));
    QCOMPARE(fixed.issue.issueDate, day(3, 11));
    // Placed on 9 March and issued on 11 March: two business days. No amortisation falls due, so
    // the flag is 0 and the pair 10000 and 1000 applies.
    QCOMPARE(fixed.newEntry->plaord, 2);
    QCOMPARE(fixed.newEntry->conamo, 0);
    QCOMPARE(fixed.mulneg.toDouble(), 1000.0);
    QCOMPARE(fixed.monmin.toDouble(), 10000.0);
    // The market code follows tqx_tipren: F gives "p" here, and V gives "1" in the shares stage
    // below.
    QCOMPARE(fixed.newEntry->codmer, QStringLiteral("p"));
    // Settling T+2 before the maturity of Tuesday 15/01/2030: from Thursday 10/01/2030 at the latest.
    QCOMPARE(fixed.newEntry->fecvig.toDate(), day(1, 10, 2030));
    QCOMPARE(int(fixed.fecven), int(ValidityDate::FromMaximum));
    QVERIFY(fixed.wholeAvailableAmount && fixed.lockModality && fixed.disableIssueField);

    // Shares: the titles are the available amount; no maturity, no validity; FECVEN emptied.
    exec(QStringLiteral("UPDATE tqx_emisiones SET tqx_tipren = 'V', tqx_f_vent = NULL, tqx_no_tit = 40000"));
    // With tqx_tipren V the available amount comes from tqx_no_tit, 40000, and not from
    // tqx_dispob, which still holds 1000000. 40000 is a multiple of 1000 above 10000, so the
    // amount checks pass.
    const IssueOutcome shares = validate(newSale());
    QVERIFY(!shares.refusal);
    QCOMPARE(shares.issue.dispob.toInt(), 40000);
    QCOMPARE(shares.newEntry->codmer, QStringLiteral("1"));
    QVERIFY(!hasValue(shares.newEntry->fecvig));
    QCOMPARE(int(shares.fecven), int(ValidityDate::Empty));

    // A remainder sale of the administrator, placed on Friday: the term counts from today, and an
    // amortisation on the settlement day brings the pair after amortisation.
    exec(QStringLiteral("UPDATE tqx_emisiones SET tqx_tipren = 'F', tqx_f_vent = ?, tqx_f_colo = ?"),
         {day(1, 15, 2030), day(3, 6)});
    exec(QStringLiteral("INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) "
                        "VALUES ('BNOR', 'UN', ?, '3')"),
         {day(3, 11)});
    OrderForm remainder = newSale();
    remainder.modulo = QStringLiteral("M");
    remainder.modneg = QStringLiteral("n");
    const IssueOutcome amortised = validate(remainder);
    // The values below are read through newEntry, which a refusal need not fill, so the test stops
    // here and prints the refusal's text.
    QVERIFY2(!amortised.refusal, qPrintable(amortised.refusal ? amortised.refusal->message : QString()));
    // Counted from today, 10 and 11 March make 2. Counted from the placement on Friday 6 March it
    // would be 3.
    QCOMPARE(amortised.newEntry->plaord, 2);
    // The payment on 11 March falls on the settlement day, so the flag turns to 1 and the multiple
    // and minimum become 500 and 5000.
    QCOMPARE(amortised.newEntry->conamo, 1);
    QCOMPARE(amortised.mulneg.toDouble(), 500.0);
    QCOMPARE(amortised.monmin.toDouble(), 5000.0);
    // A payment today, or one of period "5", is no amortisation of the order.
    exec(QStringLiteral("UPDATE tqx_amortizacion SET tqx_fecpam = ?"), {kServerDate});
    QCOMPARE(validate(remainder).newEntry->conamo, 0);
    // 10 March lies after today and before the settlement, so here it is the period and not the
    // date that leaves the flag at 0.
    exec(QStringLiteral("UPDATE tqx_amortizacion SET tqx_fecpam = ?, tqx_peramo = '5'"), {day(3, 10)});
    QCOMPARE(validate(remainder).newEntry->conamo, 0);
}

// Entries against a chosen offer and modifications: the market, term and amortisation flag come
// from the offer, and every refusal keeps the key.
void TestIssueRules::chosenOfferIssue_data()
{
    // clang-format off
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("formChange");
    QTest::addColumn<QString>("message");

    // The term of 3 belongs to the offer and is not worked out from the issue date, which would
    // give 2.
    QTest::newRow("purchase on a normal offer") << "" << "accion=C codmer=p plaord=3" << "";
    // The market code and tqx_tipren must agree in both directions: code 1 on an F issue is
    // refused here, and code p on a V issue in the next row.
    QTest::newRow("the issue is not of shares")
        << "" << "accion=C codmer=1"
        << "La emisión no es de renta variable y esta identificada de esa forma ...Verifique";
    QTest::newRow("the issue is not of fixed income")
        << "UPDATE tqx_emisiones SET tqx_tipren = 'V'" << "accion=M codmer=p"
        << "La emisión no es de renta fija y esta identificada de esa forma ...Verifique";
    QTest::newRow("amortisation flag outside the remainders")
        << "" << "accion=M codmer=p conamo=1"
        << "La amortización solo se aplica a las emisiones de renta fija en las modalidades de normal saldo y "
           "remate saldo ...Verifique";
    // A term of 2 from 9 March settles on 11 March, the day of the payment, while the flag says 0.
    // The next row is the mirror case, with the flag at 1 and no payment.
    QTest::newRow("amortisation falls but the flag is off")
        << "INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) VALUES ('BNOR', 'UN', "
           "'2026-03-11', '3')"
        << "accion=M codmer=p modneg=n plaord=2 conamo=0"
        << "Se debe aplicar la amortización a la emisión para el plazo de liquidación especificado...Verifique";
    QTest::newRow("flag on but no amortisation falls")
        << "" << "accion=M codmer=p modneg=n plaord=2 conamo=1"
        << "No se debe aplicar la amortización a la emisión para el plazo de liquidación especificado...Verifique";
    QTest::newRow("a minimum of 0 passes here") << "UPDATE tqx_consolidado SET tqx_minkav = 0" << "accion=M codmer=p" << "";
    QTest::newRow("a multiple of 0 does not")
        << "UPDATE tqx_consolidado SET tqx_mulkav = 0" << "accion=M codmer=p"
        << "La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique";
    // clang-format on
}

void TestIssueRules::chosenOfferIssue()
{
    QFETCH(QString, change);
    QFETCH(QString, formChange);
    QFETCH(QString, message);

    // The amortisation date is bound as a date.
    change.replace(QStringLiteral("'2026-03-11'"), QStringLiteral("?"));
    // The date literal of the row has become a ? by now, so one date is bound when the mark is
    // there and none otherwise.
    if (!change.isEmpty())
        exec(change, change.contains(u'?') ? QVariantList{day(3, 11)} : QVariantList());
    // The key is complete from the start, as it comes from an offer already chosen. changeForm
    // runs afterwards, so a row can still override it.
    OrderForm form = newSale();
    form.valorx = QStringLiteral("BNORUN");
    changeForm(form, formChange);
    const IssueOutcome outcome = validate(form);
    QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), message);
    if (outcome.refusal)
        QCOMPARE(int(outcome.refusal->field), int(OnRefusal::Keep));
    QVERIFY(!outcome.newEntry); // nothing of a new entry is computed
}

void TestIssueRules::seriesCompletion_data()
{
    // clang-format off
    QTest::addColumn<QString>("extraSeries");
    QTest::addColumn<QString>("modality");
    QTest::addColumn<bool>("byModality");
    QTest::addColumn<QString>("key");

    QTest::newRow("one series completes, lower case typed") << "" << "N" << true << "BNORUN";
    QTest::newRow("remainder modality compared in upper case") << "" << "n" << true << "BNORUN";
    // PUT is inserted with the same kind, modality and state as UN, so two series fit and neither
    // is picked.
    QTest::newRow("two series: the key stays as typed") << "PUT" << "N" << true << "BNOR";
    // The fixture lists UN under N only. With the modality compared, R finds no series; the next
    // row turns the comparison off and UN is found again.
    QTest::newRow("other modality: no completion") << "" << "R" << true << "BNOR";
    QTest::newRow("secondary's copy ignores the modality") << "" << "R" << false << "BNORUN";
    // This extra row differs from the PUT row in its series code alone, yet UN is still completed,
    // so the code decides whether a series counts.
    QTest::newRow("a series of another kind does not complete") << "B" << "N" << true << "BNORUN";
    // clang-format on
}

void TestIssueRules::seriesCompletion()
{
    QFETCH(QString, extraSeries);
    QFETCH(QString, modality);
    QFETCH(bool, byModality);
    QFETCH(QString, key);

    if (!extraSeries.isEmpty())
        exec(QStringLiteral("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_modneg, tqx_estado) "
                            "VALUES ('BNOR', ?, 'F', 'N', 'A')"),
             {extraSeries});
    IssueRuleOptions options;
    options.seriesByModality = byModality;
    // The key is typed in small letters and comes back in capitals even when no series is added,
    // as in the rows that expect BNOR.
    QCOMPARE(SelectSeries(*m_lookups, QStringLiteral("bnor"), modality, options), std::optional<QString>(key));
}

// A blocked issue is refused on entry and on revalidation, and each attempt writes its own event.
void TestIssueRules::blockedIssueIsLoggedEvenWhileRevalidating()
{
    exec(QStringLiteral("INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx) "
                        "VALUES ('BNOR', 'UN', 'BNORUN')"));
    for (const bool revalidating : {false, true}) {
        OrderForm form = newSale();
        form.revalidating = revalidating;
        const IssueOutcome outcome = validate(form);
        QVERIFY(outcome.refusal);
        QCOMPARE(outcome.refusal->message,
                 QStringLiteral("La emisión seleccionda se encuentra bloqueada por el administrador"));
        QCOMPARE(outcome.refusal->field, revalidating ? OnRefusal::Keep : OnRefusal::Clear);
    }
    db::Recordset events = m_user->events(0);
    // One event for each of the two passes, so revalidating does not suppress the log. The text
    // names BNORUN although BNOR was typed.
    QCOMPARE(events.recordCount(), 2);
    events.moveFirst();
    QCOMPARE(events.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    QCOMPARE(events.text(QStringLiteral("tqx_orilog")), kCaption);
    QCOMPARE(events.text(QStringLiteral("tqx_suceso")),
             QStringLiteral("Se intento ingresar la emisión BNORUN y se encuentra bloqueada por el administrador"));
}

void TestIssueRules::failedLookupsRefuse_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("blocked issues") << "tqx_emision_blq";
    QTest::newRow("earlier sales") << "tqx_ordenes";
    QTest::newRow("holidays") << "tmv_d_feriados";
}

// A query that fails is reported once, by the error routine, and the issue is refused: it is
// neither "not blocked" nor "never sold".
void TestIssueRules::failedLookupsRefuse()
{
    QFETCH(QString, table);
    // PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is given; the
    // other backend gets the plain statement.
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    exec(QStringLiteral("DROP TABLE ") + table + (postgres ? QStringLiteral(" CASCADE") : QString()));
    const IssueOutcome outcome = validate(newSale());
    QVERIFY(outcome.refusal);
    // The error routine has already told the user, so the refusal has no text of its own. It keeps
    // the key even though the form is not revalidating.
    QCOMPARE(outcome.refusal->message, QString());
    QCOMPARE(outcome.refusal->field, OnRefusal::Keep);
    // No term may be worked out from a failed look-up: either there is no new entry at all or its
    // term is still 0.
    QVERIFY(!outcome.newEntry || outcome.newEntry->plaord == 0);
    QCOMPARE(m_user->messages->count(), 1);
    QCOMPARE(
        m_user->database->scalar(QStringLiteral("SELECT COUNT(*) FROM tqx_log_cliente WHERE tqx_tiplog = '3'")).toInt(),
        1);
}

void TestIssueRules::termField_data()
{
    // clang-format off
    QTest::addColumn<QString>("modneg");
    QTest::addColumn<QString>("tipord");
    // A QVariant, so that an empty term can be told from T+0; the empty one passes.
    QTest::addColumn<QVariant>("term");
    QTest::addColumn<QDate>("maturity");
    QTest::addColumn<QString>("cutoff");
    QTest::addColumn<QString>("message");

    // A maturity years away keeps the remainder rule out of the rows that test the range and the
    // cut-off.
    const QDate far = day(1, 15, 2030);
    const QString open = QStringLiteral("12:00:00");
    const QString range = QStringLiteral("El plazo debe estar en el rango de [");
    QTest::newRow("empty term") << "N" << "V" << QVariant() << far << open << "";
    QTest::newRow("upper bound") << "N" << "V" << QVariant(3) << far << open << "";
    // The small letter n takes the range of N, and in the next row r takes that of the auction,
    // where 3 is too high.
    QTest::newRow("above the normal range") << "n" << "V" << QVariant(4) << far << open << range + "0 - 3] ...Verifique";
    QTest::newRow("auction remainder: auction range") << "r" << "V" << QVariant(3) << far << open << range + "1 - 2] ...Verifique";
    QTest::newRow("agreed price") << "P" << "V" << QVariant(5) << far << open << "";
    // T+2 from Monday settles on Wednesday.
    QTest::newRow("remainder settling on the maturity")
        << "n" << "V" << QVariant(2) << day(3, 11) << open
        << "El plazo de liquidación excede la vigencia de la emisión ...Verifique";
    QTest::newRow("remainder settling the day before") << "n" << "V" << QVariant(2) << day(3, 12) << open << "";
    QTest::newRow("remainder without maturity")
        << "n" << "V" << QVariant(2) << QDate() << open
        << "El plazo de liquidación excede la vigencia de la emisión ...Verifique";
    QTest::newRow("T+0 buy after the cut-off")
        << "N" << "C" << QVariant(0) << far << "10:00:00"
        << "La oferta esta fuera de horario para negociar a T+0 ...Verifique";
    QTest::newRow("T+0 cross after the cut-off")
        << "C" << "*" << QVariant(0) << far << "10:00:00"
        << "La oferta esta fuera de horario para negociar a T+0 ...Verifique";
    // The cut-off holds for buys and crosses; a sale at T+0 passes at the same late hour.
    QTest::newRow("T+0 sell after the cut-off") << "N" << "V" << QVariant(0) << far << "10:00:00" << "";
    // One second after the fixed clock of 10:15:42, so the hour is still open.
    QTest::newRow("T+0 buy before the cut-off") << "N" << "C" << QVariant(0) << far << "10:15:43" << "";
    // clang-format on
}

// validateTerm takes the maturity from the form, so no issue has to be validated first. The
// look-ups are the real ones and read the cut-off from the updated parameter row.
void TestIssueRules::termField()
{
    QFETCH(QString, modneg);
    QFETCH(QString, tipord);
    QFETCH(QVariant, term);
    QFETCH(QDate, maturity);
    QFETCH(QString, cutoff);
    QFETCH(QString, message);

    exec(QStringLiteral("UPDATE tqx_parametros SET tqx_parca1 = ? WHERE tqx_tippar = 'H0'"), {cutoff});
    OrderForm form = newSale();
    form.modneg = modneg;
    form.tipord = tipord;
    form.codmer = QStringLiteral("p");
    form.plaord = term;
    form.issueMaturity = maturity;
    const std::optional<Refusal> refusal = validateTerm(form, *m_lookups);
    QCOMPARE(refusal ? refusal->message : QString(), message);
    if (refusal)
        QCOMPARE(refusal->field, OnRefusal::Keep);
}

void TestIssueRules::calendarFunctions_data()
{
    // clang-format off
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QVariant>("expected");

    // Counts calendar days up to the n-th business day: one business day from Friday 6 March is
    // Monday, 3 days on. The expected values also rely on the holidays of 10 March 2026 and 1
    // January 2027 that the test inserts.
    const QString days = QStringLiteral("SELECT fqx_dias_real(?, ?) FROM dual");
    // Counts business days between two dates, leaving out the first: from Friday 13 to Tuesday 17
    // March are 16 and 17, so 2. An end date before the start gives 0 and not a negative number.
    const QString term = QStringLiteral("SELECT fqx_calculos_f(?, ?) FROM dual");
    // Gives the last day on which an order can still settle before maturity. For 12 March and T+2
    // the settlement is 11 March at the latest; two business days back, passing over the holiday
    // on the 10th, is Friday 6 March.
    const QString validity = QStringLiteral("SELECT fqx_calculos_v(?, ?) FROM dual");
    QTest::newRow("no business days") << days << QVariantList{day(3, 9), 0} << QVariant(0);
    QTest::newRow("Friday to Monday") << days << QVariantList{day(3, 6), 1} << QVariant(3);
    QTest::newRow("over a holiday") << days << QVariantList{day(3, 9), 1} << QVariant(2);
    QTest::newRow("from a Saturday") << days << QVariantList{day(3, 14), 1} << QVariant(2);
    // 31 December 2026 is a Thursday; the holiday and the weekend follow, so the next business day
    // is Monday 4 January, 4 days on.
    QTest::newRow("over the year end and New Year") << days << QVariantList{day(12, 31), 1} << QVariant(4);
    // A null that still has the type QDate, so the parameter is bound as a date. The invalid
    // QVariant as expected value asks for a null result.
    QTest::newRow("null date") << days << QVariantList{QVariant(QMetaType(QMetaType::QDate)), 1} << QVariant();
    QTest::newRow("term over a weekend") << term << QVariantList{day(3, 13), day(3, 17)} << QVariant(2);
    QTest::newRow("term over the holiday") << term << QVariantList{day(3, 9), day(3, 11)} << QVariant(1);
    QTest::newRow("issue date not after") << term << QVariantList{day(3, 9), day(3, 6)} << QVariant(0);
    QTest::newRow("term over the year end") << term << QVariantList{day(12, 30), day(1, 5, 2027)} << QVariant(3);
    QTest::newRow("validity T+0 before a Monday maturity") << validity << QVariantList{day(3, 16), 0} << QVariant(day(3, 13));
    QTest::newRow("validity T+2 over the holiday") << validity << QVariantList{day(3, 12), 2} << QVariant(day(3, 6));
    QTest::newRow("validity back over New Year") << validity << QVariantList{day(1, 4, 2027), 1} << QVariant(day(12, 30));
    // clang-format on
}

// The same answers on both backends (the suite runs on either).
void TestIssueRules::calendarFunctions()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, arguments);
    QFETCH(QVariant, expected);

    exec(QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (10, 3, 2026)"));
    exec(QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (1, 1, 2027)"));
    db::Recordset rows = m_user->database->query(sql, arguments);
    rows.moveFirst();
    const QVariant value = rows.value(0);
    // The expected variant picks the comparison: invalid means SQL null, a date is read as a date,
    // and anything else is compared as a whole number.
    if (!expected.isValid()) {
        QVERIFY(value.isNull());
    } else if (expected.typeId() == QMetaType::QDate) {
        // The column is a function call without an alias, so its name is asked of the result
        // instead of being written here.
        QCOMPARE(rows.date(rows.fieldName(0)), expected.toDate());
    } else {
        QCOMPARE(value.toInt(), expected.toInt());
    }
}

void TestIssueRules::businessDayByNumberAndBoundDate()
{
    exec(QStringLiteral("INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (10, 3, 2026)"));
    QCOMPARE(EsDiaHabil(*m_lookups, day(3, 9)), std::optional<bool>(true));
    QCOMPARE(EsDiaHabil(*m_lookups, day(3, 10)), std::optional<bool>(false));
    // 14 and 15 March are a Saturday and a Sunday, refused without a holiday row. The null date
    // below also answers false, which is an answer and not a failed look-up.
    QCOMPARE(EsDiaHabil(*m_lookups, day(3, 14)), std::optional<bool>(false));
    QCOMPARE(EsDiaHabil(*m_lookups, day(3, 15)), std::optional<bool>(false));
    QCOMPARE(EsDiaHabil(*m_lookups, QDate()), std::optional<bool>(false));
    // The same day of another year is no holiday.
    QCOMPARE(EsDiaHabil(*m_lookups, day(3, 10, 2027)), std::optional<bool>(true));
    // Starts at a value no right answer can have, so a call that returns true without writing the
    // result is caught. One business day from Monday 9 March passes over the holiday to the 11th,
    // hence 2.
    int days = -1;
    QVERIFY(BuscarDiasReales(*m_lookups, 1, days));
    QCOMPARE(days, 2);
}

// Generates main. The class is declared in this .cpp, so its moc output has to be included below
// for the Q_OBJECT code to be compiled.
QTEST_MAIN(TestIssueRules)
#include "tst_issuerules.moc"
