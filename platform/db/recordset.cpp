/*
 * Keeps a query's rows in memory with a cursor over them, and releases long lists in the
 * background. The cursor runs from -1, before the first row, to the row count, past the last;
 * moves stop at these ends instead of failing. Reads by field name resolve the name to a position,
 * then take the value from the current row, and the typed readers convert what value() returns.
 * Reads and moves on a closed recordset throw through requireOpen().
 */
#include "platform/db/recordset.h"

#include <QThreadPool>

namespace db {

namespace {

// Below this many values the hand-over to the worker costs more than it saves.
constexpr qsizetype kReleasedInBackground = 10000;

// One thread, so that releases follow one another and take at most one core from the program.
// Its destruction at exit waits for the releases under way.
struct ReleasePool : QThreadPool {
    ReleasePool() { setMaxThreadCount(1); }
};

ReleasePool &releasePool()
{
    static ReleasePool pool;
    return pool;
}

} // namespace

void releaseRows(QVector<Recordset::Row> rows)
{
    // The first row's width stands for every row's: 2000 rows of 5 values reach the limit and go
    // to the worker, 1999 rows make 9995 and do not.
    if (rows.isEmpty() || rows.size() * rows.first().size() < kReleasedInBackground)
        return; // few: destroyed here, on leaving
    // The rows are moved into the task, so this thread keeps no share that would leave the last
    // release to it. Assigning an empty vector frees them while the task runs.
    releasePool().start([held = std::move(rows)]() mutable { held = QVector<Recordset::Row>(); });
}

void waitForReleasedRows()
{
    releasePool().waitForDone();
}

Recordset::Recordset(QStringList fieldNames, QVector<Row> rows)
    : m_open(true)
    , m_fieldNames(std::move(fieldNames))
    , m_rows(std::move(rows))
{
    // Of names equal but for case, the first keeps the entry: with "ID" and "id", either name
    // finds position 0, and the second column is reached by index only.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        const QString key = m_fieldNames.at(i).toLower();
        if (!m_indexByLowerName.contains(key))
            m_indexByLowerName.insert(key, i);
    }
    m_position = m_rows.isEmpty() ? -1 : 0;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw DbError(ErrorNumber::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

int Recordset::fieldIndex(const QString &name) const
{
    return m_indexByLowerName.value(name.toLower(), -1);
}

int Recordset::requireField(const QString &field) const
{
    requireOpen();
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(
            ErrorNumber::FieldNotFound,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1")
                .arg(field));
    return index;
}

int Recordset::recordCount() const
{
    requireOpen();
    return int(m_rows.size());
}

// An empty recordset is at EOF and BOF at once, wherever the cursor stands.
bool Recordset::eof() const
{
    requireOpen();
    return m_rows.isEmpty() || m_position >= m_rows.size();
}

bool Recordset::bof() const
{
    requireOpen();
    return m_rows.isEmpty() || m_position < 0;
}

void Recordset::moveFirst()
{
    requireOpen();
    m_position = m_rows.isEmpty() ? -1 : 0;
}
void Recordset::moveLast()
{
    requireOpen();
    // Without rows this gives -1, the same place moveFirst() leaves the cursor.
    m_position = int(m_rows.size()) - 1;
}

void Recordset::moveNext()
{
    requireOpen();
    if (m_position < m_rows.size())
        ++m_position;
}

void Recordset::movePrevious()
{
    requireOpen();
    if (m_position >= 0)
        --m_position;
}

void Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    // With three rows, 10 becomes 3 (EOF) and -5 becomes -1 (BOF).
    m_position = std::clamp(position, -1, int(m_rows.size()));
}

const Recordset::Row &Recordset::currentRow() const
{
    if (eof() || bof())
        throw DbError(ErrorNumber::NoCurrentRecord,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_rows.at(m_position);
}

QVariant Recordset::value(const QString &field) const
{
    // The field is looked up before the row, so an unknown name is reported as such even at EOF.
    const int index = requireField(field);
    return currentRow().at(index);
}

QVariant Recordset::value(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_fieldNames.size())
        throw DbError(
            ErrorNumber::FieldNotFound,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1")
                .arg(index));
    return currentRow().at(index);
}

QString Recordset::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double Recordset::number(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Recordset::integer(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0 : v.toLongLong();
}

QDateTime Recordset::toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    // SQLite keeps dates as ISO text: "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss[.zzz]".
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The longest format comes first, because each try cuts the text to its format's length: were
    // the bare date tried first, "2024-03-05 10:20:30" would lose its time. Here it fails the
    // milliseconds format and is read by the second.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime parsed =
            QDateTime::fromString(text.left(QString::fromLatin1(format).size()), QString::fromLatin1(format));
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

QDate Recordset::date(const QString &field) const
{
    return toDateTime(value(field)).date();
}

QDateTime Recordset::dateTime(const QString &field) const
{
    return toDateTime(value(field));
}

void Recordset::removeRow(int index)
{
    requireOpen();
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    // With the cursor at 2, removing row 0 moves it to 1, on the same record; removing row 2
    // leaves it at 2, now the next record or EOF. A cursor at EOF stays at EOF.
    if (m_position > index)
        --m_position;
}

} // namespace db
