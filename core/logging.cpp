/*
 * Writes audit events and errors as rows of the server's log table and turns to the local log file
 * when the server cannot take them. An event the server refuses is stored locally first and then
 * handed to the error routine, which tries the server once for its own row and falls back to the
 * same file. Server rows and event-box stamps share gCnnLog, which is opened for one use and
 * closed before anything else may need it. The session's globals fill the context columns of both
 * kinds of row.
 */
#include "core/logging.h"
#include "core/connections.h"
#include "core/locallog.h"
#include "core/vaduru.h"

#include "platform/base/messagebox.h"
#include "platform/base/programexit.h"
#include "platform/config/installationsettings.h"
#include "platform/db/dberror.h"

#include <QHash>

namespace vaduru {

namespace {

// Longer values are cut without notice, and the local file keeps less than the server: of a
// 300-character text the server gets all, the local row its first 255 characters.
constexpr int kOriginWidth = 100;
constexpr int kServerTextWidth = 550;
constexpr int kLocalTextWidth = 255;

// Borrowed from the window and not deleted here; null while no box is attached.
EventBox *g_eventBox = nullptr;

// The fixed rows of the event table: the code's own text and kind.
const QHash<qint16, EventRow> &fixedEvents()
{
    // Built on the first call and then shared, so callers may keep references and iterators into
    // it.
    static const QHash<qint16, EventRow> table = {
        {1, {QStringLiteral("Ingreso al sistema"), QStringLiteral("1")}},
        {2, {QStringLiteral("Salida del sistema"), QStringLiteral("1")}},
        {3, {QStringLiteral("Nombre de usuario incorrecto al intentar ingresar al sistema"), QStringLiteral("2")}},
        {4, {QStringLiteral("Clave de acceso incorrecta al intentar ingresar al sistema"), QStringLiteral("2")}},
        {5,
         {QStringLiteral("Intento de ingresar al sistema fallido porque no tiene derechos de administrador"),
          QStringLiteral("2")}},
        {6, {QStringLiteral("Salida del sistema por 3 intentos fallidos"), QStringLiteral("2")}},
        {7,
         {QStringLiteral("Intento de ingresar al sistema fallido porque el usuario esta inactivo"),
          QStringLiteral("2")}},
        {8, {QStringLiteral("La variable de configuración de Oracle no pudo ser actualizada"), QStringLiteral("3")}},
        {9, {QStringLiteral("La configuración del simbolo decimal no pudo ser actualizada"), QStringLiteral("3")}},
        {10,
         {QStringLiteral("La configuración del simbolo separador de miles no pudo ser actualizada"),
          QStringLiteral("3")}},
        {11, {QStringLiteral("La configuración del formato de la fecha no pudo ser actualizada"), QStringLiteral("3")}},
        {12, {QStringLiteral("Variable de Oracle NLSDATEFormat incorrecta"), QStringLiteral("2")}},
        {13, {QStringLiteral("Simbolo separador de miles del sistema incorrecto"), QStringLiteral("2")}},
        {14, {QStringLiteral("Simbolo decimal del sistema incorrecto"), QStringLiteral("2")}},
        {15, {QStringLiteral("Formato de fecha del sistema incorrecta"), QStringLiteral("2")}},
        {16,
         {QStringLiteral("El sistema no ha encontrado el validador de la versión activa. El sistema se cerrará"),
          QStringLiteral("3")}},
        {17, {QStringLiteral("La variable de configuración de Oracle actualizada correctamente"), QStringLiteral("1")}},
        {18, {QStringLiteral("Simbolo decimal actualizada correctamente"), QStringLiteral("1")}},
        {19, {QStringLiteral("Simbolo separador de miles actualizada correctamente"), QStringLiteral("1")}},
        {20, {QStringLiteral("Formato de fecha del sistema actualizada correctamente"), QStringLiteral("1")}},
        {21, {QStringLiteral("Versión incorrecta. El sistema se cerrará."), QStringLiteral("3")}},
        {22,
         {QStringLiteral("La dirección IP del servidor no encontrada. El sistema se cerrará."), QStringLiteral("3")}},
        {23,
         {QStringLiteral("El tiempo de chequeo de conexion no encontrado. El sistema tomará valor por defecto 1000"),
          QStringLiteral("2")}},
        {24,
         {QStringLiteral("El tiempo de chequeo de conexion es menor al mínimo. El sistema tomará valor mínimo 1000"),
          QStringLiteral("2")}},
        {25,
         {QStringLiteral("El tiempo de chequeo de conexion es mayor al máximo. El sistema tomará valor máxim 60000"),
          QStringLiteral("2")}},
        {26,
         {QStringLiteral("El puerto de chequeo de conexion no encontrado. El sistema tomará puerto por defecto 52125"),
          QStringLiteral("2")}},
    };
    return table;
}

// The rows that wrap the caller's text: what goes before it, what after, and the kind.
struct ComposedEvent {
    // The pieces are UTF-8 and carry their own blanks next to the caller's text; nothing adds a
    // separator when they are joined.
    const char *before;
    const char *after;
    const char *type;
};

const QHash<qint16, ComposedEvent> &composedEvents()
{
    // Code 1480 with the text "ana" gives "Clave de acceso del usuario ana ha sido cambiada
    // satisfactoriamente", kind "1". For 1450 the second piece is empty, so the caller's text ends
    // the row.
    static const QHash<qint16, ComposedEvent> table = {
        {1450, {"Mensaje del servidor: ", "", "2"}},
        {1480, {"Clave de acceso del usuario ", " ha sido cambiada satisfactoriamente", "1"}},
        {1481, {"El proceso de cambio de clave para el usuario ", " ha sido cancelado", "1"}},
        {1520, {"En el proceso de cambio de clave el usuario ", " ingreso la nueva clave igual a la anterior", "2"}},
        {1521, {"En el proceso de cambio de clave el usuario ", " ingreso una clave utilizada anteriormente", "2"}},
        {1522, {"En el proceso de cambio de clave el usuario ", " cambio la clave satisfactoriamente", "1"}},
        {1523, {"En el proceso de cambio de clave el usuario ", " cancelo el proceso y el sistema se cerro", "2"}},
    };
    return table;
}

// Keeps an unset session value visible in the log row, as "?" and not as an empty column.
QString orUnknown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("?") : value;
}

// Needs gCnnLog open. The eleven values must stay in the order of the columns; the twelfth column,
// tqx_feclog, takes none because the server's own clock fills it.
void insertServerRow(const QString &type, const QString &origin, qint64 idsuce, const QString &eventText)
{
    gCnnLog.execute(QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, "
                                   "tqx_modulo, tqx_acceso, tqx_suceso, tqx_codusu, tqx_numipe, tqx_codcas, "
                                   "tqx_tipmer, tqx_numses) VALUES (?, fqx_ahora(), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {type, origin.left(kOriginWidth), idsuce, orUnknown(gModulo), orUnknown(gAcceso),
                     eventText.left(kServerTextWidth), orUnknown(gUsuario), orUnknown(gIp), orUnknown(gCasa),
                     orUnknown(gTipoMercado), qint32(gSesion)});
}

