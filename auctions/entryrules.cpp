#include "auctions/entryrules.h"

#include "core/messagingrecords.h"
#include "core/sharedroutines.h"
#include "platform/ui/displayformat.h"

#include <QList>

#include <cmath>
#include <functional>

namespace vaduru::auctionentry {

namespace {

using namespace Qt::Literals::StringLiterals;

bool is(const QString &text, const char *code)
{
    return text == QLatin1String(code);
}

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
    return !repo && (is(p.CODMER, "1") || is(p.CODMER, "2")) ? u"###,###,##0"_s : u"###,###,##0.00"_s;
}

QString positionFormat(bool repo)
{
    return repo ? u"##0.00"_s : u"###,##0.00"_s;
}

// The field an Enter's refusal sends the operator back to.
enum class EntryField { Partition, Position };

// One check of a list: it refuses when fails() is true.
struct Step {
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
            return Refusal{step.text,
                           step.emptiesPartition ? OnRefusal::Clear : OnRefusal::Keep,
                           {step.backTo == EntryField::Partition ? u"MONPAR"_s : u"POSAPE"_s}};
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

const QString kGuarantee = u"Garantía para operar vencida"_s;
const QString kNoIssue = u"Falta información de la emisión  ...Verifique"_s;
const QString kIssueNotFound = u"Emisión no encontrada ...Verifique"_s;
const QString kAgentForeign =
    u"El Agente Corredor no esta autorizado a operar con emisiones extranjeras ...Verifique"_s;
const QString kHouseForeign = u"La Casa Corredora no esta autorizada a operar con emisiones extranjeras ...Verifique"_s;
const QString kNoValueType = u"Falta información de la emisión sobre el tipo de valor ...Verifique"_s;
const QString kRepoShares = u"La Casa corredora no esta autorizada a operar en reportos con acciones ... Verifique"_s;
const QString kPhysicalShares = u"Las emisiones accionarias físicas no se pueden partir ... Verifique"_s;
const QString kNoMarketCode = u"A la operación le falta el código del mercado a negociar ...Verifique"_s;
const QString kNoModality = u"A la operación le falta la modalidad de negociación ...Verifique"_s;
const QString kAuctionModality = u"La operación no puede ser partida por ser de modalidad Remate ...Verifique"_s;
const QString kCrossedAllOrNothing = u"La operación no puede ser partida por tener establecida la condición todo o "
                                     u"nada para la compra y la venta ...Verifique"_s;
const QString kNoTransactionType = u"Falta información sobre el tipo de transaccion (partir o pujar) ...Verifique"_s;
const QString kNoOriginalAmount = u"Falta información sobre el monto original de la operación ...Verifique"_s;
const QString kPurchaseAllOrNothing =
    u"La compra no se puede partir por tener establecida la condición todo o nada ...Verifique"_s;
const QString kSaleAllOrNothing =
    u"La venta no se puede partir por tener establecida la condición todo o nada ...Verifique"_s;
const QString kPrimarySalePartition = u"La venta no puede ser partida para el mercado primario ...Verifique"_s;
const QString kPrimarySalePosition = u"La venta no puede ser pujada para el mercado primario ...Verifique"_s;
const QString kPartitionPrefix = u"La operación no puede ser partida porque el valor de partición ("_s;
const QString kDifferencePrefix =
    u"La operación no puede ser partida porque la diferencia entre el monto disponible y el valor de partición ("_s;

// "partida", "pujada" or "realizada".
QString noMultipleOrMinimum(const QString &done)
{
    return u"La operación no puede ser "_s + done +
           u" porque la emisión no tiene definido el múltiplo y/o mínimo de contratación ...Verifique"_s;
}

QString noAmountAvailable(const QString &done)
{
    return u"La operación no puede ser "_s + done + u" porque no hay monto disponible ...Verifique"_s;
}

QString equalToTheOriginal(bool repo, double posape)
{
    return u"La puja inicial ("_s + ui::formatNumber(posape, positionFormat(repo)) +
           (repo ? u") es igual al rendimiento original ...Verifique"_s
                 : u") es igual al precio original ...Verifique"_s);
}

// The lower and upper multiples around the value, formatted like it; the ending differs by list.
QString notAMultiple(double monpar, double multiple, const QString &format, const QString &ending)
{
    const double whole = std::trunc(monpar / multiple);
    return kPartitionPrefix + ui::formatNumber(monpar, format) + u") no es múltiplo. Los valores próximos son ["_s +
           ui::formatNumber(whole * multiple, format) + u" - "_s + ui::formatNumber((whole + 1) * multiple, format) +
           u"]"_s + ending;
}

// The checks of the issue both lists open with: present, found, and foreign only with rights.
// The lookup's row is kept for the checks after them.
QList<Step> issueSteps(const AuctionInProcess &p, const MarkUser &user, const IssueLookup &lookup,
                       std::optional<auctionrules::IssueOfRow> &issue)
{
    return {
        {[&p] { return p.CODTIT.isEmpty() || p.CSERIE.isEmpty(); }, kNoIssue},
        {[&] {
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
    return auctionrules::MenorMinimo(value, minimum, repo, user.parPR);
}

} // namespace

// ---- leaving the fields -------------------------------------------------------------------

bool emptyPartitionHoldsTheFocus(int phase)
{
    return phase == 1;
}

bool emptyPositionHoldsTheFocus(bool repo, int phase)
{
    return repo ? phase == 1 || phase == 2 : phase != 3;
}

std::optional<Refusal> partitionValueRefusal(bool repo, const AuctionInProcess &p, double monpar, const MarkUser &user,
                                             const IssueLookup &lookup)
{
    std::optional<auctionrules::IssueOfRow> issue;
    const double minimum = p.MONMIN, multiple = p.MULNEG;
    const QString format = amountFormat(repo, p);
    const QString v = ui::formatNumber(monpar, format);
    // The step before the multiple's has proved it above 0.
    const auto neighbours = [&](const QString &ending) {
        return multiple > 0 ? notAMultiple(monpar, multiple, format, ending) : QString();
    };
    QList<Step> steps = {{[&] { return is(user.opeGar, "N"); }, kGuarantee}};
    if (repo) {
        steps << issueSteps(p, user, lookup, issue);
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares + u' '}
              << Step{[&] { return is(issue->tipren, "V") && !issue->especi.isEmpty() && !is(issue->especi, "2"); },
                      kPhysicalShares}
              << Step{[&] { return !(multiple > 0 && minimum > 0); }, noMultipleOrMinimum(u"partida"_s)}
              << Step{[&] { return below(monpar, minimum, repo, user); },
                      kPartitionPrefix + v + u") es menor el mínimo de contratación y/ó partición ...Verifique"_s}
              << Step{[&] { return !Es_multiplo(monpar, multiple); }, neighbours(u" ...Verifique"_s)}
              << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(u"partida"_s)}
              << Step{[&] { return monpar > p.MONNUE; },
                      kPartitionPrefix + v + u") sobrepasa el monto disponible ...Verifique"_s}
              << Step{[&] { return below(p.MONNUE - monpar, minimum, repo, user); },
                      kDifferencePrefix + v + u") no cubre el mínimo de contratación y/ó partición  ...Verifique"_s};
        return fieldRefusal(steps);
    }
    steps << Step{[&] { return p.CODMER.isEmpty(); }, kNoMarketCode}
          << Step{[&] { return p.MODNEG.isEmpty(); }, kNoModality}
          << Step{[&] { return is(p.MODNEG, "R"); }, kAuctionModality}
          << Step{[&] { return is(p.TN_SUB, "*") && is(p.MODNEG, "N") && secondaryMarket(p); }, kCrossedAllOrNothing};
    steps << issueSteps(p, user, lookup, issue);
    steps << Step{[&] { return !(multiple > 0 && minimum > 0); }, noMultipleOrMinimum(u"partida"_s)}
          << Step{[&] { return monpar < minimum; },
                  kPartitionPrefix + v + u") es menor al mínimo de contratación ...Verifique"_s}
          << Step{[&] { return !Es_multiplo(monpar, multiple); }, neighbours(u"  ...Verifique"_s)}
          << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(u"partida"_s)}
          << Step{[&] { return monpar > p.MONNUE; },
                  kPartitionPrefix + v + u") sobrepasa el monto disponible ...Verifique"_s}
          << Step{[&] { return p.MONNUE - monpar < minimum; },
                  kDifferencePrefix + v + u") no cubre el mínimo de contratación  ...Verifique"_s};
    return fieldRefusal(steps);
}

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
              << Step{[&] { return !partition && !(p.MONNUE > 0); }, noAmountAvailable(u"pujada"_s)};
        return fieldRefusal(steps);
    }
    steps << Step{[&] { return p.CODMER.isEmpty(); }, kNoMarketCode}
          << Step{[&] { return p.MODNEG.isEmpty(); }, kNoModality};
    steps << issueSteps(p, user, lookup, issue);
    steps << Step{[&] { return posape == p.RENPRE; }, equalToTheOriginal(false, posape)};
    if (partition) {
        steps << Step{[&] { return primaryMarket(p) && posape < p.RENPRE; }, kPrimarySalePartition};
        if (secondaryNormal(p)) {
            steps << Step{[&] { return is(p.TN_SUB, "C") && posape > p.RENPRE; }, kPurchaseAllOrNothing}
                  << Step{[&] { return is(p.TN_SUB, "V") && posape < p.RENPRE; }, kSaleAllOrNothing};
        }
        return fieldRefusal(steps);
    }
    const bool individualWithoutMinimum = p.NO_MUL == 1 && p.T_INDV == 1 && is(p.CODMER, "s");
    const bool individualOfS = p.T_INDV == 1 && is(p.CODMER, "s") && minimum == 0 && multiple == 0;
    const bool takenInPart = partitions(p) && p.VALNOM > p.MONNUE;
    steps << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(u"pujada"_s)}
          << Step{[&] { return primaryMarket(p) && posape < p.RENPRE; }, kPrimarySalePosition}
          << Step{[&] { return !(multiple > 0 && minimum > 0) && !individualOfS; }, noMultipleOrMinimum(u"pujada"_s)}
          << Step{[&] { return p.MONNUE < minimum && !individualWithoutMinimum; },
                  u"La operación no puede ser pujada porque el monto disponible es menor al mínimo de contratación "
                  u"...Verifique"_s}
          << Step{[&] { return !Es_multiplo(p.MONNUE, multiple) && !individualWithoutMinimum; },
                  u"La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique"_s};
    if (secondaryNormal(p)) {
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
    std::optional<auctionrules::IssueOfRow> issue;
    const double minimum = p.MONMIN, multiple = p.MULNEG;
    const bool partition = above0(monpar);
    const double value = partition ? monpar.toDouble() : 0;
    const double position = above0(posape) ? posape.toDouble() : 0;
    const QString format = amountFormat(repo, p);
    const QString v = ui::formatNumber(value, format);
    constexpr EntryField toPartition = EntryField::Partition;

    QList<Step> steps = {
        {[&] { return is(user.opeGar, "N"); }, kGuarantee},
        {[&] { return phase == 1 && !partition; }, u"Debe ingresar el valor de partición ...Verifique"_s, toPartition},
        {[&] { return !above0(posape); }, u"Debe ingresar la puja inicial ...Verifique"_s},
        {[&] { return p.NUMSUB.isNull() || !p.FECSUB.isValid(); },
         u"Falta información de "_s + (p.NUMSUB.isNull() ? u"el número"_s : u"la fecha"_s) +
             u" de la operación  ...Verifique"_s},
        {[&] { return p.PARTIR.isNull(); }, kNoTransactionType},
    };
    if (repo) {
        steps << issueSteps(p, user, lookup, issue);
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares}
              << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(u"realizada"_s)}
              << Step{[&] { return position == p.RENPRE; }, equalToTheOriginal(true, position)};
        if (partition) {
            steps << Step{[&] { return is(issue->tipren, "V") && !issue->especi.isEmpty() && !is(issue->especi, "2"); },
                          kPhysicalShares, toPartition}
                  << Step{[&] { return !(multiple > 0 && minimum > 0); }, noMultipleOrMinimum(u"partida"_s),
                          toPartition}
                  << Step{[&] { return below(value, minimum, repo, user); },
                          kPartitionPrefix + v + u") es menor el mínimo de contratación y/ó partición ...Verifique"_s,
                          toPartition}
                  << Step{[&] { return !Es_multiplo(value, multiple); },
                          multiple > 0 ? notAMultiple(value, multiple, format, u" ...Verifique"_s) : QString(),
                          toPartition}
                  << Step{[&] { return value > p.MONNUE; },
                          kPartitionPrefix + v + u") sobrepasa el monto disponible ...Verifique"_s, toPartition}
                  << Step{[&] { return below(p.MONNUE - value, minimum, repo, user); },
                          kDifferencePrefix + v + u") no cubre el mínimo de contratación y/ó partición  ...Verifique"_s,
                          toPartition};
        }
        return firstRefusal(steps);
    }
    const bool individualOfS = p.T_INDV == 1 && is(p.CODMER, "s") && minimum == 0 && multiple == 0;
    steps << Step{[&] { return p.CODMER.isEmpty(); }, u"Falta el código del mercado a negociar ...Verifique"_s}
          << Step{[&] { return p.MODNEG.isEmpty(); }, u"Falta la modalidad de negociación ...Verifique"_s};
    steps << issueSteps(p, user, lookup, issue);
    steps << Step{[&] { return position == p.RENPRE; }, equalToTheOriginal(false, position)}
          << Step{[&] { return !(multiple > 0 && minimum > 0) && !individualOfS; }, noMultipleOrMinimum(u"realizada"_s)}
          << Step{[&] { return !(p.MONNUE > 0); }, noAmountAvailable(u"realizada"_s)};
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
                      kPartitionPrefix + v + u") es menor al mínimo de contratación ...Verifique"_s, toPartition};
        // The individual title without minimum or multiple comes here with a multiple of 0: no
        // value is a multiple of it, and there are no neighbours to name.
        if (multiple > 0)
            steps << Step{[&] { return !Es_multiplo(value, multiple); },
                          notAMultiple(value, multiple, format, u"  ...Verifique"_s), toPartition, true};
        else
            steps << Step{[] { return true; }, noMultipleOrMinimum(u"realizada"_s)};
        steps << Step{[&] { return value > p.MONNUE; },
                      kPartitionPrefix + v + u") sobrepasa el monto disponible ...Verifique"_s, toPartition}
              << Step{[&] { return p.MONNUE - value < minimum; },
                      kDifferencePrefix + v + u") no cubre el mínimo de contratación  ...Verifique"_s, toPartition}
              << Step{[&] { return primaryMarket(p) && position < p.RENPRE; }, kPrimarySalePartition};
        steps << allOrNothingSides(secondaryNormal(p));
        return firstRefusal(steps);
    }
    const bool individualWithoutMinimum = p.NO_MUL == 1 && p.T_INDV == 1 && is(p.CODMER, "s");
    steps << Step{[&] { return p.MONNUE < minimum && !individualWithoutMinimum; },
                  u"La operación no puede ser pujada porque el monto disponible es menor al mínimo de contratación "
                  u"...Verifique"_s}
          << Step{[&] { return !Es_multiplo(p.MONNUE, multiple) && !individualWithoutMinimum; },
                  u"La operación no puede ser pujada porque el monto disponible no es múltiplo ...Verifique"_s}
          << Step{[&] { return primaryMarket(p) && position < p.RENPRE; }, kPrimarySalePosition}
          << Step{[&] { return secondaryNormal(p) && !(p.VALNOM > 0); }, kNoOriginalAmount};
    steps << allOrNothingSides(secondaryNormal(p) && partitions(p) && p.VALNOM > p.MONNUE);
    return firstRefusal(steps);
}

