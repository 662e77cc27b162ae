/*
 * Turns the session globals and the list's current row into the answers that the commands on
 * offers need. AdminSession::current() copies the globals once, and the row tests and withdrawal
 * condition work from that copy instead of reading the globals again. OfferRow passes every read
 * through the caller's reader function, so the tests and copies below know column keys but not the
 * grid. A blank cell is handled on purpose throughout: the house and owner tests fail on it, and
 * the copy helpers mostly leave their target as it was. Numbers bound for integer fields go
 * through a range check that throws instead of wrapping.
 */
#include "offers/offercommon.h"

#include "core/codes.h"
#include "core/marketparameters.h"
#include "core/messagingcodes.h"
#include "core/ordertext.h"
#include "core/runtimeerrors.h"
#include "platform/db/recordset.h"
#include "windowbase/windownames.h"

#include <cmath>
#include <limits>

namespace vaduru::offeradmin {

namespace {

// A whole number for a field of the hand-off; beyond the field's range the conversion fails.
template <typename Integer> Integer whole(double value)
{
    // Rounding comes before the range test, with halves going to the even neighbour in the default
    // rounding mode: for a qint16, 32767.4 becomes 32767 and fits, while 32767.5 becomes 32768 and
    // throws.
    const double rounded = std::nearbyint(value);
    // NaN compares false with both limits, so without the finite test it would reach the cast.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<Integer>::min() ||
        rounded > std::numeric_limits<Integer>::max())
        throw RuntimeFailure(RuntimeError::Overflow);
    return Integer(rounded);
}

} // namespace

AdminSession AdminSession::current()
{
    AdminSession session;
    session.marketFamily = gTipoMercado;
    session.modulo = gModulo;
    session.acceso = gAcceso;
    session.primaryState = gEstadoPrimario;
    session.secondaryState = gEstadoSecundario;
    session.opeGar = gOpeGar;
    session.house = gCasa;
    session.operatorCode = gOperador;
    session.user = gUsuario;
    session.parCas = gParCas;
    session.parSR = gParSR;
    session.side = gLado;
    session.agreedMarket = gMercadoConvenido;
    session.sessionNumber = gSesion;
    return session;
}

bool AdminSession::administrator() const
{
    return is(acceso, "C") && is(modulo, "M");
}

QVariant OfferRow::value(const char *key) const
{
    // An OfferRow built on an empty function reads as a row without any columns.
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
    // A numeric 0 counts as a value here; only an invalid or null cell or a zero-length string is
    // empty.
    return !cell.isValid() || cell.isNull() || (cell.typeId() == QMetaType::QString && cell.toString().isEmpty());
}

double OfferRow::number(const char *key) const
{
    // Empty and 0 give the same result, so callers that must tell them apart ask isEmpty() first.
    return isEmpty(key) ? 0.0 : value(key).toDouble();
}

QString OfferRow::dateText(const char *key) const
{
    return isEmpty(key) ? QString() : orderDateText(db::Recordset::toDateTime(value(key)).date());
}

QString OfferRow::wholeText(const char *key) const
{
    // The cast cuts the fraction off, so 12.9 gives "12", whereas toLong() would round it to 13.
    return isEmpty(key) ? QString() : QString::number(qint64(number(key)));
}

void WithdrawalWriter::put(const char *field, const QString &value, const char *known)
{
    if (value.isEmpty())
        return; // a field the sender does not fill keeps its zero bytes
    // Only the first overlong field is remembered; later ones leave its name in place, so the
    // message names the field that was put first.
    if (m_withdrawal.overlongField.isEmpty() && !m_withdrawal.record.fits(field, value))
        m_withdrawal.overlongField = QString::fromUtf8(known);
    m_withdrawal.record.setText(field, value);
}

