/*
 * Decides what a user may do with a listed offer and prepares the data for doing it. The checks
 * return nothing when the action may go on, and otherwise the refusal of the first rule that
 * fails, so their order decides which message appears. ModificarOferta fills the shared block
 * OfertaSeleccionada and names the order window to open; it tests the row's data but not the
 * user's rights, which modifyCheck covers separately. BajaOferta and BajaGeneral likewise build a
 * record with its question and log text without running the withdrawal checks.
 */
#include "offers/offeradminrules.h"

#include "core/codes.h"
#include "core/messagingcodes.h"

namespace vaduru::offeradmin {

namespace {

// One text for the three market-specific hand-offs, which return it together with
// OrderWindow::None.
const QString kMissingInformation =
    QStringLiteral("La oferta no pueden ser presentada por falta de información ...Verifique");

} // namespace

// Access "C" and a running session are needed for both rights. Repo looks at the primary state
// alone and also ties the first right to module "O": access "C", module "M" and primary state "A"
// give false and true. Elsewhere one open session of the two is enough, because the row's own
// market is tested later by the checks.
CommandRights commandRights(const AdminSession &session)
{
    const bool mayAct = is(session.acceso, "C");
    if (session.repo()) {
        const bool running = mayAct && is(session.primaryState, "A");
        return {running && is(session.modulo, "O"), running};
    }
    const bool running = mayAct && (is(session.primaryState, "A") || is(session.secondaryState, "A"));
    return {running, running};
}

// The session is tested before the user's rights in every branch, so with a closed session the
// user reads about the session even when he would not be entitled either.
std::optional<Refusal> modifyCheck(const OfferRow &row, const AdminSession &session)
{
    const bool houseOperator = is(session.acceso, "C") && is(session.modulo, "O");
    // The rules shared by repo and secondary offers: guarantee first, then house, then owner.
    // Primary offers never reach them, since only the administrator may modify those.
    const auto ownOffer = [&]() -> std::optional<Refusal> {
        if (is(session.opeGar, "N"))
            return Refusal{QStringLiteral("Garantía para operar vencida")};
        if (foreignHouse(row, session))
            return Refusal{QStringLiteral("La oferta no le pertenece a la casa corredora ...Verifique")};
        if (foreignOwner(row, session))
            return Refusal{
                QStringLiteral("Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique")};
        return std::nullopt;
    };
    const QString unauthorised =
        QStringLiteral("Usuario No esta autorizado a modificar ofertas en este mercado ...Verifique");
    if (session.repo()) {
        if (!is(session.primaryState, "A"))
            return Refusal{QStringLiteral("La sesión no esta activa")};
        if (!houseOperator)
            return Refusal{unauthorised};
        return ownOffer();
    }
    // Outside repo the list mixes markets, so the market comes from the row and not from the
    // session.
    const QString codmer = row.text("tqx_codmer");
    if (isPrimaryMarket(codmer)) {
        if (!is(session.primaryState, "A"))
            return Refusal{QStringLiteral("La sesión del mercado primario no esta activa ...Verifique")};
        if (!session.administrator())
            return Refusal{QStringLiteral("La oferta solo puede ser modificada por el administrador ...Verifique")};
        return std::nullopt;
    }
    // An unknown market code is still a refusal, only without a text given here; returning nothing
    // would let the modification go on.
    if (!isSecondaryMarket(codmer))
        return Refusal{};
    if (!is(session.secondaryState, "A"))
        return Refusal{QStringLiteral("La sesión del mercado secundario no esta activa ...Verifique")};
    if (!houseOperator)
        return Refusal{unauthorised};
    if (const std::optional<Refusal> own = ownOffer())
        return own;
    // Applies to secondary offers only, after the ownership rules. The comparison is exact: with
    // parSR "N" modality "R" is refused, while "r" is not affected.
    if (is(session.parSR, "N") && row.text("tqx_modneg") == QLatin1String("R"))
        return Refusal{QStringLiteral("No opera modalidad remate en mercado secundario ...Verifique")};
    return std::nullopt;
}

// ---- the modification hand-off -----------------------------------------------------------------

namespace {

// The individual title of a sell offer.
void copySoldTitle(const OfferRow &row, SelectedOfferBlock &offer)
{
    copyText(row, "tqx_titref", offer.numtit);
    copyNumber(row, "tqx_tasvig", offer.tasvig);
    copyText(row, "tqx_period", offer.period);
    copyDate(row, "tqx_f_vent", offer.f_vent);
}

// Tests the row before copying the repo fields, so a refusal leaves only the identifying fields
// set by ModificarOferta. The amount must be above zero, while an account code of 0 is accepted
// and -1 is not. Term, yield and dates are not required here.
Modification repoModification(const OfferRow &row, SelectedOfferBlock &offer)
{
    if (anyEmpty(row, "tqx_valnom", "tqx_valorx", "tqx_codclb", "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu") ||
        row.number("tqx_valnom") <= 0 || row.number("tqx_ctacod") < 0)
        return {OrderWindow::None, Refusal{kMissingInformation}};
    offer.valorx = row.text("tqx_valorx");
    offer.valnom = row.number("tqx_valnom");
    offer.codsec = row.text("tqx_codclb");
    copyAccount(row, offer, true);
    copyShort(row, "tqx_plaord", offer.plaord);
    copyNumber(row, "tqx_rendim", offer.rendim);
    copyDate(row, "tqx_fecven", offer.fecven);
    copyNumber(row, "tqx_comccb", offer.comccb);
    copyText(row, "tqx_codclc", offer.codcli);
    copyText(row, "tqx_codmie", offer.codmie);
    copyText(row, "tqx_codccm", offer.codccm);
    copyText(row, "tqx_codacb", offer.codacb);
    copyShort(row, "tqx_plaliq", offer.plaliq);
    // The title details belong to an offer to sell; a purchase with an individual title passes on
    // the flag alone.
    if (isOne(row, "tqx_t_indv")) {
        offer.t_indv = 1;
        if (row.text("tqx_tipord") == QLatin1String("V"))
            copySoldTitle(row, offer);
    }
    // The repo result also carries plaliq, so it has to be copied into the block before this
    // return.
    return {OrderWindow::Repo, {}, offer.plaliq};
}

// Needs the account columns as the repo hand-off does, but not the amount, which is copied without
// a test. A term of 0 is valid; a negative one is refused.
Modification primaryModification(const OfferRow &row, SelectedOfferBlock &offer)
{
    if (anyEmpty(row, "tqx_plaord", "tqx_codccm", "tqx_valorx", "tqx_codclb", "tqx_ctacli", "tqx_ctacod",
                 "tqx_ctatcu") ||
        row.number("tqx_plaord") < 0 || row.number("tqx_ctacod") < 0)
        return {OrderWindow::None, Refusal{kMissingInformation}};
    offer.valorx = row.text("tqx_valorx");
    offer.plaord = toShort(row.number("tqx_plaord"));
    copySellerSide(row, offer, true);
    copyNumber(row, "tqx_valnop", offer.valnom);
    copyText(row, "tqx_conamo", offer.conamo);
    return {OrderWindow::Primary, {}};
}

// Unlike the primary hand-off, this one requires a positive amount and leaves the account columns
// out of the test.
Modification secondaryModification(const OfferRow &row, SelectedOfferBlock &offer)
{
    // Decides both the validation and the copying below. An individual title is refused only when
    // reference and f_vent are both empty: a row with an empty reference but a filled f_vent
    // passes.
    const bool individualTitle = row.text("tqx_codmer") == QLatin1String("s") && isOne(row, "tqx_t_indv");
    if (anyEmpty(row, "tqx_plaord", "tqx_codccm", "tqx_valorx", "tqx_codclb", "tqx_valnop") ||
        row.number("tqx_plaord") < 0 || row.number("tqx_valnop") <= 0 ||
        (individualTitle && row.isEmpty("tqx_titref") && row.isEmpty("tqx_f_vent")))
        return {OrderWindow::None, Refusal{kMissingInformation}};
    offer.valorx = row.text("tqx_valorx");
    offer.plaord = toShort(row.number("tqx_plaord"));
    offer.valnom = row.number("tqx_valnop");
    copySellerSide(row, offer, false);
    copyShort(row, "tqx_tn_ord", offer.tn_ord);
    copyShort(row, "tqx_op_int", offer.op_int);
    copyText(row, "tqx_numref", offer.numref);
    if (individualTitle) {
        offer.t_indv = 1;
        offer.no_mul = toShort(row.number("tqx_no_mul"));
        if (row.text("tqx_tipord") == QLatin1String("V"))
            copySoldTitle(row, offer);
    }
    return {OrderWindow::Secondary, {}};
}

} // namespace

// Fills the block in two stages: first the fields that identify the offer, then those of its
// market. A row lacking one of the identifying columns returns a default result before any of them
// is written, and so carries no refusal text from here.
Modification ModificarOferta(const OfferRow &row, const AdminSession &session)
{
    startOfferModificationHandOff();
    SelectedOfferBlock &offer = OfertaSeleccionada;
    // Only a sold individual title sets this field later, so clearing it keeps the title of an
    // earlier selection from going along with another offer.
    offer.numtit.clear();
    if (anyEmpty(row, "tqx_tipord", "tqx_modneg", "tqx_fecord", "tqx_numord", "tqx_codmer"))
        return {};
    offer.codmer = row.text("tqx_codmer");
    offer.modneg = row.text("tqx_modneg");
    offer.tipord = row.text("tqx_tipord");
    offer.numord = toLong(row.number("tqx_numord"));
    offer.fecord = row.dateText("tqx_fecord");
    if (session.repo())
        return repoModification(row, offer);
    if (!is(session.marketFamily, "O"))
        return {};
    // The repo branch has already returned, so only family "O" gets here, and the row's market
    // code chooses between the two order windows. A code of neither market ends in the default
    // result.
    if (isPrimaryMarket(offer.codmer))
        return primaryModification(row, offer);
    if (isSecondaryMarket(offer.codmer))
        return secondaryModification(row, offer);
    return {};
}

// ---- the withdrawals -----------------------------------------------------------------------------

namespace {

// Each name starts with a space because it is joined directly to the market name. The last return
// serves "n" and any other value.
QString modalityName(const QString &modneg)
{
    if (is(modneg, "R"))
        return QStringLiteral(" remate");
    if (is(modneg, "r"))
        return QStringLiteral(" remate saldo");
    if (is(modneg, "N"))
        return QStringLiteral(" normal");
    return QStringLiteral(" saldo");
}

// The administrator's text names no house, matching the empty codcas that BajaOferta passes for
// him. For the rest, a condition other than HouseLevel reads "Miembro".
QString conditionTail(const QString &condition, const QString &codcas)
{
    if (condition == CondicionOrden::Administrator)
        return QStringLiteral(" Condición:Administrador");
    return QStringLiteral(" Casa:") + codcas + QStringLiteral(" Condición:") +
           (condition == CondicionOrden::HouseLevel ? QStringLiteral("Casa") : QStringLiteral("Miembro"));
}

} // namespace

// Session rules come first, then the ownership rules, from which the administrator is exempt, and
// last the condition. A primary offer is open to the administrator alone, so the house and owner
// tests matter for the other markets. Unlike modifyCheck, the guarantee is not considered.
std::optional<Refusal> withdrawOneCheck(const OfferRow &row, const AdminSession &session)
{
    const QString codmer = row.text("tqx_codmer");
    if (session.repo() && !is(session.primaryState, "A"))
        return Refusal{QStringLiteral("La sesión no esta activa")};
    if (isPrimaryMarket(codmer) && !is(session.primaryState, "A"))
        return Refusal{QStringLiteral("La sesión del mercado primario no esta activa ...Verifique")};
    if (isSecondaryMarket(codmer) && !is(session.secondaryState, "A"))
        return Refusal{QStringLiteral("La sesión del mercado secundario no esta activa ...Verifique")};
    const bool administrator = session.administrator();
    if (isPrimaryMarket(codmer) && !administrator)
        return Refusal{QStringLiteral("La oferta solo pueden ser eliminada por el administrador ...Verifique")};
    if (!administrator && foreignHouse(row, session))
        return Refusal{QStringLiteral("La oferta no le pertenece a la casa corredora...Verifique")};
    if (!administrator && foreignOwner(row, session))
        return Refusal{
            QStringLiteral("Usuario No esta autorizado a eliminar ofertas que no sean propias ...Verifique")};
    return conditionCheck(session);
}

// No row is involved, so outside repo one running session is enough: primary closed and secondary
// "A" goes on to the condition check.
std::optional<Refusal> withdrawAllCheck(const AdminSession &session)
{
    if (session.repo() && !is(session.primaryState, "A"))
        return Refusal{QStringLiteral("La sesión no esta activa ...Verifique")};
    if (is(session.marketFamily, "O") && !is(session.primaryState, "A") && !is(session.secondaryState, "A"))
        return Refusal{QStringLiteral("No hay sesión activa ...Verifique")};
    return conditionCheck(session);
}

// Collects the fields to send and the texts to show from the same row values, so the question and
// the log describe the offer that is withdrawn.
Withdrawal BajaOferta(const OfferRow &row, const AdminSession &session)
{
    Withdrawal withdrawal;
    WithdrawalWriter put(withdrawal);
    const QString condition = conditionOf(session);
    const QString numord = row.wholeText("tqx_numord");
    const QString fecord = row.dateText("tqx_fecord");
    const QString tipord = row.text("tqx_tipord");
    const QString codmer = row.text("tqx_codmer");
    // Empty for an administrator, which leaves the house out of both the record and the log text.
    const QString codcas = session.administrator() ? QString() : session.house;
    put.put("codusu", session.user, "Usuario");
    put.put("codope", CodigoOperacion::DeleteOrder.toString(), "codope");
    put.put("numord", numord, "No");
    put.put("fecord", fecord, "Fecha");
    put.put("tipord", tipord, "T.Oferta");
    put.put("codmer", codmer, "M");
    put.put("modneg", row.text("tqx_modneg"), "M.Negocia");
    if (!codcas.isEmpty())
        put.put("codcas", codcas, "Casa");
    if (!condition.isEmpty())
        put.put("condic", condition, "Condición");
    // Must be set before the question and the market log text, which both embed it. Order 15 gives
    // " No 15 del " followed by its date.
    withdrawal.reference = QStringLiteral(" No ") + numord + QStringLiteral(" del ") + fecord;
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar la oferta ") + withdrawal.reference + u'?';
    const QString side = tipord == QLatin1String("V") ? QStringLiteral("venta") : QStringLiteral("compra");
    // Repo offers are described by yield and the others by price, since each select provides only
    // its own one of these columns.
    if (session.repo()) {
        withdrawal.action = QStringLiteral("Baja de orden de ") + side + QStringLiteral(" de reporto No ") + numord +
                            QStringLiteral(" Emision:") + row.text("tqx_valorx") + QStringLiteral(" Plazo:") +
                            eventNumber(row, "tqx_plaord", 0) + QStringLiteral(" Rendimiento:") +
                            eventNumber(row, "tqx_rendim", 2) + QStringLiteral(" Monto:") +
                            eventNumber(row, "tqx_valnop", 2) + conditionTail(condition, codcas);
        return withdrawal;
    }
    withdrawal.action = QStringLiteral("Baja de orden de ") + side + QStringLiteral(" de ") + marketName(codmer) +
                        modalityName(row.text("tqx_modneg")) + withdrawal.reference + QStringLiteral(" Emision:") +
                        row.text("tqx_valorx") + QStringLiteral(" T+:") + eventNumber(row, "tqx_plaord", 0) +
                        QStringLiteral(" Precio:") + eventNumber(row, "tqx_precio", 6) +
                        amountPart(codmer, row, "tqx_valnop") + conditionTail(condition, codcas);
    return withdrawal;
}

// Takes everything from the session because no single offer is meant. The modality sent is always
// "N".
Withdrawal BajaGeneral(const AdminSession &session)
{
    Withdrawal withdrawal;
    WithdrawalWriter put(withdrawal);
    const QString condition = conditionOf(session);
    put.put("codusu", session.user, "Usuario");
    put.put("codope", CodigoOperacion::DeleteAll.toString(), "codope");
    put.put("tipord", session.side, "T.Oferta");
    // Outside repo the code is always "s". In repo, session 1 gives "r" and session 2 gives "R".
    const QString codmer = !session.repo()             ? QStringLiteral("s")
                           : session.sessionNumber > 1 ? QStringLiteral("R")
                                                       : QStringLiteral("r");
    put.put("codmer", codmer, "M");
    put.put("modneg", QStringLiteral("N"), "M.Negocia");
    // The house goes along only when the condition limits the withdrawal to a house or a member;
    // an administrator's record has none.
    if (condition == CondicionOrden::HouseLevel || condition == CondicionOrden::MemberLevel)
        put.put("codcas", session.house, "Casa");
    if (!condition.isEmpty())
        put.put("condic", condition, "Condición");
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar todas las ofertas?");
    // This wording follows the module and parCas, not the condition sent above: module "M" names
    // the market alone, otherwise parCas "S" names the house and any other value the user.
    const QString scope = is(session.modulo, "M")   ? QStringLiteral(" en el estado de mercado de ")
                          : is(session.parCas, "S") ? QStringLiteral(" de la casa en el estado de mercado de ")
                                                    : QStringLiteral(" del usuario en el estado de mercado de ");
    withdrawal.action = QStringLiteral("Baja general de ordenes de ") +
                        (is(session.side, "V") ? QStringLiteral("venta") : QStringLiteral("compra")) + scope +
                        (session.repo() ? QStringLiteral("reportos") : QStringLiteral("primario-secundario"));
    return withdrawal;
}

} // namespace vaduru::offeradmin
