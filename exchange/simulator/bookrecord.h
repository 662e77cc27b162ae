#pragma once

#include "core/messagingrecords.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <string_view>

// A record as the book reads it, by the field names of core's layouts: a field's text without
// its padding (NUL bytes are unset, blanks are padding), numbers as plain decimal text with a
// point, dates as dd/mm/yyyy. A number or date that does not parse is remembered, so that the
// record is refused whole instead of being applied with a value it did not carry.
class BookRecord {
public:
    BookRecord(std::span<const vaduru::RecordField> layout, const QByteArray &bytes);

    // Whether the bytes are a whole record of the layout.
    bool isWhole() const { return m_whole; }
    QString text(std::string_view field) const;
    bool has(std::string_view field) const { return !text(field).isEmpty(); }
    std::optional<double> number(std::string_view field);
    std::optional<qint32> integer(std::string_view field);
    QDate date(std::string_view field); // invalid when empty or malformed
    // The first field read so far whose text is not what its kind needs; empty when none.
    QString malformedField() const { return m_malformed; }

private:
    void markMalformed(std::string_view field);

    std::span<const vaduru::RecordField> m_layout;
    QByteArray m_bytes;
    bool m_whole = false;
    QString m_malformed;
};
