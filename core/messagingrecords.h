#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <span>
#include <string_view>

namespace vaduru {

// One field of a messaging record: its name as the server knows it and its width in bytes.
struct RecordField {
    std::string_view name;
    int width;
};

// The 8-bit text the server reads: Latin-1 plus the Windows characters of 0x80-0x9F.
// A character outside Windows-1252 becomes '?', so every character is exactly one byte.
QByteArray toWindows1252(QStringView text);
// Whether a record carries the text as it was typed: every character has its own byte in
// Windows-1252, and none is a control character (a tab or a line feed would travel as part of
// the value).
bool isRecordText(QStringView text);

// A fixed-width record of the messaging library and its length array.
// The record starts zero-filled: a field never set holds NUL bytes over its width, a field set
// to empty text holds blanks. A value is left-justified, padded with blanks and cut at the width,
// and converted to 8 bits as it is placed, so the record always has the size of its layout.
// The length array holds, per field wider than one character, the length of the value placed
// in it (at most the width); one-character fields and unset fields keep 0.
// Fields are named as in the layout or numbered from 1; an unknown field is a programming fault
// and throws std::out_of_range.
class FixedWidthRecord {
public:
    explicit FixedWidthRecord(std::span<const RecordField> layout);

    void setText(std::string_view field, QStringView value);
    void setText(int number, QStringView value);
    // Plain decimal text with a point, whatever the workstation's locale.
    void setNumber(std::string_view field, double value);
    void setInteger(std::string_view field, qint64 value);
    // dd/mm/yyyy; a null or invalid date gives empty text.
    void setDate(std::string_view field, QDate value);

    const QByteArray &bytes() const { return m_bytes; }
    const QList<qint32> &lengths() const { return m_lengths; }
    QByteArray field(std::string_view name) const;
    int width(std::string_view field) const;
    // Whether the value goes into the field whole. A longer one would be cut at the width and go
    // out silently as another value, so a sender checks what it did not limit as it was typed.
    bool fits(std::string_view field, QStringView value) const;
    int size() const { return int(m_bytes.size()); }
    int fieldCount() const { return int(m_layout.size()); }

    // Back to zeros, as a new record.
    void clear();

private:
    int indexOf(std::string_view field) const;
    void place(int index, QStringView value);

    std::span<const RecordField> m_layout;
    QList<int> m_offsets;
    QByteArray m_bytes;
    QList<qint32> m_lengths;
};

// A number as the order windows write it into a record: plain decimal text with a point, no
// thousands separator, "-" before a negative, and no zero before the point of a magnitude below
// one (0.5 gives ".5", where setNumber writes "0.5"). With significantDigits above 0 the number
// is first rounded to that many significant digits, as the repo and auction records keep 15.
QString numberText(double value, int significantDigits = 0);

// The refusal of a value that does not fit its record field, naming the field as the user knows it.
QString overlongValueText(const QString &field);

// The session record of enviar_datos, 64 bytes, 7 fields; its lengths() are LongitudesSesion.
class RegistroSesion : public FixedWidthRecord {
public:
    RegistroSesion();
    static std::span<const RecordField> layout();
};

// The order record of enviar_orden, 299 bytes, 47 fields; its lengths() are LongitudesOrden.
class RegistroOrden : public FixedWidthRecord {
public:
    RegistroOrden();
    static std::span<const RecordField> layout();
};

// The auction record of enviar_subasta, 121 bytes, 14 fields; its lengths() are LongitudesSubasta.
class RegistroSubasta : public FixedWidthRecord {
public:
    RegistroSubasta();
    static std::span<const RecordField> layout();
};

// The signal record of enviar_senal, 28 bytes, 4 fields; its lengths() are LongitudesSenal.
class RegistroSenal : public FixedWidthRecord {
public:
    RegistroSenal();
    static std::span<const RecordField> layout();
};

} // namespace vaduru
