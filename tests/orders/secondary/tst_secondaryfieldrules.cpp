// The secondary order window's field rules on a small exchange database: a fixed-income issue
// maturing in 2027 (band 97-99, multiple 1000, minimum 10000), an issue of individual titles and
// a share, each changed a column at a time to meet each refusal; the look-ups the rules share with
// the other order windows; and a window that refuses a typed price.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/shared/orderlookups.h"
#include "orders/secondary/secondaryrules.h"
#include "lookups/clListaValores.h"
#include "lookups/frmListaValores.h"
#include "lookups/issuereceivers.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/orderdesk.h"
#include "windowbase/childwindows.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace orderrules;
using testing::kServerDate;

namespace {

// The one caption handed to the window connection, the look-ups and the free functions the tests
// call directly, so that every layer reports under the same window title.
const QString kCaption = QStringLiteral("KAV - MSecundario - Ingreso Venta Normal");

// Takes the month first, the reverse of the dd/MM/yyyy used in the change strings: day(3, 11) is
// 11 March 2026, not 3 November. Years other than 2026 are passed last.
QDate day(int month, int dayOfMonth, int year = 2026)
{
    return QDate(year, month, dayOfMonth);
}

// "name=value" changes of the form, blank-separated; a bare name sets a flag, "name=" empties.
void change(SecondaryForm &form, const QString &changes)
{
    // Pairs are applied from left to right, so a later one overrides an earlier one. A value
    // cannot hold a blank, since the split would cut it in two; doubled or leading blanks are
    // skipped, which lets rows glue strings together.
    for (const QString &pair : changes.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        // An empty value becomes an invalid QVariant rather than 0, because the rules tell the two
        // apart: "prcmin= prcmax=" means no band at all, while "prcmax=0" is a band ending at 0.
        // For a text field such as "valorx=bseca" the conversion gives a 0 that its branch
        // ignores.
        const QVariant number = value.isEmpty() ? QVariant() : QVariant(value.toDouble());
        // Yields an invalid date for anything but dd/MM/yyyy, so "venemi=" removes the maturity.
        // Only the three date branches at the end use it.
        const QDate date = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
        // Each name is matched exactly and an unknown one aborts the run in the last branch.
        // Without that, a misspelt name in a data row would leave the form unchanged and the row
        // could pass while testing nothing.
        if (name == QLatin1String("revalidating"))
            form.revalidating = true;
        else if (name == QLatin1String("accepted"))
            form.termAccepted = true;
        else if (name == QLatin1String("disabled"))
            form.issueFieldEnabled = form.titleFieldEnabled = false;
        else if (name == QLatin1String("accion"))
            form.orderAction = value;
        else if (name == QLatin1String("modneg"))
            form.modneg = value;
        else if (name == QLatin1String("tipord"))
            form.tipord = value;
        else if (name == QLatin1String("codmer"))
            form.codmer = value;
        else if (name == QLatin1String("valorx"))
            form.valorx = value;
        else if (name == QLatin1String("titex1"))
            form.rights.titex1 = value;
        else if (name == QLatin1String("titex2"))
            form.rights.titex2 = value;
        else if (name == QLatin1String("numtit"))
            form.numtit = value;
        else if (name == QLatin1String("tiptas"))
            form.tiptas = value;
        else if (name == QLatin1String("period"))
            form.period = value;
        else if (name == QLatin1String("tasvig"))
            form.tasvig = number;
        else if (name == QLatin1String("tindv"))
            form.tIndv = number;
        else if (name == QLatin1String("nomul"))
            form.noMul = number;
        else if (name == QLatin1String("plaord"))
            form.plaord = number;
        else if (name == QLatin1String("precio"))
            form.precio = number;
        else if (name == QLatin1String("valnom"))
            form.valnom = number;
        else if (name == QLatin1String("opesp"))
            form.opEsp = number;
        else if (name == QLatin1String("mulneg"))
            form.mulneg = number;
        else if (name == QLatin1String("monmin"))
            form.monmin = number;
        else if (name == QLatin1String("prcmin"))
            form.prcmin = number;
        else if (name == QLatin1String("prcmax"))
            form.prcmax = number;
        else if (name == QLatin1String("peramo"))
            form.peramo = number;
        else if (name == QLatin1String("venemi"))
            form.issueMaturity = date;
        else if (name == QLatin1String("vent"))
            form.titleMaturity = date;
        else if (name == QLatin1String("fecven"))
            form.fecven = date;
        else
            qFatal("unknown form change %s", qPrintable(name));
    }
}

// "" when the rule passed, else its message and whether the field is emptied ("| cleared").
QString described(const std::optional<Refusal> &refusal)
{
    // A refusal with no message that keeps its field also comes out as "", the same as a pass.
    // Tests that can meet such a refusal have to check the optional itself as well.
    if (!refusal)
        return QString();
    return refusal->message + (refusal->field == OnRefusal::Clear ? QStringLiteral(" | cleared") : QString());
}

} // namespace

// Fixture of the rule tests. QtTest runs init() and cleanup() around each test function and around
// each data row, so every row starts from a fresh user, database and set of look-ups and may
// change or drop tables freely. Most tests build a form with newSale(), alter it with change(),
// call one rule directly and compare the outcome through described(); the last two tests drop this
// set-up and open a real window.
class TestSecondaryFieldRules : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data fills the table of the slot of the same name; QtTest pairs them by
    // that name, so the two must be renamed together.
    void issueField_data();
    void issueField();
    void acceptedIssueFillsTheBlock();
    void individualTitle_data();
    void individualTitle();
    void term_data();
    void term();
    void validity_data();
    void validity();
    void price_data();
    void price();
    void amount_data();
    void amount();
    void readingsOfTheWholeOrderCheck();
    void amortisationInItsFourForms_data();
    void amortisationInItsFourForms();
    void databaseFunctions();
    void failedLookupsRefuse_data();
    void failedLookupsRefuse();
    void windowRefusesATypedPrice();
    void houseListAndTitleDetailWriteIntoTheWindow();

private:
    // A statement that takes part in a rule's test goes to the signed-on user's database, while
    // the rules read through m_connection.
    void exec(const QString &sql, const QVariantList &params = {}) { m_user->database->exec(sql, params); }
    void execAll(const QString &statements, const QVariantList &params = {});
    // A new normal sale of the fixture's fixed-income issue, its issue accepted.
    SecondaryForm newSale() const;

    // The order of these members matters: m_shared is built from the connection, and m_lookups
    // from the connection and m_shared. Members are destroyed in reverse order, so each goes
    // before what it was built from, as cleanup() also does by hand.
    std::unique_ptr<testing::SignedOnUser> m_user;
    std::unique_ptr<vaduru::WindowConnection> m_connection;
    std::unique_ptr<DatabaseOrderLookups> m_shared;
    std::unique_ptr<SecondaryLookups> m_lookups;
};

