#pragma once

#include "platform/db/recordset.h"

#include <QSqlError>

class QSqlQuery;

namespace db {

// Every row of an executed query, read forward, each value as the driver gives it. On SQLite
// the rows after the first are read from the driver's own statement: the driver would copy each
// row into its cache and hand out copies of the copies, which is a fifth of what reading a long
// list costs. A failure to read a row is left in *error (invalid when none), with the rows read
// before it. The query is spent then: nothing more is to be read from it.
QVector<Recordset::Row> fetchRows(QSqlQuery &query, QSqlError *error);

} // namespace db
