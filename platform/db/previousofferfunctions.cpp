/*
 * Numbers the previous offers of one day. The function reads the highest number known for the date
 * from two tables, records the next one in tqx_numera_p and answers it, so the following call
 * counts on from there.
 */
#include "platform/db/previousofferfunctions.h"
#include "platform/db/sqlitestatement.h"

#include <sqlite3.h>

#include <QByteArray>

namespace db {

namespace {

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
    const QString day = QString::fromLatin1(QByteArray(text).left(10));
    sqlite3 *handle = sqlite3_context_db_handle(context);
    sqlite::answerOrFail(context, [&] {
        // The two-argument MAX is Null if either side is, hence the zeros for a date without rows.
        // With 7 handed out and 9 stored the answer is 10; with neither it is 1.
        sqlite::Statement highest(
            handle,
            "SELECT MAX(COALESCE((SELECT MAX(tqx_numord) FROM tqx_numera_p WHERE tqx_fecord = ?1), "
            "0), COALESCE((SELECT MAX(tqx_numord) FROM tqx_ordenes_p WHERE tqx_fecord = ?1), 0))",
            {day});
        const qint64 number = highest.next() ? highest.integer(0) : 0;
        // Tested before the insert, so an exhausted date leaves no row behind.
        if (number >= kLastNumber) {
            sqlite3_result_null(context);
            return;
        }
        sqlite::Statement(handle, "INSERT INTO tqx_numera_p (tqx_fecord, tqx_numord) VALUES (?1, ?2)",
                          {day, number + 1})
            .run();
        sqlite3_result_int64(context, number + 1);
    });
}

} // namespace db