// Builds the state that every row relies on: the signed-on user, the server clock, the market
// limits, the exchange tables, then the connection and look-ups. A change to a number here usually
// changes expected messages in the data tables below.
void TestSecondaryFieldRules::init()
{
    using namespace vaduru;
    // Comes first because the database it owns receives the statements below and its message
    // recorder is read by the tests.
    m_user = std::make_unique<testing::SignedOnUser>();
    // The time of day counts too: 10:15:42 lies before the 12:00:00 cut-off inserted below and
    // after the 10:00:00 that the term rows switch to, so moving that one parameter turns a T+0
    // order from timely to late.
    gFechaServidor = QDateTime(kServerDate, QTime(10, 15, 42)); // Monday 09/03/2026
    // Lower and upper limits of the term. The form from newSale() is held to 0 to 3, so 3 is the
    // last term accepted and 4 the first refused, with "[0 - 3]" in the message.
    gParT21 = 0, gParT22 = 3;
    gParTR1 = 0, gParTR2 = 3;
    gParTP1 = 0, gParTP2 = 5;
    gParTC1 = 0, gParTC2 = 3;
    // Minimum amounts that come back formatted in the expected refusals: $100,000.00 for an exempt
    // title in auction, $500.00 for a cross and $100.00 for a share in auction.
    gParRF = 100000, gParPF = 250000, gParCF = 500;
    gParRV = 100, gParPV = 50000, gParCV = 100000;
    // The three issues are addressed by title plus series: BSECA, TINDT and ACCX. TIND has neither
    // minimum nor multiple, and no maturity of its own, because each of its titles carries one.
    // Apart from T1, which is complete, every title has exactly one thing wrong, named by its
    // number, so a row that picks it can meet only that refusal. No literal may contain a
    // semicolon, as execAll() splits there.
    execAll(QStringLiteral(
        "INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES ('0', 'Sin pago'), ('6', 'Semestral');"
        "INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, tqx_f_emis, "
        "tqx_f_vent, tqx_tiptas, tqx_peramo, tqx_estado) VALUES "
        "('BSEC', 'A', 'BE', 'N', 'F', '2026-01-15', '2027-06-30', 'F', '6', 'A'), "
        "('TIND', 'T', 'PAG', 'N', 'F', '2026-01-15', NULL, 'F', '5', 'A'), "
        "('ACC', 'X', 'ACC', 'N', 'V', NULL, NULL, NULL, NULL, 'A');"
        "INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, tqx_mulkav) VALUES "
        "('BSEC', 'A', 10000, 1000), ('TIND', 'T', NULL, NULL), ('ACC', 'X', 100, 100);"
        "INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin) VALUES "
        "('BSEC', 'A', 97, 99), ('TIND', 'T', 95, 105), ('ACC', 'X', 2, 3);"
        "INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) VALUES "
        "('TIND', 'T', 'T1', '2030-12-31', 6.5, '6'), ('TIND', 'T', 'TODAY', '2026-03-09', 6.5, '6'), "
        "('TIND', 'T', 'NORATE', '2030-12-31', NULL, '6'), ('TIND', 'T', 'NOPERIOD', '2030-12-31', 6.5, '0'), "
        "('TIND', 'T', 'ODDPERIOD', '2030-12-31', 6.5, '9'), ('TIND', 'T', 'NODATE', NULL, 6.5, '6');"
        // T+0 orders are taken until noon; Friday 13/03 is a holiday, and so is Saturday 21/03.
        "INSERT INTO tqx_parametros (tqx_parmer, tqx_tippar, tqx_parca1, tqx_estado) VALUES "
        "('O', 'H0', '12:00:00', 'A');"
        "INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (13, 3, 2026), (21, 3, 2026)"));
    m_connection = std::make_unique<WindowConnection>(kCaption);
    // On failure QVERIFY leaves init() at once with both look-up pointers still null. QtTest then
    // skips the test function, and cleanup() copes with the half-built state.
    QVERIFY(m_connection->ConecVentana());
    m_shared = std::make_unique<DatabaseOrderLookups>(*m_connection, kCaption);
    // Aggregate initialisation by position: connection, shared look-ups, caption. Both
    // dereferenced pointers must already be set.
    m_lookups = std::make_unique<SecondaryLookups>(SecondaryLookups{*m_connection, *m_shared, kCaption});
}

// Safe to run twice in a row. The window tests call it by hand at their start to give up the rule
// fixture, and QtTest calls it again when they end, finding every pointer empty.
void TestSecondaryFieldRules::cleanup()
{
    // Look-ups first, then the connection, then the user with the database: each is released while
    // what it was built from still exists.
    m_lookups.reset();
    m_shared.reset();
    // The pointer is empty on the second run, after a window test has already called cleanup(), so
    // the unload must be guarded; the reset() calls need no guard.
    if (m_connection)
        m_connection->Form_Unload();
    m_connection.reset();
    m_user.reset();
}

// Lets one data row hold several statements in a single string. An empty fixture runs nothing,
// which is how rows without changes leave the database as init() made it.
void TestSecondaryFieldRules::execAll(const QString &statements, const QVariantList &params)
{
    // The parameters go only to statements containing a question mark. With the payment insert
    // joined to the cut-off update, the insert gets its date and the update gets an empty list, so
    // one parameter list serves every row.
    for (const QString &statement : statements.split(u';', Qt::SkipEmptyParts))
        exec(statement.trimmed(), statement.contains(u'?') ? params : QVariantList());
}

// Filled by hand and not read from the database, although the numbers repeat what init() stores
// for BSECA. The price and amount rules work from these copies, so a row can change the form's
// band or multiple without touching a table. Term, validity, price and amount are not set here; a
// row that needs them sets them.
SecondaryForm TestSecondaryFieldRules::newSale() const
{
    SecondaryForm form;
    form.orderAction = QStringLiteral("I");
    form.today = kServerDate;
    // All foreign-issue rights granted, so a foreign issue is refused only where a row takes
    // titex1 or titex2 away.
    form.rights = {QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S")};
    form.modneg = QStringLiteral("N");
    form.tipord = QStringLiteral("V");
    form.codmer = QStringLiteral("s");
    form.codccm = QStringLiteral("01");
    form.valorx = QStringLiteral("BSECA");
    form.mulneg = 1000;
    // Stays at 10000 in amount rows that do not override it. In such rows a value like 2500 breaks
    // both the multiple and the minimum, and the expected message shows that the multiple is
    // judged first.
    form.monmin = 10000;
    form.prcmin = 97;
    form.prcmax = 99;
    form.tIndv = 0;
    form.noMul = 0;
    form.peramo = 6;
    form.issueMaturity = day(6, 30, 2027);
    form.tiptas = QStringLiteral("F");
    return form;
}

// ---- issue -------------------------------------------------------------------------------------

void TestSecondaryFieldRules::issueField_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    // The columns are SQL run before the rule, changes to the form, and the text expected from
    // described(). An empty third column means the rule passed or refused without a message.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("refusal");

    // Has no WHERE clause, so a row appending only an assignment changes all the issues at once.
    // That does no harm because the row then validates a single one.
    const QString e = QStringLiteral("UPDATE tqx_emisiones SET ");
    const QString notFound = QStringLiteral("Emisión no encontrada. Presione F9 para Lista de Valores. | cleared");
    const QString noBand = QStringLiteral("La emisión no tiene definido una banda de precios válida para la negociación "
                                          "...Verifique | cleared");
    const QString noPair = QStringLiteral("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la "
                                          "negociación ...Verifique | cleared");
    const QString early = QStringLiteral("La emisión no puede ser negociada en el mercado secundario antes de su "
                                         "fecha de emisión ...Verifique | cleared");
    QTest::newRow("accepted") << "" << "" << "";
    QTest::newRow("typed in lower case") << "" << "valorx=bseca" << "";
    // The same missing issue gives two outcomes. While typing, the message offers the F9 list and
    // the field is emptied; when revalidating, as in the next row, the message is shorter and the
    // value is kept.
    QTest::newRow("not in force") << e + "tqx_estado = 'I'" << "" << notFound;
    QTest::newRow("not in force, revalidating") << e + "tqx_estado = 'I'" << "revalidating" << "Emisión no encontrada ...Verifique";
    // A closed field is refused silently with the value kept. It looks like a pass in this table,
    // so issueField() has a separate check for it.
    QTest::newRow("issue field closed on a new order") << "" << "disabled" << "";
    QTest::newRow("blocked, revalidating: kept")
        << "INSERT INTO tqx_emision_blq VALUES ('BSEC', 'A', 'BSECA', NULL)" << "revalidating"
        << "La emisión seleccionda se encuentra bloqueada por el administrador";
    // With both rights missing the agent's message wins; the next row, with only titex1 missing,
    // gets the house's. So titex2 is tested before titex1, and swapping the two tests would break
    // this row.
    QTest::newRow("foreign, neither right: the agent's")
        << e + "tqx_coloca = 'I'" << "titex1=N titex2=N"
        << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique | cleared";
    QTest::newRow("foreign, the house's")
        << e + "tqx_coloca = 'I'" << "titex1=N"
        << "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique | cleared";
    QTest::newRow("no band") << "DELETE FROM tqx_banda_precios" << "" << "No se puede obtener la banda de precio para la emisión ...Verifique | cleared";
    // An exception to the usual rule that revalidating keeps the value: an unusable band empties
    // the field even then.
    QTest::newRow("band from 0, revalidating: cleared all the same") << "UPDATE tqx_banda_precios SET tqx_prcini = 0" << "revalidating" << noBand;
    QTest::newRow("band without upper bound") << "UPDATE tqx_banda_precios SET tqx_prcfin = NULL" << "" << noBand;
    QTest::newRow("no multiple row")
        << "DELETE FROM tqx_consolidado WHERE tqx_codtit = 'BSEC'" << ""
        << "No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique | cleared";
    QTest::newRow("multiple without minimum") << "UPDATE tqx_consolidado SET tqx_minkav = NULL" << "" << noPair;
    // TINDT has NULL for both minimum and multiple, which is allowed for an individual title. The
    // pair is refused as soon as one value is present but unusable, as the -1 of the next row
    // shows.
    QTest::newRow("individual title without either") << "" << "valorx=TINDT" << "";
    QTest::newRow("individual title with a multiple of -1")
        << "UPDATE tqx_consolidado SET tqx_mulkav = -1 WHERE tqx_codtit = 'TIND'" << "valorx=TINDT" << noPair;
    // The issue date must lie strictly before the server's day, 09/03/2026: that same day is
    // refused and 08/03 passes.
    QTest::newRow("issued today") << e + "tqx_f_emis = '2026-03-09'" << "" << early;
    QTest::newRow("issued yesterday") << e + "tqx_f_emis = '2026-03-08'" << "" << "";
    QTest::newRow("no issue date") << e + "tqx_f_emis = NULL" << "" << "La emisión no tiene fecha de emisión ...Verifique | cleared";
    QTest::newRow("a share needs no issue date") << "" << "valorx=ACCX" << "";
    // On a modification the codmer the form was primed with is compared with what the issue really
    // is. BSECA is fixed income, so a form saying "2" is refused. The value is kept, since the
    // mismatch is not in the typed code.
    QTest::newRow("modification primed as shares")
        << "" << "accion=M codmer=2"
        << "La emisión no es de Renta Variable y esta identificada de esa forma ...Verifique";
    // Setting the multiple to 1 means TIND no longer counts as a title without minimum and
    // multiple, while the form still claims so with nomul=1. The individual-title flag itself
    // agrees, so only the second comparison can fail.
    QTest::newRow("modification primed as a title without minimum, the issue has a multiple")
        << "UPDATE tqx_consolidado SET tqx_mulkav = 1 WHERE tqx_codtit = 'TIND'"
        << "accion=M valorx=TINDT tindv=1 nomul=1"
        << "La emisión no es un título individual sin minimo ni multiplo y esta  identificada de esa forma ...Verifique";
    QTest::newRow("entry against an offer primed as not a title")
        << "" << "accion=C valorx=TINDT tindv=0"
        << "La emisión es un título individual y no esta identificada de esa forma ...Verifique";
    // The same issue date refuses a new order further up; for an entry against an offer the date
    // is not checked.
    QTest::newRow("entry against an offer on an issue dated today") << e + "tqx_f_emis = '2026-03-09'" << "accion=C" << "";
    // clang-format on
}

