#pragma once

#include "core/messagingrecords.h"
#include "platform/base/failure.h"

#include <QString>
#include <QtGlobal>

namespace vaduru {

// A messaging function that cannot be called: the library is missing (53) or lacks the
// function (453). The caller's error handler receives number and description.
class MessagingError : public ui::Failure {
public:
    using ui::Failure::Failure;
};

// The calls of the messaging library "ruzoz2". Each function is bound by name at its first
// call, from the library beside the program or else through the system's search path. Calls
// block until the server answers; the result is the server's reply code (1 accepted).
// Throws MessagingError when the library or the function cannot be found.
qint16 enviar_datos(const RegistroSesion &record, const QString &server, qint32 port, qint32 code, qint32 flag);
qint16 enviar_orden(const RegistroOrden &record, const QString &server, qint32 port, qint32 flag);
qint16 enviar_senal(const RegistroSenal &record, const QString &server, qint32 port, qint32 flag);
qint16 enviar_subasta(const RegistroSubasta &record, const QString &server, qint32 port, qint32 flag);
qint16 esta_conectado(const QString &server, qint32 port);

// Tests: load the library from this file instead (empty: back to the usual search); forgets
// the functions bound so far.
void setMessagingLibraryFile(const QString &fileName);

} // namespace vaduru
