#include "offers/offeradminrules.h"

#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "core/runtimeerrors.h"
#include "core/vaduru.h"
#include "platform/db/recordset.h"

#include <cmath>
#include <limits>

namespace vaduru::offeradmin {

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool is(const QString &value, const char *code)
{
    return value == QLatin1String(code);
}

bool isPrimaryMarket(const QString &codmer)
{
    return is(codmer, "p") || is(codmer, "1");
}

bool isSecondaryMarket(const QString &codmer)
{
    return is(codmer, "s") || is(codmer, "2");
}

bool isShares(const QString &codmer)
{
    return is(codmer, "1") || is(codmer, "2");
}

// The house test of the modification and of the withdrawals: an empty house never matches.
bool foreignHouse(const OfferRow &row, const AdminSession &session)
{
    return row.isEmpty("tqx_codccm") || row.text("tqx_codccm") != session.casa;
}

// The owner test: an empty owner never matches; per house any owner of the house will do.
bool foreignOwner(const OfferRow &row, const AdminSession &session)
{
    return row.isEmpty("tqx_codmie") || (!is(session.parCas, "S") && row.text("tqx_codmie") != session.operador);
}

// A whole number for a field of the hand-off; beyond the field's range the conversion fails.
template <typename Integer> Integer whole(double value)
{
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Integer>::min() ||
        rounded > std::numeric_limits<Integer>::max())
        throw RuntimeFailure(RuntimeError::Overflow);
    return Integer(rounded);
}

qint16 toShort(double value)
{
    return whole<qint16>(value);
}

qint32 toLong(double value)
{
    return whole<qint32>(value);
}

const QString kMissingInformation = text("La oferta no pueden ser presentada por falta de información ...Verifique");

template <typename... Keys> bool anyEmpty(const OfferRow &row, Keys... keys)
{
    return (row.isEmpty(keys) || ...);
}

} // namespace

AdminSession AdminSession::current()
{
    AdminSession session;
    session.tipoMercado = gTipoMercado;
    session.modulo = gModulo;
    session.acceso = gAcceso;
    session.estadoPrimario = gEstadoPrimario;
    session.estadoSecundario = gEstadoSecundario;
    session.opeGar = gOpeGar;
    session.casa = gCasa;
    session.operador = gOperador;
    session.usuario = gUsuario;
    session.parCas = gParCas;
    session.parSR = gParSR;
    session.lado = gLado;
    session.sesion = gSesion;
    return session;
}

bool AdminSession::administrator() const
{
    return is(acceso, "C") && is(modulo, "M");
}

QVariant OfferRow::value(const char *key) const
{
    return m_read ? m_read(QString::fromLatin1(key)) : QVariant();
}

QString OfferRow::text(const char *key) const
{
    const QVariant cell = value(key);
    return cell.isNull() ? QString() : cell.toString();
}

bool OfferRow::isEmpty(const char *key) const
{
    const QVariant cell = value(key);
    return !cell.isValid() || cell.isNull() || (cell.typeId() == QMetaType::QString && cell.toString().isEmpty());
}

double OfferRow::number(const char *key) const
{
    return isEmpty(key) ? 0.0 : value(key).toDouble();
}

QString OfferRow::dateText(const char *key) const
{
    return isEmpty(key) ? QString() : orderDateText(db::Recordset::toDateTime(value(key)).date());
}

CommandRights commandRights(const AdminSession &session)
{
    const bool mayAct = is(session.acceso, "C");
    if (session.repo()) {
        const bool running = mayAct && is(session.estadoPrimario, "A");
        return {running && is(session.modulo, "O"), running};
    }
    const bool running = mayAct && (is(session.estadoPrimario, "A") || is(session.estadoSecundario, "A"));
    return {running, running};
}