void TestSecondaryFieldRules::issueField()
{
    QFETCH(QString, fixture);
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    // Runs before the rule is called, because the rule reads the issue, its band and its multiple
    // from the database at that moment.
    execAll(fixture);
    SecondaryForm typed = newSale();
    change(typed, form);
    const SecondaryIssueOutcome outcome = validateSecondaryIssue(typed, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    // Tells the silent refusal of a closed field from a real pass, which described() cannot do:
    // there must be a refusal, and it must keep the value.
    if (!typed.issueFieldEnabled)
        QVERIFY(outcome.refusal && outcome.refusal->field == OnRefusal::Keep);
    // The rule hands its refusal back to the caller and shows nothing itself. A recorded message
    // would mean a failed query or a rule that talks to the user directly.
    QCOMPARE(m_user->messages->count(), 0);
}

// Looks at what an accepted issue returns for the window to fill in, once for each kind of issue,
// where issueField() looks only at the refusals.
void TestSecondaryFieldRules::acceptedIssueFillsTheBlock()
{
    SecondaryIssueOutcome fixed = validateSecondaryIssue(newSale(), *m_lookups);
    QVERIFY(!fixed.refusal && fixed.newEntry);
    QCOMPARE(fixed.valorx, QStringLiteral("BSECA"));
    // Joined into one string so that a failure shows the whole block at once: multiple, minimum,
    // band, codmer, then the flags for no multiple and for an individual title.
    QCOMPARE(QString::number(fixed.mulneg) + u' ' + QString::number(fixed.monmin) + u' ' +
                 QString::number(fixed.prcmin) + u' ' + QString::number(fixed.prcmax) + u' ' + fixed.codmer + u' ' +
                 QString::number(fixed.noMul) + u' ' + QString::number(fixed.issue.individualTitle),
             QStringLiteral("1000 10000 97 99 s 0 0"));
    QCOMPARE(fixed.issue.peramo.toInt(), 6);
    QCOMPARE(fixed.issue.data.maturityDate, day(6, 30, 2027));

    // For TINDT the two NULLs of the database come back as 0 and both flags as 1. The flags, not
    // the zeros, are what later exempt the title from the amount check.
    SecondaryForm title = newSale();
    title.valorx = QStringLiteral("TINDT");
    const SecondaryIssueOutcome individual = validateSecondaryIssue(title, *m_lookups);
    QCOMPARE(QString::number(individual.mulneg) + u' ' + QString::number(individual.monmin) + u' ' +
                 QString::number(individual.noMul) + u' ' + QString::number(individual.issue.individualTitle),
             QStringLiteral("0 0 1 1"));

    // The form enters with codmer "s" and leaves with "2": the rule moves an order to the share
    // market according to the issue's own type.
    SecondaryForm share = newSale();
    share.valorx = QStringLiteral("ACCX");
    QCOMPARE(validateSecondaryIssue(share, *m_lookups).codmer, QStringLiteral("2"));

    // The whole-order check reads the blocked issue again: one warning row each time.
    exec(QStringLiteral("INSERT INTO tqx_emision_blq VALUES ('BSEC', 'A', 'BSECA', NULL)"));
    // Run for its side effect; the outcome is not looked at. The warning is written to
    // tqx_log_cliente, from which the next statement reads it back.
    fixed = validateSecondaryIssue(newSale(), *m_lookups);
    QCOMPARE(m_user->database->scalar(QStringLiteral("SELECT tqx_suceso FROM tqx_log_cliente WHERE tqx_tiplog = '2'"))
                 .toString(),
             QStringLiteral("Se intento ingresar la emisión BSECA y se encuentra bloqueada por el administrador"));
}

// ---- individual title --------------------------------------------------------------------------

void TestSecondaryFieldRules::individualTitle_data()
{
    // clang-format off
    QTest::addColumn<QString>("form");
    // As in the issue table, "" stands for a pass and also for the silent refusal of a closed
    // field; individualTitle() separates the two.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("filled"); // maturity, rate and period a new order takes

    // T1 is the complete title. Only a new order receives maturity, rate and period from it; the
    // modification and offer rows below expect the last column to be empty even when the rule
    // passes.
    QTest::newRow("found") << "numtit=T1" << "" << "31/12/2030 6.5 6";
    QTest::newRow("empty") << "numtit=" << "" << "";
    QTest::newRow("title already accepted") << "numtit=T1 disabled" << "" << "";
    // The issue has to be known first: without its rate type the rule cannot tell whether a rate
    // and a period are required. The value is kept because the title itself is not at fault.
    QTest::newRow("issue data missing") << "numtit=T1 tiptas=" << "Falta información de la emisión... Verifique" << "";
    QTest::newRow("not found") << "numtit=T9" << "Título de referencia no encontrado ...Verifique | cleared" << "";
    QTest::newRow("not found, revalidating") << "numtit=T9 revalidating" << "Título de referencia no encontrado ...Verifique" << "";
    QTest::newRow("no maturity") << "numtit=NODATE" << "El titulo de referencia no tiene fecha de vencimiento  ...Verifique | cleared" << "";
    // This title matures on the server's own day, 09/03/2026, and is refused: the maturity must be
    // strictly later.
    QTest::newRow("maturing today") << "numtit=TODAY"
                                    << "La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del "
                                       "sistema  ...Verifique | cleared"
                                    << "";
    QTest::newRow("no rate") << "numtit=NORATE" << "El titulo de referencia no tiene tasa vigente ...Verifique | cleared" << "";
    // Period "0" does exist in tmv_tpo_period, but it stands for no payment and is refused with
    // its own message. The "9" of the next row is missing from that table and gets a different
    // one.
    QTest::newRow("period 0") << "numtit=NOPERIOD" << "El titulo de referencia no tiene período de pago de intereses  ...Verifique | cleared" << "";
    QTest::newRow("unknown period")
        << "numtit=ODDPERIOD"
        << "El Período de pago de intereses del titulo de referencia es inválido  ...Verifique | cleared" << "";
    // With rate type D neither value is asked for, and both are returned as 0. The title's stored
    // period is 6, so the 0 shows that it is deliberately not taken over.
    QTest::newRow("discounted: no rate and no period asked") << "numtit=NORATE tiptas=D" << "" << "31/12/2030 0 0";
    // A modification compares instead of filling: maturity, rate and period on the form must equal
    // those of the title. The three rows that follow alter one of them each, and all keep the
    // typed number.
    QTest::newRow("modification agreeing") << "accion=M numtit=T1 vent=31/12/2030 tasvig=6.5 period=6" << "" << "";
    QTest::newRow("modification, other maturity")
        << "accion=M numtit=T1 vent=30/12/2030 tasvig=6.5 period=6"
        << "La fecha de vencimiento del titulo individual no coincide con la definida en el sistema ...Verifique" << "";
    // A difference of 0.000001 is enough to refuse, so the comparison must not be loosened to
    // fewer than six decimals.
    QTest::newRow("modification, other rate")
        << "accion=M numtit=T1 vent=31/12/2030 tasvig=6.500001 period=6"
        << "La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique" << "";
    QTest::newRow("modification, other period")
        << "accion=M numtit=T1 vent=31/12/2030 tasvig=6.5 period=3"
        << "El período de pago de interes del titulo individual no coincide con el definido en el sistema "
           "...Verifique"
        << "";
    QTest::newRow("modification of a discounted title: rate and period not compared")
        << "accion=M numtit=T1 tiptas=D vent=31/12/2030 tasvig=1 period=3" << "" << "";
    QTest::newRow("entry against an offer writes nothing") << "accion=C numtit=T1" << "" << "";
    // clang-format on
}

void TestSecondaryFieldRules::individualTitle()
{
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    QFETCH(QString, filled);
    SecondaryForm typed = newSale();
    typed.valorx = QStringLiteral("TINDT");
    // The flag is set by hand because the issue rule, which would set it in the window, is not run
    // here. Row changes come afterwards and may override it.
    typed.tIndv = 1;
    change(typed, form);
    const TitleOutcome outcome = validateIndividualTitle(typed, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    // The silent refusal of a closed title field: there must be a refusal and its text must be
    // empty, since described() alone would report a pass.
    if (!typed.titleFieldEnabled)
        QVERIFY(outcome.refusal && outcome.refusal->message.isEmpty());
    // Written in the form of the data column, for example "31/12/2030 6.5 6". No fill at all gives
    // an empty string, unlike a fill with zeros, which gives "31/12/2030 0 0".
    const QString fill = outcome.fill ? outcome.fill->maturity.toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                                            QString::number(outcome.fill->rate) + u' ' + outcome.fill->period
                                      : QString();
    QCOMPARE(fill, filled);
}

// ---- term --------------------------------------------------------------------------------------

void TestSecondaryFieldRules::term_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("refusal");
    // Whether the rule asks for the term to be marked as accepted. The rows expect it for new
    // normal orders that pass, and not for crosses, auctions, modifications or refusals.
    QTest::addColumn<bool>("mark");

    // Moves the T+0 cut-off to 10:00:00, just before the server time of 10:15:42, and so makes any
    // T+0 order late.
    const QString afterCutoff = QStringLiteral("UPDATE tqx_parametros SET tqx_parca1 = '10:00:00'");
    // T+2 from Monday 09/03 settles on Wednesday 11/03.
    const QString payment = QStringLiteral("INSERT INTO tqx_amortizacion VALUES ('BSEC', 'A', ?, '3')");
    const QString t0 = QStringLiteral("La oferta esta fuera de horario para negociar a T+0 ...Verifique | cleared");
    QTest::newRow("upper bound, new normal sale: marked") << "" << "plaord=3" << "" << true;
    QTest::newRow("above the range") << "" << "plaord=4" << "El plazo debe estar en el rango de [0 - 3] ...Verifique | cleared" << false;
    QTest::newRow("above the range, revalidating: kept") << "" << "plaord=4 revalidating" << "El plazo debe estar en el rango de [0 - 3] ...Verifique" << false;
    // A negative term passes without being marked; the range message would otherwise appear, as
    // its lower end is 0.
    QTest::newRow("negative: no check") << "" << "plaord=-1 modneg=P" << "" << false;
    // An accepted term is not examined again: 9 is far outside the range and still passes. Marking
    // it twice is not asked for either.
    QTest::newRow("already marked: no check") << "" << "plaord=9 accepted" << "" << false;
    // Settling on the maturity day itself is too late. T+2 from 09/03 is 11/03: a maturity of
    // 11/03 is refused, and 12/03 in the next row passes.
    QTest::newRow("settling on the issue's maturity")
        << "" << "plaord=2 venemi=11/03/2026"
        << "El plazo de liquidación excede la vigencia de la emisión ...Verifique | cleared" << false;
    QTest::newRow("maturing the day after") << "" << "plaord=2 venemi=12/03/2026" << "" << true;
    // For an individual title the maturity compared is the title's own, so the issue's is removed
    // here to prove it is not used.
    QTest::newRow("settling on the title's maturity")
        << "" << "plaord=2 tindv=1 vent=11/03/2026 venemi="
        << "El plazo de liquidación excede la vigencia del título individual ...Verifique | cleared" << false;
    // With neither maturity known, the maturity test is skipped but the search for an amortisation
    // still runs and finds the payment of 11/03.
    QTest::newRow("title without maturity: amortisation still")
        << payment << "plaord=2 tindv=1 venemi="
        << "El plazo de liquidación excede la fecha de la próxima amortización de la emisión ...Verifique | cleared"
        << false;
    QTest::newRow("amortisation on the settlement day")
        << payment << "plaord=2"
        << "El plazo de liquidación excede la fecha de la próxima amortización de la emisión ...Verifique | cleared"
        << false;
    // The payment of 11/03 is in the table and would block T+2, yet period 5 means it is not
    // searched for, so the order passes.
    QTest::newRow("amortisation period 5: not looked for") << payment << "plaord=2 peramo=5" << "" << true;
    // Both obstacles are present and neither applies: a share is not checked for amortisation, and
    // the cut-off concerns only T+0.
    QTest::newRow("a share at T+2: the range only") << payment + u';' + afterCutoff << "plaord=2 codmer=2" << "" << true;
    QTest::newRow("a share at T+0 after the cut-off") << afterCutoff << "plaord=0 codmer=2" << t0 << false;
    // Two sales escape the cut-off: this auction sale, and the new sale of an individual title
    // three rows below. The rows beside them change one thing each, the side or the action, and
    // are refused, which fixes how narrow the exemptions are.
    QTest::newRow("auction sale at T+0 after the cut-off") << afterCutoff << "plaord=0 modneg=R" << "" << false;
    QTest::newRow("auction buy at T+0 after the cut-off") << afterCutoff << "plaord=0 modneg=R tipord=C" << t0 << false;
    QTest::newRow("normal sale at T+0 after the cut-off") << afterCutoff << "plaord=0" << t0 << false;
    QTest::newRow("new sale of a title at T+0 after the cut-off") << afterCutoff << "plaord=0 tindv=1" << "" << true;
    QTest::newRow("title against an offer at T+0 after the cut-off") << afterCutoff << "plaord=0 tindv=1 accion=C" << t0 << false;
    // Also shows that a normal purchase is marked, not just a sale.
    QTest::newRow("T+0 before the cut-off") << "" << "plaord=0 tipord=C" << "" << true;
    QTest::newRow("cross: not marked") << "" << "plaord=2 tipord=* modneg=C" << "" << false;
    QTest::newRow("modification: not marked") << "" << "plaord=2 accion=M" << "" << false;
    // clang-format on
}

void TestSecondaryFieldRules::term()
{
    QFETCH(QString, fixture);
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    QFETCH(bool, mark);
    // The date fills the placeholder of the payment insert, 11/03/2026, where T+2 settles. Rows
    // without that insert pass the date along unused.
    execAll(fixture, {day(3, 11)});
    SecondaryForm typed = newSale();
    change(typed, form);
    const TermOutcome outcome = validateSecondaryTerm(typed, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    QCOMPARE(outcome.mark, mark);
}

// ---- validity ----------------------------------------------------------------------------------

void TestSecondaryFieldRules::validity_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("refusal");

    // Starts with a blank because it is appended to another change string; without it the date
    // would run into the value before it.
    const QString far = QStringLiteral(" venemi=30/06/2027");
    // Today is the earliest validity accepted; the day before is refused as past.
    QTest::newRow("today") << "" << "fecven=09/03/2026" << "";
    QTest::newRow("yesterday") << "" << "fecven=08/03/2026" << "La vigencia de la orden es inferior al dia de hoy  ...Verifique | cleared";
    QTest::newRow("holiday") << "" << "fecven=13/03/2026" << "La vigencia de la orden es día feriado ...Verifique | cleared";
    // 21/03 is both a holiday and a Saturday and gets the holiday message, so holidays are tested
    // before weekends.
    QTest::newRow("holiday on a Saturday") << "" << "fecven=21/03/2026" << "La vigencia de la orden es día feriado ...Verifique | cleared";
    QTest::newRow("Saturday") << "" << "fecven=14/03/2026" << "La vigencia de la orden es Sábado ...Verifique | cleared";
    QTest::newRow("Sunday") << "" << "fecven=15/03/2026" << "La vigencia de la orden es Domingo ...Verifique | cleared";
    QTest::newRow("Sunday, revalidating: kept") << "" << "fecven=15/03/2026 revalidating" << "La vigencia de la orden es Domingo ...Verifique";
    // Maturity Tuesday 17/03 at T+2: the latest validity is Wednesday 11/03, which settles on Monday
    // 16/03 (Friday is a holiday); Thursday would settle on the maturity itself.
    QTest::newRow("the maximum") << "" << "fecven=11/03/2026 plaord=2 venemi=17/03/2026" << "";
    QTest::newRow("the next business day")
        << "" << "fecven=12/03/2026 plaord=2 venemi=17/03/2026"
        << "La vigencia de la orden más el plazo de liquidación exceden la vigencia de la emisión ...Verifique | "
           "cleared";
    QTest::newRow("after the title's maximum")
        << "" << "fecven=12/03/2026 plaord=2 tindv=1 vent=17/03/2026 venemi="
        << "La vigencia de la orden más el plazo de liquidación exceden la vigencia del título individual "
           "...Verifique | cleared";
    // For a share the settlement is not held against a maturity: from 16/03, T+2 is 18/03, after
    // the 17/03 on the form, and the order still passes.
    QTest::newRow("a share: any business day") << "" << "fecven=16/03/2026 plaord=2 codmer=2 venemi=17/03/2026" << "";
    // From Monday 16/03, T+2 settles on 18/03. A payment on that day refuses the order; a payment
    // one day later, in the next row, leaves it alone.
    QTest::newRow("amortisation before the validity's settlement")
        << "INSERT INTO tqx_amortizacion VALUES ('BSEC', 'A', '2026-03-18', '3')"
        << QStringLiteral("fecven=16/03/2026 plaord=2") + far
        << "La vigencia de la orden más el plazo de liquidación excede la fecha de la próxima amortización de la "
           "emisión ...Verifique | cleared";
    QTest::newRow("amortisation after it")
        << "INSERT INTO tqx_amortizacion VALUES ('BSEC', 'A', '2026-03-19', '3')"
        << QStringLiteral("fecven=16/03/2026 plaord=2") + far << "";
    QTest::newRow("no maturity, no amortisation period") << "" << "fecven=16/03/2026 plaord=2 venemi= peramo=5" << "";
    // clang-format on
}

// The weekend is told by the day's number: the workstation writes day names in English here.
void TestSecondaryFieldRules::validity()
{
    QFETCH(QString, fixture);
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    // A default-constructed QLocale copies the current default, which is then replaced for the
    // duration of the rule.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    execAll(fixture);
    SecondaryForm typed = newSale();
    change(typed, form);
    const std::optional<Refusal> outcome = validateValidity(typed, *m_lookups);
    // Restored before the comparison on purpose: QCOMPARE returns from the function when it fails,
    // and English would then stay the default for the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(described(outcome), refusal);
}

// ---- price and amount --------------------------------------------------------------------------

void TestSecondaryFieldRules::price_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("refusal");
    // The cash value the rule wants written. "-" means it leaves the shown value alone, "0" that
    // it resets it; the rows here reset it whenever a refusal empties the price.
    QTest::addColumn<QString>("valtra");

    const QString band = QStringLiteral("Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique | cleared");
    // Two primary sales of the issue on the book, the cheaper at 98.5; one already traded at 97.
    const QString primary = QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_precio) VALUES (1, '2026-03-09', 'P', 'p', 'N', 'V', 'BSECA', 'F', "
        "'P', 98.75), (2, '2026-03-09', 'P', 'p', 'N', 'V', 'BSECA', 'F', 'P', 98.5), (3, '2026-03-09', 'E', 'p', "
        "'N', 'V', 'BSECA', 'F', 'P', 97)");
    // Both ends of the band belong to it: 97 and 99 pass, 96.999 does not.
    QTest::newRow("lower bound") << "" << "precio=97" << "" << "-";
    QTest::newRow("upper bound") << "" << "precio=99" << "" << "-";
    QTest::newRow("a thousandth below") << "" << "precio=96.999" << band << "0";
    QTest::newRow("below, revalidating: kept")
        << "" << "precio=96.999 revalidating"
        << "Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique" << "-";
    // Both bounds empty means no issue has been accepted yet, so any price passes. A band with
    // just an empty upper end, further down, is still applied and refuses everything.
    QTest::newRow("no issue yet: no band") << "" << "precio=150 prcmin= prcmax=" << "" << "-";
    // The band comes from the form, 1 to 2, and not from the 2 to 3 stored for the share. For a
    // share the message writes amounts in dollars instead of percentages.
    QTest::newRow("a share's band") << "" << "precio=3.5 codmer=2 prcmin=1 prcmax=2 valnom="
                                    << "Precio fuera de la banda de precios [$1.000000 - $2.000000] ...Verifique | "
                                       "cleared"
                                    << "0";
    // With 0 as upper bound no price can fit, so 98 is refused although it is above the lower
    // bound. The expected text is the usual one with its end replaced.
    QTest::newRow("band with an empty upper bound")
        << "" << "precio=98 prcmax=0"
        << QString(band).replace(QStringLiteral("99.000000%]"), QStringLiteral("0.000000%]")) << "0";
    // Lifting the band takes both conditions, an auction and the special flag; the next row has
    // the flag on a normal order and is refused.
    QTest::newRow("special auction outside the band") << "" << "precio=150 modneg=R opesp=1" << "" << "-";
    QTest::newRow("special normal order: still the band")
        << "" << "precio=150 opesp=1"
        << "Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique | cleared" << "0";
    QTest::newRow("at the primary price") << primary << "precio=98.5" << "" << "-";
    // The cap is the lowest pending primary sale, 98.5, so 98.6 is refused although it is below
    // the other one at 98.75 and inside the band. The order at 97 has state E and does not count,
    // or 98.5 would have been refused as well.
    QTest::newRow("above the primary price")
        << primary << "precio=98.6"
        << "No puede exceder el precio [98.500000%] disponible en mercado primario ...Verifique | cleared" << "0";
    // The special auction escapes the band but not the primary cap, so the two checks must stay
    // independent of each other.
    QTest::newRow("special auction: capped all the same")
        << primary << "precio=150 modneg=R opesp=1"
        << "No puede exceder el precio [98.500000%] disponible en mercado primario ...Verifique | cleared" << "0";
    // The cash value is price times amount: 5 x 20 = 100.00, exactly the auction minimum for
    // shares, which is enough. With 19 it is 95.00 and refused.
    QTest::newRow("share, auction, at the minimum") << "" << "codmer=2 modneg=R prcmin=2 prcmax=6 precio=5 valnom=20" << "" << "100.00";
    QTest::newRow("share, auction, below it")
        << "" << "codmer=2 modneg=R prcmin=2 prcmax=6 precio=5 valnom=19"
        << "El monto ingresado es menor al monto mínimo ($100.00) para remate ...Verifique | cleared" << "0";
    // Outside an auction the same 5 x 19 = 95.00 is only calculated and returned, with no minimum
    // applied.
    QTest::newRow("share, normal: cash only") << "" << "codmer=2 prcmin=2 prcmax=6 precio=5 valnom=19" << "" << "95.00";
    QTest::newRow("share, price emptied") << "" << "codmer=2 precio=" << "" << "0";
    // clang-format on
}

