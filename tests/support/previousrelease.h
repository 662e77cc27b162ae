#pragma once

#include "platform/db/connection.h"

#include <QString>

namespace testing {

// The roles an installation of release 2.0.0 worked with: that release named them in its
// settings file ("login", "englclqiov" and "dud2book" by default) and marked none of them.
struct PreviousReleaseRoles {
    QString bootstrapUser = QStringLiteral("login");
    QString bootstrapPassword;
    QString databaseAccount = QStringLiteral("englclqiov");
    QString databasePassword;
    QString bookAccount = QStringLiteral("dud2book");
    QString bookPassword;
};

// An installation as release 2.0.0 made it, by that release's own scripts (the copy under
// tests/exchange/fixtures/release-2.0.0): its schema, made by the administrator; on PostgreSQL
// its roles and their grants and the terminal's account's password stored with the scrambler
// key; its demonstration data, each demo user's password stored in that release's form (the
// derived record itself), and a password of OPER01's he replaced before in the history. `admin` is a connection to the
// new, empty database (or SQLite file).
void installPreviousRelease(db::Connection &admin, const QString &databaseName, const PreviousReleaseRoles &roles,
                            int scramblerKey);

} // namespace testing
