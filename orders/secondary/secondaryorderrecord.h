#pragma once

// The order record of the secondary-market window and the event text that describes it, made
// from the window's field values and the signed-on user's globals, apart from the window so that
// each path can be checked field by field.

#include "core/messagingrecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vaduru {

// The window's values the record is made of; a number field without a value is nullopt, a date
// field without one an invalid date.
struct SecondaryOrderFields {
    QString AccionOrden; // "I" new, "M" modification, "C" against a chosen offer
    QString TIPORD, CODMER, MODNEG;
    QString CODTIT, CSERIE, TIPTIT;
    QString NUMTIT, PERIOD;
    QString CODCLI, CODSEC, CTACLI, CTATCU;
    QString CODCLC, CODSE1, CTACLC, CTATCC;
    QString CODCCP, CODMIE, CODACB;
    std::optional<double> CODEMI, PLAORD, PRECIO, VALNOM, T_INDV, NO_MUL, TASVIG;
    std::optional<double> CTACOD, COMCCB, CTACOC, COMCCC;
    std::optional<double> OP_INT, NUMREF, OP_ESP, TN_ORD, TN_ORC, TN_IND;
    std::optional<double> NUMORD, PRECIO2, PLAORD2;
    QDate FECVEN, F_VENT, FECORD;
};

struct SecondaryOrder {
    RegistroOrden record;
    QString TextoEvento;
    QString TextoReferencia;        // " No " + order number + " del " + order date, where the path names one
    std::optional<QString> refusal; // the order cannot go as it is, and this says why
};

SecondaryOrder secondaryOrderRecord(const SecondaryOrderFields &fields);

// The words of the event text for a modality ("N" normal, "R" auction, "P" agreed price, "C"
// cross), upper-cased first so that a remainder ("n", "r") is named as its modality.
QString modalityWords(const QString &modneg);

} // namespace vaduru
