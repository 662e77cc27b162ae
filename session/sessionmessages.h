#pragma once

// The session messages that follow an accepted sign-on: the market entry and the sign-off.

#include "core/messagingrecords.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vaduru {

// The session record of the signed-on user, filled as at sign-on; tipmer is set only when given
// (market entry and exit), otherwise it stays NUL.
RegistroSesion userSessionRecord(const QString &tipmer = QString());

// Sends one session record to the server's session port with the flag of its code. Empty when
// the messaging library could not be called (reported under origin).
std::optional<qint16> sendSessionRecord(const RegistroSesion &record, qint32 code, const QString &origin);

// Signs the user off (code 5, flag 0) and logs "Salida del sistema" under origin; a refusal is
// only logged, never shown.
void sendSignOff(const QString &origin);

} // namespace vaduru
