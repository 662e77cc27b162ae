#pragma once

#include "platform/config/installationsettings.h"
#include "platform/db/recordset.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace db {

class SqliteFunctions;

// One connection to the exchange's database, opened by data-source alias, user and password.
// Every statement takes its values as bound parameters ("?" placeholders, in order); empty text
// is bound as NULL and dates as dates. Failures throw DbError; a database that cannot be reached
// is ErrorNumber::LostDatabase.
//
// On PostgreSQL a connection that the server closed (a restart of the server, an administrator
// ending it) is opened again, by the same steps as open() and its session step, at the statement
// that finds it closed; that statement runs once more only when nothing of it can have run (the
// rules are in connection.cpp). Only a server that cannot be reached then is the lost database.
// For that the alias, the user and the password stay in this process's memory while the
// connection is open; they are never logged or shown. A SQLite file has no link to lose.
//
// The settings may name a primary and its standbys: a connection goes only to the one that takes
// writes, and during a failover (the primary gone, a standby not yet promoted) it waits for the
// promotion as long as the settings say (failoverWaitSeconds).
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const QString &alias, const QString &user, const QString &password);
    void close();
    bool isOpen() const;
    config::Backend backend() const { return m_backend; }
    QString connectionName() const { return m_name; }
    QString user() const { return m_user; } // the account it was opened with

    // Steps every connection of the process takes right after it opens (the first time and
    // whenever it is opened again) and right before it closes: the signed-on user's session is
    // joined and left through them. A step that throws on opening fails the open; a failure on
    // closing is ignored (the link may be gone). An empty step takes none.
    using SessionStep = std::function<void(Connection &)>;
    static void setSessionSteps(SessionStep afterOpen, SessionStep beforeClose);

    int execute(const QString &sql, const QVariantList &params = {});
    Recordset openRecordset(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {}); // first column of the first row, or Null

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    // Runs `send` on the PostgreSQL link by the rules of execute(): the link is looked at first and
    // opened again when the server closed it. `send` returns false when the link broke under it
    // (the reason in *failure); what it sent is then not sent again. For the calls that go through
    // libpq itself (unloggedcall.h).
    using LinkCall = std::function<bool(pg_conn *link, QString *failure)>;
    void callOnLink(const LinkCall &send);

    // The value a parameter is bound as: empty text becomes NULL, dates take the backend's form.
    static QVariant boundValue(const QVariant &value, config::Backend backend);

private:
    // Closed: never opened, or closed by its holder. Linking: opening or closing the link, when
    // statements run as they are. Open: linked. Lost: the server closed the link; the next
    // statement opens it again.
    enum class State { Closed, Linking, Open, Lost };
    // What a statement is, for what may follow a link that broke under it.
    enum class Statement { Query, Write, Begin, Commit, Rollback };

    QSqlDatabase database() const;
    void requireOpen() const;
    DbError errorFrom(const class QSqlError &error) const;
    [[noreturn]] void fail(const class QSqlError &error, bool nothingRan) const;
    void run(class QSqlQuery &query, const QString &sql, const QVariantList &params) const;
    void runOnLink(Statement statement, const std::function<void()> &send);
    void runAgain(Statement statement, bool nothingRan, const std::function<void()> &send);
    void runReadOnly(const std::function<void()> &send);
    bool foundClosed();
    void link();
    void relink();
    void unlink();
    pg_conn *postgresLink() const;
    void openSqlite(const config::DataSource &source);
    void openPostgresThroughAFailover(const config::DataSource &source);
    void openPostgres(const config::DataSource &source);

    QString m_name;
    QString m_alias;
    QString m_user;
    QString m_password; // for opening the link again; never logged
    State m_state = State::Closed;
    bool m_inTransaction = false;
    bool m_readOnlyRun = false; // a query sent again, in a transaction that may not write
    config::Backend m_backend = config::Backend::Sqlite;
    std::unique_ptr<SqliteFunctions> m_sqliteFunctions; // SQLite only
};

// A write that must be whole: rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace db
