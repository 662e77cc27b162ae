// The repo order window's field rules on a small exchange database. The server date is Monday
// 09/03/2026; Thursday 19/03 and Saturday 21/03 are holidays. REPOA (basis 1, maturing Tuesday
// 30/06) pays an amortisation on Wednesday 25/03, REPOS on Saturday 04/04; REPOM matures on
// Sunday 31/05; REPO2B (basis 2) matures in 2027 and pays nothing; TINDT is dealt in individual
// titles; ACCX and ACCY are shares of a category repos take and of one they do not.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "orders/repo/FrmObrix110000.h"
#include "orders/shared/orderlookups.h"
#include "orders/repo/repofieldrules.h"
#include "orders/shared/siderules.h"
#include "lookups/frmListaValores.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/orders/shared/ordersession.h"
#include "tests/session/signedonuser.h"

#include <QtTest>

using namespace orderrules;
using testing::kServerDate;
using namespace Qt::StringLiterals;

namespace {

// The same text goes to the connection, to both lookup objects and to the client lookups, and
// acceptedIssueFillsTheBlock() expects it back as the origin (tqx_orilog) of the event a blocked
// issue leaves. Changing it in one place only would break that comparison.
const QString kCaption = QStringLiteral("KAV - VIdadeviz -  Ingreso de Oferta");

// Month comes before day: day(3, 9) is 9 March 2026. The year is given only for dates outside
// 2026, as in day(3, 9, 2027).
QDate day(int month, int dayOfMonth, int year = 2026)
{
    return QDate(year, month, dayOfMonth);
}

// Data rows write an empty term as "", which must reach the rule as a null QVariant and not as 0:
// a null settlement is accepted, while "0" is below the range and refused. Text that is not a
// number would become 0, so rows hold digits, a sign or nothing.
QVariant numberOrNull(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value.toInt());
}

// "" when the rule passed, else its message and whether the field is emptied ("| cleared").
QString described(const std::optional<Refusal> &refusal)
{
    // A passed rule and a refusal with an empty message that keeps the field both come out as "".
    // Where the difference matters, as in failedLookupsRefuse(), the optional itself is checked
    // first.
    if (!refusal)
        return QString();
    // Without the suffix a refusal that keeps the field would look the same as one that empties
    // it, and the rows would check the wording alone.
    return refusal->message + (refusal->field == OnRefusal::Clear ? QStringLiteral(" | cleared") : QString());
}

} // namespace

// Checks the rules at two levels. Most tests fill a RepoForm by hand, call one validate function
// with m_lookups and compare the returned outcome; the window tests type into a real
// FrmObrix110000 and read its fields, its messages and the focus. Both levels work on the database
// and the vaduru globals that init() sets, so a test that needs other values changes them after
// init() and, for the window, before openWindow().
class TestRepoFields : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function and around every data row, so a
    // row may drop a table or change a global without spoiling the next one: init() signs on anew
    // and writes the values again.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its _data slot by name: repoDays() runs once for each row that
    // repoDays_data() adds. Renaming one without the other leaves the test without its rows.
    void repoDays_data();
    void repoDays();
    void settlementDays_data();
    void settlementDays();
    void termsUnderAnotherLanguage();

    void issue_data();
    void issue();
    void acceptedIssueFillsTheBlock();
    void title_data();
    void title();
    void titleLoadsAndCompares();

    void clients_data();
    void clients();
    void failedLookupsRefuse_data();
    void failedLookupsRefuse();

    void windowIssueAndTitle();
    void windowTerms();
    void windowClients_data();
    void windowClients();
    void sectorListFillsTheSideOfItsKey();

private:
    // Runs several statements separated by semicolons on the test database.
    void execAll(const QString &statements);
    // Kept out of init() because only the client and sector tests need clients. It must run before
    // the window or the client lookups ask for one.
    void addClients();
    // The window as the board (or the previous-offer administration) opens it, shown, its first
    // activation run.
    QPointer<FrmObrix110000> openWindow(const char *code, const char *side);
    // A buy of REPO2B that the issue rule accepts, with both terms left empty. Tests change only
    // the fields they are about, so a refusal can be traced to that change.
    RepoForm newBuy() const;

    // Each later object is built on earlier ones: the connection needs the signed-on user, the
    // shared lookups need the connection, and m_lookups is made from both. cleanup() releases them
    // in the opposite order.
    std::unique_ptr<testing::SignedOnUser> m_user;
    std::unique_ptr<vaduru::WindowConnection> m_connection;
    std::unique_ptr<DatabaseOrderLookups> m_shared;
    std::unique_ptr<RepoLookups> m_lookups;
    std::unique_ptr<testing::OrderSession> m_session;
};

