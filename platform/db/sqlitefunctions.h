#pragma once

struct sqlite3;

namespace db {

// Installs the exchange database's functions on one SQLite connection. The PostgreSQL
// database has the same functions in PL/pgSQL (exchange/schema/postgres); each pair answers
// alike on the same inputs.
void registerSqliteFunctions(sqlite3 *handle);

} // namespace db
