/*
 * Turns stored values into the text a cell shows, and typed text back into numbers. formatValue is
 * the general entry: the format text sends a value either to formatDate, which reads it through
 * toDateTime and prints it with a translated format, or to formatNumber, which picks one section
 * of the format and fills it through applySection. Parsed number formats and the last date format
 * are kept per thread, so repeated cells skip the parsing and threads share no cache. A value that
 * cannot be read as the chosen kind comes back as its own text.
 */
#include "platform/ui/displayformat.h"

#include "platform/base/numbertext.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ui {

// Bool counts as a number, so true goes through a number format as 1. Text such as "12" does not
// count here, although toNumber can still read it.
bool isNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// One section taken apart: "#,##0.00" gives minIntegerDigits 1, minDecimals and maxDecimals 2, and
// grouping. maxDecimals is also the precision the value is rounded to.
struct NumberSection {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

NumberSection parseSection(const QString &section)
{
    NumberSection parsed;
    int first = -1;
    int last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // A comma or point belongs to the number only after a first placeholder, so "Nr. 0" keeps
        // "Nr. " whole as its prefix.
        if (isPlaceholder(c) || ((c == u',' || c == u'.') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) { // no digits at all: the section is a literal text
        parsed.prefix = section;
        return parsed;
    }
    parsed.prefix = section.left(first);
    parsed.suffix = section.mid(last + 1);
    bool decimals = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section.at(i);
        if (c == u'.') {
            decimals = true;
        } else if (c == u',') {
            if (!decimals)
                parsed.grouping = true;
        } else if (decimals) {
            ++parsed.maxDecimals;
            // The rightmost "0" after the point sets the minimum: "0.0#" always shows one decimal
            // and at most two, so 2.5 reads "2.5" and 2.25 reads "2.25".
            if (c == u'0')
                parsed.minDecimals = parsed.maxDecimals;
        } else if (c == u'0' || parsed.minIntegerDigits > 0) {
            // From the leftmost "0" on, every integer digit shows ("0##": 7 reads "007").
            ++parsed.minIntegerDigits;
        }
    }
    return parsed;
}

// |value| through one section; the sign is the caller's. Built in one string: a list formats
// thousands of cells.
QString applySection(double value, const NumberSection &section)
{
    // Rounding happens here, at the most decimals allowed; the loop below then removes trailing
    // zeros, but never below minDecimals.
    const QString fixed = QString::number(std::fabs(value), 'f', section.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QStringView integerPart = point >= 0 ? QStringView(fixed).left(point) : QStringView(fixed);
    QStringView decimalPart = point >= 0 ? QStringView(fixed).mid(point + 1) : QStringView();
    while (decimalPart.size() > section.minDecimals && decimalPart.endsWith(u'0'))
        decimalPart.chop(1);
    // Without a "0" in the integer part a lone zero disappears: 0.5 under "#.0" reads ".5".
    if (integerPart == u"0" && section.minIntegerDigits == 0)
        integerPart = QStringView();
    const qsizetype padding = std::max<qsizetype>(0, section.minIntegerDigits - integerPart.size());
    const qsizetype digits = padding + integerPart.size();
    QString text;
    text.reserve(section.prefix.size() + digits + digits / 3 + decimalPart.size() + 1 + section.suffix.size());
    text += section.prefix;
    for (qsizetype i = 0; i < digits; ++i) {
        // digits - i is the number of digits still to write, so 1234567 gets commas before its
        // second and fifth digits. Padding zeros count too: 7 under "0,000" reads "0,007".
        if (section.grouping && i > 0 && (digits - i) % 3 == 0)
            text += u',';
        text += i < padding ? QChar(u'0') : integerPart.at(i - padding);
    }
    if (!decimalPart.isEmpty()) {
        text += u'.';
        text += decimalPart;
    }
    text += section.suffix;
    return text;
}

// The number is meaningful only when the result is true: Null leaves it untouched, while blank or
// unreadable text fails the conversion.
bool toNumber(const QVariant &value, double *number)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (isNumericValue(value)) {
        *number = value.toDouble();
        return true;
    }
    bool ok = false;
    *number = value.toString().trimmed().toDouble(&ok); // C-locale text from the database
    return ok;
}

// The digits at text[from, from + count), or -1.
int digitsAt(const QString &text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss" (blank or "T"), as SQLite keeps dates: read directly,
// since a list paints thousands of them. Anything else: invalid, for the general parse.
QDateTime isoDateTime(const QString &text)
{
    // The length test has to come first: it keeps the fixed positions read here, and those of the
    // time part below, inside the text.
    if ((text.size() != 10 && text.size() != 19) || text.at(4) != u'-' || text.at(7) != u'-')
        return {};
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (text.size() == 10)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    if ((text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':' || text.at(16) != u':')
        return {};
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Typed dates are taken directly; text is tried from the cheapest and strictest form to the
// loosest. An invalid result means that no form matched.
QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    if (const QDateTime iso = isoDateTime(text); iso.isValid())
        return iso;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    // Slashed dates are read day first: "05/03/2024" is 5 March.
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    return parsed;
}

// "dd/mm/yy hh:nn" in the windows' notation to Qt's date-time notation.
QString qtDateFormat(const QString &format)
{
    QString qt;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i).toLower();
        // Month and minute swap letters between the notations, so both are mapped in a single
        // pass; replacing one after the other would mix them up. "dd/mm/yy hh:nn" becomes
        // "dd/MM/yy hh:mm".
        if (c == u'm')
            qt += u'M';
        else if (c == u'n')
            qt += u'm';
        else if (c == u'd' || c == u'y' || c == u'h' || c == u's')
            qt += c;
        else if (c.isLetter() || c == u'\'')
            qt += u'\'' + QString(format.at(i)) + u'\'';
        else
            qt += format.at(i);
    }
    return qt;
}

} // namespace

