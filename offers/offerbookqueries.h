#pragma once

// The offer book detail's statements: fixed texts in the code, every value bound.

#include "offers/offerlevel.h"

#include <QString>
#include <QVariantList>

namespace vaduru {

struct OfferQuery {
    QString sql;
    QVariantList values;
};

// SelectOfertas: the pending offers behind the level, oldest first. Outside the repo market
// (marketFamily not "R") the 42 columns of vqx_orden_ao: the one offer of a primary or auction
// level by number and date, else the level's offers (narrowed to its individual title for an "s"
// sell level of individual titles); in the repo market the 37 columns of vqx_orden_ar for the
// running session's market code. Prices and yields are compared at the column's scale, so that
// a level's price finds its offers whatever its binary form.
OfferQuery offerListQuery(const OfferLevel &level, const QString &marketFamily, int sessionNumber);

// SelectDatosEmision: the active issue of the key with its days to maturity DV (0 for variable
// income), its individual-title flag T_INDV, year basis and rate type; in the repo market only
// fixed income and the share categories repos take.
OfferQuery issueDataQuery(const QString &key, const QString &marketFamily);

// SelectCuentaDefectoCliente: the house client's default account in the level's market ("R"
// read as "r"), with the commission of the side the transfer takes as TQX_COMCCB: the client's
// buy commission on a sell offer, the sell commission on a buy offer ("C").
struct DefaultAccountRequest {
    QString codmer;
    QString house;
    QString codcli;
    int sessionNumber = 1;
    QString negAfp;    // "N": no pension-fund sector
    QString offerSide; // column 17 of the offer the list stands on
};
OfferQuery defaultAccountQuery(const DefaultAccountRequest &request);

} // namespace vaduru