// ---- the move and its question ------------------------------------------------------------

double roundedMove(double move)
{
    return (move < 0 ? std::trunc(move * 100 - 0.5) : std::trunc(move * 100 + 0.5)) / 100;
}

bool moveAsks(double move, int parMP)
{
    return !(parMP / 100.0 > std::fabs(move));
}

QString confirmationTitle(double move)
{
    return u"KAV - PUJA HACIA "_s + (move >= 0 ? u"ARRIBA"_s : u"ABAJO"_s);
}

QString confirmationPrompt(bool repo, double move)
{
    return (repo ? u"El Rendimiento "_s : u"El precio "_s) + (move >= 0 ? u"aumentará"_s : u"disminuirá"_s) +
           u" en una unidad o más.\r\n¿Desea ingresar su postura?"_s;
}

QString postureLogText(bool repo, const AuctionInProcess &p, double move, double posape)
{
    const QString position = positionFormat(repo);
    return (move >= 0 ? u"aumentar "_s : u"disminuir "_s) + ui::formatNumber(std::fabs(move), position) +
           (repo ? u" puntos el rendimiento para la"_s : u" puntos el precio para la"_s) +
           partitionOrPosition(p.PARTIR) + plainNumber(p.NUMPAR.toLongLong() + 1) + u" de la subasta No "_s +
           plainNumber(p.NUMSUB) + (repo ? u" de reporto"_s : marketAndModality(p.CODMER, p.MODNEG)) + u" Emision:"_s +
           p.VALORX + u" Plazo:"_s + p.PLAORD + (repo ? u" Rendimiento Original:"_s : u" Precio Original:"_s) +
           ui::formatNumber(p.RENPRE, position) + u" Posicion digitada:"_s + ui::formatNumber(posape, position);
}

