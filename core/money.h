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

    // A number as an operator types it (numbertext::readNumber: commas only where they group by
    // three). Any other text, or more than 18 significant digits or decimals, gives nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // The decimal a double was read from: its shortest text that reads back as the same double.
    // Exact for any value of up to 15 significant digits (every value an order record can carry);
    // nullopt for what has more than 18 significant digits, and for NaN and the infinities.
    static std::optional<Decimal> fromDouble(double value);

    // Exact; a product beyond the 38 digits the type carries throws std::overflow_error.
    Decimal operator*(const Decimal &other) const;
    // Rounded to the given decimals, halves away from zero; more decimals than the value can
    // carry beside its whole part throw std::overflow_error.
    Decimal rounded(int decimals) const;

    // Never overflows, however far apart the two scales are.
    int compare(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return compare(other) == 0; }
    bool operator<(const Decimal &other) const { return compare(other) < 0; }

    // Fixed with the given decimals (rounded as rounded() does, and refused as it refuses), "."
    // as the point, thousands by "," when grouped; the C locale's notation whatever the
    // workstation's.
    QString toText(int decimals, bool grouped = false) const;

private:
    Decimal(__int128 units, int scale)
        : m_units(units)
        , m_scale(scale)
    {
    }
    // Only to more decimals; nullopt where the units would leave the type.
    std::optional<Decimal> scaledTo(int scale) const;

    __int128 m_units = 0;
    int m_scale = 0; // decimals carried: the value is m_units / 10^m_scale
};

// Price times amount with two decimals, thousands by commas: the cash amount as the windows show
// it ("###,###,###,###,##0.00"); nullopt when a factor cannot be held (NaN, an infinity, more
// than 18 significant digits), never another amount.
std::optional<QString> cashAmountText(double price, double amount);
// The same product, exact; a factor that cannot be held throws std::domain_error.
Decimal product(double price, double amount);

} // namespace money