void TestSecondaryFieldRules::price()
{
    QFETCH(QString, fixture);
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    QFETCH(QString, valtra);
    execAll(fixture);
    SecondaryForm typed = newSale();
    change(typed, form);
    const FieldOutcome outcome = validateSecondaryPrice(typed, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    // An outcome that does not touch the cash value is shown as "-", so it cannot be confused with
    // one that sets it to "0".
    QCOMPARE(outcome.valtra.value_or(QStringLiteral("-")), valtra);
}

void TestSecondaryFieldRules::amount_data()
{
    // clang-format off
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("valtra");

    const QString notMultiple = QStringLiteral("El monto no es multiplo ...Verifique | cleared");
    // 2500 / 1000 = 2.5 is not whole, so it is refused; 3000 in the next row gives 3.
    QTest::newRow("not a multiple") << "mulneg=1000 monmin=1000 valnom=2500" << notMultiple << "0";
    QTest::newRow("a multiple") << "mulneg=1000 monmin=1000 valnom=3000" << "" << "-";
    // 500 is a whole multiple of 500 and gets past the first test, which leaves the minimum of
    // 1000 as the only reason to refuse.
    QTest::newRow("below the minimum") << "mulneg=500 monmin=1000 valnom=500" << "El monto es menor al monto mínimo ...Verifique | cleared" << "0";
    // Multiples may be fractions: 10.25 / 0.5 = 20.5 is refused, while 10.5 / 0.5 = 21 passes in
    // the next row. An integer remainder would get both wrong.
    QTest::newRow("a fraction of a multiple") << "mulneg=0.5 valnom=10.25" << notMultiple << "0";
    QTest::newRow("half a unit") << "mulneg=0.5 monmin=1 valnom=10.5" << "" << "-";
    // An empty multiple counts as not met. The case has to be caught before any division, since
    // there is nothing to divide by.
    QTest::newRow("no multiple yet: refused, not an error") << "mulneg= monmin= valnom=1000" << notMultiple << "0";
    QTest::newRow("no minimum: none asked") << "mulneg=1 monmin= valnom=1" << "" << "-";
    QTest::newRow("revalidating: kept") << "mulneg=1000 valnom=2500 revalidating" << "El monto no es multiplo ...Verifique" << "-";
    // Both flags together waive the multiple and the minimum, so an uneven amount like 12.34
    // passes even with a multiple of 0.
    QTest::newRow("title without minimum or multiple: exempt") << "tindv=1 nomul=1 mulneg=0 monmin=0 valnom=12.34" << "" << "-";
    // The exemption covers the issue's own minimum only; the market's auction minimum of 100,000
    // still applies. This refusal empties the amount but leaves the cash value alone, unlike the
    // multiple and minimum refusals above.
    QTest::newRow("exempt title in auction: the market minimum")
        << "tindv=1 nomul=1 mulneg=0 monmin=0 valnom=12.34 modneg=R"
        << "El monto ingresado es menor al monto mínimo ($100,000.00) para remate ...Verifique | cleared" << "-";
    // In the share market the title flags have no effect, and a multiple of 0 refuses the amount
    // as an empty one does.
    QTest::newRow("the same title as a share: not exempt") << "codmer=2 tindv=1 nomul=1 mulneg=0 valnom=12" << notMultiple << "0";
    // With a multiple of 0.01 and a minimum of 100, the amount 499.99 satisfies the issue and
    // fails only the 500 asked of a cross. The special flag in the next row lifts that.
    QTest::newRow("cross below its minimum")
        << "modneg=C mulneg=0.01 monmin=100 valnom=499.99"
        << "El monto ingresado es menor al monto mínimo ($500.00) para cruces ...Verifique | cleared" << "-";
    QTest::newRow("special cross") << "modneg=C mulneg=0.01 monmin=100 valnom=499.99 opesp=1" << "" << "-";
    QTest::newRow("share, auction, at the minimum") << "codmer=2 modneg=R mulneg=1 monmin=1 precio=5 valnom=20" << "" << "100.00";
    QTest::newRow("share, auction, below it")
        << "codmer=2 modneg=R mulneg=1 monmin=1 precio=5 valnom=19"
        << "El monto ingresado es menor al monto mínimo ($100.00) para remate ...Verifique | cleared" << "0";
    // Without a price there is no cash value to compare, so the auction minimum waits until the
    // price is entered; the price rule then makes the same comparison.
    QTest::newRow("share, no price yet") << "codmer=2 modneg=R mulneg=1 monmin=1 precio= valnom=19" << "" << "-";
    // An amount of 0 is no refusal; it just resets the cash value.
    QTest::newRow("share, amount 0") << "codmer=2 valnom=0" << "" << "0";
    // clang-format on
}

void TestSecondaryFieldRules::amount()
{
    QFETCH(QString, form);
    QFETCH(QString, refusal);
    QFETCH(QString, valtra);
    SecondaryForm typed = newSale();
    change(typed, form);
    // Takes no look-ups: the amount is judged from the form and the limits set in init(), so this
    // rule cannot fail because of a query.
    const FieldOutcome outcome = validateSecondaryAmount(typed);
    QCOMPARE(described(outcome.refusal), refusal);
    QCOMPARE(outcome.valtra.value_or(QStringLiteral("-")), valtra);
    QCOMPARE(m_user->messages->count(), 0);
}

// What the whole-order check reads again. BuscarMultiplo: an empty flag is its refusal, an
// individual title may have neither value. BuscarBandaPrecios: an empty bound is 0, no key no band.
void TestSecondaryFieldRules::readingsOfTheWholeOrderCheck()
{
    // Start values that no reading produces. The refused calls must leave them alone, which the
    // sum of 14 confirms before the first successful one overwrites them.
    QVariant multiple = 7, minimum = 7;
    QVERIFY(!BuscarMultiplo(*m_lookups, QStringLiteral("BSECA"), QVariant(), multiple, minimum));
    QVERIFY(!BuscarMultiplo(*m_lookups, QString(), 0, multiple, minimum));
    // The same title is refused with flag 0 and accepted with flag 1 below, where its two NULLs
    // are read as 0.
    QVERIFY(!BuscarMultiplo(*m_lookups, QStringLiteral("TINDT"), 0, multiple, minimum));
    QCOMPARE(multiple.toInt() + minimum.toInt(), 14);
    QVERIFY(BuscarMultiplo(*m_lookups, QStringLiteral("TINDT"), 1, multiple, minimum));
    QCOMPARE(multiple.toDouble() + minimum.toDouble(), 0.0);
    QVERIFY(BuscarMultiplo(*m_lookups, QStringLiteral("BSECA"), 0, multiple, minimum));
    QCOMPARE(multiple.toDouble(), 1000.0);

    // Negative start values show that a band not found leaves both outputs untouched: the sum is
    // still -2.
    double lower = -1, upper = -1;
    QCOMPARE(BuscarBandaPrecios(*m_connection, kCaption, QString(), lower, upper), Found::No);
    QCOMPARE(BuscarBandaPrecios(*m_connection, kCaption, QStringLiteral("NONE"), lower, upper), Found::No);
    QCOMPARE(lower + upper, -2.0);
    // This reading returns an empty upper bound as found, with 97 and 0, whereas the issue rule
    // refuses such a band. A caller has to look at the bounds as well as at the answer.
    exec(QStringLiteral("UPDATE tqx_banda_precios SET tqx_prcfin = NULL WHERE tqx_codtit = 'BSEC'"));
    QCOMPARE(BuscarBandaPrecios(*m_connection, kCaption, QStringLiteral("BSECA"), lower, upper), Found::Yes);
    QCOMPARE(QString::number(lower) + u' ' + QString::number(upper), QStringLiteral("97 0"));
    QCOMPARE(m_user->messages->count(), 0);
}

// ---- amortisation ------------------------------------------------------------------------------

// Two payments of BSEC A: Wednesday 18/03 and Saturday 21/03 (a holiday too), stored in either
// order. From Monday 09/03 at T+2 (Wednesday 11/03) neither falls in the secondary's window; from
// 16/03 at T+2 (18/03) the first does. A repo from 17/03 to Monday 23/03 holds both: the Saturday
// rolls over to the Monday it ends on, the Wednesday does not.
void TestSecondaryFieldRules::amortisationInItsFourForms_data()
{
    // clang-format off
    QTest::addColumn<int>("form");
    // The market and the parameter decide how the offer book form behaves: for market "R" it
    // searches only when the parameter is "S", as the two repo rows show.
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("parPA");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("found");

    // The forms travel through the data table as plain integers and are cast back when the
    // function is called.
    const int secondary = int(AmortisationForm::Secondary);
    const int offerBook = int(AmortisationForm::OfferBook);
    const int repo = int(AmortisationForm::Repo);
    const int transfer = int(AmortisationForm::RepoTransfer);
    // T+2 from 09/03 settles on 11/03, before both payments. From 16/03, in the next row, it
    // settles on 18/03, and a payment on the settlement day counts.
    QTest::newRow("secondary, settling before") << secondary << "O" << "N" << "BSECA" << day(3, 9) << QDate() << false;
    QTest::newRow("secondary, settling on the first") << secondary << "R" << "N" << "BSECA" << day(3, 16) << QDate() << true;
    QTest::newRow("offer book, primary and secondary market") << offerBook << "O" << "S" << "BSECA" << day(3, 16) << QDate() << true;
    QTest::newRow("offer book, repo without the parameter") << offerBook << "R" << "N" << "BSECA" << day(3, 17) << day(3, 23) << false;
    QTest::newRow("offer book, repo: the Wednesday counts") << offerBook << "R" << "S" << "BSECA" << day(3, 17) << day(3, 23) << true;
    QTest::newRow("repo: the Wednesday counts") << repo << "R" << "S" << "BSECA" << day(3, 17) << day(3, 23) << true;
    // Starting on the 19th leaves the Wednesday payment behind. The Saturday one moves to Monday
    // 23/03, which is the end date, and a payment on the end date does not count.
    QTest::newRow("repo from the Thursday: the Saturday rolls to the end") << repo << "R" << "S" << "BSECA" << day(3, 19) << day(3, 23) << false;
    // One day more and the same payment, moved to Monday 23/03, lies inside the repo and counts.
    QTest::newRow("repo to the Tuesday: the Saturday counts") << repo << "R" << "S" << "BSECA" << day(3, 19) << day(3, 24) << true;
    QTest::newRow("repo, no key") << repo << "R" << "S" << "" << day(3, 17) << day(3, 23) << false;
    QTest::newRow("transfer: the Wednesday counts") << transfer << "R" << "S" << "BSECA" << day(3, 17) << day(3, 23) << true;
    // clang-format on
}

void TestSecondaryFieldRules::amortisationInItsFourForms()
{
    QFETCH(int, form);
    QFETCH(QString, market);
    QFETCH(QString, parPA);
    QFETCH(QString, key);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, found);
    // Each row runs with the payments stored in both orders, so an answer that depended on which
    // payment the database returns first would fail in one of the two passes.
    for (const bool latestFirst : {false, true}) {
        // Empties the table between passes; otherwise the second would hold the payments of the
        // first as well and no longer test the reversed order.
        exec(QStringLiteral("DELETE FROM tqx_amortizacion"));
        const QList<QDate> payments =
            latestFirst ? QList<QDate>{day(3, 21), day(3, 18)} : QList<QDate>{day(3, 18), day(3, 21)};
        for (const QDate &payment : payments)
            exec(QStringLiteral("INSERT INTO tqx_amortizacion VALUES ('BSEC', 'A', ?, '3')"), {payment});
        // Filled by position: key, term of 2 days, start, end, the server's day, market and
        // parameter. The secondary rows leave the end date invalid, because their window is
        // derived from start and term.
        AmortisationWindow window{key, 2, start, end, kServerDate, market, parPA};
        const std::optional<bool> answer = Hay_Amortizacion(*m_connection, AmortisationForm(form), window);
        // An empty optional means the query failed, which is not the same as "no amortisation"; it
        // has to be ruled out before the answer is read.
        QVERIFY(answer);
        QCOMPARE(*answer, found);
    }
    QCOMPARE(m_user->messages->count(), 0);
}

