#pragma once

#include "core/vaduru.h"

namespace vaduru::clients {

// Operators of a house (module "O") who do more than observe (access other than "O") see its
// clients, their sectors, commissions and accounts.
inline bool mayViewClients()
{
    return gModulo == QLatin1String("O") && gAcceso != QLatin1String("O");
}

// Only those who may act (access "C") create, change or delete a client; a consultation user
// (access "R") reads them. The commands ask it themselves when they run, whatever their buttons
// show, since a key or a dialog left open can reach a command its button no longer offers.
inline bool mayWriteClients()
{
    return gModulo == QLatin1String("O") && gAcceso == QLatin1String("C");
}

} // namespace vaduru::clients
