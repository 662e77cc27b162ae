/*
 * Answers the order windows' questions about an issue's price band, primary price, individual
 * title and amortisation payments. The queries written here run through openUnder, and failure is
 * kept apart from absence: Found::Failed or nullopt against Found::No or false. Output arguments
 * are written only when the answer is Yes. SelectTituloIndividual supplies the raw title row,
 * which individualTitleRefusal judges and CargarTituloIndividual turns into field values.
 * Hay_Amortizacion chooses between two ways of searching for payments, depending on the calling
 * window.
 */
#include "orders/shared/marketlookups.h"

#include "core/businessdays.h"
#include "lookups/periodlookup.h"
#include "orders/shared/amountrules.h"

namespace orderrules {

namespace {

// True means the query ran, even if it brought no rows, so callers test isEmpty themselves where
// it matters. The values in params must follow the order of the question marks in sql.
bool openUnder(vaduru::WindowConnection &connection, db::Recordset &rows, const QString &sql,
               const QVariantList &params, const QString &origin)
{
    // A window's look-up failing does not fail the terminal's chain of start-up steps (gError).
    const vaduru::OpenerRules rules{origin, vaduru::LostDatabaseRule::ThroughErrorRoutine, false, {}};
    return vaduru::openRecordset(connection.connection(), rows, sql, params, rules);
}

// Shared by both amortisation forms and by the business-day look-up, so their failures are
// reported under one name.
const QString kAmortisationOrigin = QStringLiteral("Hay_Amortizacion");

// The secondary's form: the payments of the issue (period code not empty and not 5) from the day
// after today up to the settlement date of the term counted from the start date.
std::optional<bool> secondaryAmortisation(vaduru::WindowConnection &connection, const AmortisationWindow &window)
{
    db::Recordset days;
    // No row or a Null count is treated as a failure. Answering false would claim there is no
    // payment although the end of the window is unknown.
    if (!openUnder(connection, days, QStringLiteral("SELECT fqx_dias_real(?, ?) AS diax FROM dual"),
                   {window.start, window.term}, kAmortisationOrigin) ||
        days.isEmpty())
        return std::nullopt;
    days.moveFirst();
    if (days.isNull(QStringLiteral("diax")))
        return std::nullopt;
    // Turns the term in business days into a calendar date. From a Friday with a term of 2, diax
    // is 4 if no holiday intervenes, and last is the following Tuesday.
    const QDate last = window.start.addDays(days.integer(QStringLiteral("diax")));
    db::Recordset rows;
    // BETWEEN includes both ends, so a payment on the settlement date counts, while one made today
    // falls outside because the window opens tomorrow. If last is not after today, the range is
    // empty and the answer is false.
    if (!openUnder(connection, rows,
                   QStringLiteral("SELECT DISTINCT tqx_fecpam FROM vqx_multiplo2 WHERE tqx_codtit || tqx_cserie = ? "
                                  "AND tqx_peramo IS NOT NULL AND tqx_peramo <> ? AND tqx_fecpam BETWEEN ? AND ? "
                                  "ORDER BY tqx_fecpam"),
                   {window.key, QStringLiteral("5"), window.today.addDays(1), last}, kAmortisationOrigin))
        return std::nullopt;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // One dated payment settles the question, so the remaining rows are not read.
        if (!rows.isNull(QStringLiteral("tqx_fecpam")))
            return true;
    }
    return false;
}

// The repo's form: a payment strictly inside the repo counts unless it falls on a day that rolls
// over to the repurchase date itself (the payment is then made on the day the repo ends).
std::optional<bool> repoAmortisation(vaduru::WindowConnection &connection, const AmortisationWindow &window)
{
    // With any other parPA the repo may span a payment, so the answer is false without a query.
    if (window.parPA != QLatin1String("S"))
        return false;
    db::Recordset rows;
    // The strict comparisons leave out payments on the start date and on the repurchase date.
    if (!openUnder(
            connection, rows,
            QStringLiteral("SELECT DISTINCT tqx_fecpam FROM vqx_amortiza WHERE tqx_codtit || tqx_cserie = ? "
                           "AND tqx_peramo IS NOT NULL AND tqx_peramo <> ? AND tqx_fecpam > ? AND tqx_fecpam < ? "
                           "ORDER BY tqx_fecpam"),
            {window.key, QStringLiteral("5"), window.start, window.end}, kAmortisationOrigin))
        return std::nullopt;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QDate payment = rows.date(QStringLiteral("tqx_fecpam"));
        if (!payment.isValid())
            continue;
        // The result is a number of days and cannot signal an error, so failure comes back through
        // this flag, fresh for each payment.
        bool failed = false;
        const qint16 toBusinessDay =
            vaduru::SiguienteDiaHabil(connection.connection(), payment, kAmortisationOrigin, &failed);
        // Ends the search at once: later payments are not tried, and the caller gets "unknown"
        // instead of an answer based on part of the rows.
        if (failed)
            return std::nullopt;
        // With the repo ending on a Monday, a Saturday payment is 2 days from its business day,
        // lands on the end date and is passed over. A Wednesday payment before it does not land
        // there and answers true.
        if (window.end != payment.addDays(toBusinessDay))
            return true;
    }
    return false;
}

} // namespace

