#pragma once

// The look-ups the offer book's marking and transfer checks make: the issue of the list, its
// blocking, individual titles and interest periods, the calendar, the T+0 hours, amortisations,
// the price band and the primary-market price. Each answers "failed" apart from its answer, so
// that a check that could not ask refuses instead of taking a failure for "no".

#include "core/connections.h"
#include "orders/shared/marketlookups.h"
#include "orders/shared/orderform.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace vaduru {

// The issue as SelectDatosEmision reads it.
struct OfferIssue {
    QString codtit, cserie, tiptit;
    QString coloca;  // "I" a foreign issue
    QVariant tipren; // "F", "V"; Null when the issue does not say
    QVariant tipano; // year basis, 1 or 2
    QString tiptas;  // rate type; "D" has neither rate nor period
    QDate fVent;     // the issue's maturity; invalid when it has none
    int dv = 0;      // days to maturity, 0 for variable income
    int tIndv = 0;   // 1: fixed income without a maturity of its own, dealt by individual titles
    QString modneg;  // the issue's modality
    QVariant peramo; // amortisation period; Null and 5 mean no dates
    QVariant codemi;
};

class OfferBookLookups {
public:
    virtual ~OfferBookLookups() = default;

    virtual orderrules::Found issue(const QString &key, OfferIssue &issue) = 0;
    virtual std::optional<bool> issueBlocked(const QString &key) = 0;
    // The title of the issue with its days to maturity on the year basis.
    virtual orderrules::Found individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                              orderrules::IndividualTitleRow &title) = 0;
    // BuscarPeriodo: an empty code and "0" are no period.
    virtual std::optional<bool> periodExists(const QString &code) = 0;
    virtual std::optional<bool> holiday(const QDate &day) = 0;
    // SiguienteDiaHabil: the days to add to reach a business day.
    virtual std::optional<int> daysToBusinessDay(const QDate &day) = 0;
    // DiasNoHabiles: the non-business days spanned by that many business days after the date.
    virtual std::optional<int> nonBusinessDays(const QDate &from, int businessDays) = 0;
    // BuscarDiasReales: the calendar days that many business days span from the server date;
    // nullopt when there is no count.
    virtual std::optional<int> calendarDays(int businessDays) = 0;
    virtual std::optional<bool> withinT0Hours() = 0;
    // BuscarMultiploAmortizacion: an amortisation from tomorrow to the settlement day of the term.
    virtual std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) = 0;
    // Hay_Amortizacion in the offer book's form.
    virtual std::optional<bool> amortisation(const orderrules::AmortisationWindow &window) = 0;
    // BuscarBandaPrecios: the band, 0 for a Null bound.
    virtual orderrules::Found priceBand(const QString &key, double &lower, double &upper) = 0;
    // ObtenerPrecioPrimario: Yes with the price when the issue has one above 0.
    virtual orderrules::Found primaryPrice(const QString &key, double &price) = 0;
};

// The look-ups on the window's connection, failures reported under its caption; the holidays of
// the settlement term are counted on the general connection.
class DatabaseOfferBookLookups : public OfferBookLookups {
public:
    DatabaseOfferBookLookups(WindowConnection &connection, QString caption);

    orderrules::Found issue(const QString &key, OfferIssue &issue) override;
    std::optional<bool> issueBlocked(const QString &key) override;
    orderrules::Found individualTitle(const QString &key, int yearBasis, const QString &numtit,
                                      orderrules::IndividualTitleRow &title) override;
    std::optional<bool> periodExists(const QString &code) override;
    std::optional<bool> holiday(const QDate &day) override;
    std::optional<int> daysToBusinessDay(const QDate &day) override;
    std::optional<int> nonBusinessDays(const QDate &from, int businessDays) override;
    std::optional<int> calendarDays(int businessDays) override;
    std::optional<bool> withinT0Hours() override;
    std::optional<bool> amortisationWithin(const QString &key, int term, const QDate &today) override;
    std::optional<bool> amortisation(const orderrules::AmortisationWindow &window) override;
    orderrules::Found priceBand(const QString &key, double &lower, double &upper) override;
    orderrules::Found primaryPrice(const QString &key, double &price) override;

private:
    WindowConnection &m_connection;
    QString m_caption;
};

} // namespace vaduru
