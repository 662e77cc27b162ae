#pragma once

#include "platform/db/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

// A disconnected, fully fetched, read-only copy of a query's rows with a current-row cursor.
// It holds no database resource and stays readable after its connection is closed.
// Fields are found by name without regard to case, or by position; a Null value is a null
// QVariant, distinct from empty text.
class Recordset {
public:
    using Row = QVector<QVariant>;

    Recordset() = default; // a closed recordset: reading it fails as on a closed object
    Recordset(QStringList fieldNames, QVector<Row> rows);

    bool isOpen() const { return m_open; }
    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int index) const { return m_fieldNames.value(index); }
    const QStringList &fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString &name) const; // -1 when there is none
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    int recordCount() const;
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    int absolutePosition() const { return m_position; } // 0-based; -1 before the first row
    void setAbsolutePosition(int position);

    // The current row's values. Reading at BOF or EOF, or a field that does not exist, throws.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    QString text(const QString &field) const;   // Null reads as empty text
    double number(const QString &field) const;  // Null reads as 0
    qint64 integer(const QString &field) const; // Null reads as 0
    QDate date(const QString &field) const;     // Null or unreadable: invalid date
    QDateTime dateTime(const QString &field) const;

    // Direct access for views over the rows (the grid).
    const Row &row(int index) const { return m_rows.at(index); }
    const QVector<Row> &rows() const { return m_rows; }
    void removeRow(int index); // the cursor keeps pointing at the row that followed

    static QDateTime toDateTime(const QVariant &value);

private:
    void requireOpen() const;
    int requireField(const QString &field) const;
    const Row &currentRow() const;

    bool m_open = false;
    QStringList m_fieldNames;
    QHash<QString, int> m_indexByLowerName;
    QVector<Row> m_rows;
    int m_position = -1;
};

// Lets go of rows on a worker thread when there are many values: destroying a long list's
// values, one allocation each for every text, takes a window that lists them anew about as long
// as showing its screenful, and nothing waits for it. Rows still shared with another holder stay
// alive there, as the values are implicitly shared.
void releaseRows(QVector<Recordset::Row> rows);
// Returns once the rows handed to the worker are gone (a measurement keeps the worker's frees
// out of what it times next).
void waitForReleasedRows();

} // namespace db
