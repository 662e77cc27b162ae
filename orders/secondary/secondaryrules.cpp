/*
 * Checks the fields of a secondary-market order one at a time against market data, each rule
 * reading a constant snapshot of the form and returning an outcome instead of touching the window.
 * The issue rule comes first in the flow: its outcome carries the individual-title flag, multiple,
 * minimum and price band, and the later rules expect such values back in the form. The title,
 * term, validity, price and amount rules then combine them with look-ups of their own. Checks run
 * in a fixed order and the first refusal ends the rule. A refusal with an empty message means
 * there is nothing more to tell the user.
 */
#include "orders/secondary/secondaryrules.h"

#include "core/sharedroutines.h"
#include "orders/shared/issuerules.h"
#include "orders/shared/orderlookups.h"
#include "orders/shared/termrules.h"
#include "platform/ui/displayformat.h"

namespace orderrules {

namespace {

// An empty value is not one, so an unset flag behaves like 0 in the rules below.
bool isOne(const QVariant &value)
{
    return hasValue(value) && numberOf(value) == 1;
}

// The messages carry accented letters, hence the decoding from UTF-8. The optional return type
// lets a check hand the result straight back as its own.
std::optional<Refusal> refusal(const char *message, OnRefusal field)
{
    return Refusal{QString::fromUtf8(message), field};
}

// A look-up that failed has been reported; the rule refuses without a message of its own.
Refusal failedLookup()
{
    return Refusal{QString(), OnRefusal::Keep};
}

// The form as the shared issue checks read it.
OrderForm sharedForm(const SecondaryForm &form)
{
    // Fields not copied here keep OrderForm's defaults, so a shared check that starts reading
    // another field needs it added to this list.
    OrderForm shared;
    shared.orderAction = form.orderAction;
    shared.today = form.today;
    shared.revalidating = form.revalidating;
    shared.rights = form.rights;
    shared.modneg = form.modneg;
    shared.tipord = form.tipord;
    shared.codccm = form.codccm;
    return shared;
}

bool shares(const SecondaryForm &form)
{
    return is(form.codmer, "2");
}

// Empty and 0 both mean an ordinary operation; any other number makes it special, which lifts the
// price band outside modality "N".
bool specialOperation(const SecondaryForm &form)
{
    return hasValue(form.opEsp) && numberOf(form.opEsp) != 0;
}

// The phrase is spliced into the term and validity messages, and follows the same flag as
// maturityOf so that the text names the maturity that was measured.
QString maturityOwner(const SecondaryForm &form)
{
    return isOne(form.tIndv) ? QStringLiteral("del título individual") : QStringLiteral("de la emisión");
}

// The maturity the term and the validity measure against: the title's for an individual title,
// the issue's otherwise; none when neither is known.
QDate maturityOf(const SecondaryForm &form)
{
    // The flag decides which date is used, not which date happens to be filled. A title maturity
    // without the flag is ignored, and with the flag the issue's own maturity is never the answer.
    // Callers test the result with isValid and skip the maturity check when there is none.
    const bool individual = isOne(form.tIndv);
    if (!form.issueMaturity.isValid() && !(form.titleMaturity.isValid() && individual))
        return {};
    return individual ? form.titleMaturity : form.issueMaturity;
}

bool amortises(const SecondaryForm &form)
{
    // Empty and 5 both skip the amortisation look-up; any other number, 0 included, leads to it.
    return hasValue(form.peramo) && numberOf(form.peramo) != 5;
}

// The band, multiple and minimum every entry needs (steps 9 and 10); both clear the key.
std::optional<Refusal> bandAndMultiples(SecondaryLookups &lookups, SecondaryIssueOutcome &outcome)
{
    const OnRefusal clear = OnRefusal::Clear;
    PriceBand band;
    // The look-ups go by outcome.valorx, the key as openIssue left it, rather than by the form's
    // raw text.
    const Found bandRow = SelectBandaPrecios(lookups.connection, lookups.caption, outcome.valorx, band);
    if (bandRow == Found::Failed)
        return failedLookup();
    if (bandRow == Found::No)
        return refusal("No se puede obtener la banda de precio para la emisión ...Verifique", clear);
    // Both bounds must be above zero, so an empty or 0 bound refuses the issue instead of leaving
    // a side of the band open.
    const auto positive = [](const QVariant &value) { return hasValue(value) && numberOf(value) > 0; };
    if (!positive(band.lower) || !positive(band.upper))
        return refusal("La emisión no tiene definido una banda de precios válida para la negociación ...Verifique",
                       clear);
    Multiples multiples;
    const Found multipleRow = lookups.shared.multiples(outcome.valorx, multiples);
    if (multipleRow == Found::Failed)
        return failedLookup();
    if (multipleRow == Found::No)
        return refusal("No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique", clear);
    // An individual title may have an empty or 0 multiple and minimum; only a negative one refuses
    // it. Any other issue needs both above zero. So 0 and 0 pass for a title, and later yield
    // noMul 1, while the same pair refuses an ordinary issue.
    const bool valid = outcome.issue.individualTitle == 1
                           ? !(hasValue(multiples.minkav) && numberOf(multiples.minkav) < 0) &&
                                 !(hasValue(multiples.mulkav) && numberOf(multiples.mulkav) < 0)
                           : positive(multiples.minkav) && positive(multiples.mulkav);
    if (!valid)
        return refusal("La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique",
                       clear);
    // The four figures are written only after every check has passed, so a refusal here leaves
    // them at 0.
    outcome.mulneg = numberOf(multiples.mulkav);
    outcome.monmin = numberOf(multiples.minkav);
    outcome.prcmin = numberOf(band.lower);
    outcome.prcmax = numberOf(band.upper);
    return std::nullopt;
}

// A modification or an entry against a chosen offer: the issue must be what the caller primed
// (step 12); every refusal keeps the key.
std::optional<Refusal> agreesWithThePriming(const SecondaryForm &form, const SecondaryIssueOutcome &outcome)
{
    // The market is compared before the title flags, since the flags mean something only for fixed
    // income.
    const bool variable = outcome.issue.data.tipren.toString() == QLatin1String("V");
    const auto disagree = [](const QString &middle) {
        return Refusal{misidentifiedIssueText(middle), OnRefusal::Keep};
    };
    if (is(form.codmer, "2") && !variable)
        return disagree(QStringLiteral("no es de Renta Variable y esta"));
    if (is(form.codmer, "s") && variable)
        return disagree(QStringLiteral("no es de Renta Fija y esta"));
    // The query gives variable income the flag 0 whatever its maturity, so there is nothing
    // further to compare.
    if (variable)
        return std::nullopt;
    const bool primedIndividual = isOne(form.tIndv);
    // The issue's flag has to equal the primed one in both directions; the wording depends on
    // which of the two was set.
    if (outcome.issue.individualTitle != int(numberOf(form.tIndv)))
        return disagree(primedIndividual ? QStringLiteral("no es un título individual y esta")
                                         : QStringLiteral("es un título individual y no esta"));
    if (!primedIndividual)
        return std::nullopt;
    // Same test that sets noMul for a new entry in validateSecondaryIssue; the two must change
    // together, or an order could be entered and then refused on modification.
    const bool withoutBoth = outcome.mulneg == 0 && outcome.monmin == 0;
    if (isOne(form.noMul) && !withoutBoth)
        return disagree(QStringLiteral("no es un título individual sin minimo ni multiplo y esta "));
    if (!isOne(form.noMul) && withoutBoth)
        return disagree(QStringLiteral("es un título individual sin minimo ni multiplo y no esta"));
    return std::nullopt;
}

// The issue date of a new entry on fixed income (step 11.1). An issue date equal to the server
// date is refused here, as the field's rule has it.
std::optional<Refusal> issueDate(const SecondaryForm &form, const SecondaryIssue &issue)
{
    // Variable income and individual titles are not held to an issue date, so an empty one passes
    // for them.
    if (issue.data.tipren.toString() == QLatin1String("V") || issue.individualTitle == 1)
        return std::nullopt;
    // An invalid QDate sorts before any valid one, so without this check a missing issue date
    // would slip through the comparison below.
    if (!issue.data.issueDate.isValid())
        return refusal("La emisión no tiene fecha de emisión ...Verifique", OnRefusal::Clear);
    if (issue.data.issueDate >= form.today)
        return refusal("La emisión no puede ser negociada en el mercado secundario antes de su fecha de emisión "
                       "...Verifique",
                       OnRefusal::Clear);
    return std::nullopt;
}

// Shared by the term rule, which starts the window today, and the validity rule, which starts it
// on the order's last day. The message comes from the caller because each names a different cause.
std::optional<Refusal> amortisationRefusal(const SecondaryForm &form, SecondaryLookups &lookups, int term,
                                           const QDate &start, const char *message)
{
    AmortisationWindow window;
    window.key = form.valorx;
    window.term = term;
    window.start = start;
    window.today = form.today;
    // Three answers: no value means the look-up failed, true refuses with the caller's message,
    // false lets the order pass.
    const std::optional<bool> found = Hay_Amortizacion(lookups.connection, AmortisationForm::Secondary, window);
    if (!found)
        return failedLookup();
    if (*found)
        return refusal(message, keepWhileRevalidating(sharedForm(form)));
    return std::nullopt;
}

} // namespace

// Anything but "2" becomes "p", an empty market included, so before an issue is accepted the
// fixed-income minimums are the ones asked for.
QString sharedMarket(const QString &codmer)
{
    return is(codmer, "2") ? QStringLiteral("1") : QStringLiteral("p");
}

// The key is matched against title code and series joined together, in rows of state "A". The CASE
// tests variable income first, so a share without maturity gets flag 0 and only other issues
// without maturity get 1. Failed and No are kept apart because a failure has already been
// reported, while a missing row still needs a message.
Found SelectDatosEmision(SecondaryLookups &lookups, const QString &key, SecondaryIssue &issue)
{
    db::Recordset rows;
    const vaduru::OpenerRules rules{lookups.caption, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    if (!vaduru::openRecordset(
            lookups.connection.connection(), rows,
            QStringLiteral(
                "SELECT tqx_codtit, tqx_cserie, tqx_tiptit, tqx_peramo, tqx_coloca, tqx_tipren, tqx_f_emis, "
                "tqx_f_vent, tqx_codemi, tqx_tiptas, CASE WHEN tqx_tipren = 'V' THEN 0 WHEN tqx_f_vent IS NULL "
                "THEN 1 ELSE 0 END AS t_indv FROM vqx_tit_esp WHERE tqx_codtit || tqx_cserie = ? AND tqx_estado = ?"),
            {key, QStringLiteral("A")}, rules))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    // Only the first row is read, should the key match several.
    rows.moveFirst();
    readIssueRow(rows, issue.data);
    issue.data.issueDate = rows.date(QStringLiteral("tqx_f_emis"));
    issue.tiptas = rows.text(QStringLiteral("tqx_tiptas"));
    issue.peramo = rows.value(QStringLiteral("tqx_peramo"));
    issue.individualTitle = int(rows.integer(QStringLiteral("T_INDV")));
    return Found::Yes;
}

// On false the two output values stay as they were. With flag 1, an empty multiple and a minimum
// of 1000 give 0 and 1000; with flag 0 the same row returns false.
bool BuscarMultiplo(SecondaryLookups &lookups, const QString &key, const QVariant &individualTitle, QVariant &mulneg,
                    QVariant &monmin)
{
    if (key.isEmpty() || !hasValue(individualTitle))
        return false;
    Multiples found;
    if (lookups.shared.multiples(key, found) != Found::Yes)
        return false;
    if ((!hasValue(found.mulkav) || !hasValue(found.minkav)) && !isOne(individualTitle))
        return false;
    mulneg = numberOf(found.mulkav);
    monmin = numberOf(found.minkav);
    return true;
}

// Runs from the cheapest decision to the most specific: early exit, opening the issue, shared
// checks, band and multiples, then either agreement with the primed values or the new entry's own
// conditions. Later steps read outcome.issue and the figures the earlier ones filled, so the order
// cannot be changed freely.
SecondaryIssueOutcome validateSecondaryIssue(const SecondaryForm &form, SecondaryLookups &lookups)
{
    SecondaryIssueOutcome outcome;
    // The helper receives the outcome too, so whatever it has set there is returned untouched.
    if (issueRuleEndsAtOnce(form, outcome))
        return outcome;
    const bool newEntry = is(form.orderAction, "I");
    IssueRuleOptions anyModality;
    anyModality.seriesByModality = false;
    // One call fills two things: the lambda stores the row in outcome.issue and openIssue writes
    // the key to outcome.valorx. Both are needed by everything below.
    outcome.refusal = openIssue(
        lookups.shared, form.valorx, form.modneg, anyModality, form.revalidating,
        [&](const QString &key) { return SelectDatosEmision(lookups, key, outcome.issue); }, outcome.valorx);
    if (outcome.refusal)
        return outcome;
    outcome.refusal =
        issueChecksOfEveryEntry(sharedForm(form), lookups.shared, outcome.issue.data, outcome.valorx, lookups.caption);
    // The band and multiple look-ups are spared when a shared check has already refused.
    if (!outcome.refusal)
        outcome.refusal = bandAndMultiples(lookups, outcome);
    if (outcome.refusal)
        return outcome;
    // Modifications and entries against an offer end here with newEntry false, so noMul and codmer
    // stay at their defaults and must not be copied to the form.
    if (!newEntry) {
        outcome.refusal = agreesWithThePriming(form, outcome);
        return outcome;
    }
    outcome.refusal = issueDate(form, outcome.issue);
    if (outcome.refusal)
        return outcome;
    outcome.newEntry = true;
    // An individual title with multiple 0 and minimum 0 gives 1; with multiple 1000 and minimum 0
    // it gives 0, as does any ordinary issue. The amount rule later uses this flag to waive both
    // checks.
    outcome.noMul = outcome.issue.individualTitle == 1 && outcome.mulneg == 0 && outcome.monmin == 0 ? 1 : 0;
    outcome.codmer =
        outcome.issue.data.tipren.toString() == QLatin1String("V") ? QStringLiteral("2") : QStringLiteral("s");
    return outcome;
}

// Checks the title number against its stored row. A new entry takes its characteristics from that
// row, a modification must already agree with it, and an entry against an offer passes after the
// common checks.
TitleOutcome validateIndividualTitle(const SecondaryForm &form, SecondaryLookups &lookups)
{
    TitleOutcome outcome;
    if (form.numtit.isEmpty())
        return outcome;
    const bool newEntry = is(form.orderAction, "I");
    // On a new entry a closed field is refused silently, with its content kept.
    if (newEntry && !form.titleFieldEnabled) {
        outcome.refusal = Refusal{QString(), OnRefusal::Keep};
        return outcome;
    }
    // The row is found by issue key and title number, and the rate type decides which
    // characteristics count, so neither can be missing.
    if (form.valorx.isEmpty() || form.tiptas.isEmpty()) {
        outcome.refusal = refusal("Falta información de la emisión... Verifique", OnRefusal::Keep);
        return outcome;
    }
    IndividualTitleRow title;
    const Found found =
        SelectTituloIndividual(lookups.connection, lookups.caption, form.valorx, form.numtit, std::nullopt, title);
    const bool discounted = is(form.tiptas, "D");
    const QString period = hasValue(title.period) ? title.period.toString() : QString();
    // The look-up result goes in with the row, so a missing or failed one is dealt with here,
    // before any field of the title is used.
    outcome.refusal = individualTitleRefusal(lookups.connection, found, title, form.tiptas, form.today,
                                             keepWhileRevalidating(sharedForm(form)));
    if (outcome.refusal)
        return outcome;
    if (newEntry) {
        // A discounted title gets rate 0 and period "0" whatever its row holds. Otherwise a rate
        // of 7.5 and a period of "180" are carried over, and an empty one falls back to the same
        // zeros.
        IndividualTitleFields fields;
        fields.maturity = title.fecven;
        fields.rate = !discounted && hasValue(title.tasvig) ? title.tasvig.toDouble() : 0;
        fields.period = !discounted && !period.isEmpty() ? period : QStringLiteral("0");
        outcome.fill = fields;
        return outcome;
    }
    if (!is(form.orderAction, "M"))
        return outcome;
    // An empty maturity or rate in the form is not compared, but a filled rate against an empty
    // stored one refuses. The period is compared as text, so an empty one against "180" refuses.
    // Rate and period are passed over for discounted titles.
    if (form.titleMaturity.isValid() && form.titleMaturity != title.fecven) {
        outcome.refusal = refusal("La fecha de vencimiento del titulo individual no coincide con la definida en el "
                                  "sistema ...Verifique",
                                  OnRefusal::Keep);
    } else if (!discounted && hasValue(form.tasvig) &&
               !(hasValue(title.tasvig) && numberOf(form.tasvig) == numberOf(title.tasvig))) {
        outcome.refusal =
            refusal("La tasa vigente del titulo individual no coincide con la definida en el sistema ...Verifique",
                    OnRefusal::Keep);
    } else if (!discounted && form.period != period) {
        outcome.refusal = refusal("El período de pago de interes del titulo individual no coincide con el definido en "
                                  "el sistema ...Verifique",
                                  OnRefusal::Keep);
    }
    return outcome;
}

// Checks the range for the modality, then either maturity and amortisation for a fixed-income term
// above zero, or the trading hours for term 0. Shares with a term above zero get the range check
// only.
TermOutcome validateSecondaryTerm(const SecondaryForm &form, SecondaryLookups &lookups)
{
    TermOutcome outcome;
    // An empty or negative term and one already accepted leave without refusal and without a mark,
    // so the caller must not read the missing refusal as a fresh acceptance.
    if (!hasValue(form.plaord) || numberOf(form.plaord) < 0 || form.termAccepted)
        return outcome;
    const int term = form.plaord.toInt();
    const OnRefusal clear = keepWhileRevalidating(sharedForm(form));
    const auto refuse = [&](const QString &message) {
        outcome.refusal = Refusal{message, clear};
        return outcome;
    };
    static const char *const kModalities[] = {"N", "R", "P", "C"};
    for (const char *modality : kModalities) {
        if (!is(form.modneg, modality))
            continue;
        // The result is dereferenced unchecked, so each modality in the list must have a row in
        // secondaryTermRanges. Both limits are allowed values. A modality outside the list gets no
        // range check.
        const TermRange range = *rangeOf(secondaryTermRanges(), form.modneg);
        if (term < range.lower || term > range.upper)
            return refuse(termRangeText(range));
    }
    if (is(form.codmer, "s") && term != 0) {
        const QDate maturity = maturityOf(form);
        // The term is turned into calendar days before it is added to the date. If term 2 comes
        // back as 4 days, an order of the 10th settles on the 14th: a maturity on the 14th
        // refuses, one on the 15th passes.
        int days = 0;
        if (!BuscarDiasReales(lookups.shared, term, days))
            return refuse(QStringLiteral("No se puede obtener la fecha de liquidación ...Verifique"));
        const QDate settlement = form.today.addDays(days);
        if (maturity.isValid() && maturity <= settlement)
            return refuse(QStringLiteral("El plazo de liquidación excede la vigencia ") + maturityOwner(form) +
                          QStringLiteral(" ...Verifique"));
        if (amortises(form)) {
            outcome.refusal = amortisationRefusal(
                form, lookups, term, form.today,
                "El plazo de liquidación excede la fecha de la próxima amortización de la emisión ...Verifique");
            if (outcome.refusal)
                return outcome;
        }
    } else if (term == 0) {
        // Outside "N" the hours apply unless tipord is "V". Within "N" they apply unless the title
        // is individual, the action is not "C" and tipord is not "*". ValidaHorario is asked only
        // when they apply.
        const bool normal = is(form.modneg, "N");
        const bool exempt = isOne(form.tIndv) && !is(form.orderAction, "C") && !is(form.tipord, "*");
        if (((!normal && !is(form.tipord, "V")) || (normal && !exempt)) && !ValidaHorario(lookups.shared))
            return refuse(t0HoursText());
    }
    // Reached only without refusal. Modifications, other modalities and tipord "*" pass the term
    // but never get the mark.
    outcome.mark = !is(form.tipord, "*") && is(form.modneg, "N") && is(form.orderAction, "I");
    return outcome;
}

// Calendar checks come first and hold for both markets; the maturity and amortisation checks
// follow for fixed income only. A field without a date passes.
std::optional<Refusal> validateValidity(const SecondaryForm &form, SecondaryLookups &lookups)
{
    const QDate date = form.fecven;
    if (!date.isValid())
        return std::nullopt;
    const OnRefusal reset = keepWhileRevalidating(sharedForm(form));
    if (date < form.today)
        return refusal("La vigencia de la orden es inferior al dia de hoy  ...Verifique", reset);
    const std::optional<bool> holiday = lookups.shared.holiday(date);
    if (!holiday)
        return failedLookup();
    if (*holiday)
        return refusal("La vigencia de la orden es día feriado ...Verifique", reset);
    // The weekend by the day's number, whatever language the workstation writes day names in.
    if (date.dayOfWeek() == Qt::Saturday)
        return refusal("La vigencia de la orden es Sábado ...Verifique", reset);
    if (date.dayOfWeek() == Qt::Sunday)
        return refusal("La vigencia de la orden es Domingo ...Verifique", reset);
    if (!is(form.codmer, "s"))
        return std::nullopt;
    // An empty term (the field opens only after one was accepted) counts as T+0, the longest
    // validity; the whole-order check measures again with the term it sends.
    const int term = hasValue(form.plaord) ? form.plaord.toInt() : 0;
    // Without a known maturity the maximum is not looked up, but the amortisation check below
    // still runs.
    const QDate maturity = maturityOf(form);
    if (maturity.isValid()) {
        QVariant maximum;
        const Found found = lookups.shared.maximumValidity(maturity, term, maximum);
        if (found == Found::Failed)
            return failedLookup();
        if (found == Found::No || !hasValue(maximum))
            return refusal("No se puede obtener la máxima vigencia permitida para el plazo de liquidación "
                           "...Verifique",
                           reset);
        // The maximum itself is allowed: with a maximum on the 20th, the 20th passes and the 21st
        // refuses.
        if (date > maximum.toDate())
            return Refusal{QStringLiteral("La vigencia de la orden más el plazo de liquidación exceden la vigencia ") +
                               maturityOwner(form) + QStringLiteral(" ...Verifique"),
                           reset};
    }
    // The window starts on the order's last day, not today, because the order may still be
    // executed then and settle a full term later.
    if (amortises(form))
        return amortisationRefusal(form, lookups, term, date,
                                   "La vigencia de la orden más el plazo de liquidación excede la fecha de la "
                                   "próxima amortización de la emisión ...Verifique");
    return std::nullopt;
}

// The percent sign is appended after formatting and the price is not scaled: 99.5 is written with
// six decimals and then the sign.
QString priceText(double price, const QString &codmer)
{
    if (is(codmer, "2"))
        return ui::formatNumber(price, QStringLiteral("$##0.000000"));
    return ui::formatNumber(price, QStringLiteral("##0.000000")) + QLatin1Char('%');
}

// Supplies the secondary market's own checks, band and primary-market cap, and leaves the rest of
// the decision to the shared priceOutcome.
FieldOutcome validateSecondaryPrice(const SecondaryForm &form, SecondaryLookups &lookups,
                                    const MarketMinimums &minimums)
{
    // Filled by position, so the values must follow PriceRule's member order; the empty last one
    // is the checks slot set just below.
    PriceRule rule{
        form.precio, form.valnom, shares(form), form.revalidating, specialOperation(form), sharedMarket(form.codmer),
        form.modneg, {}};
    // Captures the form and look-ups by reference, which holds because the rule is used before
    // this function returns.
    rule.checks = [&](double price) -> std::optional<Refusal> {
        const OnRefusal clear = keepWhileRevalidating(sharedForm(form));
        // A bound still empty (no issue accepted yet) does not refuse.
        const bool bandApplies = is(form.modneg, "N") || !specialOperation(form);
        // The bounds themselves are allowed: with a band of 90 to 110, 110 passes and 110.01
        // refuses. Modality "N" is held to the band even for a special operation.
        const bool below = hasValue(form.prcmin) && price < numberOf(form.prcmin);
        const bool above = hasValue(form.prcmax) && price > numberOf(form.prcmax);
        if (bandApplies && (below || above))
            return Refusal{QStringLiteral("Precio fuera de la banda de precios [") +
                               priceText(numberOf(form.prcmin), form.codmer) + QStringLiteral(" - ") +
                               priceText(numberOf(form.prcmax), form.codmer) + QStringLiteral("] ...Verifique"),
                           clear};
        double cap = 0;
        // No row means no cap, and a price equal to the cap passes. Unlike the band, the cap also
        // applies to special operations.
        const Found capped = ObtenerPrecioPrimario(lookups.connection, form.valorx, cap);
        if (capped == Found::Failed)
            return failedLookup();
        if (capped == Found::Yes && price > cap)
            return Refusal{QStringLiteral("No puede exceder el precio [") + priceText(cap, form.codmer) +
                               QStringLiteral("] disponible en mercado primario ...Verifique"),
                           clear};
        return std::nullopt;
    };
    return priceOutcome(rule, minimums);
}

FieldOutcome validateSecondaryAmount(const SecondaryForm &form, const MarketMinimums &minimums)
{
    const OnRefusal clear = keepWhileRevalidating(sharedForm(form));
    // All three conditions are needed: a fixed-income individual title that does have a multiple
    // or minimum is still checked against them.
    const bool exempt = is(form.codmer, "s") && isOne(form.tIndv) && isOne(form.noMul);
    // Also filled by position; the empty last member receives the steps below.
    AmountRule rule{form.valnom,
                    numberOf(form.precio),
                    shares(form),
                    is(form.codmer, "s"),
                    sharedMarket(form.codmer),
                    form.modneg,
                    is(form.modneg, "N"),
                    specialOperation(form),
                    clear,
                    {}};
    // With multiple 1000 and minimum 5000, an amount of 4500 meets the first condition, 4000 only
    // the second, and 5000 neither. An empty minimum refuses nothing, unlike an empty multiple.
    rule.steps = {
        // An empty multiple (no issue accepted yet) is not a multiple of anything: the step refuses.
        {[&] { return !exempt && !vaduru::Es_multiplo(form.valnom, form.mulneg); },
         QStringLiteral("El monto no es multiplo ...Verifique"), clear},
        {[&] { return !exempt && hasValue(form.monmin) && numberOf(form.valnom) < numberOf(form.monmin); },
         QStringLiteral("El monto es menor al monto mínimo ...Verifique"), clear},
    };
    return amountOutcome(rule, minimums);
}

} // namespace orderrules
