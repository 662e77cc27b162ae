#pragma once

#include "windowbase/notificationlistener.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace vaduru {

// One notification of the exchange as the main window reads it: the code from the first two
// characters and the trading session from the third.
struct Notification {
    qint16 CodigoNotificacion = 0;
    int DigitoSesion = 0; // 0 when the datagram has no third character or it is not a digit
};

// The longest datagram taken as a notification; anything longer is not one of the exchange's.
inline constexpr int kLongestNotification = 16;

// Decodes one datagram. Empty when it is not a notification at all: empty, longer than
// kLongestNotification, or not a plain number (blanks around it and a sign are allowed).
std::optional<Notification> decodeNotification(const QByteArray &datagram);

// How a datagram waits in the main window's queue: the refreshes (01, 02, 05, 07) merge with
// one of the same code that waits already; the close orders (08, 09), the session events (12 to
// 16) and the day close (17) are always kept; anything else is dropped once the queue is full.
WaitingRule waitingRuleOf(const QByteArray &datagram);

} // namespace vaduru
