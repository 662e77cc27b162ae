/*
 * Answers the field rules' questions about issues, dates and multiples with queries on the
 * window's connection. Most look-ups go through open(), which picks the name a failure is reported
 * under; holiday() calls the core's statement and catches its error itself. Where the answer is a
 * Found, a failed query, an empty result and a row stay three separate outcomes, and the output
 * argument is written only when a row came back. Where it is an optional, some look-ups also treat
 * an empty result or a Null as no answer.
 */
#include "orders/shared/orderlookups.h"

#include "core/businessdays.h"
#include "core/logging.h"
#include "core/vaduru.h"
#include "platform/db/dberror.h"

namespace orderrules {

namespace {

} // namespace

// The connection is kept by reference, so it must outlive this object.
DatabaseOrderLookups::DatabaseOrderLookups(vaduru::WindowConnection &connection, QString caption)
    : m_connection(connection)
    , m_caption(std::move(caption))
{
}

bool DatabaseOrderLookups::open(db::Recordset &rows, const QString &sql, const QVariantList &params,
                                const QString &origin)
{
    const vaduru::OpenerRules rules{
        origin.isEmpty() ? m_caption : origin, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    return vaduru::openRecordset(m_connection.connection(), rows, sql, params, rules);
}

// The recordset must stand on a row, and the query must select these seven columns under these
// names. The other members of data, such as dispob and precio, are left for the caller to fill.
void readIssueRow(const db::Recordset &rows, IssueData &data)
{
    data.codtit = rows.text(QStringLiteral("tqx_codtit"));
    data.cserie = rows.text(QStringLiteral("tqx_cserie"));
    data.tiptit = rows.text(QStringLiteral("tqx_tiptit"));
    data.coloca = rows.text(QStringLiteral("tqx_coloca"));
    data.tipren = rows.value(QStringLiteral("tqx_tipren"));
    data.codemi = rows.value(QStringLiteral("tqx_codemi"));
    data.maturityDate = rows.date(QStringLiteral("tqx_f_vent"));
}

// SelectSeries: the series are ordered so that the answer does not hang on the database's
// choice of a first row.
std::optional<QStringList> DatabaseOrderLookups::completingSeries(const QString &codtit, const QString &modality)
{
    QString sql = QStringLiteral("SELECT tqx_cserie FROM vqx_tit_esp WHERE tqx_codtit = ? AND tqx_cserie IN (?, ?, ?) "
                                 "AND tqx_estado = ?");
    QVariantList params{codtit, QStringLiteral("---"), QStringLiteral("UN"), QStringLiteral("PUT"),
                        QStringLiteral("A")};
    // The extra condition and its parameter are both appended last, so the values keep matching
    // the question marks by position. Upper-casing makes "n" look for the same rows as "N".
    if (!modality.isEmpty()) {
        sql += QStringLiteral(" AND tqx_modneg = ?");
        params << modality.toUpper();
    }
    db::Recordset rows;
    if (!open(rows, sql + QStringLiteral(" ORDER BY tqx_cserie"), params))
        return std::nullopt;
    QStringList series;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        series << rows.text(QStringLiteral("tqx_cserie"));
    return series;
}

// SelectEmision
Found DatabaseOrderLookups::issue(const QString &key, const QString &modality, IssueData &data)
{
    db::Recordset rows;
    // The key is the title code and the series joined, so "ABC" with "UN" is found as "ABCUN". For
    // income type 'V' the CASE returns tqx_no_tit under the name tqx_dispob, so one read serves
    // both kinds; a Null type falls to the ELSE.
    const QString sql = QStringLiteral(
        "SELECT tqx_codtit, tqx_cserie, tqx_tiptit, tqx_coloca, tqx_tipren, "
        "CASE WHEN tqx_tipren = 'V' THEN tqx_no_tit ELSE tqx_dispob END AS tqx_dispob, tqx_f_emis, tqx_f_colo, "
        "tqx_precio, tqx_colcas, tqx_f_vent, tqx_codemi FROM vqx_tit_esp "
        "WHERE tqx_codtit || tqx_cserie = ? AND tqx_estado = ? AND tqx_modneg = ?");
    if (!open(rows, sql, {key, QStringLiteral("A"), modality.toUpper()}))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    readIssueRow(rows, data);
    data.dispob = rows.value(QStringLiteral("tqx_dispob"));
    data.precio = rows.value(QStringLiteral("tqx_precio"));
    data.issueDate = rows.date(QStringLiteral("tqx_f_emis"));
    data.placementDate = rows.date(QStringLiteral("tqx_f_colo"));
    data.colcas = rows.value(QStringLiteral("tqx_colcas"));
    return Found::Yes;
}

// SelectEmisionBloqueada
std::optional<bool> DatabaseOrderLookups::issueBlocked(const QString &key)
{
    db::Recordset rows;
    if (!open(rows, QStringLiteral("SELECT tqx_codtit FROM tqx_emision_blq WHERE tqx_codtit || tqx_cserie = ?"), {key}))
        return std::nullopt;
    return rows.recordCount() > 0;
}

// SelectCuentaPrimario
std::optional<int> DatabaseOrderLookups::primarySales(const QString &key)
{
    db::Recordset rows;
    // No row counts as no answer, like a failed query, so the caller does not take it for zero
    // sales.
    if (!open(rows, QStringLiteral("SELECT fqx_cuenta_primario(?) AS Numero FROM dual"), {key}) || rows.isEmpty())
        return std::nullopt;
    rows.moveFirst();
    return int(rows.integer(QStringLiteral("Numero")));
}

// SelectFeriado: the core's holiday statement, on the window's connection.
std::optional<bool> DatabaseOrderLookups::holiday(const QDate &day)
{
    // This call bypasses open(), so a DbError has to become nullopt here to keep the look-ups'
    // contract. A non-empty result means the day is a holiday.
    try {
        return !vaduru::SelecDiaFeria(m_connection.connection(), day).isEmpty();
    } catch (const db::DbError &error) {
        vaduru::WriteLogError(error.number(), error.description(), m_caption, true);
        return std::nullopt;
    }
}

// SelectPlazoOrd
Found DatabaseOrderLookups::settlementTerm(const QDate &negotiation, const QDate &issueDate, QVariant &term)
{
    db::Recordset rows;
    if (!open(rows, QStringLiteral("SELECT fqx_calculos_f(?, ?) AS plazo FROM dual"), {negotiation, issueDate},
              QStringLiteral("SelectPlazoOrd")))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    // The term may be Null in a row that came back, so Found::Yes does not promise a number.
    term = rows.value(QStringLiteral("PLAZO"));
    return Found::Yes;
}

// SelectVigenciaOrd
Found DatabaseOrderLookups::maximumValidity(const QDate &maturity, int term, QVariant &validity)
{
    db::Recordset rows;
    if (!open(rows, QStringLiteral("SELECT fqx_calculos_v(?, ?) AS fecvig FROM dual"), {maturity, term},
              QStringLiteral("SelectVigenciaOrd")))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    const QDate date = rows.date(QStringLiteral("FECVIG"));
    // An invalid date becomes an empty QVariant, so the caller has a single kind of Null to test;
    // the answer is still Found::Yes.
    validity = date.isValid() ? QVariant(date) : QVariant();
    return Found::Yes;
}

// SelectDiasReales: always counted from the server date.
std::optional<int> DatabaseOrderLookups::calendarDays(int businessDays)
{
    db::Recordset rows;
    if (!open(rows, QStringLiteral("SELECT fqx_dias_real(?, ?) AS diax FROM dual"),
              {vaduru::gFechaServidor.date(), businessDays}, QStringLiteral("SelectDiasReales")))
        return std::nullopt;
    if (rows.isEmpty())
        return std::nullopt;
    rows.moveFirst();
    if (rows.isNull(QStringLiteral("diax")))
        return std::nullopt;
    return int(rows.integer(QStringLiteral("diax")));
}

// SelectValidaHorario
std::optional<bool> DatabaseOrderLookups::withinT0Hours()
{
    db::Recordset rows;
    if (!open(rows, QStringLiteral("SELECT fqx_valida_ht() AS Valor FROM dual"), {}, QStringLiteral("SelectFecha")))
        return std::nullopt;
    // No row, a Null or a number other than 1 all mean outside the hours; nullopt is left for a
    // failed query.
    if (rows.isEmpty())
        return false;
    rows.moveFirst();
    return !rows.isNull(QStringLiteral("Valor")) && rows.integer(QStringLiteral("Valor")) == 1;
}

// SelectMultiplo
Found DatabaseOrderLookups::multiples(const QString &key, Multiples &multiples)
{
    db::Recordset rows;
    if (!open(rows,
              QStringLiteral("SELECT tqx_mulkav, tqx_minkav, tqx_mulamo, tqx_minamo FROM vqx_multiplo2 "
                             "WHERE tqx_codtit || tqx_cserie = ?"),
              {key}))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    multiples.mulkav = rows.value(QStringLiteral("tqx_mulkav"));
    multiples.minkav = rows.value(QStringLiteral("tqx_minkav"));
    multiples.mulamo = rows.value(QStringLiteral("tqx_mulamo"));
    multiples.minamo = rows.value(QStringLiteral("tqx_minamo"));
    return Found::Yes;
}

// SelectMultiploAmortizacion: the window runs from the day after the server date to the
// settlement date of the term, both counted from the server date the other rules use.
std::optional<bool> DatabaseOrderLookups::amortisationWithin(const QString &key, int term, const QDate &today)
{
    db::Recordset days;
    // The term is first turned into calendar days. From Friday the 7th with term 2 and no
    // holidays, diax is 4, settlement falls on Tuesday the 11th and the window is the 8th to the
    // 11th. calendarDays() would count from gFechaServidor instead of the given today.
    if (!open(days, QStringLiteral("SELECT fqx_dias_real(?, ?) AS diax FROM dual"), {today, term}) || days.isEmpty())
        return std::nullopt;
    days.moveFirst();
    if (days.isNull(QStringLiteral("diax")))
        return std::nullopt;
    const QDate settlement = today.addDays(days.integer(QStringLiteral("diax")));
    db::Recordset rows;
    // When diax is 0 the window starts a day after its end, so BETWEEN matches nothing and the
    // answer is false. Rows with no tqx_peramo, or with "5" there, do not count.
    if (!open(rows,
              QStringLiteral("SELECT tqx_mulamo, tqx_minamo FROM vqx_multiplo2 WHERE tqx_codtit || tqx_cserie = ? "
                             "AND tqx_peramo IS NOT NULL AND tqx_peramo <> ? AND tqx_fecpam BETWEEN ? AND ?"),
              {key, QStringLiteral("5"), today.addDays(1), settlement}))
        return std::nullopt;
    return rows.recordCount() > 0;
}

} // namespace orderrules
