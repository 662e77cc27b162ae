/*
 * Checks what a house types into an auction, be it a partition value, an initial position or a
 * bid, and builds the texts for the operator and the log. Each checking function lays out a list
 * of Steps in the order of their messages and runs it until one fails: fieldRefusal serves a field
 * being left and the bid, firstRefusal serves Enter and names the field to return to. Later steps
 * rely on earlier ones, above all on the issue that the lookup step stores. For bids, quickBid
 * finds the hundredths, newPosition turns them into a position and bidCheck judges the result.
 */
#include "auctions/entryrules.h"

#include "core/codes.h"
#include "core/messagingrecords.h"
#include "core/sharedroutines.h"
#include "platform/ui/displayformat.h"

#include <QList>

#include <cmath>
#include <functional>

namespace vaduru::auctionentry {

namespace {

bool primaryMarket(const AuctionInProcess &p)
{
    return is(p.CODMER, "1") || is(p.CODMER, "p");
}

bool secondaryMarket(const AuctionInProcess &p)
{
    return is(p.CODMER, "2") || is(p.CODMER, "s");
}

bool secondaryNormal(const AuctionInProcess &p)
{
    return secondaryMarket(p) && is(p.MODNEG, "N");
}

// Null reads as no partition here, so the lists that must tell Null apart test PARTIR themselves.
bool partitions(const AuctionInProcess &p)
{
    return !p.PARTIR.isNull() && p.PARTIR.toInt() == 1;
}

bool above0(const QVariant &value)
{
    return !value.isNull() && value.isValid() && value.toDouble() > 0;
}

// The partition value as the messages show it.
QString amountFormat(bool repo, const AuctionInProcess &p)
{
    // Codes 1 and 2 outside the repo market show whole numbers, the rest two decimals. Only the
    // text changes, not the value tested.
    return !repo && (is(p.CODMER, "1") || is(p.CODMER, "2")) ? QStringLiteral("###,###,##0")
                                                             : QStringLiteral("###,###,##0.00");
}

QString positionFormat(bool repo)
{
    return repo ? QStringLiteral("##0.00") : QStringLiteral("###,##0.00");
}

// The field an Enter's refusal sends the operator back to.
enum class EntryField { Partition, Position };

// One check of a list: it refuses when fails() is true.
struct Step {
    // Runs only when the loop reaches it, while the text is built at once with the list. A text
    // must therefore be computable even if its check is never reached.
    std::function<bool()> fails;
    QString text;
    EntryField backTo = EntryField::Position;
    bool emptiesPartition = false; // the value goes and the focus stays where it is
};

// The first refusal of the Enter in the initial position: back to its field, or the partition
// value emptied.
std::optional<Refusal> firstRefusal(const QList<Step> &steps)
{
    for (const Step &step : steps) {
        if (step.fails())
            return Refusal{
                step.text,
                step.emptiesPartition ? OnRefusal::Clear : OnRefusal::Keep,
                {step.backTo == EntryField::Partition ? QStringLiteral("MONPAR") : QStringLiteral("POSAPE")}};
    }
    return std::nullopt;
}

// The first refusal of the field being left, which empties it.
std::optional<Refusal> fieldRefusal(const QList<Step> &steps)
{
    for (const Step &step : steps) {
        if (step.fails())
            return Refusal{step.text, OnRefusal::Clear};
    }
    return std::nullopt;
}

// ---- the texts ----------------------------------------------------------------------------

const QString kGuarantee = QStringLiteral("Garantía para operar vencida");
const QString kNoIssue = QStringLiteral("Falta información de la emisión  ...Verifique");
const QString kIssueNotFound = QStringLiteral("Emisión no encontrada ...Verifique");
const QString kAgentForeign =
    QStringLiteral("El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique");
const QString kHouseForeign =
    QStringLiteral("La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique");
const QString kNoValueType = QStringLiteral("Falta información de la emisión sobre el tipo de valor ...Verifique");
const QString kRepoShares =
    QStringLiteral("La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique");
const QString kPhysicalShares = QStringLiteral("Las emisiones accionarias físicas no se pueden partir ... Verifique");
const QString kNoMarketCode = QStringLiteral("A la operación le falta el código del mercado a negociar ...Verifique");
const QString kNoModality = QStringLiteral("A la operación le falta la modalidad de negociación ...Verifique");
const QString kAuctionModality =
    QStringLiteral("La operación no puede ser partida por ser de modalidad Remate ...Verifique");
const QString kCrossedAllOrNothing =
    QStringLiteral("La operación no puede ser partida por tener establecida la condición todo o "
                   "nada para la compra y la venta ...Verifique");
const QString kNoTransactionType =
    QStringLiteral("Falta información sobre el tipo de transaccion (partir o pujar) ...Verifique");
const QString kNoOriginalAmount =
    QStringLiteral("Falta información sobre el monto original de la operación ...Verifique");
const QString kPurchaseAllOrNothing =
    QStringLiteral("La compra no se puede partir por tener establecida la condición todo o nada ...Verifique");
const QString kSaleAllOrNothing =
    QStringLiteral("La venta no se puede partir por tener establecida la condición todo o nada ...Verifique");
const QString kPrimarySalePartition =
    QStringLiteral("La venta no puede ser partida para el mercado primario ...Verifique");
const QString kPrimarySalePosition =
    QStringLiteral("La venta no puede ser pujada para el mercado primario ...Verifique");
// This prefix and the next end in an open parenthesis: the caller adds the formatted value and a
// text that begins by closing it.
const QString kPartitionPrefix = QStringLiteral("La operación no puede ser partida porque el valor de partición (");
const QString kDifferencePrefix = QStringLiteral(
    "La operación no puede ser partida porque la diferencia entre el monto disponible y el valor de partición (");

// "partida", "pujada" or "realizada".
QString noMultipleOrMinimum(const QString &done)
{
    return QStringLiteral("La operación no puede ser ") + done +
           QStringLiteral(" porque la emisión no tiene definido el múltiplo y/o mínimo de contratación ...Verifique");
}

QString noAmountAvailable(const QString &done)
{
    return QStringLiteral("La operación no puede ser ") + done +
           QStringLiteral(" porque no hay monto disponible ...Verifique");
}

QString equalToTheOriginal(bool repo, double posape)
{
    return QStringLiteral("La puja inicial (") + ui::formatNumber(posape, positionFormat(repo)) +
           (repo ? QStringLiteral(") es igual al rendimiento original ...Verifique")
                 : QStringLiteral(") es igual al precio original ...Verifique"));
}

// The lower and upper multiples around the value, formatted like it; the ending differs by list.
QString notAMultiple(double monpar, double multiple, const QString &format, const QString &ending)
{
    // Needs a multiple above 0, since it divides by it. For 1250 and a multiple of 500, trunc(2.5)
    // gives 2 and the text names 1000 and 1500; for 300 it names 0 and 500.
    const double whole = std::trunc(monpar / multiple);
    return kPartitionPrefix + ui::formatNumber(monpar, format) +
           QStringLiteral(") no es múltiplo. Los valores próximos son [") + ui::formatNumber(whole * multiple, format) +
           QStringLiteral(" - ") + ui::formatNumber((whole + 1) * multiple, format) + QStringLiteral("]") + ending;
}

// The checks of the issue both lists open with: present, found, and foreign only with rights.
// The lookup's row is kept for the checks after them.
QList<Step> issueSteps(const AuctionInProcess &p, const MarkUser &user, const IssueLookup &lookup,
                       std::optional<auctionrules::IssueOfRow> &issue)
{
    // The steps outlive this call and work on the caller's p, user, lookup and issue by reference,
    // so these must live until the list has run. The order is relied on elsewhere: bidCheck leaves
    // out the first step and replaces the function of the second.
    return {
        {[&p] { return p.CODTIT.isEmpty() || p.CSERIE.isEmpty(); }, kNoIssue},
        {[&] {
             // Stores the row while testing it. The two steps below and the callers' value-type
             // steps read it without testing again, which holds because a list stops at its first
             // failure.
             issue = lookup(p.CODTIT, p.CSERIE);
             return !issue.has_value();
         },
         kIssueNotFound},
        {[&] { return is(issue->coloca, "I") && is(user.titex2, "N"); }, kAgentForeign},
        {[&] { return is(issue->coloca, "I") && is(user.titex1, "N"); }, kHouseForeign},
    };
}

bool below(double value, double minimum, bool repo, const MarkUser &user)
{
    // Adds the PR limit for repos; the lists of the other markets compare with the minimum
    // directly.
    return auctionrules::MenorMinimo(value, minimum, repo, user.parPR);
}

} // namespace

// ---- leaving the fields -------------------------------------------------------------------

bool emptyPartitionHoldsTheFocus(int phase)
{
    // Phase 1 demands a partition value. In phase 3 it is optional, and leaving it empty means a
    // position without partition.
    return phase == 1;
}

bool emptyPositionHoldsTheFocus(bool repo, int phase)
{
    // Both markets let go of the empty field in phase 3. They part on phases such as 4, where the
    // repo lets go and the others hold.
    return repo ? phase == 1 || phase == 2 : phase != 3;
}

// Judges the partition value as its field is left, without looking at the position. The order goes
// from the general to the particular: the guarantee, the auction and its issue, whether the limits
// are defined, then the value against the minimum, the multiple and the available amount.
std::optional<Refusal> partitionValueRefusal(bool repo, const AuctionInProcess &p, double monpar, const MarkUser &user,
                                             const IssueLookup &lookup)
{
    std::optional<auctionrules::IssueOfRow> issue;
    const double minimum = p.MONMIN, multiple = p.MULNEG;
    const QString format = amountFormat(repo, p);
    const QString v = ui::formatNumber(monpar, format);
    // The step before the multiple's has proved it above 0.
    const auto neighbours = [&](const QString &ending) {
        // The text is built before any step runs, so a multiple of 0 must be caught here to avoid
        // dividing by it. The text then stays empty and is not shown, because the step on
        // undefined limits refuses first.
        return multiple > 0 ? notAMultiple(monpar, multiple, format, ending) : QString();
    };
    QList<Step> steps = {{[&] { return is(user.opeGar, "N"); }, kGuarantee}};
    if (repo) {
        steps << issueSteps(p, user, lookup, issue);
        // An empty especi passes the physical-shares step; a filled one other than 2 refuses. The
        // last step keeps the rest tradable: with 1000 available, a minimum of 300 and no higher
        // PR, taking 800 leaves 200 and is refused, while 700 leaves 300 and passes.
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares + u' '}
              << Step{[&] { return is(issue->tipren, "V") && !issue->especi.isEmpty() && !is(issue->especi, "2"); },
                      kPhysicalShares}
              << Step{[&] { return !(multiple > 0 && minimum > 0); }, noMultipleOrMinimum(QStringLiteral("partida"))}
              << Step{[&] { return below(monpar, minimum, repo, user); },
                      kPartitionPrefix + v +
                          QStringLiteral(") es menor el mínimo de contratación y/ó partición ...Verifique")}
              << Step{[&] { return !Es_multiplo(monpar, multiple); }, neighbours(QStringLiteral(" ...Verifique"))}
              << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("partida"))}
              << Step{[&] { return monpar > p.MONNUE; },
                      kPartitionPrefix + v + QStringLiteral(") sobrepasa el monto disponible ...Verifique")}
              << Step{[&] { return below(p.MONNUE - monpar, minimum, repo, user); },
                      kDifferencePrefix + v +
                          QStringLiteral(") no cubre el mínimo de contratación y/ó partición  ...Verifique")};
        return fieldRefusal(steps);
    }
    // These steps need only the auction's own values, so they come before the issue is looked up.
    steps << Step{[&] { return p.CODMER.isEmpty(); }, kNoMarketCode}
          << Step{[&] { return p.MODNEG.isEmpty(); }, kNoModality}
          << Step{[&] { return is(p.MODNEG, "R"); }, kAuctionModality}
          << Step{[&] { return is(p.TN_SUB, "*") && is(p.MODNEG, "N") && secondaryMarket(p); }, kCrossedAllOrNothing};
    steps << issueSteps(p, user, lookup, issue);
    // The same sequence as for repos, but against the minimum alone, without PR. Taking the whole
    // available amount fails the last step, since the 0 left is below a minimum already proved
    // positive.
    steps << Step{[&] { return !(multiple > 0 && minimum > 0); }, noMultipleOrMinimum(QStringLiteral("partida"))}
          << Step{[&] { return monpar < minimum; },
                  kPartitionPrefix + v + QStringLiteral(") es menor al mínimo de contratación ...Verifique")}
          << Step{[&] { return !Es_multiplo(monpar, multiple); }, neighbours(QStringLiteral("  ...Verifique"))}
          << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("partida"))}
          << Step{[&] { return monpar > p.MONNUE; },
                  kPartitionPrefix + v + QStringLiteral(") sobrepasa el monto disponible ...Verifique")}
          << Step{[&] { return p.MONNUE - monpar < minimum; },
                  kDifferencePrefix + v + QStringLiteral(") no cubre el mínimo de contratación  ...Verifique")};
    return fieldRefusal(steps);
}

