#pragma once

// The client rules of an order side, shared by the client-account picker and the order windows:
// each rule is a plain function of the values it tests and answers its refusal, or nothing
// when the values pass. The callers decide which rules apply to them.

#include "core/connections.h"
#include "core/refusal.h"

#include <QString>

#include <optional>

namespace vaduru {

// Whether a sector must also accept direct clients (tmv_clidir "S") after the first trading
// session. The order windows of the primary and secondary markets do not ask for it.
enum class SectorRule { Any, DirectClientsAfterFirstSession };

// What a sector lookup found. A failed query is neither "found" nor "not found": the caller
// refuses, and the failure has been reported already.
enum class SectorLookup { Found, NotFound, Failed };

// The sector's name (tmv_nomcli) when the sector may be used; "03" never qualifies.
// False when the query failed (reported under the connection's caption).
bool SelectSector(WindowConnection &connection, db::Recordset &rows, const QString &code, SectorRule rule);
// An empty code is not found without a query.
SectorLookup BuscarSector(WindowConnection &connection, const QString &code, SectorRule rule);

namespace clientrules {

// The refusal of a sector the lookup did not find.
QString sectorNotFoundText();
// A house client code is six characters whose first two are the house's code. The checks of its
// form test no more than that: letters pass ("AB0001", a house's own codes hold them), and a
// code is refused beyond its length only for what a record cannot carry whole (a character
// outside its code page, a control character).
//
// Exactly six characters, each one a record carries whole.
bool isSixRecordCharacters(const QString &codcli);
// The refusal of a code that is not six such characters (its text says "dígitos" all the same).
std::optional<Refusal> clientCodeSixCharacters(const QString &codcli);
// Whether the code's first two characters are the house's code: the one reading of a client
// code's house, each caller with its own refusal.
bool startsWithHouse(const QString &codcli, const QString &house);
// The order windows' refusal of a code of another house.
std::optional<Refusal> clientOfHouse(const QString &codcli, const QString &house);
// A house without the AFP enablement ("N") deals for no AFP client (sector "04"). The buyer side
// of a cross words it with a trailing blank.
std::optional<Refusal> afpClient(const QString &caopaf, const QString &sector, bool buyerSide);
// Own account takes account type 01, portfolio management 02, the sectors 3x type 03.
std::optional<Refusal> sectorAccountType(const QString &sector, const QString &accountType);
// A portfolio-management account buys no issue beyond the year of its basis: 360 days with
// basis 1, 365 with basis 2.
std::optional<Refusal> portfolioTerm(const QString &sector, int yearBasis, int daysToMaturity);
// A cross between own account and portfolio management is not allowed, either way round.
std::optional<Refusal> ownAgainstPortfolio(const QString &tipord, const QString &sector, const QString &otherSector);
// Outside the AFP, mutual and fund sectors the account must be the house's own.
std::optional<Refusal> accountOfHouse(const QString &sector, const QString &accountClient, const QString &house);

} // namespace clientrules

} // namespace vaduru