namespace {

// Types into the field as the operator does and leaves it with Tab.
void typeAndLeave(QWidget *field, const QString &typed)
{
    // Nothing is emptied first, so a caller that replaces a value clears the field itself, as
    // windowTerms() does for PLALIQ. The Tab at the end matters as much as the text: leaving the
    // field is what makes the window judge it.
    field->setFocus();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

void TestRepoFields::init()
{
    using namespace vaduru;
    // The user comes first because execAll() works through its database.
    m_user = std::make_unique<testing::SignedOnUser>();
    // The server clock is fixed, so the dates and weekdays worked out in the rows hold on whatever
    // day the tests run. openWindow() gives its session the same time of day.
    gFechaServidor = QDateTime(kServerDate, QTime(10, 15, 42));
    // Settlement may be 1 to 3 days. The range messages quote these limits, so changing them also
    // changes the expected texts.
    gParT31 = 1, gParT32 = 3;
    // Repo days may be 1 to 120. windowClients() raises the upper limit to 400, as its repo of 361
    // days would otherwise be refused by the range.
    gParRA1 = 1, gParRA2 = 120;
    gParPA = QStringLiteral("S");
    // First session. After it the client's default account is filled only for a direct-client
    // sector, which the client tests reach by setting 2.
    gSesion = 1;
    gCasa = QStringLiteral("01");
    gNegAfp = QStringLiteral("S");
    // An issue is asked for by its code and series joined: 'REPO' and 'A' make REPOA, 'BONO' and
    // 'UN' make BONOUN. Each row differs in one point a rule looks at: VIEJOA has state 'I' where
    // the others have 'A', EXTI has 'I' in tqx_coloca, and TINDT, ACCX and ACCY have no maturity.
    // The titles of TINDT likewise miss one thing each: a date, a rate or a usable period.
    execAll(QStringLiteral(
        "INSERT INTO tmv_tpo_period (tmv_codtpe, tmv_destpe) VALUES ('0', 'Sin pago'), ('6', 'Semestral');"
        "INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, tqx_codcat, "
        "tqx_f_vent, tqx_tiptas, tqx_tipano, tqx_codemi, tqx_estado) VALUES "
        "('REPO', 'A', 'BE', 'N', 'F', NULL, '2026-06-30', 'F', 1, NULL, 'A'), "
        "('REPO2', 'B', 'OBL', 'N', 'F', NULL, '2027-03-09', 'F', 2, NULL, 'A'), "
        "('REPOS', 'A', 'BE', 'N', 'F', NULL, '2027-01-15', 'F', 1, NULL, 'A'), "
        "('REPOM', 'A', 'BE', 'N', 'F', NULL, '2026-05-31', 'F', 1, NULL, 'A'), "
        "('BONO', 'UN', 'BE', 'N', 'F', NULL, '2027-01-15', 'F', 1, NULL, 'A'), "
        "('EXT', 'I', 'BE', 'I', 'F', NULL, '2027-01-15', 'F', 1, NULL, 'A'), "
        "('VIEJO', 'A', 'BE', 'N', 'F', NULL, '2027-01-15', 'F', 1, NULL, 'I'), "
        "('TIND', 'T', 'PAG', 'N', 'F', NULL, NULL, 'F', 1, NULL, 'A'), "
        "('ACC', 'X', 'ACC', 'N', 'V', '012', NULL, NULL, NULL, NULL, 'A'), "
        "('ACC', 'Y', 'ACC', 'N', 'V', '005', NULL, NULL, NULL, NULL, 'A');"
        "INSERT INTO tmv_tit_ind (tmv_codtit, tmv_cserie, tmv_numtit, tmv_fecven, tmv_tasvig, tmv_period) VALUES "
        "('TIND', 'T', 'T1', '2026-05-29', 6.5, '6'), ('TIND', 'T', 'BASE', '2026-03-09', 6.5, '6'), "
        "('TIND', 'T', 'NEXT', '2026-03-10', 6.5, '6'), ('TIND', 'T', 'NODATE', NULL, 6.5, '6'), "
        "('TIND', 'T', 'NORATE', '2030-12-31', NULL, '6'), ('TIND', 'T', 'NOPERIOD', '2030-12-31', 6.5, '0'), "
        "('TIND', 'T', 'ODDPERIOD', '2030-12-31', 6.5, '9'), ('TIND', 'T', 'SUNDAY', '2026-05-31', 6.5, '6');"
        "INSERT INTO tqx_amortizacion (tqx_codtit, tqx_cserie, tqx_fecpam, tqx_peramo) VALUES "
        "('REPO', 'A', '2026-03-25', '6'), ('REPOS', 'A', '2026-04-04', '6');"
        "INSERT INTO tmv_d_feriados (tmv_fecdia, tmv_fecmes, tmv_fecano) VALUES (19, 3, 2026), (21, 3, 2026);"
        "INSERT INTO tqx_emision_blq (tqx_codtit, tqx_cserie, tqx_valorx, tqx_fecblq) VALUES "
        "('REPOS', 'A', 'REPOSA', NULL)"));
    // The connection opens only after the rows are in. If it fails, QVERIFY leaves init() here and
    // the lookups, which are built on it, are not made.
    m_connection = std::make_unique<WindowConnection>(kCaption);
    QVERIFY(m_connection->ConecVentana());
    m_shared = std::make_unique<DatabaseOrderLookups>(*m_connection, kCaption);
    m_lookups = std::make_unique<RepoLookups>(RepoLookups{*m_connection, *m_shared, kCaption, gCnnGeneral});
}

void TestRepoFields::cleanup()
{
    // The order is the reverse of building: the lookups go before the connection they were made
    // from, and the user with its database goes last.
    m_session.reset();
    m_lookups.reset();
    m_shared.reset();
    if (m_connection)
        m_connection->Form_Unload();
    // Form_Unload() runs first, while the object still exists; the pointer may be null when init()
    // did not get that far.
    m_connection.reset();
    m_user.reset();
}

void TestRepoFields::execAll(const QString &statements)
{
    // The split knows nothing of SQL quoting, so no literal in the statements may contain a
    // semicolon. Empty parts are skipped, which lets the last statement end with or without one.
    for (const QString &statement : statements.split(u';', Qt::SkipEmptyParts))
        m_user->database->exec(statement.trimmed());
}

RepoForm TestRepoFields::newBuy() const
{
    // The maturity and the year basis are copied by hand from the REPO2B row, because in these
    // tests no window fills them from the issue. A test that changes valorx has to change them too
    // where its rule reads them.
    RepoForm form;
    form.orderAction = QStringLiteral("I");
    form.baseDate = kServerDate;
    form.rights.titex1 = form.rights.titex2 = QStringLiteral("S");
    form.repAcc = QStringLiteral("S");
    form.tipord = QStringLiteral("C");
    form.valorx = QStringLiteral("REPO2B");
    form.yearBasis = 2;
    form.tiptas = QStringLiteral("F");
    form.issueMaturity = day(3, 9, 2027);
    return form;
}

// ---- terms -------------------------------------------------------------------------------------

void TestRepoFields::repoDays_data()
{
    // clang-format off
    QTest::addColumn<QString>("valorx");
    // The date the count starts from. Most rows use Monday 09/03/2026; the others move it to put a
    // weekend, a holiday or an amortisation inside the settlement.
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QString>("plaliq");
    QTest::addColumn<QString>("plaord");
    // The expected text is the message, then "| cleared" when the field is emptied, then the field
    // refused: "repo" or "settlement". A settlement out of range can be refused from here too, so
    // the field has to be checked.
    QTest::addColumn<QString>("refusal");
    // The calendar days that the settlement takes beyond its business days. Thursday 12/03 plus 2
    // business days is Monday 16/03, 4 calendar days later, which gives 4 - 2 = 2. -1 stands for
    // no value: the rule stopped before it counted the settlement.
    QTest::addColumn<int>("tdias");

    const QString range = QStringLiteral("Número de días a reportar debe estar en el rango de [1 - 120 ... Verifique "
                                         "| cleared repo");
    const QString saturday = QStringLiteral("La fecha de recompra de la oferta es Sábado ...Verifique | cleared repo");
    const QString sunday = QStringLiteral("La fecha de recompra de la oferta es Domingo ...Verifique | cleared repo");
    const QString holiday =
        QStringLiteral("La fecha de recompra de la oferta es día feriado ...Verifique | cleared repo");
    const QString amortised = QStringLiteral("Número de días a reportar excede la fecha de la próxima amortización de "
                                             "la emisión ...Verifique | cleared repo");
    const QDate monday = kServerDate;
    // Ranges: both bounds allowed; an empty or negative term is left to the whole-order check.
    QTest::newRow("RA lower bound") << "REPO2B" << monday << "1" << "1" << "" << 0;
    // A term out of range gives no tdias, so the limits are checked before any date is worked out.
    // The refusals for a weekend, a holiday, an amortisation or the maturity further down do carry
    // one.
    QTest::newRow("RA below") << "REPO2B" << monday << "1" << "0" << range << -1;
    // Settles on Tuesday 10/03; 120 days later is Wednesday 08/07, an ordinary day, so only the
    // limit is under test.
    QTest::newRow("RA upper bound") << "REPO2B" << monday << "1" << "120" << "" << 0;
    QTest::newRow("RA above") << "REPO2B" << monday << "1" << "121" << range << -1;
    // With no repo days there is no repurchase date to judge: the rule passes and returns no
    // tdias, although the settlement is filled in.
    QTest::newRow("no repo days") << "REPO2B" << monday << "1" << "" << "" << -1;
    QTest::newRow("negative repo days") << "REPO2B" << monday << "1" << "-2" << "" << -1;
    // When the repo days are being checked, a settlement out of range empties the settlement and
    // leaves the repo days. The settlement's own rule refuses the same value with another text and
    // keeps it; see settlementDays_data().
    QTest::newRow("T3 above, the settlement emptied")
        << "REPO2B" << monday << "4" << "10"
        << "El plazo de liquidación debe estar en el rango de [1 - 3] ...Verifique | cleared settlement" << -1;
    QTest::newRow("T3 below") << "REPO2B" << monday << "0" << "10"
                              << "El plazo de liquidación debe estar en el rango de [1 - 3] ...Verifique | cleared "
                                 "settlement"
                              << -1;
    // Monday plus 3 settles on Thursday 12/03, and 4 days later is Monday 16/03.
    QTest::newRow("T3 upper bound") << "REPO2B" << monday << "3" << "4" << "" << 0;
    // 09/03 plus 4 days is Friday 13/03. With a settlement of 1 the same 4 days end on Saturday
    // and are refused.
    QTest::newRow("no settlement: the base date plus the repo days") << "REPO2B" << monday << "" << "4" << "" << 0;
    // Monday + 1 settles on Tuesday; + 4 repo days: Saturday, + 5 Sunday, + 6 Monday.
    QTest::newRow("Saturday") << "REPO2B" << monday << "1" << "4" << saturday << 0;
    // The settlement counts business days but the repo days are calendar days, so a repurchase may
    // land on a weekend. It is then refused, not moved to the next business day.
    QTest::newRow("Sunday") << "REPO2B" << monday << "1" << "5" << sunday << 0;
    QTest::newRow("Monday after the weekend") << "REPO2B" << monday << "1" << "6" << "" << 0;
    // Thursday 12/03 + 2 business days spans the weekend: settles on Monday 16/03, + 7 Monday 23/03.
    QTest::newRow("settlement across the weekend") << "REPO2B" << day(3, 12) << "2" << "7" << "" << 2;
    // One day less than the row above: Monday 16/03 plus 6 is Sunday 22/03. The refusal still
    // carries the 2 extra days of the settlement.
    QTest::newRow("settlement across the weekend, Sunday") << "REPO2B" << day(3, 12) << "2" << "6" << sunday << 2;
    // Wednesday 18/03 + 1 business day skips Thursday's holiday: settles on Friday 20/03.
    QTest::newRow("settlement across a holiday") << "REPO2B" << day(3, 18) << "1" << "3" << "" << 1;
    // Tuesday 10/03 plus 9 is Thursday 19/03, a holiday on a weekday.
    QTest::newRow("repurchase on a holiday") << "REPO2B" << monday << "1" << "9" << holiday << 0;
    // Tuesday 10/03 plus 11 is Saturday 21/03, both a weekend day and a holiday. The holiday
    // message wins, so changing the order of the two checks would change what the operator reads.
    QTest::newRow("a holiday on a Saturday is a holiday") << "REPO2B" << monday << "1" << "11" << holiday << 0;
    // REPOA pays on Wednesday 25/03: inside the repo it refuses, on its last day it does not.
    QTest::newRow("amortisation inside the repo") << "REPOA" << monday << "1" << "16" << amortised << 0;
    // Tuesday 10/03 plus 15 is Wednesday 25/03, the payment date itself. The comparison is strict:
    // only a repurchase after the payment is refused.
    QTest::newRow("amortisation on the repurchase date") << "REPOA" << monday << "1" << "15" << "" << 0;
    // Monday 23/03 plus 3 settles on Thursday 26/03, a day after the payment of 25/03, and the
    // repo ends on Monday 30/03. It is refused all the same, so the payments are looked for from
    // the base date and not from the settlement date.
    QTest::newRow("amortisation before the settlement counts") << "REPOA" << day(3, 23) << "3" << "4" << amortised << 0;
    // REPOS pays on Saturday 04/04: a repurchase on Monday 06/04 absorbs it, Tuesday does not.
    QTest::newRow("weekend amortisation rolled into the repurchase") << "REPOSA" << monday << "1" << "27" << "" << 0;
    // Tuesday 10/03 plus 28 is Tuesday 07/04, one day after the Monday on which the Saturday
    // payment falls due.
    QTest::newRow("weekend amortisation inside the repo") << "REPOSA" << monday << "1" << "28" << amortised << 0;
    // REPOM matures on Sunday 31/05: Friday 29/05 and Monday 01/06 pass, Tuesday 02/06 does not.
    QTest::newRow("before the maturity") << "REPOMA" << monday << "1" << "80" << "" << 0;
    // Tuesday 10/03 plus 83 is Monday 01/06. The maturity on Sunday 31/05 counts as the next
    // business day, in the same way as a weekend amortisation.
    QTest::newRow("on the business day after a Sunday maturity") << "REPOMA" << monday << "1" << "83" << "" << 0;
    QTest::newRow("past the maturity")
        << "REPOMA" << monday << "1" << "84"
        << "Número de días a reportar excede la vigencia de la emisión ...Verifique | cleared repo" << 0;
    // The repo ends on 26/03, the date that is refused for REPOA. Without an issue there is no
    // payment to find and the form carries no maturity, so only the calendar checks remain.
    QTest::newRow("no issue: no amortisation, no maturity") << "" << monday << "1" << "16" << "" << 0;
    // clang-format on
}

void TestRepoFields::repoDays()
{
    QFETCH(QString, valorx);
    QFETCH(QDate, base);
    QFETCH(QString, plaliq);
    QFETCH(QString, plaord);
    QFETCH(QString, refusal);
    QFETCH(int, tdias);
    RepoForm form = newBuy();
    form.valorx = valorx;
    form.baseDate = base;
    // The rule takes the maturity from the form and the amortisations from the lookups. The
    // maturity therefore has to be set for the issues whose rows depend on it; the common date in
    // 2027 lies beyond every repo in the rows.
    form.issueMaturity = valorx == QLatin1String("REPOA")    ? day(6, 30)
                         : valorx == QLatin1String("REPOMA") ? day(5, 31)
                         : valorx.isEmpty()                  ? QDate()
                                                             : day(3, 9, 2027);
    form.plaliq = numberOrNull(plaliq);
    form.plaord = numberOrNull(plaord);
    const RepoDaysOutcome outcome = validateRepoDays(form, *m_lookups);
    const QString field =
        outcome.field == RepoTermField::Repo ? QStringLiteral(" repo") : QStringLiteral(" settlement");
    // The field is added only to a refusal; on a pass the outcome's field has no meaning for the
    // test.
    QCOMPARE(described(outcome.refusal) + (outcome.refusal ? field : QString()), refusal);
    QCOMPARE(outcome.tdias.value_or(-1), tdias);
    // The rule only returns its refusal. Showing it is left to the window, so a message here would
    // mean the operator sees it twice.
    QCOMPARE(m_user->messages->count(), 0);
}

void TestRepoFields::settlementDays_data()
{
    // clang-format off
    QTest::addColumn<QString>("plaliq");
    QTest::addColumn<QString>("plaord");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("tdias");
    // What the second check, on the repo days, gave: "not run" when it was not asked for, "" when
    // it passed, otherwise its refusal.
    QTest::addColumn<QString>("repoDays");

    const QString range = QStringLiteral("El plazo debe estar en el rango de [1 - 3] ...Verifique");
    // An accepted settlement does not call the repo rule while the repo days are empty.
    QTest::newRow("lower bound") << "1" << "" << "" << 0 << "not run";
    // This row starts on Thursday 12/03: 3 business days settle on Tuesday 17/03, 5 calendar days
    // later, hence 5 - 3 = 2.
    QTest::newRow("upper bound, across the weekend") << "3" << "" << "" << 2 << "not run";
    // The repo days are filled in here, yet they are not judged: with the settlement refused there
    // is no date to count them from.
    QTest::newRow("below: kept") << "0" << "6" << range << -1 << "not run";
    QTest::newRow("above: kept") << "4" << "6" << range << -1 << "not run";
    // Emptying the settlement is accepted without a count, and the repo days are not looked at
    // again.
    QTest::newRow("empty") << "" << "6" << "" << -1 << "not run";
    // Tuesday 10/03 plus 6 is Monday 16/03, so the second check passes.
    QTest::newRow("repo days checked again") << "1" << "6" << "" << 0 << "";
    // Friday 13/03 is a business day here; 3 settlement days from Monday settle on Thursday 12/03,
    // and 2 repo days then end on Saturday.
    QTest::newRow("repo days refused on the new settlement") << "3" << "2" << "" << 0 << "La fecha de recompra de la oferta es Sábado ...Verifique | cleared";
    // clang-format on
}

void TestRepoFields::settlementDays()
{
    QFETCH(QString, plaliq);
    QFETCH(QString, plaord);
    QFETCH(QString, refusal);
    QFETCH(int, tdias);
    QFETCH(QString, repoDays);
    RepoForm form = newBuy();
    // Only the "upper bound, across the weekend" row has a settlement of 3 and no repo days; the
    // other rows start on the Monday.
    form.baseDate = plaliq == QLatin1String("3") && plaord.isEmpty() ? day(3, 12) : kServerDate;
    form.plaliq = numberOrNull(plaliq);
    form.plaord = numberOrNull(plaord);
    const SettlementOutcome outcome = validateSettlementDays(form, *m_lookups);
    // The two refusals are separate: when the repo days fail on the new settlement date, the
    // settlement is still accepted and keeps its tdias.
    QCOMPARE(described(outcome.refusal), refusal);
    if (outcome.refusal)
        QCOMPARE(outcome.refusal->field, OnRefusal::Keep);
    QCOMPARE(outcome.tdias.value_or(-1), tdias);
    QCOMPARE(outcome.repoDays ? described(outcome.repoDays->refusal) : QStringLiteral("not run"), repoDays);
}

// The weekend is the day's number: under a German or a French workstation the Saturday and the
// Sunday are found as under a Spanish one, and an ordinary day is not taken for either.
void TestRepoFields::termsUnderAnotherLanguage()
{
    // A default-constructed QLocale copies the present default. It is taken before the loop
    // changes that default, so that it can be put back at the end.
    const QLocale before;
    for (const QLocale &language : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French),
                                    QLocale(QLocale::Spanish, QLocale::Spain)}) {
        QLocale::setDefault(language);
        RepoForm form = newBuy();
        // Settles on Tuesday 10/03, so 4, 5 and 6 repo days end on Saturday 14/03, Sunday 15/03
        // and Monday 16/03.
        form.plaliq = 1;
        for (const auto &[days, message] :
             {std::pair{4, "La fecha de recompra de la oferta es Sábado ...Verifique"},
              std::pair{5, "La fecha de recompra de la oferta es Domingo ...Verifique"}, std::pair{6, ""}}) {
            form.plaord = days;
            const RepoDaysOutcome outcome = validateRepoDays(form, *m_lookups);
            // The Spanish message is expected under each of the languages: its day name is fixed
            // text and is not formatted by the locale.
            QCOMPARE(outcome.refusal ? outcome.refusal->message : QString(), QString::fromUtf8(message));
        }
    }
    QLocale::setDefault(before);
}

