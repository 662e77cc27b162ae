#pragma once

// Filling an order record field by field, as the order windows do: each value put is kept, so
// that the event text can quote the fields as they went and the sender can refuse a value that
// the record would cut.

#include "core/messagingrecords.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vaduru {

class OrderRecordWriter {
public:
    explicit OrderRecordWriter(FixedWidthRecord &record)
        : m_record(record)
    {
    }
    void put(const char *field, const QString &value);
    // Trim(f): the value put, without its blanks.
    QString trimmed(const char *field) const { return value(field).trimmed(); }
    QString value(const char *field) const { return m_values.value(QString::fromLatin1(field)); }
    // The first value put that the record would cut, or empty.
    QString overlongField() const;

private:
    FixedWidthRecord &m_record;
    QHash<QString, QString> m_values;
    QStringList m_order;
};

// The name the operator knows an order record's field by, for the refusal of a value too long
// for it: the window's own names first, then the ones every order window shares ("Cuenta" for
// the account fields and any other).
QString orderFieldCaption(const QString &field, const QHash<QString, QString> &windowCaptions);

// The refusal of a modification whose house has not said who modifies its orders: the server
// would get no condition.
QString undefinedConditionText();

} // namespace vaduru
