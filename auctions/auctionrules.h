#pragma once

// The auction window's rules that need no window: which entry fields the auction in process
// opens to a house, the effective minimum of a repo partition, the below-the-minimum test, and
// the checks before a house marks an auction for partition or bid.

#include "core/refusal.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vaduru {

// The values of the auction in process that the panel keeps beside its labels; the entry of
// partition values, positions and bids reads them.
struct AuctionInProcess {
    QVariant NUMSUB, NUMPAR, NUMPUJ, PARTIO, PARTIR;
    QDate FECSUB;
    int ESTADO = 0;
    QString CODMER, MODNEG, CODCCC, CODCCV, CODCCM, CODMIM, CODCCA, CODCCP, TN_SUB, CODTIT, CSERIE;
    QString VALORX, PLAORD; // the issue and the term as the panel shows them
    int T_INDV = 0, NO_MUL = 0, CONAMO = 0;
    double VALNOM = 0, RENPRE = 0, MONMIN = 0, MULNEG = 0, MONACU = 0, MONNUE = 0, POSULT = 0;
    QVariant MONMI3;
    QVariant PHACIA;
};

} // namespace vaduru

namespace vaduru::auctionrules {

// The entry fields of a phase: 0 none, 1 partition value and initial position, 2 initial
// position, 3 the same as 1 unless the available amount is below the minimum, 4 bids.
struct Opening {
    int phase = 0;
    bool monpar = false;
    bool posape = false;
    bool pospuj = false;
    bool belowMinimum = false; // phase 3 without the partition value: the message says why
};

// The fields a phase opens; belowMinimum is asked only in phase 3.
Opening openingOfPhase(int phase, const std::function<bool()> &belowMinimum);

// What the state of the auction in process opens to the signed-on house and user.
struct AuctionParties {
    QString house;          // the signed-on house
    QString user;           // the signed-on user
    QString buyer;          // CODCCC
    QString seller;         // CODCCV
    QString selectingHouse; // CODCCM
    QString selectingUser;  // CODMIM
    QVariant direction;     // PHACIA: 1 up, 0 down, Null
};
// partitioned and belowMinimum are asked only where the state's rule needs them.
Opening openingOfState(int state, bool repo, const AuctionParties &parties, const std::function<bool()> &partitioned,
                       const std::function<bool()> &belowMinimum);

// Below the minimum; in the repo market also below the repo parameter PR.
bool MenorMinimo(double value, double minimum, bool repo, double parPR);

// The repo's minimum as shown: PR, or the first multiple above it, when PR is above the minimum.
double effectiveMinimum(double minimum, double multiple, double parPR);

// ---- marking an auction of the list ---------------------------------------------------------

enum class Mark { Partition, Bid };

// The row's values the checks read.
struct MarkRow {
    QString buyer;
    QString seller;
    QString tnSub;
    QString codmer;
    QString modneg;
    QString codtit;
    QString cserie;
    QVariant amount;
    QVariant minimum;
    QVariant multiple;
    bool partitionTicked = false;
    bool bidTicked = false;
    int tIndv = 0;
    int noMul = 0;
};

// The signed-on user's enablements.
struct MarkUser {
    QString house;
    QString opeGar; // gOpeGar
    QString titex1; // gTitex1
    QString titex2; // gTitex2
    QString repAcc; // gRepAcc
    double parPR = 0;
};

// The issue of the row among the issues in force; nullopt when there is none.
struct IssueOfRow {
    QString coloca;
    QString tipren;
    QString especi;
};
using IssueLookup = std::function<std::optional<IssueOfRow>(const QString &codtit, const QString &cserie)>;

// The first refusal of the mark, which stays as it was, in the order of the family's and mark's
// table; none when every check passes. The lookup is asked only once the checks before it passed;
// what it throws goes to the caller.
std::optional<Refusal> markRefusal(Mark mark, bool repo, const MarkRow &row, const MarkUser &user,
                                   const IssueLookup &lookup);

} // namespace vaduru::auctionrules
