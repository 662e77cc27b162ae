/*
 * Brings the terminal's global variables back to their state at program start by walking a table
 * that pairs each name with a function that resets it. The same table supplies resetGlobalNames(),
 * so the names reported are exactly those that resetSession() puts back. Two small helpers stand
 * beside it, one giving parameters distinct colours and one asking whether a window is loaded.
 */
#include "tests/support/terminalstate.h"

#include "core/locallog.h"
#include "core/marketparameters.h"
#include "core/signedonsession.h"
#include "core/vaduru.h"
#include "core/windowsloaded.h"
#include "lookups/clListaValores.h"
#include "platform/base/testseam.h"

#include <functional>

namespace testing {

namespace {

// One row of the table. The name is a string literal made by the macros, so the bare pointer stays
// valid for the whole run; the function captures nothing and reaches its global by name.
struct TerminalGlobal {
    const char *name;
    std::function<void()> reset;
};

// A global back to what a freshly started program holds: its type's empty value, or the value
// given where its declaration gives one of its own. Macros, so that each entry names the very
// variable it resets.
// clang-format off
#define TO_DEFAULT(global) {#global, [] { vaduru::global = decltype(vaduru::global)(); }}
// For a global that does not start empty: TO_DEFAULT would leave gError as an empty string where a
// fresh program has "N".
#define TO_VALUE(global, value) {#global, [] { vaduru::global = value; }}
// Closes the connection in place and does not assign a new one, so a pointer or reference to the
// global stays valid across a reset.
#define CLOSED(global) {#global, [] { vaduru::global.close(); }}
// Calls the global's own reset() in place of assigning an empty value.
#define RELEASED(global) {#global, [] { vaduru::global.reset(); }}
// clang-format on

// Every global of the terminal's headers, in their order. tst_terminalstate reads the headers
// and fails for a global declared there and missing here.
const std::vector<TerminalGlobal> &terminalGlobals()
{
    // Built once, at the first call, and constant from then on. The entries hold code and no saved
    // values, so the one table serves any number of resets. A new global needs a row here, with
    // the macro chosen by its declaration: TO_DEFAULT when it starts empty, TO_VALUE when it
    // starts with something else, CLOSED for a connection.
    static const std::vector<TerminalGlobal> globals = {
        // core/vaduru.h: identity, connections, market, sessions and clock, server, hand-off.
        TO_DEFAULT(gSistema),
        TO_DEFAULT(gBaseDatos),
        TO_VALUE(gError, QStringLiteral("N")),
        TO_DEFAULT(gUsuario),
        TO_DEFAULT(gOperador),
        TO_DEFAULT(gCasa),
        TO_DEFAULT(gNomCortoCasa),
        TO_DEFAULT(gNomCasa),
        TO_DEFAULT(gAgente),
        TO_DEFAULT(gModulo),
        TO_DEFAULT(gAcceso),
        TO_DEFAULT(gTipoOperador),
        TO_DEFAULT(gCtaCli),
        TO_DEFAULT(gCtaCod),
        TO_DEFAULT(gCtaTcu),
        TO_DEFAULT(gCambiarClave),
        TO_DEFAULT(gClaveVencida),
        TO_DEFAULT(gIntentos),
        TO_DEFAULT(gIp),
        TO_DEFAULT(gParCas),
        TO_DEFAULT(gTitex1),
        TO_DEFAULT(gTitex2),
        TO_DEFAULT(gRepAcc),
        TO_DEFAULT(gNegAfp),
        TO_DEFAULT(gOpeGar),
        TO_DEFAULT(gSalir),
        TO_DEFAULT(gDbUsuario),
        TO_DEFAULT(gDbClave),
        CLOSED(gCnn),
        CLOSED(gCnnPara),
        CLOSED(gCnnLog),
        CLOSED(gCnnGeneral),
        CLOSED(gCnnEstadoSesion),
        CLOSED(gCnnMercado),
        CLOSED(gCnnCambioClave),
        CLOSED(gCnnClave),
        TO_DEFAULT(gTipoMercado),
        TO_DEFAULT(gNomMercado),
        TO_DEFAULT(gSesion),
        TO_DEFAULT(gEstadoPrimario),
        TO_DEFAULT(gEstadoSecundario),
        TO_DEFAULT(gDuracionPrimario),
        TO_DEFAULT(gDuracionSecundario),
        TO_DEFAULT(gInicioPrimario),
        TO_DEFAULT(gInicioSecundario),
        TO_DEFAULT(gTranscurridoPrimario),
        TO_DEFAULT(gTranscurridoSecundario),
        TO_DEFAULT(gDiasHabil),
        TO_DEFAULT(gFechaServidor),
        TO_DEFAULT(gHoraServidor),
        TO_DEFAULT(gIpServidor),
        TO_DEFAULT(gPuertoChequeo),
        TO_DEFAULT(gTiempoChequeo),
        TO_DEFAULT(gPuerto0),
        TO_DEFAULT(gPuerto1),
        TO_DEFAULT(gPuerto2),
        TO_DEFAULT(gSql),
        TO_DEFAULT(gOrden),
        TO_DEFAULT(gLado),
        TO_DEFAULT(gMercadoConvenido),
        TO_DEFAULT(gSubastaActiva),
        TO_DEFAULT(gConfirmacionPendiente),
        TO_DEFAULT(AccionOrden),
        TO_DEFAULT(CodigoOpcion),
        TO_DEFAULT(gCodigoLlamador),
        TO_DEFAULT(OfertaSeleccionada),
        TO_DEFAULT(gModoDetalle),
        TO_DEFAULT(ContextoBusqueda),
        TO_DEFAULT(gTopEmisiones),
        TO_DEFAULT(gLeftEmisiones),
        TO_DEFAULT(gCampoSector),
        TO_DEFAULT(gLadoSector),
        // core/marketparameters.h: the parameters and colours of the market family.
        TO_DEFAULT(gParVM),
        TO_DEFAULT(gParPA),
        TO_DEFAULT(gParRA1),
        TO_DEFAULT(gParRA2),
        TO_DEFAULT(gParIP),
        TO_DEFAULT(gParMP),
        TO_DEFAULT(gParPR),
        TO_DEFAULT(gParT31),
        TO_DEFAULT(gParT32),
        TO_DEFAULT(gParPC),
        TO_DEFAULT(gParPP),
        TO_DEFAULT(gParSC),
        TO_DEFAULT(gParSP),
        TO_DEFAULT(gParSR),
        TO_DEFAULT(gParTN),
        TO_DEFAULT(gParCF),
        TO_DEFAULT(gParCV),
        TO_DEFAULT(gParPF),
        TO_DEFAULT(gParPV),
        TO_DEFAULT(gParRF),
        TO_DEFAULT(gParRV),
        TO_DEFAULT(gParT11),
        TO_DEFAULT(gParT12),
        TO_DEFAULT(gParT21),
        TO_DEFAULT(gParT22),
        TO_DEFAULT(gParTC1),
        TO_DEFAULT(gParTC2),
        TO_DEFAULT(gParTP1),
        TO_DEFAULT(gParTP2),
        TO_DEFAULT(gParTR1),
        TO_DEFAULT(gParTR2),
        TO_DEFAULT(gColorB1),
        TO_DEFAULT(gColorB2),
        TO_DEFAULT(gColorB3),
        TO_DEFAULT(gColorB4),
        TO_DEFAULT(gColorB5),
        TO_DEFAULT(gColorB6),
        TO_DEFAULT(gColorB7),
        TO_DEFAULT(gColorB8),
        TO_DEFAULT(gColorB9),
        TO_DEFAULT(gColorFB),
        TO_DEFAULT(gColorHB),
        TO_DEFAULT(gColorFM),
        TO_DEFAULT(gColorR1),
        TO_DEFAULT(gColorR2),
        TO_DEFAULT(gColorFX),
        TO_DEFAULT(gColorFC),
        TO_DEFAULT(gColorFP),
        TO_DEFAULT(gColorFG),
        TO_DEFAULT(gColorE1),
        TO_DEFAULT(gColorE2),
        TO_DEFAULT(gColorF1),
        TO_DEFAULT(gColorF2),
        TO_DEFAULT(gColorF3),
        TO_DEFAULT(gColorF4),
        TO_DEFAULT(gColorF5),
        TO_DEFAULT(gColorF6),
        TO_DEFAULT(gColorRemotoTexto),
        TO_DEFAULT(gColorRemotoFondo),
        // core/locallog.h: the local log file.
        CLOSED(gCnnLocal),
        // lookups/clListaValores.h: the value list of a lookup.
        RELEASED(gListaValores),
    };
    return globals;
}

#undef TO_DEFAULT
#undef TO_VALUE
#undef CLOSED
#undef RELEASED

} // namespace

// The connections close in the middle of the walk, when rows above them such as gUsuario and
// gDbClave are already empty. Forgetting the session therefore has to come before the loop and
// cannot be a row of the table.
void resetSession()
{
    vaduru::forgetSignedOnSession(); // first, so that the connections close without a word to the server
    for (const TerminalGlobal &global : terminalGlobals())
        global.reset();
    // The seams are no globals of the terminal's headers and have no row in the table; without
    // this call one set by a test would still be in force in the next.
    ui::resetTestSeams();
}

// Gives the names in table order and as the macros received them, without the namespace:
// "gSistema", not "vaduru::gSistema". Whoever compares them with the declarations has to use the
// bare names.
QStringList resetGlobalNames()
{
    QStringList names;
    for (const TerminalGlobal &global : terminalGlobals())
        names << QString::fromLatin1(global.name);
    return names;
}

// IsLoaded answers with a number, and anything above 0 counts as loaded.
bool isLoaded(const QString &windowName)
{
    return vaduru::IsLoaded(windowName) > 0;
}

void setColours(std::initializer_list<QString *> parameters)
{
    // The step is added before each store, so the start value itself is never given out. The
    // results are written in decimal: 0x010101 + 0x030201 = 0x040302 is stored as "262914", the
    // next, 0x070503, as "460035". The highest byte grows by 3 each time, so up to 84 parameters
    // stay within 24 bits. The pointers must not be null.
    int number = 0x010101;
    for (QString *parameter : parameters)
        *parameter = QString::number(number += 0x030201);
}

} // namespace testing
