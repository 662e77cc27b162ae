#pragma once

struct sqlite3_context;
struct sqlite3_value;

namespace db {

// The password functions of the exchange database on SQLite, twins of
// exchange/schema/postgres/016_passwords.sql (which tells what each answers): the windows call
// them alike on both backends. On SQLite the terminal holds the file itself, so they protect
// nothing from it; they keep one road and one count of wrong checks.

// fqx_sal_clave(usuario): the salt and work factor of the current hash and of each history row.
void fqxSalClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_verificar_clave(usuario, derivado): the sign-on's check; on acceptance "S:" and the secret
// of the session row it wrote (SQLite has no connections to join it).
void fqxVerificarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_comprobar_clave(usuario, derivado): a check that opens nothing.
void fqxComprobarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

// fqx_cambiar_clave(usuario, derivado, nuevo, candidatos, marca): the change, whole or not at all.
void fqxCambiarClave(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace db
