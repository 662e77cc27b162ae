#pragma once

// The interest-period lookups of the windows that take an individual title's characteristics:
// one implementation, run on the connection of the window that asks.

#include "core/connections.h"
#include "platform/db/recordset.h"

#include <QString>

namespace vaduru {

// The answer of a lookup that may fail: a failed query is neither "found" nor "not found".
enum class LookupAnswer { Found, NotFound, Failed };

// The description (destpe) of the period code; the period "0" is never one. False when the
// query failed (already reported under the window's caption).
bool SelectPeriodo(WindowConnection &connection, const QString &code, db::Recordset &rows);

// Whether the code is a period: NotFound for an empty code, without a query.
LookupAnswer BuscarPeriodo(WindowConnection &connection, const QString &code);

} // namespace vaduru
