#pragma once

#include "core/connections.h"
#include "core/vaduru.h"
#include "tests/support/terminalstate.h"
#include "tests/support/testdatabase.h"

// Reads the database account as the start-up does before anything else needs it.
inline bool readDatabaseAccount()
{
    const bool ok = vaduru::ConexionLOG();
    vaduru::gCnnLog.close();
    return ok;
}
