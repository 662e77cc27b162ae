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
inline constexpr const char *kDataSourceAlias = "KORD_CONT";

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
// ---- Hand-off state --------------------------------------------------------------------------
// The order windows take no arguments: the window that opens one writes this state just before it
// shows it, and the order window reads it while it loads. Nothing resets it when a window closes;
// the next writer overwrites what it fills. The pickers and the issue detail read their part of it.

inline QString AccionOrden; // "I" new, "M" modify, "C" against a chosen offer
inline QString CodigoOpcion;

// The codes a writer puts into CodigoOpcion; they are never sent to the exchange.
namespace optioncode {
inline constexpr const char *kBoardNewOrder = "1010002";             // board command bar, new order
inline constexpr const char *kBoardOffer = "1010003";                // board double click, normal modality
inline constexpr const char *kBoardAuctionOffer = "1010004";         // board double click, auction modality
inline constexpr const char *kOfferModification = "1201001";         // offer administration, modification
inline constexpr const char *kAgreedSale = "2700001";                // agreed-price window, new sale
inline constexpr const char *kAgreedConfirmation = "2700002";        // agreed-price window, confirmation
inline constexpr const char *kAgreedModification = "2700003";        // agreed-price window, modification
inline constexpr const char *kPreviousOfferEntry = "1300002";        // repo previous offers, new buy or sell
inline constexpr const char *kPreviousOfferModification = "1300003"; // repo previous offers, modification
inline constexpr const char *kMenuPrimaryCross = "Menu1";            // main menu, primary cross
inline constexpr const char *kMenuSecondaryCross = "Menu2";          // main menu, secondary cross
} // namespace optioncode

// The window that opened the client-account picker; the picker writes its choice back into it.
inline QString gCodigoLlamador;
namespace pickercaller {
inline constexpr const char *kPrimaryOrder = "110100";    // primary order entry
inline constexpr const char *kSecondaryOrder = "110200";  // secondary order entry
inline constexpr const char *kRepoOrder = "110000";       // repo order entry
inline constexpr const char *kOfferBookDetail = "120000"; // offer book detail
} // namespace pickercaller

// The values of the offer chosen in the calling window. The house's own depository account
// (gCtaCli, gCtaCod, gCtaTcu) is not part of it: an offer's account travels in ctacli/ctacod/ctatcu.
// Order numbers are 32-bit: numbers above 32767 are ordinary.
struct SelectedOfferBlock {
    QString codmer; // market: "p", "1", "s", "2", "r", "R"
    QString modneg; // negotiation modality
    qint16 plaord = 0;
    QString valorx; // issue key: title code followed by series
    double valnom = 0;
    double precio = 0;
    qint16 op_esp = 0;
    QString codccp; // counterpart house of an agreed-price offer
    QString conamo; // amortisation applied, "0" when the writer has none
    qint32 numord = 0;
    QString fecord; // dd/mm/yyyy
    // The selling (or only) side's client.
    QString codcli;
    QString codsec;
    QString ctacli;
    qint32 ctacod = 0;
    QString ctatcu;
    double comccb = 0;
    // The buying side of a crossed repo previous offer.
    QString codclc;
    QString codse1;
    QString ctaclc;
    qint32 ctacoc = 0;
    QString ctatcc;
    double comccc = 0;
    QString fecven; // dd/mm/yyyy
    QString tipord; // "C" buy, "V" sell, "*" cross
    QString codmie;
    QString codccm;
    QString codacb;
    // The individual title and the international operation.
    QString f_vent; // dd/mm/yyyy
    qint16 op_int = 0;
    QString numref;
    qint16 tn_ord = 0; // all-or-none of the chosen offer or price level
    qint16 tn_ind = 0; // all-or-none of the chosen offer taken as the counter side
    qint16 t_indv = 0;
    qint16 no_mul = 0;
    double tasvig = 0;
    QString period; // "0" when the writer has none
    QString numtit;
    QString tiptas; // rate type of the issue, for the issue detail's entry mode
    // Repo offers.
    QString tiptra; // "D" typed, "V" generated at maturity
    qint16 plaliq = 0;
    double rendim = 0;
};
inline SelectedOfferBlock OfertaSeleccionada;

// The mode of the issue detail window.
inline QString gModoDetalle;
namespace detailmode {
inline constexpr const char *kOperator = "O";        // offer level, operator
inline constexpr const char *kMonitor = "M";         // offer level, administrator
inline constexpr const char *kIssue = "E";           // a listed issue
inline constexpr const char *kIndividualTitle = "I"; // entry of an individual title
} // namespace detailmode

// The context the opening window hands to the pickers, named after the picker fields it fills.
// A writer fills only its fields; the others keep an earlier writer's values.
struct SearchContextBlock {
    QString CATIEX; // house-level enablement for foreign issues
    QString COTIEX; // the acting user's enablement for foreign issues
    QString CAOPAF; // "N": may not deal for AFP and fund clients
    QString CODCCM; // house
    QString CODMER; // market
    QString MODNEG; // negotiation modality
    QString TIPORD; // side of the client asked for
};
inline SearchContextBlock ContextoBusqueda;

// Writers that clear before they fill. Each sets the entry mode and the code it owns, then clears
// the fields it is about to fill, so that a refused row leaves nothing of an earlier offer behind.

// Board double click: mode "C", no code until the row is checked.
void startBoardOfferHandOff();
// Board header click: no code; the level's fields and the repo yield cleared, the mode kept.
void startBoardLevelHandOff();
// Offer administration, Modificar: mode "M", code "1201001".
void startOfferModificationHandOff();
// Agreed-price window, Confirmar: mode "C", code "2700002".
void startAgreedConfirmationHandOff();
// Agreed-price window, Modificación: mode "M", code "2700003".
void startAgreedModificationHandOff();
// Repo previous offers, Compras/Ventas: mode "I", code "1300002", the side given.
void startPreviousOfferEntryHandOff(const QString &tipord);
// Writers of "1010002", "2700001", "Menu1", "Menu2": mode "I" and the code; the record stays as it is.
void startNewOrderHandOff(const char *code);

inline qint16 gTopEmisiones = 0;
inline qint16 gLeftEmisiones = 0;
inline qint16 gCampoSector = 0;
// The sector field the repo window's sector list fills: 1 the seller (or only) side, else the buyer.
inline qint16 gLadoSector = 0;

// The market family the terminal entered: the repo market, or the primary and secondary markets.
inline bool repoTerminal()
{
    return gTipoMercado == QLatin1String("R");
}
inline bool primarySecondaryTerminal()
{
    return gTipoMercado == QLatin1String("O");
}

// Resets the identity of a sign-on attempt; userName is what the user typed in the sign-on box.
void Variables(const QString &userName);

// The server's current date and time: one row, column "fecha".
db::Recordset SelectFecha();

// The house's offer-administration setting: column "parcas".
db::Recordset Selectparcas(const QString &house);

// The five enablements of a user in a house, in the order the sign-on reads them.
db::Recordset Select_Habilita(const QString &house, const QString &user);

// The program's version as "major.minor.revision" without leading zeros.
QString VersionNumber();

} // namespace vaduru
