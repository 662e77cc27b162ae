#pragma once

// The look-ups every order window makes of the secondary market's data: the price band of an
// issue, the price still available for it in the primary market, an individual title, and the
// amortisation dates inside a settlement window. Each runs on the calling window's connection with
// its values bound; a failed query is reported (under the origin given) and answers "failed", so
// that the rule that asked refuses instead of passing on a guess.

#include "core/connections.h"
#include "orders/shared/orderform.h"

#include <optional>

namespace orderrules {

// A price band as stored: either bound may be Null.
struct PriceBand {
    QVariant lower; // tqx_prcini
    QVariant upper; // tqx_prcfin
};

// SelectBandaPrecios: the band row of the issue.
Found SelectBandaPrecios(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                         PriceBand &band);
// BuscarBandaPrecios in its second form: the bounds, 0 for a Null one; an empty key is not found
// and asks nothing.
Found BuscarBandaPrecios(vaduru::WindowConnection &connection, const QString &origin, const QString &key, double &lower,
                         double &upper);

// ObtenerPrecioPrimario (with SelectPrecioPrimario): Yes with the price when the issue has one
// above 0 in the primary market (the cap applies), No when it has none (no cap).
Found ObtenerPrecioPrimario(vaduru::WindowConnection &connection, const QString &key, double &price);

// An individual title as stored; days: the days to its maturity on the year basis (the full form).
struct IndividualTitleRow {
    QVariant tasvig;
    QDate fecven;
    QVariant period;
    QVariant days; // DV
};

// SelectTituloIndividual: the title of the issue. With a year basis (the full form) it also
// counts DV, the days from the server's day to the maturity, through DIF_FECHA.
Found SelectTituloIndividual(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                             const QString &numtit, std::optional<int> yearBasis, IndividualTitleRow &title);

// The refusals of an individual title as SelectTituloIndividual found it: not found, without a
// maturity, maturing on or before `after`, and for a rate type other than "D" without a rate
// above 0, without an interest period, or with a period the period table does not hold. A failed
// look-up refuses without a message of its own.
std::optional<Refusal> individualTitleRefusal(vaduru::WindowConnection &connection, Found found,
                                              const IndividualTitleRow &title, const QString &rateType,
                                              const QDate &after, OnRefusal field);

// What CargarTituloIndividual fills; each window writes the fields it has.
struct IndividualTitleFields {
    QDate maturity;        // F_VENT, invalid when the title has none
    double rate = 0;       // TASVIG: 0 for a rate type "D" or a Null rate
    QString period;        // PERIOD: "0" for a rate type "D" or a Null period
    std::optional<int> dv; // DV (the full form): 0 when Null
};
// CargarTituloIndividual: an empty key or title number is not found and asks nothing.
Found CargarTituloIndividual(vaduru::WindowConnection &connection, const QString &origin, const QString &key,
                             const QString &numtit, const QString &rateType, std::optional<int> yearBasis,
                             IndividualTitleFields &fields);

// The windows' forms of the amortisation look-up.
enum class AmortisationForm {
    Secondary,    // the secondary order window: the payments up to the settlement date of the term
    OfferBook,    // the offer book detail: by the market family, the secondary's or the repo's
    Repo,         // the repo order window: the repo's, none for an empty key
    RepoTransfer, // the repo previous-offer transfer: the repo's
};

struct AmortisationWindow {
    QString key;
    int term = 0;   // the secondary's form: business days from the start date
    QDate start;    // the secondary's form: the day the term counts from; the repo's: the repo's start
    QDate end;      // the repo's form: the repurchase date
    QDate today;    // the server date: the secondary's window starts the day after it
    QString market; // gTipoMercado: "R" repo
    QString parPA;  // gParPA: "S" when the repurchase date must not pass an amortisation
};

// Hay_Amortizacion with SelectAmortizaciones, reported under "Hay_Amortizacion". The secondary's
// form: a payment from the day after today up to the start date plus the calendar days of the
// term, both included. The repo's form (only when parPA is "S"): a payment strictly between the
// start and the end whose next business day is not the end date; every payment in the window is
// judged, the earliest first. Nullopt when a look-up failed.
std::optional<bool> Hay_Amortizacion(vaduru::WindowConnection &connection, AmortisationForm form,
                                     const AmortisationWindow &window);

} // namespace orderrules
