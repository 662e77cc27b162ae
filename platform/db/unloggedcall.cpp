/*
 * Runs one statement and gives back a single value, choosing the path by the connection's backend.
 * For PostgreSQL it rewrites the placeholders and calls libpq directly through callOnLink(),
 * keeping the values apart from the SQL text; otherwise it hands everything to
 * Connection::scalar(). A broken link is reported by returning false with a message, while an
 * error on a healthy link is thrown as DbError.
 */
#include "platform/db/unloggedcall.h"
#include "platform/db/dberror.h"

#include <QByteArrayList>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace db {

namespace {

// The statement's "?" marks as PostgreSQL's numbered ones (the statements here hold no "?" of
// their own in literals).
QByteArray numberedMarks(const QString &sql)
{
    // Marks are numbered from 1 in order of appearance: "f(?, ?)" becomes "f($1, $2)", so the
    // values must come in that same order.
    QString numbered;
    int mark = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            numbered += QLatin1Char('$') + QString::number(++mark);
        else
            numbered += c;
    }
    return numbered.toUtf8();
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// False when the link broke under the statement (what it did on the server is not known).
bool postgresScalar(PGconn *handle, const QString &sql, const QStringList &values, QVariant *answer, QString *failure)
{
    // Owns the bytes that the pointers in parameters refer to, so it has to live until
    // PQexecParams returns.
    QByteArrayList utf8;
    std::vector<const char *> parameters;
    for (const QString &value : values)
        utf8 << value.toUtf8();
    // A null QString is sent as SQL NULL, an empty one as empty text.
    for (qsizetype i = 0; i < values.size(); ++i)
        parameters.push_back(values.at(i).isNull() ? nullptr : utf8.at(i).constData());
    const Result result(PQexecParams(handle, numberedMarks(sql).constData(), int(parameters.size()), nullptr,
                                     parameters.data(), nullptr, nullptr, 0),
                        &PQclear);
    // libpq may return no result at all, for instance when out of memory or unable to send; that
    // counts as a fatal error, and the message then comes from the connection.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(handle));
        if (PQstatus(handle) != CONNECTION_OK) {
            *failure = message;
            return false;
        }
        throw DbError(ErrorNumber::CommandFailed, message.trimmed());
    }
    // The result format 0 asks for text, so a number 42 comes back as the string "42".
    if (PQntuples(result.get()) == 0 || PQnfields(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        *answer = QVariant();
    else
        *answer = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    return true;
}

} // namespace

QVariant unloggedScalar(Connection &connection, const QString &sql, const QStringList &values)
{
    if (connection.backend() != config::Backend::Postgres) {
        QVariantList bound;
        for (const QString &value : values)
            bound << value;
        return connection.scalar(sql, bound);
    }
    QVariant answer;
    connection.callOnLink(
        [&](PGconn *link, QString *failure) { return postgresScalar(link, sql, values, &answer, failure); });
    return answer;
}

} // namespace db
