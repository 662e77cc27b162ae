#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// The password functions of the exchange database on SQLite, twins of
// exchange/schema/postgres/016_passwords.sql (which tells what each answers): the windows call
// them alike on both backends. On SQLite the terminal holds the file itself, so they protect
// nothing from it; they keep one road and one count of wrong checks (SQLite has no client address).

// fqx_sal_clave(usuario): the parameters of the current hash, of a new password, and of the
// kept hashes of other parameters.
void fqxSalClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_direccion_cliente(): the address wrong checks count under; SQLite has none: "local".
void fqxDireccionCliente(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_pedir_clave(usuario, derivado): a check's first statement: counts it and keeps the guess
// for this connection, or answers the wait. Refused inside a transaction, so that its count is
// committed before any answer.
void fqxPedirClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_verificar_clave(usuario): the sign-on's answer about the kept guess; on acceptance "S:" and
// a session secret, for which SQLite keeps no row (it has no connections to join it).
void fqxVerificarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_comprobar_clave(usuario): an answer that opens nothing.
void fqxComprobarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_cambiar_clave(usuario, nuevo, candidatos, marca): the change, whole or not at all.
void fqxCambiarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