Found SelectBandaPrecios(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                         PriceBand &band)
{
    db::Recordset rows;
    if (!openUnder(connection, rows,
                   QStringLiteral("SELECT tqx_prcini, tqx_prcfin FROM vqx_precios WHERE tqx_codtit || tqx_cserie = ?"),
                   {key}, origin))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    // The bounds stay as QVariant so that a caller can still tell a Null bound from a stored 0;
    // BuscarBandaPrecios gives up that difference.
    band = {rows.value(QStringLiteral("tqx_prcini")), rows.value(QStringLiteral("tqx_prcfin"))};
    return Found::Yes;
}

Found BuscarBandaPrecios(vaduru::WindowConnection &connection, const QString &origin, const QString &key, double &lower,
                         double &upper)
{
    if (key.isEmpty())
        return Found::No;
    PriceBand band;
    const Found found = SelectBandaPrecios(connection, origin, key, band);
    // Unless the band is found, lower and upper keep what the caller put in them, so the result
    // must be checked before they are used.
    if (found == Found::Yes) {
        lower = numberOf(band.lower);
        upper = numberOf(band.upper);
    }
    return found;
}

Found ObtenerPrecioPrimario(vaduru::WindowConnection &connection, const QString &key, double &price)
{
    db::Recordset rows;
    if (!openUnder(connection, rows, QStringLiteral("SELECT fqx_precio_primario(?) AS prcpri FROM dual"), {key},
                   QStringLiteral("SelectPrecioPrimario")))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    const QVariant value = rows.value(QStringLiteral("prcpri"));
    // A Null, zero or negative price means there is no primary price, not an error. The price
    // argument is then left untouched.
    if (!hasValue(value) || numberOf(value) <= 0)
        return Found::No;
    price = numberOf(value);
    return Found::Yes;
}

Found SelectTituloIndividual(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                             const QString &numtit, std::optional<int> yearBasis, IndividualTitleRow &title)
{
    QString sql = QStringLiteral("SELECT tmv_tasvig AS tasvig, tmv_fecven AS fecven, tmv_period AS period");
    QVariantList params;
    if (yearBasis) {
        sql += QStringLiteral(", dif_fecha(fqx_hoy(), tmv_fecven, 0, ?) AS dv");
        // Added before the key and title number because its question mark stands in the select
        // list, ahead of those in the WHERE clause.
        params << *yearBasis;
    }
    sql += QStringLiteral(" FROM tmv_tit_ind WHERE tmv_codtit || tmv_cserie = ? AND tmv_numtit = ?");
    params << key << numtit;
    db::Recordset rows;
    if (!openUnder(connection, rows, sql, params, origin))
        return Found::Failed;
    if (rows.isEmpty())
        return Found::No;
    rows.moveFirst();
    // The order follows the members of IndividualTitleRow. The dv column exists only when a year
    // basis was given, so it is read only then.
    title = {rows.value(QStringLiteral("tasvig")), rows.date(QStringLiteral("fecven")),
             rows.value(QStringLiteral("period")), yearBasis ? rows.value(QStringLiteral("dv")) : QVariant()};
    return Found::Yes;
}

