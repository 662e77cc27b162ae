#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// fqx_siguiente_numorp(fecha): hands out the next previous-offer number of that date
// ("yyyy-MM-dd", as SQLite keeps dates), past the highest handed out and the highest stored, and
// keeps it as handed out; Null when the date has no number left within the 32-bit range.
void fqxSiguienteNumorp(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_cliente_otra_casa(codigo, casa): whether a house other than casa holds a client of that
// code (1 or 0), asked while casa deletes a client of its own; Null for a code casa does not
// hold, as on the server. The embedded database has one user: any caller is casa's session.
void fqxClienteOtraCasa(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