// Judges the position as its field is left, together with the partition value beside it. With a
// value above 0 the position opens a partition, and the amounts are left to the other checks.
// Without one it stands for all that is available, so MONNUE must be above 0 and, outside the repo
// market, also meet the minimum and the multiple.
std::optional<Refusal> initialPositionRefusal(bool repo, const AuctionInProcess &p, const QVariant &monpar,
                                              double posape, const MarkUser &user, const IssueLookup &lookup)
{
    std::optional<auctionrules::IssueOfRow> issue;
    const double minimum = p.MONMIN, multiple = p.MULNEG;
    const bool partition = above0(monpar);
    QList<Step> steps = {{[&] { return is(user.opeGar, "N"); }, kGuarantee}};
    if (repo) {
        steps << issueSteps(p, user, lookup, issue);
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares}
              << Step{[&] { return posape == p.RENPRE; }, equalToTheOriginal(true, posape)}
              << Step{[&] { return !partition && !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("pujada"))};
        return fieldRefusal(steps);
    }
    steps << Step{[&] { return p.CODMER.isEmpty(); }, kNoMarketCode}
          << Step{[&] { return p.MODNEG.isEmpty(); }, kNoModality};
    steps << issueSteps(p, user, lookup, issue);
    steps << Step{[&] { return posape == p.RENPRE; }, equalToTheOriginal(false, posape)};
    // The side of the position tells which party would be split: above RENPRE the purchase, below
    // it the sale. With TN_SUB C and RENPRE 100, a position of 101 is refused and 99 passes; with
    // V it is the other way round.
    if (partition) {
        steps << Step{[&] { return primaryMarket(p) && posape < p.RENPRE; }, kPrimarySalePartition};
        if (secondaryNormal(p)) {
            steps << Step{[&] { return is(p.TN_SUB, "C") && posape > p.RENPRE; }, kPurchaseAllOrNothing}
                  << Step{[&] { return is(p.TN_SUB, "V") && posape < p.RENPRE; }, kSaleAllOrNothing};
        }
        return fieldRefusal(steps);
    }
    // The two exemptions differ. This one goes by the NO_MUL flag and lifts the minimum and
    // multiple tests of the amount; the next goes by both limits being 0 and lifts only the demand
    // that they be defined. A title with limits of 0 but NO_MUL other than 1 still faces the
    // multiple test.
    const bool individualWithoutMinimum = p.NO_MUL == 1 && p.T_INDV == 1 && is(p.CODMER, "s");
    const bool individualOfS = p.T_INDV == 1 && is(p.CODMER, "s") && minimum == 0 && multiple == 0;
    // The auction is flagged for partition and less than the original amount is left, so an
    // all-or-nothing side would not be met in full. VALNOM 1000 with MONNUE 600 qualifies; with
    // MONNUE 1000 it does not.
    const bool takenInPart = partitions(p) && p.VALNOM > p.MONNUE;
    steps << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("pujada"))}
          << Step{[&] { return primaryMarket(p) && posape < p.RENPRE; }, kPrimarySalePosition}
          << Step{[&] { return !(multiple > 0 && minimum > 0) && !individualOfS; },
                  noMultipleOrMinimum(QStringLiteral("pujada"))}
          << Step{[&] { return p.MONNUE < minimum && !individualWithoutMinimum; },
                  QStringLiteral(
                      "La operación no puede ser pujada porque el monto disponible es menor al mínimo de contratación "
                      "...Verifique")}
          << Step{[&] { return !Es_multiplo(p.MONNUE, multiple) && !individualWithoutMinimum; },
                  QStringLiteral(
                      "La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique")};
    if (secondaryNormal(p)) {
        // Only the secondary market in modality N refuses a Null PARTIR at this point; on Enter,
        // postureRefusal does so for every market.
        steps << Step{[&] { return p.PARTIR.isNull(); }, kNoTransactionType}
              << Step{[&] { return !(p.VALNOM > 0); }, kNoOriginalAmount}
              << Step{[&] { return is(p.TN_SUB, "C") && posape > p.RENPRE && takenInPart; }, kPurchaseAllOrNothing}
              << Step{[&] { return is(p.TN_SUB, "V") && posape < p.RENPRE && takenInPart; }, kSaleAllOrNothing};
    }
    return fieldRefusal(steps);
}