// Asked for every cell a list paints: compared without a lower-case copy of the format.
bool isDateFormat(const QString &format)
{
    return format.contains(u"dd", Qt::CaseInsensitive) || format.contains(u"yy", Qt::CaseInsensitive) ||
           format.contains(u"hh", Qt::CaseInsensitive);
}

int formatDecimals(const QString &format)
{
    // Only the first section counts: "0.00;0.0" gives 2, and so does "0.0#", whose second decimal
    // is optional.
    return parseSection(format.section(u';', 0, 0)).maxDecimals;
}

namespace {

// A number format split into its sections, read once: a list formats every cell of a column with
// the same few formats.
struct NumberFormat {
    // Kept as raw text; the negative and zero sections are parsed only when a value needs them.
    QStringList sections;
    NumberSection positive;
};

// The reference points into the cache and may dangle after the next call, which can insert or
// clear; use it before asking for another format.
const NumberFormat &numberFormat(const QString &format)
{
    thread_local QHash<QString, NumberFormat> known;
    auto it = known.constFind(format);
    if (it != known.cend())
        return *it;
    // Keeps the cache bounded when formats vary; dropping everything costs only a new parse of
    // each format.
    if (known.size() >= 64)
        known.clear();
    NumberFormat parsed;
    parsed.sections = format.split(u';');
    parsed.positive = parseSection(parsed.sections.at(0));
    return *known.insert(format, parsed);
}

} // namespace

QString formatNumber(const QVariant &value, const QString &format)
{
    const NumberFormat &parsed = numberFormat(format);
    const QStringList &sections = parsed.sections;
    double number = 0;
    if (!toNumber(value, &number)) {
        // The fourth section is returned as written, not parsed as a number section.
        if (value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty())
            return sections.size() > 3 ? sections.at(3) : QString();
        return value.toString(); // not a number: shown as it is
    }
    const NumberSection &positive = parsed.positive;
    const QString negativeText = sections.value(1);
    const QString zeroText = sections.value(2);
    // A value that rounds to zero at the shown decimals is zero.
    const double scale = std::pow(10.0, positive.maxDecimals);
    // Tested before the sign, so that -0.004 under "0.00" reads "0.00" and not "-0.00".
    if (std::round(std::fabs(number) * scale) == 0.0) {
        if (!zeroText.isEmpty())
            return applySection(0, parseSection(zeroText));
        return applySection(0, positive);
    }
    if (number < 0) {
        // A negative section replaces the minus sign, since applySection drops the sign: -5 under
        // "0.00;(0.00)" reads "(5.00)".
        if (!negativeText.isEmpty())
            return applySection(number, parseSection(negativeText));
        return u'-' + applySection(number, positive);
    }
    return applySection(number, positive);
}

QString formatDate(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QDateTime dateTime = toDateTime(value);
    if (!dateTime.isValid())
        return value.toString();
    // A list shows one format per column: the last one's translation serves the next cell.
    thread_local QString lastFormat;
    thread_local QString lastQtFormat;
    // Both texts start empty, which is already the right translation of an empty format.
    if (format != lastFormat) {
        lastQtFormat = qtDateFormat(format);
        lastFormat = format;
    }
    static const QLocale c = QLocale::c();
    return c.toString(dateTime, lastQtFormat);
}

QString formatValue(const QVariant &value, const QString &format)
{
    // Null goes to formatNumber even under a date format, because only there is a fourth section
    // looked up.
    if (value.isNull() || !value.isValid())
        return format.isEmpty() ? QString() : formatNumber(value, format);
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3. From 1e15 on the
        // text turns to exponent form.
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString();
    }
    if (isDateFormat(format))
        return formatDate(value, format);
    return formatNumber(value, format);
}

// Null alone does not tell blank input from bad input; a caller that must know has to pass ok.
QVariant parseNumber(const QString &text, bool *ok)
{
    const numbertext::Read read = numbertext::readNumber(text);
    // An unfinished entry passes as blank only without a comma; with one, it is refused.
    const bool noDigits = read.reading == numbertext::Reading::Unfinished && !text.contains(u',');
    const bool number = read.reading == numbertext::Reading::Number;
    if (ok)
        *ok = number || read.reading == numbertext::Reading::Empty || noDigits;
    if (!number)
        return QVariant();
    return read.plain.toDouble();
}

} // namespace ui