// Writes one server row on a log connection opened for it alone.
void writeServerRow(const QString &type, const QString &origin, qint64 idsuce, const QString &eventText)
{
    // The connection is closed on both ways out, so the next user of gCnnLog can open it again.
    // The exception goes on to the caller, which alone knows the fallback for its row.
    try {
        detail::openLogConnection();
        insertServerRow(type, origin, idsuce, eventText);
        gCnnLog.close();
    } catch (...) {
        gCnnLog.close();
        throw;
    }
}

// Stores one row in the local file, or drops it silently when the file cannot be opened or refuses
// the row; the callers get no result to check.
void writeLocalRow(const QString &type, qint64 number, const QString &text, const QString &origin)
{
    LocalLogRow row;
    row.tiplog = type;
    // This machine's clock, since the server may be out of reach; a row written directly to the
    // server carries the server's time.
    row.feclog = QDateTime::currentDateTime();
    row.orilog = origin.left(kOriginWidth);
    row.idsuce = number;
    row.suceso = text.left(kLocalTextWidth);
    row.modulo = orUnknown(gModulo);
    row.acceso = orUnknown(gAcceso);
    row.codusu = orUnknown(gUsuario);
    row.numipe = orUnknown(gIp);
    row.codcas = orUnknown(gCasa);
    row.tipmer = orUnknown(gTipoMercado);
    // The local row holds the session number as text, while the server row binds it as an integer.
    row.numses = QString::number(gSesion);
    if (!ConexionLocal())
        return;
    try {
        gCnnLocal.insert(row);
    } catch (const db::DbError &) {
        // The local file is the last resort: a row it refuses is lost, as the caller expects.
    }
    // Also reached after a refused insert, because the handler above swallows the error; the file
    // does not stay open between rows.
    gCnnLocal.close();
}

void showSystemError(qint32 number, const QString &description)
{
    ui::messageBox(errorText(number, description), ui::Buttons::Ok, ui::Icon::Critical,
                   QString::fromUtf8(kSystemErrorTitle));
}

} // namespace

QString errorText(qint32 number, const QString &description)
{
    return QString::number(number) + QLatin1Char(' ') + description;
}

