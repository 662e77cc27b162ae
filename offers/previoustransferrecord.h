#pragma once

// The order record of one previous offer sent to the repo market, and its event text. Each offer
// gets a record of its own, zero-filled: a one-sided offer after a cross carries none of the
// cross's buyer or title fields.

#include "core/messagingrecords.h"
#include "offers/previoustransferrules.h"
#include "offers/transfersession.h"

#include <QString>

namespace vaduru::prevoffer {

struct TransferredOffer {
    RegistroOrden record;
    QString text;      // "Traslado de ..." the event text of the offer
    QString reference; // " No " + number + " del " + date
    QString overlong;  // the first field the record would cut; empty when every value fits
};

// codope "6" for a cross ("*"), else "2"; codmer "R" after the first session, else "r"; modneg
// "N"; condic "P"; the buyer block only for a cross; the title's maturity, rate and period only
// for a title with a reference number.
TransferredOffer transferRecord(const TransferRow &row, const TransferSession &session);

// Whether the row is one the user marked and locked for transfer, in his scope.
bool markedForTransferBy(const TransferRow &row, const QString &operatorCode, const QString &parCas);

} // namespace vaduru::prevoffer