// ---- bids ---------------------------------------------------------------------------------

namespace {

bool upward(const QVariant &phacia)
{
    return !phacia.isNull() && phacia.isValid() && phacia.toInt() == 1;
}

// The whole part and the hundredths of a position above 0.
std::pair<qint64, int> wholeAndHundredths(double position)
{
    const double whole = std::trunc(position);
    return {qint64(whole), int(std::floor((position - whole) * 100 + 0.5))};
}

} // namespace

double newPosition(double posult, const QVariant &phacia, int bid)
{
    const auto [w, c] = wholeAndHundredths(posult);
    double whole = double(w);
    if (upward(phacia) && bid < c)
        whole += 1;
    else if (!upward(phacia) && bid > c)
        whole -= 1;
    const double position = whole + bid / 100.0;
    return position < 0 ? 0 : std::floor(position * 100 + 0.5) / 100;
}

std::optional<int> quickBid(double posult, const QVariant &phacia, int step)
{
    const int c = wholeAndHundredths(posult).second;
    qint64 next = upward(phacia) ? qint64(c) + step : qint64(c) - step;
    if (upward(phacia) && next >= 100)
        next -= 100;
    else if (!upward(phacia) && next < 0)
        next += 100;
    if (next < 0 || next > 99)
        return std::nullopt;
    return int(next);
}

