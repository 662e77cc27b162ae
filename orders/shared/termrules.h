#pragma once

// The settlement term, validity and business-day rules of the order windows.

#include "orders/shared/orderform.h"

#include <optional>

namespace orderrules {

struct TermRange {
    int lower = 0;
    int upper = 0;
};

// The term limits of each modality; the primary market's come from the market parameters.
struct TermRanges {
    TermRange normal;  // "N", "n"
    TermRange auction; // "R", "r"
    TermRange agreed;  // "P"
    TermRange cross;   // "C"
};
TermRanges primaryTermRanges();
// The secondary market's (T2, TR, TP, TC).
TermRanges secondaryTermRanges();

// The range of the modality: upper-cased "N" and "R", exact "P" and "C"; none for any other.
std::optional<TermRange> rangeOf(const TermRanges &ranges, const QString &modneg);

// EsDiaHabil: a weekday (by its number) that is not a holiday; a date without value is not a
// business day. Nullopt when the holidays could not be read (reported).
std::optional<bool> EsDiaHabil(OrderLookups &lookups, const QDate &day);
// ValidaHorario: true only while T+0 orders may be entered; a failed query answers false.
bool ValidaHorario(OrderLookups &lookups);
// BuscarDiasReales: the calendar days of n business days from the server date.
bool BuscarDiasReales(OrderLookups &lookups, int businessDays, int &days);

// The refusal of a term outside its range in the term field.
QString termRangeText(const TermRange &range);
// The refusal of a term outside its range at the issue's validation.
QString issueTermRangeText(int term, const TermRange &range);
inline QString t0HoursText()
{
    return QStringLiteral("La oferta esta fuera de horario para negociar a T+0 ...Verifique");
}

// PLAORD_Validate: the typed term stays in the field whatever the outcome.
std::optional<Refusal> validateTerm(const OrderForm &form, OrderLookups &lookups,
                                    const TermRanges &ranges = primaryTermRanges());

} // namespace orderrules