// ---- the database's functions ------------------------------------------------------------------

// The same answers from the SQLite functions and their PL/pgSQL twins (DUD2_TEST_BACKEND).
void TestSecondaryFieldRules::databaseFunctions()
{
    // Asks the database itself for the day count. The third argument, when 1, counts one day more;
    // the fourth chooses the calendar.
    const auto days = [this](const QDate &from, const QDate &to, int last, int basis) {
        return m_user->database->scalar(QStringLiteral("SELECT dif_fecha(?, ?, ?, ?) FROM dual"),
                                        {from, to, last, basis});
    };
    // Basis 1 counts months of 30 days: 31 January is taken as the 30th, so up to 1 March it is 2
    // x 30 + (1 - 30) = 31.
    QCOMPARE(days(day(1, 31), day(3, 1), 0, 1).toInt(), 31);
    // Basis 2 counts real days: 28 in February and 1 in March give 29. The next line includes the
    // last day and gets 30.
    QCOMPARE(days(day(1, 31), day(3, 1), 0, 2).toInt(), 29);
    QCOMPARE(days(day(1, 31), day(3, 1), 1, 2).toInt(), 30);
    QCOMPARE(days(day(3, 9), day(3, 9, 2027), 0, 1).toInt(), 360);
    // Dates in the wrong order give a negative count, not an error and not 0.
    QCOMPARE(days(day(3, 9), day(3, 1), 0, 2).toInt(), -8);
    // An unknown basis, like the missing date in the next line, gives NULL, which a caller must
    // not read as 0 days.
    QVERIFY(days(day(3, 9), day(3, 1), 0, 3).isNull());
    QVERIFY(days(day(3, 9), QDate(), 0, 2).isNull());
    // The full form of the title look-up counts DV with it from the server's day.
    IndividualTitleRow title;
    QCOMPARE(SelectTituloIndividual(*m_connection, kCaption, QStringLiteral("TINDT"), QStringLiteral("T1"), 2, title),
             Found::Yes);
    // The count from 09/03/2026 to 31/12/2030 is in real days, 1758, one of them the 29 February
    // of 2028.
    QCOMPARE(title.days.toInt(), int(kServerDate.daysTo(day(12, 31, 2030))));

    const auto primary = [this] {
        return m_user->database->scalar(QStringLiteral("SELECT fqx_precio_primario(?) FROM dual"),
                                        {QStringLiteral("BSECA")});
    };
    // No primary sale on the book gives NULL, meaning no cap; a 0 would forbid every price.
    QVERIFY(primary().isNull());
    // Only the first order qualifies. Each of the others differs in one column, the market, the
    // side or the state, and is cheaper than 98.75, so if any of them were let in the lowest price
    // would give it away.
    exec(QStringLiteral(
        "INSERT INTO tqx_ordenes (tqx_numord, tqx_fecord, tqx_estado, tqx_codmer, tqx_modneg, tqx_tipord, "
        "tqx_valorx, tqx_rentax, tqx_codsec, tqx_precio) VALUES (1, '2026-03-09', 'P', 'p', 'N', 'V', 'BSECA', 'F', "
        "'P', 98.75), (2, '2026-03-09', 'P', 's', 'N', 'V', 'BSECA', 'F', 'P', 90), (3, '2026-03-09', 'P', 'p', 'N', "
        "'C', 'BSECA', 'F', 'P', 91), (4, '2026-03-09', 'E', 'p', 'N', 'V', 'BSECA', 'F', 'P', 92)"));
    QCOMPARE(primary().toDouble(), 98.75);
}

