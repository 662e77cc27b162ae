#pragma once

#include "core/vaduru.h"

namespace vaduru::clients {

// Clients are kept by operators (module "O") who do more than observe (access other than "O").
// The screen and the save ask it themselves, whatever the menu offered.
inline bool mayMaintainClients()
{
    return gModulo == QLatin1String("O") && gAcceso != QLatin1String("O");
}

} // namespace vaduru::clients
