/*
 * Answers SQL calls about business days, day counts and primary sales. The arithmetic in the
 * calendar namespace touches no database and asks a callback whether a day is a holiday.
 * onCalendar joins the two sides: it reads the SQL arguments, hands the computation a Holidays
 * look-up and turns the outcome into the call's result. Table reads go through prepared statements
 * in the StatementCache behind the function's user data; calls share them, so they are reset after
 * each run. A calendar question without an answer gives Null, while a failed read is an error.
 */
#include "platform/db/orderfunctions.h"
#include "platform/db/boardfunctions.h"

#include <QString>
#include <QVariant>

#include <optional>

#include <sqlite3.h>

namespace db {

namespace calendar {

namespace {

// No count runs further than this: a calendar without business days gives no answer.
constexpr int kLongestSearchDays = 3660;

bool isBusinessDay(const QDate &day, const IsHoliday &holiday)
{
    // The weekday test comes first, so a Saturday or Sunday costs no holiday look-up.
    return day.dayOfWeek() <= 5 && !holiday(day);
}

// The day `count` business days away from the date, stepping by `step` (+1 or -1).
QDate businessDaysAway(const QDate &from, int count, int step, const IsHoliday &holiday)
{
    QDate day = from;
    // The starting day itself is never counted, and a count of 0 returns it unchanged even when it
    // is no business day. From a Friday with count 1 and step +1, Saturday and Sunday are passed
    // over and Monday is found.
    for (int found = 0, steps = 0; found < count; ++steps) {
        if (steps > kLongestSearchDays)
            return {};
        day = day.addDays(step);
        if (isBusinessDay(day, holiday))
            ++found;
    }
    return day;
}

} // namespace

// A negative count also gives 0, and -1 means the search gave up. Two business days from a Friday
// without holidays end on Tuesday, so the result is 4.
int calendarDaysOf(const QDate &from, int businessDays, const IsHoliday &holiday)
{
    if (businessDays <= 0)
        return 0;
    const QDate day = businessDaysAway(from, businessDays, 1, holiday);
    return day.isValid() ? int(from.daysTo(day)) : -1;
}

int settlementTermOf(const QDate &negotiation, const QDate &issueDate, const IsHoliday &holiday)
{
    // Bounds the loop below, which may run a query for each weekday. An issue date before the
    // negotiation gives a negative distance, passes this test and leaves the loop unentered, for a
    // term of 0.
    if (negotiation.daysTo(issueDate) > kLongestSearchDays)
        return -1;
    int term = 0;
    // The negotiation day is left out and the issue date is included: from a Thursday to the next
    // Monday, Friday and Monday count, so the term is 2.
    for (QDate day = negotiation.addDays(1); day <= issueDate; day = day.addDays(1)) {
        if (isBusinessDay(day, holiday))
            ++term;
    }
    return term;
}

QDate maximumValidityOf(const QDate &maturity, int term, const IsHoliday &holiday)
{
    // One day more than the term is stepped back, so that settlement falls before the maturity and
    // not on it. With a Friday maturity and term 2, three steps reach Tuesday, which settles on
    // Thursday. A negative term counts as 0.
    return businessDaysAway(maturity, qMax(term, 0) + 1, -1, holiday);
}

int daysBetween(const QDate &from, const QDate &to, bool lastDayCounts, YearBasis basis)
{
    int days = 0;
    // From 15 January to 31 March this gives 30 * 2 + (30 - 15) = 75, or 76 when the last day
    // counts. The end of February is not adjusted.
    if (basis == YearBasis::Thirty360)
        days = 360 * (to.year() - from.year()) + 30 * (to.month() - from.month()) +
               (qMin(to.day(), 30) - qMin(from.day(), 30));
    else
        days = int(from.daysTo(to));
    return lastDayCounts ? days + 1 : days;
}

} // namespace calendar

namespace {

StatementCache &cacheOf(sqlite3_context *context)
{
    // The cast is unchecked: a function that reaches this must be registered with a StatementCache
    // as its user data.
    return *static_cast<StatementCache *>(sqlite3_user_data(context));
}

QDate dateArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // Only the first ten characters are read, so a time after the date is ignored. Null or text in
    // another form gives an invalid date.
    return text ? QDate::fromString(QString::fromUtf8(text).left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
}

bool isNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

// The holidays of the connection, read through its cached statement. A statement that cannot
// be prepared or stepped makes the whole call an error: no day is taken for a business day on a
// guess.
class Holidays {
public:
    explicit Holidays(sqlite3_context *context)
        : m_context(context)
    {
    }

