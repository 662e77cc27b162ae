/*
 * Builds the SQL texts of the offer book together with their bound values. Each builder starts
 * from a fixed text and appends conditions, adding the values in the same step, because the
 * placeholders are positional and the two orders must agree. The fragments are joined without
 * separators, so one that can be followed by another has to end in a space. The list statement has
 * two shapes, repo and primary or secondary, chosen by the market family; the issue and account
 * statements only gain extra conditions.
 */
#include "offers/offerbookqueries.h"

#include "core/marketparameters.h"

namespace vaduru {

namespace {

// A decimal at the column's scale, read by the database as a number of that scale: the level's
// double (98.17 is 98.1699999...) matches the stored 98.170000 exactly on both backends.
QString atScale(double value, int scale)
{
    return QString::number(value, 'f', scale);
}

// The order of the columns is part of the contract, since readers address them by number:
// tqx_tipord is 17, tqx_codccm 30, tqx_modneg 33, tqx_codccp 38 and tqx_ctapro 42. A new column
// belongs at the end. tqx_tn_sub carries the side for all-or-none offers and is Null for the
// others, while NULLIF turns a zero rate, period, minimum or multiple into Null.
const char *const kPrimarySecondaryColumns =
    "SELECT tqx_numord, tqx_codmer, tqx_plaord, CASE WHEN tqx_tn_ord = 1 THEN tqx_tipord END AS tqx_tn_sub, "
    "tqx_valorx, NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, "
    "NULLIF(tqx_minneg, 0) AS tqx_minneg, NULLIF(tqx_mulneg, 0) AS tqx_mulneg, tqx_valnox, tqx_valnoy, tqx_precio, "
    "tqx_codacb, tqx_fecord, tqx_codsec, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, "
    "tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, tqx_cserie, tqx_valnop, tqx_valnod, tqx_codccm, "
    "tqx_bander, COALESCE(tqx_no_mul, 0) AS tqx_no_mul, tqx_modneg, COALESCE(tqx_conamo, '0') AS tqx_conamo, "
    "tqx_op_esp, tqx_codemi, tqx_f_vent, tqx_codccp, tqx_merkav, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_titref, "
    "COALESCE(tqx_ctapro, 0) AS tqx_ctapro FROM vqx_orden_ao WHERE tqx_estado = 'P' ";

// Columns 17, 30 and 33 hold the same fields as in the other list, but column 4 is the
// individual-title flag here and tqx_ctapro is column 36.
const char *const kRepoColumns =
    "SELECT tqx_numord, tqx_codmer, tqx_plaord, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_valorx, "
    "NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, NULLIF(tqx_minneg, 0) AS tqx_minneg, "
    "NULLIF(tqx_mulneg, 0) AS tqx_mulneg, tqx_f_vent, tqx_valnom, tqx_rendim, tqx_codacb, tqx_fecord, tqx_codsec, "
    "tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven, "
    "tqx_estado, tqx_codtit, tqx_cserie, tqx_valnop, tqx_valnod, tqx_codccm, tqx_bander, tqx_codemi, tqx_modneg, "
    "tqx_titref, tqx_rentax, COALESCE(tqx_ctapro, 0) AS tqx_ctapro, tqx_plaliq FROM vqx_orden_ar "
    "WHERE tqx_estado = 'P' ";

// The order number settles ties between offers of the same tqx_fecord, which keeps the row order
// stable.
const char *const kOrder = "ORDER BY tqx_fecord, tqx_numord";

QVariant dateOrNull(const QDate &date)
{
    // An invalid date is bound as a Null of date type. Compared with "=", it matches no row, so a
    // level without its date gives an empty list, not an unfiltered one.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

OfferQuery repoList(const OfferLevel &level, int sessionNumber)
{
    OfferQuery query{QString::fromLatin1(kRepoColumns), {}};
    // The yield is bound as text with 4 decimals and cast to the same scale; the two have to
    // change together. A RENPRE of 9.5 is sent as "9.5000".
    query.sql += QStringLiteral("AND tqx_codmer = ? AND tqx_tipord = ? AND tqx_plaord = ? AND tqx_plaliq = ? "
                                "AND tqx_valorx = ? AND tqx_rendim = CAST(? AS DECIMAL(10, 4)) ");
    // The market code follows the running session, not the level's own CODMER.
    query.values << repoMarketCode(sessionNumber) << level.TIPORD << level.PLAORD << level.PLALIQ << level.VALORX
                 << atScale(level.RENPRE, 4);
    query.sql += QString::fromLatin1(kOrder);
    return query;
}

OfferQuery primarySecondaryList(const OfferLevel &level)
{
    OfferQuery query{QString::fromLatin1(kPrimarySecondaryColumns), {}};
    // Such a level stands for a single offer, so number and date identify it and neither price nor
    // quantity is compared.
    if (level.isAuction() || level.isPrimary()) {
        query.sql += QStringLiteral("AND tqx_numord = ? AND tqx_fecord = ? ");
        query.values << level.NUMORD << dateOrNull(level.FECORD);
    } else {
        // Offers whose tqx_tn_ord is Null are listed under either kind of level. An empty TN_IND
        // converts to 0 and so asks for offers that are not all-or-none.
        query.sql += QStringLiteral("AND tqx_codmer = ? AND tqx_modneg = ? AND tqx_tipord = ? AND tqx_plaord = ? "
                                    "AND tqx_precio = CAST(? AS DECIMAL(18, 6)) AND tqx_valorx = ? "
                                    "AND (tqx_tn_ord = ? OR tqx_tn_ord IS NULL) ");
        query.values << level.CODMER << level.MODNEG << level.TIPORD << level.PLAORD << atScale(level.RENPRE, 6)
                     << level.VALORX << level.TN_IND.toInt();
        // A sell level of individual titles lists that title's offers only: of its maturity, and
        // of its rate and period unless the title is of a discount rate.
        if (level.CODMER == QLatin1String("s") && OfferLevel::isOne(level.T_INDV) &&
            level.TIPORD == QLatin1String("V")) {
            query.sql += QStringLiteral("AND tqx_t_indv = ? AND tqx_f_vent = ? AND (tqx_tiptas = 'D' OR "
                                        "(tqx_tasvig = CAST(? AS DECIMAL(10, 6)) AND tqx_period = ?)) ");
            query.values << level.T_INDV.toInt() << dateOrNull(level.F_VENT) << atScale(level.TASVIG, 6)
                         << level.PERIOD;
        }
    }
    query.sql += QString::fromLatin1(kOrder);
    return query;
}

} // namespace

OfferQuery offerListQuery(const OfferLevel &level, const QString &marketFamily, int sessionNumber)
{
    return marketFamily == QLatin1String("R") ? repoList(level, sessionNumber) : primarySecondaryList(level);
}

OfferQuery issueDataQuery(const QString &key, const QString &marketFamily)
{
    // The key is title code and series joined without a separator, as the caller must pass it. A
    // fixed-income issue with no maturity gets T_INDV 1; variable income gets 0 for both DV and
    // T_INDV.
    OfferQuery query{
        QStringLiteral(
            "SELECT tqx_codtit, tqx_cserie, tqx_tiptit, tqx_peramo, "
            "CASE WHEN tqx_tipren = 'V' THEN 0 ELSE dif_fecha(fqx_hoy(), tqx_f_vent, 0, tqx_tipano) END AS DV, "
            "tqx_coloca, tqx_tipren, tqx_f_vent, tqx_modneg, tqx_codemi, tqx_tipren AS RENTAX, "
            "CASE WHEN tqx_tipren = 'V' THEN 0 WHEN tqx_f_vent IS NULL THEN 1 ELSE 0 END AS T_INDV, "
            "tqx_tipano, tqx_tiptas FROM vqx_tit_esp WHERE tqx_codtit || tqx_cserie = ? AND tqx_estado = 'A' "),
        {key}};
    // An issue whose tqx_tipren is Null satisfies neither branch and is not found in the repo
    // market.
    if (marketFamily == QLatin1String("R"))
        query.sql +=
            QStringLiteral("AND (tqx_tipren <> 'V' OR (tqx_tipren = 'V' AND tqx_codcat IN ('012', '013', '014') "
                           "AND tqx_codcat IS NOT NULL))");
    return query;
}

OfferQuery defaultAccountQuery(const DefaultAccountRequest &request)
{
    // The transfer takes the opposite side of the offer: against a buy offer ("C") the client
    // sells, so tqx_comccv is read under the common alias TQX_COMCCB. The column name is picked
    // from two literals because a name cannot be bound.
    const bool offerBuys = request.offerSide == QLatin1String("C");
    OfferQuery query{
        QStringLiteral("SELECT TQX_CODCAS, TQX_CODCLI, TQX_CODCLB, TQX_CTACLI, TQX_CTACOD, TQX_CTATCU, TQX_CTADEF, ") +
            QString::fromLatin1(offerBuys ? "tqx_comccv" : "tqx_comccc") +
            QStringLiteral(" AS TQX_COMCCB, TQX_CODMER FROM vqx_inform_cli WHERE tqx_codmer = ? AND tqx_codcas = ? "
                           "AND tqx_codcli = ? AND tqx_ctadef = 'S' "),
        {}};
    query.values << (request.codmer == QLatin1String("R") ? QStringLiteral("r") : request.codmer) << request.house
                 << request.codcli;
    // From session 2 on, only clients marked 'S' in tmv_clidir qualify; otherwise the default
    // account is not found.
    if (request.sessionNumber > 1)
        query.sql += QStringLiteral("AND tqx_codclb IN (SELECT tmv_codcli FROM tmv_clientes WHERE tmv_clidir = 'S') ");
    if (request.negAfp == QLatin1String("N"))
        query.sql += QStringLiteral("AND tqx_codclb <> '04' ");
    return query;
}

} // namespace vaduru
