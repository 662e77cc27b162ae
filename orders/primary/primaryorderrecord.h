#pragma once

// The order record of the primary-market window and the event text that describes it, built
// from the window's fields: the operation code and condition by mode, side and modality, the
// fields of each case, the order reference and the audit text.

#include "core/messagingrecords.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace vaduru {

// One side of an order as its fields hold it (numbers: an invalid QVariant while empty).
struct OrderSideFields {
    QString client;        // CODCLI / CODCLC
    QString sector;        // CODSEC / CODSE1
    QString accountClient; // CTACLI / CTACLC
    QVariant correlative;  // CTACOD / CTACOC
    QString accountType;   // CTATCU / CTATCC
    QVariant commission;   // COMCCB / COMCCC
};

// What the record and the event text read of the window, by the window's field names.
struct PrimaryOrderFields {
    QString AccionOrden;
    QString gUsuario;
    QString TIPORD, CODMER, MODNEG;
    QString CODCCM, CODMIE, CODACB;
    QString CODTIT, CSERIE, TIPTIT;
    QVariant CODEMI, PLAORD, PRECIO, VALNOM;
    QDate FECVEN; // invalid while empty
    QVariant OP_ESP, CONAMO;
    QString CODCCP;
    QVariant NUMORD;
    QString FECORD; // dd/mm/yyyy
    OrderSideFields seller;
    OrderSideFields buyer;
    // The offer's values when a modification opened.
    QVariant PRECIO2, VALNOM2;
    QString CODMIE2, CODACB2;
};

struct PrimaryOrder {
    RegistroOrden record;
    QString reference; // " No n del dd/mm/yyyy", or empty
    QString eventText;
    // The window field whose value does not fit its record field (the first one), or empty.
    QString overlongField;
};

PrimaryOrder buildPrimaryOrder(const PrimaryOrderFields &fields);

} // namespace vaduru
