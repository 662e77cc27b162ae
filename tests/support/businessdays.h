#pragma once

#include <QDate>
#include <QList>
#include <QSet>

class QSqlDatabase;

namespace testing {

// The exchange's calendar as a test's database holds it: a business day is a weekday that is not
// one of the holidays of tmv_d_feriados. Fixtures pick their days with it, so that a test does not
// pass or fail with the day of the week or the season it runs on.
class BusinessCalendar {
public:
    explicit BusinessCalendar(QSet<QDate> holidays = {});
    // The holidays the database's tmv_d_feriados holds; an empty calendar when it cannot be read.
    static BusinessCalendar of(const QSqlDatabase &database);

    bool isBusinessDay(const QDate &day) const;
    QDate firstBusinessDayOnOrAfter(const QDate &day) const;
    // The first business day on or after `day` that many days away from which (a settlement, a
    // repo's term, a validity) each lands on a business day too.
    QDate firstDayServing(const QDate &day, const QList<int> &offsets) const;

private:
    QSet<QDate> m_holidays;
};

} // namespace testing