BidCheck bidCheck(bool repo, int phase, const AuctionInProcess &p, const QVariant &pospuj, const MarkUser &user,
                  const IssueLookup &lookup)
{
    BidCheck check;
    std::optional<auctionrules::IssueOfRow> issue;
    const bool noBid = pospuj.isNull() || !pospuj.isValid();
    if (repo && !is(user.opeGar, "N") && noBid && phase != 4) {
        check.endsSilently = true;
        return check;
    }
    const QString noNumberOrDate = u"Falta información de "_s + (p.NUMSUB.isNull() ? u"el número"_s : u"la fecha"_s) +
                                   u" de la operación  ...Verifique"_s;
    const QString noLastPosition = u"Falta información sobre la última posición ...Verifique"_s;
    QList<Step> steps = {
        {[&] { return is(user.opeGar, "N"); }, kGuarantee},
        {[&] { return noBid; }, u"Debe ingresar la puja"_s},
    };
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
    const std::function<bool()> found = issueChecks[1].fails;
    issueChecks[1].fails = [&, found] {
        check.posnue = newPosition(p.POSULT, p.PHACIA, pospuj.toInt());
        return found();
    };
    steps << issueChecks.mid(1);
    if (repo) {
        steps << Step{[&] { return issue->tipren.isEmpty(); }, kNoValueType}
              << Step{[&] { return is(issue->tipren, "V") && is(user.repAcc, "N"); }, kRepoShares};
    }
    const QString position = positionFormat(repo);
    steps << Step{[&] { return !(*check.posnue > 0); }, u"La nueva posición es inferior o igual a cero ...Verifique"_s}
          << Step{[&] { return *check.posnue == p.POSULT; }, QString()};
    check.refusal = fieldRefusal(steps);
    if (check.refusal && check.refusal->message.isEmpty()) // equal to the last position: its text names both
        check.refusal->message = u"Para la puja ("_s + ui::formatNumber(pospuj, u"#0"_s) + u") la nueva posición ("_s +
                                 ui::formatNumber(*check.posnue, position) +
                                 u") es igual a la ultima posición ...Verifique"_s;
    return check;
}