// ---- Enter in the initial position --------------------------------------------------------

std::optional<Refusal> postureRefusal(bool repo, int phase, const AuctionInProcess &p, const QVariant &monpar,
                                      const QVariant &posape, const MarkUser &user, const IssueLookup &lookup)
{
    // Enter judges both fields together and takes nothing for granted from the checks made on
    // leaving them. Steps about the partition value send the operator back to MONPAR; the rest
    // fall to POSAPE by default.
    std::optional<auctionrules::IssueOfRow> issue;
    const double minimum = p.MONMIN, multiple = p.MULNEG;
    const bool partition = above0(monpar);
    // Nothing entered becomes 0 so that the texts can be built. A missing position is refused by
    // its own step before this 0 is compared with anything.
    const double value = partition ? monpar.toDouble() : 0;
    const double position = above0(posape) ? posape.toDouble() : 0;
    const QString format = amountFormat(repo, p);
    const QString v = ui::formatNumber(value, format);
    constexpr EntryField toPartition = EntryField::Partition;

    // The partition value is demanded only in phase 1, the position in every phase. PARTIR is
    // tested for both markets because the helpers read Null as no partition.
    QList<Step> steps = {
        {[&] { return is(user.opeGar, "N"); }, kGuarantee},
        {[&] { return phase == 1 && !partition; }, QStringLiteral("Debe ingresar el valor de partición ...Verifique"),
         toPartition},
        {[&] { return !above0(posape); }, QStringLiteral("Debe ingresar la puja inicial ...Verifique")},
        {[&] { return p.NUMSUB.isNull() || !p.FECSUB.isValid(); },
         QStringLiteral("Falta información de ") +
             (p.NUMSUB.isNull() ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
             QStringLiteral(" de la operación  ...Verifique")},
        {[&] { return p.PARTIR.isNull(); }, kNoTransactionType},
    };
    if (repo) {
        steps << issueSteps(p, user, lookup, issue);
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares}
              << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("realizada"))}
              << Step{[&] { return position == p.RENPRE; }, equalToTheOriginal(true, position)};
        // These come after the position's own checks and point back to the partition value. The
        // text on multiples is built with the list, so it needs the guard against dividing by 0.
        if (partition) {
            steps << Step{[&] { return is(issue->tipren, "V") && !issue->especi.isEmpty() && !is(issue->especi, "2"); },
                          kPhysicalShares, toPartition}
                  << Step{[&] { return !(multiple > 0 && minimum > 0); },
                          noMultipleOrMinimum(QStringLiteral("partida")), toPartition}
                  << Step{[&] { return below(value, minimum, repo, user); },
                          kPartitionPrefix + v +
                              QStringLiteral(") es menor el mínimo de contratación y/ó partición ...Verifique"),
                          toPartition}
                  << Step{[&] { return !Es_multiplo(value, multiple); },
                          multiple > 0 ? notAMultiple(value, multiple, format, QStringLiteral(" ...Verifique"))
                                       : QString(),
                          toPartition}
                  << Step{[&] { return value > p.MONNUE; },
                          kPartitionPrefix + v + QStringLiteral(") sobrepasa el monto disponible ...Verifique"),
                          toPartition}
                  << Step{[&] { return below(p.MONNUE - value, minimum, repo, user); },
                          kDifferencePrefix + v +
                              QStringLiteral(") no cubre el mínimo de contratación y/ó partición  ...Verifique"),
                          toPartition};
        }
        return firstRefusal(steps);
    }
    const bool individualOfS = p.T_INDV == 1 && is(p.CODMER, "s") && minimum == 0 && multiple == 0;
    steps << Step{[&] { return p.CODMER.isEmpty(); },
                  QStringLiteral("Falta el código del mercado a negociar ...Verifique")}
          << Step{[&] { return p.MODNEG.isEmpty(); }, QStringLiteral("Falta la modalidad de negociación ...Verifique")};
    steps << issueSteps(p, user, lookup, issue);
    steps << Step{[&] { return position == p.RENPRE; }, equalToTheOriginal(false, position)}
          << Step{[&] { return !(multiple > 0 && minimum > 0) && !individualOfS; },
                  noMultipleOrMinimum(QStringLiteral("realizada"))}
          << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(QStringLiteral("realizada"))};
    // The argument applies is gone when this lambda returns, so the steps copy it; the rest they
    // reach by reference in the enclosing function. With applies false the two steps stay in the
    // list and do not fail.
    const auto allOrNothingSides = [&](bool applies) {
        return QList<Step>{
            {[&, applies] { return applies && is(p.TN_SUB, "C") && position > p.RENPRE; }, kPurchaseAllOrNothing},
            {[&, applies] { return applies && is(p.TN_SUB, "V") && position < p.RENPRE; }, kSaleAllOrNothing},
        };
    };
    if (partition) {
        steps << Step{[&] { return is(p.MODNEG, "R"); }, kAuctionModality, toPartition}
              << Step{[&] { return secondaryMarket(p) && is(p.TN_SUB, "*"); }, kCrossedAllOrNothing, toPartition}
              << Step{[&] { return value < minimum; },
                      kPartitionPrefix + v + QStringLiteral(") es menor al mínimo de contratación ...Verifique"),
                      toPartition};
        // The individual title without minimum or multiple comes here with a multiple of 0: no
        // value is a multiple of it, and there are no neighbours to name.
        if (multiple > 0)
            steps << Step{[&] { return !Es_multiplo(value, multiple); },
                          notAMultiple(value, multiple, format, QStringLiteral("  ...Verifique")), toPartition, true};
        else
            steps << Step{[] { return true; }, noMultipleOrMinimum(QStringLiteral("realizada"))};
        // Reached only with a multiple above 0, because the step for a multiple of 0 refuses
        // outright. What is left is held to the plain minimum, without PR.
        steps << Step{[&] { return value > p.MONNUE; },
                      kPartitionPrefix + v + QStringLiteral(") sobrepasa el monto disponible ...Verifique"),
                      toPartition}
              << Step{[&] { return p.MONNUE - value < minimum; },
                      kDifferencePrefix + v + QStringLiteral(") no cubre el mínimo de contratación  ...Verifique"),
                      toPartition}
              << Step{[&] { return primaryMarket(p) && position < p.RENPRE; }, kPrimarySalePartition};
        // A partition splits the auction however much is left of it, so the secondary market in
        // modality N is condition enough. The list without a partition also asks that the auction
        // be flagged for partition and partly taken.
        steps << allOrNothingSides(secondaryNormal(p));
        return firstRefusal(steps);
    }
    // Lifts the amount's minimum and multiple tests. The partition branch above grants no such
    // relief, so this is worked out only here.
    const bool individualWithoutMinimum = p.NO_MUL == 1 && p.T_INDV == 1 && is(p.CODMER, "s");
    steps << Step{[&] { return p.MONNUE < minimum && !individualWithoutMinimum; },
                  QStringLiteral(
                      "La operación no puede ser pujada porque el monto disponible es menor al mínimo de contratación "
                      "...Verifique")}
          << Step{[&] { return !Es_multiplo(p.MONNUE, multiple) && !individualWithoutMinimum; },
                  QStringLiteral(
                      "La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique")}
          << Step{[&] { return primaryMarket(p) && position < p.RENPRE; }, kPrimarySalePosition}
          << Step{[&] { return secondaryNormal(p) && !(p.VALNOM > 0); }, kNoOriginalAmount};
    steps << allOrNothingSides(secondaryNormal(p) && partitions(p) && p.VALNOM > p.MONNUE);
    return firstRefusal(steps);
}