// ---- failures ----------------------------------------------------------------------------------

void TestSecondaryFieldRules::failedLookupsRefuse_data()
{
    // clang-format off
    QTest::addColumn<QString>("dropped");
    // The first column is completed to a DROP statement; the second picks the rule that depends on
    // the dropped object.
    QTest::addColumn<QString>("field");
    QTest::newRow("band") << "VIEW vqx_precios" << "issue";
    QTest::newRow("primary price") << "TABLE tqx_ordenes" << "price";
    QTest::newRow("individual title") << "TABLE tmv_tit_ind" << "title";
    QTest::newRow("amortisation") << "VIEW vqx_multiplo2" << "term";
    // clang-format on
}

// A query that fails is reported once by the error routine and refuses the value, keeping it:
// a failed look-up is never "no band", "no cap", "no amortisation".
void TestSecondaryFieldRules::failedLookupsRefuse()
{
    QFETCH(QString, dropped);
    QFETCH(QString, field);
    // PostgreSQL refuses to drop an object that others depend on unless CASCADE is given, and
    // SQLite does not know the word, so it is added for one of them only.
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    exec(QStringLiteral("DROP ") + dropped + (postgres ? QStringLiteral(" CASCADE") : QString()));
    SecondaryForm form = newSale();
    std::optional<Refusal> refusal;
    if (field == QLatin1String("issue")) {
        refusal = validateSecondaryIssue(form, *m_lookups).refusal;
    } else if (field == QLatin1String("price")) {
        // Must lie inside the band of 97 to 99, or the band would refuse first and the primary
        // price would not be looked up.
        form.precio = 98;
        refusal = validateSecondaryPrice(form, *m_lookups).refusal;
    } else if (field == QLatin1String("title")) {
        form.valorx = QStringLiteral("TINDT");
        form.numtit = QStringLiteral("T1");
        refusal = validateIndividualTitle(form, *m_lookups).refusal;
    } else {
        // A term within the range that settles well before the maturity, so the rule gets as far
        // as the amortisation query that is meant to fail.
        form.plaord = 2;
        refusal = validateSecondaryTerm(form, *m_lookups).refusal;
    }
    // There must be a refusal, yet without text and without emptying the field: the error routine
    // has already told the user, and the next checks make sure it did so exactly once.
    QVERIFY(refusal);
    QCOMPARE(described(refusal), QString());
    QCOMPARE(m_user->messages->count(), 1);
}

