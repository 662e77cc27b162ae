#pragma once

#include "platform/db/connection.h"

#include <QStringList>
#include <QVariant>

namespace db {

// The first column of the first row (Null: none) of a statement whose values are secrets: a
// derived password, a session's secret. On PostgreSQL the values travel as parameters of the
// protocol's own binding, so that a server that logs every statement shows "$1" where they go:
// the driver's prepared statements would spell them out in the text of an EXECUTE. (The
// installation also keeps the terminal's roles from logging bound values, schemainstaller.cpp.)
// On SQLite the statement runs as Connection::scalar runs it. Throws DbError as Connection does.
QVariant unloggedScalar(Connection &connection, const QString &sql, const QStringList &values);

} // namespace db