// ---- the move and its question ------------------------------------------------------------

double roundedMove(double move)
{
    // Rounds to hundredths with halves away from zero, so a rise and a fall of the same size round
    // alike: 1.236 gives trunc(124.1) and 1.24, and -1.236 gives trunc(-124.1) and -1.24. Adding
    // 0.5 to both would turn -1.236 into -1.23.
    return (move < 0 ? std::trunc(move * 100 - 0.5) : std::trunc(move * 100 + 0.5)) / 100;
}

bool moveAsks(double move, int parMP)
{
    // parMP is in hundredths, and a move equal to the limit asks: with 100, a move of 0.99 goes
    // through without a question while 1.00 and -1.00 ask. With 0 every move asks.
    return !(parMP / 100.0 > std::fabs(move));
}

QString confirmationTitle(double move)
{
    // A move of 0 counts as upward, as it does in the prompt and the log text.
    return QStringLiteral("KAV - PUJA HACIA ") + (move >= 0 ? QStringLiteral("ARRIBA") : QStringLiteral("ABAJO"));
}

QString confirmationPrompt(bool repo, double move)
{
    return (repo ? QStringLiteral("El Rendimiento ") : QStringLiteral("El precio ")) +
           (move >= 0 ? QStringLiteral("aumentará") : QStringLiteral("disminuirá")) +
           QStringLiteral(" en una unidad o más.\r\n¿Desea ingresar su postura?");
}

