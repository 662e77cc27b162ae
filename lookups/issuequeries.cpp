/*
 * Builds the SQL text and bound values for the issue list, the issue detail and the period
 * description; nothing is executed here. The list query gathers its conditions from a search part
 * and a market part and joins them with AND. The detail query picks one of four builders by mode
 * and market, and these share column fragments so that their rows carry the same common names.
 * Placeholders are positional, so each value must be appended in the order of its question mark in
 * the text.
 */
#include "lookups/issuequeries.h"

#include <QStringList>

namespace vaduru {

namespace {

// Title code and series joined into one key. It needs the alias t, so the detail queries, which
// read a single view without an alias, spell out their own.
const QString kIssueKey = QStringLiteral("t.tqx_codtit || t.tqx_cserie");

// Foreign issues stay out unless both enablements allow them.
void excludeForeign(QStringList &conditions, const QString &first, const QString &second)
{
    // One "N" in either flag is enough to add the condition. COALESCE keeps issues whose
    // tqx_coloca is null, since a bare NULL <> 'I' is not true and would drop them.
    if (first == QLatin1String("N") || second == QLatin1String("N"))
        conditions << QStringLiteral("COALESCE(t.tqx_coloca, ' ') <> 'I'");
}

bool isPrimary(const QString &codmer)
{
    return codmer == QLatin1String("p") || codmer == QLatin1String("1");
}

// Appends conditions and values in step. Repo and secondary lists return early; only the primary
// market reaches the modality and house conditions at the end.
void marketConditions(const IssueListContext &context, QStringList &conditions, QVariantList &values)
{
    if (context.repo) {
        // Type 'V' is shut out unless repAcc is "S", which admits it in three categories. Without
        // "S", an Equity search on a repo list asks for both = 'V' and <> 'V' and so finds
        // nothing.
        conditions << (context.repAcc == QLatin1String("S")
                           ? QStringLiteral("(t.tqx_tipren <> 'V' OR t.tqx_codcat IN ('012', '013', '014'))")
                           : QStringLiteral("t.tqx_tipren <> 'V'"));
        excludeForeign(conditions, context.titex2, context.titex1);
        return;
    }
    if (!isPrimary(context.codmer)) {
        // The parentheses keep the OR from splitting the AND chain that the conditions are later
        // joined into.
        conditions << QStringLiteral("(t.tqx_f_emis < ? OR t.tqx_f_emis IS NULL)");
        values << context.today;
        excludeForeign(conditions, context.titex2, context.titex1);
        return;
    }
    // An administrator sees issues with tqx_f_colo before today, anyone else those of exactly
    // today. The foreign check also switches here to the list's own cotiex and catiex.
    if (context.administrator) {
        conditions << QStringLiteral("t.tqx_modneg IN ('N', 'R')") << QStringLiteral("t.tqx_f_colo < ?");
        values << context.today;
        excludeForeign(conditions, context.cotiex, context.catiex);
    } else {
        conditions << QStringLiteral("t.tqx_f_colo = ?");
        values << context.today;
        excludeForeign(conditions, context.titex2, context.titex1);
    }
    // For an administrator this adds to the IN ('N', 'R') above, so any other modneg gives an
    // empty list.
    conditions << QStringLiteral("t.tqx_modneg = ?") << QStringLiteral("t.tqx_colcas = ?");
    values << context.modneg.toUpper() << (context.administrator ? context.codccm : context.house);
}

void searchCondition(IssueSearch search, const QString &text, QStringList &conditions, QVariantList &values)
{
    const QString contains = QLatin1Char('%') + text + QLatin1Char('%');
    switch (search) {
    case IssueSearch::Issuer:
        // The code is compared as text, so a typed name never has to convert to a number. This
        // condition replaces the key search and needs the alias m, joined by issueListQuery for
        // this search only.
        conditions << QStringLiteral("(m.tmv_nomemi LIKE ? OR CAST(m.tmv_codemi AS VARCHAR(12)) = ?)");
        values << contains << text;
        return;
    case IssueSearch::FixedIncome: conditions << QStringLiteral("t.tqx_tipren <> 'V'"); break;
    case IssueSearch::Equity: conditions << QStringLiteral("t.tqx_tipren = 'V'"); break;
    case IssueSearch::IssueKey: break;
    }
    // The two income searches fall through to here as well: "ab" typed under Equity gives
    // tqx_tipren = 'V' and a key LIKE '%AB%'.
    conditions << kIssueKey + QStringLiteral(" LIKE ?");
    values << contains;
}

} // namespace

LookupQuery issueListQuery(const IssueListContext &context, IssueSearch search, const QString &text)
{
    const QString multiple = context.repo ? QStringLiteral("tqx_mulneg") : QStringLiteral("tqx_mulkav");
    const QString minimum = context.repo ? QStringLiteral("tqx_minneg") : QStringLiteral("tqx_minkav");
    // The left join keeps issues that have no row in the consolidated view, with null multiple and
    // minimum. Both views' columns come out under the same aliases, so the reader needs no market
    // distinction.
    QString sql = QStringLiteral("SELECT %1 AS emision, t.tqx_f_vent, NULLIF(c.%2, 0) AS tqx_mulkav, "
                                 "NULLIF(c.%3, 0) AS tqx_minkav FROM vqx_tit_esp t "
                                 "LEFT JOIN %4 c ON c.tqx_codtit = t.tqx_codtit AND c.tqx_cserie = t.tqx_cserie")
                      .arg(kIssueKey, multiple, minimum,
                           context.repo ? QStringLiteral("vqx_consolinfo") : QStringLiteral("vqx_consolinf2"));
    if (search == IssueSearch::Issuer)
        sql += QStringLiteral(" LEFT JOIN tmv_emisores m ON m.tmv_codemi = t.tqx_codemi");

    QStringList conditions{QStringLiteral("t.tqx_estado = 'A'"),
                           QStringLiteral("NOT EXISTS (SELECT 1 FROM tqx_emision_blq b WHERE b.tqx_valorx = ") +
                               kIssueKey + QLatin1Char(')')};
    QVariantList values;
    searchCondition(search, text.toUpper(), conditions, values);
    marketConditions(context, conditions, values);
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) +
           QStringLiteral(" ORDER BY t.tqx_codtit, t.tqx_cserie");
    return {sql, values};
}

