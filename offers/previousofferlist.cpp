/*
 * Builds the SELECT statements that list previous offers for two windows, each as a text with the
 * values to bind to it. Both functions start from a fixed column list that ends in a blank, add at
 * most one WHERE on the house or the user, and close with the same ordering. The values are bound
 * by position, so a new condition needs its question mark and its value added together.
 */
#include "offers/previousofferlist.h"

namespace vaduru::prevoffer {

namespace {

// TQX_TRAKAV: "S" for an offer from a maturity; the flags read 0 and the rate, period, minimum and
// multiple empty for 0.
const char *const kColumns =
    "SELECT tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, tqx_codemi, tqx_valnom, "
    "tqx_rendim, CASE WHEN tqx_tiptra = 'V' THEN 'S' ELSE 'N' END AS tqx_trakav, tqx_fecven, tqx_codclb, tqx_ctacli, "
    "tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_codmib, tqx_tipord, tqx_estado, tqx_codtit, tqx_cserie, "
    "tqx_modneg, tqx_rentax, tqx_tipblo, tqx_codmie, tqx_codcas, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, "
    "tqx_c_acod, tqx_c_atcu, tqx_codacb, tqx_bande2, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_titref, "
    "NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, tqx_f_vent, tqx_tiptra, "
    "NULLIF(tqx_minneg, 0) AS tqx_minneg, NULLIF(tqx_mulneg, 0) AS tqx_mulneg, COALESCE(tqx_ctapro, 0) AS tqx_ctapro, "
    "tqx_plaliq FROM vqx_orden_p_ar ";

// Same view and fields as kColumns, but tqx_modneg and tqx_rentax stand at other positions, so a
// reader that went by index could not serve both lists.
const char *const kTransferColumns =
    "SELECT tqx_numord, tqx_fecord, tqx_plaord, tqx_codmer, tqx_valorx, tqx_codsec, tqx_codemi, tqx_valnom, "
    "tqx_rendim, CASE WHEN tqx_tiptra = 'V' THEN 'S' ELSE 'N' END AS tqx_trakav, tqx_fecven, tqx_codclb, tqx_ctacli, "
    "tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_codmib, tqx_tipord, tqx_estado, tqx_codtit, tqx_cserie, "
    "tqx_tipblo, tqx_codmie, tqx_modneg, tqx_codcas, tqx_c_dclb, tqx_c_mccb, tqx_c_dclc, tqx_c_acli, tqx_c_acod, "
    "tqx_c_atcu, tqx_codacb, tqx_bander, tqx_rentax, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_titref, "
    "NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, tqx_f_vent, tqx_tiptra, "
    "NULLIF(tqx_minneg, 0) AS tqx_minneg, NULLIF(tqx_mulneg, 0) AS tqx_mulneg, COALESCE(tqx_ctapro, 0) AS tqx_ctapro, "
    "tqx_plaliq FROM vqx_orden_p_ar ";

} // namespace

ListQuery transferListQuery(const LockScope &scope, bool all)
{
    ListQuery query{QString::fromLatin1(kTransferColumns), {}};
    // When all is true neither branch runs: the scope is ignored and nothing is bound.
    if (!all && scope.house()) {
        query.sql += QStringLiteral("WHERE tqx_codcas = ? ");
        query.values << scope.houseCode;
    } else if (!all) {
        query.sql += QStringLiteral("WHERE tqx_codmie = ? ");
        query.values << scope.operatorCode;
    }
    // The offer number settles the order of rows that share a date.
    query.sql += QStringLiteral("ORDER BY tqx_fecord, tqx_numord");
    return query;
}

ListQuery administrationListQuery(const LockScope &scope)
{
    ListQuery query{QString::fromLatin1(kColumns), {}};
    if (scope.house()) {
        query.sql += QStringLiteral("WHERE tqx_codcas = ? ");
        query.values << scope.houseCode;
    } else {
        // A setting other than "S" lands here without a call to valid(), so the list still shows
        // the user's own rows where the updates would refuse the scope.
        query.sql += QStringLiteral("WHERE tqx_codmie = ? ");
        query.values << scope.operatorCode;
    }
    query.sql += QStringLiteral("ORDER BY tqx_fecord, tqx_numord");
    return query;
}

} // namespace vaduru::prevoffer