QString postureLogText(bool repo, const AuctionInProcess &p, double move, double posape)
{
    // The verb carries the direction, so the move is shown without its sign. NUMPAR + 1 is the
    // number after the last one: 3 gives 4, and Null gives 1. The helpers' texts bring their own
    // leading blanks.
    const QString position = positionFormat(repo);
    return (move >= 0 ? QStringLiteral("aumentar ") : QStringLiteral("disminuir ")) +
           ui::formatNumber(std::fabs(move), position) +
           (repo ? QStringLiteral(" puntos el rendimiento para la") : QStringLiteral(" puntos el precio para la")) +
           partitionOrPosition(p.PARTIR) + plainNumber(p.NUMPAR.toLongLong() + 1) +
           QStringLiteral(" de la subasta No ") + plainNumber(p.NUMSUB) +
           (repo ? QStringLiteral(" de reporto") : marketAndModality(p.CODMER, p.MODNEG)) +
           QStringLiteral(" Emision:") + p.VALORX + QStringLiteral(" Plazo:") + p.PLAORD +
           (repo ? QStringLiteral(" Rendimiento Original:") : QStringLiteral(" Precio Original:")) +
           ui::formatNumber(p.RENPRE, position) + QStringLiteral(" Posicion digitada:") +
           ui::formatNumber(posape, position);
}

