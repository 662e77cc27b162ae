/*
 * Decides whether the issue typed into an order form may be used and collects what acceptance
 * writes back to the form. validateIssue completes the key and reads the issue, runs the checks
 * common to all entries, then branches: action "I" goes through dates, term, multiples, validity
 * and filling, while other actions are checked against the chosen offer. The steps hand back an
 * optional Refusal, where nullopt means "go on", and the first refusal ends the rule. A failed
 * look-up travels the same way, as a refusal without text. Results gather in one IssueOutcome,
 * whose newEntry must be set before the later new-entry steps dereference it.
 */
#include "orders/shared/issuerules.h"

#include "core/logging.h"
#include "core/sharedroutines.h"

namespace orderrules {

namespace {

// Tests for "r" and "n", the two modalities that may use the amortised multiple and minimum. A new
// entry looks for amortisation only when this holds, and chosenOfferChecks refuses a flag of 1
// when it does not.
bool isRemainder(const QString &modneg)
{
    return is(modneg, "r") || is(modneg, "n");
}

// A failed look-up refuses where it happened, with the error routine's message only.
Refusal failedLookup()
{
    // Keep applies whatever the form's state, because a failed look-up proves nothing against the
    // typed key.
    return Refusal{QString(), OnRefusal::Keep};
}

// The literals carry accented letters, so they are decoded explicitly as UTF-8. Returning the
// optional type lets callers use the result directly beside std::nullopt.
std::optional<Refusal> refusal(const char *message, OnRefusal field)
{
    return Refusal{QString::fromUtf8(message), field};
}

// The issue checks every entry makes (steps 5 to 8).
std::optional<Refusal> commonIssueChecks(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                         const QString &key, const QString &origin)
{
    // Worked out once so that the blocked, foreign and income-type refusals treat the field alike.
    // A failed look-up bypasses it and keeps the key.
    const OnRefusal keepOrClear = keepWhileRevalidating(form);
    const std::optional<bool> blocked = EmisionBloqueada(lookups, key);
    // An empty optional means the question could not be answered, which differs from "not
    // blocked". It must be tested before the value is read.
    if (!blocked)
        return failedLookup();
    if (*blocked) {
        logBlockedIssue(origin, key);
        return refusal("La emisión seleccionda se encuentra bloqueada por el administrador", keepOrClear);
    }
    if (std::optional<Refusal> foreign = foreignIssueRefusal(form.rights, issue.coloca, keepOrClear))
        return foreign;
    // Later steps compare tipren with "V" and handle anything else as fixed income. A missing type
    // has to stop here, or it would pass as fixed income.
    if (!hasValue(issue.tipren))
        return refusal("Falta información de la emisión sobre el tipo de valor ...Verifique", keepOrClear);
    return std::nullopt;
}

// The dates, house, earlier sale, availability and base price of a new entry (steps 10 to 20).
std::optional<Refusal> newEntryIssueChecks(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                           const QString &key)
{
    // Refusals with a message clear the field on this path; only failedLookup keeps it.
    const OnRefusal clear = OnRefusal::Clear;
    const QDate placement = issue.placementDate;
    // An invalid QDate sorts before any valid one, so without this test module "M" would take a
    // missing date for a past one.
    if (!placement.isValid())
        return refusal("La fecha de negociación de la emisión no se ha definido...Verifique", clear);
    // Module "O" accepts a placement dated today and nothing else; module "M" accepts yesterday or
    // earlier. Other module values get no limit from these two tests.
    if (is(form.modulo, "O") && placement != form.today)
        return refusal("La fecha de negociación de la emisión no es hoy ...Verifique", clear);
    if (is(form.modulo, "M") && placement >= form.today)
        return refusal("La fecha de negociación de la emisión debe ser menor al día de hoy ...Verifique", clear);
    // The calendar is consulted only after the plain date comparisons have passed, so a date
    // already ruled out costs no look-up.
    const std::optional<bool> placementBusiness = EsDiaHabil(lookups, placement);
    if (!placementBusiness)
        return failedLookup();
    if (!*placementBusiness)
        return refusal("La fecha de negociación debe ser dia habil ...Verifique", clear);
    const QDate issued = issue.issueDate;
    // The issue date may equal the placement date; only an earlier one is refused.
    if (!issued.isValid() || issued < placement)
        return refusal("La fecha de emisión es inválida ...Verifique", clear);
    const std::optional<bool> issuedBusiness = EsDiaHabil(lookups, issued);
    if (!issuedBusiness)
        return failedLookup();
    if (!*issuedBusiness)
        return refusal("La fecha de emisión debe ser dia habil ...Verifique", clear);
    const QDate maturity = issue.maturityDate;
    // Type "V" skips the maturity test. For the rest, maturity must lie after both the issue date
    // and today: issued on the 12th with today the 15th, a maturity on the 15th is refused and one
    // on the 16th passes.
    if (issue.tipren.toString() != QLatin1String("V") &&
        (!maturity.isValid() || maturity <= issued || maturity <= form.today))
        return refusal("La fecha de vencimiento de la emisión es inválida ...Verifique", clear);
    // The value is tested first because a Null house turns into an empty string, which would match
    // an empty codccm.
    if (!hasValue(issue.colcas) || issue.colcas.toString() != form.codccm)
        return refusal("La Casa corredora de la oferta no coincide con la que colocará la emisión ...Verifique", clear);
    // Upper-casing brings both "N" and "n" under this check; other modalities do not ask about an
    // earlier primary sale.
    if (form.modneg.toUpper() == QLatin1String("N")) {
        const std::optional<bool> sold = ExisteVentaPrimario(lookups, key);
        if (!sold)
            return failedLookup();
        if (*sold)
            return refusal("La orden de venta de primario para la emisión ya fue ingresada ...Verifique", clear);
    }
    // Null, zero and negative amounts all refuse. newEntryMultiples relies on a real amount when
    // it compares it with the multiple and the minimum.
    if (!hasValue(issue.dispob) || numberOf(issue.dispob) <= 0)
        return refusal("La emisión no tiene monto disponible en bolsa ...Verifique", clear);
    if (!hasValue(issue.precio) || numberOf(issue.precio) <= 0)
        return refusal("La emisión no tiene definido el precio base ...Verifique", clear);
    return std::nullopt;
}

// The settlement term of a new entry (steps 21 to 24).
std::optional<Refusal> newEntryTerm(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                    const TermRanges &ranges, int &term)
{
    const OnRefusal clear = OnRefusal::Clear;
    // Modality "n" counts its term from today, the others from the placement date. The two days
    // coincide under module "O", but under "M" the placement is already past.
    const QDate negotiation = is(form.modneg, "n") ? form.today : issue.placementDate;
    QVariant found;
    const Found row = lookups.settlementTerm(negotiation, issue.issueDate, found);
    if (row == Found::Failed)
        return failedLookup();
    if (row == Found::No)
        return refusal("No se puede obtener el plazo de liquidación para la emisión ...Verifique", clear);
    // A row may be found and still hold Null. Without this test toInt would turn it into 0, a term
    // that looks genuine.
    if (!hasValue(found))
        return refusal("La emisión no tiene definido el plazo de liquidación ...Verifique", clear);
    // Written before the range is checked, so the caller may use term only when no refusal comes
    // back.
    term = found.toInt();
    // Both bounds are included: with a range of 1 to 3, terms 1 and 3 pass and 4 is refused. A
    // modality without a range accepts the term as found.
    if (const std::optional<TermRange> range = rangeOf(ranges, form.modneg)) {
        if (term < range->lower || term > range->upper)
            return Refusal{issueTermRangeText(term, *range), clear};
    }
    // The tests run left to right, so the hours are consulted only for modality "C" with a term of
    // 0.
    if (is(form.modneg, "C") && term == 0 && !ValidaHorario(lookups))
        return Refusal{t0HoursText(), clear};
    return std::nullopt;
}

// A Null counts as not positive, so a missing multiple or minimum refuses just like a zero one.
bool positive(const QVariant &value)
{
    return hasValue(value) && numberOf(value) > 0;
}

// Admits zero, unlike positive. It serves the minimum in chosenOfferChecks, where 0 is accepted
// although a new entry would be refused for it.
bool notNegative(const QVariant &value)
{
    return hasValue(value) && numberOf(value) >= 0;
}

// These three texts are shared by the new entry and the chosen offer, which differ only in what
// happens to the field.
const char *kNoMultiples = "No se puede obtener el Múltiplo y Mínimo para la negociación ...Verifique";
const char *kNoAmortisedPair =
    "La emisión no tiene definido un Múltiplo y/o Mínimo válido despues de aplicar la amortización ...Verifique";
const char *kNoNormalPair =
    "La emisión no tiene definido un Múltiplo y/o Mínimo válido para la negociación ...Verifique";

// The amortisation flag, multiple and minimum of a new entry (steps 25 to 30).
std::optional<Refusal> newEntryMultiples(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                         const QString &key, int term, IssueOutcome &outcome)
{
    const OnRefusal clear = OnRefusal::Clear;
    int conamo = 0;
    // The flag stays 0 for type "V" and for modalities other than "r" and "n", and no amortisation
    // look-up is made for them.
    if (issue.tipren.toString() != QLatin1String("V") && isRemainder(form.modneg)) {
        const std::optional<bool> amortises = BuscarMultiploAmortizacion(lookups, key, term, form.today);
        if (!amortises)
            return failedLookup();
        conamo = *amortises ? 1 : 0;
    }
    // Requires outcome.newEntry to be set already, which validateIssue does. The flag is stored
    // before the multiples are read, so it remains in the outcome even if a later test refuses.
    outcome.newEntry->conamo = conamo;
    Multiples multiples;
    const Found row = lookups.multiples(key, multiples);
    if (row == Found::Failed)
        return failedLookup();
    if (row == Found::No)
        return refusal(kNoMultiples, clear);
    // Only the pair the flag selects is checked. With conamo 0, a Null in the amortised pair does
    // no harm because it is never used.
    if (conamo == 1 && (!positive(multiples.minamo) || !positive(multiples.mulamo)))
        return refusal(kNoAmortisedPair, clear);
    if (conamo == 0 && (!positive(multiples.minkav) || !positive(multiples.mulkav)))
        return refusal(kNoNormalPair, clear);
    outcome.mulneg = conamo == 1 ? multiples.mulamo : multiples.mulkav;
    outcome.monmin = conamo == 1 ? multiples.minamo : multiples.minkav;
    // A normal entry takes the whole available amount, so that amount must itself be a valid
    // order. With a multiple of 1000 and a minimum of 5000, 7000 passes, 7500 fails the multiple
    // and 4000 fails the minimum.
    if (form.modneg.toUpper() == QLatin1String("N")) {
        if (!vaduru::Es_multiplo(issue.dispob, outcome.mulneg))
            return refusal("El monto disponible en bolsa para la emisión no es multiplo ...Verifique", clear);
        if (numberOf(issue.dispob) < numberOf(outcome.monmin))
            return refusal("El monto disponible en bolsa para la emisión es menor al monto mínimo ...Verifique", clear);
    }
    return std::nullopt;
}

// The latest validity of a new entry on fixed income (step 31).
std::optional<Refusal> newEntryValidity(const OrderForm &form, OrderLookups &lookups, const IssueData &issue, int term,
                                        IssueOutcome &outcome)
{
    const QString upper = form.modneg.toUpper();
    // Type "V" and modalities other than N and R, in either case, leave fecvig Null, which readers
    // of the outcome must expect.
    if (issue.tipren.toString() == QLatin1String("V") || (upper != QLatin1String("N") && upper != QLatin1String("R")))
        return std::nullopt;
    const OnRefusal clear = OnRefusal::Clear;
    QVariant validity;
    const Found row = lookups.maximumValidity(issue.maturityDate, term, validity);
    if (row == Found::Failed)
        return failedLookup();
    if (row == Found::No)
        return refusal("No se puede obtener la vigencia de la orden para la emisión ...Verifique", clear);
    if (!hasValue(validity))
        return refusal("No se puede determinar la vigencia de la orden para la emisión ...Verifique", clear);
    // A validity ending today is still accepted. A value that does not convert to a date becomes
    // an invalid QDate, sorts before today and is refused here.
    if (validity.toDate() < form.today)
        return refusal("La vigencia de la orden para la emisión es inferior al dia de hoy...Verifique", clear);
    outcome.newEntry->fecvig = validity;
    return std::nullopt;
}

// The new entry's filling (step 32) beyond the issue's data.
void fillNewEntry(const OrderForm &form, IssueOutcome &outcome)
{
    // Called only after all new-entry checks have passed, so newEntry is set and its term, flag
    // and validity are final.
    NewEntryValues &values = *outcome.newEntry;
    // The same pairing that chosenOfferChecks demands of an existing order: "1" goes with type
    // "V", "p" with the rest.
    values.codmer = outcome.issue.tipren.toString() == QLatin1String("V") ? QStringLiteral("1") : QStringLiteral("p");
    const QString upper = form.modneg.toUpper();
    const bool normal = upper == QLatin1String("N");
    // An auction entry touches FECVEN only when it is a sale and codccp is empty.
    const bool auctionSale = upper == QLatin1String("R") && form.codccp.isEmpty() && is(form.tipord, "V");
    // FromMaximum can count on fecvig: a "p" issue in modality N or R has already had it stored by
    // newEntryValidity. In the remaining cases fecven stays Unchanged.
    if (normal || auctionSale)
        outcome.fecven = is(values.codmer, "p") ? ValidityDate::FromMaximum : ValidityDate::Empty;
    outcome.wholeAvailableAmount = normal;
    outcome.lockModality = normal || upper == QLatin1String("R");
    outcome.disableIssueField = true;
}

// The steps of a modification or an entry against a chosen offer (steps 40 to 45): the term,
// the market and the amortisation flag come from the offer; every refusal keeps the key.
std::optional<Refusal> chosenOfferChecks(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                         const QString &key, IssueOutcome &outcome)
{
    const OnRefusal keep = OnRefusal::Keep;
    Multiples multiples;
    const Found row = lookups.multiples(key, multiples);
    if (row == Found::Failed)
        return failedLookup();
    if (row == Found::No)
        return refusal(kNoMultiples, keep);
    const bool variable = issue.tipren.toString() == QLatin1String("V");
    // The form's market code must agree with the issue's type. Code "1" on an issue that is not
    // "V" gives "no es de renta variable", and code "p" on a "V" issue gives "no es de renta
    // fija".
    if ((!variable && is(form.codmer, "1")) || (variable && is(form.codmer, "p"))) {
        return Refusal{misidentifiedIssueText(is(form.codmer, "1") ? QStringLiteral("no es de renta variable y esta")
                                                                   : QStringLiteral("no es de renta fija y esta")),
                       keep};
    }
    // Only 1 means amortised; the tests below treat any other number as not amortised.
    const int conamo = int(numberOf(form.conamo));
    if (conamo == 1 && (!isRemainder(form.modneg) || is(form.codmer, "1")))
        return refusal("La amortización solo se aplica a las emisiones de renta fija en las modalidades de normal "
                       "saldo y remate saldo ...Verifique",
                       keep);
    // The stored flag is not taken on trust: amortisation is looked up again for the order's own
    // term.
    if (isRemainder(form.modneg) && is(form.codmer, "p")) {
        const std::optional<bool> amortises =
            BuscarMultiploAmortizacion(lookups, key, int(numberOf(form.plaord)), form.today);
        if (!amortises)
            return failedLookup();
        // Refuses a disagreement in either direction. Flag 1 with no amortisation found reads "No
        // se debe aplicar", and flag 0 with one found reads "Se debe aplicar".
        if (*amortises != (conamo == 1)) {
            return Refusal{(conamo == 1 ? QStringLiteral("No se") : QStringLiteral("Se")) +
                               QStringLiteral(" debe aplicar la amortización a la emisión para el plazo de "
                                              "liquidación especificado...Verifique"),
                           keep};
        }
    }
    // The multiple must be above 0, but a minimum of 0 is allowed here.
    if (conamo == 1 && (!notNegative(multiples.minamo) || !positive(multiples.mulamo)))
        return refusal(kNoAmortisedPair, keep);
    if (conamo != 1 && (!notNegative(multiples.minkav) || !positive(multiples.mulkav)))
        return refusal(kNoNormalPair, keep);
    outcome.mulneg = conamo == 1 ? multiples.mulamo : multiples.mulkav;
    outcome.monmin = conamo == 1 ? multiples.minamo : multiples.minkav;
    return std::nullopt;
}

} // namespace

std::optional<QString> SelectSeries(OrderLookups &lookups, const QString &typed, const QString &modneg,
                                    const IssueRuleOptions &options)
{
    const QString key = typed.toUpper();
    // An empty modality asks for series without restricting them to one modality.
    const std::optional<QStringList> series =
        lookups.completingSeries(key, options.seriesByModality ? modneg : QString());
    if (!series)
        return std::nullopt;
    // "abc12" with "UN" as the single match becomes "ABC12UN"; with two matches, or none, it stays
    // "ABC12".
    return series->size() == 1 ? key + series->first() : key;
}

std::optional<Refusal> openIssue(OrderLookups &lookups, const QString &typed, const QString &modneg,
                                 const IssueRuleOptions &options, bool revalidating,
                                 const std::function<Found(const QString &key)> &read, QString &valorx)
{
    const std::optional<QString> key = SelectSeries(lookups, typed, modneg, options);
    if (!key) {
        // The field still receives the capitals when the series cannot be read, so valorx is set
        // on every way out.
        valorx = typed.toUpper();
        return failedLookup();
    }
    // Assigned before the read, so a refusal for an issue not found also shows the completed key.
    valorx = *key;
    switch (read(*key)) {
    case Found::Yes: return std::nullopt;
    case Found::Failed: return failedLookup();
    case Found::No: break;
    }
    // Values already in the form keep their key when they are checked again; a freshly typed one
    // is cleared and the user is pointed to the list.
    return revalidating ? refusal("Emisión no encontrada ...Verifique", OnRefusal::Keep)
                        : refusal("Emisión no encontrada. Presione F9 para Lista de Valores.", OnRefusal::Clear);
}

std::optional<Refusal> issueChecksOfEveryEntry(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                               const QString &key, const QString &origin)
{
    // Opens the file-local checks to other windows, so that they refuse for the same reasons in
    // the same order.
    return commonIssueChecks(form, lookups, issue, key, origin);
}

void logBlockedIssue(const QString &origin, const QString &key)
{
    vaduru::WriteLogEvento(0, origin,
                           QStringLiteral("Se intento ingresar la emisión ") + key +
                               QStringLiteral(" y se encuentra bloqueada por el administrador"),
                           QStringLiteral("2"));
}

std::optional<Refusal> foreignIssueRefusal(const Rights &rights, const QString &coloca, OnRefusal field)
{
    // Only placement "I" is subject to the rights, and only an explicit "N" refuses. The agent's
    // message wins when both rights are "N".
    if (!is(coloca, "I"))
        return std::nullopt;
    if (is(rights.titex2, "N"))
        return refusal("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique", field);
    if (is(rights.titex1, "N"))
        return refusal("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique", field);
    return std::nullopt;
}

std::optional<bool> EmisionBloqueada(OrderLookups &lookups, const QString &key)
{
    // An empty key is answered without a query; callers see the same result as for an issue that
    // is not blocked.
    if (key.isEmpty())
        return false;
    return lookups.issueBlocked(key);
}

std::optional<bool> ExisteVentaPrimario(OrderLookups &lookups, const QString &key)
{
    if (key.isEmpty())
        return false;
    const std::optional<int> sales = lookups.primarySales(key);
    if (!sales)
        return std::nullopt;
    // Reduces the count to yes or no: 0 gives false, 1 or more gives true. A failed count has
    // already gone back as nullopt.
    return *sales > 0;
}

IssueOutcome validateIssue(const OrderForm &form, OrderLookups &lookups, const QString &origin,
                           const TermRanges &ranges)
{
    IssueOutcome outcome;
    // An empty key returns here with no refusal and no newEntry, so callers must test newEntry
    // even when nothing was refused.
    if (issueRuleEndsAtOnce(form, outcome))
        return outcome;
    const bool newEntry = is(form.orderAction, "I");
    // The empty options keep the default, which completes series within the form's modality. The
    // lambda stores the row straight in outcome.issue, which the later steps read.
    outcome.refusal = openIssue(
        lookups, form.valorx, form.modneg, {}, form.revalidating,
        [&](const QString &key) { return lookups.issue(key, form.modneg, outcome.issue); }, outcome.valorx);
    if (outcome.refusal)
        return outcome;
    const QString key = outcome.valorx;
    outcome.refusal = commonIssueChecks(form, lookups, outcome.issue, key, origin);
    if (outcome.refusal)
        return outcome;
    if (!newEntry) {
        outcome.refusal = chosenOfferChecks(form, lookups, outcome.issue, key, outcome);
        return outcome;
    }
    // Must come before newEntryMultiples, newEntryValidity and fillNewEntry, which dereference it.
    // It also stays set on a refusal, so its presence does not mean acceptance.
    outcome.newEntry = NewEntryValues{};
    int term = 0;
    outcome.refusal = newEntryIssueChecks(form, lookups, outcome.issue, key);
    if (!outcome.refusal)
        outcome.refusal = newEntryTerm(form, lookups, outcome.issue, ranges, term);
    if (outcome.refusal)
        return outcome;
    outcome.newEntry->plaord = term;
    // The issue is passed as a const reference into the same outcome the step writes to. That
    // works because the step writes only the flag, multiple and minimum, never the issue.
    outcome.refusal = newEntryMultiples(form, lookups, outcome.issue, key, term, outcome);
    if (!outcome.refusal)
        outcome.refusal = newEntryValidity(form, lookups, outcome.issue, term, outcome);
    // After a refusal the filling is skipped, so the lock, whole-amount and FECVEN instructions
    // keep their defaults.
    if (!outcome.refusal)
        fillNewEntry(form, outcome);
    return outcome;
}

QString misidentifiedIssueText(const QString &what)
{
    // The caller's fragment lands mid-sentence, so it must start in lower case and end ready for
    // "identificada", as "no es de renta fija y esta" does.
    return QStringLiteral("La emisión ") + what + QStringLiteral(" identificada de esa forma ...Verifique");
}

QString individualTitleMismatchText(bool markedIndividual)
{
    return misidentifiedIssueText(markedIndividual ? QStringLiteral("no es un título individual y esta")
                                                   : QStringLiteral("es un título individual y no esta"));
}

} // namespace orderrules
