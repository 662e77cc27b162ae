#pragma once

#include <QString>

struct sqlite3_context;

namespace db {

// The server's clock seen from a function of an SQLite connection, as "yyyy-MM-dd HH:mm:ss"
// (fqx_ahora): the instant pinned in tqx_reloj when it holds one, else the local time.
QString serverNow(sqlite3_context *context);

} // namespace db
