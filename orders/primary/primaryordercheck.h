#pragma once

// The whole-order check of the primary order window's accept: the order as a whole (acting user,
// header, issue, term, amounts, counterparty, validity), then the client side of the seller or
// single side and of a cross's buyer, and the modification that changes nothing. The first check
// that fails ends the accept; what the check reloads on its way (the acting user's agent code and
// rights, the issue's data, the multiple and minimum, the cash amount) stays in the window
// whatever the answer.

#include "core/connections.h"
#include "orders/shared/amountrules.h"
#include "orders/shared/ordercheck.h"
#include "orders/shared/siderules.h"
#include "orders/shared/termrules.h"

namespace orderrules {

struct PrimaryCheckForm {
    OrderForm order;
    QString primarySession; // the primary market's session state: "A" while it trades
    QString signedOnUser;   // gUsuario
    QString operatorType;   // "L" local
    QString house;          // gCasa
    QString codmie;
    bool codmieEnabled = true;
    bool codmieValidated = false; // the read-only state the validation of a modification's user leaves
    QVariant numord;
    QString fecord;
    QDate fecven;
    IssueData issue; // the hidden issue fields as they stand
    SideFields seller, buyer;
    QVariant previousAmount, previousPrice;
    QString offerActingUser; // the acting user of the chosen offer
};

// What the check leaves in the window on its way.
struct PrimaryCheckEffects {
    std::optional<QString> codacb;
    std::optional<Rights> rights;
    std::optional<IssueData> issue;
    std::optional<std::pair<QVariant, QVariant>> multiples; // MULNEG, MONMIN
    std::optional<QString> valtra;
};

struct PrimaryCheckOutcome : CheckAnswer {
    PrimaryCheckEffects effects;
};

// Runs the checks in their order. connection: the window's own, for the house and acting-user
// look-ups; the other look-ups go through lookups and clients.
PrimaryCheckOutcome checkPrimaryOrder(const PrimaryCheckForm &form, vaduru::WindowConnection &connection,
                                      OrderLookups &lookups, ClientLookups &clients,
                                      const TermRanges &ranges = primaryTermRanges(),
                                      const MarketMinimums &minimums = marketMinimums());

} // namespace orderrules
