/*
 * Answers the offer book's questions about issues, titles, calendar and prices. The issue itself
 * is read here with a statement from offerbookqueries; the other answers come from shared order,
 * period and calendar routines. Results take one of two forms: Found where an output argument is
 * filled, std::optional elsewhere. Found::Failed and nullopt both mean that the question could not
 * be answered, so a caller has to test for them before using a value. The connection is held by
 * reference and must outlive the object.
 */
#include "offers/offerbooklookups.h"

#include "core/businessdays.h"
#include "core/vaduru.h"
#include "lookups/periodlookup.h"
#include "offers/offerbookqueries.h"
#include "orders/shared/orderlookups.h"

namespace vaduru {

using orderrules::Found;

DatabaseOfferBookLookups::DatabaseOfferBookLookups(WindowConnection &connection, QString caption)
    : m_connection(connection)
    , m_caption(std::move(caption))
{
}

// SelectDatosEmision
Found DatabaseOfferBookLookups::issue(const QString &key, OfferIssue &issue)
{
    // The market family is read from the global at each call, so the same key can be found in one
    // market and not in another.
    const OfferQuery query = issueDataQuery(key, gTipoMercado);
    db::Recordset rows;
    const OpenerRules rules{m_caption, LostDatabaseRule::ThroughErrorRoutine, false, {}};
    if (!openRecordset(m_connection.connection(), rows, query.sql, query.values, rules))
        return Found::Failed;
    // Both early returns come before the first assignment, so on Failed or No the caller's issue
    // keeps whatever it held.
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    issue.codtit = rows.text(QStringLiteral("tqx_codtit"));
    issue.cserie = rows.text(QStringLiteral("tqx_cserie"));
    issue.tiptit = rows.text(QStringLiteral("tqx_tiptit"));
    issue.coloca = rows.text(QStringLiteral("tqx_coloca"));
    issue.tipren = rows.value(QStringLiteral("tqx_tipren"));
    // An empty text becomes Null, so callers need only one test for an issue without an income
    // type.
    if (issue.tipren.toString().isEmpty())
        issue.tipren = QVariant();
    issue.tipano = rows.value(QStringLiteral("tqx_tipano"));
    issue.tiptas = rows.text(QStringLiteral("tqx_tiptas"));
    issue.fVent = rows.date(QStringLiteral("tqx_f_vent"));
    // DV and T_INDV are computed by the statement under these aliases; a rename there must be
    // repeated here.
    issue.dv = int(rows.integer(QStringLiteral("DV")));
    issue.tIndv = int(rows.integer(QStringLiteral("T_INDV")));
    issue.modneg = rows.text(QStringLiteral("tqx_modneg"));
    issue.peramo = rows.value(QStringLiteral("tqx_peramo"));
    issue.codemi = rows.value(QStringLiteral("tqx_codemi"));
    return Found::Yes;
}

std::optional<bool> DatabaseOfferBookLookups::issueBlocked(const QString &key)
{
    // An empty key names no issue and counts as not blocked, without a query.
    if (key.isEmpty())
        return false;
    return orderrules::DatabaseOrderLookups(m_connection, m_caption).issueBlocked(key);
}

Found DatabaseOfferBookLookups::individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                                orderrules::IndividualTitleRow &title)
{
    return orderrules::SelectTituloIndividual(m_connection, m_caption, key, numtit, yearBasis, title);
}

std::optional<bool> DatabaseOfferBookLookups::periodExists(const QString &code)
{
    switch (BuscarPeriodo(m_connection, code)) {
    case LookupAnswer::Found: return true;
    case LookupAnswer::NotFound: return false;
    // Leaves the switch for nullopt; returning false would pass off a failed search as an unknown
    // period.
    case LookupAnswer::Failed: break;
    }
    return std::nullopt;
}

std::optional<bool> DatabaseOfferBookLookups::holiday(const QDate &day)
{
    return orderrules::DatabaseOrderLookups(m_connection, m_caption).holiday(day);
}

std::optional<int> DatabaseOfferBookLookups::daysToBusinessDay(const QDate &day)
{
    // The count alone cannot show a failure, so the flag decides whether it is used.
    bool failed = false;
    const int days = SiguienteDiaHabil(m_connection.connection(), day, m_caption, &failed);
    return failed ? std::nullopt : std::optional<int>(days);
}

std::optional<int> DatabaseOfferBookLookups::nonBusinessDays(const QDate &from, int businessDays)
{
    bool failed = false;
    // The count is narrowed to 16 bits, so businessDays must not exceed 32767.
    const int days = DiasNoHabiles(gCnnGeneral, from, qint16(businessDays), &failed);
    return failed ? std::nullopt : std::optional<int>(days);
}

std::optional<int> DatabaseOfferBookLookups::calendarDays(int businessDays)
{
    return orderrules::DatabaseOrderLookups(m_connection, m_caption).calendarDays(businessDays);
}

std::optional<bool> DatabaseOfferBookLookups::withinT0Hours()
{
    return orderrules::DatabaseOrderLookups(m_connection, m_caption).withinT0Hours();
}

std::optional<bool> DatabaseOfferBookLookups::amortisationWithin(const QString &key, int term, const QDate &today)
{
    // Without an issue or with a negative term there is no span to search; a term of 0 is still
    // asked.
    if (key.isEmpty() || term < 0)
        return false;
    return orderrules::DatabaseOrderLookups(m_connection, m_caption).amortisationWithin(key, term, today);
}

std::optional<bool> DatabaseOfferBookLookups::amortisation(const orderrules::AmortisationWindow &window)
{
    return orderrules::Hay_Amortizacion(m_connection, orderrules::AmortisationForm::OfferBook, window);
}

Found DatabaseOfferBookLookups::priceBand(const QString &key, double &lower, double &upper)
{
    return orderrules::BuscarBandaPrecios(m_connection, m_caption, key, lower, upper);
}

Found DatabaseOfferBookLookups::primaryPrice(const QString &key, double &price)
{
    return orderrules::ObtenerPrecioPrimario(m_connection, key, price);
}

} // namespace vaduru