// ---- the window --------------------------------------------------------------------------------

// A new sale from the board: the typed issue is accepted and fills the window, a price outside the
// band is refused with its message, emptied, and keeps the focus; one inside passes.
void TestSecondaryFieldRules::windowRefusesATypedPrice()
{
    // Gives up the user and connection made by init(), because the desk below signs on a user of
    // its own.
    cleanup();
    testing::OrderDesk desk;
    desk.user.database->exec(QStringLiteral(
        "INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_coloca, tqx_f_emis, tqx_f_vent, "
        "tqx_tiptas, tqx_peramo, tqx_estado) VALUES ('BSEC', 'A', 'F', 'N', '2026-01-15', '2027-06-30', 'F', '5', "
        "'A')"));
    desk.user.database->exec(QStringLiteral("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie, tqx_minkav, "
                                            "tqx_mulkav) VALUES ('BSEC', 'A', 10000, 1000)"));
    desk.user.database->exec(QStringLiteral(
        "INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, tqx_prcfin) VALUES ('BSEC', 'A', 97, 99)"));
    // Both foreign-issue rights, held in globals that the window reads, where the rule tests set
    // them on the form.
    vaduru::gTitex1 = vaduru::gTitex2 = QStringLiteral("S");
    QPointer<FrmOBRIX110200> window = desk.open("1010002", "I", true, true);
    QVERIFY(window);
    // Keyboard focus works only in an active window, and activation arrives through the event
    // loop, hence the waiting form of the check.
    QTRY_VERIFY(window->isActiveWindow());
    window->VALORX->setFocus();
    // Typed in lower case and left with Tab, as a user would, so the field's own validation runs;
    // the block below shows the code in capitals.
    QTest::keyClicks(window->VALORX, QStringLiteral("bseca"));
    QTest::keyClick(window->VALORX, Qt::Key_Tab);
    QCOMPARE(desk.user.messages->texts(), QStringList());
    QCOMPARE(testing::valueOf(window, QStringLiteral("VALORX")) + u' ' +
                 testing::valueOf(window, QStringLiteral("PRCMIN")) + u' ' +
                 testing::valueOf(window, QStringLiteral("MULNEG")) + u' ' +
                 testing::valueOf(window, QStringLiteral("CODMER")) + u' ' +
                 testing::valueOf(window, QStringLiteral("PERAMO")),
             QStringLiteral("BSECA 97 1000 s 5"));
    // An accepted issue closes its own field, and the focus moves on to the term. The focus change
    // comes through the event loop and has to be waited for.
    QVERIFY(!window->VALORX->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->PLAORD));

    window->PRECIO->setFocus();
    // 99.5 is above the upper bound of 99. The message expected below is the plain one: " |
    // cleared" is only a mark added by described(), and the emptied field is checked directly.
    QTest::keyClicks(window->PRECIO, QStringLiteral("99.5"));
    QTest::keyClick(window->PRECIO, Qt::Key_Tab);
    QCOMPARE(desk.user.messages->texts(),
             QStringList{QStringLiteral("Precio fuera de la banda de precios [97.000000% - 99.000000%] ...Verifique")});
    QVERIFY(window->PRECIO->isNull());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->PRECIO));
    // The keys go into a field just emptied, so the result is 98.5 and not text appended to the
    // refused price. The message count staying at 1 shows that it passed.
    QTest::keyClicks(window->PRECIO, QStringLiteral("98.5"));
    QTest::keyClick(window->PRECIO, Qt::Key_Tab);
    QCOMPARE(desk.user.messages->texts().size(), 1);
    QTRY_VERIFY(QApplication::focusWidget() != window->PRECIO);
    // Closed while the desk that opened it still exists.
    delete window;
}

