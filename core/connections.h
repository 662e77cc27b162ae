#pragma once

// The terminal's database connections and disconnected recordsets. Every opener reports its own
// failures by the terminal's rules and answers whether it succeeded; none throws.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace vaduru {

// How an opener treats the unreachable database (error 0x80004005).
enum class LostDatabaseRule {
    EndProgram,          // local row, the lost-database message, the program ends
    GoOn,                // local row, the lost-database message, the caller goes on
    ThroughErrorRoutine, // no branch of its own: the error routine decides (and ends the program)
};

// One opener's rules: the name it logs under, what a lost database does, and whether a failure
// marks the running chain as failed (gError "S").
struct OpenerRules {
    QString origin;
    LostDatabaseRule lostDatabase = LostDatabaseRule::EndProgram;
    bool failureSetsError = true;
    std::function<void()> afterLostDatabase; // e.g. the sign-on's cancel command
};

// Opens a connection with the database account (or with the account given) under the rules.
bool openConnection(db::Connection &connection, const OpenerRules &rules);
// Opens a disconnected recordset on an open connection under the rules. On failure the
// recordset is a new, closed one.
bool openRecordset(db::Connection &connection, db::Recordset &recordset, const QString &sql, const QVariantList &params,
                   const OpenerRules &rules);

bool Abrir_Conexion();     // gCnn with the database account
bool Abrir_Conexion_ini(); // gCnn with the bootstrap account
bool ConecPara();          // gCnnPara with the database account
bool ConexionLOG();        // gCnnLog, reading the database account's password first if needed

// The main window's and the market selection's connections, opened around each of their
// session and clock queries; same rules as Abrir_Conexion and gOpenRS under their own names.
bool ConecEstadoSesion();
bool gOpenEstadoSesion(db::Recordset &recordset, const QString &sql, const QVariantList &params = {});
bool ConecMercado();
bool gOpenMercado(db::Recordset &recordset, const QString &sql, const QVariantList &params = {});

// The database account's password, read on gCnn while it is open with the bootstrap account;
// empty when the database holds none.
QString ClaveAdmin();

bool gOpenRS(db::Recordset &recordset, const QString &sql, const QVariantList &params = {});
// The password history stays on the server, which alone compares with it (core/passwordcheck.h).

// How a window holds its database connection.
enum class ConnectionUse {
    // It reads, and writes only single statements: it holds the one connection that every such
    // window of the terminal shares. Recordsets are fully fetched copies and statements run one
    // at a time on the one thread, so no window sees another's work on it; the connection goes
    // once the last window holding it unloads.
    Shared,
    // It writes in transactions of its own (a client saved whole, a previous offer numbered and
    // stored together): a connection of its own, so that no other window's statement can land
    // inside one of them, even one run while the transaction's window waits on a message box.
    OwnTransactions,
};

// The connection a window holds: taken when the window loads, given back when it unloads.
class WindowConnection {
public:
    // caption: the window's caption, under which failures are reported.
    // failureSetsError: a failed open marks gError "S" (the voluntary password change does not).
    explicit WindowConnection(QString caption, bool failureSetsError = true, ConnectionUse use = ConnectionUse::Shared);

    bool ConecVentana();
    bool gOpenRSVentana(db::Recordset &recordset, const QString &sql, const QVariantList &params = {});
    void Form_Unload();

    // The connection the window holds; a closed one while it holds none.
    db::Connection &connection() { return m_link ? *m_link : m_none; }
    bool isOpen() const { return m_link && m_link->isOpen(); }

private:
    QString m_caption;
    bool m_failureSetsError;
    ConnectionUse m_use;
    std::shared_ptr<db::Connection> m_link;
    db::Connection m_none; // never opened
};

namespace detail {
// The parts the error routine shares with the openers.
void openLogConnection(); // throws DbError
QString lostDatabaseText(bool withPeriod);
void showLostDatabase(bool withPeriod);
} // namespace detail

} // namespace vaduru
