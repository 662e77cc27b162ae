/*
 * Runs the SQL inside the database functions and turns SQLite's error codes into exceptions. A
 * Statement is prepared and bound on construction, then next() or run() steps it, and the column
 * readers refer to the row next() last reported. The free functions convert arguments and results
 * between SQLite and Qt, and resultFailure() passes a caught failure's message back to SQLite.
 */
#include "platform/db/sqlitestatement.h"

#include <sqlite3.h>

namespace db::sqlite {

Statement::Statement(sqlite3 *handle, const char *sql, std::initializer_list<QVariant> values)
    : m_handle(handle)
{
    // On an error SQLite leaves m_statement null, so nothing leaks although a throwing constructor
    // runs no destructor.
    if (sqlite3_prepare_v2(handle, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail();
    int index = 0;
    for (const QVariant &value : values)
        bind(++index, value);
}

void Statement::bind(int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, index);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        sqlite3_bind_int64(m_statement, index, value.toLongLong());
    } else {
        // The buffer dies with this block, so SQLITE_TRANSIENT makes SQLite take its own copy.
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, sqlite3_value *value)
{
    sqlite3_bind_value(m_statement, index, value);
}

bool Statement::next()
{
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        fail();
    return false;
}

void Statement::run()
{
    while (next()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    // Null arrives as a null pointer and becomes a null QString; empty text becomes an empty but
    // non-null one.
    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return value ? QString::fromUtf8(value) : QString();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

void Statement::fail() const
{
    // Copied at once, because later calls on the handle may overwrite SQLite's message buffer.
    throw FunctionFailure{QByteArray(sqlite3_errmsg(m_handle))};
}

QString textArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultFailure(sqlite3_context *context, const FunctionFailure &failure)
{
    sqlite3_result_error(context, failure.message.constData(), int(failure.message.size()));
}

} // namespace db::sqlite
