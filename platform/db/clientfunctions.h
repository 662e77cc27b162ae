#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// fqx_cliente_otra_casa(codigo, casa): whether a house other than casa holds a client of that
// code (1 or 0), asked while casa deletes a client of its own; Null for a code casa does not
// hold, as on the server. The embedded database has one user: any caller is casa's session.
void fqxClienteOtraCasa(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