    bool operator()(const QDate &day)
    {
        sqlite3_stmt *statement = cacheOf(m_context).statement(
            m_context, StatementCache::Holiday,
            "SELECT 1 FROM tmv_d_feriados WHERE tmv_fecdia = ? AND tmv_fecmes = ? AND tmv_fecano = ?");
        if (!statement) {
            // The false returned here is no answer about the day. The computation runs on, and
            // onCalendar discards its result once it sees the flag.
            m_failed = true;
            return false;
        }
        sqlite3_bind_int(statement, 1, day.day());
        sqlite3_bind_int(statement, 2, day.month());
        sqlite3_bind_int(statement, 3, day.year());
        const int step = sqlite3_step(statement);
        // SQLite refuses new bindings on a stepped statement until it is reset, so the look-up of
        // the next day depends on this.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            m_failed = true;
        return step == SQLITE_ROW;
    }

    // True when a look-up failed; the error is then the call's result.
    bool failed() const { return m_failed; }

private:
    // Valid only while the SQL call runs, so this object must not outlive it.
    sqlite3_context *m_context;
    // Never cleared: one failed look-up spoils the whole call, even if later ones succeed.
    bool m_failed = false;
};

void resultDate(sqlite3_context *context, const QDate &date)
{
    if (!date.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the text is destroyed on
    // return.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void resultHolidayError(sqlite3_context *context)
{
    sqlite3_result_error(context, "the holidays cannot be read", -1);
}

// The one number a cached statement answers for the call's first argument, or Null.
void resultOfStatement(sqlite3_context *context, StatementCache::Slot slot, const char *sql, sqlite3_value *argument)
{
    sqlite3_stmt *statement = cacheOf(context).statement(context, slot, sql);
    if (!statement)
        return;
    if (argument)
        sqlite3_bind_value(statement, 1, argument);
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else if (step == SQLITE_DONE)
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, sqlite3_errmsg(sqlite3_context_db_handle(context)), -1);
    // The reset has to wait until here, because the column value read above is valid only until
    // the statement is reset.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

} // namespace

namespace {

// The call's answer: Null for an invalid QVariant, a number or a date otherwise.
void resultOf(sqlite3_context *context, const QVariant &value)
{
    if (!value.isValid())
        sqlite3_result_null(context);
    else if (value.typeId() == QMetaType::QDate)
        resultDate(context, value.toDate());
    else
        sqlite3_result_int(context, value.toInt());
}

// Runs a calendar computation on the call's two arguments, read by `first` and `second`;
// Null in gives Null out, and a holiday that cannot be read makes the call an error.
template <typename Second, typename Compute>
void onCalendar(sqlite3_context *context, sqlite3_value **argv, Second second, Compute compute)
{
    const QDate first = dateArgument(argv[0]);
    // Null is tested before the value is read, since sqlite3_value_int would turn it into an
    // ordinary 0.
    const std::optional<decltype(second(argv[1]))> other =
        isNull(argv[1]) ? std::nullopt : std::optional(second(argv[1]));
    if (!first.isValid() || !other) {
        sqlite3_result_null(context);
        return;
    }
    Holidays holidays(context);
    // std::function copies what it is given. The reference keeps all look-ups on this one object;
    // with a copy, failed() below would miss their errors.
    const QVariant value = compute(first, *other, std::ref(holidays));
    if (holidays.failed())
        return resultHolidayError(context);
    resultOf(context, value);
}

int numberArgument(sqlite3_value *value)
{
    return sqlite3_value_int(value);
}

QVariant countOrNull(int count)
{
    // The calendar counts use a negative number for no answer, which SQL sees as Null.
    return count < 0 ? QVariant() : QVariant(count);
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

void fqxDiasReal(sqlite3_context *context, int, sqlite3_value **argv)
{
    onCalendar(context, argv, numberArgument, [](const QDate &from, int n, const calendar::IsHoliday &holiday) {
        return countOrNull(calendar::calendarDaysOf(from, n, holiday));
    });
}

void fqxFechaLiquidacion(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The day count is added back to the date, so a count of 0 or less returns the date itself,
    // even on a weekend or holiday.
    onCalendar(context, argv, numberArgument, [](const QDate &from, int n, const calendar::IsHoliday &holiday) {
        const int days = calendar::calendarDaysOf(from, n, holiday);
        return days < 0 ? QVariant() : QVariant(from.addDays(days));
    });
}

void fqxCalculosF(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The second argument is a date here, so it is read by dateArgument instead of numberArgument.
    onCalendar(context, argv, dateArgument,
               [](const QDate &negotiation, const QDate &issueDate, const calendar::IsHoliday &holiday) {
                   return countOrNull(calendar::settlementTermOf(negotiation, issueDate, holiday));
               });
}

void fqxCalculosV(sqlite3_context *context, int, sqlite3_value **argv)
{
    onCalendar(context, argv, numberArgument, [](const QDate &maturity, int term, const calendar::IsHoliday &holiday) {
        return dateOrNull(calendar::maximumValidityOf(maturity, term, holiday));
    });
}

void fqxValidaHt(sqlite3_context *context, int, sqlite3_value **)
{
    // The comparison is strict: at the cut-off itself the answer is already 0. A row whose cut-off
    // is Null is filtered out and so counts as having none.
    sqlite3_stmt *statement = cacheOf(context).statement(
        context, StatementCache::T0Cutoff,
        "SELECT CASE WHEN fqx_hora() < tqx_parca1 THEN 1 ELSE 0 END FROM tqx_parametros "
        "WHERE tqx_parmer = 'O' AND tqx_tippar = 'H0' AND tqx_estado = 'A' AND tqx_parca1 IS NOT NULL");
    if (!statement)
        return;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        sqlite3_result_int(context, sqlite3_column_int(statement, 0));
    else if (step == SQLITE_DONE)
        sqlite3_result_int(context, 0); // no cut-off: T+0 orders are not taken
    else
        sqlite3_result_error(context, sqlite3_errmsg(sqlite3_context_db_handle(context)), -1);
    sqlite3_reset(statement);
}

void fqxCuentaPrimario(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Orders in every state are counted, unlike in fqxPrecioPrimario. A Null issue equals no row
    // and gives 0.
    resultOfStatement(context, StatementCache::PrimarySales,
                      "SELECT COUNT(*) FROM tqx_ordenes WHERE tqx_valorx = ? AND tqx_tipord = 'V' "
                      "AND tqx_codmer IN ('p', '1')",
                      argv[0]);
}

void fqxPrecioPrimario(sqlite3_context *context, int, sqlite3_value **argv)
{
    // MIN over no matching orders still returns one row, holding Null, so that is how the Null
    // answer arrives.
    resultOfStatement(context, StatementCache::PrimaryPrice,
                      "SELECT MIN(tqx_precio) FROM tqx_ordenes WHERE tqx_valorx = ? AND tqx_tipord = 'V' "
                      "AND tqx_estado = 'P' AND tqx_codmer IN ('p', '1')",
                      argv[0]);
}

void difFecha(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QDate from = dateArgument(argv[0]);
    const QDate to = dateArgument(argv[1]);
    const int basis = sqlite3_value_int(argv[3]);
    // The basis must be checked before the cast to YearBasis below, which would accept another
    // number unnoticed. A Null basis reads as 0 and is refused as well.
    if (!from.isValid() || !to.isValid() || isNull(argv[2]) || isNull(argv[3]) || (basis != 1 && basis != 2)) {
        sqlite3_result_null(context);
        return;
    }
    // Only the value 1 makes the last day count; other numbers leave it out.
    sqlite3_result_int(context,
                       calendar::daysBetween(from, to, sqlite3_value_int(argv[2]) == 1, calendar::YearBasis(basis)));
}

} // namespace db
