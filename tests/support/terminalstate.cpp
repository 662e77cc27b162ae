#include "tests/support/terminalstate.h"

#include "core/vaduru.h"
#include "core/windowsloaded.h"

namespace testing {

namespace {

template <typename T> void toDefault(std::initializer_list<T *> variables)
{
    for (T *variable : variables)
        *variable = T();
}

} // namespace

void resetSession()
{
    using namespace vaduru;
    toDefault<QString>({&gSistema,
                        &gBaseDatos,
                        &gUsuario,
                        &gOperador,
                        &gCasa,
                        &gNomCortoCasa,
                        &gNomCasa,
                        &gAgente,
                        &gModulo,
                        &gAcceso,
                        &gTipoOperador,
                        &gCtaCli,
                        &gCtaTcu,
                        &gIp,
                        &gParCas,
                        &gTitex1,
                        &gTitex2,
                        &gRepAcc,
                        &gNegAfp,
                        &gOpeGar,
                        &gDbUsuario,
                        &gDbClave,
                        &gTipoMercado,
                        &gNomMercado,
                        &gEstadoPrimario,
                        &gEstadoSecundario,
                        &gInicioPrimario,
                        &gInicioSecundario,
                        &gIpServidor,
                        &gSql,
                        &gOrden,
                        &gLado,
                        &gMercadoConvenido,
                        &AccionOrden,
                        &CodigoOpcion,
                        &gCodigoLlamador,
                        &gModoDetalle});
    gError = QStringLiteral("N");
    toDefault<bool>({&gCambiarClave, &gClaveVencida, &gSalir, &gSubastaActiva, &gConfirmacionPendiente});
    toDefault<qint16>({&gIntentos, &gSesion, &gDuracionPrimario, &gDuracionSecundario, &gTranscurridoPrimario,
                       &gTranscurridoSecundario, &gDiasHabil, &gTopEmisiones, &gLeftEmisiones, &gCampoSector});
    toDefault<qint32>({&gCtaCod, &gPuertoChequeo, &gTiempoChequeo, &gPuerto0, &gPuerto1, &gPuerto2});
    OfertaSeleccionada = {};
    ContextoBusqueda = {};
    toDefault<QDateTime>({&gFechaServidor, &gHoraServidor});
    for (db::Connection *connection :
         {&gCnn, &gCnnPara, &gCnnLog, &gCnnGeneral, &gCnnEstadoSesion, &gCnnMercado, &gCnnCambioClave, &gCnnClave})
        connection->close();
}

bool isLoaded(const QString &windowName)
{
    return vaduru::IsLoaded(windowName) > 0;
}

void setColours(std::initializer_list<QString *> parameters)
{
    int number = 0x010101;
    for (QString *parameter : parameters)
        *parameter = QString::number(number += 0x030201);
}

} // namespace testing
