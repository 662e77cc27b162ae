// The transfer of the previous offers: the check before a mark (a table, one row a check, on a
// fake set of look-ups), the order record of each offer, and the window: its three modes, the
// marks on two connections, mark all and unmark all, and the transfer walk with a refusal.

#include "core/marketparameters.h"
#include "core/vaduru.h"
#include "offers/FrmObrix520000.h"
#include "offers/previoustransferrecord.h"
#include "offers/previoustransferrules.h"
#include "platform/base/messagebox.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/grid.h"
#include "tests/orders/shared/ordersession.h"
#include "tests/support/gridprobe.h"

#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vaduru;
using namespace vaduru::prevoffer;
using namespace Qt::Literals::StringLiterals;
using orderrules::Found;
using testing::SignedOnUser;

namespace {

// 09/03/2026 in the texts expected below. Terms count from it: 5 gives Saturday 14/03, 6 gives
// Sunday 15/03 and 7 gives Monday 16/03, so another date would change what the weekend, holiday
// and maturity rows prove.
const QDate kToday = testing::kServerDate; // a Monday
const QString kCaption = u"KAV - Traslado de Ofertas Previas"_s;

// Every look-up answers as a passing offer needs, until a case changes it.
struct FakeLookups : TransferLookups {
    // The answers have three outcomes: Found tells Yes, No and Failed apart, and the optionals use
    // nullopt for a look-up that failed. Cases need both a "no" and a failure, because the check
    // gives a text for the first and none for the second.
    Found lock = Found::Yes;
    LockState state;
    Found issueFound = Found::Yes;
    orderrules::RepoIssue issueRow;
    QStringList missingIssues;
    std::optional<bool> blocked = false;
    // Counts the calls of logBlockedIssue(), so that a test can tell how often a check reported a
    // blocked issue.
    int blockedLogs = 0;
    Found titleFound = Found::Yes;
    orderrules::IndividualTitleRow title;
    std::optional<bool> period = true;
    QStringList missingSectors;
    std::optional<bool> sectorAnswer = true;
    QList<QDate> holidays;
    std::optional<bool> amortises = false;

    FakeLookups()
    {
        issueRow.data.coloca = u"L"_s;
        issueRow.data.tipren = u"F"_s;
        issueRow.data.maturityDate = QDate(2027, 1, 4);
        // The year basis picks the limit for portfolio accounts: the rows below meet 360 days with
        // 1 and 365 with 2, while 0 counts as missing data.
        issueRow.yearBasis = 1;
        issueRow.tiptas = u"V"_s;
        issueRow.daysToMaturity = 300;
        title.fecven = QDate(2026, 12, 31);
        title.tasvig = 6.5;
        title.period = u"6"_s;
        // 297 days is the distance from 09/03/2026 to the maturity of 31/12/2026. Cases that move
        // fecven leave this count alone, so only the rows about portfolio accounts depend on it.
        title.days = 297;
    }
    Found lockState(const OfferKey &, LockState &out) override
    {
        out = state;
        // The lock's name is derived here from its type, so a case fills in only the type and the
        // user and leaves the third member of LockState empty.
        out.nomblo = lockName(state.tipblo);
        return lock;
    }
    Found issue(const QString &key, orderrules::RepoIssue &out) override
    {
        // The row is handed out even when the answer is No or Failed; the caller has to go by the
        // return value. A key in missingIssues answers No whatever issueFound says, which lets one
        // offer of several fail.
        out = issueRow;
        return missingIssues.contains(key) ? Found::No : issueFound;
    }
    std::optional<bool> issueBlocked(const QString &) override { return blocked; }
    void logBlockedIssue(const QString &) override { ++blockedLogs; }
    Found individualTitle(const QString &, int, const QString &, orderrules::IndividualTitleRow &out) override
    {
        out = title;
        return titleFound;
    }
    std::optional<bool> periodExists(const QString &) override { return period; }
    std::optional<bool> sectorExists(const QString &code) override
    {
        // An empty sectorAnswer makes every sector look-up fail. Otherwise only missingSectors
        // decides, so a sector is known unless a case lists it; the value held in sectorAnswer is
        // not passed on.
        if (!sectorAnswer)
            return std::nullopt;
        return !missingSectors.contains(code);
    }
    // No non-business days in any span, so terms and maturities in the table can be counted in
    // plain calendar days.
    std::optional<int> nonBusinessDays(const QDate &, int) override { return 0; }
    std::optional<bool> holiday(const QDate &day) override { return holidays.contains(day); }
    std::optional<int> daysToBusinessDay(const QDate &day) override
    {
        // Days to move forward to reach Monday from a weekend, 0 on a weekday. The holidays list
        // is not consulted, so a holiday does not shift a maturity here.
        return day.dayOfWeek() == Qt::Saturday ? 2 : day.dayOfWeek() == Qt::Sunday ? 1 : 0;
    }
    std::optional<bool> amortisation(const orderrules::AmortisationWindow &) override { return amortises; }
};

// A cross on an individual title, both sides own account, repurchase on Monday 16/03/2026.
TransferRow passingRow()
{
    // The plain columns hold the seller and the c_ columns the buyer. Maturity, rate and period
    // must equal the title in FakeLookups, since the check compares them; a case that changes one
    // side alone gets the "no coincide" refusal.
    return {{u"tqx_numord"_s, 3050},
            {u"tqx_fecord"_s, kToday},
            {u"tqx_codmie"_s, u"OPER1"_s},
            {u"tqx_tipord"_s, u"*"_s},
            {u"tqx_fecven"_s, kToday},
            {u"tqx_valorx"_s, u"REPOA"_s},
            {u"tqx_codtit"_s, u"REPO"_s},
            {u"tqx_cserie"_s, u"A"_s},
            {u"tqx_t_indv"_s, 1},
            {u"tqx_titref"_s, u"T77"_s},
            {u"tqx_f_vent"_s, QDate(2026, 12, 31)},
            {u"tqx_tasvig"_s, 6.5},
            {u"tqx_period"_s, u"6"_s},
            {u"tqx_valnom"_s, 1000.0},
            {u"tqx_rendim"_s, 5.4},
            {u"tqx_plaord"_s, 7},
            {u"tqx_plaliq"_s, 0},
            {u"tqx_codclb"_s, u"01"_s},
            {u"tqx_ctacli"_s, u"01"_s},
            {u"tqx_ctacod"_s, 1},
            {u"tqx_ctatcu"_s, u"01"_s},
            {u"tqx_c_dclb"_s, u"01"_s},
            {u"tqx_c_acli"_s, u"01"_s},
            {u"tqx_c_acod"_s, 2},
            {u"tqx_c_atcu"_s, u"01"_s}};
}

TransferSettings passingSettings()
{
    TransferSettings s;
    // Sets all seven permissions to "S"; a case then withdraws a single one with "N", so the
    // refusal can be traced to it.
    s.opeGar = s.titex1 = s.titex2 = s.repAcc = s.negAfp = s.parPA = s.parCas = u"S"_s;
    s.operatorCode = u"OPER1"_s;
    s.house = u"01"_s;
    // The bounds are inclusive: terms from 1 to 30 days and settlement from 0 to 3 days. The table
    // tries 30 and 31 for the first, and 4 for the second.
    s.parRA1 = 1;
    s.parRA2 = 30;
    s.parT31 = 0;
    s.parT32 = 3;
    s.today = kToday;
    return s;
}

// One full set of input for the check. Each data row gets a new Case and applies its change to it,
// so no row sees what another has altered.
struct Case {
    TransferRow row = passingRow();
    TransferSettings settings = passingSettings();
    FakeLookups lookups;
};
using Change = std::function<void(Case &)>;

Change cell(const char *name, const QVariant &value)
{
    // The closure runs later, in validation(), and keeps only the pointer to the name. The name
    // must therefore outlive it, as a string literal does; the value is copied.
    return [=](Case &c) { c.row.insert(QString::fromLatin1(name), value); };
}

Change cells(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    // The values are copied into a QList because the array behind an initializer_list ends with
    // the call's full expression, while the returned closure runs later. The names are still plain
    // pointers and must be literals.
    QList<std::pair<const char *, QVariant>> list(values);
    return [=](Case &c) {
        for (const auto &[name, value] : list)
            c.row.insert(QString::fromLatin1(name), value);
    };
}

// A default-constructed QVariant, standing for a NULL column: the cell is present in the row but
// has no value.
const QVariant kNull;

} // namespace

