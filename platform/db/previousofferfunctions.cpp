#include "platform/db/previousofferfunctions.h"

#include <sqlite3.h>

#include <QByteArray>

namespace db {

namespace {

// Runs one statement with the day bound to each of its parameters; false (and the context's
// error set) when it fails. The statement's first column, when it gives a row, goes to value.
bool runForDay(sqlite3_context *context, const char *sql, const QByteArray &day, sqlite3_int64 number,
               sqlite3_int64 *value)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
        sqlite3_finalize(statement);
        return false;
    }
    sqlite3_bind_text(statement, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
    if (sqlite3_bind_parameter_count(statement) > 1)
        sqlite3_bind_int64(statement, 2, number);
    const int step = sqlite3_step(statement);
    const bool ok = step == SQLITE_ROW || step == SQLITE_DONE;
    if (!ok)
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
    else if (value)
        *value = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return ok;
}

constexpr sqlite3_int64 kLastNumber = 2147483647;

} // namespace

void fqxSiguienteNumorp(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // A date with a time of day counts by its day.
    const QByteArray day = QByteArray(text).left(10);
    sqlite3_int64 highest = 0;
    if (!runForDay(context,
                   "SELECT MAX(COALESCE((SELECT MAX(tqx_numord) FROM tqx_numera_p WHERE tqx_fecord = ?1), 0), "
                   "COALESCE((SELECT MAX(tqx_numord) FROM tqx_ordenes_p WHERE tqx_fecord = ?1), 0))",
                   day, 0, &highest))
        return;
    if (highest >= kLastNumber) {
        sqlite3_result_null(context);
        return;
    }
    if (!runForDay(context, "INSERT INTO tqx_numera_p (tqx_fecord, tqx_numord) VALUES (?1, ?2)", day, highest + 1,
                   nullptr))
        return;
    sqlite3_result_int64(context, highest + 1);
}

void fqxClienteOtraCasa(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle,
                           "SELECT CASE WHEN EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = ?1 AND "
                           "tqx_codcas = ?2) THEN EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = ?1 AND "
                           "tqx_codcas <> ?2) END",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_bind_value(statement, 1, argv[0]);
    sqlite3_bind_value(statement, 2, argv[1]);
    if (sqlite3_step(statement) != SQLITE_ROW)
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
    else if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_int(context, sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
}

} // namespace db
