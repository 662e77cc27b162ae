/*
 * Snapshots the session globals by position, in the struct's own field order.
 */
#include "offers/transfersession.h"

#include "core/vaduru.h"

namespace vaduru {

TransferSession TransferSession::current()
{
    return {gTipoMercado, gUsuario, gOperador, gAgente, gCasa, gSesion, gFechaServidor.date()};
}

} // namespace vaduru
