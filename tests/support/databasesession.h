#pragma once

#include <QString>

namespace testing {

class TestDatabase;

// Signs the user on to the database as the sign-on's password check does once it accepts him:
// the server opens his session (on PostgreSQL, through the owner's connection) and the terminal's
// connections with the database account join it, those open now and those opened later. A user
// the database does not know is added first, an operator of the house given (gCasa when none is).
// On SQLite the session stands for the one user of the file. testing::resetSession forgets it.
void signOnToDatabase(TestDatabase &database, const QString &user, const QString &house = QString());

} // namespace testing
