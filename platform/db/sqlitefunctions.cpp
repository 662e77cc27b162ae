#include "platform/db/sqlitefunctions.h"
#include "platform/db/auctionfunctions.h"
#include "platform/db/boardfunctions.h"
#include "platform/db/clientfunctions.h"
#include "platform/db/orderfunctions.h"
#include "platform/db/previousofferfunctions.h"
#include "platform/db/passwordfunctions.h"
#include "platform/db/sqliteclock.h"
#include "platform/db/sqlitestatement.h"

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

namespace db {

// The server's clock as "yyyy-MM-dd HH:mm:ss". A row in tqx_reloj pins it (tests and
// demonstrations); otherwise it is the local time of the database host, to the second.
QString serverNow(sqlite3_context *context)
{
    QString text;
    try {
        sqlite::Statement pinned(sqlite3_context_db_handle(context),
                                 "SELECT fijo FROM tqx_reloj WHERE fijo IS NOT NULL LIMIT 1");
        if (pinned.next())
            text = pinned.text(0).left(19);
    } catch (const sqlite::FunctionFailure &) {
        // No pin to read: the host's clock serves.
    }
    if (text.isEmpty())
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (text.size() > 10)
        text[10] = u' '; // an ISO "T" separator reads as the blank
    else if (text.size() == 10)
        text += QStringLiteral(" 00:00:00");
    return text;
}

namespace {

using sqlite::resultText;
using sqlite::textArgument;

// fqx_ahora(): the server's clock.
void fqxAhora(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, serverNow(context));
}

// fqx_hoy(): the server's date, "yyyy-MM-dd" as SQLite keeps dates.
void fqxHoy(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, serverNow(context).left(10));
}

// fqx_hora(): the server's time of day, "HH:mm:ss".
void fqxHora(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, serverNow(context).mid(11, 8));
}

// fqx_minutos_desde(instante): the whole minutes of the server's clock from the instant's minute
// to the clock's (10:00:59 to 10:01:00 is one); Null for a Null or unreadable instant.
void fqxMinutosDesde(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto minuteOf = [](QString text) {
        text = text.left(16);
        if (text.size() > 10)
            text[10] = u'T'; // an instant stored with the blank reads as ISO
        return QDateTime::fromString(text, Qt::ISODate);
    };
    const QDateTime since = minuteOf(textArgument(argv[0]));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !since.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    // Both are wall-clock texts: their difference is taken as such, without a time zone.
    const QDateTime now = minuteOf(serverNow(context));
    sqlite3_result_int64(
        context,
        QDateTime(since.date(), since.time(), Qt::UTC).secsTo(QDateTime(now.date(), now.time(), Qt::UTC)) / 60);
}

// The signed-on user's session. The embedded database serves one user on one machine and keeps
// no rows of its own per house, so every session it is handed is the one in force:
// fqx_unir_sesion(secreto) accepts any secret that is not empty, and fqx_dejar_sesion() and
// fqx_cerrar_sesion(secreto) have nothing to undo.
void fqxUnirSesion(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_int(context, textArgument(argv[0]).isEmpty() ? 0 : 1);
}

void fqxNothingToUndo(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_null(context);
}

struct FunctionEntry {
    const char *name;
    int argumentCount;
    bool deterministic;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

// One line per database function; the PL/pgSQL twin carries the same name.
const FunctionEntry kFunctions[] = {
    {"fqx_ahora", 0, false, fqxAhora},
    {"fqx_ajuste_total", 2, false, fqxAjusteTotal},
    {"fqx_hoy", 0, false, fqxHoy},
    {"fqx_hora", 0, false, fqxHora},
    {"fqx_tipo_ope", 3, false, fqxTipoOpe},
    {"fqx_minutos_desde", 1, false, fqxMinutosDesde},
    {"fqx_dias_real", 2, false, fqxDiasReal},
    {"fqx_calculos_f", 2, false, fqxCalculosF},
    {"fqx_calculos_v", 2, false, fqxCalculosV},
    {"fqx_valida_ht", 0, false, fqxValidaHt},
    {"fqx_cuenta_primario", 1, false, fqxCuentaPrimario},
    {"fqx_fecha_liquidacion", 2, false, fqxFechaLiquidacion},
    {"fqx_precio_primario", 1, false, fqxPrecioPrimario},
    {"dif_fecha", 4, true, difFecha},
    {"fqx_cuenta_particion", 3, false, fqxCuentaParticion},
    {"fqx_cuenta_particion2", 3, false, fqxCuentaParticion2},
    {"fqx_siguiente_numorp", 1, false, fqxSiguienteNumorp},
    {"fqx_cliente_otra_casa", 2, false, fqxClienteOtraCasa},
    {"fqx_unir_sesion", 1, false, fqxUnirSesion},
    {"fqx_dejar_sesion", 0, false, fqxNothingToUndo},
    {"fqx_cerrar_sesion", 1, false, fqxNothingToUndo},
    {"fqx_sal_clave", 1, false, fqxSalClave},
    {"fqx_direccion_cliente", 0, false, fqxDireccionCliente},
    {"fqx_pedir_clave", 2, false, fqxPedirClave},
    {"fqx_verificar_clave", 1, false, fqxVerificarClave},
    {"fqx_comprobar_clave", 1, false, fqxComprobarClave},
    {"fqx_cambiar_clave", 4, false, fqxCambiarClave},
};

} // namespace

SqliteFunctions::SqliteFunctions(sqlite3 *handle)
    : m_statements(std::make_unique<StatementCache>(handle))
{
    for (const FunctionEntry &entry : kFunctions) {
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(handle, entry.name, entry.argumentCount, flags, m_statements.get(), entry.function,
                                   nullptr, nullptr, nullptr);
    }
}

SqliteFunctions::~SqliteFunctions() = default;

QList<SqliteFunctions::Signature> SqliteFunctions::signatures()
{
    QList<Signature> all;
    for (const FunctionEntry &entry : kFunctions)
        all.append({QString::fromLatin1(entry.name), entry.argumentCount});
    return all;
}

void SqliteFunctions::releaseStatements()
{
    m_statements->release();
}

} // namespace db
