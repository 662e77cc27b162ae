/*
 * Answers whether dates are business days by testing the weekday and querying tmv_d_feriados
 * through SelecDiaFeria, one date per query and with nothing cached. The three searches walk
 * forward from a date on the caller's connection. They catch DbError themselves and turn it into a
 * reported error plus a plain result (an invalid date, a partial count or 0), so a caller must
 * check that result or the failed flag before relying on it.
 */
#include "core/businessdays.h"

#include "core/logging.h"
#include "core/runtimeerrors.h"
#include "core/vaduru.h"
#include "platform/db/dberror.h"
#include "platform/base/messagebox.h"

#include <limits>

namespace vaduru {

namespace {

// A year of days: the next business day is searched no further.
constexpr int kBusinessDaySearchDays = 366;
// Limits moves, not days: a Saturday's move of 2 uses one step, so the count can't exceed 20 and
// fits a qint16.
constexpr int kNextBusinessDaySteps = 10;

// Qt numbers the days from Monday 1 to Sunday 7, so one comparison takes in both 6 and 7.
bool isWeekend(const QDate &day)
{
    return day.dayOfWeek() >= Qt::Saturday;
}

// Lets DbError through, so it must be called inside the caller's try.
bool isHoliday(db::Connection &connection, const QDate &day)
{
    return !SelecDiaFeria(connection, day).isEmpty();
}

// A routine that reports by the plain error box, as DiasNoHabiles always has.
void showPlainError(qint32 number, const QString &description)
{
    const QString shown = number >= 0 ? QLatin1Char(' ') + QString::number(number) : QString::number(number);
    ui::messageBox(shown + QLatin1Char(' ') + description, ui::Buttons::Ok, ui::Icon::None);
}

} // namespace

// The year is matched along with day and month, so a holiday that returns each year needs a row
// for each year.
db::Recordset SelecDiaFeria(db::Connection &connection, const QDate &day)
{
    return connection.openRecordset(QStringLiteral("SELECT tmv_fecdia, tmv_fecmes, tmv_fecano FROM tmv_d_feriados "
                                                   "WHERE tmv_fecdia = ? AND tmv_fecmes = ? AND tmv_fecano = ?"),
                                    {day.day(), day.month(), day.year()});
}

QDate DiaHabilDeOperacion(db::Connection &connection, const QDate &day)
{
    const QString origin = QStringLiteral("DiaHabilDeOperacion");
    try {
        const QDate last = day.addDays(kBusinessDaySearchDays);
        for (QDate candidate = day; candidate <= last; candidate = candidate.addDays(1)) {
            // The weekend test comes first because it costs no query; && skips the holiday lookup
            // for Saturdays and Sundays.
            if (!isWeekend(candidate) && !isHoliday(connection, candidate))
                return candidate;
        }
    } catch (const db::DbError &error) {
        // No answer is better than a wrong one.
        WriteLogError(error.number(), error.description(), origin, true);
        return QDate();
    }
    WriteLogError(
        5, QStringLiteral("No hay día hábil en el año que sigue al ") + day.toString(QStringLiteral("dd/MM/yyyy")),
        origin, true);
    return QDate();
}

qint16 SiguienteDiaHabil(db::Connection &connection, const QDate &date, const QString &origin, bool *failed)
{
    if (failed)
        *failed = false;
    QDate day = date;
    qint16 count = 0;
    try {
        // With a Friday and the following Monday both holidays, the moves are 1 (to Saturday), 2
        // (to Monday) and 1 (to Tuesday), so the count is 4.
        for (int step = 0; step < kNextBusinessDaySteps; ++step) {
            // The holiday test comes first: a holiday on a Saturday moves one day, to the Sunday.
            const int move = isHoliday(connection, day)        ? 1
                             : day.dayOfWeek() == Qt::Saturday ? 2
                             : day.dayOfWeek() == Qt::Sunday   ? 1
                                                               : 0;
            if (move == 0)
                break;
            day = day.addDays(move);
            count = qint16(count + move);
        }
    } catch (const db::DbError &error) {
        // The count keeps the moves made before the failing query, so the day it leads to has not
        // been shown to be a business day.
        WriteLogError(error.number(), error.description(), origin, true);
        if (failed)
            *failed = true;
    }
    return count;
}

qint16 DiasNoHabiles(const QDate &date, qint16 days)
{
    return DiasNoHabiles(gCnnGeneral, date, days);
}

qint16 DiasNoHabiles(db::Connection &connection, const QDate &date, qint16 days, bool *failed)
{
    if (failed)
        *failed = false;
    const auto fail = [failed](qint32 number, const QString &description) {
        showPlainError(number, description);
        if (failed)
            *failed = true;
        return qint16(0);
    };
    // Tested before the date, so zero or negative days give 0 without an error box even when the
    // date is invalid.
    if (days <= 0)
        return 0;
    if (!date.isValid())
        return fail(RuntimeError::InvalidUseOfNull.number, RuntimeError::InvalidUseOfNull.text());
    int looked = 0;
    int businessDays = 0;
    try {
        while (businessDays < days) {
            ++looked;
            // Looking starts on the day after the date; the date itself is not tested.
            const QDate day = date.addDays(looked);
            if (!isWeekend(day) && !isHoliday(connection, day))
                ++businessDays;
        }
    } catch (const db::DbError &error) {
        return fail(error.number(), error.description());
    }
    // From a Friday with days = 1 and no holidays, Saturday, Sunday and Monday are looked at: 3 -
    // 1 = 2 days passed.
    const int passed = looked - days;
    // Checked while still an int, because narrowing to qint16 first would hide the overflow.
    if (passed > std::numeric_limits<qint16>::max())
        return fail(RuntimeError::Overflow.number, RuntimeError::Overflow.text());
    return qint16(passed);
}

} // namespace vaduru
