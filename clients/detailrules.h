#pragma once

// The field rules of the client detail dialog and the save checks that repeat them, as plain
// functions of the values they test. Each answers its refusal (core/refusal.h: the message, and
// the field is cleared), or nothing when the values pass. The account client part and what each sector code demands of
// an account are the order windows' side rules (orders/siderules), called here with the dialog's values; what is the
// dialog's own is its wording and what an accepted sector unlocks.

#include "core/refusal.h"

#include <QString>

#include <optional>

namespace vaduru::clients::detailrules {

// The client code: six characters, the house's two first, as every order window takes it (a code
// no order can use is not saved), and not yet a client of the house.
std::optional<Refusal> clientCodeRule(const QString &codcli, const QString &house);
QString clientCodeTakenText();

// A house without the AFP-and-fund enablement ("N") takes no AFP ("04") and no fund client.
QString afpText();
QString fundText();
bool isAfpSector(const QString &sector);

// What an accepted sector does to the account client part (the sector locks with it).
enum class SectorAcceptance {
    OpenClientPart, // enabled for the operator to type
    FillClientPart, // the house put in, disabled
    NotLocked,      // a remote operator's sector: nothing further, the sector stays open
};
struct SectorOutcome {
    std::optional<Refusal> refusal;
    SectorAcceptance acceptance = SectorAcceptance::NotLocked;
};
// found: whether the sector lookup found the code (a failed lookup has refused before this).
SectorOutcome sectorRule(const QString &sector, bool found, const QString &operatorType, const QString &negAfp);

// TDBCta_Cli_Validate: the client part against the sector, as in the order windows.
std::optional<Refusal> accountClientRule(const QString &sector, const QString &ctacli, const QString &house);

// The account type, first written with two digits, then tested against the sector.
struct TypeOutcome {
    QString ctatcu;
    std::optional<Refusal> refusal;
};
TypeOutcome accountTypeRule(const QString &sector, const QString &ctacli, const QString &ctatcu, const QString &house);

} // namespace vaduru::clients::detailrules
