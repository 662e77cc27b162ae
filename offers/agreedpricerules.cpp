/*
 * Decides which agreed-price commands a user may run and prepares what they hand on: the list's
 * query and row styles, the offer copied for the order window, and the withdrawal records with
 * their question and event text. The functions take the session, and mostly the row, from the
 * caller and show no message themselves; a refusal goes back as a value. The hand-offs check first
 * and then copy into the shared OfertaSeleccionada. The withdrawals split these steps:
 * EliminarOferta, EliminarTodas and RechazarOferta build their record without checking, so the
 * caller must run the matching check before them.
 */
#include "offers/agreedpricerules.h"

#include "core/codes.h"
#include "core/messagingcodes.h"

namespace vaduru::agreedprice {

using namespace offeradmin;

namespace {

// An offer without a state is treated like a rejected one: it can be neither modified, confirmed,
// withdrawn singly nor rejected. The withdrawal of all does not ask this.
bool isRejectedOrUnknown(const OfferRow &row)
{
    return row.isEmpty("tqx_estado") || is(row.text("tqx_estado"), "R");
}

// The session checks every command of a row opens with: the window's market session in process.
std::optional<Refusal> sessionCheck(const AdminSession &session)
{
    // A market other than "p" or "s" passes without a refusal, so the hand-offs deal with that
    // case themselves. marketOpen differs: it takes everything but "p" as secondary.
    if (is(session.agreedMarket, "p") && !is(session.primaryState, "A"))
        return Refusal{QStringLiteral("La sesión del mercado primario no esta activa ...Verifique")};
    if (is(session.agreedMarket, "s") && !is(session.secondaryState, "A"))
        return Refusal{QStringLiteral("La sesión del mercado secundario no esta activa ...Verifique")};
    return std::nullopt;
}

const QString &guaranteeExpired()
{
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    static const QString message = QStringLiteral("Garantía para operar vencida");
    return message;
}

Modification refused(const Refusal &refusal)
{
    // A refusal never comes with a window to open.
    return {OrderWindow::None, refusal};
}

// The first refusal of a chain of checks, or none.
template <typename... Checks> std::optional<Refusal> firstRefusal(Checks... checks)
{
    // The fold runs from left to right and stops calling checks once one has refused. The order of
    // the arguments therefore decides which message the operator sees: with the session closed and
    // the offer of another house, only the session's message comes back. Checks are passed as
    // lambdas because a plain value would be computed before the chain starts.
    std::optional<Refusal> refusal;
    ((refusal ? void() : void(refusal = checks())), ...);
    return refusal;
}

std::optional<Refusal> when(bool refuse, const QString &message)
{
    // True means refuse, so callers state the condition that forbids the command, not the one that
    // allows it.
    if (refuse)
        return Refusal{message};
    return std::nullopt;
}

} // namespace

QString itemKey(Command command)
{
    switch (command) {
    case NewSale: return QStringLiteral("F2");
    case Modify: return QStringLiteral("F3");
    case DeleteOne: return QStringLiteral("F4");
    case DeleteAll: return QStringLiteral("F6");
    case Confirm: return QStringLiteral("F8");
    case Reject: return QStringLiteral("F11");
    case Close: return {};
    }
    // Reached by a number cast to Command that matches no case; like Close, it gets an empty key.
    return {};
}

bool primaryWindow(const AdminSession &session)
{
    return is(session.agreedMarket, "p");
}

bool marketOpen(const AdminSession &session)
{
    // The state compared belongs to the window's own market: with the primary in "A" and the
    // secondary closed, a secondary window counts as closed.
    return is(primaryWindow(session) ? session.primaryState : session.secondaryState, "A");
}

bool mayRun(Command command, const AdminSession &session)
{
    // Comes before the access test, so that every user can leave the window.
    if (command == Close)
        return true;
    if (!is(session.acceso, "C"))
        return false;
    const bool houseOperator = is(session.modulo, "O");
    const bool administrator = is(session.modulo, "M");
    // In the primary market the work is divided: the operator sells, confirms and rejects, the
    // administrator modifies and withdraws. In the secondary the operator has every item and the
    // administrator the two withdrawals only, so for module "M" DeleteOne gives true there and
    // Confirm false. The market state is not part of this answer; opening and the commands' own
    // checks add it.
    if (primaryWindow(session)) {
        const bool operatorItem = command == NewSale || command == Confirm || command == Reject;
        return operatorItem ? houseOperator : administrator;
    }
    return houseOperator || (administrator && (command == DeleteOne || command == DeleteAll));
}

Opening opening(const AdminSession &session)
{
    Opening result;
    // The consultation is settled before the market state is looked at, so it has its caption with
    // the session open or closed.
    if (is(session.acceso, "R") && is(session.modulo, "M")) {
        result.readOnly = true;
        result.caption = primaryWindow(session) ? QStringLiteral("KAV - Consulta de Precios Convenidos Primario")
                                                : QStringLiteral("KAV - Consulta de Precios Convenidos Secundario");
        return result;
    }
    // With the session closed the list of enabled items stays empty, and neither the caption nor
    // the read-only flag is set.
    if (!marketOpen(session))
        return result;
    for (Command command : kItems)
        if (mayRun(command, session))
            result.enabled << command;
    return result;
}

ListQuery agreedListQuery(const AdminSession &session)
{
    // The select list keeps the order the row styles read by: market 11, state 12, own account 34.
    ListQuery query{
        QStringLiteral(
            "SELECT tqx_numord, tqx_plaord, tqx_valorx, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_valnox, "
            "tqx_valnoy, tqx_precio, tqx_codacb, tqx_codccm, tqx_codccp, tqx_codmer, tqx_estado, tqx_op_esp, "
            "tqx_codclc, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_fecven, tqx_op_int, "
            "tqx_fecord, tqx_valnop, tqx_numref, tqx_titref, tqx_codmie, tqx_merkav, "
            "NULLIF(tqx_tasvig, 0) AS TQX_TASVIG, NULLIF(tqx_period, '0') AS TQX_PERIOD, TQX_F_VENT, "
            "NULLIF(tqx_minneg, 0) AS TQX_MINNEG, NULLIF(tqx_mulneg, 0) AS TQX_MULNEG, "
            "COALESCE(tqx_no_mul, 0) AS tqx_no_mul, COALESCE(tqx_ctapro, 0) AS TQX_CTAPRO "
            "FROM vqx_orden_ao WHERE tqx_modneg = 'P' AND (tqx_codmer = ? OR tqx_codmer = ?) "),
        {}};
    // The values must follow the order of the question marks in the text: the two market codes
    // first, then the house. Each window asks for a letter and a digit code, "p" and "1" or "s"
    // and "2".
    if (primaryWindow(session))
        query.values << QStringLiteral("p") << QStringLiteral("1");
    else
        query.values << QStringLiteral("s") << QStringLiteral("2");
    // The house is bound twice because it may stand as seller or as counterparty. Users of other
    // modules get no house condition and see the offers of all houses.
    if (is(session.modulo, "O")) {
        query.sql += QStringLiteral("AND (tqx_codccm = ? OR tqx_codccp = ?) ");
        query.values << session.house << session.house;
    }
    // Added last because the house condition still belongs to the WHERE clause; each piece before
    // it ends in a space so that the parts join.
    query.sql += QStringLiteral("ORDER BY tqx_fecord, tqx_numord");
    return query;
}

QString rowStyle(const QVariant &codmer, const QVariant &state, const QVariant &ctapro)
{
    // A rejection outranks the market, so a rejected primary offer gets "Estilo_F5" and not
    // "Estilo_F1".
    const QString market = codmer.isNull() ? QString() : codmer.toString();
    QString style;
    if (!state.isNull() && state.toString() == QLatin1String("R"))
        style = QStringLiteral("Estilo_F5");
    else if (isPrimaryMarket(market))
        style = QStringLiteral("Estilo_F1");
    else if (isSecondaryMarket(market))
        style = QStringLiteral("Estilo_F2");
    // An unknown market without a rejection has no style, and the own-account suffix must not
    // stand alone.
    if (style.isEmpty())
        return style;
    // A null counts as not own account. A primary offer with 1 here gives "Estilo_F1B9", with 0
    // plain "Estilo_F1"; each base style therefore needs a twin with the suffix.
    const bool ownAccount = !ctapro.isNull() && ctapro.toInt() == 1;
    return ownAccount ? style + QStringLiteral("B9") : style;
}

// ---- the hand-offs -------------------------------------------------------------------------------

Modification newSale(const AdminSession &session)
{
    // A window is chosen only when the market and its open state agree. A closed session therefore
    // ends in an empty result without a message, even if the guarantee has expired as well, since
    // that is tested afterwards.
    OrderWindow window = OrderWindow::None;
    if (is(session.primaryState, "A") && is(session.agreedMarket, "p"))
        window = OrderWindow::Primary;
    else if (is(session.secondaryState, "A") && is(session.agreedMarket, "s"))
        window = OrderWindow::Secondary;
    if (window == OrderWindow::None)
        return {};
    if (is(session.opeGar, "N"))
        return refused(Refusal{guaranteeExpired()});
    // Started only after the checks, so a refused new sale leaves the previous hand-off data
    // alone. The modification and the confirmation start theirs before checking.
    startNewOrderHandOff(optioncode::kAgreedSale);
    return {window, {}};
}

namespace {

const QString kMissingInformation =
    QStringLiteral("La oferta no pueden ser presentada por falta de información ...Verifique");

// The key of the offer every agreed-price hand-off copies.
void copyOfferKey(const OfferRow &row, SelectedOfferBlock &offer)
{
    offer.codmer = row.text("tqx_codmer");
    offer.numord = toLong(row.number("tqx_numord"));
    offer.fecord = row.dateText("tqx_fecord");
    offer.valorx = row.text("tqx_valorx");
    offer.plaord = toShort(row.number("tqx_plaord"));
}

bool secondaryIndividualTitle(const OfferRow &row)
{
    // Only the code "s" qualifies: a row listed under "2" is handled without individual title
    // data, whatever its flag says.
    return is(row.text("tqx_codmer"), "s") && isOne(row, "tqx_t_indv");
}

// The individual title of a secondary offer: its flags and maturity, rate and period.
void copyIndividualTitle(const OfferRow &row, SelectedOfferBlock &offer)
{
    // The maturity is left to the callers, whose rules differ: a modification may go without it
    // when the title reference is there, while a confirmation has already refused an empty one.
    offer.t_indv = 1;
    offer.no_mul = toShort(row.number("tqx_no_mul"));
    copyNumber(row, "tqx_tasvig", offer.tasvig);
    copyText(row, "tqx_period", offer.period);
}

Modification primaryModification(const OfferRow &row, const AdminSession &session, SelectedOfferBlock &offer)
{
    // The checks run before anything is copied, so a refusal leaves the offer as the start of the
    // hand-off left it.
    const std::optional<Refusal> refusal = firstRefusal(
        [&] { return sessionCheck(session); },
        [&] {
            return when(!session.administrator(),
                        QStringLiteral("Ofertas solo pueden ser modificadas por el administrador ...Verifique"));
        },
        [&] {
            return when(isRejectedOrUnknown(row),
                        QStringLiteral("Las ofertas rechazadas no pueden ser modificadas ...Verifique"));
        },
        [&] {
            // The emptiness test stands first, so the comparisons only see filled cells. A term of
            // 0 passes and -1 is refused; the same holds for "tqx_ctacod".
            return when(anyEmpty(row, "tqx_valorx", "tqx_fecord", "tqx_numord", "tqx_codmer", "tqx_plaord",
                                 "tqx_codccm", "tqx_codclb", "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu", "tqx_codccp") ||
                            row.number("tqx_plaord") < 0 || row.number("tqx_ctacod") < 0,
                        kMissingInformation);
        });
    if (refusal)
        return refused(*refusal);
    copyOfferKey(row, offer);
    // The amount is not among the required cells above and may be empty here, unlike in the
    // secondary modification.
    copyNumber(row, "tqx_valnop", offer.valnom);
    copySellerSide(row, offer, true);
    return {OrderWindow::Primary, {}};
}

Modification secondaryModification(const OfferRow &row, const AdminSession &session, SelectedOfferBlock &offer)
{
    // Taken once, so that the check and the copying below treat the offer alike.
    const bool individualTitle = secondaryIndividualTitle(row);
    const std::optional<Refusal> refusal = firstRefusal(
        [&] { return sessionCheck(session); }, [&] { return when(is(session.opeGar, "N"), guaranteeExpired()); },
        [&] {
            return when(foreignHouse(row, session),
                        QStringLiteral("No esta autorizado a modificar esta oferta ...Verifique"));
        },
        [&] {
            return when(
                foreignOwner(row, session),
                QStringLiteral("Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique"));
        },
        [&] {
            return when(isRejectedOrUnknown(row),
                        QStringLiteral("Las ofertas rechazadas no pueden ser modificadas ...Verifique"));
        },
        [&] {
            // The term may be 0 but the amount must be above it. An individual title needs its
            // reference or its maturity: either one is enough, and only a row lacking both is
            // refused.
            return when(anyEmpty(row, "tqx_valorx", "tqx_fecord", "tqx_numord", "tqx_codmer", "tqx_plaord",
                                 "tqx_codccm", "tqx_codclb", "tqx_codccp", "tqx_valnop") ||
                            row.number("tqx_plaord") < 0 || row.number("tqx_valnop") <= 0 ||
                            (individualTitle && row.isEmpty("tqx_titref") && row.isEmpty("tqx_f_vent")),
                        kMissingInformation);
        });
    if (refusal)
        return refused(*refusal);
    copyOfferKey(row, offer);
    offer.valnom = row.number("tqx_valnop");
    copySellerSide(row, offer, false);
    copyShort(row, "tqx_op_int", offer.op_int);
    copyText(row, "tqx_numref", offer.numref);
    // Either the maturity or the reference may still be empty at this point, as the check asked
    // for just one of them.
    if (individualTitle) {
        copyIndividualTitle(row, offer);
        copyDate(row, "tqx_f_vent", offer.f_vent);
        copyText(row, "tqx_titref", offer.numtit);
    }
    return {OrderWindow::Secondary, {}};
}

// The confirmation's amount limit, for the markets of the window: a whole number of shares passes
// up to 999,999,999, an amount up to 999,999,999.99.
std::optional<Refusal> amountLimit(const OfferRow &row, const AdminSession &session)
{
    const QString codmer = row.text("tqx_codmer");
    const bool ownMarket = primaryWindow(session) ? isPrimaryMarket(codmer) : isSecondaryMarket(codmer);
    // One limit serves both kinds, since share numbers are whole: 999,999,999 shares pass and
    // 1,000,000,000 do not, while an amount of 999,999,999.99 still passes. The kind only selects
    // the message. A row outside the window's market is not limited here.
    if (!ownMarket || row.number("tqx_valnop") <= 999999999.99)
        return std::nullopt;
    return Refusal{isShares(codmer) ? QStringLiteral("El Número de acciones no debe de exceder de 999,999,999")
                                    : QStringLiteral("El Monto no debe de exceder de 999,999,999.99")};
}

} // namespace

Modification ModificarPrecioConvenido(const OfferRow &row, const AdminSession &session)
{
    // Runs before the checks, so even a refused modification has started its hand-off.
    startAgreedModificationHandOff();
    if (is(session.agreedMarket, "p"))
        return primaryModification(row, session, OfertaSeleccionada);
    if (is(session.agreedMarket, "s"))
        return secondaryModification(row, session, OfertaSeleccionada);
    // Any other market yields neither a window nor a message.
    return {};
}

Modification ConfirmarPrecioConvenido(const OfferRow &row, const AdminSession &session)
{
    startAgreedConfirmationHandOff();
    const bool secondary = is(session.agreedMarket, "s");
    const std::optional<Refusal> refusal = firstRefusal(
        [&] { return sessionCheck(session); }, [&] { return when(is(session.opeGar, "N"), guaranteeExpired()); },
        [&] {
            // The house is compared with the counterparty's cell, not the seller's: the buying
            // side confirms.
            return when(foreignHouse(row, session, "tqx_codccp"),
                        QStringLiteral("La oferta no puede ser confirmada por la casa ...Verifique"));
        },
        [&] {
            return when(isRejectedOrUnknown(row),
                        QStringLiteral("Las ofertas rechazadas no pueden ser confirmadas ...Verifique"));
        },
        [&] {
            // Unlike a modification, a confirmation also needs a price, and it must be above 0. A
            // term of 0 is accepted.
            return when(anyEmpty(row, "tqx_fecord", "tqx_numord", "tqx_plaord", "tqx_codmer", "tqx_valorx",
                                 "tqx_valnop", "tqx_precio") ||
                            row.number("tqx_plaord") < 0 || row.number("tqx_valnop") <= 0 ||
                            row.number("tqx_precio") <= 0,
                        QStringLiteral("La oferta no pueden ser confirmada por falta de información ...Verifique"));
        },
        [&] {
            // Here the maturity itself is required; a title reference does not replace it as it
            // does in the modification.
            return when(secondary && secondaryIndividualTitle(row) && row.isEmpty("tqx_f_vent"),
                        QStringLiteral("Faltan características específicas del título individual"));
        },
        [&] { return amountLimit(row, session); });
    if (refusal)
        return refused(*refusal);
    // From here on the shared block is written, so a new check belongs in the chain above and not
    // below this line.
    SelectedOfferBlock &offer = OfertaSeleccionada;
    copyOfferKey(row, offer);
    offer.valnom = row.number("tqx_valnop");
    offer.precio = row.number("tqx_precio");
    copyShort(row, "tqx_op_esp", offer.op_esp);
    copyText(row, "tqx_codccm", offer.codccp); // the buyer's counterparty is the selling house
    if (secondary && secondaryIndividualTitle(row)) {
        copyIndividualTitle(row, offer);
        offer.f_vent = row.dateText("tqx_f_vent");
    }
    if (is(session.agreedMarket, "p"))
        return {OrderWindow::Primary, {}};
    // A market other than "p" or "s" passes the session check and ends here, with the block filled
    // but no window named.
    return {secondary ? OrderWindow::Secondary : OrderWindow::None, {}};
}

// ---- the withdrawals and the rejection -------------------------------------------------------------

namespace {

// Checks 1 to 4 of a withdrawal: the session, the guarantee and the primary market's
// administrator, the last by the current row's market.
std::optional<Refusal> withdrawalOpening(const OfferRow &row, const AdminSession &session)
{
    // The administrator is exempt from the guarantee, not from the session check. A primary offer
    // stops everyone else, even the house that made it.
    const bool administrator = session.administrator();
    return firstRefusal([&] { return sessionCheck(session); },
                        [&] { return when(!administrator && is(session.opeGar, "N"), guaranteeExpired()); },
                        [&] {
                            return when(
                                isPrimaryMarket(row.text("tqx_codmer")) && !administrator,
                                QStringLiteral("Ofertas solo pueden ser eliminada por el administrador ...Verifique"));
                        });
}

QString conditionName(const QString &condition)
{
    if (condition == CondicionOrden::Administrator)
        return QStringLiteral("Administrador");
    if (condition == CondicionOrden::HouseLevel)
        return QStringLiteral("Casa");
    // Every condition other than the two above is named this way in the event text, so a new
    // condition needs its own line here.
    return QStringLiteral("Miembro");
}

// The offer named by one record: its number, date, side, market and modality, and the texts that
// name it.
void putOffer(WithdrawalWriter &put, Withdrawal &withdrawal, const OfferRow &row)
{
    // Besides filling the record, this sets the reference that offerText puts into the event text,
    // so it must run before offerText. Offer 125 gives " No 125 del " followed by its date.
    const QString numord = row.wholeText("tqx_numord");
    const QString fecord = row.dateText("tqx_fecord");
    put.put("numord", numord, "No");
    put.put("fecord", fecord, "F.Orden");
    put.put("tipord", QStringLiteral("V"), "T.Oferta");
    put.put("codmer", row.text("tqx_codmer"), "M");
    put.put("modneg", ModalidadNegociacion::AgreedPrice.toString(), "M.Negocia");
    withdrawal.reference = QStringLiteral(" No ") + numord + QStringLiteral(" del ") + fecord;
}

// "... de <market> precios convenidos No n del d Emision:x T+:t Precio:p Monto:m" (or Acciones).
QString offerText(const char *verb, const OfferRow &row, const Withdrawal &withdrawal)
{
    // Needs the reference already set by putOffer; called earlier, the text would lack the offer's
    // number and date.
    const QString codmer = row.text("tqx_codmer");
    // The money amount of the fixed-income markets, the shares of the share markets.
    const char *amount = is(codmer, "p") || is(codmer, "s") ? "tqx_valnoy" : "tqx_valnox";
    return QString::fromUtf8(verb) + QStringLiteral(" de orden de venta de ") + marketName(codmer) +
           QStringLiteral(" precios convenidos") + withdrawal.reference + QStringLiteral(" Emision:") +
           row.text("tqx_valorx") + QStringLiteral(" T+:") + eventNumber(row, "tqx_plaord", 0) +
           QStringLiteral(" Precio:") + eventNumber(row, "tqx_precio", 6) + amountPart(codmer, row, amount);
}

} // namespace

std::optional<Refusal> deleteOneCheck(const OfferRow &row, const AdminSession &session)
{
    // The administrator passes the house and owner checks, but the session and the rejected state
    // bind him too.
    const bool administrator = session.administrator();
    return firstRefusal(
        [&] { return withdrawalOpening(row, session); },
        [&] {
            return when(!administrator && foreignHouse(row, session),
                        QStringLiteral("No esta autorizado a eliminar esta oferta ...Verifique"));
        },
        [&] {
            return when(
                !administrator && foreignOwner(row, session),
                QStringLiteral("Usuario No esta autorizado a eliminar ofertas que no sean propias ...Verifique"));
        },
        [&] {
            return when(isRejectedOrUnknown(row),
                        QStringLiteral("Las ofertas rechazadas no pueden ser eliminadas ...Verifique"));
        },
        [&] { return conditionCheck(session); });
}

std::optional<Refusal> deleteAllCheck(const OfferRow &row, const AdminSession &session)
{
    // The row serves only for its market. House, owner and state are not asked, because the
    // command names no single offer; its reach is set in the record by the condition and the
    // house.
    return firstRefusal([&] { return withdrawalOpening(row, session); }, [&] { return conditionCheck(session); });
}

std::optional<Refusal> rejectCheck(const OfferRow &row, const AdminSession &session)
{
    return firstRefusal(
        [&] { return sessionCheck(session); }, [&] { return when(is(session.opeGar, "N"), guaranteeExpired()); },
        [&] {
            // The rejecting house must be the counterparty, as for a confirmation. There is no
            // owner check, so the offer is not tied to one user of that house.
            return when(foreignHouse(row, session, "tqx_codccp"),
                        QStringLiteral("No esta autorizado a rechazar esta oferta ...Verifique"));
        },
        [&] {
            return when(isRejectedOrUnknown(row), QStringLiteral("La oferta ya se encuentra rechazada ...Verifique"));
        });
}

Withdrawal EliminarOferta(const OfferRow &row, const AdminSession &session)
{
    Withdrawal withdrawal;
    WithdrawalWriter put(withdrawal);
    const QString condition = conditionOf(session);
    // The codes are trimmed once, so the record and the event text carry the same value.
    const QString codcas = row.text("tqx_codccm").trimmed();
    const QString codccp = row.text("tqx_codccp").trimmed();
    put.put("codusu", session.user, "Usuario");
    put.put("codope", CodigoOperacion::DeleteOrder.toString(), "codope");
    // Has to come before the event text is composed below, which reads the reference set here.
    putOffer(put, withdrawal, row);
    put.put("codcas", codcas, "CV");
    put.put("codccp", codccp, "CC");
    put.put("condic", condition, "Condición");
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar la oferta No ") + row.wholeText("tqx_numord") +
                          QStringLiteral(" ?");
    withdrawal.action = offerText("Baja", row, withdrawal) + QStringLiteral(" Contraparte:") + codccp +
                        QStringLiteral(" Casa:") + codcas + QStringLiteral(" Condición:") + conditionName(condition);
    return withdrawal;
}

Withdrawal EliminarTodas(const AdminSession &session)
{
    Withdrawal withdrawal;
    WithdrawalWriter put(withdrawal);
    const QString condition = conditionOf(session);
    // The market comes from the window, not from a row, since no offer is named in this record.
    const bool primary = is(session.agreedMarket, "p");
    put.put("codusu", session.user, "Usuario");
    put.put("codope", CodigoOperacion::DeleteAll.toString(), "codope");
    put.put("tipord", QStringLiteral("V"), "T.Oferta");
    put.put("codmer", primary ? QStringLiteral("p") : QStringLiteral("s"), "M");
    put.put("modneg", ModalidadNegociacion::AgreedPrice.toString(), "M.Negocia");
    // The house limits the withdrawal for the house and member conditions; a record with the
    // administrator's condition goes without one.
    if (condition == CondicionOrden::HouseLevel || condition == CondicionOrden::MemberLevel)
        put.put("codcas", session.house, "Casa");
    put.put("condic", condition, "Condición");
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar todas las ofertas?");
    withdrawal.action = QStringLiteral("Baja general de ordenes de venta de precios convenidos del mercado ") +
                        (primary ? QStringLiteral("primario") : QStringLiteral("secundario"));
    // The text names the reach of the withdrawal: with parCas "S" it ends in " de la casa " and
    // the house, otherwise in " del usuario " and the operator's code. For module "M" nothing is
    // added.
    if (!is(session.modulo, "M"))
        withdrawal.action += is(session.parCas, "S") ? QStringLiteral(" de la casa ") + session.house
                                                     : QStringLiteral(" del usuario ") + session.operatorCode;
    return withdrawal;
}

Withdrawal RechazarOferta(const OfferRow &row, const AdminSession &session)
{
    Withdrawal withdrawal;
    WithdrawalWriter put(withdrawal);
    const QString codcas = row.text("tqx_codccm").trimmed();
    put.put("codusu", session.user, "Usuario");
    put.put("codope", CodigoOperacion::RejectAgreed.toString(), "codope");
    putOffer(put, withdrawal, row);
    put.put("codcas", codcas, "CV");
    // The session's house is sent as the counterparty. rejectCheck has compared it with the row's
    // counterparty before, so that check must not be skipped.
    put.put("codccp", session.house, "CC");
    // The condition is fixed for a rejection and not derived from the user, which is why
    // rejectCheck has no condition check, unlike the two withdrawals.
    put.put("condic", CondicionOrden::Rejection.toString(), "Condición");
    withdrawal.question = QStringLiteral("Esta seguro que desea rechazar la oferta No ") + row.wholeText("tqx_numord") +
                          QStringLiteral(" ?");
    withdrawal.action = offerText("Rechazo", row, withdrawal) + QStringLiteral(" Contraparte:") + session.house +
                        QStringLiteral(" Casa:") + codcas;
    return withdrawal;
}

} // namespace vaduru::agreedprice
