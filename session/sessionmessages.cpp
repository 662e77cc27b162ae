/*
 * Fills a session record from the signed-on user's globals and sends it to the server through
 * callMessaging. The globals are read at each call, so they must still hold the user's values when
 * sendSignOff runs.
 */
#include "session/sessionmessages.h"

#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"

namespace vaduru {

RegistroSesion userSessionRecord(const QString &tipmer)
{
    RegistroSesion record;
    record.setText("codusu", gUsuario);
    record.setText("numipe", gIp);
    record.setText("codmie", gUsuario);
    record.setText("codcas", gCasa);
    record.setText("modulo", gModulo);
    record.setText("acceso", gAcceso);
    if (!tipmer.isEmpty())
        record.setText("tipmer", tipmer);
    return record;
}

std::optional<qint16> sendSessionRecord(const RegistroSesion &record, qint32 code, const QString &origin)
{
    // The lambda holds record by reference, so it must run before this function returns.
    return callMessaging(origin, [&record, code] {
        return enviar_datos(record, gIpServidor, gPuerto0, code, CodigoSesion::flagFor(code));
    });
}

void sendSignOff(const QString &origin)
{
    // Without a reply there is no answer to interpret, so handleReply is skipped.
    if (const auto reply = sendSessionRecord(userSessionRecord(), CodigoSesion::SignOff, origin))
        handleReply(*reply, origin, QStringLiteral("Salida del sistema"), QString(), ReplyMessage::LogOnly);
}

} // namespace vaduru
