#include "core/money.h"

#include <QLocale>

#include <algorithm>

namespace money {

namespace {

// More digits than this never come from a field: the product of two such numbers stays well
// inside the 38 digits a 128-bit integer holds.
constexpr int kMaxDigits = 18;

__int128 powerOfTen(int exponent)
{
    __int128 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

QString digitsOf(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    while (value > 0) {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return digits;
}

} // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1);
    }
    __int128 units = 0;
    int scale = 0;
    int digits = 0; // significant ones
    bool anyDigit = false;
    bool point = false;
    for (const QChar c : text) {
        if (c == u',' && !point)
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        if (digits > 0 || c != u'0')
            ++digits;
        if (digits > kMaxDigits)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
    }
    if (!anyDigit || scale > kMaxDigits)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::fromDouble(double value)
{
    // QString::number ignores the locale; the shortest form is the text the double was read from.
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest)).value_or(Decimal());
}

Decimal Decimal::operator*(const Decimal &other) const
{
    return Decimal(m_units * other.m_units, m_scale + other.m_scale);
}

Decimal Decimal::scaledTo(int scale) const
{
    return Decimal(m_units * powerOfTen(scale - m_scale), scale);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= m_scale)
        return scaledTo(decimals);
    const __int128 divisor = powerOfTen(m_scale - decimals);
    const __int128 magnitude = m_units < 0 ? -m_units : m_units;
    __int128 whole = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++whole;
    return Decimal(m_units < 0 ? -whole : whole, decimals);
}

int Decimal::compare(const Decimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    const __int128 a = scaledTo(scale).m_units;
    const __int128 b = other.scaledTo(scale).m_units;
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Decimal::toText(int decimals, bool grouped) const
{
    const Decimal shown = rounded(decimals);
    const __int128 magnitude = shown.m_units < 0 ? -shown.m_units : shown.m_units;
    const __int128 divisor = powerOfTen(decimals);
    QString integer = digitsOf(magnitude / divisor);
    if (grouped) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, u',');
    }
    QString text = shown.m_units < 0 ? QStringLiteral("-") + integer : integer;
    if (decimals > 0) {
        const QString fraction = digitsOf(magnitude % divisor);
        text += u'.' + QString(decimals - fraction.size(), u'0') + fraction;
    }
    return text;
}

QString Decimal::plainText() const
{
    QString text = toText(m_scale);
    if (m_scale > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

int Decimal::integerDigits() const
{
    const __int128 magnitude = m_units < 0 ? -m_units : m_units;
    return int(digitsOf(magnitude / powerOfTen(m_scale)).size());
}

Decimal product(double price, double amount)
{
    return Decimal::fromDouble(price) * Decimal::fromDouble(amount);
}

QString cashAmountText(double price, double amount)
{
    return product(price, amount).toText(2, true);
}

} // namespace money
