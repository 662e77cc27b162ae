#include "platform/db/queryrows.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <vector>

namespace db {

namespace {

Recordset::Row currentRow(const QSqlQuery &query, int columns)
{
    // Each value goes straight into its place, with no empty value made first to be replaced.
    Recordset::Row row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(query.value(i));
    return row;
}

// The statement under a SQLite query, where its values are read as below: floating-point
// values as doubles, which the other precision policies do not.
sqlite3_stmt *sqliteStatement(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// The texts of one column as the rows bring them. Codes, dates and names repeat down a list: a
// text equal to the one the row before had in the column shares that row's copy. A text of plain
// ASCII is read as SQLite stores it, with no UTF-16 copy of it made first; any other text is read
// as the driver reads it.
class ColumnTexts {
public:
    QString text(sqlite3_stmt *statement, int column)
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (bytes && isAscii(bytes, size)) {
            const QLatin1StringView stored(bytes, size);
            if (m_last.isNull() || m_last != stored)
                m_last = QString(stored);
            return m_last;
        }
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
        const QStringView stored(text, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
        if (m_last.isNull() || m_last != stored)
            m_last = QString(text, stored.size());
        return m_last;
    }

private:
    static bool isAscii(const char *bytes, int size)
    {
        for (int i = 0; i < size; ++i)
            if (static_cast<unsigned char>(bytes[i]) >= 0x80)
                return false;
        return true;
    }

    QString m_last; // null until the column's first text
};

// A value as the SQLite driver makes it: text as text, whole numbers as 64-bit integers, Null
// as a null text.
QVariant columnValue(sqlite3_stmt *statement, int column, ColumnTexts &texts)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: return texts.text(statement, column);
    }
}

// The driver's own report of a row it could not read.
QSqlError fetchError(sqlite3_stmt *statement, int code)
{
    const auto *message = static_cast<const QChar *>(sqlite3_errmsg16(sqlite3_db_handle(statement)));
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), QString(message),
                     QSqlError::ConnectionError, QString::number(code));
}

// The rows after the one the query stands on, to the end, as the driver would read them.
void readStatement(sqlite3_stmt *statement, int columns, QVector<Recordset::Row> &rows, QSqlError *error)
{
    int code = SQLITE_OK;
    std::vector<ColumnTexts> texts(static_cast<std::size_t>(columns));
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        // A row of empty values made at once and each filled in its place: cheaper than growing
        // the row by one value after another.
        Recordset::Row row(columns);
        QVariant *cells = row.data();
        for (int i = 0; i < columns; ++i)
            cells[i] = columnValue(statement, i, texts[std::size_t(i)]);
        rows.append(std::move(row));
    }
    if (code == SQLITE_DONE) {
        sqlite3_reset(statement);
        return;
    }
    // A generic error tells its cause once the statement is reset.
    if (code == SQLITE_ERROR || code == SQLITE_CONSTRAINT) {
        code = sqlite3_reset(statement);
        *error = fetchError(statement, code);
    } else {
        *error = fetchError(statement, code);
        sqlite3_reset(statement);
    }
}

} // namespace

QVector<Recordset::Row> fetchRows(QSqlQuery &query, QSqlError *error)
{
    *error = QSqlError();
    QVector<Recordset::Row> rows;
    const int columns = query.record().count();
    if (!query.next()) {
        *error = query.lastError();
        return rows;
    }
    rows.append(currentRow(query, columns));
    if (sqlite3_stmt *statement = sqliteStatement(query); statement && sqlite3_column_count(statement) == columns) {
        readStatement(statement, columns, rows, error);
        return rows;
    }
    while (query.next())
        rows.append(currentRow(query, columns));
    *error = query.lastError();
    return rows;
}

} // namespace db