// ---- bids ---------------------------------------------------------------------------------

namespace {

bool upward(const QVariant &phacia)
{
    // Only 1 is up; Null, invalid and other values make newPosition and quickBid go down.
    return !phacia.isNull() && phacia.isValid() && phacia.toInt() == 1;
}

// The whole part and the hundredths of a position above 0.
std::pair<qint64, int> wholeAndHundredths(double position)
{
    const double whole = std::trunc(position);
    // The added half absorbs binary error: a remainder of 0.2899999 gives 28.99999, which a bare
    // cut would turn into 28 instead of 29. The position is expected to have at most two decimals.
    return {qint64(whole), int(std::floor((position - whole) * 100 + 0.5))};
}

} // namespace

// A bid is only the hundredths of the next position, and the direction tells which whole part they
// belong to. Upward from 98.75, a bid of 80 gives 98.80, while 10, being below 75, passes into the
// next unit and gives 99.10. Downward from 98.25, a bid of 10 gives 98.10 and 90 gives 97.90. A
// bid equal to the present hundredths leaves the position where it was, which bidCheck refuses.
double newPosition(double posult, const QVariant &phacia, int bid)
{
    const auto [w, c] = wholeAndHundredths(posult);
    double whole = double(w);
    if (upward(phacia) && bid < c)
        whole += 1;
    else if (!upward(phacia) && bid > c)
        whole -= 1;
    const double position = whole + bid / 100.0;
    // A fall past 0 stops at 0: downward from 0.20, a bid of 50 gives -1 + 0.50 and so 0, which
    // bidCheck refuses. The rounding matters because bidCheck compares the result with POSULT
    // exactly.
    return position < 0 ? 0 : std::floor(position * 100 + 0.5) / 100;
}

