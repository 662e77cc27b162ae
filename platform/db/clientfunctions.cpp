/*
 * Answers a question about client codes with one query on the calling connection, turning its
 * single value into the function's result.
 */
#include "platform/db/clientfunctions.h"
#include "platform/db/sqlitestatement.h"

#include <sqlite3.h>

namespace db {

void fqxClienteOtraCasa(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite::answerOrFail(context, [&] {
        // The CASE has no ELSE, so a code that casa lacks gives Null. Numbered parameters let two
        // binds fill all four places.
        sqlite::Statement fact(sqlite3_context_db_handle(context),
                               "SELECT CASE WHEN EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = ?1 AND "
                               "tqx_codcas = ?2) THEN EXISTS (SELECT 1 FROM tqx_inform_cli WHERE tqx_codcli = ?1 AND "
                               "tqx_codcas <> ?2) END");
        fact.bind(1, argv[0]);
        fact.bind(2, argv[1]);
        fact.next(); // one row, always
        if (fact.isNull(0))
            sqlite3_result_null(context);
        else
            sqlite3_result_int(context, int(fact.integer(0)));
    });
}

} // namespace db
