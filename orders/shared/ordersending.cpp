/*
 * Shows the refusal and stops, or sends the record through callMessaging() and lets handleReply()
 * decide whether the order was accepted.
 */
#include "orders/shared/ordersending.h"

#include "core/messaging.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"
#include "platform/base/messagebox.h"

namespace vaduru {

OrderSending sendOrderRecord(const QString &origin, const RegistroOrden &record, const std::optional<QString> &refusal,
                             const QString &eventText, const QString &reference)
{
    OrderSending sending;
    if (refusal) {
        ui::messageBox(*refusal, ui::Buttons::Ok);
        return sending;
    }
    sending.reply = callMessaging(origin, [&] { return enviar_orden(record, gIpServidor, gPuerto1, 1); });
    // Without a reply there is nothing to handle, and accepted stays false, so the window does not
    // close.
    if (sending.reply)
        sending.accepted = handleReply(*sending.reply, origin, eventText, reference);
    return sending;
}

} // namespace vaduru
