#include "platform/db/boardfunctions.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// Prepares a statement on the connection that runs the function; null when it cannot.
sqlite3_stmt *prepare(sqlite3_context *context, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(context), sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        sqlite3_result_error(context, sqlite3_errmsg(sqlite3_context_db_handle(context)), -1);
        return nullptr;
    }
    return statement;
}

} // namespace

void fqxAjusteTotal(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const double amount = sqlite3_value_double(argv[1]);
    sqlite3_stmt *statement = prepare(context, "SELECT tqx_unidad FROM tqx_unidad_ajuste WHERE tqx_valorx = ?");
    if (!statement)
        return;
    sqlite3_bind_value(statement, 1, argv[0]);
    double unit = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        unit = sqlite3_column_double(statement, 0);
    sqlite3_finalize(statement);
    if (unit <= 0)
        sqlite3_result_double(context, std::round(amount * 100.0) / 100.0);
    else
        sqlite3_result_double(context, std::floor(amount / unit) * unit);
}

void fqxTipoOpe(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_stmt *statement = prepare(
        context, "SELECT tqx_tipope FROM tqx_ordenes WHERE tqx_estado = 'P' AND tqx_codmer = ? AND tqx_valorx = ? "
                 "AND tqx_precio = ? ORDER BY tqx_fecord, tqx_hora, tqx_numord LIMIT 1");
    if (!statement)
        return;
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        sqlite3_result_text(context, reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), -1,
                            SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
    sqlite3_finalize(statement);
}

} // namespace db
