/*
 * Reads fields by name from a fixed-width record of raw bytes. A field's offset is the sum of the
 * widths before it in the layout, and text does this lookup for number, integer and date. Blank
 * fields give no value; unreadable ones give none either, but also mark the record as malformed.
 */
#include "exchange/simulator/bookrecord.h"

#include <QRegularExpression>

BookRecord::BookRecord(std::span<const vaduru::RecordField> layout, const QByteArray &bytes)
    : m_layout(layout)
    , m_bytes(bytes)
{
    int size = 0;
    for (const vaduru::RecordField &field : m_layout)
        size += field.width;
    // If the length differs from the layout's total, every field reads as empty, because the
    // offsets would not match the bytes.
    m_whole = m_bytes.size() == size;
}

QString BookRecord::text(std::string_view field) const
{
    if (!m_whole)
        return {};
    int offset = 0;
    for (const vaduru::RecordField &candidate : m_layout) {
        if (candidate.name == field) {
            QByteArray bytes = m_bytes.mid(offset, candidate.width);
            // Zero bytes count as padding, so a field filled with them trims to empty.
            bytes.replace('\0', ' ');
            return QString::fromLatin1(bytes).trimmed();
        }
        offset += candidate.width;
    }
    return {};
}

void BookRecord::markMalformed(std::string_view field)
{
    // Keeps the first bad field's name; later ones do not replace it.
    if (m_malformed.isEmpty())
        m_malformed = QString::fromLatin1(field.data(), qsizetype(field.size()));
}

std::optional<double> BookRecord::number(std::string_view field)
{
    // Plain decimal text only: no exponent, no thousands separator, no "nan" or "inf".
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString value = text(field);
    if (value.isEmpty())
        return std::nullopt;
    if (!decimal.match(value).hasMatch()) {
        markMalformed(field);
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<qint32> BookRecord::integer(std::string_view field)
{
    const QString value = text(field);
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 result = value.toInt(&ok);
    if (!ok) {
        markMalformed(field);
        return std::nullopt;
    }
    return result;
}

QDate BookRecord::date(std::string_view field)
{
    const QString value = text(field);
    if (value.isEmpty())
        return {};
    const QDate result = QDate::fromString(value, u"dd/MM/yyyy");
    if (!result.isValid())
        markMalformed(field);
    return result;
}
