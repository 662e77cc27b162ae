#pragma once

#include "exchange/schemainstaller.h"

#include <QString>

namespace exchange {

// The version of the schema these programs install. It moves with each change of the schema:
// create records it in the database (table tqx_esquema), upgrade brings an earlier one to it
// through the steps of each version after the installation's (schema/upgrade/<version>).
constexpr int kSchemaVersion = 2;
// The schema of release 2.0.0, which recorded no version: it is known by its tables.
constexpr int kFirstSchemaVersion = 1;

// What a database holds, as the upgrade finds it.
struct InstalledSchema {
    enum class State {
        Empty,   // none of an installation's tables
        Unknown, // tables of no schema version this tool knows
        Known,
    };
    State state = State::Empty;
    int version = 0;       // Known: the schema's version, recorded or recognised
    QString activeVersion; // the programs' active version (tqx_version), empty when none
};
InstalledSchema installedSchema(db::Connection &connection);

// Records kSchemaVersion as the database's, in the caller's transaction.
void recordSchemaVersion(db::Connection &owner);
// Makes the version of these programs the active one of the terminal (tqx_version, "OPE"): the
// row of another active version is retired ("I"), every row stays.
void activateProgramsVersion(db::Connection &owner);

struct UpgradeOutcome {
    bool changed = false;
    QString summary; // what was done, or why nothing was
};

// Brings the installation on `admin` (a connection to its database with the administrator's
// rights, no transaction open) to kSchemaVersion and the programs' version, in one transaction:
// every row is kept; on PostgreSQL the earlier roles become the installation's (renamed to the
// names of `accounts`, marked as its own, their passwords set anew as `accounts` has them, the
// terminal's account's stored for the terminal with the scrambler key) and the objects its
// owner's; the missing tables, the steps of each later version, today's functions, policies and
// grants, the users' hashes in today's form, the base catalogues where the installation has none,
// the schema's version and the programs' active version. What it cannot upgrade is refused
// (DbError) before anything changes. A current installation is left as it is (changed false).
UpgradeOutcome upgradeInstallation(db::Connection &admin, const QString &databaseName, const Accounts &accounts,
                                   int scramblerKey);

} // namespace exchange