// ---- issue -------------------------------------------------------------------------------------

void TestRepoFields::issue_data()
{
    // clang-format off
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("valorx");
    QTest::addColumn<QString>("refusal");

    const QString notFound = QStringLiteral("Emisión no encontrada. Presione F9 para Lista de Valores. | cleared");
    QTest::newRow("accepted") << "" << "REPO2B" << "";
    // The code comes back in capitals, so the caller has to take outcome.valorx in place of what
    // was typed.
    QTest::newRow("lower case") << "valorx=repo2b" << "REPO2B" << "";
    QTest::newRow("a bare code completed") << "valorx=bono" << "BONOUN" << "";
    // The row exists, but with state 'I'. It is answered as not found, without a message of its
    // own.
    QTest::newRow("not in force") << "valorx=VIEJOA" << "" << notFound;
    // When the whole order is checked again the code stays on the screen and the message no longer
    // offers the F9 list.
    QTest::newRow("not found, revalidating: kept") << "valorx=VIEJOA revalidating" << "VIEJOA" << "Emisión no encontrada ...Verifique";
    QTest::newRow("shares of a repo category") << "valorx=ACCX" << "ACCX" << "";
    // Category '005' against the '012' of ACCX. The category is treated as part of the search, so
    // the operator is told that the issue was not found and not that it is forbidden.
    QTest::newRow("shares of another category: not found") << "valorx=ACCY" << "" << notFound;
    QTest::newRow("shares without the right")
        << "valorx=ACCX repacc=N" << ""
        << "La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique  | cleared";
    // Both rights are missing and one message is given: the agent's right, titex2, takes
    // precedence over the house's right, titex1.
    QTest::newRow("foreign, neither right: the agent's")
        << "valorx=EXTI titex1=N titex2=N" << ""
        << "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique | cleared";
    QTest::newRow("foreign, the house's")
        << "valorx=EXTI titex1=N" << ""
        << "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique | cleared";
    // REPOSA is in force and would be found; the block refuses it afterwards. The attempt is also
    // logged, which acceptedIssueFillsTheBlock() checks.
    QTest::newRow("blocked") << "valorx=REPOSA" << "" << "La emisión seleccionada se encuentra bloqueada por el administrador | cleared";
    QTest::newRow("blocked, revalidating: kept") << "valorx=REPOSA revalidating" << "REPOSA"
                                                 << "La emisión seleccionada se encuentra bloqueada por el "
                                                    "administrador";
    // VIEJOA would be refused if it were looked up, so a pass shows that an issue accepted earlier
    // is not looked up again.
    QTest::newRow("accepted already: nothing asked") << "accepted valorx=VIEJOA" << "VIEJOA" << "";
    // clang-format on
}

