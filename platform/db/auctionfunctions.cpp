/*
 * Counts one house's partitions in one auction from inside an SQL function call. Both entry points
 * hand their arguments to one shared query and differ only in the market codes they pass; it runs
 * on the connection that made the call.
 */
#include "platform/db/auctionfunctions.h"
#include "platform/db/sqlitestatement.h"

#include <sqlite3.h>

#include <QDate>
#include <QString>

namespace db {

namespace {

// Called once per reload of the auction panel: prepared afresh each time.
void countPartitions(sqlite3_context *context, sqlite3_value **argv, const char *markets)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    // Null or malformed text ends here as an invalid date, which answers 0 and not an error.
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        sqlite3_result_int(context, 0);
        return;
    }
    // A single parameter cannot stand for an IN list, so the codes are joined in as text; pass
    // only literals.
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM tqx_particiones t JOIN tqx_subastas s "
                                      "ON s.tqx_numsub = t.tqx_numsub AND s.tqx_fecsub = t.tqx_fecsub "
                                      "WHERE t.tqx_numsub = ? AND t.tqx_fecsub = ? AND t.tqx_codcas = ? "
                                      "AND s.tqx_codmer IN ") +
                           markets;
    sqlite::answerOrFail(context, [&] {
        sqlite::Statement count(sqlite3_context_db_handle(context), sql.constData());
        count.bind(1, argv[0]);
        // 05/03/2024 is bound as the text 2024-03-05.
        count.bind(2, date.toString(Qt::ISODate));
        count.bind(3, argv[2]);
        count.next(); // a count always gives its row
        sqlite3_result_int(context, int(count.integer(0)));
    });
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
