// The main window's decoder of the exchange's datagrams, and how each one waits in its queue.

#include "mainwindow/notification.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<vaduru::Notification> decoded = vaduru::decodeNotification(datagram);
    const vaduru::WaitingRule rule = vaduru::waitingRuleOf(datagram);
    if (!decoded) {
        // What is not a notification is never kept ahead of the queue's cap.
        if (rule.kind != vaduru::WaitingRule::Kind::Ordinary)
            std::abort();
        return 0;
    }
    const bool fits = !datagram.isEmpty() && datagram.size() <= vaduru::kLongestNotification;
    const bool codeInRange = decoded->CodigoNotificacion >= -9 && decoded->CodigoNotificacion <= 99;
    const bool digitInRange = decoded->DigitoSesion >= 0 && decoded->DigitoSesion <= 9;
    if (!fits || !codeInRange || !digitInRange)
        std::abort();
    // A close order is never merged away nor dropped.
    const int code = decoded->CodigoNotificacion;
    if ((code == 8 || code == 9) && rule.kind != vaduru::WaitingRule::Kind::Kept)
        std::abort();
    return 0;
}
