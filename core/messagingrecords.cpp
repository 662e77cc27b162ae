/*
 * Builds the fixed-width byte records that the messaging calls send, along with the array of value
 * lengths that goes with each. A static table per record type lists names and widths; the base
 * class derives the offsets from it once, and the setters turn their value into text and pass it
 * to one placing routine. That routine converts, pads or cuts, and writes bytes and length
 * together, so the two stay in step. Helpers beside the class let a caller test a value or format
 * a number before it is placed.
 */
#include "core/messagingrecords.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace vaduru {

namespace {

// Unicode code points of the bytes 0x80-0x9F in Windows-1252; 0 where the code page has none.
constexpr std::array<char32_t, 32> kWindows1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The table index is the byte's distance from 0x80: the euro sign, U+20AC, stands at index 0 and
// gives 0x80, while U+2122 at index 25 gives 0x99. Code points U+0080 to U+009F are not in the
// table and become '?'.
char toWindows1252Byte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == codePoint)
            return char(0x80 + i);
    }
    return '?';
}

constexpr RecordField kSessionFields[] = {
    {"codusu", 21}, {"numipe", 16}, {"codmie", 21}, {"codcas", 3}, {"modulo", 1}, {"acceso", 1}, {"tipmer", 1},
};

// Order and widths fix the positions in the record and the numbers taken by setText: valnom is
// field 14 and starts at byte 89. Inserting, moving or resizing a row shifts everything after it.
constexpr RecordField kOrderFields[] = {
    {"codusu", 21}, {"codope", 3},  {"numord", 7},  {"fecord", 11}, {"tipord", 1}, {"codmer", 1}, {"modneg", 1},
    {"codtit", 16}, {"cserie", 13}, {"codemi", 4},  {"tiptit", 3},  {"plaord", 4}, {"plaliq", 4}, {"valnom", 15},
    {"precio", 15}, {"fecven", 11}, {"codmie", 21}, {"codacb", 4},  {"codcas", 3}, {"codclb", 3}, {"ctacli", 5},
    {"ctacod", 6},  {"ctatcu", 3},  {"comccb", 12}, {"codclc", 7},  {"c_dclb", 3}, {"c_acli", 5}, {"c_acod", 6},
    {"c_atcu", 3},  {"c_mccb", 12}, {"c_dclc", 7},  {"reserv", 2},  {"op_esp", 2}, {"op_int", 2}, {"tn_ord", 1},
    {"numref", 11}, {"codccp", 3},  {"condic", 1},  {"f_vent", 11}, {"conamo", 2}, {"t_indv", 2}, {"titref", 11},
    {"period", 3},  {"tasvig", 14}, {"no_mul", 2},  {"rentax", 1},  {"tn_ind", 1},
};

constexpr RecordField kAuctionFields[] = {
    {"codusu", 21}, {"codope", 3}, {"numsub", 7}, {"fecsub", 11}, {"codmer", 1},  {"modneg", 1}, {"codmie", 21},
    {"codacb", 4},  {"codcas", 3}, {"accion", 1}, {"monpar", 15}, {"posici", 15}, {"numpar", 7}, {"numpuj", 11},
};

constexpr RecordField kSignalFields[] = {
    {"codusu", 21},
    {"codope", 3},
    {"codcas", 3},
    {"reserv", 1},
};

} // namespace

QByteArray toWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going by code points makes a character stored as a surrogate pair one '?', not two.
    for (const char32_t codePoint : text.toUcs4())
        bytes.append(toWindows1252Byte(codePoint));
    return bytes;
}

bool isRecordText(QStringView text)
{
    const auto codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](char32_t codePoint) {
        const bool control = codePoint < 0x20 || codePoint == 0x7F;
        // A '?' that was typed is let through first, since the conversion also returns '?' for
        // characters it cannot represent.
        return !control && (codePoint == U'?' || toWindows1252Byte(codePoint) != '?');
    });
}

FixedWidthRecord::FixedWidthRecord(std::span<const RecordField> layout)
    : m_layout(layout)
{
    int offset = 0;
    for (const RecordField &field : m_layout) {
        // Each offset is the sum of the widths before it: the session record gets 0, 21, 37, 58,
        // 61, 62 and 63, and the final sum, 64, is its size.
        m_offsets.append(offset);
        offset += field.width;
    }
    m_bytes = QByteArray(offset, '\0');
    m_lengths = QList<qint32>(qsizetype(m_layout.size()), 0);
}

