/*
 * Builds the SQL text and bound values for the auction window's reads; nothing is executed here,
 * and the functions keep no state. Market type "R" selects the repo views, and any other type the
 * combined primary and secondary ones. In the list and in-process statements, %1 is replaced by
 * the column text from housePart, which brings its own placeholders. Values are positional, so
 * their order has to match the question marks in the finished text. The window runs each query
 * through its connection and reads the columns by name, so renaming or dropping a column here
 * affects the code that fills the grid and panel.
 */
#include "auctions/auctionqueries.h"

#include "core/marketparameters.h"
#include "market/listqueries.h"

namespace vaduru::auctionqueries {

namespace {

// The comparison is exact, so an empty or lower-case type falls to the primary and secondary side.
bool isRepo(const QString &marketType)
{
    return marketType == QLatin1String("R");
}

// The house's marks come from its own rows; an auction it never marked shows both unmarked.
const char *const kPrimaryAndSecondaryList =
    "SELECT a.tqx_numsub, a.tqx_merkav, a.tqx_plaord, a.tqx_tn_sub, a.tqx_valorx, a.tqx_valnox, a.tqx_valnoy, "
    "a.tqx_precio, %1, a.tqx_codacc, a.tqx_codacv, a.tqx_codccc, a.tqx_codccv, a.tqx_tasvig, a.tqx_period, "
    "a.tqx_f_vent, a.tqx_minneg, a.tqx_mulneg, a.tqx_codmer, a.tqx_modneg, a.tqx_codacm, "
    "COALESCE(m.tqx_bander, 0) AS tqx_bander, COALESCE(m.tqx_bande2, 0) AS tqx_bande2, a.tqx_fecsub, "
    "a.tqx_codtit, a.tqx_cserie, a.tqx_numorc, a.tqx_fecorc, a.tqx_numorv, a.tqx_fecorv, a.tqx_t_indv, "
    "a.tqx_conamo, a.tqx_no_mul, a.tqx_valnom, a.tqx_estado, a.tqx_ctapro, "
    "b.tmv_tipope AS tqx_tipopc, c.tmv_tipope AS tqx_tipopv "
    "FROM vqx_subasta_o a "
    "LEFT JOIN vqx_agentes_cb b ON a.tqx_codacc = b.tmv_codacb "
    "LEFT JOIN vqx_agentes_cb c ON a.tqx_codacv = c.tmv_codacb "
    "LEFT JOIN tqx_subasta_marcas m ON m.tqx_numsub = a.tqx_numsub AND m.tqx_fecsub = a.tqx_fecsub "
    "AND m.tqx_codcas = ? "
    "ORDER BY a.tqx_numsub";

// Marks are joined on number and date together, so the same number on another date does not bring
// its marks along. The house placeholder in the join precedes the market code in WHERE, and the
// binding order depends on that.
const char *const kRepoList =
    "SELECT a.tqx_numsub, a.tqx_codmer, a.tqx_plaord, a.tqx_valorx, a.tqx_valnom, a.tqx_rendim, %1, "
    "a.tqx_codacc, a.tqx_codacv, a.tqx_codccc, a.tqx_codccv, a.tqx_tasvig, a.tqx_period, a.tqx_f_vent, "
    "a.tqx_minneg, a.tqx_mulneg, a.tqx_modneg, a.tqx_codacm, "
    "COALESCE(m.tqx_bander, 0) AS tqx_bander, COALESCE(m.tqx_bande2, 0) AS tqx_bande2, a.tqx_fecsub, "
    "a.tqx_codtit, a.tqx_cserie, a.tqx_numorc, a.tqx_fecorc, a.tqx_numorv, a.tqx_fecorv, a.tqx_t_indv, "
    "a.tqx_estado, a.tqx_ctapro, a.tqx_plaliq "
    "FROM vqx_subasta_r a "
    "LEFT JOIN tqx_subasta_marcas m ON m.tqx_numsub = a.tqx_numsub AND m.tqx_fecsub = a.tqx_fecsub "
    "AND m.tqx_codcas = ? "
    "WHERE a.tqx_codmer = ? ORDER BY a.tqx_numsub";

// There is no WHERE clause, so the placeholders come from %1 alone. The ordering matters because
// the window uses only the first row.
const char *const kPrimaryAndSecondaryInProcess =
    "SELECT tqx_numsub, tqx_fecsub, tqx_plaord, tqx_valorx, tqx_valnom, tqx_precio, tqx_codtit, tqx_cserie, %1, "
    "tqx_codmer, tqx_modneg, tqx_t_indv, tqx_no_mul, tqx_conamo, tqx_tn_sub, tqx_partio, tqx_monpar, "
    "tqx_monacu, tqx_monnue, tqx_posini, tqx_posult, tqx_phacia, tqx_estado, tqx_codccc, tqx_codccv, "
    "tqx_codcca, tqx_codccp, tqx_codccm, tqx_codmim, tqx_codmia, tqx_codmip, tqx_numpar, tqx_numpuj, "
    "tqx_mulneg, tqx_minneg, tqx_partir FROM vqx_estado_o ORDER BY tqx_numsub";

// Unlike its counterpart, this one filters by market code and supplies tqx_rendim and tqx_plaliq,
// but not tqx_precio, tqx_no_mul, tqx_conamo or tqx_tn_sub. The panel must not read those for
// repo.
const char *const kRepoInProcess =
    "SELECT tqx_numsub, tqx_fecsub, tqx_plaord, tqx_valorx, tqx_valnom, tqx_rendim, tqx_codtit, tqx_cserie, %1, "
    "tqx_codmer, tqx_modneg, tqx_t_indv, tqx_partio, tqx_monpar, tqx_monacu, tqx_monnue, tqx_posini, "
    "tqx_posult, tqx_phacia, tqx_estado, tqx_codccc, tqx_codccv, tqx_codcca, tqx_codccp, tqx_codccm, "
    "tqx_codmim, tqx_codmia, tqx_codmip, tqx_numpar, tqx_numpuj, tqx_mulneg, tqx_minneg, tqx_partir, "
    "tqx_plaliq FROM vqx_estado_r WHERE tqx_codmer = ? ORDER BY tqx_numsub";

} // namespace

BoardQuery SelectSubastas(const QString &marketType, const QString &house, int repoSession)
{
    const bool repo = isRepo(marketType);
    BoardQuery query;
    query.sql = QString::fromLatin1(repo ? kRepoList : kPrimaryAndSecondaryList)
                    .arg(housePart(QStringLiteral("a.tqx_codccc"), QStringLiteral("a.tqx_codccv")));
    // The first four houses serve the placeholders inside housePart and the fifth the join on the
    // marks table. Changing either text means changing this count.
    query.values << house << house << house << house << house;
    // Bound last because its placeholder stands at the end of the repo text; repoSession has no
    // effect for other markets.
    if (repo)
        query.values << repoMarketCode(repoSession);
    return query;
}

BoardQuery SelectEstadoSubasta(const QString &marketType, const QString &house, int repoSession)
{
    const bool repo = isRepo(marketType);
    BoardQuery query;
    query.sql = QString::fromLatin1(repo ? kRepoInProcess : kPrimaryAndSecondaryInProcess)
                    .arg(housePart(QStringLiteral("tqx_subccc"), QStringLiteral("tqx_subccv")));
    // One house fewer than in SelectSubastas, as this statement has no join on the marks.
    query.values << house << house << house << house;
    if (repo)
        query.values << repoMarketCode(repoSession);
    return query;
}

BoardQuery SelectTituloEsp(const QString &codtit, const QString &cserie)
{
    // Only rows in state 'A' match, so an issue in another state looks the same to the caller as
    // one that does not exist.
    return {QStringLiteral("SELECT tqx_coloca, tqx_tipren, tqx_especi FROM vqx_tit_esp "
                           "WHERE tqx_codtit = ? AND tqx_cserie = ? AND tqx_estado = 'A'"),
            {codtit, cserie}};
}

BoardQuery SelectPartir(const QString &marketType, qint64 numsub, const QDate &fecsub, const QString &house)
{
    // The function name is put into the text because a name cannot be bound; it is one of two
    // fixed literals, never input.
    const QString function =
        isRepo(marketType) ? QStringLiteral("fqx_cuenta_particion") : QStringLiteral("fqx_cuenta_particion2");
    // The date travels as text with padded day and month and a four-digit year, ten characters
    // that just fill VARCHAR(10). The alias Numero is the name HayParticion reads.
    return {QStringLiteral("SELECT %1(CAST(? AS INTEGER), CAST(? AS VARCHAR(10)), CAST(? AS VARCHAR(5))) AS Numero "
                           "FROM dual")
                .arg(function),
            {numsub, fecsub.toString(QStringLiteral("dd/MM/yyyy")), house}};
}

// Reads the time from the database instead of the terminal's clock. It binds no values, and the
// result is found under the alias ahora.
BoardQuery serverClock()
{
    return {QStringLiteral("SELECT fqx_ahora() AS ahora FROM dual"), {}};
}

} // namespace vaduru::auctionqueries
