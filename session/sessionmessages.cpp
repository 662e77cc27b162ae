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

std::optional<qint16> sendSessionRecord(const RegistroSesion &registro, qint32 codigo, const QString &origen)
{
    return callMessaging(origen, [&registro, codigo] {
        return enviar_datos(registro, gIpServidor, gPuerto0, codigo, CodigoSesion::flagFor(codigo));
    });
}

void EnviarSalidaSistema(const QString &origen)
{
    if (const auto respuesta = sendSessionRecord(userSessionRecord(), CodigoSesion::SignOff, origen))
        handleReply(*respuesta, origen, QStringLiteral("Salida del sistema"), QString(), ReplyMessage::LogOnly);
}

} // namespace vaduru
