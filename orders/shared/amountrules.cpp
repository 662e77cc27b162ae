/*
 * Works out what a typed price or amount leads to: a refusal, a new text for the cash amount, both
 * or neither. validatePrice and validateAmount read the form into a PriceRule or an AmountRule,
 * adding the checks of their own. priceOutcome and amountOutcome then run those checks first and
 * the market minimum last, and stop at the first refusal. They touch no field themselves: the
 * FieldOutcome they return is for the caller to apply.
 */
#include "orders/shared/amountrules.h"

#include "core/marketparameters.h"
#include "core/money.h"
#include "core/sharedroutines.h"
#include "platform/ui/displayformat.h"

#include <cmath>

namespace orderrules {

namespace {

bool shares(const OrderForm &form)
{
    return is(form.codmer, "1");
}

bool specialOperation(const OrderForm &form)
{
    return hasValue(form.opEsp) && numberOf(form.opEsp) != 0;
}

// Prices compare at six decimals, the precision the exchange keeps them in.
bool samePrice(double price, double basePrice)
{
    // Rounding to whole millionths absorbs the noise of binary fractions: 99.1234561 and 99.123456
    // both give 99123456 and match, while 99.123457 gives 99123457 and differs.
    return std::llround(price * 1e6) == std::llround(basePrice * 1e6);
}

} // namespace

bool hasValue(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

double numberOf(const QVariant &value)
{
    // Empty reads as 0, so a caller for whom empty and 0 differ has to ask hasValue first.
    return hasValue(value) ? value.toDouble() : 0.0;
}

bool BuscarMultiplo(OrderLookups &lookups, const QString &key, int flag, QVariant &mulneg, QVariant &monmin)
{
    if (key.isEmpty())
        return false;
    Multiples found;
    if (lookups.multiples(key, found) != Found::Yes)
        return false;
    const QVariant &multiple = flag == 1 ? found.mulamo : found.mulkav;
    const QVariant &minimum = flag == 1 ? found.minamo : found.minkav;
    // The outputs are written only once both halves are present, so a false return leaves mulneg
    // and monmin as they were.
    if (!hasValue(multiple) || !hasValue(minimum))
        return false;
    mulneg = multiple;
    monmin = minimum;
    return true;
}

std::optional<bool> BuscarMultiploAmortizacion(OrderLookups &lookups, const QString &key, int term, const QDate &today)
{
    if (key.isEmpty() || term < 0)
        return false;
    return lookups.amortisationWithin(key, term, today);
}

MarketMinimums marketMinimums()
{
    using namespace vaduru;
    return {gParRF, gParPF, gParCF, gParRV, gParPV, gParCV};
}

std::optional<Refusal> marketMinimumRefusal(const QString &codmer, const QString &modneg, double value,
                                            const MarketMinimums &minimums)
{
    const bool fixed = is(codmer, "p");
    if (!fixed && !is(codmer, "1"))
        return std::nullopt;
    double minimum = 0;
    QString kind;
    if (modneg.toUpper() == QLatin1String("R")) {
        minimum = fixed ? minimums.auctionFixed : minimums.auctionShares;
        kind = QStringLiteral("remate");
    } else if (is(modneg, "P")) {
        minimum = fixed ? minimums.agreedFixed : minimums.agreedShares;
        kind = QStringLiteral("precios convenidos");
    } else if (is(modneg, "C")) {
        minimum = fixed ? minimums.crossFixed : minimums.crossShares;
        kind = QStringLiteral("cruces");
    } else {
        return std::nullopt;
    }
    // A value equal to the minimum passes: with a minimum of 1000, 1000 is accepted and 999.99 is
    // refused.
    if (value >= minimum)
        return std::nullopt;
    return Refusal{QStringLiteral("El monto ingresado es menor al monto mínimo (") +
                   ui::formatNumber(minimum, QStringLiteral("$###,###,##0.00")) + QStringLiteral(") para ") + kind +
                   QStringLiteral(" ...Verifique")};
}

QString cashAmountText(double price, double shares)
{
    // An amount the money type cannot hold shows nothing, never another amount.
    return money::cashAmountText(price, shares).value_or(QString());
}

FieldOutcome priceOutcome(const PriceRule &rule, const MarketMinimums &minimums)
{
    FieldOutcome outcome;
    const double price = numberOf(rule.precio);
    if (!hasValue(rule.precio) || price <= 0) {
        if (rule.shares)
            outcome.valtra = QStringLiteral("0");
        return outcome;
    }
    const auto refuse = [&](const Refusal &refusal) {
        outcome.refusal = refusal;
        // A cleared price leaves no cash amount, so "0" replaces any text set earlier in this
        // call. A refusal that keeps the field leaves valtra as it stands at that point.
        if (refusal.field == OnRefusal::Clear)
            outcome.valtra = QStringLiteral("0");
        return outcome;
    };
    // Calling an empty std::function throws, so a rule without checks goes straight on to the cash
    // amount.
    if (rule.checks) {
        if (const std::optional<Refusal> refusal = rule.checks(price))
            return refuse(*refusal);
    }
    const double amount = numberOf(rule.valnom);
    // A price of 10.5 with 200 shares shows the text for 2100, and 2100 is also what the market
    // minimum is compared with.
    if (rule.shares && amount > 0 && !rule.revalidating) {
        outcome.valtra = cashAmountText(price, amount);
        if (!rule.special) {
            // Only the message is taken from the minimum's refusal. The action is fixed here as
            // Clear, so a total that is too small empties the price and puts "0" over the cash
            // amount just set.
            if (const std::optional<Refusal> minimum =
                    marketMinimumRefusal(rule.minimumMarket, rule.modneg, price * amount, minimums))
                return refuse(Refusal{minimum->message, OnRefusal::Clear});
        }
    }
    return outcome;
}

FieldOutcome validatePrice(const OrderForm &form, const MarketMinimums &minimums)
{
    // The values are positional and must follow the member order of PriceRule; swapping two of the
    // bools would still compile.
    PriceRule rule{form.precio, form.valnom, shares(form), form.revalidating, specialOperation(form), form.codmer,
                   form.modneg, {}};
    // The lambda refers to form, which is still alive because priceOutcome runs it before this
    // function returns. An empty precib reads as 0, so a price of 10 is then refused unless tipord
    // is "C".
    rule.checks = [&form](double price) -> std::optional<Refusal> {
        if (!is(form.tipord, "C") && !samePrice(price, numberOf(form.precib)))
            return Refusal{QStringLiteral("El precio debe coincidir con el especificado en bolsa ...Verifique"),
                           keepWhileRevalidating(form)};
        return std::nullopt;
    };
    return priceOutcome(rule, minimums);
}

FieldOutcome amountOutcome(const AmountRule &rule, const MarketMinimums &minimums)
{
    FieldOutcome outcome;
    const double amount = numberOf(rule.valnom);
    if (!hasValue(rule.valnom) || amount <= 0) {
        // Only a typed 0 resets the cash amount; an empty or negative amount leaves it alone. In
        // priceOutcome all three reset it for shares.
        if (rule.shares && hasValue(rule.valnom) && amount == 0)
            outcome.valtra = QStringLiteral("0");
        return outcome;
    }
    // keepsCash: the refusal leaves VALTRA as it stands.
    auto refuse = [&](const QString &message, OnRefusal field, bool keepsCash = false) {
        outcome.refusal = Refusal{message, field};
        if (field == OnRefusal::Clear && !keepsCash)
            outcome.valtra = QStringLiteral("0");
        return outcome;
    };
    // The steps are evaluated in list order and the first to refuse ends the rule, so an amount
    // that breaks several shows only the earliest message.
    for (const AmountStep &step : rule.steps) {
        if (step.refuses())
            return refuse(step.message, step.field);
    }
    const bool cashShown = rule.shares && rule.price > 0;
    if (rule.normal) {
        if (cashShown)
            outcome.valtra = cashAmountText(rule.price, amount);
        return outcome;
    }
    if (rule.fixedIncome) {
        if (rule.special)
            return outcome;
        // The last argument keeps valtra unset, since the fixed income branch shows no cash amount
        // that would need resetting.
        if (const std::optional<Refusal> minimum =
                marketMinimumRefusal(rule.minimumMarket, rule.modneg, amount, minimums))
            return refuse(minimum->message, rule.onRefusal, true);
        return outcome;
    }
    if (cashShown) {
        // Set before the minimum is checked: a refusal that keeps the field leaves this text in
        // place, and one that clears it replaces the text with "0".
        outcome.valtra = cashAmountText(rule.price, amount);
        if (!rule.special) {
            if (const std::optional<Refusal> minimum =
                    marketMinimumRefusal(rule.minimumMarket, rule.modneg, amount * rule.price, minimums))
                return refuse(minimum->message, rule.onRefusal);
        }
    }
    return outcome;
}

FieldOutcome validateAmount(const OrderForm &form, const MarketMinimums &minimums)
{
    const OnRefusal onRefusal = keepWhileRevalidating(form);
    const double amount = numberOf(form.valnom);
    const bool normal = form.modneg.toUpper() == QLatin1String("N");
    // This changes only the wording of the multiple's message; the amount is checked against
    // form.mulneg either way.
    const bool afterAmortisation = numberOf(form.conamo) == 1 && is(form.modulo, "M");
    const QString suffix = afterAmortisation ? QStringLiteral("despues de aplicar amortización") : QString();
    AmountRule rule{form.valnom,  numberOf(form.precio),
                    shares(form), is(form.codmer, "p"),
                    form.codmer,  form.modneg,
                    normal,       specialOperation(form),
                    onRefusal,    {}};
    // The lambdas hold references to form and to locals such as amount and normal, so the rule
    // must not outlive this call. An empty dispob reads as 0 and stops any positive amount unless
    // tipord is "C", while an empty monmin reads as 0 and stops none.
    rule.steps = {
        {[&] { return !is(form.tipord, "C") && amount > numberOf(form.dispob); },
         QStringLiteral("No existe suficiente disponibilidad en bolsa para la emisión...Verifique"), onRefusal},
        {[&] { return !vaduru::Es_multiplo(form.valnom, form.mulneg); },
         QStringLiteral("El monto no es multiplo ") + suffix + QStringLiteral(" ...Verifique"), onRefusal},
        {[&] { return amount < numberOf(form.monmin); },
         QStringLiteral("El monto es menor al monto mínimo ...Verifique"), onRefusal},
        // A normal buy takes no more than the chosen offer holds, and empties the amount even
        // during the re-check.
        {[&] {
             return normal && is(form.tipord, "C") &&
                    (!hasValue(form.offerAmount) || amount > numberOf(form.offerAmount));
         },
         QStringLiteral("No existe suficiente disponibilidad ...Verifique"), OnRefusal::Clear},
    };
    return amountOutcome(rule, minimums);
}

} // namespace orderrules
