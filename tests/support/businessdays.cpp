/*
 * Reads the holidays once into a set and answers from memory, so rows added to the table later do
 * not reach an existing calendar.
 */
#include "tests/support/businessdays.h"

#include <QSqlQuery>

#include <algorithm>

namespace testing {

namespace {

// Far beyond any gap between business days that fit the offsets of a fixture.
constexpr int kDaysSearched = 3660;

} // namespace

BusinessCalendar::BusinessCalendar(QSet<QDate> holidays)
    : m_holidays(std::move(holidays))
{
}

BusinessCalendar BusinessCalendar::of(const QSqlDatabase &database)
{
    QSet<QDate> holidays;
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("SELECT tmv_fecano, tmv_fecmes, tmv_fecdia FROM tmv_d_feriados"))) {
        while (query.next())
            holidays.insert(QDate(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()));
    }
    return BusinessCalendar(std::move(holidays));
}

bool BusinessCalendar::isBusinessDay(const QDate &day) const
{
    return day.dayOfWeek() <= Qt::Friday && !m_holidays.contains(day);
}

QDate BusinessCalendar::firstBusinessDayOnOrAfter(const QDate &day) const
{
    return firstDayServing(day, {});
}

QDate BusinessCalendar::firstDayServing(const QDate &day, const QList<int> &offsets) const
{
    for (int step = 0; step < kDaysSearched; ++step) {
        const QDate candidate = day.addDays(step);
        // With offset 2 and no holidays, a Thursday fails because it leads to Saturday and a
        // Friday because it leads to Sunday; the search goes on to Monday, which leads to
        // Wednesday.
        if (isBusinessDay(candidate) && std::all_of(offsets.begin(), offsets.end(), [&](int offset) {
                return isBusinessDay(candidate.addDays(offset));
            }))
            return candidate;
    }
    // An invalid date means that no candidate served within the search limit.
    return {};
}

} // namespace testing