void FixedWidthRecord::clear()
{
    m_bytes.fill('\0');
    m_lengths.fill(0);
}

int FixedWidthRecord::indexOf(std::string_view field) const
{
    for (std::size_t i = 0; i < m_layout.size(); ++i) {
        if (m_layout[i].name == field)
            return int(i);
    }
    throw std::out_of_range("no record field named " + std::string(field));
}

int FixedWidthRecord::width(std::string_view field) const
{
    return m_layout[std::size_t(indexOf(field))].width;
}

bool FixedWidthRecord::fits(std::string_view field, QStringView value) const
{
    return toWindows1252(value).size() <= width(field);
}

QString overlongValueText(const QString &field)
{
    return QStringLiteral("El valor de ") + field + QStringLiteral(" excede el largo permitido ...Verifique");
}

void FixedWidthRecord::setText(std::string_view field, QStringView value)
{
    place(indexOf(field), value);
}

void FixedWidthRecord::setText(int number, QStringView value)
{
    if (number < 1 || number > fieldCount())
        throw std::out_of_range("no record field number " + std::to_string(number));
    place(number - 1, value);
}

void FixedWidthRecord::setNumber(std::string_view field, double value)
{
    // QString::number ignores the locale; the shortest form keeps 1500000.5 as typed.
    place(indexOf(field), QString::number(value, 'f', QLocale::FloatingPointShortest));
}

QString numberText(double value, int significantDigits)
{
    // Rounding goes through text and back: 0.30000000000000004 at 15 digits becomes 0.3, and ".3"
    // is returned.
    if (significantDigits > 0)
        value = QString::number(value, 'g', significantDigits).toDouble();
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void FixedWidthRecord::setInteger(std::string_view field, qint64 value)
{
    place(indexOf(field), QString::number(value));
}

void FixedWidthRecord::setDate(std::string_view field, QDate value)
{
    // An invalid date still overwrites the field, with blanks and length 0, so no earlier date
    // remains.
    place(indexOf(field), value.isValid() ? value.toString(u"dd/MM/yyyy") : QString());
}

void FixedWidthRecord::place(int index, QStringView value)
{
    const int width = m_layout[std::size_t(index)].width;
    QByteArray encoded = toWindows1252(value);
    // Measured before the resize, which pads or cuts to the full width: "7" in the three bytes of
    // codcas is stored as "7" and two blanks, with length 1.
    const int length = int(qMin<qsizetype>(encoded.size(), width));
    encoded.resize(width, ' ');
    // The replacement has exactly the field's width, so the offsets of later fields stay right and
    // nothing of a longer earlier value is left.
    m_bytes.replace(m_offsets[index], width, encoded);
    m_lengths[index] = width > 1 ? length : 0;
}

QByteArray FixedWidthRecord::field(std::string_view name) const
{
    const int index = indexOf(name);
    // The copy covers the full width, with its padding blanks, or NUL bytes if the field was never
    // set.
    return m_bytes.mid(m_offsets[index], m_layout[std::size_t(index)].width);
}

// layout() is static, so it can be called before the base class exists. The base keeps only a view
// of the table, which must therefore outlive the record, as the constant tables here do.
RegistroSesion::RegistroSesion()
    : FixedWidthRecord(layout())
{
}
std::span<const RecordField> RegistroSesion::layout()
{
    return kSessionFields;
}

RegistroOrden::RegistroOrden()
    : FixedWidthRecord(layout())
{
}
std::span<const RecordField> RegistroOrden::layout()
{
    return kOrderFields;
}

RegistroSubasta::RegistroSubasta()
    : FixedWidthRecord(layout())
{
}
std::span<const RecordField> RegistroSubasta::layout()
{
    return kAuctionFields;
}

RegistroSenal::RegistroSenal()
    : FixedWidthRecord(layout())
{
}
std::span<const RecordField> RegistroSenal::layout()
{
    return kSignalFields;
}

} // namespace vaduru
