/*
 * Stores previous offers in tqx_ordenes_p, decides whether an edited one differs from what was
 * opened, and words the event texts for both cases. The fields carry each value as it is now and,
 * for those that can be edited, as it was opened; the comparison and the modification text both
 * work from these pairs. An insert first gets its number from the server and then writes the row,
 * while an update writes only if the row still meets the conditions of its WHERE clause. All
 * values reach the SQL as bound parameters, in the order their columns were added.
 */
#include "orders/repo/repopreviousoffer.h"

#include "core/ordertext.h"
#include "core/vaduru.h"
#include "platform/db/dberror.h"

#include <QStringList>
#include <QVariantList>

#include <cmath>
#include <limits>

namespace vaduru {

namespace {

using Number = PreviousOfferNumber;

bool isOne(const Number &value)
{
    return value && *value == 1;
}

QVariant integer(const Number &value)
{
    return value ? QVariant(qint64(std::llround(*value))) : QVariant();
}

QVariant decimal(const Number &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A commission that is empty is 0, written, compared and shown.
double commission(const Number &value)
{
    return value.value_or(0);
}

// Two empty values are equal, but an empty one differs from 0. Commissions must therefore go
// through commission() first, or an empty one saved as 0 would look changed.
bool same(const Number &a, const Number &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    // Compared at six decimals so that floating-point noise is no change: 5.25 and 5.2500001 both
    // give 5250000, while 5.25 and 5.250001 differ.
    return std::llround(*a * 1e6) == std::llround(*b * 1e6);
}

QString whole(const Number &value)
{
    return value ? QString::number(std::llround(*value)) : QString();
}

// A side that is neither "*" nor "V" is worded as a buy, an empty one included.
QString sideWord(const QString &side)
{
    const QString trimmed = side.trimmed();
    if (trimmed == QLatin1String("*"))
        return QStringLiteral("Cruzada");
    return trimmed == QLatin1String("V") ? QStringLiteral("Venta") : QStringLiteral("Compra");
}

// " (" + the value as opened + ")" when the value changed.
QString old(bool changed, const QString &opened)
{
    return changed ? QStringLiteral(" (") + opened + QStringLiteral(")") : QString();
}

QString accountText(const PreviousOfferSide &side)
{
    return side.codcli + QStringLiteral(" Sector:") + side.codsec + QStringLiteral(" Cuenta:") + side.ctacli +
           QStringLiteral(" ") + eventNumberText(side.ctacod.value_or(0), 0) + QStringLiteral(" ") + side.ctatcu;
}

// Six decimals, the same precision same() compares at, so a commission reported as changed also
// shows the difference.
QString commissionText(const Number &value)
{
    return QStringLiteral(" Comision:") + eventNumberText(commission(value), 6);
}

QString titleText(const PreviousOfferFields &f)
{
    if (!isOne(f.T_INDV) || f.TIPORD == QLatin1String("C"))
        return {};
    return QStringLiteral(" Título Referencia:") + f.NUMTIT.trimmed();
}

bool cross(const PreviousOfferFields &f)
{
    return f.TIPORD == QLatin1String("*");
}

// The title the entry names, and the one the row named as it was opened (empty for none).
QString titleNamed(const PreviousOfferFields &f)
{
    // Trimmed like its opened counterpart, so padding around a stored title is not taken for a
    // change.
    return namesReferenceTitle(f) ? f.NUMTIT.trimmed() : QString();
}

bool openedOnTitle(const PreviousOfferFields &f)
{
    // Puts the conditions of namesReferenceTitle() to the values as opened. The update uses it to
    // know whether the row holds title data that must be cleared.
    return f.openedSide != QLatin1String("C") && !f.openedTitle.isEmpty() && f.openedIndividual == 1;
}

QString openedTitleNamed(const PreviousOfferFields &f)
{
    return openedOnTitle(f) ? f.openedTitle.trimmed() : QString();
}

// A statement's columns with their bound values, or with a server-side expression.
class Assignments {
public:
    // Column, placeholder and value are added together, which keeps the parameters in the order of
    // the question marks. Names go into the SQL as plain text, so they must be literals from the
    // code; anything entered by a user belongs in the value.
    void bind(const char *column, const QVariant &value)
    {
        m_columns << QString::fromLatin1(column);
        m_values << QStringLiteral("?");
        m_params << value;
    }
    // Adds no parameter, because the expression stands where the question mark would be. A
    // parameter added here would shift every value after it.
    void server(const char *column, const char *expression)
    {
        m_columns << QString::fromLatin1(column);
        m_values << QString::fromLatin1(expression);
    }
    QString insertInto(const char *table) const
    {
        return QStringLiteral("INSERT INTO ") + QString::fromLatin1(table) + QStringLiteral(" (") +
               m_columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               m_values.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    QString setList() const
    {
        // Two entries, one of each kind, give "tqx_plaord = ?, tqx_f_proc = fqx_ahora()".
        QStringList pairs;
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            pairs << m_columns[i] + QStringLiteral(" = ") + m_values[i];
        return pairs.join(QStringLiteral(", "));
    }
    const QVariantList &params() const { return m_params; }

private:
    QStringList m_columns, m_values;
    QVariantList m_params;
};

// The column names are easy to confuse: tqx_codclb takes the sector and tqx_codclc the client. The
// update binds the same pairs itself, so a change here has to be made there as well.
void bindSeller(Assignments &a, const PreviousOfferFields &f)
{
    a.bind("tqx_codclb", f.seller.codsec);
    a.bind("tqx_ctacli", f.seller.ctacli);
    a.bind("tqx_ctacod", integer(f.seller.ctacod));
    a.bind("tqx_ctatcu", f.seller.ctatcu);
    a.bind("tqx_comccb", commission(f.seller.commission));
    a.bind("tqx_codclc", f.seller.codcli);
}

// Used only for a cross. The same pairing applies as for the seller: tqx_c_dclb takes the sector
// and tqx_c_dclc the client.
void bindBuyer(Assignments &a, const PreviousOfferFields &f)
{
    a.bind("tqx_c_dclb", f.buyer.codsec);
    a.bind("tqx_c_mccb", commission(f.buyer.commission));
    a.bind("tqx_c_dclc", f.buyer.codcli);
    a.bind("tqx_c_acli", f.buyer.ctacli);
    a.bind("tqx_c_acod", integer(f.buyer.ctacod));
    a.bind("tqx_c_atcu", f.buyer.ctatcu);
}

void bindTitle(Assignments &a, const PreviousOfferFields &f)
{
    a.bind("tqx_titref", f.NUMTIT);
    // An invalid date is bound as null, so a title without a maturity leaves the column empty.
    a.bind("tqx_f_vent", f.F_VENT.isValid() ? QVariant(f.F_VENT) : QVariant());
    a.bind("tqx_tasvig", decimal(f.TASVIG));
    a.bind("tqx_period", f.PERIOD);
}

// Leaves the parameters in `params`, in step with the returned text; the two are only valid
// together.
QString insertStatement(const PreviousOfferFields &f, qint32 number, const QDate &date, QVariantList &params)
{
    Assignments a;
    a.bind("tqx_numord", number);
    a.bind("tqx_fecord", date);
    a.bind("tqx_plaord", integer(f.PLAORD));
    a.bind("tqx_codmer", f.CODMER);
    a.bind("tqx_valorx", f.VALORX);
    a.bind("tqx_codsec", f.TIPTIT);
    a.bind("tqx_valnom", decimal(f.VALNOM));
    a.bind("tqx_rendim", decimal(f.RENDIM));
    a.bind("tqx_codmie", gOperador);
    a.bind("tqx_tipord", f.TIPORD);
    bindSeller(a, f);
    // The expiry date is the order date itself, so the offer is entered for that one day.
    a.bind("tqx_fecven", date);
    // The pending state is the one updatePreviousOffer() insists on, so a new row can be modified
    // until its state changes.
    a.bind("tqx_estado", QStringLiteral("P"));
    a.bind("tqx_codtit", f.CODTIT);
    a.bind("tqx_cserie", f.CSERIE);
    a.bind("tqx_bander", 0);
    a.bind("tqx_tiptra", QStringLiteral("D"));
    a.bind("tqx_codcas", gCasa);
    // The buyer's columns are left out of the statement for a plain buy or sell, as the title's
    // are below when no title is named, so the table's own defaults apply to them.
    if (cross(f))
        bindBuyer(a, f);
    a.bind("tqx_codacb", gAgente);
    a.server("tqx_f_crea", "fqx_ahora()");
    a.bind("tqx_modneg", QStringLiteral("N"));
    a.bind("tqx_codemi", integer(f.CODEMI));
    a.bind("tqx_rentax", f.RENTAX);
    a.bind("tqx_t_indv", integer(f.T_INDV));
    if (namesReferenceTitle(f))
        bindTitle(a, f);
    a.bind("tqx_ctapro", ownAccountFlag(f));
    a.bind("tqx_plaliq", integer(f.PLALIQ));
    params = a.params();
    return a.insertInto("tqx_ordenes_p");
}

// The server hands out the number, once, to this connection; a value it cannot hold (none left
// for the date) is no number, never one that wraps.
std::optional<qint32> nextNumber(db::Connection &connection, const QDate &date)
{
    const QVariant handedOut =
        connection.scalar(QStringLiteral("SELECT fqx_siguiente_numorp(?) AS numero FROM dual"), {date});
    const qint64 number = handedOut.toLongLong();
    // A value that cannot be read as a number converts to 0 and is turned away by the lower bound.
    // The upper bound is 2147483647, the largest number the return type holds.
    if (handedOut.isNull() || number < 1 || number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}

} // namespace

// One rule for three uses: whether the insert writes the title columns, whether the update does,
// and which title the change test compares.
bool namesReferenceTitle(const PreviousOfferFields &fields)
{
    return isOne(fields.T_INDV) && fields.TIPORD != QLatin1String("C") && !fields.NUMTIT.isEmpty();
}

int ownAccountFlag(const PreviousOfferFields &fields)
{
    // One side in sector "01" is enough to set the flag. The buyer's sector counts only for a
    // cross, since otherwise those fields do not belong to the order.
    const bool own =
        fields.seller.codsec == QLatin1String("01") || (cross(fields) && fields.buyer.codsec == QLatin1String("01"));
    return own ? 1 : 0;
}

QString previousOfferReference(qint64 number, const QDate &date)
{
    return QStringLiteral(" No ") + QString::number(number) + QStringLiteral(" del ") + orderDateText(date);
}

bool previousOfferUnchanged(const PreviousOfferFields &f)
{
    // The operator counts as a term: the update writes the current user to the row, so saving
    // another user's offer is a change even with the same figures.
    const bool terms =
        f.CODMIE == gOperador && same(f.PLAORD, f.PLAORD2) && same(f.RENDIM, f.RENDIM2) && same(f.PLALIQ, f.PLALIQ2);
    if (!terms)
        return false;
    // For a "D" row the update does not write the amount, side, title or commissions, so
    // differences in them would not be stored and are not compared.
    if (f.TIPTRA == QLatin1String("D"))
        return true;
    // A maturity row keeps what it stores: a reference title named, changed or dropped is a change.
    return same(f.VALNOM, f.VALNOM2) && f.TIPORD == f.openedSide &&
           same(commission(f.seller.commission), commission(f.COMCCB2)) &&
           (!cross(f) || same(commission(f.buyer.commission), commission(f.COMCCC2))) &&
           titleNamed(f) == openedTitleNamed(f);
}

QString newPreviousOfferText(const PreviousOfferFields &f, const QString &reference)
{
    // Describes the offer as entered, with no earlier values. Empty figures appear as 0 in the
    // yield and the amount, but as nothing in the two terms.
    QString text =
        QStringLiteral("Ingreso de oferta previa") + (cross(f) ? QStringLiteral(" ") : QString()) + reference;
    text += cross(f)
                ? QStringLiteral(" Tipo:Cruzada Emision:") + f.VALORX
                : QStringLiteral(" Tipo:") +
                      (f.TIPORD.trimmed() == QLatin1String("V") ? QStringLiteral("Venta") : QStringLiteral("Compra")) +
                      QStringLiteral(" Emision:") + f.VALORX;
    text += titleText(f);
    text += QStringLiteral(" Plazo:") + whole(f.PLAORD) + QStringLiteral(" T + :") + whole(f.PLALIQ);
    text += QStringLiteral(" Rendimiento:") + eventNumberText(f.RENDIM.value_or(0), 2);
    text += QStringLiteral(" Monto:") + eventNumberText(f.VALNOM.value_or(0), 2);
    text += (cross(f) ? QStringLiteral(" Cliente Venta:") : QStringLiteral(" Cliente:")) + accountText(f.seller) +
            commissionText(f.seller.commission);
    if (cross(f))
        text += QStringLiteral(" Cliente Compra:") + accountText(f.buyer) + commissionText(f.buyer.commission);
    return text;
}

QString modifiedPreviousOfferText(const PreviousOfferFields &f, const QString &reference)
{
    // An empty figure is shown as 0, both as the current value and as the opened one.
    const auto amount = [](const Number &value, int decimals) { return eventNumberText(value.value_or(0), decimals); };
    QString text =
        QStringLiteral("Actualización de ") +
        (f.TIPTRA.trimmed() == QLatin1String("V") ? QStringLiteral("vencimiento") : QStringLiteral("oferta previa")) +
        reference;
    text += QStringLiteral(" Tipo:") + sideWord(f.TIPORD) + old(f.TIPORD != f.openedSide, sideWord(f.openedSide));
    text += QStringLiteral(" Emision:") + f.VALORX + titleText(f);
    // A term changed from 30 to 45 reads " Plazo:45 (30)"; an unchanged one shows no brackets.
    text += QStringLiteral(" Plazo:") + whole(f.PLAORD) + old(!same(f.PLAORD, f.PLAORD2), whole(f.PLAORD2));
    text += QStringLiteral(" T +:") + whole(f.PLALIQ) + old(!same(f.PLALIQ, f.PLALIQ2), whole(f.PLALIQ2));
    text +=
        QStringLiteral(" Rendimiento:") + amount(f.RENDIM, 2) + old(!same(f.RENDIM, f.RENDIM2), amount(f.RENDIM2, 2));
    text += QStringLiteral(" Monto:") + amount(f.VALNOM, 2) + old(!same(f.VALNOM, f.VALNOM2), amount(f.VALNOM2, 2));
    text += (cross(f) ? QStringLiteral(" Cliente Venta:") : QStringLiteral(" Cliente:")) + accountText(f.seller);
    // The first side's commission as opened: a buy opened from a cross had the cross's buyer's.
    std::optional<Number> sellerOpened;
    // The outer optional tells whether this side existed when the row was opened, the inner one
    // whether its commission was filled. A buy keeps its client in the first side's fields, so a
    // cross made from a buy had no seller then and shows no earlier commission.
    if (cross(f))
        sellerOpened = f.openedSide == QLatin1String("C") ? std::nullopt : std::optional<Number>(f.COMCCB2);
    else
        sellerOpened = f.TIPORD == QLatin1String("C") && f.openedSide == QLatin1String("*") ? f.COMCCC2 : f.COMCCB2;
    // Both figures pass through commission(), so going from empty to 0 is not reported as a
    // change.
    const double sellerNow = commission(f.seller.commission);
    text += commissionText(f.seller.commission) + old(sellerOpened && !same(sellerNow, commission(*sellerOpened)),
                                                      eventNumberText(commission(sellerOpened.value_or(Number())), 6));
    if (cross(f)) {
        std::optional<Number> buyerOpened;
        // The buyer's earlier commission depends on how the row was opened: a cross had it in the
        // buyer's field, a buy in the first side's field. A sell had no buyer, so buyerOpened
        // stays empty and no brackets are added.
        if (f.openedSide == QLatin1String("*"))
            buyerOpened = f.COMCCC2;
        else if (f.openedSide == QLatin1String("C"))
            buyerOpened = f.COMCCB2;
        const double buyerNow = commission(f.buyer.commission);
        text += QStringLiteral(" Cliente Compra:") + accountText(f.buyer) + commissionText(f.buyer.commission) +
                old(buyerOpened && !same(buyerNow, commission(*buyerOpened)),
                    eventNumberText(commission(buyerOpened.value_or(Number())), 6));
    }
    text += QStringLiteral(" :: Casa:") + gCasa.trimmed() + QStringLiteral(" Usuario:") + gOperador.trimmed();
    // The earlier operator is shown in brackets only when someone else makes the change; the agent
    // below follows the same rule.
    if (f.CODMIE != gOperador)
        text += QStringLiteral(" (") + f.CODMIE.trimmed() + QStringLiteral(")");
    text += QStringLiteral(" Agente:") + gAgente.trimmed();
    if (f.CODACB != gAgente)
        text += QStringLiteral(" (") + f.CODACB.trimmed() + QStringLiteral(")");
    // The same setting decides in updatePreviousOffer() whether the user may change any row of the
    // house or just his own, so the text records under which condition the change was made.
    text += QStringLiteral(" Condición:") +
            (gParCas == QLatin1String("S") ? QStringLiteral("Casa") : QStringLiteral("Miembro"));
    return text;
}

std::optional<qint32> insertPreviousOffer(db::Connection &connection, const PreviousOfferFields &fields,
                                          const QDate &date, const std::function<void(qint32)> &beforeInsert)
{
    // The number is the connection's from the moment it is handed out (and no one else's), so
    // the row is written by a statement of its own, with nothing held in between.
    const std::optional<qint32> number = nextNumber(connection, date);
    // Without a number nothing is written and the callback is not called, so the caller can treat
    // an empty result as no offer at all.
    if (!number)
        return std::nullopt;
    // The callback is optional, and calling an empty std::function would throw. It runs before the
    // row exists, so it must not look for the row in the table.
    if (beforeInsert)
        beforeInsert(*number);
    QVariantList params;
    const QString sql = insertStatement(fields, *number, date, params);
    connection.execute(sql, params);
    return number;
}

int updatePreviousOffer(db::Connection &connection, const PreviousOfferFields &f)
{
    // Columns added before the branch, and the user, agent and time after it, are written for each
    // kind of row. The rest belongs to maturity rows, so a "D" row keeps its stored side, amount
    // and accounts.
    Assignments a;
    a.bind("tqx_codmer", f.CODMER);
    a.bind("tqx_plaord", integer(f.PLAORD));
    a.bind("tqx_plaliq", integer(f.PLALIQ));
    a.bind("tqx_rendim", decimal(f.RENDIM));
    if (f.TIPTRA == QLatin1String("V")) {
        a.bind("tqx_valnom", decimal(f.VALNOM));
        // There are three cases: a title named now is written, one the row had and the entry no
        // longer names is cleared, and a row that had none is left alone.
        if (namesReferenceTitle(f)) {
            bindTitle(a, f);
        } else if (openedOnTitle(f)) {
            for (const char *column : {"tqx_titref", "tqx_f_vent", "tqx_period", "tqx_tasvig"})
                a.bind(column, QVariant());
        }
        a.bind("tqx_tipord", f.TIPORD);
        a.bind("tqx_codclc", f.seller.codcli);
        a.bind("tqx_codclb", f.seller.codsec);
        a.bind("tqx_ctacli", f.seller.ctacli);
        a.bind("tqx_ctacod", integer(f.seller.ctacod));
        a.bind("tqx_ctatcu", f.seller.ctatcu);
        a.bind("tqx_comccb", commission(f.seller.commission));
        // Works like the title: a cross writes its buyer, and a row that stops being a cross has
        // the old buyer's columns set to null, so no second client stays behind on a plain buy or
        // sell.
        if (cross(f)) {
            a.bind("tqx_c_dclc", f.buyer.codcli);
            a.bind("tqx_c_dclb", f.buyer.codsec);
            a.bind("tqx_c_acli", f.buyer.ctacli);
            a.bind("tqx_c_acod", integer(f.buyer.ctacod));
            a.bind("tqx_c_atcu", f.buyer.ctatcu);
            a.bind("tqx_c_mccb", commission(f.buyer.commission));
        } else if (f.openedSide == QLatin1String("*")) {
            for (const char *column :
                 {"tqx_c_dclc", "tqx_c_dclb", "tqx_c_acli", "tqx_c_atcu", "tqx_c_acod", "tqx_c_mccb"})
                a.bind(column, QVariant());
        }
        // Worked out again because the sectors it depends on may have just changed.
        a.bind("tqx_ctapro", ownAccountFlag(f));
    }
    a.bind("tqx_codmie", gOperador);
    a.bind("tqx_codacb", gAgente);
    a.server("tqx_f_proc", "fqx_ahora()");
    // The row stays the user's to change only while it is pending and he holds its modification
    // lock, within his house; at member level it must be his own as well.
    QVariantList params = a.params();
    // These values follow those of the SET list because their question marks come later in the
    // statement. They must keep the order of the WHERE text: number, date, house, then the holder
    // of the lock.
    params << integer(f.NUMORD) << f.FECORD << gCasa << gOperador;
    QString where = QStringLiteral(" WHERE tqx_numord = ? AND tqx_fecord = ? AND tqx_estado = 'P' AND tqx_codcas = ? "
                                   "AND tqx_tipblo = 'M' AND tqx_codmib = ?");
    // The extra condition and its parameter are added together, both at the end, so the count of
    // question marks still matches.
    if (gParCas != QLatin1String("S")) {
        where += QStringLiteral(" AND tqx_codmie = ?");
        params << gOperador;
    }
    // If the row is no longer pending, locked by this user or within his house, the conditions
    // match nothing and it stays as it was. The result of execute is handed on for the caller to
    // judge.
    return connection.execute(QStringLiteral("UPDATE tqx_ordenes_p SET ") + a.setList() + where, params);
}

} // namespace vaduru