// Finds the bid that moves the position by step hundredths, wrapping at 100 so that newPosition
// can restore the unit. Upward from 98.75, a step of 50 gives 125, then 25, which newPosition
// reads as 99.25; downward from 98.25 it gives -25, then 75, read as 97.75.
std::optional<int> quickBid(double posult, const QVariant &phacia, int step)
{
    const int c = wholeAndHundredths(posult).second;
    qint64 next = upward(phacia) ? qint64(c) + step : qint64(c) - step;
    if (upward(phacia) && next >= 100)
        next -= 100;
    else if (!upward(phacia) && next < 0)
        next += 100;
    // One wrap is all that a bid can express: upward from hundredths of 75, a step of 200 leaves
    // 175 and there is no bid.
    if (next < 0 || next > 99)
        return std::nullopt;
    return int(next);
}

// Checks a bid and works out the new position on the way. posnue stays unset if a step before the
// lookup refuses, and is kept if the lookup or a later step does. An empty refusal without
// endsSilently means that the bid passed.
BidCheck bidCheck(bool repo, int phase, const AuctionInProcess &p, const QVariant &pospuj, const MarkUser &user,
                  const IssueLookup &lookup)
{
    BidCheck check;
    std::optional<auctionrules::IssueOfRow> issue;
    const bool noBid = pospuj.isNull() || !pospuj.isValid();
    // An empty repo bid outside phase 4 ends without a message. An opeGar of N is excepted, so the
    // guarantee refusal still shows.
    if (repo && !is(user.opeGar, "N") && noBid && phase != 4) {
        check.endsSilently = true;
        return check;
    }
    const QString noNumberOrDate = QStringLiteral("Falta información de ") +
                                   (p.NUMSUB.isNull() ? QStringLiteral("el número") : QStringLiteral("la fecha")) +
                                   QStringLiteral(" de la operación  ...Verifique");
    const QString noLastPosition = QStringLiteral("Falta información sobre la última posición ...Verifique");
    QList<Step> steps = {
        {[&] { return is(user.opeGar, "N"); }, kGuarantee},
        {[&] { return noBid; }, QStringLiteral("Debe ingresar la puja")},
    };
    // This step and the next stand apart because the markets ask for them in a different order,
    // which decides the message when both are missing: the repo names the last position first, the
    // others the number or date.
    const auto numberOrDate = Step{[&] { return p.NUMSUB.isNull() || !p.FECSUB.isValid(); }, noNumberOrDate};
    const auto lastPosition = Step{[&] { return !(p.POSULT > 0); }, noLastPosition};
    if (repo)
        steps << lastPosition << numberOrDate;
    else
        steps << numberOrDate << Step{[&] { return p.CODMER.isEmpty(); }, kNoMarketCode}
              << Step{[&] { return p.MODNEG.isEmpty(); }, kNoModality} << lastPosition;
    steps << Step{[&] { return p.PARTIR.isNull(); }, kNoTransactionType}
          << Step{[&] { return p.CODTIT.isEmpty() || p.CSERIE.isEmpty(); }, kNoIssue};
    // The new position shows before the issue is read, whatever the checks after it say.
    QList<Step> issueChecks = issueSteps(p, user, lookup, issue);
    // Copied before the replacement, because the new function must call the old one and not
    // itself. The lookup step comes after POSULT has been proved above 0, so the position is
    // worked out from a usable value.
    const std::function<bool()> found = issueChecks[1].fails;
    issueChecks[1].fails = [&, found] {
        check.posnue = newPosition(p.POSULT, p.PHACIA, pospuj.toInt());
        return found();
    };
    // The first issue check is already in the list with the same message, so only the rest are
    // added.
    steps << issueChecks.mid(1);
    if (repo) {
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares};
    }
    const QString position = positionFormat(repo);
    // posnue can be read without a test, because the lookup step that fills it has run by then.
    // The equal-position step has an empty text, since its message needs posnue, which is unknown
    // while the list is built. The text is filled in after the run, so every other step here must
    // keep a text of its own.
    steps << Step{[&] { return !(*check.posnue > 0); },
                  QStringLiteral("La nueva posición es inferior o igual a cero ...Verifique")}
          << Step{[&] { return *check.posnue == p.POSULT; }, QString()};
    check.refusal = fieldRefusal(steps);
    if (check.refusal && check.refusal->message.isEmpty()) // equal to the last position: its text names both
        check.refusal->message = QStringLiteral("Para la puja (") + ui::formatNumber(pospuj, QStringLiteral("#0")) +
                                 QStringLiteral(") la nueva posición (") + ui::formatNumber(*check.posnue, position) +
                                 QStringLiteral(") es igual a la ultima posición ...Verifique");
    return check;
}

