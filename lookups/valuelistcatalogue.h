#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace vaduru {

// One lookup of the value list: where its codes and descriptions come from. The text parts are
// fixed in the code; the condition holds "?" marks whose values are bound, never spliced.
struct ValueListQuery {
    QString codeColumn; // a column or an expression of the table
    QString descriptionColumn;
    QString table;
    QString condition;   // may be empty
    QVariantList values; // one per "?" of the condition
};

// The catalogue of lookups; each window that opens a value list takes its entry from here.
namespace valuelists {
ValueListQuery activeIssuers(); // the issuer filter of the market board
// The interest periods of an individual title, by their number.
ValueListQuery interestPeriods();
// The economic sectors a client may take ("03" never); with directClientsOnly, only those whose
// clients deal after the first trading session (the repo windows ask so while gSesion > 1).
ValueListQuery sectors(bool directClientsOnly);
// The sectors a house may give its clients: "03" never, nor AFP ("04") without the enablement.
ValueListQuery clientSectors(bool withoutAfp);
// The broker houses in force; the order's own house left out when one is given (an agreed-price
// sale takes no counterparty of its own house).
ValueListQuery brokerHouses(const std::optional<QString> &exceptHouse = std::nullopt);
// The active users of the operator groups that may deal; only those of the house when one is
// given (a modification stays with the offer's house).
ValueListQuery dealingUsers(const std::optional<QString> &ofHouse = std::nullopt);
} // namespace valuelists

} // namespace vaduru