Verdict modifyCheck(const OfferRow &row, const AdminSession &session)
{
    const bool houseOperator = is(session.acceso, "C") && is(session.modulo, "O");
    const auto ownOffer = [&]() -> Verdict {
        if (is(session.opeGar, "N"))
            return Verdict::refuse(text("Garantía para operar vencida"));
        if (foreignHouse(row, session))
            return Verdict::refuse(text("La oferta no le pertenece a la casa corredora ...Verifique"));
        if (foreignOwner(row, session))
            return Verdict::refuse(
                text("Usuario No esta autorizado a modificar ofertas que no sean propias ...Verifique"));
        return Verdict::proceed();
    };
    const QString unauthorised = text("Usuario No esta autorizado a modificar ofertas en este mercado ...Verifique");
    if (session.repo()) {
        if (!is(session.estadoPrimario, "A"))
            return Verdict::refuse(text("La sesión no esta activa"));
        if (!houseOperator)
            return Verdict::refuse(unauthorised);
        return ownOffer();
    }
    const QString codmer = row.text("tqx_codmer");
    if (isPrimaryMarket(codmer)) {
        if (!is(session.estadoPrimario, "A"))
            return Verdict::refuse(text("La sesión del mercado primario no esta activa ...Verifique"));
        if (!session.administrator())
            return Verdict::refuse(text("La oferta solo puede ser modificada por el administrador ...Verifique"));
        return Verdict::proceed();
    }
    if (!isSecondaryMarket(codmer))
        return Verdict::nothing();
    if (!is(session.estadoSecundario, "A"))
        return Verdict::refuse(text("La sesión del mercado secundario no esta activa ...Verifique"));
    if (!houseOperator)
        return Verdict::refuse(unauthorised);
    if (const Verdict own = ownOffer(); own.kind != Verdict::Kind::Proceed)
        return own;
    if (is(session.parSR, "N") && row.text("tqx_modneg") == QLatin1String("R"))
        return Verdict::refuse(text("No opera modalidad remate en mercado secundario ...Verifique"));
    return Verdict::proceed();
}

// ---- the modification hand-off -----------------------------------------------------------------

