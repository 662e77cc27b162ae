#pragma once

#include "market/boardquery.h"

namespace vaduru {

// The house's part (PROPIE) from the two houses' columns: "*" both, "C" buyer, "V" seller, else
// Null; it binds the house four times.
QString housePart(const QString &buyer, const QString &seller);

// The offers about to go to auction of the family ("R" repo, anything else primary and
// secondary), with the house's part in each (PROPIE) for the house given. The repo offers are
// those of repoSession's market code (repoMarketCode).
BoardQuery nearAuctionQuery(const QString &marketType, const QString &house, int repoSession);

// What the closed-operations list may show a user of that module and access.
struct ClosedFilters {
    QString module;                             // "M" monitor, anything else operator
    QString access;                             // "O" sees all houses only
    QString house;                              // the signed-on house
    int houseFilter = 2;                        // 1 own house, 2 all houses
    QString marketFilter = QStringLiteral("t"); // "t" all, "r" repo, "p" primary, "s" secondary
};

// The user may choose between the own house and all houses.
bool mayChooseHouseScope(const QString &module, const QString &access);

// The day's closed operations, newest first. Clients, users and sub-agents that belong to other
// houses come masked from the database (never fetched), and the won/lost code is computed with
// them: an operator sees a side's client only where the house entered that side, its user where
// the house is the side's house (or the entering house's sub-agent instead); a monitor loses a
// side's client where the side was entered through another house.
BoardQuery closedOperationsQuery(const ClosedFilters &filters);

} // namespace vaduru
