#pragma once

// The whole-order check of the repo order window's accept: the order and its issue (read again),
// the reference title of a sell or a cross (read again), the two terms with the repurchase date
// they give, the yield and the amount, the seller or only side, and the buyer of a cross. The
// rows run in one fixed order and the first that refuses ends the accept; nothing is logged. An
// empty number or date fails a row only where the row names emptiness. What the check reloads
// (the issue block, the title, Tdias) stays in the window whatever the answer.

#include "orders/shared/ordercheck.h"
#include "orders/repo/repofieldrules.h"
#include "orders/shared/siderules.h"

namespace orderrules {

// The rows' numbers: the group's hundred plus the row (A1 is 101, E17 is 517).
enum RepoCheckGroup {
    kRepoOrderRows = 100,
    kRepoTitleRows = 200,
    kRepoTermRows = 300,
    kRepoSellerRows = 400,
    kRepoBuyerRows = 500
};

struct RepoCheckForm {
    RepoForm order; // the fields the field rules read

    bool issueFieldEnabled = false; // VALORX
    bool titleFieldEnabled = false; // NUMTIT
    QString opeGar, negAfp, house;  // gOpeGar, gNegAfp, gCasa
    QVariant numord;
    QDate fecord, fecven;
    QVariant rendim, valnom;
    QString coloca, codtva;
    QVariant tIndv;  // T_INDV as the field holds it (Null when empty)
    QVariant tIndv2; // the issue's own flag, as the last load left it
    QVariant dv;
    SideFields seller, buyer;
};

// What the check leaves in the window on its way.
struct RepoCheckEffects {
    std::optional<RepoIssue> issue;             // the issue block, T_INDV2 its individual-title flag
    std::optional<IndividualTitleFields> title; // DV, F_VENT, TASVIG, PERIOD
    std::optional<int> tdias;
};

struct RepoCheckOutcome : CheckAnswer {
    RepoCheckEffects effects;
};

RepoCheckOutcome checkRepoOrder(const RepoCheckForm &form, RepoLookups &lookups, ClientLookups &clients,
                                const RepoTermLimits &limits = repoTermLimits());

} // namespace orderrules
