/*
 * Unpacks an .xlsx file in memory and turns its first worksheet into a map of cells with value and
 * style. The SheetReader constructor does all the work: it inflates each zip member, then reads
 * the sheet's name, the shared strings and the styles, and last walks the cells. Cells refer to
 * strings and styles by position, so those lists have to be complete before the walk starts. A
 * file that cannot be opened or unpacked ends the constructor early with m_error set, and the
 * accessors then give empty results.
 */
#include "tests/support/sheetreader.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <zlib.h>

namespace testing {

namespace {

// The members of a zip file by name, inflated.
QHash<QString, QByteArray> unzip(const QByteArray &zip, QString *error)
{
    QHash<QString, QByteArray> members;
    // Offsets come from the file itself; a read past its end gives 0, which the checks below
    // then refuse, rather than reading outside the buffer.
    const auto little = [&](qsizetype at, int width) {
        quint32 value = 0;
        if (at < 0 || at + width > zip.size())
            return value;
        // Zip numbers have their lowest byte first, so the bytes are taken from the last down: 50
        // 4b 01 02 gives 0x02014b50.
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | quint8(zip.at(at + i));
        return value;
    };
    const auto u16 = [&](qsizetype at) { return quint16(little(at, 2)); };
    const auto u32 = [&](qsizetype at) { return little(at, 4); };
    // The record that locates the directory closes the file, so it is searched from the back. Its
    // fixed part is 22 bytes, with the number of entries at offset 10 and the directory's position
    // at 16.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size()) {
        *error = QStringLiteral("not a zip file");
        return members;
    }
    qsizetype entry = u32(end + 16);
    for (int count = u16(end + 10); count > 0; --count) {
        if (entry + 46 > zip.size() || u32(entry) != 0x02014b50) {
            *error = QStringLiteral("broken central directory");
            return {};
        }
        const quint16 method = u16(entry + 10);
        const quint32 packed = u32(entry + 20);
        const quint32 size = u32(entry + 24);
        const quint16 nameLength = u16(entry + 28);
        // A directory entry is 46 fixed bytes, then name, extra field and comment. With a name of
        // 15 bytes and neither of the others, the next entry is 61 bytes on.
        const qsizetype next = entry + 46 + nameLength + u16(entry + 30) + u16(entry + 32);
        const QString name = QString::fromUtf8(zip.mid(entry + 46, nameLength));
        const qsizetype local = u32(entry + 42);
        // The local header has an extra field of its own, which may differ in length from the
        // directory's, so the data's place is worked out from the local lengths. The sizes come
        // from the directory, because a local header may leave them 0.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        if (local + 30 > zip.size() || data + qsizetype(packed) > zip.size()) {
            *error = QStringLiteral("broken entry ") + name;
            return {};
        }
        QByteArray content;
        if (method == 0) {
            content = zip.mid(data, packed);
        } else {
            // Any method but 0 (stored) is taken as deflate. The buffer has exactly the size the
            // directory states, so a member that inflates to more does not reach Z_STREAM_END and
            // is refused.
            content.resize(size);
            z_stream stream{};
            // Negative window bits tell zlib to expect raw deflate data: zip members carry no zlib
            // header or checksum.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            stream.avail_in = packed;
            stream.next_out = reinterpret_cast<Bytef *>(content.data());
            stream.avail_out = size;
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (result != Z_STREAM_END) {
                *error = QStringLiteral("cannot inflate ") + name;
                return {};
            }
        }
        members.insert(name, content);
        entry = next;
    }
    return members;
}

// "AB12" -> column 28, row 12.
void cellPlace(const QString &reference, int *row, int *column)
{
    *column = 0;
    // The letters are digits in base 26 with A as 1, so AB is 1 * 26 + 2. An empty reference gives
    // row 0 and column 0.
    int at = 0;
    for (; at < reference.size() && reference[at].isLetter(); ++at)
        *column = *column * 26 + (reference[at].toUpper().unicode() - 'A' + 1);
    *row = reference.mid(at).toInt();
}

// Lists the shared strings in file order, so that a position in the list is the index a cell
// holds. Text split into several runs within one item is joined, and an empty item still adds an
// empty string, without which all later indices would shift.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            current.clear();
        else if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("si"))
            strings << current;
    }
    return strings;
}

