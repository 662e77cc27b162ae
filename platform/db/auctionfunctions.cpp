#include "platform/db/auctionfunctions.h"

#include <sqlite3.h>

#include <QDate>
#include <QString>

namespace db {

namespace {

// Called once per reload of the auction panel: prepared afresh each time.
void countPartitions(sqlite3_context *context, sqlite3_value **argv, const char *markets)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM tqx_particiones t JOIN tqx_subastas s "
                                      "ON s.tqx_numsub = t.tqx_numsub AND s.tqx_fecsub = t.tqx_fecsub "
                                      "WHERE t.tqx_numsub = ? AND t.tqx_fecsub = ? AND t.tqx_codcas = ? "
                                      "AND s.tqx_codmer IN ") +
                           markets;
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
        sqlite3_finalize(statement);
        return;
    }
    const QByteArray isoDate = date.toString(Qt::ISODate).toLatin1();
    sqlite3_bind_value(statement, 1, argv[0]);
    sqlite3_bind_text(statement, 2, isoDate.constData(), int(isoDate.size()), SQLITE_TRANSIENT);
    sqlite3_bind_value(statement, 3, argv[2]);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_int(context, sqlite3_column_int(statement, 0));
    else
        sqlite3_result_error(context, sqlite3_errmsg(handle), -1);
    sqlite3_finalize(statement);
}

} // namespace

void fqxCuentaParticion(sqlite3_context *context, int, sqlite3_value **argv)
{
    countPartitions(context, argv, "('r', 'R')");
}

void fqxCuentaParticion2(sqlite3_context *context, int, sqlite3_value **argv)
{
    countPartitions(context, argv, "('p', '1', 's', '2')");
}

} // namespace db
