#include "core/money.h"

#include "platform/base/numbertext.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace money {

namespace {

// More digits than this never come from a field: the product of two such numbers stays inside
// the 38 digits a 128-bit integer holds.
constexpr int kMaxDigits = 18;

// 10^exponent, or nullopt beyond the type.
std::optional<__int128> powerOfTen(int exponent)
{
    __int128 power = 1;
    for (int i = 0; i < exponent; ++i)
        if (__builtin_mul_overflow(power, __int128(10), &power))
            return std::nullopt;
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
    const numbertext::Read read = numbertext::readNumber(text);
    if (read.reading != numbertext::Reading::Number)
        return std::nullopt;
    QStringView plain(read.plain);
    const bool negative = plain.startsWith(u'-');
    if (negative)
        plain = plain.mid(1);
    __int128 units = 0;
    int scale = 0;
    int digits = 0; // significant ones
    bool point = false;
    for (const QChar c : plain) {
        if (c == u'.') {
            point = true;
            continue;
        }
        if (digits > 0 || c != u'0')
            ++digits;
        if (digits > kMaxDigits)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (point)
            ++scale;
    }
    if (scale > kMaxDigits)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // QString::number ignores the locale; the shortest form is the text the double was read from.
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

Decimal Decimal::operator*(const Decimal &other) const
{
    __int128 units = 0;
    if (__builtin_mul_overflow(m_units, other.m_units, &units))
        throw std::overflow_error("money: a product beyond 38 digits");
    return Decimal(units, m_scale + other.m_scale);
}

std::optional<Decimal> Decimal::scaledTo(int scale) const
{
    const std::optional<__int128> factor = powerOfTen(scale - m_scale);
    __int128 units = 0;
    if (!factor || __builtin_mul_overflow(m_units, *factor, &units))
        return std::nullopt;
    return Decimal(units, scale);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= m_scale) {
        if (const std::optional<Decimal> scaled = scaledTo(decimals))
            return *scaled;
        throw std::overflow_error("money: more decimals than the value can carry");
    }
    const __int128 divisor = *powerOfTen(m_scale - decimals); // below the scale: always held
    const __int128 magnitude = m_units < 0 ? -m_units : m_units;
    __int128 whole = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++whole;
    return Decimal(m_units < 0 ? -whole : whole, decimals);
}

// The value of the fewer decimals is brought to the other's scale; where that leaves the type,
// its magnitude is beyond anything the type holds, and its sign decides.
int Decimal::compare(const Decimal &other) const
{
    const auto order = [](__int128 a, __int128 b) { return a < b ? -1 : (a > b ? 1 : 0); };
    if (m_scale == other.m_scale)
        return order(m_units, other.m_units);
    if (m_scale < other.m_scale) {
        const std::optional<Decimal> scaled = scaledTo(other.m_scale);
        return scaled ? order(scaled->m_units, other.m_units) : order(m_units, 0);
    }
    const std::optional<Decimal> scaled = other.scaledTo(m_scale);
    return scaled ? order(m_units, scaled->m_units) : order(0, other.m_units);
}

QString Decimal::toText(int decimals, bool grouped) const
{
    const Decimal shown = rounded(decimals);
    const __int128 magnitude = shown.m_units < 0 ? -shown.m_units : shown.m_units;
    const __int128 divisor = *powerOfTen(decimals); // held: the units carry that many decimals
    QString integer = digitsOf(magnitude / divisor);
    if (grouped) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, u',');
    }
    QString text = shown.m_units < 0 && magnitude != 0 ? QStringLiteral("-") + integer : integer;
    if (decimals > 0) {
        const QString fraction = digitsOf(magnitude % divisor);
        text += u'.' + QString(decimals - fraction.size(), u'0') + fraction;
    }
    return text;
}

Decimal product(double price, double amount)
{
    const std::optional<Decimal> p = Decimal::fromDouble(price);
    const std::optional<Decimal> a = Decimal::fromDouble(amount);
    if (!p || !a)
        throw std::domain_error("money: a factor beyond 18 digits, or no number");
    return *p * *a;
}

std::optional<QString> cashAmountText(double price, double amount)
{
    const std::optional<Decimal> p = Decimal::fromDouble(price);
    const std::optional<Decimal> a = Decimal::fromDouble(amount);
    if (!p || !a)
        return std::nullopt;
    // Two factors of up to 18 digits make at most 36, and the two decimals shown fit beside them.
    return (*p * *a).toText(2, true);
}

} // namespace money
