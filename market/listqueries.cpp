/*
 * Builds the SQL text and bound values for two lists: the offers near auction and the day's closed
 * operations. Each query starts from fixed text, takes in computed columns that depend on the
 * house, and for closed operations gains optional conditions before its ordering. Placeholders are
 * positional, so values must be appended in the order their question marks appear in the finished
 * text. What a user may not see is turned into Null inside the SELECT itself.
 */
#include "market/listqueries.h"

#include "core/marketparameters.h"

namespace vaduru {

// The test for both sides must come first, or an operation the house has on both sides would match
// the buyer's branch and read "C". With no ELSE, a row where the house has neither side gives
// Null. All four placeholders take the same house, so only their count matters to the caller.
QString housePart(const QString &buyer, const QString &seller)
{
    return QStringLiteral(
               "CASE WHEN %1 = ? AND %2 = ? THEN '*' WHEN %1 = ? THEN 'C' WHEN %2 = ? THEN 'V' END AS PROPIE")
        .arg(buyer, seller);
}

namespace {

// Left joins keep an offer whose buyer or seller agent is Null or unknown; its operator type is
// then Null.
const char *const kPrimaryAndSecondaryNearAuction =
    "SELECT a.tqx_numsub, a.tqx_merkav, a.tqx_plaord, a.tqx_tn_sub, a.tqx_valorx, a.tqx_valnox, a.tqx_valnoy, "
    "a.tqx_precio, %1, a.tqx_codacc, a.tqx_codacv, a.tqx_codccc, a.tqx_codccv, a.tqx_tasvig, a.tqx_period, "
    "a.tqx_f_vent, a.tqx_minneg, a.tqx_mulneg, a.tqx_codmer, a.tqx_modneg, a.tqx_ctapro, "
    "b.tmv_tipope AS tqx_tipopc, c.tmv_tipope AS tqx_tipopv "
    "FROM vqx_orden_subao a "
    "LEFT JOIN vqx_agentes_cb b ON a.tqx_codacc = b.tmv_codacb "
    "LEFT JOIN vqx_agentes_cb c ON a.tqx_codacv = c.tmv_codacb "
    "ORDER BY a.tqx_numsub";

const char *const kRepoNearAuction =
    "SELECT tqx_numsub, tqx_codmer, tqx_plaord, tqx_valorx, tqx_valnom, tqx_rendim, %1, tqx_codacc, tqx_codacv, "
    "tqx_codccc, tqx_codccv, tqx_tasvig, tqx_period, tqx_f_vent, tqx_minneg, tqx_mulneg, tqx_modneg, tqx_ctapro, "
    "tqx_plaliq FROM vqx_orden_subar WHERE tqx_codmer = ? ORDER BY tqx_numsub";

// The masked columns 13 to 16, the sub-agents 21, 22 and the won/lost code 23, each bound to
// the house where it reads it.
struct Masked {
    QString sql;
    QVariantList values;
    // Keeps text and values in step: houseBindings must equal the number of question marks in
    // expression, or each later value shifts to the wrong placeholder.
    void add(const QString &expression, int houseBindings, const QString &house)
    {
        sql += expression;
        for (int i = 0; i < houseBindings; ++i)
            values << house;
    }
};

// Both branches must give the same eleven columns in the same order, since the surrounding SELECT
// is shared; the monitor's binds nothing, the other sixteen values. In the won/lost code P marks a
// side the house entered for another house, G a side of its own entered by another. For house 12,
// a seller side entered by 12 with side house 7 gives "PV", even if the buyer side would give
// "GC".
Masked MarcarOperaciones(const ClosedFilters &filters)
{
    Masked masked;
    if (filters.module == QLatin1String("M")) {
        // A monitor sees every user; a side entered through another house hides its client.
        masked.add(QStringLiteral("CASE WHEN a.tqx_subccc = a.tqx_codccc THEN a.tqx_codtcc END AS TQX_CODTCC, "
                                  "CASE WHEN a.tqx_subccv = a.tqx_codccv THEN a.tqx_codtcv END AS TQX_CODTCV, "
                                  "a.TQX_CODMIC, a.TQX_CODMIV, a.TQX_CODCCC, a.TQX_CODCCV, a.TQX_SUBCCC, "
                                  "a.TQX_SUBCCV, a.TQX_SUBACC, a.TQX_SUBACV, a.TQX_GANPER, "),
                   0, filters.house);
        return masked;
    }
    const QString &h = filters.house;
    masked.add(QStringLiteral("CASE WHEN a.tqx_subccc = ? THEN a.tqx_codtcc END AS TQX_CODTCC, "
                              "CASE WHEN a.tqx_subccv = ? THEN a.tqx_codtcv END AS TQX_CODTCV, "),
               2, h);
    // The side's own house is tested first, so a house that both entered the side and owns it sees
    // the user, not the sub-agent.
    masked.add(QStringLiteral("CASE WHEN a.tqx_codccc = ? THEN a.tqx_codmic WHEN a.tqx_subccc = ? THEN a.tqx_subacc "
                              "END AS TQX_CODMIC, "
                              "CASE WHEN a.tqx_codccv = ? THEN a.tqx_codmiv WHEN a.tqx_subccv = ? THEN a.tqx_subacv "
                              "END AS TQX_CODMIV, "),
               4, h);
    masked.add(QStringLiteral("a.TQX_CODCCC, a.TQX_CODCCV, a.TQX_SUBCCC, a.TQX_SUBCCV, "
                              "CASE WHEN a.tqx_subccc = ? THEN a.tqx_subacc END AS TQX_SUBACC, "
                              "CASE WHEN a.tqx_subccv = ? THEN a.tqx_subacv END AS TQX_SUBACV, "),
               2, h);
    // The seller's code stands over the buyer's.
    masked.add(QStringLiteral("CASE WHEN a.tqx_subccv = ? AND a.tqx_codccv <> ? THEN 'PV' "
                              "WHEN a.tqx_subccv <> ? AND a.tqx_codccv = ? THEN 'GV' "
                              "WHEN a.tqx_subccc = ? AND a.tqx_codccc <> ? THEN 'PC' "
                              "WHEN a.tqx_subccc <> ? AND a.tqx_codccc = ? THEN 'GC' END AS TQX_GANPER, "),
               8, h);
    return masked;
}

} // namespace

BoardQuery nearAuctionQuery(const QString &marketType, const QString &house, int repoSession)
{
    BoardQuery query;
    const bool repo = marketType == QLatin1String("R");
    query.sql = QString::fromLatin1(repo ? kRepoNearAuction : kPrimaryAndSecondaryNearAuction)
                    .arg(repo ? housePart(QStringLiteral("tqx_codccc"), QStringLiteral("tqx_codccv"))
                              : housePart(QStringLiteral("a.tqx_codccc"), QStringLiteral("a.tqx_codccv")));
    // The four PROPIE placeholders stand in the select list, ahead of the repo WHERE, so the house
    // goes in before the market code.
    query.values << house << house << house << house;
    if (repo)
        query.values << repoMarketCode(repoSession);
    return query;
}

bool mayChooseHouseScope(const QString &module, const QString &access)
{
    return access != QLatin1String("O") && module != QLatin1String("M");
}

BoardQuery closedOperationsQuery(const ClosedFilters &filters)
{
    const Masked masked = MarcarOperaciones(filters);
    BoardQuery query;
    // Term days and yield are filled for repo rows only and price for the others only, whichever
    // case the market code has. The text ends inside a WHERE clause, so each later filter can
    // simply add an AND.
    query.sql =
        QStringLiteral("SELECT a.TQX_NUMOPC, a.TQX_MERKAV, a.TQX_MODKAV, a.TQX_PLAOPE, "
                       "CASE WHEN UPPER(a.tqx_codmer) = 'R' THEN a.tqx_diaope END AS TQX_DIAOPE, a.TQX_CODMER, "
                       "a.TQX_CODTIT, a.TQX_CSERIE, a.TQX_VALNOX, a.TQX_VALNOY, "
                       "CASE WHEN UPPER(a.tqx_codmer) = 'R' THEN a.tqx_renbto END AS TQX_RENBTO, "
                       "CASE WHEN UPPER(a.tqx_codmer) = 'R' THEN NULL ELSE a.tqx_precio END AS TQX_PRECIO, ") +
        masked.sql +
        QStringLiteral("(SELECT b.tmv_tipope FROM vqx_agentes_cb b WHERE b.tmv_codacb = a.tqx_codmic) TQX_TIPOPC, "
                       "(SELECT c.tmv_tipope FROM vqx_agentes_cb c WHERE c.tmv_codacb = a.tqx_codmiv) TQX_TIPOPV "
                       "FROM vqx_cerradas a WHERE a.tqx_fecopc = fqx_hoy() ");
    // The masked columns' placeholders precede those of the filters, so their values open the
    // list.
    query.values = masked.values;
    const QString &market = filters.marketFilter;
    if (market == QLatin1String("r")) {
        // Both repo sessions, in either scope.
        query.sql += QStringLiteral("AND a.tqx_codmer IN (?, ?) ");
        query.values << QStringLiteral("r") << QStringLiteral("R");
    } else if (market == QLatin1String("p") || market == QLatin1String("s")) {
        // Each market goes by two codes, a letter and a digit: "p" also takes "1", "s" also takes
        // "2". Another filter value, such as "t", adds no condition.
        query.sql += QStringLiteral("AND a.tqx_codmer IN (?, ?) ");
        query.values << market << (market == QLatin1String("p") ? QStringLiteral("1") : QStringLiteral("2"));
    }
    // An own-house setting counts only for a user who may choose; for a monitor or access "O" it
    // is ignored and all houses are listed.
    if (mayChooseHouseScope(filters.module, filters.access) && filters.houseFilter == 1) {
        query.sql += QStringLiteral("AND (a.tqx_codccc = ? OR a.tqx_codccv = ?) ");
        query.values << filters.house << filters.house;
    }
    query.sql += QStringLiteral("ORDER BY a.tqx_numopc DESC");
    return query;
}

} // namespace vaduru