QString bidLogText(bool repo, const AuctionInProcess &p, double move, double posnue)
{
    const QString position = positionFormat(repo);
    const bool down = !p.PHACIA.isNull() && p.PHACIA.isValid() && p.PHACIA.toInt() == 0;
    return (down ? u"disminuir "_s : u"aumentar "_s) + ui::formatNumber(std::fabs(move), u"##0.00"_s) +
           (repo ? u" puntos el rendimiento para la puja No "_s : u" puntos el precio para la puja No "_s) +
           plainNumber(p.NUMPUJ.toLongLong() + 1) + partitionOrPosition(p.PARTIR) + plainNumber(p.NUMPAR) +
           u" de la subasta No "_s + plainNumber(p.NUMSUB) + u" Emision:"_s + p.VALORX + u" Plazo:"_s + p.PLAORD +
           u" Ultima Posición:"_s + ui::formatNumber(p.POSULT, position) + u" Nueva Posición:"_s +
           ui::formatNumber(posnue, position);
}

// ---- shared texts -------------------------------------------------------------------------

QString plainNumber(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? u"0"_s : numberText(value.toDouble(), 15);
}

QString marketAndModality(const QString &codmer, const QString &modneg)
{
    const QString market = is(codmer, "1")   ? u"accionario primario"_s
                           : is(codmer, "p") ? u"primario"_s
                           : is(codmer, "2") ? u"accionario secundario"_s
                                             : u"secundario"_s;
    const QString modality = is(modneg, "R")   ? u" remate"_s
                             : is(modneg, "r") ? u" remate saldo"_s
                             : is(modneg, "N") ? u" normal"_s
                                               : u" saldo"_s;
    return u" de "_s + market + modality;
}

QString partitionOrPosition(const QVariant &partitionFlag)
{
    return !partitionFlag.isNull() && partitionFlag.isValid() && partitionFlag.toInt() == 1 ? u" partición No "_s
                                                                                            : u" posición No "_s;
}

} // namespace vaduru::auctionentry
