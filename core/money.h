#pragma once

// Money computed exactly. Amounts, prices and their products are held as a whole number of
// units of their last decimal (a 128-bit integer and the count of decimals it carries), so that
// price times amount is the product a clerk would write down, rounded once where it is shown,
// never a binary floating point's neighbour of it.

#include <QString>
#include <QStringView>

#include <optional>

namespace money {

class Decimal {
public:
    Decimal() = default;

    // Digits with at most one "." and an optional leading "-"; the grouping commas an operator
    // types are skipped. Anything else, or more digits than the type carries, gives nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // The decimal a double was read from: its shortest text that reads back as the same double.
    // Exact for any value of up to 15 significant digits (every value an order record can carry).
    static Decimal fromDouble(double value);

    Decimal operator*(const Decimal &other) const;
    // Rounded to the given decimals, halves away from zero.
    Decimal rounded(int decimals) const;

    int compare(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return compare(other) == 0; }
    bool operator<(const Decimal &other) const { return compare(other) < 0; }
    bool isNegative() const { return m_units < 0; }

    // Fixed with the given decimals (rounded as rounded() does), "." as the point, thousands by
    // "," when grouped; the C locale's notation whatever the workstation's.
    QString toText(int decimals, bool grouped = false) const;
    // The digits and the point only, without trailing zeros: as a record field carries a number.
    QString plainText() const;
    // Characters of the integer part, without sign.
    int integerDigits() const;

private:
    Decimal(__int128 units, int scale)
        : m_units(units)
        , m_scale(scale)
    {
    }
    Decimal scaledTo(int scale) const; // only to more decimals

    __int128 m_units = 0;
    int m_scale = 0; // decimals carried: the value is m_units / 10^m_scale
};

// Price times amount with two decimals, thousands by commas: the cash amount as the windows show
// it ("###,###,###,###,##0.00").
QString cashAmountText(double price, double amount);
// The same product, exact, for comparing with a minimum.
Decimal product(double price, double amount);

} // namespace money
