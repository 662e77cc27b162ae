#include "core/signedonsession.h"

#include "core/logging.h"
#include "core/vaduru.h"
#include "platform/db/connection.h"
#include "platform/db/unloggedcall.h"

#include <set>

namespace vaduru {

namespace {

// The secret of the session in force (empty: none) and the connections of the process now open:
// those of the database account join the session when it begins, and each that closes leaves it.
// Whose a connection is, is asked when it matters: the start-up learns the account's name only
// after its first connections.
struct SignedOnSession {
    QString secret;
    std::set<db::Connection *> openConnections;
};

// Never destroyed: a connection that a global holds may close after every other static is gone.
SignedOnSession &session()
{
    static auto *state = new SignedOnSession;
    return *state;
}

bool opensWithDatabaseAccount(const db::Connection &connection)
{
    return !gDbUsuario.isEmpty() && connection.user() == gDbUsuario;
}

// The server answers false for a secret it did not hand out or has ended: such a connection
// must not go on as if it had the user's rights, so its open fails.
void joinSession(db::Connection &connection, const QString &secret)
{
    // The secret travels as a parameter of the server's own binding, never in a statement's text.
    const QVariant joined = db::unloggedScalar(
        connection, QStringLiteral("SELECT CASE WHEN fqx_unir_sesion(?) THEN 1 ELSE 0 END FROM dual"), {secret});
    if (joined.toInt() != 1)
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("The database refused the signed-on user's session"));
}

void leaveSession(db::Connection &connection)
{
    connection.scalar(QStringLiteral("SELECT fqx_dejar_sesion() FROM dual"));
}

void afterOpen(db::Connection &connection)
{
    session().openConnections.insert(&connection);
    if (!session().secret.isEmpty() && opensWithDatabaseAccount(connection))
        joinSession(connection, session().secret);
}

void beforeClose(db::Connection &connection)
{
    session().openConnections.erase(&connection);
    if (!session().secret.isEmpty() && opensWithDatabaseAccount(connection))
        leaveSession(connection);
}

// The server ends the session on one of the account's connections; with none open, a short-lived
// one serves.
void closeSessionOnServer(const QString &secret)
{
    const QString sql = QStringLiteral("SELECT fqx_cerrar_sesion(?) FROM dual");
    for (db::Connection *connection : session().openConnections) {
        if (opensWithDatabaseAccount(*connection) && connection->isOpen()) {
            db::unloggedScalar(*connection, sql, {secret});
            return;
        }
    }
    db::Connection connection;
    connection.open(gBaseDatos.isEmpty() ? QString::fromLatin1(kDataSourceAlias) : gBaseDatos, gDbUsuario, gDbClave);
    db::unloggedScalar(connection, sql, {secret});
}

} // namespace

void installSignedOnSessionSteps()
{
    static const bool installed = [] {
        db::Connection::setSessionSteps(afterOpen, beforeClose);
        return true;
    }();
    Q_UNUSED(installed)
}

void beginSignedOnSession(const QString &secret)
{
    installSignedOnSessionSteps(); // at the latest: the connections opened from now on join
    session().secret = secret;
    if (secret.isEmpty())
        return;
    // Every connection already open joins; one that cannot fails the sign-on, which reports it,
    // and the session ends again, so that no connection is left half in it.
    try {
        for (db::Connection *connection : session().openConnections)
            if (opensWithDatabaseAccount(*connection))
                joinSession(*connection, secret);
    } catch (const db::DbError &) {
        endSignedOnSession();
        throw;
    }
}

void endSignedOnSession(const QString &origin)
{
    SignedOnSession &state = session();
    if (state.secret.isEmpty())
        return;
    const QString secret = state.secret;
    state.secret.clear();
    try {
        closeSessionOnServer(secret);
    } catch (const db::DbError &error) {
        // A database that is gone took the session's connections with it, and the secret was
        // kept nowhere but here; anything else is a fault to report.
        if (!error.isLostDatabase())
            WriteLogError(error.number(), error.description(), origin.isEmpty() ? gSistema : origin, false);
    }
}

void forgetSignedOnSession()
{
    session().secret.clear();
}

bool hasSignedOnSession()
{
    return !session().secret.isEmpty();
}

} // namespace vaduru