namespace {

void copyText(const OfferRow &row, const char *key, QString &into)
{
    if (!row.isEmpty(key))
        into = row.text(key);
}

void copyDate(const OfferRow &row, const char *key, QString &into)
{
    if (!row.isEmpty(key))
        into = row.dateText(key);
}

void copyNumber(const OfferRow &row, const char *key, double &into)
{
    if (!row.isEmpty(key))
        into = row.number(key);
}

void copyShort(const OfferRow &row, const char *key, qint16 &into)
{
    if (!row.isEmpty(key))
        into = toShort(row.number(key));
}

// The client of the offer: its sector and its account, into the hand-off's own fields.
void copyAccount(const OfferRow &row, OfertaSeleccionadaBlock &offer, bool always)
{
    if (always || !row.isEmpty("tqx_ctacli"))
        offer.ctacli = row.text("tqx_ctacli");
    if (always || !row.isEmpty("tqx_ctacod"))
        offer.ctacod = toLong(row.number("tqx_ctacod"));
    if (always || !row.isEmpty("tqx_ctatcu"))
        offer.ctatcu = row.text("tqx_ctatcu");
}

// The individual title of a sell offer.
void copySoldTitle(const OfferRow &row, OfertaSeleccionadaBlock &offer)
{
    copyText(row, "tqx_titref", offer.numtit);
    copyNumber(row, "tqx_tasvig", offer.tasvig);
    copyText(row, "tqx_period", offer.period);
    copyDate(row, "tqx_f_vent", offer.f_vent);
}

bool isOne(const OfferRow &row, const char *key)
{
    return !row.isEmpty(key) && row.number(key) == 1;
}

Modification repoModification(const OfferRow &row, OfertaSeleccionadaBlock &offer)
{
    if (anyEmpty(row, "tqx_valnom", "tqx_valorx", "tqx_codclb", "tqx_ctacli", "tqx_ctacod", "tqx_ctatcu") ||
        row.number("tqx_valnom") <= 0 || row.number("tqx_ctacod") < 0)
        return {OrderWindow::None, kMissingInformation};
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
    if (isOne(row, "tqx_t_indv")) {
        offer.t_indv = 1;
        if (row.text("tqx_tipord") == QLatin1String("V"))
            copySoldTitle(row, offer);
    }
    return {OrderWindow::Repo, {}, offer.plaliq};
}

Modification primaryModification(const OfferRow &row, OfertaSeleccionadaBlock &offer)
{
    if (anyEmpty(row, "tqx_plaord", "tqx_codccm", "tqx_valorx", "tqx_codclb", "tqx_ctacli", "tqx_ctacod",
                 "tqx_ctatcu") ||
        row.number("tqx_plaord") < 0 || row.number("tqx_ctacod") < 0)
        return {OrderWindow::None, kMissingInformation};
    offer.valorx = row.text("tqx_valorx");
    offer.codccm = row.text("tqx_codccm");
    offer.plaord = toShort(row.number("tqx_plaord"));
    offer.codsec = row.text("tqx_codclb");
    copyAccount(row, offer, true);
    copyText(row, "tqx_codacb", offer.codacb);
    copyText(row, "tqx_codmie", offer.codmie);
    copyNumber(row, "tqx_precio", offer.precio);
    copyNumber(row, "tqx_valnop", offer.valnom);
    copyDate(row, "tqx_fecven", offer.fecven);
    copyText(row, "tqx_codclc", offer.codcli);
    copyNumber(row, "tqx_comccb", offer.comccb);
    copyText(row, "tqx_conamo", offer.conamo);
    copyShort(row, "tqx_op_esp", offer.op_esp);
    copyText(row, "tqx_codccp", offer.codccp);
    return {OrderWindow::Primary, {}};
}

Modification secondaryModification(const OfferRow &row, OfertaSeleccionadaBlock &offer)
{
    const bool individualTitle = row.text("tqx_codmer") == QLatin1String("s") && isOne(row, "tqx_t_indv");
    if (anyEmpty(row, "tqx_plaord", "tqx_codccm", "tqx_valorx", "tqx_codclb", "tqx_valnop") ||
        row.number("tqx_plaord") < 0 || row.number("tqx_valnop") <= 0 ||
        (individualTitle && row.isEmpty("tqx_titref") && row.isEmpty("tqx_f_vent")))
        return {OrderWindow::None, kMissingInformation};
    offer.valorx = row.text("tqx_valorx");
    offer.codccm = row.text("tqx_codccm");
    offer.plaord = toShort(row.number("tqx_plaord"));
    offer.codsec = row.text("tqx_codclb");
    offer.valnom = row.number("tqx_valnop");
    copyText(row, "tqx_codccp", offer.codccp);
    copyNumber(row, "tqx_precio", offer.precio);
    copyAccount(row, offer, false);
    copyNumber(row, "tqx_comccb", offer.comccb);
    copyText(row, "tqx_codclc", offer.codcli);
    copyShort(row, "tqx_tn_ord", offer.tn_ord);
    copyShort(row, "tqx_op_esp", offer.op_esp);
    copyText(row, "tqx_codacb", offer.codacb);
    copyText(row, "tqx_codmie", offer.codmie);
    copyDate(row, "tqx_fecven", offer.fecven);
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

Modification ModificarOferta(const OfferRow &row, const AdminSession &session)
{
    startOfferModificationHandOff();
    OfertaSeleccionadaBlock &offer = OfertaSeleccionada;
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
    if (!is(session.tipoMercado, "O"))
        return {};
    if (isPrimaryMarket(offer.codmer))
        return primaryModification(row, offer);
    if (isSecondaryMarket(offer.codmer))
        return secondaryModification(row, offer);
    return {};
}

// ---- the withdrawals -----------------------------------------------------------------------------

QString conditionOf(const AdminSession &session)
{
    if (session.administrator())
        return CondicionOrden::Administrator.toString();
    if (is(session.parCas, "S"))
        return CondicionOrden::HouseLevel.toString();
    if (is(session.parCas, "N"))
        return CondicionOrden::MemberLevel.toString();
    return {};
}

namespace {

// A withdrawal names nobody's offers without a condition: it is not sent.
Verdict conditionCheck(const AdminSession &session)
{
    if (conditionOf(session).isEmpty())
        return Verdict::refuse(
            text("La casa no tiene definida la administración de ofertas por casa o por usuario ...Verifique"));
    return Verdict::proceed();
}

// Fills the record, keeping the first field whose value would be cut at its width.
class RecordWriter {
public:
    explicit RecordWriter(Withdrawal &withdrawal)
        : m_withdrawal(withdrawal)
    {
    }
    void put(const char *field, const QString &value, const char *known)
    {
        if (m_withdrawal.overlongField.isEmpty() && !m_withdrawal.record.fits(field, value))
            m_withdrawal.overlongField = QString::fromUtf8(known);
        m_withdrawal.record.setText(field, value);
    }

private:
    Withdrawal &m_withdrawal;
};

QString marketName(const QString &codmer)
{
    if (is(codmer, "1"))
        return QStringLiteral("accionario primario");
    if (is(codmer, "p"))
        return QStringLiteral("primario");
    if (is(codmer, "2"))
        return QStringLiteral("accionario secundario");
    return QStringLiteral("secundario");
}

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

// A number of the event text; an empty value writes nothing.
QString eventNumber(const OfferRow &row, const char *key, int decimals)
{
    return row.isEmpty(key) ? QString() : eventNumberText(row.number(key), decimals);
}

QString conditionTail(const QString &condition, const QString &codcas)
{
    if (condition == CondicionOrden::Administrator)
        return text(" Condición:Administrador");
    return QStringLiteral(" Casa:") + codcas + text(" Condición:") +
           (condition == CondicionOrden::HouseLevel ? QStringLiteral("Casa") : QStringLiteral("Miembro"));
}

} // namespace

Verdict withdrawOneCheck(const OfferRow &row, const AdminSession &session)
{
    const QString codmer = row.text("tqx_codmer");
    if (session.repo() && !is(session.estadoPrimario, "A"))
        return Verdict::refuse(text("La sesión no esta activa"));
    if (isPrimaryMarket(codmer) && !is(session.estadoPrimario, "A"))
        return Verdict::refuse(text("La sesión del mercado primario no esta activa ...Verifique"));
    if (isSecondaryMarket(codmer) && !is(session.estadoSecundario, "A"))
        return Verdict::refuse(text("La sesión del mercado secundario no esta activa ...Verifique"));
    const bool administrator = session.administrator();
    if (isPrimaryMarket(codmer) && !administrator)
        return Verdict::refuse(text("La oferta solo pueden ser eliminada por el administrador ...Verifique"));
    if (!administrator && foreignHouse(row, session))
        return Verdict::refuse(text("La oferta no le pertenece a la casa corredora...Verifique"));
    if (!administrator && foreignOwner(row, session))
        return Verdict::refuse(text("Usuario No esta autorizado a eliminar ofertas que no sean propias ...Verifique"));
    return conditionCheck(session);
}

Verdict withdrawAllCheck(const AdminSession &session)
{
    if (session.repo() && !is(session.estadoPrimario, "A"))
        return Verdict::refuse(text("La sesión no esta activa ...Verifique"));
    if (is(session.tipoMercado, "O") && !is(session.estadoPrimario, "A") && !is(session.estadoSecundario, "A"))
        return Verdict::refuse(text("No hay sesión activa ...Verifique"));
    return conditionCheck(session);
}

Withdrawal BajaOferta(const OfferRow &row, const AdminSession &session)
{
    Withdrawal withdrawal;
    RecordWriter put(withdrawal);
    const QString condition = conditionOf(session);
    const QString numord = row.isEmpty("tqx_numord") ? QString() : QString::number(qint64(row.number("tqx_numord")));
    const QString fecord = row.dateText("tqx_fecord");
    const QString tipord = row.text("tqx_tipord");
    const QString codmer = row.text("tqx_codmer");
    const QString codcas = session.administrator() ? QString() : session.casa;
    put.put("codusu", session.usuario, "Usuario");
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
    withdrawal.reference = QStringLiteral(" No ") + numord + QStringLiteral(" del ") + fecord;
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar la oferta ") + withdrawal.reference + u'?';
    const QString side = tipord == QLatin1String("V") ? QStringLiteral("venta") : QStringLiteral("compra");
    if (session.repo()) {
        withdrawal.action = QStringLiteral("Baja de orden de ") + side + QStringLiteral(" de reporto No ") + numord +
                            QStringLiteral(" Emision:") + row.text("tqx_valorx") + QStringLiteral(" Plazo:") +
                            eventNumber(row, "tqx_plaord", 0) + QStringLiteral(" Rendimiento:") +
                            eventNumber(row, "tqx_rendim", 2) + QStringLiteral(" Monto:") +
                            eventNumber(row, "tqx_valnop", 2) + conditionTail(condition, codcas);
        return withdrawal;
    }
    const QString amount = isShares(codmer) ? QStringLiteral(" Acciones:") + eventNumber(row, "tqx_valnop", 0)
                                            : QStringLiteral(" Monto:") + eventNumber(row, "tqx_valnop", 2);
    withdrawal.action = QStringLiteral("Baja de orden de ") + side + QStringLiteral(" de ") + marketName(codmer) +
                        modalityName(row.text("tqx_modneg")) + withdrawal.reference + QStringLiteral(" Emision:") +
                        row.text("tqx_valorx") + QStringLiteral(" T+:") + eventNumber(row, "tqx_plaord", 0) +
                        QStringLiteral(" Precio:") + eventNumber(row, "tqx_precio", 6) + amount +
                        conditionTail(condition, codcas);
    return withdrawal;
}

Withdrawal BajaGeneral(const AdminSession &session)
{
    Withdrawal withdrawal;
    RecordWriter put(withdrawal);
    const QString condition = conditionOf(session);
    put.put("codusu", session.usuario, "Usuario");
    put.put("codope", CodigoOperacion::DeleteAll.toString(), "codope");
    put.put("tipord", session.lado, "T.Oferta");
    const QString codmer = !session.repo()      ? QStringLiteral("s")
                           : session.sesion > 1 ? QStringLiteral("R")
                                                : QStringLiteral("r");
    put.put("codmer", codmer, "M");
    put.put("modneg", QStringLiteral("N"), "M.Negocia");
    if (condition == CondicionOrden::HouseLevel || condition == CondicionOrden::MemberLevel)
        put.put("codcas", session.casa, "Casa");
    if (!condition.isEmpty())
        put.put("condic", condition, "Condición");
    withdrawal.question = QStringLiteral("Esta seguro que desea Eliminar todas las ofertas?");
    const QString scope = is(session.modulo, "M")   ? QStringLiteral(" en el estado de mercado de ")
                          : is(session.parCas, "S") ? QStringLiteral(" de la casa en el estado de mercado de ")
                                                    : QStringLiteral(" del usuario en el estado de mercado de ");
    withdrawal.action = QStringLiteral("Baja general de ordenes de ") +
                        (is(session.lado, "V") ? QStringLiteral("venta") : QStringLiteral("compra")) + scope +
                        (session.repo() ? QStringLiteral("reportos") : QStringLiteral("primario-secundario"));
    return withdrawal;
}

} // namespace vaduru::offeradmin
