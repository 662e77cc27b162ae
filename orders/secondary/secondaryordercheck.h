#pragma once

// The whole-order check of the secondary order window's accept: the user's right to deal (and to
// modify the order), then the order as a whole in twelve stages: session and modality, issue,
// individual title, working values, term, validity, price, amount, counterparty and conditions,
// the order's own side, a cross's buyer, and the modification that changes nothing. The first
// step that refuses ends the accept. An empty number or date takes part in a step's condition as
// SQL's Null does: a step refuses only when its whole condition is true. What the check reloads
// on its way (the issue block, the band, the multiple and minimum, the individual title, the cash
// amount) stays in the window whatever the answer.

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

// What the check leaves in the window on its way.
struct SecondaryCheckEffects {
    std::optional<SecondaryIssue> issue;                    // the issue block, T_INDV2 its individual-title flag
    std::optional<std::pair<double, double>> band;          // PRCMIN, PRCMAX
    std::optional<std::pair<QVariant, QVariant>> multiples; // MULNEG, MONMIN
    std::optional<IndividualTitleFields> title;             // F_VENT, TASVIG, PERIOD
    std::optional<QString> valtra;
};

struct SecondaryCheckOutcome {
    CheckVerdict verdict = CheckVerdict::Send;
    CheckRefusal refusal;
    SecondaryCheckEffects effects;
};

SecondaryCheckOutcome checkSecondaryOrder(const SecondaryCheckForm &form, SecondaryLookups &lookups,
                                          ClientLookups &clients, const TermRanges &ranges = secondaryTermRanges(),
                                          const MarketMinimums &minimums = marketMinimums());

} // namespace orderrules