struct Style {
    QString font;
    bool bold = false;
    double size = 0;
    QString numberFormat;
};

// Resolves each cell format to its font and number format; the position in the result is the
// number in a cell's "s" attribute. Fonts and number formats stand before cellXfs in a stylesheet,
// so one pass is enough. The section name keeps out the xf elements of cellStyleXfs, which would
// shift the positions, and font elements that come after the fonts section.
QList<Style> styles(const QByteArray &xml)
{
    struct Font {
        QString name;
        bool bold = false;
        double size = 0;
    };
    // Built-in formats are not spelled out in the file, so the date format 14 is supplied here;
    // its "yy" is what isDate() looks for. Another undeclared id gives an empty format.
    QHash<int, QString> numberFormats = {{14, QStringLiteral("mm-dd-yy")}};
    QList<Font> fonts;
    QList<Style> result;
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const auto attribute = [&](const char *key) { return reader.attributes().value(QLatin1String(key)); };
        if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("numFmt"))
            numberFormats.insert(attribute("numFmtId").toInt(), attribute("formatCode").toString());
        else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
            fonts.append(Font{});
        else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
            fonts.last().bold = true;
        else if (name == QLatin1String("sz") && section == QLatin1String("fonts"))
            fonts.last().size = attribute("val").toDouble();
        else if (name == QLatin1String("name") && section == QLatin1String("fonts"))
            fonts.last().name = attribute("val").toString();
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
            const Font font = fonts.value(attribute("fontId").toInt());
            result.append({font.name, font.bold, font.size, numberFormats.value(attribute("numFmtId").toInt())});
        }
    }
    return result;
}

QString firstSheetName(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("sheet"))
            return reader.attributes().value(QLatin1String("name")).toString();
    }
    return QString();
}

} // namespace

QDate SheetCell::date() const
{
    // Counting from 30 December 1899 matches spreadsheet serials from 1 March 1900 on: 45292 is 1
    // January 2024. The fraction, the time of day, is cut off.
    return QDate(1899, 12, 30).addDays(qint64(value.toDouble()));
}

SheetReader::SheetReader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    const QHash<QString, QByteArray> members = unzip(file.readAll(), &m_error);
    if (!m_error.isEmpty())
        return;
    m_sheetName = firstSheetName(members.value(QStringLiteral("xl/workbook.xml")));
    const QStringList strings = sharedStrings(members.value(QStringLiteral("xl/sharedStrings.xml")));
    const QList<Style> cellStyles = styles(members.value(QStringLiteral("xl/styles.xml")));
    QXmlStreamReader reader(members.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("c"))
            continue;
        int row = 0;
        int column = 0;
        cellPlace(reader.attributes().value(QLatin1String("r")).toString(), &row, &column);
        const QString type = reader.attributes().value(QLatin1String("t")).toString();
        // A cell without the attribute reads as 0 and so takes the first style; an index past the
        // list gives an empty one.
        const Style style = cellStyles.value(reader.attributes().value(QLatin1String("s")).toInt());
        SheetCell cell{QVariant(), style.font, style.bold, style.size, style.numberFormat};
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("v")) {
                const QString raw = reader.readElementText();
                // Type "s" means the number is a position in the shared strings; any other value
                // is read as a double.
                cell.value =
                    type == QLatin1String("s") ? QVariant(strings.value(raw.toInt())) : QVariant(raw.toDouble());
            } else if (reader.name() == QLatin1String("is")) {
                cell.value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                // Each child has to be read to its end, or the loop would stop inside it instead
                // of at the end of the cell.
                reader.skipCurrentElement();
            }
        }
        // The key holds the row above the low 20 bits and the column in them: row 2, column 3 is 2
        // * 1048576 + 3 = 2097155.
        m_cells.insert(key(row, column), cell);
        m_rows = std::max(m_rows, row);
        m_columns = std::max(m_columns, column);
    }
}

QString SheetReader::text(int row, int column) const
{
    const SheetCell found = cell(row, column);
    if (found.isDate())
        return found.date().toString(QStringLiteral("dd/MM/yyyy"));
    return found.value.toString();
}

} // namespace testing