// The issue detail in place of the real one: it accepts a title maturing on 31/12/2030.
class AcceptingTitleDetail : public QDialog {
public:
    // Behaves like a user who accepts at once, so the window's modal call returns by itself.
    explicit AcceptingTitleDetail(QWidget *owner)
        : QDialog(owner)
    {
        // Captures the globals at construction, to show that the window had set mode, issue and
        // rate type before opening the detail: "I" + "TINDT" + "F".
        seenMode = vaduru::gModoDetalle + vaduru::OfertaSeleccionada.valorx + vaduru::OfertaSeleccionada.tiptas;
        // Put off until the event loop runs, that is, once the dialog is being executed; accepting
        // it in the constructor would come before the modal loop and not end it.
        QTimer::singleShot(0, this, [this] {
            // The owner is reached only through the receiver interface, in the order maturity,
            // period, rate. An owner without that interface gets nothing, and the dialog still
            // closes.
            if (auto *receiver = dynamic_cast<vaduru::IndividualTitleReceiver *>(parentWidget()))
                receiver->receiveIndividualTitle({day(12, 31, 2030), QStringLiteral("6"), 6.5});
            accept();
        });
    }
    // Static because the test does not hold the dialog, which the window creates and which is gone
    // by the time the value is read.
    static inline QString seenMode;
};

// An agreed-price sale: F9 in the counterparty lists the broker houses in force but the selling
// house, and the choice goes into the field; the selling house typed is refused. A sale of an
// individual title: the detail's characteristics close the title block and open the term.
void TestSecondaryFieldRules::houseListAndTitleDetailWriteIntoTheWindow()
{
    // As in the test before, the set-up from init() makes way for the desk's own user.
    cleanup();
    testing::OrderDesk desk;
    // Each added house tests one condition of the list: 02 meets them all, 03 is not in force and
    // 04 is of another institution type. The list is expected to hold 02 alone, so the selling
    // house 01 is left out too.
    desk.user.database->exec(QStringLiteral(
        "INSERT INTO tmv_casas (tmv_codcas, tmv_nomcor, tmv_nomcas, tmv_tipope, tmv_codtin, tmv_estado) VALUES "
        "('02', 'CASA2', 'Casa Dos', 'L', 'C', 'S'), ('03', 'CASA3', 'Casa Tres', 'L', 'C', 'N'), "
        "('04', 'BANCO', 'Banco', 'L', 'B', 'S')"));
    QPointer<FrmOBRIX110200> sale = desk.open("2700001", "I", true, true);
    QVERIFY(sale && !sale->CODCCP->isHidden());
    QStringList listed;
    // Runs in place of a user when the modal list opens: reads the second column of every row and
    // cancels, so nothing is chosen. The cast relies on the list being the only dialog opened
    // here.
    ui::setModalDriver([&](QDialog *dialog) {
        const ui::Grid *grid = static_cast<vaduru::frmListaValores *>(dialog)->GridEX1;
        for (int row = 0; row < grid->rowCount(); ++row)
            listed << grid->value(row, 1).toString();
        dialog->reject();
    });
    sale->ListaCasas();
    QCOMPARE(listed, QStringList{QStringLiteral("02")});
    // Removes the driver, which refers to the local list of codes and must not run for a later
    // dialog.
    ui::setModalDriver({});
    sale->CODCCP->setText(QStringLiteral("01"));
    QVERIFY(!sale->CODCCP_Validate());
    QCOMPARE(desk.user.messages->texts(),
             QStringList{QStringLiteral("No se permite colocar la casa que vende como contraparte ...Verifique")});
    QCOMPARE(sale->CODCCP->text(), QString());
    sale->CODCCP->setText(QStringLiteral("03"));
    // A house that exists but is not in force is refused when typed, just as the list leaves it
    // out. This is the second message counted at the end of the test.
    QVERIFY(!sale->CODCCP_Validate());
    sale->CODCCP->setText(QStringLiteral("02"));
    QVERIFY(sale->CODCCP_Validate() && sale->CODCCP->isAccepted());
    delete sale;

    desk.user.database->exec(QStringLiteral(
        "INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tipren, tqx_coloca, tqx_f_emis, tqx_tiptas, "
        "tqx_estado) VALUES ('TIND', 'T', 'F', 'N', '2026-01-15', 'F', 'A')"));
    // The row holds no minimum and no multiple, which makes the title exempt and gives the "11" of
    // the two flags below.
    desk.user.database->exec(
        QStringLiteral("INSERT INTO tqx_consolidado (tqx_codtit, tqx_cserie) VALUES ('TIND', 'T')"));
    desk.user.database->exec(QStringLiteral("INSERT INTO tqx_banda_precios (tqx_codtit, tqx_cserie, tqx_prcini, "
                                            "tqx_prcfin) VALUES ('TIND', 'T', 95, 105)"));
    vaduru::gTitex1 = vaduru::gTitex2 = QStringLiteral("S");
    // Makes the window open the accepting dialog under the real detail's name; it must be
    // registered before the button is clicked and is taken out right after.
    vaduru::setChildWindowsForTesting({vaduru::childWindow<AcceptingTitleDetail>(QStringLiteral("frmOBRIX120001"))});
    QPointer<FrmOBRIX110200> title = desk.open("1010002", "I", true, true);
    QVERIFY(title);
    title->VALORX->setText(QStringLiteral("TINDT"));
    QVERIFY(title->VALORX_Validate());
    // After the issue, the order waits for its title: the title number and detail button appear
    // while the term stays closed.
    QVERIFY(!title->NUMTIT->isHidden() && !title->cmdDetalle->isHidden() && !title->PLAORD->isEnabled());
    QVERIFY(!title->OptCVC[2]->isEnabled());
    QCOMPARE(testing::valueOf(title, QStringLiteral("T_INDV")) + testing::valueOf(title, QStringLiteral("NO_MUL")),
             QStringLiteral("11"));
    // The click returns only when the modal detail has closed, so the fields can be compared
    // straight away without waiting.
    title->cmdDetalle->click();
    vaduru::setChildWindowsForTesting({});
    QCOMPARE(AcceptingTitleDetail::seenMode, QStringLiteral("ITINDTF"));
    QCOMPARE(testing::valueOf(title, QStringLiteral("F_VENT")) + u' ' +
                 testing::valueOf(title, QStringLiteral("TASVIG")) + u' ' +
                 testing::valueOf(title, QStringLiteral("PERIOD")) + u' ' +
                 testing::valueOf(title, QStringLiteral("CodErrDetalle")),
             QStringLiteral("31/12/2030 6.5 6 1"));
    // The two blocks change places: the accepted title is closed against editing, and term, price
    // and amount open, though no title number was ever typed.
    QVERIFY(!title->NUMTIT->isEnabled() && !title->cmdDetalle->isEnabled());
    QVERIFY(title->PLAORD->isEnabled() && title->PRECIO->isEnabled() && title->VALNOM->isEnabled());
    // Both messages come from the counterparty refusals of houses 01 and 03; the title half of the
    // test must add none.
    QCOMPARE(desk.user.messages->texts().size(), 2);
    delete title;
}

// Supplies main() with an application object for the widgets. The moc include that follows is
// needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSecondaryFieldRules)
#include "tst_secondaryfieldrules.moc"
