/*
 * Decides which entry fields an auction in process opens to the signed-on house, and whether that
 * house may mark a listed auction for partition or bid. openingOfState turns the state and the
 * parties into a phase, or into nothing open, and openingOfPhase turns the phase into fields.
 * markRefusal builds an ordered list of checks and gives back the first that fails, so a later
 * check may lean on what an earlier one proved. Nothing is kept between calls: the caller supplies
 * the data and the lookups.
 */
#include "auctions/auctionrules.h"

#include "core/sharedroutines.h"

#include <QList>

#include <cmath>
#include <utility>

namespace vaduru::auctionrules {

namespace {

Opening closed()
{
    return {};
}

// Rounds to the nearest hundredth, a half going up: 12.346 becomes 1235.1 before the floor and
// 12.35 after it. effectiveMinimum compares through it, so differences that vanish in the rounding
// do not count.
double roundedToCents(double value)
{
    return std::floor(value * 100.0 + 0.5) / 100.0;
}

} // namespace

Opening openingOfPhase(int phase, const std::function<bool()> &belowMinimum)
{
    switch (phase) {
    case 1: return {1, true, true, false, false};
    case 2: return {2, false, true, false, false};
    case 3: {
        // An empty belowMinimum counts as not below and opens the partition value. One answer sets
        // both monpar and the flag, so the two cannot disagree.
        const bool below = belowMinimum && belowMinimum();
        return {3, !below, true, false, below};
    }
    case 4: return {4, false, false, true, false};
    default: return {phase, false, false, false, false};
    }
}

// Compares the signed-on house and user with the parties, then lets the state choose the phase. In
// states 2 to 5 the buying and the selling house get nothing; state 1 looks at the user instead,
// and state 6 at the direction.
Opening openingOfState(int state, bool repo, const AuctionParties &parties, const std::function<bool()> &partitioned,
                       const std::function<bool()> &belowMinimum)
{
    const bool buyer = parties.buyer == parties.house;
    const bool seller = parties.seller == parties.house;
    const bool selecting = parties.selectingHouse == parties.house;
    switch (state) {
    case 1: return parties.selectingUser == parties.user ? openingOfPhase(1, {}) : closed();
    case 2: return buyer || seller ? closed() : openingOfPhase(4, {});
    case 3: return buyer || seller || selecting ? closed() : openingOfPhase(3, belowMinimum);
    case 4: return buyer || seller ? closed() : openingOfPhase(2, {});
    case 5:
        if (buyer || seller)
            return closed();
        // Buyer and seller are already out, so partitioned is called only for a house that is
        // neither a party nor the selecting one. The selecting house, or one for which partitioned
        // is true, gets the initial position alone.
        if (selecting || partitioned())
            return openingOfPhase(2, {});
        return openingOfPhase(3, belowMinimum);
    case 6: {
        // The position is a yield in the repo market: the sides that may not bid are swapped.
        const bool down = !parties.direction.isNull() && parties.direction.toInt() == 0;
        const bool up = !parties.direction.isNull() && parties.direction.toInt() == 1;
        // With the direction up, the buyer is barred outside the repo market and the seller within
        // it. A Null direction, or a number other than 0 and 1, bars nobody.
        const bool barred = repo ? (down && buyer) || (up && seller) : (down && seller) || (up && buyer);
        return barred ? closed() : openingOfPhase(4, {});
    }
    default: return closed();
    }
}

bool MenorMinimo(double value, double minimum, bool repo, double parPR)
{
    // PR is a floor for repos only: with a minimum of 100 and a PR of 150, a value of 120 is below
    // in a repo and not elsewhere. A value equal to the limit passes.
    return value < minimum || (repo && value < parPR);
}

double effectiveMinimum(double minimum, double multiple, double parPR)
{
    if (!(multiple > 0))
        return minimum;
    if (!(roundedToCents(parPR) > roundedToCents(minimum)))
        return minimum;
    if (Es_multiplo(parPR, multiple))
        return parPR;
    // PR is no multiple here, so the floor plus one is the next multiple up: PR 120 with a
    // multiple of 50 holds 2 whole ones and gives 150.
    const double whole = std::floor(parPR / multiple);
    return roundedToCents((whole + 1) * multiple);
}

std::optional<Refusal> markRefusal(Mark mark, bool repo, const MarkRow &row, const MarkUser &user,
                                   const IssueLookup &lookup)
{
    const double amount = row.amount.toDouble();
    const double minimum = row.minimum.isNull() ? 0 : row.minimum.toDouble();
    const double multiple = row.multiple.isNull() ? 0 : row.multiple.toDouble();
    const bool partitioning = mark == Mark::Partition;
    // Goes by the flags, not by the amounts. It relaxes the minimum and multiple checks of a bid
    // mark, not those of a partition.
    const bool individualWithoutMinimum = !repo && row.codmer == QLatin1String("s") && row.tIndv == 1 && row.noMul == 1;
    // Filled by the lookup check and then dereferenced without a test by foreign, shares and the
    // checks that use them, so none of those may move ahead of the lookup.
    std::optional<IssueOfRow> issue;
    auto below = [&](double value) { return MenorMinimo(value, minimum, repo, user.parPR); };
    auto foreign = [&] { return issue->coloca == QLatin1String("I"); };
    auto shares = [&] { return issue->tipren == QLatin1String("V"); };

    using Check = std::pair<std::function<bool()>, const char *>;
    // Appending only stores a check; nothing runs until the loop at the end. The lambdas refer to
    // this function's locals and arguments, so the list must not outlive the call.
    QList<Check> checks = {
        {[&] { return user.opeGar == QLatin1String("N"); }, "Garantía para operar vencida"},
        {[&] { return row.partitionTicked; }, "Marcada para partir ...Verifique"},
    };
    if (!partitioning)
        checks.append({[&] { return row.bidTicked; }, "Marcada para pujar ...Verifique"});
    checks.append({[&] { return row.buyer.isEmpty() || row.seller.isEmpty(); },
                   "Falta información de la casa que compra/vende ...Verifique"});
    checks.append({[&] { return row.buyer == user.house || row.seller == user.house; },
                   partitioning ? "La casa que compra/vende no puede marcar para partir ...Verifique"
                                : "La casa que compra/vende no puede marcar para pujar ...Verifique"});
    if (!repo) {
        checks.append({[&] { return row.codmer.isEmpty(); },
                       "A la operación le falta el código del mercado a negociar ...Verifique"});
        checks.append(
            {[&] { return row.modneg.isEmpty(); }, "A la operación le falta la modalidad de negociación ...Verifique"});
        if (partitioning) {
            checks.append({[&] { return row.modneg == QLatin1String("R"); },
                           "La operación no puede ser partida por ser de modalidad Remate ...Verifique"});
            checks.append({[&] {
                               return row.tnSub == QLatin1String("*") &&
                                      (row.codmer == QLatin1String("s") || row.codmer == QLatin1String("2"));
                           },
                           "La operación no puede ser partida por tener establecida la condición todo o nada para "
                           "la compra y la venta ...Verifique"});
        }
    }
    checks.append({[&] { return row.codtit.isEmpty() || row.cserie.isEmpty(); },
                   "Falta información de la emisión  ...Verifique"});
    checks.append({[&] {
                       issue = lookup(row.codtit, row.cserie);
                       return !issue.has_value();
                   },
                   "Emisión no encontrada ...Verifique"});
    checks.append({[&] { return foreign() && user.titex2 == QLatin1String("N"); },
                   "El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"});
    checks.append({[&] { return foreign() && user.titex1 == QLatin1String("N"); },
                   "La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"});
    if (repo) {
        checks.append({[&] { return issue->tipren.isEmpty(); },
                       "Falta información de la emisión sobre el tipo de valor ...Verifique"});
        checks.append({[&] { return shares() && user.repAcc == QLatin1String("N"); },
                       "La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique "});
        // A repo bid mark has no minimum or multiple check; these limits are tested only for a
        // partition.
        if (partitioning) {
            checks.append({[&] { return shares() && issue->especi != QLatin1String("2"); },
                           "Las emisiones accionarias físicas no se pueden partir ... Verifique"});
            checks.append({[&] { return !(multiple > 0 && minimum > 0); },
                           "La operación no puede ser partida porque la emisión no tiene definido el múltiplo y/o "
                           "mínimo de contratación ...Verifique"});
            checks.append({[&] { return below(amount); },
                           "La operación no puede ser partida porque el monto es menor al mínimo de contratación "
                           "y/ó partición ...Verifique"});
            // Taking off the smallest partition must leave a rest that is not below the minimum
            // itself: with a minimum of 100 and a PR of 0, an amount of 150 leaves 50 and is
            // refused, while 200 leaves 100 and passes.
            checks.append({[&] { return below(amount - minimum); },
                           "La operación no puede ser partida ya que la diferencia entre el monto y el mínimo no "
                           "cubre el mínimo de contratación y/ó partición  ...Verifique"});
        }
    } else if (partitioning) {
        checks.append({[&] { return !(multiple > 0 && minimum > 0); },
                       "Operación no puede ser partida porque la emisión no tiene definido el múltiplo y/o mínimo de "
                       "contratación ...Verifique"});
        checks.append({[&] { return below(amount); },
                       "La operación no puede ser partida porque el monto es menor al mínimo de "
                       "contratación...Verifique"});
        checks.append({[&] { return !Es_multiplo(amount, multiple); },
                       "La operación no puede ser partida porque el monto no es múltiplo ...Verifique"});
        checks.append({[&] { return below(amount - minimum); },
                       "La operación no puede ser partida ya que la diferencia entre el monto y el mínimo no cubre "
                       "el mínimo de contratación  ...Verifique"});
    } else {
        // Only a row with the individual flags and both limits at 0 may go without them; if just
        // one limit is missing, the mark is refused all the same. Null limits were turned into 0
        // above.
        checks.append({[&] {
                           return !(multiple > 0 && minimum > 0) &&
                                  !(individualWithoutMinimum && minimum == 0 && multiple == 0);
                       },
                       "La operación no puede ser pujada porque la emisión no tiene definido el múltiplo y/o mínimo "
                       "de contratación ...Verifique"});
        checks.append({[&] { return below(amount) && !individualWithoutMinimum; },
                       "La operación no puede ser pujada porque el monto es menor al mínimo de contratación "
                       "...Verifique"});
        checks.append({[&] { return !Es_multiplo(amount, multiple) && !individualWithoutMinimum; },
                       "La operación no puede ser pujada porque el monto no es múltiplo ...Verifique"});
    }
    for (const Check &check : checks) {
        if (check.first())
            return Refusal{QString::fromUtf8(check.second), OnRefusal::Keep};
    }
    return std::nullopt;
}

} // namespace vaduru::auctionrules
