/*
 * Checks an order's settlement term against the limits of its modality, then against the issue's
 * maturity or the T+0 trading hours. The limits come from market parameters, while holidays, hours
 * and calendar days are asked of OrderLookups, whose answers are optional so that a failed query
 * can be told from a real one. Each helper settles for itself what a failure means: unknown, not
 * allowed, or no result.
 */
#include "orders/shared/termrules.h"

#include "core/marketparameters.h"

namespace orderrules {

TermRanges primaryTermRanges()
{
    using namespace vaduru;
    return {{gParT11, gParT12}, {gParTR1, gParTR2}, {gParTP1, gParTP2}, {gParTC1, gParTC2}};
}

TermRanges secondaryTermRanges()
{
    using namespace vaduru;
    return {{gParT21, gParT22}, {gParTR1, gParTR2}, {gParTP1, gParTP2}, {gParTC1, gParTC2}};
}

// Lower-case "n" and "r" share the limits of "N" and "R", but lower-case "p" or "c" matches
// nothing, and validateTerm then skips the range test.
std::optional<TermRange> rangeOf(const TermRanges &ranges, const QString &modneg)
{
    const QString upper = modneg.toUpper();
    if (upper == QLatin1String("N"))
        return ranges.normal;
    if (upper == QLatin1String("R"))
        return ranges.auction;
    if (modneg == QLatin1String("P"))
        return ranges.agreed;
    if (modneg == QLatin1String("C"))
        return ranges.cross;
    return std::nullopt;
}

std::optional<bool> EsDiaHabil(OrderLookups &lookups, const QDate &day)
{
    if (!day.isValid())
        return false;
    // Qt numbers Monday 1 to Sunday 7, so 6 and 7 are the weekend and need no holiday query.
    if (day.dayOfWeek() > 5)
        return false;
    const std::optional<bool> holiday = lookups.holiday(day);
    if (!holiday)
        return std::nullopt;
    return !*holiday;
}

bool ValidaHorario(OrderLookups &lookups)
{
    return lookups.withinT0Hours().value_or(false);
}

bool BuscarDiasReales(OrderLookups &lookups, int businessDays, int &days)
{
    // Zeroed first, so a failed look-up never leaves the caller's earlier count in place.
    days = 0;
    const std::optional<int> found = lookups.calendarDays(businessDays);
    if (!found)
        return false;
    days = *found;
    return true;
}

namespace {

QString rangeText(const TermRange &range)
{
    return QStringLiteral("[") + QString::number(range.lower) + QStringLiteral(" - ") + QString::number(range.upper) +
           QStringLiteral("] ...Verifique");
}

} // namespace

QString termRangeText(const TermRange &range)
{
    return QStringLiteral("El plazo debe estar en el rango de ") + rangeText(range);
}

QString issueTermRangeText(int term, const TermRange &range)
{
    return QStringLiteral("El plazo de liquidación de la emisión (T+") + QString::number(term) +
           QStringLiteral(") es invalido. El valor debe estar en el rango de ") + rangeText(range);
}

std::optional<Refusal> validateTerm(const OrderForm &form, OrderLookups &lookups, const TermRanges &ranges)
{
    // An empty or negative term passes here without any refusal.
    if (!form.plaord.isValid() || form.plaord.isNull() || form.plaord.toInt() < 0)
        return std::nullopt;
    const int term = form.plaord.toInt();
    if (const std::optional<TermRange> range = rangeOf(ranges, form.modneg)) {
        if (term < range->lower || term > range->upper)
            return Refusal{QStringLiteral("El plazo debe estar en el rango de ") + rangeText(*range), OnRefusal::Keep};
    }
    const bool remainder = form.modneg == QLatin1String("r") || form.modneg == QLatin1String("n");
    if (term != 0 && remainder && form.codmer == QLatin1String("p")) {
        int days = 0;
        if (!BuscarDiasReales(lookups, term, days))
            return Refusal{QStringLiteral("No se puede obtener la fecha de liquidación ...Verifique"), OnRefusal::Keep};
        // An issue without maturity counts as maturing before any settlement.
        const QDate settlement = form.today.addDays(days);
        // Maturity must fall strictly after settlement: if the look-up turns a term of 3 into 5
        // calendar days, an issue maturing on today + 5 is refused and one maturing on today + 6
        // passes.
        if (!form.issueMaturity.isValid() || form.issueMaturity <= settlement)
            return Refusal{QStringLiteral("El plazo de liquidación excede la vigencia de la emisión ...Verifique"),
                           OnRefusal::Keep};
        return std::nullopt;
    }
    // Orders of type "V" are exempt from the hours. For the others a failed hours query counts as
    // closed, so it is refused with the same text.
    if (term == 0 && form.tipord != QLatin1String("V") && !ValidaHorario(lookups))
        return Refusal{t0HoursText(), OnRefusal::Keep};
    return std::nullopt;
}

} // namespace orderrules