// Lets a Change travel through QTest::addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the named and unnamed namespaces.
Q_DECLARE_METATYPE(Change)

class TestPreviousTransfer : public QObject {
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void blockedIssueIsLoggedOncePerCheck();
    void recordsOfACrossThenAOneSidedOffer();

    // Qt Test runs init() and cleanup() around every data row too, so each row of the validation
    // table also gets a newly built user and session, though it uses neither.
    void init();
    void cleanup();
    void modes();
    void marksOnTwoConnections();
    void markAllAndUnmarkAll();
    void transferWalk();
    void keysLeftOnAfterTheSessionStoppedDoNothing_data();
    void keysLeftOnAfterTheSessionStoppedDoNothing();

private:
    FrmObrix520000 *open();
    void insert(int numord, const char *tipord, const char *codmie = "OPER1", const char *tipblo = "",
                const char *codmib = "", int bander = 0, const char *valorx = "REPOA");
    void tick(FrmObrix520000 *window, int numord);
    QStringList journal(const char *function) const;
    QStringList events() const;
    // Gives mark, lock type and locking user as one string, with "-" for NULL: "-1/T/OPER1" is an
    // offer marked by OPER1, "0/-/-" a free one.
    QString lockOf(int numord) const;

    std::unique_ptr<SignedOnUser> m_user;
    // Built on *m_user, so it must go before the user does; being declared after it, it is also
    // destroyed first if cleanup() does not run.
    std::unique_ptr<testing::OrderSession> m_session;
    // The window works on this very object, not on a copy: a test may change it after open() and
    // the next check sees the change. It has to outlive the window's use of it.
    FakeLookups m_lookups;
};

