#pragma once

#include <QString>

namespace vaduru {

// The session the server opened for the signed-on user when it accepted his password. From
// begin to end, every connection the terminal opens with the database account joins it (and
// joins it again when it is opened anew), so that the server knows whose rows it may show; the
// secret lives only in this process's memory. The account's connections already open join at
// once; when one cannot, the session ends again and the DbError reaches the caller.
void beginSignedOnSession(const QString &secret);

// Installs the steps that let every connection of the process join the session and leave it:
// called once as the program starts, before its first connection, so that the connections opened
// before the sign-on (the start-up's and the sign-on's own) are known when the session begins.
// Called again, it does nothing.
void installSignedOnSessionSteps();

// The sign-off: the server ends the session, and connections stop joining it. Nothing happens
// without a session; a database that cannot be reached any more ends it by itself. Any other
// failure is written by the error routine under origin (empty: the system's name), without a
// box: the user is leaving, and nothing he could do follows.
void endSignedOnSession(const QString &origin = QString());

// Drops the secret without asking the server (a test's reset between cases: its database
// goes with it).
void forgetSignedOnSession();

// Whether a session is in force (tests; the sign-off).
bool hasSignedOnSession();

} // namespace vaduru
