/*
 * Judges the issue, the individual title and the two terms of a repo order from a RepoForm copy,
 * without touching a control. Each check returns an outcome holding either a refusal, which says
 * whether the field is kept or cleared, or the values for the window to write. The issue comes
 * first, since the title check needs its key, year basis and rate type, and the repurchase check
 * needs a maturity. The settlement check runs the repo days check again when repo days are
 * present, because both dates are counted from the same base date. A look-up that fails ends as a
 * refusal without text, not as a pass.
 */
#include "orders/repo/repofieldrules.h"

#include "core/businessdays.h"
#include "core/marketparameters.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/orderlookups.h"

namespace orderrules {

namespace {

std::optional<Refusal> refusal(const char *message, OnRefusal field)
{
    return Refusal{QString::fromUtf8(message), field};
}

// A look-up that failed has been reported; the rule refuses without a message of its own and
// keeps the value.
Refusal failedLookup()
{
    return Refusal{QString(), OnRefusal::Keep};
}

// While the window re-checks primed values a refused value stays in its field.
OnRefusal keepOrClear(const RepoForm &form)
{
    return form.revalidating ? OnRefusal::Keep : OnRefusal::Clear;
}

// The bounds as plain whole numbers between the message's two parts.
QString rangeText(const char *before, const TermRange &range, const char *after)
{
    return QString::fromUtf8(before) + QString::number(range.lower) + QStringLiteral(" - ") +
           QString::number(range.upper) + QString::fromUtf8(after);
}

// Both bounds are allowed: with a range of 1 to 30, 1 and 30 pass while 0 and 31 are outside.
bool outside(int value, const TermRange &range)
{
    return value < range.lower || value > range.upper;
}

// The terms are rounded before they are compared with their limits, so 29.5 is judged as 30.
int wholeNumber(const QVariant &value)
{
    return int(qRound64(numberOf(value)));
}

// The rates as the field shows them, to six decimals.
bool sameRate(const QVariant &left, const QVariant &right)
{
    // Comparing whole millionths ignores noise beyond the sixth decimal: 5.1234561 and 5.1234564
    // both become 5123456 and are equal, while 5.123457 differs.
    return qRound64(numberOf(left) * 1e6) == qRound64(numberOf(right) * 1e6);
}

// Whether a repo ending on `end` stays within a maturity: on it or before it, or on the business
// day it rolls over to when it falls on a weekend day or a holiday. Nullopt when the holidays
// could not be read.
std::optional<bool> withinMaturity(RepoLookups &lookups, const QDate &end, const QDate &maturity)
{
    if (end <= maturity)
        return true;
    const std::optional<int> toBusinessDay = daysToBusinessDay(lookups, maturity);
    if (!toBusinessDay)
        return std::nullopt;
    // Only the rollover day itself is added, not the days between. If a Saturday maturity rolls 2
    // days to Monday, an end on that Monday passes and one on the Sunday does not. A shift of 0
    // cannot match, since the end is already later than the maturity.
    return end == maturity.addDays(*toBusinessDay);
}

// The first reason that applies is the one reported: blocked issue, foreign issue, then shares for
// a house whose repAcc is N. A blocked issue is also logged.
std::optional<Refusal> issueRefusal(const RepoForm &form, RepoLookups &lookups, const RepoIssue &issue,
                                    const QString &key)
{
    const OnRefusal field = keepOrClear(form);
    const std::optional<bool> blocked = EmisionBloqueada(lookups.shared, key);
    if (!blocked)
        return failedLookup();
    if (*blocked) {
        logBlockedIssue(lookups.caption, key);
        return refusal("La emisión seleccionada se encuentra bloqueada por el administrador", field);
    }
    if (std::optional<Refusal> foreign = foreignIssueRefusal(form.rights, issue.data.coloca, field))
        return foreign;
    if (issue.data.tipren.toString() == QLatin1String("V") && is(form.repAcc, "N"))
        return refusal("La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique ", field);
    return std::nullopt;
}

// A modification must show the title as the title table holds it (steps 8 to 10).
std::optional<Refusal> titleDifference(const RepoForm &form, const IndividualTitleRow &title, const QString &period)
{
    const OnRefusal keep = OnRefusal::Keep;
    const bool discounted = is(form.tiptas, "D");
    if (form.titleMaturity.isValid() && form.titleMaturity != title.fecven)
        return refusal("La fecha de vencimiento del titulo individual no coincide con la definida en el sistema "
                       "...Verifique",
                       keep);
    // An empty rate on the form is not compared, but a rate on the form against an empty one in
    // the table counts as a difference. Titles of rate type D skip both the rate and the period.
    if (!discounted && hasValue(form.tasvig) && !(hasValue(title.tasvig) && sameRate(form.tasvig, title.tasvig)))
        return refusal("La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique",
                       keep);
    if (!discounted && form.period != period)
        return refusal("El período de pago de interes del titulo individual no coincide con el definido en el "
                       "sistema ...Verifique",
                       keep);
    return std::nullopt;
}

// The repurchase date against its calendar, the amortisations and the maturity (steps B4 to B8).
std::optional<Refusal> repurchaseRefusal(const RepoForm &form, RepoLookups &lookups, const RepoTermLimits &limits,
                                         int days, const QDate &repurchase)
{
    const OnRefusal clear = OnRefusal::Clear;
    // The holiday look-up comes first, and its failure keeps the typed value, whereas the refusals
    // about the date itself clear it.
    const std::optional<bool> holiday = lookups.shared.holiday(repurchase);
    if (!holiday)
        return failedLookup();
    if (*holiday)
        return refusal("La fecha de recompra de la oferta es día feriado ...Verifique", clear);
    // The weekend by the day's number, whatever language the workstation writes day names in.
    if (repurchase.dayOfWeek() == Qt::Saturday)
        return refusal("La fecha de recompra de la oferta es Sábado ...Verifique", clear);
    if (repurchase.dayOfWeek() == Qt::Sunday)
        return refusal("La fecha de recompra de la oferta es Domingo ...Verifique", clear);
    // Without an issue there is no amortisation or maturity to compare, so only the calendar
    // checks above apply.
    if (form.valorx.isEmpty())
        return std::nullopt;
    AmortisationWindow window;
    window.key = form.valorx;
    window.term = days;
    // The window starts at the base date, not at the settlement date, and ends on the repurchase
    // date.
    window.start = form.baseDate;
    window.end = repurchase;
    window.parPA = limits.parPA;
    const std::optional<bool> amortises = Hay_Amortizacion(lookups.connection, AmortisationForm::Repo, window);
    if (!amortises)
        return failedLookup();
    if (*amortises)
        return refusal("Número de días a reportar excede la fecha de la próxima amortización de la emisión "
                       "...Verifique",
                       clear);
    // When the issue is dealt in by individual titles the title's maturity decides, otherwise the
    // issue's own. If the one chosen is not known yet, the term passes here; validateRepoTitle
    // makes its own maturity check when it loads a title.
    const bool individual = form.individualTitle == 1;
    const QDate maturity = individual ? form.titleMaturity : form.issueMaturity;
    if (!maturity.isValid())
        return std::nullopt;
    const std::optional<bool> within = withinMaturity(lookups, repurchase, maturity);
    if (!within)
        return failedLookup();
    if (!*within)
        return Refusal{QStringLiteral("Número de días a reportar excede la vigencia ") +
                           (individual ? QStringLiteral("del título individual") : QStringLiteral("de la emisión")) +
                           QStringLiteral(" ...Verifique"),
                       clear};
    return std::nullopt;
}

} // namespace

RepoTermLimits repoTermLimits()
{
    using namespace vaduru;
    // The values are positional, so they must follow the member order of RepoTermLimits and
    // TermRange. Swapping two different bounds would put every number outside the range.
    return {{gParT31, gParT32}, {gParRA1, gParRA2}, gParPA};
}

Found SelectEmision(RepoLookups &lookups, const QString &key, RepoIssue &issue)
{
    db::Recordset rows;
    const vaduru::OpenerRules rules{lookups.caption, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    // The key is the title code joined to the series. Only rows in state A are read, and those
    // with tipren V only in categories 012, 013 and 014. The bound values follow the order of the
    // question marks, which is why V appears twice. An issue that is not V and has no maturity
    // date gets t_indv 1: its maturity has to come from an individual title.
    if (!vaduru::openRecordset(
            lookups.connection.connection(), rows,
            QStringLiteral(
                "SELECT tqx_codtit, tqx_cserie, tqx_tiptit, "
                "CASE WHEN tqx_tipren = 'V' THEN 0 ELSE dif_fecha(fqx_hoy(), tqx_f_vent, 0, tqx_tipano) END AS dv, "
                "tqx_coloca, tqx_tipren, tqx_f_vent, tqx_codemi, tqx_tipren AS rentax, "
                "CASE WHEN tqx_tipren = 'V' THEN 0 WHEN tqx_f_vent IS NULL THEN 1 ELSE 0 END AS t_indv, "
                "tqx_tipano, tqx_tiptas FROM vqx_tit_esp WHERE tqx_codtit || tqx_cserie = ? AND tqx_estado = ? "
                "AND (tqx_tipren <> ? OR (tqx_tipren = ? AND tqx_codcat IN (?, ?, ?)))"),
            {key, QStringLiteral("A"), QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("012"),
             QStringLiteral("013"), QStringLiteral("014")},
            rules))
        return Found::Failed;
    // No row is an answer, distinct from the failed read above, and issue is left untouched in
    // both cases.
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    readIssueRow(rows, issue.data);
    // A null day count or year basis becomes 0. The t_indv column needs no such test, because its
    // CASE gives a number on every branch.
    issue.daysToMaturity = rows.isNull(QStringLiteral("dv")) ? 0 : int(rows.integer(QStringLiteral("dv")));
    issue.yearBasis = rows.isNull(QStringLiteral("tqx_tipano")) ? 0 : int(rows.integer(QStringLiteral("tqx_tipano")));
    issue.tiptas = rows.text(QStringLiteral("tqx_tiptas"));
    issue.individualTitle = int(rows.integer(QStringLiteral("t_indv")));
    return Found::Yes;
}

RepoIssueOutcome validateRepoIssue(const RepoForm &form, RepoLookups &lookups)
{
    RepoIssueOutcome outcome;
    // Set before the early return, so that an empty or already accepted issue gives the window its
    // own text back.
    outcome.valorx = form.valorx;
    if (form.valorx.isEmpty() || form.issueAccepted)
        return outcome;
    IssueRuleOptions anyModality;
    anyModality.seriesByModality = false;
    // The callback fills outcome.issue while openIssue looks the key up, so issueRefusal can judge
    // that row without reading it again.
    outcome.refusal = openIssue(
        lookups.shared, form.valorx, QString(), anyModality, form.revalidating,
        [&](const QString &key) { return SelectEmision(lookups, key, outcome.issue); }, outcome.valorx);
    if (outcome.refusal)
        return outcome;
    outcome.refusal = issueRefusal(form, lookups, outcome.issue, outcome.valorx);
    if (outcome.refusal)
        return outcome;
    outcome.accepted = true;
    // A buy names no individual title. A sell, a cross or a side not yet chosen shows the row when
    // the issue needs one.
    outcome.showTitleRow = !is(form.tipord, "C") && outcome.issue.individualTitle == 1;
    return outcome;
}

// An empty key answers No without a query. None of the refusals of validateRepoIssue are applied
// here.
Found CargarEmision(RepoLookups &lookups, const QString &key, RepoIssue &issue)
{
    if (key.isEmpty())
        return Found::No;
    return SelectEmision(lookups, key, issue);
}

RepoTitleOutcome validateRepoTitle(const RepoForm &form, RepoLookups &lookups)
{
    RepoTitleOutcome outcome;
    if (form.numtit.isEmpty() || form.titleAccepted)
        return outcome;
    // These three values identify the title and its rate, and they come from the issue. A year
    // basis of 0 means that no issue is loaded or that its row has none.
    if (form.valorx.isEmpty() || form.yearBasis == 0 || form.tiptas.isEmpty()) {
        outcome.refusal = refusal("Falta información de la emisión... Verifique", OnRefusal::Keep);
        return outcome;
    }
    IndividualTitleRow title;
    const Found found =
        SelectTituloIndividual(lookups.connection, lookups.caption, form.valorx, form.numtit, form.yearBasis, title);
    // Worked out before the search result is judged, but used only after individualTitleRefusal
    // has let the title through.
    const QString period = hasValue(title.period) ? title.period.toString() : QString();
    outcome.refusal =
        individualTitleRefusal(lookups.connection, found, title, form.tiptas, form.baseDate, keepOrClear(form));
    if (outcome.refusal)
        return outcome;
    const int dv = hasValue(title.days) ? title.days.toInt() : 0;
    // A modification compares the title with the table instead of loading it, except for a
    // previous offer with tiptra V. An action other than M always loads.
    const bool loads = !is(form.orderAction, "M") || (is(form.tiptra, "V") && form.previousOffer);
    if (!loads) {
        outcome.refusal = titleDifference(form, title, period);
        if (!outcome.refusal)
            outcome.dv = dv;
        return outcome;
    }
    // The settlement days are not counted here. With 30 repo days and 2 settlement days this end
    // is the base date plus 30, while repoDates puts the repurchase at least 2 days later when
    // tdias is not negative. With no repo days yet, the check is left to validateRepoDays.
    if (hasValue(form.plaord)) {
        // The repo's end as the title sees it: the repo days from the base date.
        const QDate end = form.baseDate.addDays(wholeNumber(form.plaord));
        const std::optional<bool> within = withinMaturity(lookups, end, title.fecven);
        if (!within) {
            outcome.refusal = failedLookup();
            return outcome;
        }
        if (!*within) {
            outcome.refusal = refusal("Número de días a reportar excede la vigencia del título individual ...Verifique",
                                      keepOrClear(form));
            return outcome;
        }
    }
    const bool discounted = is(form.tiptas, "D");
    IndividualTitleFields fields;
    fields.maturity = title.fecven;
    // A title of rate type D carries neither rate nor period, so 0 and "0" are returned whatever
    // the table holds.
    fields.rate = !discounted && hasValue(title.tasvig) ? title.tasvig.toDouble() : 0;
    fields.period = !discounted && !period.isEmpty() ? period : QStringLiteral("0");
    fields.dv = dv;
    outcome.fill = fields;
    return outcome;
}

Found CargarTituloIndividual(RepoLookups &lookups, const QString &key, int yearBasis, const QString &numtit,
                             const QString &rateType, IndividualTitleFields &fields)
{
    // The first argument selects the shared overload, so this is not a recursion. That overload
    // takes the year basis after the rate type.
    return CargarTituloIndividual(lookups.connection, lookups.caption, key, numtit, rateType, yearBasis, fields);
}

// Settlement is the base date plus the settlement days plus the non-business days met. From a
// Thursday with plaliq 2 and tdias 2 it falls on Monday, and 30 repo days later the repurchase
// falls on a Wednesday. The repo days are calendar days and the repurchase date is not moved, so a
// weekend or holiday there is refused by repurchaseRefusal.
std::optional<RepoDates> repoDates(RepoLookups &lookups, const QDate &baseDate, int plaliq, int plaord)
{
    bool failed = false;
    const int tdias = vaduru::DiasNoHabiles(lookups.general, baseDate, qint16(plaliq), &failed);
    if (failed)
        return std::nullopt;
    RepoDates dates;
    dates.tdias = tdias;
    dates.settlement = baseDate.addDays(plaliq + tdias);
    dates.repurchase = dates.settlement.addDays(plaord);
    return dates;
}

std::optional<bool> repoEndWithinMaturity(RepoLookups &lookups, const QDate &end, const QDate &maturity)
{
    return withinMaturity(lookups, end, maturity);
}

std::optional<int> daysToBusinessDay(RepoLookups &lookups, const QDate &day)
{
    // A count of 0 days is a valid answer, so failure is told by the flag and not by the number.
    bool failed = false;
    const int days = vaduru::SiguienteDiaHabil(lookups.connection.connection(), day, lookups.caption, &failed);
    if (failed)
        return std::nullopt;
    return days;
}

RepoDaysOutcome validateRepoDays(const RepoForm &form, RepoLookups &lookups, const RepoTermLimits &limits)
{
    RepoDaysOutcome outcome;
    // An empty or negative term passes without a message and without tdias, so the window's Tdias
    // stays unchanged.
    if (!hasValue(form.plaord) || numberOf(form.plaord) < 0)
        return outcome;
    const int days = wholeNumber(form.plaord);
    if (outside(days, limits.repo)) {
        outcome.refusal =
            Refusal{rangeText("Número de días a reportar debe estar en el rango de [", limits.repo, " ... Verifique")};
        return outcome;
    }
    if (hasValue(form.plaliq) && outside(wholeNumber(form.plaliq), limits.settlement)) {
        outcome.refusal = Refusal{
            rangeText("El plazo de liquidación debe estar en el rango de [", limits.settlement, "] ...Verifique")};
        // The fault lies in the other term, and this tells the window which of its two fields to
        // refuse.
        outcome.field = RepoTermField::Settlement;
        return outcome;
    }
    // A missing settlement term counts as 0 days, so the repo then runs from the base date plus
    // whatever non-business days are found.
    const int settlementDays = hasValue(form.plaliq) ? wholeNumber(form.plaliq) : 0;
    const std::optional<RepoDates> dates = repoDates(lookups, form.baseDate, settlementDays, days);
    if (!dates) {
        outcome.refusal = failedLookup();
        return outcome;
    }
    // Set before the repurchase date is judged, so the window receives it even when that date is
    // refused.
    outcome.tdias = dates->tdias;
    outcome.refusal = repurchaseRefusal(form, lookups, limits, days, dates->repurchase);
    return outcome;
}

SettlementOutcome validateSettlementDays(const RepoForm &form, RepoLookups &lookups, const RepoTermLimits &limits)
{
    SettlementOutcome outcome;
    if (!hasValue(form.plaliq) || numberOf(form.plaliq) < 0)
        return outcome;
    const int settlementDays = wholeNumber(form.plaliq);
    if (outside(settlementDays, limits.settlement)) {
        outcome.refusal = Refusal{termRangeText(limits.settlement), OnRefusal::Keep};
        return outcome;
    }
    // Only tdias is needed at this point, so the repo days are passed as 0. validateRepoDays works
    // out the real repurchase date below.
    const std::optional<RepoDates> dates = repoDates(lookups, form.baseDate, settlementDays, 0);
    if (!dates) {
        outcome.refusal = failedLookup();
        return outcome;
    }
    outcome.tdias = dates->tdias;
    // The repo days' refusal stays inside repoDays and is not copied to outcome.refusal, which
    // speaks for the settlement term alone.
    if (hasValue(form.plaord))
        outcome.repoDays = validateRepoDays(form, lookups, limits);
    return outcome;
}

} // namespace orderrules
