#include "session/sessionmessages.h"

#include "core/messaging.h"
#include "core/messagingcodes.h"
#include "core/replyhandling.h"
#include "core/vaduru.h"

namespace vaduru {

RegistroSesion userSessionRecord(const QString &tipmer)
{
    RegistroSesion registro;
    registro.setText("codusu", gUsuario);
    registro.setText("numipe", gIp);
    registro.setText("codmie", gUsuario);
    registro.setText("codcas", gCasa);
    registro.setText("modulo", gModulo);
    registro.setText("acceso", gAcceso);
    if (!tipmer.isEmpty())
        registro.setText("tipmer", tipmer);
    return registro;
}

std::optional<qint16> sendSessionRecord(const RegistroSesion &registro, qint32 code, const QString &origin)
{
    return callMessaging(origin, [&registro, code] {
        return enviar_datos(registro, gIpServidor, gPuerto0, code, CodigoSesion::flagFor(code));
    });
}

void sendSignOff(const QString &origin)
{
    if (const auto respuesta = sendSessionRecord(userSessionRecord(), CodigoSesion::SignOff, origin))
        handleReply(*respuesta, origin, QStringLiteral("Salida del sistema"), QString(), ReplyMessage::LogOnly);
}

} // namespace vaduru