// Starts from a passing cross and breaks one thing a row. Where two things are wrong, the expected
// text fixes which check comes first. The texts are compared exactly, doubled blanks included.
void TestPreviousTransfer::validation_data()
{
    // clang-format off
    QTest::addColumn<bool>("full");
    // A function rather than data, because a case may need to touch the row, the settings and the
    // look-ups together.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("refusal"); // empty: accepted; "-": refused without a text

    const auto row = [](const char *name, bool full, Change change, const char *refusal) {
        // fromUtf8 is needed for the accented letters of the texts.
        QTest::newRow(name) << full << change << QString::fromUtf8(refusal);
    };
    const char *const noMaturity = "Número de días a reportar excede la vigencia  del título individual de la "
                                   "emisión ...Verifique";
    row(
        "passes", true, [](Case &) {}, "");
    // The refusals tested with full set to false belong to the part that an unmark goes through as
    // well; the rows with true reach the checks of the issue, title, term and accounts.
    row(
        "guarantee", false, [](Case &c) { c.settings.opeGar = u"N"_s; }, "Garantía para operar vencida");
    row(
        "another owner, per user", false,
        [](Case &c) {
            // With parCas "N" the offer's codmie must be the user's own operatorCode: OPER2
            // against OPER1 is refused. The next row keeps "S" and the same foreign offer passes.
            c.settings.parCas = u"N"_s;
            c.row.insert(u"tqx_codmie"_s, u"OPER2"_s);
        },
        "Usuario No esta autorizado a trasladar ofertas que no sean propias ...Verifique");
    row("another owner, per house", true, cell("tqx_codmie", u"OPER2"_s), "");
    // Number and date are both missing, and the number is the one reported, so it is checked
    // first.
    row("no number", false, cells({{"tqx_numord", kNull}, {"tqx_fecord", kNull}}),
        "A la oferta le falta el número de la orden ...Verifique");
    row("no date", false, cell("tqx_fecord", kNull), "A la oferta le falta la fecha de la orden ...Verifique");
    row(
        "gone", false, [](Case &c) { c.lookups.lock = Found::No; }, "La oferta no existe...Verifique");
    // A failed look-up still refuses the offer, but with an empty message, unlike the "no existe"
    // of the row above.
    row(
        "lock look-up failed", false, [](Case &c) { c.lookups.lock = Found::Failed; }, "-");
    row(
        "modification lock", false,
        [](Case &c) {
            c.lookups.state = {u"M"_s, u"OPER2"_s, {}};
        },
        "La oferta ha sido bloqueada para modificar por OPER2 ...Verifique");
    row(
        "another's transfer lock", false,
        [](Case &c) {
            c.lookups.state = {u"T"_s, u"OPER2"_s, {}};
        },
        "La oferta ha sido bloqueada para trasladar por OPER2 ...Verifique");
    row(
        "deletion lock of the user", false,
        [](Case &c) {
            // A deletion lock refuses even when the user holds it. Only the type T is let through
            // for its own holder, as the next row shows; without that, a marked offer could not be
            // unmarked or transferred.
            c.lookups.state = {u"B"_s, u"OPER1"_s, {}};
        },
        "La oferta ha sido bloqueada para borrar por OPER1 ...Verifique");
    row(
        "own transfer lock", true,
        [](Case &c) {
            c.lookups.state = {u"T"_s, u"OPER1"_s, {}};
        },
        "");
    // An issue that no longer exists must not stop an unmark, or the offer would stay locked; with
    // full set to true the same look-up is refused further down.
    row(
        "unmark skips the issue", false, [](Case &c) { c.lookups.issueFound = Found::No; }, "");
    row("no side", true, cell("tqx_tipord", kNull), "A la oferta le falta el tipo de orden ...Verifique");
    row("no validity", true, cell("tqx_fecven", kNull), "A la oferta le falta la fecha de vigencia  ...Verifique");
    row("no issue data", true, cell("tqx_t_indv", kNull),
        "A la oferta le falta información de la emisión a negociar ...Verifique");
    row(
        "issue not found", true, [](Case &c) { c.lookups.issueFound = Found::No; },
        "Emisión no existe o ha vencido ...Verifique");
    row(
        "issue look-up failed", true, [](Case &c) { c.lookups.issueFound = Found::Failed; }, "-");
    row(
        "blocked", true, [](Case &c) { c.lookups.blocked = true; },
        "La emisión seleccionda se encuentra bloqueada por el administrador");
    row(
        "agent, foreign", true,
        [](Case &c) {
            // Two permissions guard a foreign issue: with coloca "I", titex2 refuses for the agent
            // and titex1, in the next row, for the house.
            c.lookups.issueRow.data.coloca = u"I"_s;
            c.settings.titex2 = u"N"_s;
        },
        "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique");
    row(
        "house, foreign", true,
        [](Case &c) {
            c.lookups.issueRow.data.coloca = u"I"_s;
            c.settings.titex1 = u"N"_s;
        },
        "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique");
    row(
        "shares", true,
        [](Case &c) {
            c.lookups.issueRow.data.tipren = u"V"_s;
            c.settings.repAcc = u"N"_s;
        },
        "La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique ");
    row(
        "year type", true, [](Case &c) { c.lookups.issueRow.yearBasis = 0; },
        "Falta información de la emisión sobre el tipo de año  ...Verifique");
    row(
        "title not found", true, [](Case &c) { c.lookups.titleFound = Found::No; },
        "Título de referencia no encontrado ...Verifique");
    row(
        "rate type", true, [](Case &c) { c.lookups.issueRow.tiptas.clear(); },
        "Falta información de la emisión sobre el tipo de tasa ... Verifique");
    row("title without maturity", true, cell("tqx_f_vent", kNull),
        "El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    row("title maturity differs", true, cell("tqx_f_vent", QDate(2026, 12, 30)),
        "La fecha de vencimiento del titulo individual no coincide con la definida en el sistema ...Verifique");
    row(
        "title matured", true,
        [](Case &c) {
            // Row and title are moved together, so the comparison of the two passes and the later
            // check is reached. Maturing today is already refused: the date must be after today.
            c.row.insert(u"tqx_f_vent"_s, kToday);
            c.lookups.title.fecven = kToday;
        },
        "La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  ...Verifique");
    row("rate differs", true, cell("tqx_tasvig", 6.4),
        "La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique");
    row(
        "no rate", true,
        [](Case &c) {
            // Both sides are emptied so that they still agree; with only the row's rate missing,
            // the mismatch could be reported instead. The "no period" row below does the same.
            c.row.insert(u"tqx_tasvig"_s, kNull);
            c.lookups.title.tasvig = QVariant();
        },
        "El titulo de referencia no tiene tasa vigente ...Verifique");
    row("period differs", true, cell("tqx_period", u"3"_s),
        "El período de pago de interes de titulo individual no coincide con el definido en el sistema ...Verifique");
    row(
        "no period", true,
        [](Case &c) {
            c.row.insert(u"tqx_period"_s, kNull);
            c.lookups.title.period = QVariant();
        },
        "El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    row(
        "invalid period", true, [](Case &c) { c.lookups.period = false; },
        "El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    // Zero counts as a missing amount, just as NULL does for yield and term; the seller's
    // correlative below is treated in the same way.
    row("no amount", true, cell("tqx_valnom", 0), "A la oferta le falta el monto ...Verifique");
    row("no yield", true, cell("tqx_rendim", kNull), "A la oferta le falta el rendimiento ...Verifique");
    row("no term", true, cell("tqx_plaord", kNull), "A la oferta le falta el plazo ...Verifique");
    // 30 days from 09/03 is Wednesday 08/04, a business day for the look-ups, so the row tests the
    // bound alone.
    row("term at the upper bound", true, cell("tqx_plaord", 30), "");
    row("term beyond", true, cell("tqx_plaord", 31),
        "Número de días a reportar debe estar en el rango de [1 - 30] ... Verifique");
    row("settlement beyond", true, cell("tqx_plaliq", 4),
        "Plazo de liquidación debe estar en el rango de [0 - 3] ... Verifique");
    // The term of 7 days from the passing row lands on this date: 09/03 plus 7 is 16/03.
    row(
        "holiday", true, [](Case &c) { c.lookups.holidays << QDate(2026, 3, 16); },
        "La fecha de recompra de la oferta es día feriado ...Verifique");
    row(
        "Saturday and holiday", true,
        [](Case &c) {
            // 14/03 is both a Saturday and a holiday, and the holiday is reported. Swapping the
            // two checks would break this row while the plain "Saturday" row still passed.
            c.row.insert(u"tqx_plaord"_s, 5);
            c.lookups.holidays << QDate(2026, 3, 14);
        },
        "La fecha de recompra de la oferta es día feriado ...Verifique");
    row("Saturday", true, cell("tqx_plaord", 5), "La fecha de recompra de la oferta es Sábado ...Verifique");
    row("Sunday", true, cell("tqx_plaord", 6), "La fecha de recompra de la oferta es Domingo ...Verifique");
    row(
        "amortisation", true, [](Case &c) { c.lookups.amortises = true; },
        "Número de días a reportar excede la fecha de la próxima amortización de la emisión ...Verifique");
    row(
        "beyond the title's maturity", true,
        [](Case &c) {
            // The title matures on Thursday 12/03, which needs no shift to a business day, and the
            // repurchase on 16/03 comes after it. Row and title change together to get past the
            // comparison of maturities.
            c.row.insert(u"tqx_f_vent"_s, QDate(2026, 3, 12));
            c.lookups.title.fecven = QDate(2026, 3, 12);
        },
        noMaturity);
    row(
        "on the maturity's business day", true,
        [](Case &c) {
            // The maturity, Saturday 14/03, moves 2 days to Monday 16/03, the day of the
            // repurchase itself. That is accepted: the limit is the shifted date, and it is
            // inclusive.
            c.row.insert(u"tqx_f_vent"_s, QDate(2026, 3, 14));
            c.lookups.title.fecven = QDate(2026, 3, 14);
        },
        "");
    row("seller without sector", true, cell("tqx_codclb", kNull),
        "A la oferta le falta el Sector Económico del Cliente que Vende ...Verifique");
    row("seller without client part", true, cell("tqx_ctacli", kNull),
        "A la oferta le falta el cliente de la cuenta del Cliente que Vende ...Verifique");
    row("seller without correlative", true, cell("tqx_ctacod", 0),
        "A la oferta le falta el correlativo de cuenta del Cliente que Vende ...Verifique");
    row("seller without type", true, cell("tqx_ctatcu", kNull),
        "A la oferta le falta el tipo de la cuenta del Cliente que Vende ...Verifique");
    // Both sides of the passing cross use sector 01, so this also fixes that the seller is checked
    // before the buyer. The two sides have different texts for an unknown sector.
    row(
        "seller's sector unknown", true, [](Case &c) { c.lookups.missingSectors << u"01"_s; },
        "El Sector Económico del Cliente que Vende No es válido ...Verifique");
    row(
        "sector look-up failed", true, [](Case &c) { c.lookups.sectorAnswer = std::nullopt; }, "-");
    row(
        "AFP", true,
        [](Case &c) {
            c.row.insert(u"tqx_codclb"_s, u"04"_s);
            c.settings.negAfp = u"N"_s;
        },
        "La Casa corredora no esta autorizada a operar con AFP's ... Verifique ");
    // A one-sided buy keeps its account in the plain columns, so these hold the buyer here. The
    // issue's 300 days stay within the 360 of year basis 1.
    row("buy, portfolio within 360", true,
        cells({{"tqx_tipord", u"C"_s}, {"tqx_codclb", u"02"_s}, {"tqx_ctatcu", u"02"_s}}), "");
    row(
        "buy, portfolio beyond 360", true,
        [](Case &c) {
            // cells() returns a function, applied to this case at once. Only the issue's days go
            // to 361 while the title's stay at 297, so for a one-sided buy it is the issue's count
            // that decides.
            cells({{"tqx_tipord", u"C"_s}, {"tqx_codclb", u"02"_s}, {"tqx_ctatcu", u"02"_s}})(c);
            c.lookups.issueRow.daysToMaturity = 361;
        },
        "La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos mayores "
        "a 360 días ...Verifique");
    row("house account", true, cell("tqx_ctacli", u"02"_s),
        "El cliente de la cuenta de Vende debe ser 01 para el sector económico especificado...Verifique");
    // Sector 31 does not go with the account type 01 of the passing row; with type 03, as in a
    // later row, it gets past this check.
    row("account type", true, cell("tqx_codclb", u"31"_s),
        "El tipo de cuenta no corresponde con el Sector Economico especificado ...Verifique");
    row("sector 07 takes any type", true, cell("tqx_codclb", u"07"_s), "");
    row("buyer without sector", true, cell("tqx_c_dclb", kNull),
        "A la oferta le falta el Sector Económico del Cliente que Compra ...Verifique");
    // Sector 09 is not in missingSectors, so the look-up knows it and the offer passes, whatever
    // the row's name suggests. The next row makes the sector really missing.
    row("buyer's sector unknown", true, cell("tqx_c_dclb", u"09"_s), "");
    row(
        "buyer's sector missing", true,
        [](Case &c) {
            c.row.insert(u"tqx_c_dclb"_s, u"09"_s);
            c.lookups.missingSectors << u"09"_s;
        },
        "El Sector Económico del Cliente que Compra No Existe ...Verifique");
    row(
        "buyer, portfolio beyond 365", true,
        [](Case &c) {
            // The seller is moved to sector 31 with type 03 because an own account (01) against a
            // portfolio (02) is refused in its own right, as the last row shows.
            cells({{"tqx_c_dclb", u"02"_s}, {"tqx_c_atcu", u"02"_s}, {"tqx_codclb", u"31"_s}, {"tqx_ctatcu", u"03"_s}})(
                c);
            // Year basis 2 raises the limit to 365. Here the title's 366 days exceed it while the
            // issue stays at 300, so for this cross the title's count decides.
            c.lookups.issueRow.yearBasis = 2;
            c.lookups.title.days = 366;
        },
        "La operacion  no se puede realizar porque la Cuenta de Admon de Cartera no puede adquirir titulos mayores "
        "a 365  días ...Verifique");
    row("own against portfolio", true, cells({{"tqx_c_dclb", u"02"_s}, {"tqx_c_atcu", u"02"_s}}),
        "La operacion no se puede realizar entre Cuenta Propia y Cuenta de Admon de Cartera ...Verifique");
    // clang-format on
}

void TestPreviousTransfer::validation()
{
    QFETCH(bool, full);
    QFETCH(Change, change);
    QFETCH(QString, refusal);
    Case c;
    change(c);
    const std::optional<Refusal> verdict = ValidarTraslado(full, c.row, c.settings, c.lookups);
    // An empty verdict means accepted. The comparison holds for both outcomes: a row with a text
    // or "-" must be refused, one without must not.
    QCOMPARE(!verdict, refusal.isEmpty());
    // For "-" the message must be empty, so a failed look-up that suddenly came with a text would
    // fail here although the offer is still refused.
    QCOMPARE(verdict ? verdict->message : QString(), refusal == u"-"_s ? QString() : refusal);
}

void TestPreviousTransfer::blockedIssueIsLoggedOncePerCheck()
{
    FakeLookups lookups;
    lookups.blocked = true;
    // Two checks on the same look-ups give two log entries: one for each check, neither suppressed
    // the second time nor doubled within one.
    for (int run = 0; run < 2; ++run)
        QVERIFY(ValidarTraslado(true, passingRow(), passingSettings(), lookups));
    QCOMPARE(lookups.blockedLogs, 2);
    // With full set to false the blocked issue is not looked at: the offer is accepted and the
    // count stays at 2.
    QVERIFY(!ValidarTraslado(false, passingRow(), passingSettings(), lookups));
    QCOMPARE(lookups.blockedLogs, 2);
}

// Each offer has a record of its own: the one-sided offer after the cross carries none of its
// buyer or title fields, and its record is the one it would have alone.
void TestPreviousTransfer::recordsOfACrossThenAOneSidedOffer()
{
    TransferRow cross = passingRow();
    cross.insert(u"tqx_c_dclc"_s, u"010002"_s);
    cross.insert(u"tqx_c_mccb"_s, 0.22);
    cross.insert(u"tqx_codclc"_s, u"010001"_s);
    cross.insert(u"tqx_comccb"_s, 0.27);
    cross.insert(u"tqx_codsec"_s, u"BE"_s);
    cross.insert(u"tqx_codemi"_s, 12);
    // Copied from the cross on purpose: the row still holds the buyer and title columns, so their
    // absence from the record is the work of transferRecord() and not of the input.
    TransferRow single = cross;
    single.insert(u"tqx_numord"_s, 3051);
    single.insert(u"tqx_tipord"_s, u"C"_s);
    single.insert(u"tqx_plaliq"_s, 30);
    single.insert(u"tqx_tiptra"_s, u"V"_s);
    // The session has no date; the 09/03/2026 in the expected texts comes from the offer's own
    // tqx_fecord.
    const TransferSession session{.marketFamily = u"R"_s,
                                  .user = u"OPER1"_s,
                                  .operatorCode = u"OPER1"_s,
                                  .agent = u"A01"_s,
                                  .house = u"01"_s,
                                  .sessionNumber = 2,
                                  .today = QDate()};
    const TransferredOffer first = transferRecord(cross, session);
    // Must follow the cross directly: anything left over from the first record would show up in
    // this one.
    const TransferredOffer second = transferRecord(single, session);
    // Filled fields are padded with blanks to their width, here 3 characters, whereas unused ones
    // stay all NUL, which the loop below relies on. The code is 6 for a cross and 2 for a
    // one-sided offer.
    QCOMPARE(first.record.field("codope"), QByteArray("6  "));
    QCOMPARE(first.record.field("c_dclc"), QByteArray("010002 "));
    QCOMPARE(first.record.field("titref"), QByteArray("T77").leftJustified(11, ' '));
    QCOMPARE(first.record.field("tasvig"), QByteArray("6.5").leftJustified(14, ' '));
    // The text has formats of its own: yield and amount with two decimals (5.4 becomes 5.40),
    // commissions with six (0.27 becomes 0.270000), and each account as client, correlative and
    // type.
    QCOMPARE(first.text, u"Traslado de oferta previa No 3050 del 09/03/2026 Tipo:Cruzada Emision:REPOA Título "
                         "Referencia:T77 Plazo:7 Rendimiento:5.40 Monto:1000.00 Cliente Venta:010001 Sector:01 "
                         "Cuenta:01 1 01 Comision:0.270000 Cliente Compra:010002 Sector:01 Cuenta:01 2 01 "
                         "Comision:0.220000"_s);
    QCOMPARE(second.record.field("codope"), QByteArray("2  "));
    QCOMPARE(second.record.field("codmer"), QByteArray("R"));
    QCOMPARE(second.record.field("condic"), QByteArray("P"));
    QCOMPARE(second.record.field("plaliq"), QByteArray("30  "));
    for (const char *field :
         {"c_dclb", "c_acli", "c_acod", "c_atcu", "c_mccb", "c_dclc", "f_vent", "titref", "period", "tasvig"})
        QVERIFY2(second.record.field(field).count('\0') == second.record.field(field).size(), field);
    // The row's tqx_tiptra of "V" turns "oferta previa" into "vencimiento" in the text.
    QVERIFY(second.text.startsWith(u"Traslado de vencimiento No 3051 del 09/03/2026 Tipo:Compra"_s));
    QVERIFY(second.text.contains(u" Cliente:010001 "_s));
    // The colon matters: "Tipo:Compra" is followed by a blank and may appear, while "Cliente
    // Compra:" of the cross may not.
    QVERIFY(!second.text.contains(u"Compra:"_s));
    // The same one-sided offer on its own gives the same bytes and lengths.
    const TransferredOffer alone = transferRecord(single, session);
    // This call follows a one-sided offer, the earlier one followed a cross. Equal bytes and
    // lengths show that the result does not depend on the offer before it.
    QCOMPARE(second.record.bytes(), alone.record.bytes());
    QCOMPARE(second.record.lengths(), alone.record.lengths());
}

// ---- the window ----------------------------------------------------------------------------

void TestPreviousTransfer::init()
{
    // The simulated server answers 45 for any record with number 3061; transferWalk() uses that
    // number for its refused offer.
    m_user = std::make_unique<SignedOnUser>(QStringList{u"--reply-for-record"_s, u"numord:3061=45"_s});
    m_session = std::make_unique<testing::OrderSession>(*m_user, QTime(10, 30), HouseAccount{u"0199"_s, 42, u"03"_s});
    m_user->database->pinServerClock(QDateTime(kToday, QTime(10, 30)));
    // Module-wide globals are set anew for every test, because tests change some of them. A test
    // that wants another state overrides it after this and before open().
    gTipoMercado = u"R"_s;
    gNomMercado = u"Mercado de Reporto"_s;
    gEstadoPrimario = u"A"_s;
    gParCas = u"S"_s;
    gSesion = 2;
    gOpeGar = gTitex1 = gTitex2 = gRepAcc = gNegAfp = u"S"_s;
    gParPA = u"N"_s;
    gParRA1 = 1;
    gParRA2 = 30;
    gParT31 = 0;
    gParT32 = 3;
    gPuerto1 = m_user->simulator->port(1);
    int colour = 0x010101;
    // Gives each of the nine colour parameters a value of its own: the first is 0x040302, the
    // second 0x070503, the last 0x1C130A. With equal colours, a mixed-up style could go unnoticed.
    for (QString *parameter :
         {&gColorB1, &gColorB9, &gColorFB, &gColorHB, &gColorR1, &gColorR2, &gColorF2, &gColorF3, &gColorF4})
        *parameter = QString::number(colour += 0x030201);
    m_lookups = FakeLookups();
    // Must equal the tqx_f_vent that insert() writes, otherwise the check refuses every mark
    // because the maturities differ.
    m_lookups.title.fecven = QDate(2030, 12, 31);
}

void TestPreviousTransfer::cleanup()
{
    // The session was built on *m_user, so it is taken down first.
    m_session.reset();
    m_user.reset();
}

FrmObrix520000 *TestPreviousTransfer::open()
{
    auto *window = new FrmObrix520000;
    window->setStandIns(vaduru::StandIns().lookups<vaduru::prevoffer::TransferLookups>(m_lookups));
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("the window was not exposed");
    return window;
}

void TestPreviousTransfer::insert(int numord, const char *tipord, const char *codmie, const char *tipblo,
                                  const char *codmib, int bander, const char *valorx)
{
    // An empty string becomes NULL, which is how an offer without a lock is stored; lockOf() then
    // shows "-".
    const auto textOrNull = [](const char *text) { return *text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
    // Buyer and title columns are filled for every side, so one-sided offers carry them in the
    // table too. The term of 7 days ends on a business day, and rate 6.5 and period 6 match the
    // look-ups' title. The market is stored as lower-case "r" and the window still lists the rows.
    m_user->database->exec(
        u"INSERT INTO tqx_ordenes_p (tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, "
        "tqx_valnom, tqx_rendim, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
        "tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, tqx_cserie, tqx_bander, tqx_tiptra, "
        "tqx_codcas, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, tqx_c_acod, tqx_c_atcu, tqx_codacb, "
        "tqx_modneg, tqx_t_indv, tqx_titref, tqx_tasvig, tqx_period, tqx_f_vent, tqx_ctapro, tqx_plaliq, "
        "tqx_bande2, tqx_tipblo, tqx_codmib) VALUES (?, ?, 7, 'r', ?, 'BE', 1234567.5, 5.4, ?, ?, '01', "
        "'01', 1, '01', 0.27, '010001', ?, 'P', 'REPO', 'A', ?, 'D', '01', '01', 0.22, '010002', '01', 2, '01', "
        "'A01', 'N', 1, 'T77', 6.5, '6', '2030-12-31', 0, 0, 0, ?, ?)"_s,
        {numord, kToday, QString::fromLatin1(valorx), QString::fromLatin1(codmie), QString::fromLatin1(tipord), kToday,
         bander, textOrNull(tipblo), textOrNull(codmib)});
}

void TestPreviousTransfer::tick(FrmObrix520000 *window, int numord)
{
    const QStringList numbers = testing::columnValues(window->GEXConsulta, u"tqx_numord"_s);
    const int row = int(numbers.indexOf(QString::number(numord)));
    // A failed QVERIFY leaves only this helper; the calling test goes on and fails later at its
    // own comparisons.
    QVERIFY(row >= 0);
    const int column = window->GEXConsulta->column(u"tqx_bander"_s).number();
    // Column numbers of the grid start at 1 and those of the model at 0, hence the minus one. The
    // row goes through its record, so the index fits the order shown.
    window->GEXConsulta->view()->scrollTo(
        window->GEXConsulta->model()->indexOfRecord(window->GEXConsulta->model()->recordAt(row), column - 1));
    // The list is wider than the window: the mark at its right edge is scrolled into view.
    window->GEXConsulta->view()->horizontalScrollBar()->setValue(
        window->GEXConsulta->view()->horizontalScrollBar()->maximum());
    testing::clickCheckBox(*window->GEXConsulta, row, column);
}

QStringList TestPreviousTransfer::journal(const char *function) const
{
    QStringList found;
    for (const testing::JournalEntry &entry : m_user->simulator->journal())
        if (entry.function == QLatin1String(function))
            found << QString::fromLatin1(entry.record.left(45).replace('\0', ' ')).simplified() + u" reply "_s +
                         QString::number(entry.reply.value_or(-1));
    return found;
}

QStringList TestPreviousTransfer::events() const
{
    db::Recordset rows = m_user->events(0);
    QStringList found;
    // One line an event: type, origin and text, joined by " | ". transferWalk() splits on that
    // separator and reads the type from the first character.
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        found << rows.text(u"tqx_tiplog"_s) + u" | "_s + rows.text(u"tqx_orilog"_s) + u" | "_s +
                     rows.text(u"tqx_suceso"_s);
    return found;
}

QString TestPreviousTransfer::lockOf(int numord) const
{
    db::Recordset row = m_user->database->query(
        u"SELECT tqx_bander, tqx_tipblo, tqx_codmib FROM tqx_ordenes_p WHERE tqx_numord = ?"_s, {numord});
    row.moveFirst();
    QStringList parts;
    for (const char *column : {"tqx_bander", "tqx_tipblo", "tqx_codmib"})
        parts << (row.isNull(QString::fromLatin1(column)) ? u"-"_s : row.text(QString::fromLatin1(column)));
    return parts.join(u'/');
}

// Consultation, inactive and active transfer: the items, the caption, and whether the user's old
// marks and locks go at opening.
void TestPreviousTransfer::modes()
{
    // Left as if an earlier run had ended without cleaning up: marked and locked by the signed-on
    // user. What becomes of it tells the three modes apart.
    insert(3050, "V", "OPER1", "T", "OPER1", -1);
    insert(3051, "C", "OPER9");
    const QString market = u" - Mercado de Reporto"_s;

    gModulo = u"M"_s;
    QPointer<FrmObrix520000> window = open();
    QCOMPARE(window->windowTitle(), u"KAV - Consulta de Ofertas Previas"_s + market);
    for (const char *key : {"F10", "F11", "F12", "Espacio1", "Espacio2"})
        QVERIFY(!window->SUIComandos->item(QString::fromLatin1(key))->isVisible());
    QVERIFY(window->GEXConsulta->column(u"tqx_codcas"_s).isVisible());
    QVERIFY(!window->GEXConsulta->column(u"tqx_bander"_s).isVisible());
    window->close();
    // Consultation frees nothing, neither on opening nor on closing.
    QCOMPARE(lockOf(3050), u"-1/T/OPER1"_s);

    gModulo = u"O"_s;
    gEstadoPrimario = u"C"_s;
    window = open();
    QCOMPARE(window->windowTitle(), kCaption + market);
    for (const char *key : {"F10", "F11", "F12"}) {
        QVERIFY(window->SUIComandos->item(QString::fromLatin1(key))->isVisible());
        QVERIFY(!window->SUIComandos->item(QString::fromLatin1(key))->isEnabled());
    }
    // With the session finished, opening leaves the old mark alone and, as checked below, logs
    // nothing; the items are shown but disabled.
    QCOMPARE(lockOf(3050), u"-1/T/OPER1"_s);
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_numord"_s), (QStringList{"3050", "3051"}));
    QVERIFY(!window->GEXConsulta->column(u"tqx_codcas"_s).isVisible());
    // The record navigator under the list, clear of the command bar.
    QCOMPARE(window->GEXConsulta->navigatorText(), u"Registro: 1 de 2"_s);
    const QWidget *navigator = window->GEXConsulta->findChild<QWidget *>(u"navigatorLast"_s);
    QVERIFY(navigator && navigator->isVisible());
    QVERIFY(navigator->mapTo(window, QPoint(0, navigator->height())).y() <= window->SUIComandos->y());
    QCOMPARE(events(), QStringList());
    // Closing frees the user's marks whatever the session's state.
    window->close();
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
    QCOMPARE(events(),
             (QStringList{u"1 | "_s + kCaption + market +
                          u" | Desmarco y desbloqueo 1 ofertas al salir del traslado de ofertas previas  "_s}));

    m_user->database->exec(
        u"UPDATE tqx_ordenes_p SET tqx_bander = -1, tqx_tipblo = 'T', tqx_codmib = 'OPER1' WHERE tqx_numord = 3050"_s);
    gEstadoPrimario = u"A"_s;
    window = open();
    for (const char *key : {"F10", "F11", "F12"})
        QVERIFY(window->SUIComandos->item(QString::fromLatin1(key))->isEnabled());
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
    // The origin of this entry has the bare caption, without the market name that the entry
    // written on closing carries.
    QCOMPARE(events().last(), u"1 | "_s + kCaption +
                                  u" | Desmarco y desbloqueo 1 ofertas al ingresar al traslado de ofertas previas  "_s);
    // Counted over the whole test: one signal for the offer freed on closing the inactive window
    // and one for that freed on opening the active one.
    QCOMPARE(journal("enviar_senal").size(), 2);
    QCOMPARE(testing::columnValues(window->GEXConsulta, u"tqx_numord"_s), (QStringList{"3050", "3051"}));
    QVERIFY(window->GEXConsulta->column(u"tqx_bander"_s).isVisible());
    QCOMPARE(testing::rowStyles(window->GEXConsulta), (QStringList{"Estilo_F2", "Estilo_F2"}));
}

// The window's connection and another terminal's on one database: a mark, an unmark, and a
// race the other terminal won, shown and undone in the cell.
void TestPreviousTransfer::marksOnTwoConnections()
{
    insert(3050, "V");
    insert(3051, "C");
    QPointer<FrmObrix520000> window = open();
    tick(window, 3050);
    QCOMPARE(m_user->messages->texts().join(u'|'), QString());
    QCOMPARE(lockOf(3050), u"-1/T/OPER1"_s);
    QCOMPARE(events().last(), u"1 | "_s + kCaption +
                                  u" - Mercado de Reporto | Marco oferta previa para trasladar No 3050 del 09/03/2026 "
                                  "Tipo:Venta Emision:REPOA Plazo:7 Rendimiento:5.40 Monto:1234567.50"_s);
    QCOMPARE(journal("enviar_senal").size(), 1);
    tick(window, 3050);
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
    // Marking logs the amount as 1234567.50, unmarking with thousands separators as 1,234,567.50.
    // Both forms are fixed by this test.
    QVERIFY(events().last().endsWith(u"Monto:1,234,567.50"_s));

    // The window's list is not reloaded, so it still shows 3051 as free and the click asks for a
    // mark. The look-ups know of no lock either, so the OPER2 in the message can only come from
    // the database row.
    m_user->database->exec(
        u"UPDATE tqx_ordenes_p SET tqx_bander = -1, tqx_tipblo = 'T', tqx_codmib = 'OPER2' WHERE tqx_numord = 3051"_s);
    tick(window, 3051);
    QCOMPARE(m_user->messages->texts(),
             QStringList{u"La oferta ha sido bloqueada para trasladar por OPER2 ...Verifique"_s});
    QCOMPARE(lockOf(3051), u"-1/T/OPER2"_s);
    window->GEXConsulta->setCurrentRow(1);
    QCOMPARE(window->GEXConsulta->value(u"tqx_bander"_s).toInt(), 0);
    // One signal for the mark and one for the unmark; the lost race sends none, since it changed
    // nothing.
    QCOMPARE(journal("enviar_senal").size(), 2);
    // A refusal of the check is shown and the cell stays as it was.
    m_lookups.missingIssues << u"REPOA"_s;
    tick(window, 3050);
    QCOMPARE(m_user->messages->texts().last(), u"Emisión no existe o ha vencido ...Verifique"_s);
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
}

void TestPreviousTransfer::markAllAndUnmarkAll()
{
    insert(3050, "V");
    // Its issue NOPE is unknown to the look-ups, so the check refuses this offer alone. Mark all
    // passes over it without a message and marks the rest.
    insert(3051, "C", "OPER1", "", "", 0, "NOPE");
    insert(3052, "*");
    insert(3053, "V", "OPER2", "T", "OPER2", -1);
    m_lookups.missingIssues << u"NOPE"_s;
    QPointer<FrmObrix520000> window = open();
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F11);
    QCOMPARE(lockOf(3050), u"-1/T/OPER1"_s);
    QCOMPARE(lockOf(3051), u"0/-/-"_s);
    QCOMPARE(lockOf(3052), u"-1/T/OPER1"_s);
    QCOMPARE(m_user->messages->texts().join(u'|'), QString());
    QCOMPARE(events().last(), u"1 | "_s + kCaption +
                                  u" - Mercado de Reporto | Marcar todas las ofertas previas y/o vencimientos de la "
                                  "casa para trasladar: 2 marcadas"_s);
    // One signal for the whole run, not one for each offer marked.
    QCOMPARE(journal("enviar_senal").size(), 1);
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F12);
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
    QCOMPARE(lockOf(3052), u"0/-/-"_s);
    // Unmark all touches only the user's own marks: OPER2's lock stays, and the event counts 2
    // offers, not 3.
    QCOMPARE(lockOf(3053), u"-1/T/OPER2"_s);
    QCOMPARE(events().last(), u"1 | "_s + kCaption +
                                  u" - Mercado de Reporto | Desmarcar todas las ofertas previas y/o vencimientos de "
                                  "la casa marcadas para trasladar: 2 desmarcadas"_s);
    QCOMPARE(journal("enviar_senal").size(), 2);
    // A read-only user's keys do nothing.
    gAcceso = u"R"_s;
    // Called directly rather than by key, so the command's own test of the access is what stops
    // it.
    window->MarcarTodas();
    QCOMPARE(lockOf(3050), u"0/-/-"_s);
}

