#pragma once

#include <QString>

namespace vaduru {

// The session the server opened for the signed-on user when it accepted his password. From
// begin to end, every connection the terminal opens with the database account joins it (and
// joins it again when it is opened anew), so that the server knows whose rows it may show; the
// secret lives only in this process's memory.
void beginSignedOnSession(const QString &secret);

// The sign-off: the server ends the session, and connections stop joining it.
void endSignedOnSession();

// Whether a session is in force (tests; the sign-off).
bool hasSignedOnSession();

} // namespace vaduru
