/*
 * Answers two SQL functions through statements that stay prepared between calls. Each function
 * takes its statement from the cache registered as its user data, binds, steps, hands over the
 * result and resets the statement for the next call.
 */
#include "platform/db/boardfunctions.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

sqlite3_stmt *StatementCache::statement(sqlite3_context *context, Slot slot, const char *sql)
{
    // The slot alone is the key: once it is filled, sql is ignored, so a slot must always come
    // with the same text.
    sqlite3_stmt *&statement = m_statements[slot];
    if (statement)
        return statement;
    if (sqlite3_prepare_v3(m_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        // The slot stays empty after a failure, so the next call prepares again.
        statement = nullptr;
        sqlite3_result_error(context, sqlite3_errmsg(m_handle), -1);
    }
    return statement;
}

void StatementCache::release()
{
    // Must run before the connection closes, as SQLite does not close a handle with unfinalized
    // statements. Emptied slots make a second release harmless.
    for (sqlite3_stmt *&statement : m_statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

namespace {

StatementCache &cacheOf(sqlite3_context *context)
{
    return *static_cast<StatementCache *>(sqlite3_user_data(context));
}

// Leaves the statement ready for the next call, with no value of this call bound.
void finish(sqlite3_stmt *statement)
{
    // Without the reset a stepped statement could keep its read lock.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

} // namespace

void fqxAjusteTotal(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const double amount = sqlite3_value_double(argv[1]);
    sqlite3_stmt *statement = cacheOf(context).statement(
        context, StatementCache::AdjustmentUnit, "SELECT tqx_unidad FROM tqx_unidad_ajuste WHERE tqx_valorx = ?");
    if (!statement)
        return;
    sqlite3_bind_value(statement, 1, argv[0]);
    double unit = 0;
    if (sqlite3_step(statement) == SQLITE_ROW)
        unit = sqlite3_column_double(statement, 0);
    finish(statement);
    // A missing or null unit reads as 0: 1234.567 becomes 1234.57. With unit 100, 1250 becomes 12
    // * 100 = 1200.
    if (unit <= 0)
        sqlite3_result_double(context, std::round(amount * 100.0) / 100.0);
    else
        sqlite3_result_double(context, std::floor(amount / unit) * unit);
}

void fqxTipoOpe(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_stmt *statement = cacheOf(context).statement(
        context, StatementCache::EarliestOperatorType,
        "SELECT tqx_tipope FROM tqx_ordenes WHERE tqx_estado = 'P' AND tqx_codmer = ? AND tqx_valorx = ? "
        "AND tqx_precio = ? ORDER BY tqx_fecord, tqx_hora, tqx_numord LIMIT 1");
    if (!statement)
        return;
    for (int i = 0; i < 3; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    // SQLITE_TRANSIENT makes SQLite copy the text, which the reset in finish() would invalidate.
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
        sqlite3_result_text(context, reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), -1,
                            SQLITE_TRANSIENT);
    else
        sqlite3_result_null(context);
    finish(statement);
}

} // namespace db