// Looks in order at code 0, the composed codes and the fixed ones. Only code 0 uses the caller's
// type, and a fixed code ignores the caller's text too. A code in neither table, such as 9999,
// gives "Evento no registrado en el sistema" with kind "2".
EventRow eventFor(qint16 code, const QString &text, const QString &type)
{
    if (code == 0)
        return {text, type};
    if (const auto composed = composedEvents().constFind(code); composed != composedEvents().cend())
        return {QString::fromUtf8(composed->before) + text + QString::fromUtf8(composed->after),
                QString::fromLatin1(composed->type)};
    return fixedEvents().value(code, {QStringLiteral("Evento no registrado en el sistema"), QStringLiteral("2")});
}

void WriteLogEvento(qint16 code, const QString &origin, const QString &text, const QString &type)
{
    // Resolved once, before the attempt, so that the server row and the local fallback carry the
    // same text and kind.
    const EventRow event = eventFor(code, text, type);
    try {
        writeServerRow(event.type, origin, code, event.text);
    } catch (const db::DbError &error) {
        // Tests the caller's raw text, not the text from the table. This case leaves a local row
        // of kind "3" and skips WriteLogError, so neither a message box nor a forced end of the
        // program gets in the way.
        if (text == QLatin1String("Salir")) {
            WriteLogLocal(code, text, origin);
            return;
        }
        // The event itself must survive too: it waits in the local file for the next start.
        writeLocalRow(event.type, code, event.text, origin);
        // Must follow the local row: WriteLogError may end the program when the database is lost,
        // and the event would go with it.
        WriteLogError(error.number(), error.description(), QStringLiteral("WriteLogEvento"), true);
    }
}

// The row is written on a connection of its own (not through ConexionLOG's reporting), so a
// log connection that fails here ends in this call's fallback and never starts a second report.
void WriteLogError(qint32 number, const QString &description, const QString &origin, bool showMessage)
{
    try {
        writeServerRow(QStringLiteral("3"), origin, number, description);
    } catch (const db::DbError &failure) {
        // The failure of the log write chooses the branch, but the row and the message keep the
        // caller's number and description. The local row is written before endProgram so that the
        // error is on file when the program ends.
        if (failure.isLostDatabase()) {
            detail::showLostDatabase(true);
            WriteLogLocal(number, description, origin);
            ui::endProgram(1);
            return;
        }
        showSystemError(number, description);
        WriteLogLocal(number, description, origin);
        return;
    }
    // From here on the server has the row. With showMessage false the routine stops here, even for
    // a lost database, so such a call does not end the program.
    if (!showMessage || number == kPortInUse)
        return;
    // The log connection worked although the reported error is a lost database, as when another
    // connection broke; the program ends all the same.
    if (number == db::ErrorNumber::LostDatabase) {
        detail::showLostDatabase(false);
        ui::endProgram(1);
        return;
    }
    showSystemError(number, description);
}

// The row counts as an error whatever its source, and the number goes into idsuce, where events
// keep their code.
void WriteLogLocal(qint32 number, const QString &text, const QString &origin)
{
    writeLocalRow(QStringLiteral("3"), number, text, origin);
}

bool ConexionLocal()
{
    return openLocalLog(gCnnLocal);
}

// The box must stay alive until it is detached or replaced, since LogEventos calls it through this
// pointer.
void attachEventBox(EventBox *box)
{
    g_eventBox = box;
}

void LogEventos(const QString &text)
{
    // Tested before the query, so that without a box the server is not asked for the time.
    if (!g_eventBox)
        return;
    try {
        detail::openLogConnection();
        const db::Recordset rs = gCnnLog.openRecordset(QStringLiteral("SELECT fqx_ahora() AS fecha FROM dual"));
        // Closed before the result is read, so the recordset must hold its rows without the
        // connection.
        gCnnLog.close();
        if (rs.eof()) {
            // Replaces the whole content of the box, unlike the normal path, which keeps the
            // earlier lines.
            g_eventBox->setText(QStringLiteral("¡¡ Error !! No hay conexion con la base de datos"));
            return;
        }
        const QDateTime now = rs.dateTime(QStringLiteral("fecha"));
        // The new line goes in front of the text already there, so the box reads from newest to
        // oldest.
        g_eventBox->setText(now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1String(" : ") + text +
                            QLatin1String("\r\n") + g_eventBox->text());
    } catch (const db::DbError &error) {
        // Has to come before WriteLogError, which opens the same gCnnLog for its own row.
        gCnnLog.close();
        WriteLogError(error.number(), error.description(), QStringLiteral("LogEventos"), true);
    }
}

} // namespace vaduru