// The session stopped or finished while no notification switched the items: the keys find them
// enabled, the commands ask the session again and neither mark, unmark nor send.
void TestPreviousTransfer::keysLeftOnAfterTheSessionStoppedDoNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("stopped") << u"D"_s;
    QTest::newRow("finished") << u"C"_s;
}

void TestPreviousTransfer::keysLeftOnAfterTheSessionStoppedDoNothing()
{
    QFETCH(QString, state);
    insert(3070, "V");
    QPointer<FrmObrix520000> window = open();
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F11);
    QCOMPARE(lockOf(3070), u"-1/T/OPER1"_s);
    // After this there is one marked and one free offer, so each key would have something to do:
    // F11 could mark 3071, F12 free 3070 and F10 send it.
    insert(3071, "C");
    window->FillGrid();
    // Only the global changes and the window is not told, which leaves its items enabled; the next
    // loop makes sure of that, or the key presses would prove nothing.
    gEstadoPrimario = state;
    for (const char *key : {"F10", "F11", "F12"})
        QVERIFY2(window->SUIComandos->item(QString::fromLatin1(key))->isEnabled(), key);
    for (Qt::Key key : {Qt::Key_F11, Qt::Key_F12, Qt::Key_F10})
        QTest::keyClick(window->GEXConsulta->view(), key);
    QCOMPARE(lockOf(3070), u"-1/T/OPER1"_s);
    QCOMPARE(lockOf(3071), u"0/-/-"_s);
    QCOMPARE(journal("enviar_orden"), QStringList());
    QCOMPARE(m_user->messages->texts(), QStringList());
}