QString bidLogText(bool repo, const AuctionInProcess &p, double move, double posnue)
{
    const QString position = positionFormat(repo);
    // Only a PHACIA of 0 reads as down; Null and other values read as a rise. NUMPUJ + 1 is the
    // number after the last bid, so 4 gives 5, while NUMPAR is shown unchanged, unlike in
    // postureLogText.
    const bool down = !p.PHACIA.isNull() && p.PHACIA.isValid() && p.PHACIA.toInt() == 0;
    return (down ? QStringLiteral("disminuir ") : QStringLiteral("aumentar ")) +
           ui::formatNumber(std::fabs(move), QStringLiteral("##0.00")) +
           (repo ? QStringLiteral(" puntos el rendimiento para la puja No ")
                 : QStringLiteral(" puntos el precio para la puja No ")) +
           plainNumber(p.NUMPUJ.toLongLong() + 1) + partitionOrPosition(p.PARTIR) + plainNumber(p.NUMPAR) +
           QStringLiteral(" de la subasta No ") + plainNumber(p.NUMSUB) + QStringLiteral(" Emision:") + p.VALORX +
           QStringLiteral(" Plazo:") + p.PLAORD + QStringLiteral(" Ultima Posición:") +
           ui::formatNumber(p.POSULT, position) + QStringLiteral(" Nueva Posición:") +
           ui::formatNumber(posnue, position);
}

// ---- shared texts -------------------------------------------------------------------------

QString plainNumber(const QVariant &value)
{
    // Null becomes 0, so the log text keeps a number in its place. The value passes through a
    // double, which holds whole numbers exactly up to 2^53.
    return value.isNull() || !value.isValid() ? QStringLiteral("0") : numberText(value.toDouble(), 15);
}

QString marketAndModality(const QString &codmer, const QString &modneg)
{
    // The last branch of each choice takes whatever is left, so an empty or unknown code reads as
    // secundario and, for the modality, as saldo. Each modality begins with its own blank.
    const QString market = is(codmer, "1")   ? QStringLiteral("accionario primario")
                           : is(codmer, "p") ? QStringLiteral("primario")
                           : is(codmer, "2") ? QStringLiteral("accionario secundario")
                                             : QStringLiteral("secundario");
    const QString modality = is(modneg, "R")   ? QStringLiteral(" remate")
                             : is(modneg, "r") ? QStringLiteral(" remate saldo")
                             : is(modneg, "N") ? QStringLiteral(" normal")
                                               : QStringLiteral(" saldo");
    return QStringLiteral(" de ") + market + modality;
}

QString partitionOrPosition(const QVariant &partitionFlag)
{
    // Null and values other than 1 read as a position, in line with partitions(). The blanks at
    // both ends belong to the text, since the callers join it without adding any.
    return !partitionFlag.isNull() && partitionFlag.isValid() && partitionFlag.toInt() == 1
               ? QStringLiteral(" partición No ")
               : QStringLiteral(" posición No ");
}

} // namespace vaduru::auctionentry
