#pragma once

#include "core/connections.h"
#include "core/vaduru.h"
#include "tests/support/testdatabase.h"

#include <QDateTime>

// Puts the shared module back to the state of a program that has just started.
inline void resetSession()
{
    using namespace vaduru;
    for (QString *text : {&gSistema, &gBaseDatos, &gUsuario, &gCasa, &gModulo, &gAcceso, &gIp, &gTipoMercado,
                          &gDbUsuario, &gDbClave, &gSql})
        text->clear();
    gError = QStringLiteral("N");
    gSesion = 0;
    for (db::Connection *connection : {&gCnn, &gCnnPara, &gCnnLog, &gCnnClave})
        connection->close();
}

// Reads the database account as the start-up does before anything else needs it.
inline bool readDatabaseAccount()
{
    const bool ok = vaduru::ConexionLOG();
    vaduru::gCnnLog.close();
    return ok;
}

// Pins the server clock of the test database.
inline void pinServerClock(testing::TestDatabase &database, const QDateTime &instant)
{
    database.exec(QStringLiteral("DELETE FROM tqx_reloj"));
    database.exec(QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"), {instant});
}