void TestRepoFields::issue()
{
    QFETCH(QString, form);
    QFETCH(QString, valorx);
    QFETCH(QString, refusal);
    RepoForm typed = newBuy();
    for (const QString &change : form.split(u' ', Qt::SkipEmptyParts)) {
        // Everything after the first "=", or "" when there is none, as for the bare words. A value
        // cannot contain a space, since the list is split on it.
        const QString value = change.section(u'=', 1);
        if (change.startsWith(QLatin1String("valorx=")))
            typed.valorx = value;
        else if (change == QLatin1String("revalidating"))
            typed.revalidating = true;
        else if (change == QLatin1String("accepted"))
            typed.issueAccepted = true;
        else if (change.startsWith(QLatin1String("repacc=")))
            typed.repAcc = value;
        else if (change.startsWith(QLatin1String("titex1=")))
            typed.rights.titex1 = value;
        else if (change.startsWith(QLatin1String("titex2=")))
            typed.rights.titex2 = value;
    }
    const RepoIssueOutcome outcome = validateRepoIssue(typed, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    const bool cleared = outcome.refusal && outcome.refusal->field == OnRefusal::Clear;
    // After an emptying refusal the outcome's code is not read, because the field will be blank
    // whatever it holds.
    QCOMPARE(cleared ? QString() : outcome.valorx, valorx);
    // An issue that was already accepted passes without being accepted anew, so the caller does
    // not fill the block a second time.
    QCOMPARE(outcome.accepted, refusal.isEmpty() && !typed.issueAccepted);
}

// The block the accepted issue fills: DV on the issue's year basis, T_INDV for an issue without
// maturity, the title row for a sale only; and the blocked issue's warning row.
void TestRepoFields::acceptedIssueFillsTheBlock()
{
    RepoForm form = newBuy();
    form.valorx = QStringLiteral("REPOA");
    RepoIssueOutcome outcome = validateRepoIssue(form, *m_lookups);
    QVERIFY(outcome.accepted);
    // 30/360 from 09/03 to 30/06: 3 months and 21 days.
    QCOMPARE(outcome.issue.daysToMaturity, 111);
    // Basis 1 counts months of 30 days: the same span is 113 days on the calendar, so 111 also
    // proves the basis was used.
    QCOMPARE(outcome.issue.yearBasis, 1);
    QCOMPARE(outcome.issue.data.codtit + u'|' + outcome.issue.data.cserie + u'|' + outcome.issue.data.tiptit + u'|' +
                 outcome.issue.data.tipren.toString() + u'|' + outcome.issue.tiptas,
             QStringLiteral("REPO|A|BE|F|F"));
    QCOMPARE(outcome.issue.data.maturityDate, day(6, 30));
    QCOMPARE(outcome.issue.individualTitle, 0);

    form.valorx = QStringLiteral("REPO2B");
    // Basis 2 counts calendar days: 09/03/2026 to 09/03/2027 is 365, where months of 30 days would
    // give 360.
    QCOMPARE(validateRepoIssue(form, *m_lookups).issue.daysToMaturity, 365);
    form.valorx = QStringLiteral("ACCX");
    // Shares have no maturity, so there is nothing to count and the days are 0.
    QCOMPARE(validateRepoIssue(form, *m_lookups).issue.daysToMaturity, 0);

    form.valorx = QStringLiteral("TINDT");
    outcome = validateRepoIssue(form, *m_lookups);
    QCOMPARE(outcome.issue.individualTitle, 1);
    QVERIFY(!outcome.showTitleRow);
    // A buy hides the title row, while a sale ("V") and a cross ("*"), which includes a sale, show
    // it. The issue is the same each time; only the side changes.
    for (const char *side : {"V", "*"}) {
        form.tipord = QString::fromLatin1(side);
        QVERIFY(validateRepoIssue(form, *m_lookups).showTitleRow);
    }

    // The reload of the whole-order check fills without a message, and finds nothing for no key.
    RepoIssue reloaded;
    // An empty key is answered with No and not with a failure, so an order without an issue can be
    // reloaded quietly.
    QCOMPARE(CargarEmision(*m_lookups, QString(), reloaded), Found::No);
    QCOMPARE(CargarEmision(*m_lookups, QStringLiteral("TINDT"), reloaded), Found::Yes);
    QCOMPARE(reloaded.individualTitle, 1);

    form.valorx = QStringLiteral("REPOSA");
    // The outcome is dropped on purpose: only the event row that the rule writes itself matters
    // here.
    validateRepoIssue(form, *m_lookups);
    db::Recordset events = m_user->events(0);
    // Exactly one row, so the accepted issues validated above have left none in this list.
    QCOMPARE(events.recordCount(), 1);
    events.moveFirst();
    QCOMPARE(events.text(QStringLiteral("tqx_tiplog")), QStringLiteral("2"));
    QCOMPARE(events.text(QStringLiteral("tqx_orilog")), kCaption);
    QCOMPARE(events.text(QStringLiteral("tqx_suceso")),
             QStringLiteral("Se intento ingresar la emisión REPOSA y se encuentra bloqueada por el administrador"));
}

// ---- reference title ---------------------------------------------------------------------------

void TestRepoFields::title_data()
{
    // clang-format off
    QTest::addColumn<QString>("numtit");
    // Changes to the form that title() builds, a sale of TINDT on basis 1 with rate type F and no
    // repo days.
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("accepted") << "T1" << "" << "";
    // Without a year basis or a rate type the title cannot be judged, and the gap lies in the
    // issue. The number is therefore kept, unlike in most of the refusals below.
    QTest::newRow("no year basis") << "T1" << "basis=0" << "Falta información de la emisión... Verifique";
    QTest::newRow("no rate type") << "T1" << "tiptas=" << "Falta información de la emisión... Verifique";
    QTest::newRow("not found") << "T9" << "" << "Título de referencia no encontrado ...Verifique | cleared";
    QTest::newRow("not found, revalidating: kept") << "T9" << "revalidating" << "Título de referencia no encontrado ...Verifique";
    QTest::newRow("no maturity") << "NODATE" << "" << "El titulo de referencia no tiene fecha de vencimiento  ...Verifique | cleared";
    QTest::newRow("maturing on the base date")
        << "BASE" << ""
        << "La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  ...Verifique | "
           "cleared";
    // The maturity must be later than the base date: 09/03 itself is refused and 10/03 is enough.
    QTest::newRow("maturing the day after") << "NEXT" << "" << "";
    QTest::newRow("no rate") << "NORATE" << "" << "El titulo de referencia no tiene tasa vigente ...Verifique | cleared";
    // Period '0' has its own row in tmv_tpo_period, but it means no payment, so it is refused as
    // missing. Period '9' in the next row is not in that table and gets the message for an invalid
    // one.
    QTest::newRow("period 0") << "NOPERIOD" << "" << "El titulo de referencia no tiene período de pago de intereses  ...Verifique | cleared";
    QTest::newRow("unknown period") << "ODDPERIOD" << "" << "El Período de pago de intereses del titulo de referencia es inválido  ...Verifique | cleared";
    // The title that is refused under rate type F passes as discounted. titleLoadsAndCompares()
    // shows that such a title loads rate 0 and period 0.
    QTest::newRow("discounted: no rate needed") << "NORATE" << "tiptas=D" << "";
    // The title's end: the base date plus the repo days, on the maturity or the business day after.
    QTest::newRow("repo ends on the maturity") << "T1" << "plaord=81" << "";
    QTest::newRow("repo ends past the maturity")
        << "T1" << "plaord=82"
        << "Número de días a reportar excede la vigencia del título individual ...Verifique | cleared";
    // 09/03 plus 84 is Monday 01/06, the business day after the maturity on Sunday 31/05.
    QTest::newRow("repo ends on the Monday after a Sunday maturity") << "SUNDAY" << "plaord=84" << "";
    // T9 does not exist, so a pass shows that the accepted title was not looked up.
    QTest::newRow("accepted already: nothing asked") << "T9" << "accepted" << "";
    // clang-format on
}

void TestRepoFields::title()
{
    QFETCH(QString, numtit);
    QFETCH(QString, changes);
    QFETCH(QString, refusal);
    RepoForm form = newBuy();
    form.tipord = QStringLiteral("V");
    form.valorx = QStringLiteral("TINDT");
    form.yearBasis = 1;
    // Set by hand, as is the year basis, because the issue rule that would fill the block is not
    // run here.
    form.individualTitle = 1;
    form.numtit = numtit;
    for (const QString &change : changes.split(u' ', Qt::SkipEmptyParts)) {
        const QString value = change.section(u'=', 1);
        if (change.startsWith(QLatin1String("basis=")))
            form.yearBasis = value.toInt();
        else if (change.startsWith(QLatin1String("tiptas=")))
            form.tiptas = value;
        else if (change.startsWith(QLatin1String("plaord=")))
            form.plaord = value.toInt();
        else if (change == QLatin1String("revalidating"))
            form.revalidating = true;
        else if (change == QLatin1String("accepted"))
            form.titleAccepted = true;
    }
    const RepoTitleOutcome outcome = validateRepoTitle(form, *m_lookups);
    QCOMPARE(described(outcome.refusal), refusal);
    // The data to load comes only with a title judged now and accepted. For one accepted before,
    // the screen is left as it is.
    QCOMPARE(bool(outcome.fill), refusal.isEmpty() && !form.titleAccepted);
}

// A new entry, and a maturity previous offer being modified, load the title; a modification of an
// order compares the screen with the title table and keeps the number on a difference.
void TestRepoFields::titleLoadsAndCompares()
{
    RepoForm form = newBuy();
    form.tipord = QStringLiteral("V");
    form.valorx = QStringLiteral("TINDT");
    form.yearBasis = 1;
    form.individualTitle = 1;
    form.numtit = QStringLiteral("T1");
    RepoTitleOutcome outcome = validateRepoTitle(form, *m_lookups);
    QVERIFY(outcome.fill);
    QCOMPARE(outcome.fill->maturity, day(5, 29));
    QCOMPARE(outcome.fill->rate, 6.5);
    QCOMPARE(outcome.fill->period, QStringLiteral("6"));
    // Months of 30 days again, 2 months and 20 days. The repo days are compared on the calendar,
    // where the same span is 81, so the two counts must not be exchanged.
    QCOMPARE(outcome.fill->dv.value_or(-1), 80); // 30/360 from 09/03 to 29/05

    form.tiptas = QStringLiteral("D");
    outcome = validateRepoTitle(form, *m_lookups);
    // T1 has rate 6.5 and period 6, but a discounted issue loads neither: both come back as 0.
    QCOMPARE(QString::number(outcome.fill->rate) + u' ' + outcome.fill->period, QStringLiteral("0 0"));
    form.tiptas = QStringLiteral("F");

    // From here the form is an order being modified, and the three fields hold what the screen
    // shows, equal to the row of T1.
    form.orderAction = QStringLiteral("M");
    form.titleMaturity = day(5, 29);
    form.tasvig = 6.5;
    form.period = QStringLiteral("6");
    outcome = validateRepoTitle(form, *m_lookups);
    QVERIFY(!outcome.refusal && !outcome.fill);
    // Nothing is loaded when the screen agrees, but the days to maturity are still worked out and
    // returned in the outcome itself.
    QCOMPARE(outcome.dv.value_or(-1), 80);
    for (const auto &[change, message] :
         {std::pair{"fvent", "La fecha de vencimiento del titulo individual no coincide con la definida en el sistema "
                             "...Verifique"},
          std::pair{"tasvig", "La tasa vigente del titulo individual no coincide con la definida en el sistema "
                              "...Verifique"},
          std::pair{"period", "El período de pago de interes del titulo individual no coincide con el definido en el "
                              "sistema ...Verifique"}}) {
        // A fresh copy for each case, so one difference is tested at a time and the message can
        // come only from that field.
        RepoForm changed = form;
        if (QLatin1String(change) == QLatin1String("fvent"))
            changed.titleMaturity = day(5, 28);
        else if (QLatin1String(change) == QLatin1String("tasvig"))
            changed.tasvig = 6.25;
        else
            changed.period = QString();
        // An emptied period counts as a difference, whereas an empty maturity or rate, tested
        // below, does not.
        outcome = validateRepoTitle(changed, *m_lookups);
        QCOMPARE(described(outcome.refusal), QString::fromUtf8(message));
        // On a difference no days are returned, so the caller has nothing to overwrite DV with.
        QVERIFY(!outcome.dv);
    }
    // An empty maturity or rate on the screen compares as no difference.
    RepoForm empty = form;
    empty.titleMaturity = QDate();
    empty.tasvig = QVariant();
    QVERIFY(!validateRepoTitle(empty, *m_lookups).refusal);

    // A previous offer generated at maturity loads again whatever the screen shows.
    form.previousOffer = true;
    form.tiptra = QStringLiteral("V");
    // Rate 1 differs from the 6.5 of T1 and would be refused by the comparison, so a fill proves
    // that the title was loaded instead.
    form.tasvig = 1;
    QVERIFY(validateRepoTitle(form, *m_lookups).fill);

    IndividualTitleFields fields;
    // An empty title number finds nothing and is not a failure, as with CargarEmision() and an
    // empty issue.
    QCOMPARE(CargarTituloIndividual(*m_lookups, QStringLiteral("TINDT"), 1, QString(), QStringLiteral("F"), fields),
             Found::No);
    QCOMPARE(CargarTituloIndividual(*m_lookups, QStringLiteral("TINDT"), 1, QStringLiteral("T1"), QStringLiteral("F"),
                                    fields),
             Found::Yes);
    QCOMPARE(fields.dv.value_or(-1), 80);
}

// ---- clients -----------------------------------------------------------------------------------

void TestRepoFields::clients_data()
{
    // clang-format off
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("refusal");
    // Sector, the three account fields and the commission, or "none" when no default account is
    // filled.
    QTest::addColumn<QString>("filled");

    QTest::newRow("first session: the default repo account") << 1 << "010002" << "" << "02 01 2 02 0.29";
    // Sector 02 is marked as direct client ('S' in tmv_clidir) and 06 is not ('N'). That mark
    // decides the second session.
    QTest::newRow("second session: a direct-client sector") << 2 << "010002" << "" << "02 01 2 02 0.29";
    QTest::newRow("first session: any sector") << 1 << "010006" << "" << "06 01 7 01 0.49";
    // Not a refusal: the client is valid, only no account is filled, and the operator has to give
    // the rest.
    QTest::newRow("second session: not a direct-client sector, no default account") << 2 << "010006" << "" << "none";
    // clang-format on
}

// The repo window's configuration of the shared client rules: the default account of the repo
// market ("r" or "R"), narrowed to direct-client sectors after the first session.
void TestRepoFields::clients()
{
    QFETCH(int, session);
    QFETCH(QString, client);
    QFETCH(QString, refusal);
    QFETCH(QString, filled);
    addClients();
    vaduru::gSesion = qint16(session);
    const SideRules rules = repoSideRules();
    // The market is asked for as "r", yet the commission of 010006 is stored under "R" and is
    // found too.
    DatabaseClientLookups lookups(*m_connection, rules, vaduru::gCasa, QStringLiteral("r"), kCaption);
    SideContext context;
    context.tipord = QStringLiteral("C");
    context.house = vaduru::gCasa;
    context.negAfp = vaduru::gNegAfp;
    SideFields fields;
    fields.codcli = client;
    const ClientOutcome outcome = validateClient(context, fields, Side::Seller, lookups, rules);
    QCOMPARE(described(outcome.refusal), refusal);
    const QString fill = outcome.fill
                             ? outcome.fill->sector.toString() + u' ' + outcome.fill->ctacli.toString() + u' ' +
                                   outcome.fill->ctacod.toString() + u' ' + outcome.fill->ctatcu.toString() + u' ' +
                                   QString::number(outcome.commission.toDouble())
                             : QStringLiteral("none");
    QCOMPARE(fill, filled);
}

void TestRepoFields::addClients()
{
    // The commission expected is the one in tqx_comccc. tqx_comccv holds another figure (0.34 or
    // 0.54), so reading the wrong column shows.
    execAll(QStringLiteral(
        "INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES ('01', 'Propia', 'S'), "
        "('02', 'Cartera', 'S'), ('06', 'Juridicas', 'N');"
        "INSERT INTO tmv_tipo_merca (tmv_codmer, tmv_nommer) VALUES ('r', 'Reporto'), ('R', 'Reporto'), ('s', "
        "'Secundario');"
        "INSERT INTO tqx_inform_cli (tqx_codcas, tqx_codcli, tqx_codclb) VALUES ('01', '010002', '02'), "
        "('01', '010006', '06');"
        "INSERT INTO tqx_cuenta_cli (tqx_codcas, tqx_codcli, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_ctadef) VALUES "
        "('01', '010002', '01', 2, '02', 'S'), ('01', '010006', '01', 7, '01', 'S');"
        "INSERT INTO tqx_comisi_cli (tqx_codcli, tqx_codmer, tqx_comccc, tqx_comccv) VALUES "
        "('010002', 'r', 0.29, 0.34), ('010006', 'R', 0.49, 0.54)"));
}

// ---- failures ----------------------------------------------------------------------------------

void TestRepoFields::failedLookupsRefuse_data()
{
    // clang-format off
    QTest::addColumn<QString>("dropped");
    // Which rule is run after the drop. "holidays of the repo days" and "amortisation" take the
    // same path and differ only in what is missing.
    QTest::addColumn<QString>("field");
    QTest::newRow("issue") << "VIEW vqx_tit_esp" << "issue";
    QTest::newRow("blocked issue") << "TABLE tqx_emision_blq" << "issue";
    QTest::newRow("individual title") << "TABLE tmv_tit_ind" << "title";
    QTest::newRow("interest period") << "TABLE tmv_tpo_period" << "title";
    QTest::newRow("holidays of the repo days") << "TABLE tmv_d_feriados" << "repo days";
    QTest::newRow("holidays of the settlement") << "TABLE tmv_d_feriados" << "settlement";
    QTest::newRow("amortisation") << "VIEW vqx_amortiza" << "repo days";
    // clang-format on
}

// A query that fails is reported once and refuses the value, keeping it: a repurchase date is
// never judged on holidays or amortisations that could not be read.
void TestRepoFields::failedLookupsRefuse()
{
    QFETCH(QString, dropped);
    QFETCH(QString, field);
    const bool postgres = testing::TestDatabase::backend() == config::Backend::Postgres;
    // PostgreSQL does not drop a table that views depend on unless told to with CASCADE.
    m_user->database->exec(QStringLiteral("DROP ") + dropped + (postgres ? QStringLiteral(" CASCADE") : QString()));
    RepoForm form = newBuy();
    std::optional<Refusal> refusal;
    if (field == QLatin1String("issue")) {
        refusal = validateRepoIssue(form, *m_lookups).refusal;
    } else if (field == QLatin1String("title")) {
        form.valorx = QStringLiteral("TINDT");
        form.tipord = QStringLiteral("V");
        form.yearBasis = 1;
        // With its tables in place T1 is accepted, so the refusal can come only from the query
        // that failed.
        form.numtit = QStringLiteral("T1");
        refusal = validateRepoTitle(form, *m_lookups).refusal;
    } else if (field == QLatin1String("settlement")) {
        // No repo days, so the holidays are needed only to count the settlement.
        form.plaliq = 2;
        refusal = validateSettlementDays(form, *m_lookups).refusal;
    } else {
        form.valorx = QStringLiteral("REPOA");
        form.plaliq = 1;
        // Ends on Monday 16/03, before the payment of 25/03 and no holiday. With the tables in
        // place it passes, so the refusal comes from the failed query alone.
        form.plaord = 6;
        refusal = validateRepoDays(form, *m_lookups).refusal;
    }
    QVERIFY(refusal);
    // The refusal carries no text and keeps the field. The lookup has already shown its own
    // message, the one counted below, and a second one would only repeat it.
    QCOMPARE(described(refusal), QString());
    QCOMPARE(m_user->messages->count(), 1);
}

// ---- the window --------------------------------------------------------------------------------

QPointer<FrmObrix110000> TestRepoFields::openWindow(const char *code, const char *side)
{
    using namespace vaduru;
    // The session is made before the globals below are set, and the window after them: its
    // constructor takes no arguments, so the option code, the action and the side reach it through
    // these globals alone.
    m_session = std::make_unique<testing::OrderSession>(*m_user, QTime(10, 15, 42),
                                                        HouseAccount{QStringLiteral("01"), 9, QStringLiteral("01")});
    gTipoMercado = QStringLiteral("R");
    gTitex1 = gTitex2 = gRepAcc = QStringLiteral("S");
    CodigoOpcion = QString::fromLatin1(code);
    AccionOrden = QStringLiteral("I");
    OfertaSeleccionada.tipord = QString::fromLatin1(side);
    QPointer<FrmObrix110000> window = new FrmObrix110000();
    window->show();
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // window that is not exposed is only warned about. The callers check the pointer.
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the repo window was not exposed");
    // The first activation has to be over before a test types, or its work could still change the
    // fields afterwards.
    testing::waitForFirstActivation(window);
    return window;
}

// A previous offer's sale: the typed issue is completed and fills the block, its individual title
// row opens, the title loads; the first edit of the title empties its data but DV, the first edit
// of the issue empties the whole issue.
void TestRepoFields::windowIssueAndTitle()
{
    QPointer<FrmObrix110000> window = openWindow("1300002", "V");
    QVERIFY(window);
    // Typed in small letters to see the window write back the code as the rule returns it.
    typeAndLeave(window->VALORX, QStringLiteral("tindt"));
    QCOMPARE(m_user->messages->texts(), QStringList());
    QCOMPARE(window->VALORX->text(), QStringLiteral("TINDT"));
    QVERIFY(window->VALORX->isAccepted());
    // Reads the named fields in the order given and joins them with "|", so an empty field still
    // keeps its place in the expected text.
    const auto values = [&](const char *names) {
        QStringList shown;
        for (const QString &name : QString::fromLatin1(names).split(u' '))
            shown << testing::valueOf(window, name);
        return shown.join(u'|');
    };
    QCOMPARE(values("CODTIT CSERIE TIPTIT CODTVA RENTAX TIPANO TIPTAS T_INDV"), QStringLiteral("TIND|T|PAG|F|F|1|F|1"));
    // Visible because the issue is dealt in individual titles and the order is a sale; on a buy
    // the row stays hidden.
    QVERIFY(!window->NUMTIT->isHidden());

    typeAndLeave(window->NUMTIT, QStringLiteral("T1"));
    QCOMPARE(m_user->messages->texts(), QStringList());
    QCOMPARE(window->F_VENT->date(), day(5, 29));
    QCOMPARE(values("TASVIG PERIOD DV"), QStringLiteral("6.5|6|80"));
    QVERIFY(window->NUMTIT->isAccepted());

    window->NUMTIT->setFocus();
    QTest::keyClicks(window->NUMTIT, QStringLiteral("X"));
    QVERIFY(!window->NUMTIT->isAccepted());
    QVERIFY(!window->F_VENT->date().isValid());
    // The typed X does not remain either: the number is expected empty. DV keeps its 80.
    QCOMPARE(values("NUMTIT TASVIG PERIOD DV"), QStringLiteral("|0|0|80"));

    window->VALORX->setFocus();
    QTest::keyClicks(window->VALORX, QStringLiteral("X"));
    QVERIFY(!window->VALORX->isAccepted());
    // This time DV goes to 0 as well, since the maturity belonged to the issue that was given up.
    // The title row closes with it.
    QCOMPARE(values("VALORX CODTIT CSERIE DV T_INDV TIPANO CODEMI PERIOD"), QStringLiteral("|||0|0|0|0|0"));
    QVERIFY(window->NUMTIT->isHidden());
    delete window;
}

// The repo days refused on a Saturday are emptied and keep the focus; a settlement accepted later
// judges the repo days again on the new settlement date, and their refusal lets the focus go on.
void TestRepoFields::windowTerms()
{
    QPointer<FrmObrix110000> window = openWindow("1010002", "C");
    QVERIFY(window);
    // The window opens with a settlement of 1, that is Tuesday 10/03, so the 4 repo days typed
    // next end on Saturday 14/03.
    QCOMPARE(testing::valueOf(window, QStringLiteral("PLALIQ")), QStringLiteral("1"));
    typeAndLeave(window->VALORX, QStringLiteral("repo2b"));
    typeAndLeave(window->PLAORD, QStringLiteral("4"));
    QCOMPARE(m_user->messages->texts(),
             QStringList{QStringLiteral("La fecha de recompra de la oferta es Sábado ...Verifique")});
    QVERIFY(window->PLAORD->isNull());
    // QTRY keeps the event loop running until the focus is back in the field, as it need not be
    // there at once after the Tab.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->PLAORD));

    // Ends on Thursday 12/03 and passes; the count stays at the one message from before.
    typeAndLeave(window->PLAORD, QStringLiteral("2"));
    QCOMPARE(m_user->messages->count(), 1);
    // A value the rule cannot give here, so that the 0 expected below must have been written by
    // the settlement check.
    window->Tdias = 9;
    window->PLALIQ->setFocus();
    // The field still holds 1; it is emptied so that the 3 typed next is the whole value.
    window->PLALIQ->clear();
    typeAndLeave(window->PLALIQ, QStringLiteral("3"));
    QCOMPARE(m_user->messages->texts().value(1),
             QStringLiteral("La fecha de recompra de la oferta es Sábado ...Verifique"));
    QCOMPARE(testing::valueOf(window, QStringLiteral("PLALIQ")), QStringLiteral("3"));
    // Settling on Thursday 12/03, the 2 repo days now end on Saturday. They are emptied although
    // the operator was in the other field, and the settlement of 3 is kept.
    QVERIFY(window->PLAORD->isNull());
    QCOMPARE(window->Tdias, qint16(0));
    QTRY_VERIFY(QApplication::focusWidget() != window->PLALIQ);
    delete window;
}

void TestRepoFields::windowClients_data()
{
    // clang-format off
    QTest::addColumn<int>("session");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("filled");

    QTest::newRow("first session: the default account") << 1 << "" << "010006" << "" << "06|01|7|01|0.49";
    // The expected text begins with an empty sector. CTACLI shows 01 even though no account was
    // filled.
    QTest::newRow("second session: no direct client, no default account") << 2 << "" << "010006" << "" << "|01||";
    QTest::newRow("second session: a direct client") << 2 << "" << "010002" << "" << "02|01|2|02|0.29";
    // REPL1A matures on 10/03/2027: 12 months of 30 days and 1 day make 361, one more than the 360
    // of basis 1.
    QTest::newRow("portfolio buyer, 361 days on basis 1")
        << 1 << "repl1a" << "010002"
        << "La Cuenta de Admon de Cartera no puede adquirir titulos mayores a 360 días ...Verifique" << "|01||";
    // The same client and nearly the same maturity, 09/03/2027, but 365 calendar days are just the
    // year of basis 2.
    QTest::newRow("portfolio buyer, 365 days on basis 2") << 1 << "repl2a" << "010002" << "" << "02|01|2|02|0.29";
    // clang-format on
}

// A buy from the board: the client's default repo account fills and locks the side, after the
// first session only for a direct-client sector; a portfolio-management buyer may not take an
// issue beyond the year of its basis, while a repo of 361 days is within the repo days.
void TestRepoFields::windowClients()
{
    QFETCH(int, session);
    QFETCH(QString, issue);
    QFETCH(QString, client);
    QFETCH(QString, message);
    QFETCH(QString, filled);
    addClients();
    execAll(QStringLiteral("INSERT INTO tqx_emisiones (tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, "
                           "tqx_f_vent, tqx_tiptas, tqx_tipano, tqx_estado) VALUES "
                           "('REPL1', 'A', 'BE', 'N', 'F', '2027-03-10', 'F', 1, 'A'), "
                           "('REPL2', 'A', 'BE', 'N', 'F', '2027-03-09', 'F', 2, 'A')"));
    vaduru::gSesion = qint16(session);
    // Allows settlement on the base date. From 09/03/2026 the 361 repo days end on Friday
    // 05/03/2027; settling a day later they would end on a Saturday and be refused. Both limits
    // are set before the window opens.
    vaduru::gParT31 = 0;
    vaduru::gParRA2 = 400;
    QPointer<FrmObrix110000> window = openWindow("1010002", "C");
    QVERIFY(window);
    if (!issue.isEmpty()) {
        typeAndLeave(window->VALORX, issue);
        QVERIFY(window->VALORX->isAccepted());
        QCOMPARE(testing::valueOf(window, QStringLiteral("DV")), issue.startsWith(u"repl1"_s) ? u"361"_s : u"365"_s);
        typeAndLeave(window->PLAORD, QStringLiteral("361")); // Friday 05/03/2027
        // The term is still there, so the repo itself was accepted and a later message can only
        // concern the client.
        QCOMPARE(testing::valueOf(window, QStringLiteral("PLAORD")), QStringLiteral("361"));
    }
    typeAndLeave(window->CODCLI, client);
    QCOMPARE(m_user->messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QStringList shown;
    for (const char *name : {"CODSEC", "CTACLI", "CTACOD", "CTATCU", "COMCCB"})
        shown << testing::valueOf(window, QString::fromLatin1(name));
    // Only as much as the row states is compared. For "|01||" that covers CODSEC, CTACLI and an
    // empty CTACOD, and leaves CTATCU and COMCCB open.
    QCOMPARE(shown.join(u'|').left(filled.size()), filled);
    // A filled side starts with its sector code, 02 or 06; an unfilled one starts with the
    // separator.
    const bool accepted = filled.startsWith(u'0');
    QCOMPARE(window->CODCLI->isAccepted(), accepted);
    // The sector is locked when the account was filled and stays open when the operator still has
    // to give it.
    QCOMPARE(window->CODSEC->isEnabled(), !accepted);
    // Only a refusal empties the code. A client without a default account stays in the field but
    // is not marked as accepted.
    QCOMPARE(window->CODCLI->text(), message.isEmpty() ? client : QString());
    if (!message.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->CODCLI));
    delete window;
}

// F9 in a sector field of a cross lists the sectors the window may use (after the first session
// the direct-client ones, never "03") and writes the choice into the field of that side only.
void TestRepoFields::sectorListFillsTheSideOfItsKey()
{
    addClients();
    execAll(
        QStringLiteral("INSERT INTO tmv_clientes (tmv_codcli, tmv_nomcli, tmv_clidir) VALUES ('03', 'Bolsa', 'S')"));
    vaduru::gSesion = 2;
    QPointer<FrmObrix110000> window = openWindow("1010002", "*");
    // A visible CODSE1 confirms that the cross shows a sector field for each side before the keys
    // are sent.
    QVERIFY(window && !window->CODSE1->isHidden());
    QStringList listed;
    // The list is modal and would hold the test inside the key click, so the driver answers it
    // from within: it notes the codes in column 1, selects the second row, "02", and accepts it.
    ui::setModalDriver([&](QDialog *dialog) {
        auto *list = static_cast<vaduru::frmListaValores *>(dialog);
        // Emptied each time, so the list compared at the end is the one opened from CODSEC, the
        // second field.
        listed.clear();
        for (int row = 0; row < list->GridEX1->rowCount(); ++row)
            listed << list->GridEX1->value(row, 1).toString();
        list->GridEX1->setCurrentRow(1);
        list->SeleccionarItem();
    });
    for (QWidget *field : {static_cast<QWidget *>(window->CODSE1), static_cast<QWidget *>(window->CODSEC)}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F9);
    }
    // Removed before the comparisons, which may leave the function: the driver refers to local
    // variables that would then no longer exist.
    ui::setModalDriver({});
    QCOMPARE(listed, (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
    QCOMPARE(window->CODSE1->text() + u'|' + window->CODSEC->text(), QStringLiteral("02|02"));
    // Read after both keys, so it shows the side of the last one, pressed in CODSEC.
    QCOMPARE(vaduru::gLadoSector, qint16(1));
    // Choosing a sector must not turn the cross into a buy or a sale.
    QVERIFY(window->OptCruzada->isChecked());
    delete window;
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestRepoFields)
#include "tst_repofields.moc"
