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
constexpr int kNextBusinessDaySteps = 10;

bool isWeekend(const QDate &day)
{
    return day.dayOfWeek() >= Qt::Saturday;
}

bool isHoliday(db::Connection &connection, const QDate &day)
{
    return !SelecDiaFeria(connection, day).isEmpty();
}

// A routine that reports by the plain error box, as DiasNoHabiles always has.
void showPlainError(qint32 numero, const QString &descripcion)
{
    const QString number = numero >= 0 ? QLatin1Char(' ') + QString::number(numero) : QString::number(numero);
    ui::messageBox(number + QLatin1Char(' ') + descripcion, ui::Buttons::Ok, ui::Icon::None);
}

} // namespace

db::Recordset SelecDiaFeria(db::Connection &connection, const QDate &dia)
{
    return connection.openRecordset(QStringLiteral("SELECT tmv_fecdia, tmv_fecmes, tmv_fecano FROM tmv_d_feriados "
                                                   "WHERE tmv_fecdia = ? AND tmv_fecmes = ? AND tmv_fecano = ?"),
                                    {dia.day(), dia.month(), dia.year()});
}

QDate DiaHabilDeOperacion(db::Connection &connection, const QDate &dia)
{
    const QString origin = QStringLiteral("DiaHabilDeOperacion");
    try {
        const QDate last = dia.addDays(kBusinessDaySearchDays);
        for (QDate candidate = dia; candidate <= last; candidate = candidate.addDays(1)) {
            if (!isWeekend(candidate) && !isHoliday(connection, candidate))
                return candidate;
        }
    } catch (const db::DbError &error) {
        // No answer is better than a wrong one.
        WriteLogError(error.number(), error.description(), origin, true);
        return QDate();
    }
    WriteLogError(
        5, QStringLiteral("No hay día hábil en el año que sigue al ") + dia.toString(QStringLiteral("dd/MM/yyyy")),
        origin, true);
    return QDate();
}

qint16 SiguienteDiaHabil(db::Connection &connection, const QDate &fecha, const QString &origin, bool *failed)
{
    if (failed)
        *failed = false;
    QDate day = fecha;
    qint16 count = 0;
    try {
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
        WriteLogError(error.number(), error.description(), origin, true);
        if (failed)
            *failed = true;
    }
    return count;
}

qint16 DiasNoHabiles(const QDate &fecha, qint16 dias)
{
    return DiasNoHabiles(gCnnGeneral, fecha, dias);
}

qint16 DiasNoHabiles(db::Connection &connection, const QDate &fecha, qint16 dias, bool *failed)
{
    if (failed)
        *failed = false;
    const auto fail = [failed](qint32 numero, const QString &descripcion) {
        showPlainError(numero, descripcion);
        if (failed)
            *failed = true;
        return qint16(0);
    };
    if (dias <= 0)
        return 0;
    if (!fecha.isValid())
        return fail(RuntimeError::InvalidUseOfNull.numero, RuntimeError::InvalidUseOfNull.text());
    int looked = 0;
    int businessDays = 0;
    try {
        while (businessDays < dias) {
            ++looked;
            const QDate day = fecha.addDays(looked);
            if (!isWeekend(day) && !isHoliday(connection, day))
                ++businessDays;
        }
    } catch (const db::DbError &error) {
        return fail(error.number(), error.description());
    }
    const int passed = looked - dias;
    if (passed > std::numeric_limits<qint16>::max())
        return fail(RuntimeError::Overflow.numero, RuntimeError::Overflow.text());
    return qint16(passed);
}

} // namespace vaduru
