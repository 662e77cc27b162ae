#include "market/boardquery.h"

#include "core/marketparameters.h"

namespace vaduru {

namespace {

// Rows sort as the exchange's database always sorted them: empty values after the others in an
// ascending key, before them in a descending one, on every backend.

// Each field's position is read by the row formats and the hand-off: the order binds. Each side's
// operator type is fqx_tipo_ope of the side's price, which the view looks up as part of the query.
const char *const kOperatorColumns =
    "SELECT TQX_CODMER, TQX_PLAORD, TQX_VALORX, TQX_TN_ORD, TQX_MODNEG, TQX_CANORC, TQX_VALNOC, "
    "CASE WHEN TQX_CODMER = 's' AND COALESCE(TQX_CANORC, 1) <> 1 THEN FQX_AJUSTE_TOTAL(TQX_VALORX, TQX_MONTOC) "
    "ELSE TQX_MONTOC END AS TQX_MONTOC, "
    "CASE WHEN TQX_PRECIC = 0 THEN NULL ELSE TQX_PRECIC END AS TQX_PRECOM, TQX_PRECIV AS TQX_PREVEN, "
    "CASE WHEN TQX_CODMER = 's' AND COALESCE(TQX_CANORV, 1) <> 1 THEN FQX_AJUSTE_TOTAL(TQX_VALORX, TQX_MONTOV) "
    "ELSE TQX_MONTOV END AS TQX_MONTOV, "
    "TQX_VALNOV, TQX_CANORV, TQX_NUMORC, TQX_FECORC, TQX_NUMORV, TQX_FECORV, TQX_F_VENT, "
    "CAST(NULL AS VARCHAR(1)) AS L1, CAST(NULL AS VARCHAR(1)) AS L2, TQX_TASVIG, TQX_PERIOD, TQX_MERKAV, "
    "COALESCE(TQX_T_INDV, 0) AS TQX_T_INDV, COALESCE(TQX_NO_MUL, 0) AS TQX_NO_MUL, "
    "COALESCE(TQX_CTAPRC, 0) AS TQX_CTAPRC, COALESCE(TQX_CTAPRV, 0) AS TQX_CTAPRV, "
    "TQX_TIPOPV, TQX_TIPOPC "
    "FROM VQX_ORDENES_CV WHERE TQX_CODMER NOT IN ('r', 'R') ";

// Each side's agent is joined on its own, so that a pair of orders of two agents stays one row
// and a row whose agent is unknown stays on the board.
const char *const kAdministratorColumns =
    "SELECT a.TQX_CODMER, a.TQX_PLAORD, a.TQX_VALORX, a.TQX_TN_ORD, a.TQX_MODNEG, a.TQX_CODACC, a.TQX_VALNOC, "
    "a.TQX_MONTOC, CASE WHEN a.TQX_PRECIC = 0 THEN NULL ELSE a.TQX_PRECIC END AS TQX_PRECOM, "
    "a.TQX_PRECIV AS TQX_PREVEN, a.TQX_MONTOV, a.TQX_VALNOV, a.TQX_CODACV, a.TQX_NUMORC, a.TQX_FECORC, "
    "a.TQX_NUMORV, a.TQX_FECORV, a.TQX_F_VENT, CAST(NULL AS VARCHAR(1)) AS L1, CAST(NULL AS VARCHAR(1)) AS L2, "
    "a.TQX_TASVIG, a.TQX_PERIOD, a.TQX_MERKAV, COALESCE(a.TQX_T_INDV, 0) AS TQX_T_INDV, "
    "COALESCE(a.TQX_NO_MUL, 0) AS TQX_NO_MUL, COALESCE(a.TQX_CTAPRC, 0) AS TQX_CTAPRC, "
    "COALESCE(a.TQX_CTAPRV, 0) AS TQX_CTAPRV, "
    "CASE WHEN a.TQX_CODACV IS NULL THEN NULL ELSE v.TMV_TIPOPE END AS TQX_TIPOPV, "
    "CASE WHEN a.TQX_CODACC IS NULL THEN NULL ELSE c.TMV_TIPOPE END AS TQX_TIPOPC "
    "FROM VQX_ORDEN_ADM a "
    "LEFT JOIN VQX_AGENTES_CB v ON v.TMV_CODACB = a.TQX_CODACV "
    "LEFT JOIN VQX_AGENTES_CB c ON c.TMV_CODACB = a.TQX_CODACC "
    "WHERE a.TQX_CODMER NOT IN ('r', 'R') ";

// Two rows the keys leave tied differ only in the case of their modality (the buy-only levels of
// "N" and "n" at one price): the modality itself keeps them in the order the book's levels come in,
// whatever order the database happens to read its rows in.
const char *const kOrdering =
    "ORDER BY tqx_rentax NULLS LAST, tqx_valorx NULLS LAST, tqx_plaord NULLS LAST, tqx_codmer NULLS LAST, "
    "UPPER(tqx_modneg) NULLS LAST, tqx_tn_ord NULLS LAST, tqx_preciv NULLS LAST, tqx_precic DESC NULLS FIRST, "
    "tqx_fecorv NULLS LAST, tqx_numorv NULLS LAST, tqx_modneg";

const char *const kRepoOperatorColumns =
    "SELECT tqx_codmer, tqx_modneg, tqx_valorx, tqx_canorc, tqx_valnoc, tqx_rendic AS TQX_RENCOM, "
    "CASE WHEN tqx_valnoc IS NULL THEN NULL ELSE tqx_plaorc END AS TQX_PLACOM, "
    "CASE WHEN tqx_valnov IS NULL THEN NULL ELSE tqx_plaorv END AS TQX_PLAVEN, "
    "CASE WHEN tqx_rendiv = 0 THEN NULL ELSE tqx_rendiv END AS TQX_RENVEN, "
    "tqx_valnov, tqx_canorv, COALESCE(tqx_t_indv, 0) AS TQX_T_INDV, "
    "CAST(NULL AS VARCHAR(1)) AS L1, CAST(NULL AS VARCHAR(1)) AS L2, tqx_rentax, "
    "COALESCE(tqx_ctaprc, 0) AS TQX_CTAPRC, COALESCE(tqx_ctaprv, 0) AS TQX_CTAPRV, "
    "CASE WHEN tqx_valnoc IS NULL THEN NULL ELSE tqx_plalic END AS TQX_PLALIC, "
    "CASE WHEN tqx_valnov IS NULL THEN NULL ELSE tqx_plaliv END AS TQX_PLALIV "
    "FROM VQX_ORDEN_COVT WHERE TQX_CODMER = ? ";

const char *const kRepoAdministratorColumns =
    "SELECT tqx_codmer, tqx_modneg, tqx_valorx, tqx_codacc, tqx_valnoc, tqx_rendic AS TQX_RENCOM, "
    "CASE WHEN tqx_valnoc IS NULL THEN NULL ELSE tqx_plaorc END AS TQX_PLACOM, "
    "CASE WHEN tqx_valnov IS NULL THEN NULL ELSE tqx_plaorv END AS TQX_PLAVEN, "
    "CASE WHEN tqx_rendiv = 0 THEN NULL ELSE tqx_rendiv END AS TQX_RENVEN, "
    "tqx_valnov, tqx_codacv, COALESCE(tqx_t_indv, 0) AS TQX_T_INDV, "
    "CAST(NULL AS VARCHAR(1)) AS L1, CAST(NULL AS VARCHAR(1)) AS L2, tqx_fecorv, tqx_numorv AS TQX_NUMVEN, "
    "tqx_fecorc, tqx_numorc AS TQX_NUMCOM, tqx_rentax, "
    "COALESCE(tqx_ctaprc, 0) AS TQX_CTAPRC, COALESCE(tqx_ctaprv, 0) AS TQX_CTAPRV, "
    "CASE WHEN tqx_valnoc IS NULL THEN NULL ELSE tqx_plalic END AS TQX_PLALIC, "
    "CASE WHEN tqx_valnov IS NULL THEN NULL ELSE tqx_plaliv END AS TQX_PLALIV "
    "FROM VQX_ORDEN_MCMV WHERE TQX_CODMER = ? ";

const char *const kRepoOrdering =
    "ORDER BY tqx_plaorv NULLS LAST, tqx_plaorc NULLS LAST, tqx_valorx NULLS LAST, tqx_rendiv DESC NULLS FIRST, "
    "tqx_rendic NULLS LAST";

// The filters of both families; the administrator's primary and secondary query names its view.
void appendFilters(BoardQuery &query, const BoardFilters &filters, const QString &prefix)
{
    auto add = [&](const char *condition, const QVariant &value) {
        query.sql += QStringLiteral("AND %1%2 ").arg(prefix, QString::fromLatin1(condition));
        query.values << value;
    };
    if (filters.incomeType == 1)
        add("tqx_rentax = ?", QStringLiteral("F"));
    else if (filters.incomeType == 2)
        add("tqx_rentax = ?", QStringLiteral("V"));
    if (filters.titleType == 1)
        add("tqx_codsec = ?", QStringLiteral("PC"));
    else if (filters.titleType == 2)
        add("tqx_codsec = ?", QStringLiteral("P"));
    if (filters.issuer > 0)
        add("tqx_codemi = ?", filters.issuer);
}

} // namespace

BoardQuery boardQuery(const BoardFilters &filters)
{
    BoardQuery query;
    const bool operatorView = filters.module == QLatin1String("O");
    if (filters.marketType == QLatin1String("R")) {
        query.sql = QString::fromLatin1(operatorView ? kRepoOperatorColumns : kRepoAdministratorColumns);
        query.values << repoMarketCode(filters.session);
        appendFilters(query, filters, QString());
        query.sql += QString::fromLatin1(kRepoOrdering);
        if (!operatorView)
            query.sql += QStringLiteral(", tqx_numorv NULLS LAST, tqx_numorc NULLS LAST");
        return query;
    }
    const QString prefix = operatorView ? QString() : QStringLiteral("a.");
    query.sql = QString::fromLatin1(operatorView ? kOperatorColumns : kAdministratorColumns);
    if (filters.market == 1) {
        query.sql += QStringLiteral("AND %1tqx_codmer IN (?, ?) ").arg(prefix);
        query.values << QStringLiteral("p") << QStringLiteral("1");
    } else if (filters.market == 2) {
        query.sql += QStringLiteral("AND %1tqx_codmer IN (?, ?) ").arg(prefix);
        query.values << QStringLiteral("s") << QStringLiteral("2");
    }
    appendFilters(query, filters, prefix);
    query.sql += QString::fromLatin1(kOrdering);
    return query;
}

QList<QStringList> boardRowKeys()
{
    const auto fields = [](std::initializer_list<const char *> names) {
        QStringList list;
        for (const char *name : names)
            list << QString::fromLatin1(name);
        return list;
    };
    return {fields({"tqx_codmer", "tqx_plaord", "tqx_valorx", "tqx_tn_ord", "tqx_modneg", "tqx_numorc", "tqx_fecorc",
                    "tqx_numorv", "tqx_fecorv"}),
            fields({"tqx_codmer", "tqx_modneg", "tqx_valorx", "tqx_numcom", "tqx_fecorc", "tqx_numven", "tqx_fecorv"}),
            fields({"tqx_codmer", "tqx_plaord", "tqx_valorx", "tqx_tn_ord", "tqx_modneg"}),
            fields({"tqx_codmer", "tqx_modneg", "tqx_valorx"})};
}

BoardQuery pendingOrderQuery(qint32 numord, const QDate &fecord)
{
    return {QStringLiteral("SELECT tqx_codccp, tqx_op_esp, tqx_conamo, tqx_codclb FROM tqx_ordenes "
                           "WHERE tqx_estado = 'P' AND tqx_numord = ? AND tqx_fecord = ?"),
            {numord, fecord}};
}

} // namespace vaduru
