#pragma once

// The issue rules of the order windows: the issue key and its series completion, the blocked
// issue, the earlier primary sale, and the validation of the issue field with what it leaves in
// the form: the issue's data, and for a new entry its term, multiple, minimum and validity.

#include "orders/shared/amountrules.h"
#include "orders/shared/orderform.h"

#include <functional>
#include "orders/shared/termrules.h"

#include <optional>

namespace orderrules {

// How a window's copy differs.
struct IssueRuleOptions {
    // The primary window completes series only among the issues of its modality; the
    // secondary and repo windows among all.
    bool seriesByModality = true;
};

// The key upper-cased, with the series appended when exactly one of "---", "UN", "PUT" completes
// it; with none or several the key stays as typed. Nullopt when the look-up failed.
std::optional<QString> SelectSeries(OrderLookups &lookups, const QString &typed, const QString &modneg,
                                    const IssueRuleOptions &options = {});

// The start of the dealing windows' issue rules: an empty issue is not checked, and a new
// entry's issue that its field no longer offers (it was taken) is refused with nothing to say
// and kept. True when the rule ends there, with the outcome's key and refusal set.
template <class Form, class Outcome> bool issueRuleEndsAtOnce(const Form &form, Outcome &outcome)
{
    outcome.valorx = form.valorx;
    if (form.valorx.isEmpty())
        return true;
    if (is(form.orderAction, "I") && !form.issueFieldEnabled) {
        outcome.refusal = Refusal{QString(), OnRefusal::Keep};
        return true;
    }
    return false;
}

// The opening of every window's issue rule: the typed key completed with its series, then the
// issue read by the window's own query. valorx takes the completed key, or the typed text in
// capitals when the series could not be read. A refusal when a look-up failed (reported where it
// failed) or the issue is not found: the message that points to the list, or, while the primed
// values are checked again, the one that keeps the key.
std::optional<Refusal> openIssue(OrderLookups &lookups, const QString &typed, const QString &modneg,
                                 const IssueRuleOptions &options, bool revalidating,
                                 const std::function<Found(const QString &key)> &read, QString &valorx);

// EmisionBloqueada: false for an empty key; nullopt when the look-up failed, which refuses.
std::optional<bool> EmisionBloqueada(OrderLookups &lookups, const QString &key);
// The warning event of an entry on a blocked issue, under the window's caption.
void logBlockedIssue(const QString &origin, const QString &key);
// A foreign issue (placement "I") against the agent's right, then the house's.
std::optional<Refusal> foreignIssueRefusal(const Rights &rights, const QString &coloca, OnRefusal field);
// ExisteVentaPrimario: the same for an earlier primary sale of the issue.
std::optional<bool> ExisteVentaPrimario(OrderLookups &lookups, const QString &key);

// The checks every entry makes of a found issue, in every window: the blocked issue (its event
// logged under origin first), the foreign issue against the rights, the income type.
std::optional<Refusal> issueChecksOfEveryEntry(const OrderForm &form, OrderLookups &lookups, const IssueData &issue,
                                               const QString &key, const QString &origin);

// What a new entry's validation adds to the issue's data.
struct NewEntryValues {
    int plaord = 0;
    int conamo = 0;
    QVariant fecvig; // Null when the validity is not computed
    QString codmer;
};

// What happens to FECVEN when a new entry's issue is accepted.
enum class ValidityDate { Unchanged, FromMaximum, Empty };

struct IssueOutcome {
    QString valorx; // the key as the field shows it from now on (upper case, completed)
    std::optional<Refusal> refusal;
    // On acceptance:
    IssueData issue;
    QVariant mulneg;
    QVariant monmin;
    std::optional<NewEntryValues> newEntry;
    ValidityDate fecven = ValidityDate::Unchanged;
    bool wholeAvailableAmount = false; // VALNOM := DISPOB (the normal modality)
    bool lockModality = false;         // REMATE disabled
    bool disableIssueField = false;
};

// VALORX_Validate. origin: the window's caption, under which the blocked issue's event is logged.
IssueOutcome validateIssue(const OrderForm &form, OrderLookups &lookups, const QString &origin,
                           const TermRanges &ranges = primaryTermRanges());

// "La emisión <what> identificada de esa forma ...Verifique": the issue is not what the order or
// the offer marks it as; each caller words what.
QString misidentifiedIssueText(const QString &what);
// The same of the individual-title flag: the order or offer marks the issue as an individual
// title (markedIndividual) and it is none, or the other way round.
QString individualTitleMismatchText(bool markedIndividual);

} // namespace orderrules
