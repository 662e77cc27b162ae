/*
 * Runs the period query on the asking window's connection and sorts the outcome into three
 * answers, so that a database failure is not taken for an unknown code.
 */
#include "lookups/periodlookup.h"

#include "lookups/issuequeries.h"

namespace vaduru {

bool SelectPeriodo(WindowConnection &connection, const QString &code, db::Recordset &rows)
{
    const LookupQuery query = periodQuery(code);
    return connection.gOpenRSVentana(rows, query.sql, query.values);
}

LookupAnswer BuscarPeriodo(WindowConnection &connection, const QString &code)
{
    if (code.isEmpty())
        return LookupAnswer::NotFound;
    db::Recordset rows;
    if (!SelectPeriodo(connection, code, rows))
        return LookupAnswer::Failed;
    return rows.eof() ? LookupAnswer::NotFound : LookupAnswer::Found;
}

} // namespace vaduru
