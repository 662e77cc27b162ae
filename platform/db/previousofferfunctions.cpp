#include "platform/db/previousofferfunctions.h"

#include <sqlite3.h>

#include <QByteArray>

namespace db {

void fqxMaxNumorp(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // A date with a time of day compares by its day.
    const QByteArray day = QByteArray(text).left(10);
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT COALESCE(MAX(tqx_numord), 0) FROM tqx_ordenes_p WHERE tqx_fecord = ?", -1,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_bind_text(statement, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_int64(context, sqlite3_column_int64(statement, 0));
    else
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
    sqlite3_finalize(statement);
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
