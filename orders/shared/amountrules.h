#pragma once

// The price and amount rules of the order windows: the contracting multiple and minimum, with
// the pair after an amortisation, the price against the base price, the amount against what is
// available, and the market minimums of the auction, agreed-price and cross modalities.

#include "orders/shared/orderform.h"

#include <functional>
#include <optional>

namespace orderrules {

// A number field's value as the rules read it: Null when empty.
bool hasValue(const QVariant &value);
double numberOf(const QVariant &value);

// BuscarMultiplo: flag 1 takes the pair after amortisation, 0 the normal pair, each only when
// both values are there (flag 1 never falls back to the normal pair).
bool BuscarMultiplo(OrderLookups &lookups, const QString &key, int flag, QVariant &mulneg, QVariant &monmin);
// BuscarMultiploAmortizacion: false for an empty key or a negative term; nullopt when the
// look-up failed (reported).
std::optional<bool> BuscarMultiploAmortizacion(OrderLookups &lookups, const QString &key, int term, const QDate &today);

// The market minimums of each modality ("R"/"r", "P", "C"), fixed income and shares.
struct MarketMinimums {
    double auctionFixed = 0, agreedFixed = 0, crossFixed = 0;
    double auctionShares = 0, agreedShares = 0, crossShares = 0;
};
MarketMinimums marketMinimums(); // from the market parameters

// The market minimum of the order's market and modality on the compared value (the nominal
// amount for fixed income, price times shares for shares); none in the normal modalities.
std::optional<Refusal> marketMinimumRefusal(const QString &codmer, const QString &modneg, double value,
                                            const MarketMinimums &minimums);

// The cash amount of an order of shares as VALTRA shows it: price times shares, exact; empty
// for a factor the money type cannot hold.
QString cashAmountText(double price, double shares);

// What a price or amount rule leaves: its refusal (Clear empties the field) and the text
// VALTRA takes, when it changes.
struct FieldOutcome {
    std::optional<Refusal> refusal;
    std::optional<QString> valtra;
};

// The amount rule of every order window in one shape. Each window states in steps what it checks
// before the modality (what is available, the multiple, the minimum), in the order it checks
// them; the rest holds for all: the normal modality shows the cash amount and has no market
// minimum, fixed income compares the amount with the market minimum and shares price times shares.
struct AmountStep {
    std::function<bool()> refuses;
    QString message;
    OnRefusal field = OnRefusal::Clear; // Clear also shows "0" as the cash amount
};
struct AmountRule {
    QVariant valnom;
    double price = 0;
    bool shares = false;      // an order of shares: the cash amount is shown
    bool fixedIncome = false; // the market minimum compares the amount itself
    QString minimumMarket;    // the market whose minimum applies: "p" or "1"
    QString modneg;
    bool normal = false; // the normal modality, as the window reads MODNEG
    bool special = false;
    OnRefusal onRefusal = OnRefusal::Clear; // of the market minimums
    QList<AmountStep> steps;
};
FieldOutcome amountOutcome(const AmountRule &rule, const MarketMinimums &minimums);

// The price rule of the primary and the secondary order windows in one shape. A price that is
// not above zero refuses nothing (an order of shares shows a cash amount of 0). Then the window's
// own checks of the price, in its order: a refusal that clears the field clears the cash amount
// too. Last, an order of shares being typed (not revalidated) shows its cash amount and, unless it
// is a special operation, meets its market's minimum on price times shares.
struct PriceRule {
    QVariant precio;
    QVariant valnom;
    bool shares = false;
    bool revalidating = false;
    bool special = false;
    QString minimumMarket; // the market whose minimum applies
    QString modneg;
    std::function<std::optional<Refusal>(double price)> checks;
};
FieldOutcome priceOutcome(const PriceRule &rule, const MarketMinimums &minimums);

// PRECIO_Validate
FieldOutcome validatePrice(const OrderForm &form, const MarketMinimums &minimums = marketMinimums());
// VALNOM_Validate
FieldOutcome validateAmount(const OrderForm &form, const MarketMinimums &minimums = marketMinimums());

} // namespace orderrules
