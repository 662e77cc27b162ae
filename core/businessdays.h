#pragma once

// Business days: weekends by the day of the week, holidays from tmv_d_feriados. One holiday
// statement serves every routine, whichever connection it runs on.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QtGlobal>

namespace vaduru {

// The holiday rows of the date (tmv_fecdia, tmv_fecmes, tmv_fecano). Throws DbError.
db::Recordset SelecDiaFeria(db::Connection &connection, const QDate &day);

// The first business day on or after the date; an invalid date when none is found within a
// year, or the holidays cannot be read (both reported under "DiaHabilDeOperacion").
QDate DiaHabilDeOperacion(db::Connection &connection, const QDate &day);

// The days to add to the date to reach a business day, 0 when it is one: at most ten steps,
// a holiday 1 day, a Saturday 2, a Sunday 1; after ten steps the count reached. A failure is
// reported under origin and the count reached so far is returned; failed, when given, says so.
qint16 SiguienteDiaHabil(db::Connection &connection, const QDate &date, const QString &origin, bool *failed = nullptr);

// The weekend days and holidays passed while counting that many business days after the date:
// the count-th business day after date is date + days + the result. Holidays are read on
// gCnnGeneral (or on the connection given). A failure shows the error and gives 0; failed, when
// given, says so, for the callers that must not count on a 0 that was never computed.
qint16 DiasNoHabiles(const QDate &date, qint16 days);
qint16 DiasNoHabiles(db::Connection &connection, const QDate &date, qint16 days, bool *failed = nullptr);

} // namespace vaduru
