#pragma once

// Who sends the marked offers to the exchange, and when: the transfers of the offer book and of
// the repo previous offers fill their records from it.

#include <QDate>
#include <QString>

namespace vaduru {

struct TransferSession {
    QString marketFamily, user, operatorCode, agent, house;
    int sessionNumber = 1;
    QDate today;

    // gTipoMercado, gUsuario, gOperador, gAgente, gCasa, gSesion and the server's date.
    static TransferSession current();
};

} // namespace vaduru