// Three offers marked, one unmarked behind the window's back, one refused by the server: the
// refused one keeps its mark, the others go once; a second F10 sends only the refused one again.
void TestPreviousTransfer::transferWalk()
{
    insert(3060, "*");
    insert(3061, "V");
    insert(3062, "C");
    insert(3063, "V");
    QPointer<FrmObrix520000> window = open();
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F11);
    // Written past the window, whose list still shows 3063 as marked. The walk must go by the
    // database and leave it out.
    m_user->database->exec(
        u"UPDATE tqx_ordenes_p SET tqx_bander = 0, tqx_tipblo = NULL, tqx_codmib = NULL WHERE tqx_numord = 3063"_s);
    // While the refusal of 3061 waits for its answer the list is reloaded, as the main window
    // does on a previous-offer notification: the walk goes on over the offers it took.
    m_user->messages->leaveOpenNext();
    bool reloadedDuringTheBox = false;
    // The zero timer fires when an event loop runs, here that of the open box. Closing the box
    // comes last, because the key click returns only after it. The captured locals stay valid,
    // since keyClick() blocks until then.
    QTimer::singleShot(0, window, [&] {
        window->FillGrid();
        reloadedDuringTheBox = true;
        ui::closeOpenMessageBox(ui::Answer::Ok);
    });
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F10);
    // Without this a timer that never fired inside the walk would leave the reload untested.
    QVERIFY(reloadedDuringTheBox);
    // 3063 is absent, and 3062 is still sent after the refusal of 3061 and the reload.
    QCOMPARE(journal("enviar_orden"),
             (QStringList{u"OPER1 6 3060 09/03/2026 *RN reply 1"_s, u"OPER1 2 3061 09/03/2026 VRN reply 45"_s,
                          u"OPER1 2 3062 09/03/2026 CRN reply 1"_s}));
    QCOMPARE(m_user->messages->count(), 1);
    QVERIFY(m_user->messages->last().text.contains(u"3061"_s));
    // The one-sided offer after the cross carries none of its buyer fields.
    const QList<testing::JournalEntry> sent = m_user->simulator->journal();
    QByteArray second;
    for (const testing::JournalEntry &entry : sent)
        if (entry.function == u"enviar_orden"_s && entry.record.mid(24, 7).startsWith("3061"))
            second = entry.record;
    QCOMPARE(second.size(), RegistroOrden().size());
    int offset = 0;
    // The layout lists the fields in record order, so adding up the widths gives each field's
    // offset. Every field whose name starts with "c_" must be all NUL, although insert() filled
    // the buyer columns.
    for (const RecordField &field : RegistroOrden::layout()) {
        if (field.name.starts_with("c_"))
            QVERIFY2(second.mid(offset, field.width).count('\0') == field.width, field.name.data());
        offset += field.width;
    }
    QStringList types;
    for (const QString &event : events())
        if (event.split(u" | "_s).last().startsWith(u"Traslado de "_s))
            types << event.left(1);
    // The refused transfer is logged with type 2, the two accepted ones with type 1, in the order
    // of the walk.
    QCOMPARE(types, (QStringList{"1", "2", "1"}));
    QCOMPARE(lockOf(3061), u"-1/T/OPER1"_s);
    QTest::keyClick(window->GEXConsulta->view(), Qt::Key_F10);
    // Three records from the first walk plus one: offers already accepted are not sent twice, and
    // 3061 is tried again because its mark was kept.
    QCOMPARE(journal("enviar_orden").size(), 4);
    QVERIFY(journal("enviar_orden").last().contains(u"3061"_s));
    // A read-only user sends nothing.
    gAcceso = u"R"_s;
    // 3061 is still marked, so there is something to send; only the read-only access holds it
    // back.
    window->TrasladarOfertas();
    QCOMPARE(journal("enviar_orden").size(), 4);
}

QTEST_MAIN(TestPreviousTransfer)
#include "tst_previoustransfer.moc"