QString conditionOf(const AdminSession &session)
{
    // Tested before the house's setting, so an administrator gets a condition even when parCas is
    // neither "S" nor "N".
    if (session.administrator())
        return CondicionOrden::Administrator.toString();
    if (is(session.parCas, "S"))
        return CondicionOrden::HouseLevel.toString();
    if (is(session.parCas, "N"))
        return CondicionOrden::MemberLevel.toString();
    return {};
}

std::optional<Refusal> conditionCheck(const AdminSession &session)
{
    if (conditionOf(session).isEmpty())
        return Refusal{QString::fromUtf8(
            "La casa no tiene definida la administración de ofertas por casa o por usuario ...Verifique")};
    return std::nullopt;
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

QString eventNumber(const OfferRow &row, const char *key, int decimals)
{
    return row.isEmpty(key) ? QString() : eventNumberText(row.number(key), decimals);
}

QString amountPart(const QString &codmer, const OfferRow &row, const char *key)
{
    return isShares(codmer) ? QStringLiteral(" Acciones:") + eventNumber(row, key, 0)
                            : QStringLiteral(" Monto:") + eventNumber(row, key, 2);
}

bool foreignHouse(const OfferRow &row, const AdminSession &session, const char *key)
{
    // An empty cell counts as foreign, so a row that names no house is not taken for the session's
    // own.
    return row.isEmpty(key) || row.text(key) != session.house;
}

bool foreignOwner(const OfferRow &row, const AdminSession &session)
{
    // With parCas "S" a filled owner is enough; otherwise it must equal the session's operator.
    // The house is not compared here, so foreignHouse() has to cover that.
    return row.isEmpty("tqx_codmie") || (!is(session.parCas, "S") && row.text("tqx_codmie") != session.operatorCode);
}

bool isOne(const OfferRow &row, const char *key)
{
    return !row.isEmpty(key) && row.number(key) == 1;
}

qint16 toShort(double value)
{
    return whole<qint16>(value);
}

qint32 toLong(double value)
{
    return whole<qint32>(value);
}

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
    // A value outside the qint16 range throws before the assignment, so the target keeps its old
    // value.
    if (!row.isEmpty(key))
        into = toShort(row.number(key));
}

void copyAccount(const OfferRow &row, SelectedOfferBlock &offer, bool always)
{
    // With always set, an empty cell overwrites the target with empty text or 0, so no part of an
    // earlier account stays mixed with the new one.
    if (always || !row.isEmpty("tqx_ctacli"))
        offer.ctacli = row.text("tqx_ctacli");
    if (always || !row.isEmpty("tqx_ctacod"))
        offer.ctacod = toLong(row.number("tqx_ctacod"));
    if (always || !row.isEmpty("tqx_ctatcu"))
        offer.ctatcu = row.text("tqx_ctatcu");
}

void copySellerSide(const OfferRow &row, SelectedOfferBlock &offer, bool wholeAccount)
{
    copyNumber(row, "tqx_precio", offer.precio);
    copyShort(row, "tqx_op_esp", offer.op_esp);
    copyText(row, "tqx_codccp", offer.codccp);
    copyText(row, "tqx_codccm", offer.codccm);
    // Assigned without the empty test its neighbours make, so a blank sector would clear the
    // field.
    offer.codsec = row.text("tqx_codclb");
    copyAccount(row, offer, wholeAccount);
    copyText(row, "tqx_codacb", offer.codacb);
    copyText(row, "tqx_codmie", offer.codmie);
    copyText(row, "tqx_codclc", offer.codcli);
    copyNumber(row, "tqx_comccb", offer.comccb);
    copyDate(row, "tqx_fecven", offer.fecven);
}

const char *orderWindowName(OrderWindow window)
{
    // There is no default label, so a compiler can warn when a new window is missing here; the
    // return after the switch covers values outside the enumeration.
    switch (window) {
    case OrderWindow::Primary: return names::primaryOrder;
    case OrderWindow::Secondary: return names::secondaryOrder;
    case OrderWindow::Repo: return names::repoOrder;
    case OrderWindow::None: return "";
    }
    return "";
}

} // namespace vaduru::offeradmin