bool detailByOrderNumber(const IssueDetailKeys &keys)
{
    return keys.MODNEG.toUpper() == QLatin1String("R") || isPrimary(keys.CODMER);
}

namespace {

// The columns every mode reads, from a view whose minimum and multiple are named so.
QString commonColumns(const QString &key, const QString &minimum, const QString &multiple)
{
    return QStringLiteral("%1 AS TQX_VALORX, NULLIF(%2, 0) AS TQX_MINNEG, NULLIF(%3, 0) AS TQX_MULNEG, ")
               .arg(key, minimum, multiple) +
           QStringLiteral("tqx_f_vent AS TQX_F_VENT, NULLIF(tqx_tasvig, 0) AS tqx_tasvig, "
                          "NULLIF(tqx_period, '0') AS tqx_period, tqx_fecpam, tqx_rentax");
}

// Starts with a comma because it is appended straight after the common columns.
const QString kOrderPrices =
    QStringLiteral(", tqx_t_indv AS TQX_T_INDV, tqx_prcref, tqx_prcbas, COALESCE(tqx_conamo, '0') AS tqx_conamo");

LookupQuery byOrderNumber(const IssueDetailKeys &keys)
{
    // The concatenation binds tighter than the conditional, so the price columns belong to the
    // non-repo text only. The %1 is filled with the common columns below.
    const QString select =
        keys.repo ? QStringLiteral("SELECT DISTINCT %1, tqx_t_indv AS TQX_T_INDV FROM vqx_detalle_mr")
                  : QStringLiteral("SELECT DISTINCT %1") + kOrderPrices + QStringLiteral(" FROM vqx_detalle_mo");
    return {select.arg(commonColumns(QStringLiteral("tqx_valorx"), QStringLiteral("tqx_minneg"),
                                     QStringLiteral("tqx_mulneg"))) +
                QStringLiteral(" WHERE tqx_numord = ? AND tqx_fecord = ?"),
            {keys.NUMORD, keys.FECORD}};
}

// A repo level: an individual title's own characteristics are not shown.
LookupQuery repoLevel(const IssueDetailKeys &keys)
{
    // With the individual columns nulled, DISTINCT folds titles of one level that differ only in
    // maturity, rate or period into a single row. RENPRE is matched as a yield here, but as a
    // price in priceLevel.
    const QString sql =
        QStringLiteral("SELECT DISTINCT tqx_valorx AS TQX_VALORX, NULLIF(tqx_minneg, 0) AS TQX_MINNEG, "
                       "NULLIF(tqx_mulneg, 0) AS TQX_MULNEG, "
                       "CASE WHEN tqx_t_indv = 1 THEN NULL ELSE tqx_f_vent END AS TQX_F_VENT, "
                       "CASE WHEN tqx_t_indv = 1 THEN NULL ELSE NULLIF(tqx_tasvig, 0) END AS tqx_tasvig, "
                       "CASE WHEN tqx_t_indv = 1 THEN NULL ELSE NULLIF(tqx_period, '0') END AS tqx_period, "
                       "tqx_fecpam, tqx_rentax, CASE WHEN tqx_t_indv = 1 THEN NULL ELSE tqx_t_indv END AS TQX_T_INDV "
                       "FROM vqx_detalle_mr WHERE tqx_codmer = ? AND tqx_tipord = ? AND tqx_plaord = ? "
                       "AND tqx_valorx = ? AND tqx_rendim = ? AND (tqx_t_indv = ? OR tqx_t_indv IS NULL)");
    return {sql, {keys.CODMER, keys.TIPORD, keys.PLAORD, keys.EMISION, keys.RENPRE, keys.T_INDV}};
}

LookupQuery priceLevel(const IssueDetailKeys &keys)
{
    QString sql =
        QStringLiteral("SELECT DISTINCT ") +
        commonColumns(QStringLiteral("tqx_valorx"), QStringLiteral("tqx_minneg"), QStringLiteral("tqx_mulneg")) +
        kOrderPrices +
        QStringLiteral(" FROM vqx_detalle_mo WHERE tqx_codmer = ? AND tqx_modneg = ? AND tqx_tipord = ? "
                       "AND tqx_plaord = ? AND tqx_precio = ? AND tqx_valorx = ? "
                       "AND (tqx_tn_ord = ? OR tqx_tn_ord IS NULL)");
    QVariantList values{keys.CODMER, keys.MODNEG, keys.TIPORD, keys.PLAORD, keys.RENPRE, keys.EMISION, keys.TN_ORD};
    // A secondary level of individual titles is the one title with these characteristics.
    if (keys.CODMER == QLatin1String("s") && keys.T_INDV == 1 && keys.TIPORD == QLatin1String("V")) {
        // Type 'D' titles are told apart by maturity alone; others must match rate and period too.
        // The three values follow the seven above, giving ten in all.
        sql += QStringLiteral(" AND tqx_t_indv = 1 AND tqx_f_vent = ? "
                              "AND (tqx_tiptas = 'D' OR (tqx_tasvig = ? AND tqx_period = ?))");
        values << keys.FVENT << keys.TASA << keys.PERIODO;
    }
    return {sql, values};
}

LookupQuery consolidated(const IssueDetailKeys &keys)
{
    const QString key = QStringLiteral("tqx_codtit || tqx_cserie");
    QString sql;
    // Mode "I" reads vqx_consolinf2 even for a repo, and alone asks for tqx_tiptas.
    if (keys.repo && keys.mode != QLatin1String("I")) {
        sql = QStringLiteral("SELECT DISTINCT ") +
              commonColumns(key, QStringLiteral("tqx_minneg"), QStringLiteral("tqx_mulneg")) +
              QStringLiteral(" FROM vqx_consolinfo");
    } else {
        sql = QStringLiteral("SELECT DISTINCT ") +
              commonColumns(key, QStringLiteral("tqx_minkav"), QStringLiteral("tqx_mulkav")) +
              QStringLiteral(", tqx_prcref, tqx_precio AS tqx_prcbas") +
              (keys.mode == QLatin1String("I") ? QStringLiteral(", tqx_tiptas") : QString()) +
              QStringLiteral(" FROM vqx_consolinf2");
    }
    return {sql + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"), {keys.EMISION}};
}

} // namespace

// The order of the tests matters: "M" goes by order number even for a repo, while a repo level
// never reaches detailByOrderNumber, even with modality "R". Any mode other than "E", "I" or "M"
// is handled as a level.
LookupQuery issueDetailQuery(const IssueDetailKeys &keys)
{
    if (keys.mode == QLatin1String("E") || keys.mode == QLatin1String("I"))
        return consolidated(keys);
    if (keys.mode == QLatin1String("M"))
        return byOrderNumber(keys);
    if (keys.repo)
        return repoLevel(keys);
    return detailByOrderNumber(keys) ? byOrderNumber(keys) : priceLevel(keys);
}

LookupQuery periodQuery(const QString &code)
{
    // Code "0" yields no row even if the table holds one, in line with the detail queries reading
    // that period as null.
    return {
        QStringLiteral("SELECT tmv_destpe AS destpe FROM tmv_tpo_period WHERE tmv_codtpe = ? AND tmv_codtpe <> '0'"),
        {code}};
}

} // namespace vaduru
