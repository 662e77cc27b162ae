#pragma once

// The whole-order check of the secondary order window's accept: the user's right to deal (and to
// modify the order), then the order as a whole in twelve stages: session and modality, issue,
// individual title, working values, term, validity, price, amount, counterparty and conditions,
// the order's own side, a cross's buyer, and the modification that changes nothing. The first
// step that refuses ends the accept. An empty number or date takes part in a step's condition as
// SQL's Null does: a step refuses only when its whole condition is true. What the check reloads
// on its way stays in the window whatever the answer: the issue block, the band and the multiple
// and minimum are read again by the window's own procedures, which write them as they read; the
// individual title and the cash amount come back as the outcome's effects.

#include "orders/shared/amountrules.h"
#include "orders/shared/ordercheck.h"
#include "orders/secondary/secondaryrules.h"
#include "orders/shared/siderules.h"
#include "orders/shared/termrules.h"

namespace orderrules {

struct SecondaryCheckForm {
    SecondaryForm order; // the fields the field rules read, rights with opeGar and negAfp

    // The signed-on user and the market.
    QString acceso;           // gAcceso: "C" may deal
    QString modulo;           // gModulo: "O" operator
    QString operatorType;     // "L" local
    QString house;            // gCasa
    QString operatorCode;     // gOperador
    QString parCas;           // gParCas: "S" the house acts for its users' orders
    QString secondarySession; // gEstadoSecundario: "A" while it trades
    QString parSP, parSC, parSR, parTN;

    QVariant numord;
    QDate fecord;
    QString codmie; // the order's owner
    QString coloca, codtva;
    QDate fEmis;
    QString codccp;
    QVariant opInt, numref, tnOrd, tnOrc;
    QVariant previousPrice;
    SideFields seller, buyer;
};

// The window's procedures that read the issue again at acceptance, before the check repeats the
// issue's rules on what they read. Each writes what it found into the window's fields and gives
// it back to the check; Failed when its look-up failed (and was reported where it failed).
class SecondaryIssueReads {
public:
    // The issue block, and T_INDV2 its individual-title flag.
    virtual Found CargarDatosEmision(const QString &key, SecondaryIssue &issue) = 0;
    // PRCMIN and PRCMAX.
    virtual Found BuscarBandaPrecios(const QString &key, double &lower, double &upper) = 0;
    // MULNEG and MONMIN, for the order's individual-title flag.
    virtual Found BuscarMultiplo(const QString &key, const QVariant &individualTitle, QVariant &mulneg,
                                 QVariant &monmin) = 0;

protected:
    ~SecondaryIssueReads() = default;
};

// What else the check leaves in the window on its way.
struct SecondaryCheckEffects {
    std::optional<IndividualTitleFields> title; // F_VENT, TASVIG, PERIOD
    std::optional<QString> valtra;
};

struct SecondaryCheckOutcome : CheckAnswer {
    SecondaryCheckEffects effects;
};

SecondaryCheckOutcome checkSecondaryOrder(const SecondaryCheckForm &form, SecondaryLookups &lookups,
                                          ClientLookups &clients, SecondaryIssueReads &issueReads,
                                          const TermRanges &ranges = secondaryTermRanges(),
                                          const MarketMinimums &minimums = marketMinimums());

} // namespace orderrules
