/*
 * Builds the statement for the offer list in steps: the market family picks one of two fixed
 * select texts, then the house condition and the ordering are appended. The placeholders are
 * positional, so the values must be added in the order in which their question marks appear in the
 * text: side, market code for repo, house. A new condition therefore needs its text and its value
 * added at the same step.
 */
#include "offers/offeradminqueries.h"

namespace vaduru::offeradmin {

namespace {

// The select list keeps the order the window reads its rows by: market 1, owner 10, house 24,
// modality 26, all-or-none 31 and own account 43 (repo: own account 33).
const char *const kPrimarySecondary =
    "SELECT tqx_codmer, tqx_plaord, tqx_valorx, tqx_numord, tqx_fecord, tqx_codsec, tqx_merkav, tqx_valnoy, "
    "tqx_precio, tqx_codmie, tqx_tipord, tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, "
    "tqx_fecven, tqx_estado, tqx_codtit, tqx_cserie, tqx_valnop, tqx_valnod, tqx_codccm, tqx_codacb, tqx_modneg, "
    "tqx_codccp, tqx_conamo, COALESCE(tqx_no_mul, 0) AS tqx_no_mul, tqx_op_esp, tqx_tn_ord, tqx_op_int, tqx_numref, "
    "NULLIF(tqx_valnox, 0) AS tqx_valnox, COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_titref, "
    "NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, tqx_f_vent, "
    "NULLIF(tqx_minneg, 0) AS tqx_minneg, NULLIF(tqx_mulneg, 0) AS tqx_mulneg, "
    "CASE WHEN tqx_tn_ord = 1 THEN tqx_tipord END AS tqx_tn_sub, COALESCE(tqx_ctapro, 0) AS tqx_ctapro "
    "FROM vqx_orden_ao WHERE tqx_estado = 'P' AND tqx_modneg IN ('N', 'n', 'R', 'r') AND tqx_tipord = ? ";

// Pending offers only, as the other list: a traded or withdrawn repo offer is not administered.
const char *const kRepo =
    "SELECT tqx_codmer, tqx_plaord, tqx_valorx, tqx_numord, tqx_fecord, tqx_codsec, "
    "COALESCE(tqx_t_indv, 0) AS tqx_t_indv, tqx_valnop AS tqx_valnom, tqx_rendim, tqx_codmie, tqx_tipord, "
    "tqx_codclb, tqx_ctacli, tqx_ctacod, tqx_ctatcu, tqx_comccb, tqx_codclc, tqx_fecven, tqx_estado, tqx_codtit, "
    "tqx_cserie, tqx_valnop, tqx_valnod, tqx_codccm, tqx_codacb, tqx_modneg, tqx_titref, "
    "NULLIF(tqx_tasvig, 0) AS tqx_tasvig, NULLIF(tqx_period, '0') AS tqx_period, tqx_f_vent, "
    "NULLIF(tqx_minneg, 0) AS tqx_minneg, NULLIF(tqx_mulneg, 0) AS tqx_mulneg, COALESCE(tqx_ctapro, 0) AS tqx_ctapro, "
    "tqx_plaliq FROM vqx_orden_ar WHERE tqx_estado = 'P' AND tqx_tipord = ? AND tqx_codmer = ? ";

} // namespace

ListQuery offerListQuery(const QString &marketFamily, const QString &side, const QString &modulo, const QString &house,
                         int sessionNumber)
{
    const bool repo = marketFamily == QLatin1String("R");
    ListQuery query{QString::fromLatin1(repo ? kRepo : kPrimarySecondary), {}};
    // Both selects take the side as their first placeholder. The comparison is exact, so "C" binds
    // "C", while "V", "c" or an empty side binds "V".
    query.values << (side == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("V"));
    // Only the repo text has a second placeholder before the house; binding this value for the
    // other text would shift the house out of its place.
    if (repo)
        query.values << (sessionNumber == 1 ? QStringLiteral("r") : QStringLiteral("R"));
    // Added for an empty or unknown module too, so the list is narrowed unless the module is
    // exactly "M".
    if (modulo != QLatin1String("M")) {
        query.sql += QStringLiteral("AND tqx_codccm = ? ");
        query.values << house;
    }
    // The number settles the order of offers that share a date. Each piece before it ends in a
    // space, which keeps the joined words apart.
    query.sql += QStringLiteral("ORDER BY tqx_fecord, tqx_numord");
    return query;
}

} // namespace vaduru::offeradmin
