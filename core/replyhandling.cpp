/*
 * Turns the outcome of a messaging call into log rows and a plain answer for the sender.
 * callMessaging yields the reply code, or nothing when the call threw; handleReply then judges a
 * code that did arrive.
 */
#include "core/replyhandling.h"

#include "core/logging.h"
#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "platform/base/messagebox.h"

namespace vaduru {

namespace {
const QString kInformation = QStringLiteral("1");
const QString kWarning = QStringLiteral("2");
} // namespace

bool handleReply(qint16 result, const QString &origin, const QString &action, const QString &reference,
                 ReplyMessage message)
{
    if (result == CodigoRespuesta::Accepted) {
        WriteLogEvento(0, origin, action, kInformation);
        return true;
    }
    const QString text = Manejo_Errores(result, reference);
    // Code 5 after action "Alta" logs "Alta :: ERR-5: " and the text. The row is written before
    // the box opens.
    WriteLogEvento(0, origin,
                   action + QStringLiteral(" :: ERR-") + QString::number(result) + QStringLiteral(": ") + text,
                   kWarning);
    if (message == ReplyMessage::Show)
        ui::messageBox(text, ui::Buttons::Ok, ui::Icon::None);
    return false;
}

std::optional<qint16> callMessaging(const QString &origin, const std::function<qint16()> &call)
{
    try {
        return call();
    } catch (const MessagingError &error) {
        // Other exceptions than MessagingError pass through to the caller.
        WriteLogError(error.number(), error.description(), origin, true);
        return std::nullopt;
    }
}

} // namespace vaduru
