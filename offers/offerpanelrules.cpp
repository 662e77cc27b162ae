/*
 * Answers the entry panel's questions about marked offers: which condition boxes apply, whether
 * the amount field opens, whether a typed amount can be taken and whether a named title can back
 * the repo. The functions keep no state between calls; each works from its arguments and hands
 * back a refusal, which also says whether the field is cleared or kept, or new field values.
 * titleCheck reads the title, gets the repurchase date from repurchaseDate and has termFitsTitle
 * compare it with the maturity. A look-up that cannot be read ends there in a refusal without a
 * message.
 */
#include "offers/offerpanelrules.h"

#include "core/money.h"
#include "core/sharedroutines.h"
#include "offers/offermarking.h"

namespace vaduru {

using orderrules::is;

using orderrules::Found;

namespace {

bool one(const QVariant &flag)
{
    return OfferLevel::isOne(flag);
}

// A secondary fixed-income level of individual titles that carry a minimum and a multiple.
bool individualWithMinimum(const OfferLevel &level)
{
    return is(level.CODMER, "s") && is(level.MODNEG, "N") && one(level.T_INDV) &&
           OfferLevel::isZeroOrEmpty(level.NO_MUL);
}

} // namespace

// On CODMER s with MODNEG N, TN_IND 1 is enough by itself. Without it the titles must be
// individual and NO_MUL zero or empty, so T_INDV 1 with NO_MUL 1 gives no.
bool allOrNoneAllowed(const OfferLevel &level)
{
    return (one(level.TN_IND) && is(level.CODMER, "2")) ||
           (is(level.CODMER, "s") && is(level.MODNEG, "N") &&
            (one(level.TN_IND) || (one(level.T_INDV) && OfferLevel::isZeroOrEmpty(level.NO_MUL))));
}

bool internationalAllowed(const OfferLevel &level)
{
    return level.isSecondary() && !is(level.TIPORD, "V");
}

AmountField amountFieldAfterMarking(const OfferLevel &level, const SessionStates &session, int marks,
                                    const MarkedOffer &offer)
{
    const bool withMinimumAndMultiple = offer.minimum != 0 && offer.multiple != 0;
    const bool sells = is(level.TIPORD, "V");
    // The repo case returns here in full. One marked offer opens the field, but on a V level only
    // if it has both a minimum and a multiple; no mark, or two, closes it.
    if (is(session.marketFamily, "R") && is(session.primaryState, "A"))
        return marks == 1 && (!sells || withMinimumAndMultiple) ? AmountField::Open : AmountField::Close;
    const bool runs = (level.isPrimary() && is(session.primaryState, "A") && is(session.marketFamily, "O")) ||
                      (level.isSecondary() && is(session.secondaryState, "A"));
    // Keep leaves the field as it was: the session for this level is not running, or the level is
    // not V, where this rule has no say.
    if (!runs || !sells)
        return AmountField::Keep;
    const bool partial = (level.isPrimary() && level.MODNEG.toUpper() != QLatin1String("R")) ||
                         (individualWithMinimum(level) && OfferLevel::isZeroOrEmpty(level.TN_IND));
    return marks == 1 && withMinimumAndMultiple && partial ? AmountField::Open : AmountField::Close;
}

AmountOutcome amountCheck(const OfferLevel &level, const QString &marketFamily, const QVariant &valnom,
                          bool amountEnabled, const MarkedOffer &offer)
{
    AmountOutcome outcome;
    const double amount = valnom.isValid() && !valnom.isNull() ? valnom.toDouble() : 0;
    // An empty amount and a typed 0 both end without a refusal, but only the typed 0 on CODMER 1
    // resets VALTRA to 0.
    if (amount == 0) {
        if (valnom.isValid() && !valnom.isNull() && is(level.CODMER, "1"))
            outcome.valtra = QStringLiteral("0");
        return outcome;
    }
    const double a = offer.amount, m = offer.minimum, k = offer.multiple;
    const auto refuse = [&](const char *message) {
        outcome.refusal = Refusal{QString::fromUtf8(message), OnRefusal::Clear};
        return outcome;
    };
    if (is(marketFamily, "R")) {
        // A repo amount must be strictly below the offer: with 1000 available, 1000 itself is
        // refused. The whole offer is taken by leaving the amount empty.
        if (amount >= a)
            return refuse("El nuevo monto es mayor o igual al monto negociable");
        if (is(level.TIPORD, "V")) {
            if (!Es_multiplo(amount, k))
                return refuse("El Monto no es multiplo");
            if (amount < m)
                return refuse("El monto es menor al minimo de negociación");
            // What is left must still be negotiable. With 1000 available and a minimum of 300, 700
            // passes and 800 is refused because it leaves 200.
            if (a - amount < m)
                return refuse("El saldo es menor al minimo de negociación");
        }
        return outcome;
    }
    if (!is(marketFamily, "O"))
        return outcome;
    // Clears the number and zeroes VALTRA only while the field is open to the user; a closed field
    // keeps its value and just the message is returned.
    const auto refuseAll = [&](const char *message) {
        outcome.refusal = Refusal{QString::fromUtf8(message), amountEnabled ? OnRefusal::Clear : OnRefusal::Keep};
        if (amountEnabled)
            outcome.valtra = QStringLiteral("0");
        return outcome;
    };
    const bool partial =
        (level.MODNEG.toUpper() == QLatin1String("N") && level.isPrimary()) || individualWithMinimum(level);
    if (!partial)
        return refuseAll("Debe negociar todo el monto disponible para la oferta ...Verifique");
    if (!Es_multiplo(amount, k))
        return refuseAll("El monto no es multiplo ...Verifique");
    if (amount < m)
        return refuseAll("El monto es menor al monto mínimo ...Verifique");
    if (amount > a)
        return refuseAll("No existe suficiente disponibilidad ...Verifique");
    // Taking everything leaves no balance, so amount == a skips this test; otherwise the minimum
    // would wrongly refuse a remainder of 0.
    if (amount != a && a - amount < m)
        return refuse("El saldo es menor al monto minimo");
    const double price = offer.price.isValid() && !offer.price.isNull() ? offer.price.toDouble() : 0;
    if (is(level.CODMER, "1") && price > 0)
        outcome.valtra = money::cashAmountText(price, amount).value_or(QString()); // none held: none shown
    return outcome;
}

std::optional<bool> termFitsTitle(OfferBookLookups &lookups, const QDate &end, const QDate &maturity)
{
    if (end <= maturity)
        return true;
    // The calendar is read only when the term runs past the maturity. If the look-up gives 2 days
    // for a Saturday maturity, a term ending on Monday fits and one ending on Sunday does not.
    const std::optional<int> days = lookups.daysToBusinessDay(maturity);
    if (!days)
        return std::nullopt;
    return end == maturity.addDays(*days);
}

TitleOutcome titleCheck(const OfferLevel &level, const QString &numtit, const QDate &today, OfferBookLookups &lookups)
{
    TitleOutcome outcome;
    const auto refuse = [&](const char *message, OnRefusal number = OnRefusal::Clear) {
        outcome.refusal = Refusal{QString::fromUtf8(message), number};
        return outcome;
    };
    const auto failed = [&] {
        outcome.refusal = Refusal{QString(), OnRefusal::Keep};
        return outcome;
    };
    // Refusals about the level's own data keep the number, since typing another title would not
    // cure them; the later refusals about the title clear it.
    if (level.VALORX.isEmpty() || level.TIPANO == 0 || level.TIPTAS.isEmpty())
        return refuse("Falta información de la emisión... Verifique", OnRefusal::Keep);
    if (level.PLAORD <= 0)
        return refuse("Falta información del plazo de la orden ... Verifique", OnRefusal::Keep);
    orderrules::IndividualTitleRow title;
    switch (lookups.individualTitle(level.VALORX, level.TIPANO, numtit, title)) {
    case Found::Failed: return failed();
    case Found::No: return refuse("Título de referencia no encontrado ...Verifique");
    case Found::Yes: break;
    }
    const bool discount = is(level.TIPTAS, "D");
    if (!title.fecven.isValid())
        return refuse("El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    if (title.fecven <= today)
        return refuse("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  "
                      "...Verifique");
    const bool hasRate = title.tasvig.isValid() && !title.tasvig.isNull();
    if (!discount && (!hasRate || title.tasvig.toDouble() <= 0))
        return refuse("El titulo de referencia no tiene tasa vigente ...Verifique");
    const QString period =
        title.period.isNull() || title.period.toString().isEmpty() ? QString() : title.period.toString();
    if (!discount && (period.isEmpty() || is(period, "0")))
        return refuse("El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    if (!discount) {
        const std::optional<bool> known = lookups.periodExists(period);
        if (!known)
            return failed();
        if (!*known)
            return refuse("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    }
    // The repurchase date of the marking: settlement days, their non-business days, repo days.
    const std::optional<Repurchase> end = repurchaseDate(lookups, today, level.PLALIQ, level.PLAORD);
    // Either calendar reading can fail, the one for the repurchase date or the one for the
    // maturity; both leave fits empty and share the silent refusal below.
    const std::optional<bool> fits = end ? termFitsTitle(lookups, end->date, title.fecven) : std::nullopt;
    if (!fits)
        return failed();
    if (!*fits)
        return refuse("Número de días a reportar excede la vigencia del título individual ...Verifique");
    outcome.maturity = title.fecven;
    outcome.rate = discount || !hasRate ? 0 : title.tasvig.toDouble();
    // Discount titles skip the rate and period checks above, so they are reported with rate 0 and
    // period "0" whatever their row holds.
    outcome.period = discount || period.isEmpty() ? QStringLiteral("0") : period;
    outcome.dv = title.days.isNull() ? 0 : title.days.toInt();
    return outcome;
}

} // namespace vaduru
