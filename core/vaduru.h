#pragma once

// The terminal's shared module: the session's state that every window reads and writes, and the
// small procedures that serve it. Connections and logging have their own headers.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace vaduru {

// The data-source alias of every connection of the terminal; fixed for all installations.
inline constexpr const char *kBaseDatos = "KORD_CONT";

// Identity of the program and of the signed-on user.
inline QString gSistema;
inline QString gBaseDatos;
inline QString gError = QStringLiteral("N"); // "N" no failure, "S" a step of the running chain failed
inline QString gUsuario;
inline QString gOperador;
inline QString gCasa;
inline QString gNomCortoCasa;
inline QString gNomCasa;
inline QString gAgente;
inline QString gModulo;       // "O" operator, "M" monitor
inline QString gAcceso;       // "C" may act, "R" read only, "O"
inline QString gTipoOperador; // "L" local, anything else remote
inline QString gCtaCli;
inline qint32 gCtaCod = 0;
inline QString gCtaTcu;
inline bool gCambiarClave = false;
inline bool gClaveVencida = false;
inline qint16 gIntentos = 0;
inline QString gIp;
inline QString gParCas;
inline QString gTitex1;
inline QString gTitex2;
inline QString gRepAcc;
inline QString gNegAfp;
inline QString gOpeGar;
inline bool gSalir = false;

// Database credentials and connections. The password is never shown, logged or kept elsewhere.
inline QString gDbUsuario;
inline QString gDbClave;
inline db::Connection gCnn;
inline db::Connection gCnnPara;
inline db::Connection gCnnLog;
inline db::Connection gCnnGeneral;
inline db::Connection gCnnEstadoSesion; // the main window's session and clock queries
inline db::Connection gCnnMercado;      // the market selection's clock query
inline db::Connection gCnnCambioClave;  // the forced password change
inline db::Connection gCnnClave;        // the voluntary password change

// Market family, sessions and clock.
inline QString gTipoMercado; // "O" primary and secondary, "R" repo, empty for none
inline QString gNomMercado;
inline qint16 gSesion = 0;
inline QString gEstadoPrimario;
inline QString gEstadoSecundario;
inline qint16 gDuracionPrimario = 0;
inline qint16 gDuracionSecundario = 0;
inline QString gInicioPrimario;
inline QString gInicioSecundario;
inline qint16 gTranscurridoPrimario = 0;
inline qint16 gTranscurridoSecundario = 0;
inline qint16 gDiasHabil = 0;
inline QDateTime gFechaServidor;
inline QDateTime gHoraServidor;

// The exchange's server, read once at start-up.
inline QString gIpServidor;
inline qint32 gPuertoChequeo = 0;
inline qint32 gTiempoChequeo = 0;
inline qint32 gPuerto0 = 0;
inline qint32 gPuerto1 = 0;
inline qint32 gPuerto2 = 0;

// Values one window hands to another, and shared work variables.
inline QString gSql;
inline QString gOrden;            // "A" ascending, "D" descending
inline QString gLado;             // "C" buy, "V" sell
inline QString gMercadoConvenido; // "p" primary, "s" secondary
inline bool gSubastaActiva = false;
inline bool gConfirmacionPendiente = false;
inline QString AccionOrden; // "I" new, "M" modify, "C" against a chosen offer
inline QString CodigoOpcion;
inline double gRendimientoOferta = 0;
inline qint16 gPlazoLiqOferta = 0;
inline QString gCodigoLlamador;

// The chosen offer a window hands to the order window it opens; each field primes the order
// window's field of the same name. Order numbers are 32-bit.
struct OfertaSeleccionadaBlock {
    QString CODMER;
    QString MODNEG;
    qint16 PLAORD = 0;
    QString VALORX; // title code followed by series
    double PRECIO = 0;
    double VALNOM = 0;
    qint16 OP_ESP = 0;
    QString CODCCP;
    QString CONAMO;
    QString FECVEN;
    qint32 NUMORD = 0;
    QString FECORD;
    QString TIPORD; // "C" buy, "V" sell, "*" cross
    QString F_VENT;
    qint16 TN_ORD = 0;
    qint16 TN_IND = 0;
    qint16 T_INDV = 0;
    qint16 NO_MUL = 0;
    double TASVIG = 0;
    QString PERIOD;
    qint16 PLALIQ = 0;
    QString TIPTAS; // the rate type of an order, for the issue detail
};
inline OfertaSeleccionadaBlock OfertaSeleccionada;
inline QString gModoDetalle;
inline qint16 gTopEmisiones = 0;
inline qint16 gLeftEmisiones = 0;
inline qint16 gCampoSector = 0;

// Resets the identity of a sign-on attempt; userName is what the user typed in the sign-on box.
void Variables(const QString &userName);

// The server's current date and time: one row, column "fecha".
db::Recordset SelectFecha();

// The house's offer-administration setting: column "parcas".
db::Recordset Selectparcas(const QString &casa);

// The five enablements of a user in a house, in the order the sign-on reads them.
db::Recordset Select_Habilita(const QString &casa, const QString &usuario);

// The program's version as "major.minor.revision" without leading zeros.
QString VersionNumber();

} // namespace vaduru
