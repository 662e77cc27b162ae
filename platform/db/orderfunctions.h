#pragma once

// The database functions the order windows' field rules call: the exchange's calendar (business
// days are weekdays that are not in tmv_d_feriados), the hours of T+0 orders and the primary
// sales of an issue. Dates come in and go out as SQLite keeps them ("yyyy-MM-dd").

#include <QDate>

#include <functional>

struct sqlite3_context;
struct sqlite3_value;

namespace db {

namespace calendar {

using IsHoliday = std::function<bool(const QDate &)>;

// The calendar days from the date to the day that many business days later; 0 for no days.
int calendarDaysOf(const QDate &from, int businessDays, const IsHoliday &holiday);
// The business days from the negotiation date up to the issue date; 0 when the issue date is
// not after it; -1 when the dates lie more than ten years apart.
int settlementTermOf(const QDate &negotiation, const QDate &issueDate, const IsHoliday &holiday);
// The latest business day from which an order of that term still settles before the maturity.
QDate maximumValidityOf(const QDate &maturity, int term, const IsHoliday &holiday);

// The year bases of a day count.
enum class YearBasis { Thirty360 = 1, Actual = 2 };
// The days from the first date to the second on the basis (30/360: every month thirty days, a
// 31st counted as the 30th), one more when the last day counts.
int daysBetween(const QDate &from, const QDate &to, bool lastDayCounts, YearBasis basis);

} // namespace calendar

// fqx_dias_real(fecha, n)
void fqxDiasReal(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_fecha_liquidacion(fecha, n): the day n business days after the date (the date itself for none).
void fqxFechaLiquidacion(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_calculos_f(fecha_negociacion, fecha_emision)
void fqxCalculosF(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_calculos_v(fecha_vencimiento, plazo)
void fqxCalculosV(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_valida_ht(): 1 before the T+0 cut-off of the day (parameter "H0", "HH:MM:SS"), else 0.
void fqxValidaHt(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_cuenta_primario(valorx): the primary sell orders of the issue.
void fqxCuentaPrimario(sqlite3_context *context, int argc, sqlite3_value **argv);
// fqx_precio_primario(valorx): the lowest price of the issue's pending primary sales, Null for none.
void fqxPrecioPrimario(sqlite3_context *context, int argc, sqlite3_value **argv);
// dif_fecha(desde, hasta, incluye, base): daysBetween; Null for a Null argument or another basis.
void difFecha(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