std::optional<Refusal> individualTitleRefusal(vaduru::WindowConnection &connection, Found found,
                                              const IndividualTitleRow &title, const QString &rateType,
                                              const QDate &after, OnRefusal field)
{
    const auto refuse = [field](const char *message) { return Refusal{QString::fromUtf8(message), field}; };
    // Tested first because the title holds nothing usable after a failure. The key is kept here
    // whatever field asks for.
    if (found == Found::Failed)
        return Refusal{QString(), OnRefusal::Keep};
    if (found == Found::No)
        return refuse("Título de referencia no encontrado ...Verifique");
    // An invalid date would sort before the limit and be refused below with the wrong message.
    if (!title.fecven.isValid())
        return refuse("El titulo de referencia no tiene fecha de vencimiento  ...Verifique");
    // A maturity equal to the limit is refused as well; the title must outlive that day.
    if (title.fecven <= after)
        return refuse("La fecha de vencimiento del titulo de referencia debe ser mayor a la fecha del sistema  "
                      "...Verifique");
    // Rate type "D" needs neither rate nor interest period, which matches the 0 and "0"
    // CargarTituloIndividual gives it.
    if (rateType == QLatin1String("D"))
        return std::nullopt;
    if (!hasValue(title.tasvig) || numberOf(title.tasvig) <= 0)
        return refuse("El titulo de referencia no tiene tasa vigente ...Verifique");
    const QString period = hasValue(title.period) ? title.period.toString() : QString();
    // "0" counts as no period, the same value CargarTituloIndividual writes when there is none.
    if (period.isEmpty() || period == QLatin1String("0"))
        return refuse("El titulo de referencia no tiene período de pago de intereses  ...Verifique");
    // Left until last because it needs another look-up. Its failure refuses silently and keeps the
    // field, unlike a period that is not in the table.
    switch (vaduru::BuscarPeriodo(connection, period)) {
    case vaduru::LookupAnswer::Failed: return Refusal{QString(), OnRefusal::Keep};
    case vaduru::LookupAnswer::NotFound:
        return refuse("El Período de pago de intereses del titulo de referencia es inválido  ...Verifique");
    case vaduru::LookupAnswer::Found: break;
    }
    return std::nullopt;
}

Found CargarTituloIndividual(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                             const QString &numtit, const QString &rateType, std::optional<int> yearBasis,
                             IndividualTitleFields &fields)
{
    if (key.isEmpty() || numtit.isEmpty())
        return Found::No;
    IndividualTitleRow title;
    const Found found = SelectTituloIndividual(connection, origin, key, numtit, yearBasis, title);
    // Absence and failure go back as they are, with fields untouched.
    if (found != Found::Yes)
        return found;
    const bool discounted = rateType == QLatin1String("D");
    // Without a year basis dv is not written, so it keeps whatever the caller's structure held.
    if (yearBasis)
        fields.dv = hasValue(title.days) ? title.days.toInt() : 0;
    fields.maturity = title.fecven;
    // For type "D" a stored rate is ignored: 8.5 becomes 0, while another type keeps 8.5. The
    // period below follows the same rule with "0".
    fields.rate = !discounted && hasValue(title.tasvig) ? title.tasvig.toDouble() : 0;
    fields.period = !discounted && hasValue(title.period) && !title.period.toString().isEmpty()
                        ? title.period.toString()
                        : QStringLiteral("0");
    return Found::Yes;
}

std::optional<bool> Hay_Amortizacion(vaduru::WindowConnection &connection, AmortisationForm form,
                                     const AmortisationWindow &window)
{
    // The offer book uses the repo's search for market "R" and the secondary's otherwise. Only the
    // Repo form answers an empty key without asking the database.
    switch (form) {
    case AmortisationForm::Secondary: return secondaryAmortisation(connection, window);
    case AmortisationForm::OfferBook:
        return window.market == QLatin1String("R") ? repoAmortisation(connection, window)
                                                   : secondaryAmortisation(connection, window);
    case AmortisationForm::Repo:
        if (window.key.isEmpty())
            return false;
        return repoAmortisation(connection, window);
    case AmortisationForm::RepoTransfer: return repoAmortisation(connection, window);
    }
    // Reached only by a value outside the enumeration; callers read it as a failed look-up, not as
    // "no payment".
    return std::nullopt;
}

} // namespace orderrules
