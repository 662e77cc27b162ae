#pragma once

#include <QHostAddress>

namespace vaduru {

// Notifications are taken only from the configured exchange server (gIpServidor): its address
// as written, or what its name resolves to. 127.0.0.1 and ::1 count as one.
bool isFromServer(const QHostAddress &sender);

} // namespace vaduru
