#include "platform/db/connection.h"
#include "platform/db/queryrows.h"
#include "platform/db/sqlitefunctions.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

namespace db {

namespace {

struct SessionSteps {
    Connection::SessionStep afterOpen;
    Connection::SessionStep beforeClose;
};

SessionSteps &sessionSteps()
{
    static SessionSteps steps;
    return steps;
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("dud2-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// libpq reports refused or broken links without a SQLSTATE, or with one of class 08
// (connection exception) or 57P (operator intervention: the server is going down).
bool isPostgresLinkFailure(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return true;
    const QString text = (error.driverText() + QLatin1Char(' ') + error.databaseText()).toLower();
    return state.isEmpty() &&
           (text.contains(QLatin1String("connection")) || text.contains(QLatin1String("could not connect")) ||
            text.contains(QLatin1String("no connection")) || text.contains(QLatin1String("server closed")));
}

// Where a PostgreSQL connection goes, in libpq's words: every server the settings name, tried in
// their order, and of them only one that takes writes, so that a standby (read-only while it
// follows its primary) is never written to, and a promoted standby is found once the primary has
// gone. Each server gets the time libpq's connect_timeout gives before the next is tried.
const char *const kConnectTimeout = "5";
const char *const kTargetSessionAttributes = "read-write";

// The options of the driver's connection besides host, database, user and password (its form:
// key=value separated by ';'). The ports are numbers, so nothing in them needs quoting.
QString postgresOptions(const config::DataSource &source)
{
    return QStringLiteral("connect_timeout=%1;port=%2;target_session_attrs=%3")
        .arg(QLatin1String(kConnectTimeout), source.portList(), QLatin1String(kTargetSessionAttributes));
}

// What a connection with these settings meets, asked again through libpq itself: whether it
// connected, and else the SQLSTATE with which a server refused it (the driver keeps only the
// message of a failed connection, and that is in the server's language; empty when no server
// gave one, as when none could be reached). `sessionAttributes` is libpq's target_session_attrs.
struct Probe {
    bool connected = false;
    QString refusalState;
};

Probe probe(const config::DataSource &source, const QString &user, const QString &password,
            const char *sessionAttributes)
{
    const QByteArray host = source.hostList().toUtf8();
    const QByteArray port = source.portList().toUtf8();
    const QByteArray database = source.database.toUtf8();
    const QByteArray role = user.toUtf8();
    const QByteArray secret = password.toUtf8();
    const char *const keywords[] = {
        "host", "port", "dbname", "user", "password", "connect_timeout", "target_session_attrs", nullptr};
    const char *const values[] = {host.constData(),   port.constData(), database.constData(), role.constData(),
                                  secret.constData(), kConnectTimeout,  sessionAttributes,    nullptr};
    PGconn *link = PQconnectStartParams(keywords, values, 0);
    if (!link)
        return {};
    const auto finish = qScopeGuard([link] { PQfinish(link); });
    // With this verbosity a message the server sent is its severity and its SQLSTATE only.
    PQsetErrorVerbosity(link, PQERRORS_SQLSTATE);
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd socket{PQsocket(link), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd < 0 || ::poll(&socket, 1, 5000) <= 0)
            return {};
        status = PQconnectPoll(link);
    }
    if (status == PGRES_POLLING_OK)
        return {true, QString()};
    static const QRegularExpression sqlState(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = sqlState.match(QString::fromUtf8(PQerrorMessage(link)));
    return {false, match.hasMatch() ? match.captured(1) : QString()};
}

QString connectionRefusalState(const config::DataSource &source, const QString &user, const QString &password)
{
    return probe(source, user, password, kTargetSessionAttributes).refusalState;
}

// A failover under way: no server takes writes, but one answers that does not (a standby that
// has not been promoted yet).
bool onlyAStandbyAnswers(const config::DataSource &source, const QString &user, const QString &password)
{
    return probe(source, user, password, "read-only").connected;
}

// Class 28: invalid authorization (28P01 a wrong password, 28000 no such role or no entry that
// lets it in).
bool isLoginRefusal(const QString &state)
{
    return state == QLatin1String("28P01") || state == QLatin1String("28000");
}

bool isSqliteLinkFailure(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The link broke under a statement. nothingRan: it broke before the statement could run (while
// it was being prepared, or at a BEGIN, which changes nothing by itself).
struct LinkBroken {
    QSqlError error;
    bool nothingRan = false;
};

// The server's SQLSTATE for a statement that a read-only transaction does not let write.
const QLatin1String kReadOnlyRefusal("25006");

// Whether the server has closed this idle connection. A server that ends a connection (a
// restart, pg_terminate_backend) sends its reason and closes the socket; libpq learns of it only
// when it reads. So read what waits there, without blocking: the reason, then the end.
bool serverClosed(PGconn *link)
{
    for (int round = 0; round < 8 && PQstatus(link) == CONNECTION_OK; ++round) {
        pollfd socket{PQsocket(link), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0)
            break; // nothing waits: the link stands
        if (!PQconsumeInput(link))
            break;
    }
    return PQstatus(link) != CONNECTION_OK;
}

QString describe(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return driver + QLatin1String(": ") + database;
}

} // namespace

Connection::Connection() = default;

void Connection::setSessionSteps(SessionStep afterOpen, SessionStep beforeClose)
{
    sessionSteps() = SessionSteps{std::move(afterOpen), std::move(beforeClose)};
}

Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return m_state != State::Closed;
}

void Connection::requireOpen() const
{
    if (m_state == State::Closed)
        throw DbError(ErrorNumber::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::open(const QString &alias, const QString &user, const QString &password)
{
    close();
    m_alias = alias;
    m_user = user;
    m_password = password;
    try {
        link();
    } catch (...) {
        close();
        throw;
    }
}

// The link, by the alias as the settings in force resolve it now, and the session step.
void Connection::link()
{
    const config::DataSource source = config::InstallationSettings::current().dataSource(m_alias);
    if (!source.isValid())
        throw DbError(ErrorNumber::LostDatabase, QStringLiteral("Data source name not found: %1").arg(m_alias));
    m_backend = source.backend;
    m_name = nextConnectionName();
    m_state = State::Linking;
    try {
        if (source.backend == config::Backend::Postgres)
            openPostgresThroughAFailover(source);
        else
            openSqlite(source);
        if (const SessionStep &join = sessionSteps().afterOpen)
            join(*this);
    } catch (...) {
        unlink();
        throw;
    }
    m_state = State::Open;
}

// The server closed the link: a new one, by the way open() made the first. While the server
// cannot be reached the connection stays lost, and the next statement tries again.
void Connection::relink()
{
    unlink();
    m_state = State::Lost;
    try {
        link();
    } catch (...) {
        m_state = State::Lost;
        throw;
    }
}

// Lets the link go, whatever its state; nothing is sent on it.
void Connection::unlink()
{
    if (m_sqliteFunctions)
        m_sqliteFunctions->releaseStatements();
    if (!m_name.isEmpty()) {
        {
            QSqlDatabase db = database();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    m_sqliteFunctions.reset();
    m_name.clear();
    m_inTransaction = false;
}

void Connection::openSqlite(const config::DataSource &source)
{
    // SQLite would create a missing file; a missing database is an unreachable one here.
    if (!QFileInfo(source.path).isFile())
        throw DbError(ErrorNumber::LostDatabase,
                      QStringLiteral("The database file cannot be found: %1").arg(source.path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    db.setDatabaseName(QUrl::fromLocalFile(source.path).toString(QUrl::FullyEncoded) + QLatin1String("?mode=rw"));
    if (!db.open())
        throw DbError(ErrorNumber::LostDatabase, describe(db.lastError()));
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *sqliteHandle = *static_cast<sqlite3 *const *>(handle.constData()))
            m_sqliteFunctions = std::make_unique<SqliteFunctions>(sqliteHandle);
    }
    // The exchange's database compares text with regard to case, LIKE included.
    execute(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A window reads its list through its own connection, and again at every notification. The
    // pages of a board of 20,000 rows do not fit SQLite's default cache of 2 MB, so each refresh
    // read them all from the file again; the cache takes memory only as pages are read.
    execute(QStringLiteral("PRAGMA cache_size = -32768"));
}

// While the primary has gone and its standby is not yet promoted, the connection waits for the
// promotion, trying again each second, for as long as the settings say; a terminal's statement
// then goes on on the promoted server. Where no server answers at all, or the wait is over, it
// is the lost database.
void Connection::openPostgresThroughAFailover(const config::DataSource &source)
{
    const QDeadlineTimer failover(
        std::chrono::seconds(qMax(0, config::InstallationSettings::current().failoverWaitSeconds)));
    for (;;) {
        try {
            openPostgres(source);
            return;
        } catch (const DbError &error) {
            if (error.number() != ErrorNumber::LostDatabase || failover.hasExpired() ||
                !onlyAStandbyAnswers(source, m_user, m_password))
                throw;
        }
        QThread::msleep(ulong(qBound(qint64(0), failover.remainingTime(), qint64(1000))));
        QSqlDatabase::removeDatabase(m_name);
        m_name = nextConnectionName();
    }
}

void Connection::openPostgres(const config::DataSource &source)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(source.hostList()); // the driver quotes it
    db.setDatabaseName(source.database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    db.setConnectOptions(postgresOptions(source));
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    const bool opened = db.open();
    db.setPassword(QString()); // this connection keeps its own copy, for opening again
    if (!opened) {
        const QSqlError error = db.lastError();
        const bool refused = isLoginRefusal(connectionRefusalState(source, m_user, m_password));
        throw DbError(refused ? ErrorNumber::LoginFailed : ErrorNumber::LostDatabase, describe(error));
    }
    execute(QStringLiteral("SET client_min_messages = warning"));
    // The board sorts its whole list at each refresh. With the server's default memory for a sort
    // a list of 20,000 rows goes through a temporary file every time, and on a busy server the
    // writing makes some refreshes far slower than the others; in memory it takes the same time
    // each time.
    execute(QStringLiteral("SET work_mem = '32MB'"));
}

void Connection::close()
{
    if (m_state == State::Closed)
        return;
    // The step runs whatever the state, so that it always hears of the close; its statements go
    // out only on a link that is up, and a lost link is not made anew for them.
    if (const SessionStep &leave = sessionSteps().beforeClose) {
        m_state = m_state == State::Open ? State::Linking : State::Closed;
        try {
            leave(*this);
        } catch (const DbError &) {
            // The link is gone: the server ends what the connection had joined.
        }
    }
    unlink();
    m_state = State::Closed;
    m_alias.clear();
    m_user.clear();
    m_password.clear();
}

PGconn *Connection::postgresLink() const
{
    const QSqlDatabase db = database();
    if (!db.isValid() || !db.driver())
        return nullptr;
    // The driver's handle is a PGconn*, named by its struct where the type's name comes from the
    // compiler.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}

DbError Connection::errorFrom(const QSqlError &error) const
{
    const bool lost =
        m_backend == config::Backend::Postgres ? isPostgresLinkFailure(error) : isSqliteLinkFailure(error);
    return DbError(lost ? ErrorNumber::LostDatabase : ErrorNumber::CommandFailed, describe(error));
}

QVariant Connection::boundValue(const QVariant &value, config::Backend backend)
{
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QString: return value.toString().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : value;
    case QMetaType::QDate:
        if (backend == config::Backend::Sqlite)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return value;
    case QMetaType::QDateTime:
        if (backend == config::Backend::Sqlite)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value;
    default: return value;
    }
}

// A link that broke under a statement ends it as LinkBroken, for runOnLink to decide what follows.
void Connection::fail(const QSqlError &error, bool nothingRan) const
{
    if (m_backend == config::Backend::Postgres) {
        PGconn *link = postgresLink();
        if ((link && PQstatus(link) != CONNECTION_OK) || isPostgresLinkFailure(error))
            throw LinkBroken{error, nothingRan};
        if (m_readOnlyRun && error.nativeErrorCode() == kReadOnlyRefusal)
            throw DbError(ErrorNumber::CommandFailed,
                          QStringLiteral("The connection to the database broke while the query ran; it was opened "
                                         "again. The query was not run again, as it writes (%1).")
                              .arg(describe(error)),
                          DbError::Outcome::Unknown);
    }
    throw errorFrom(error);
}

// A statement with values is prepared and bound; one without runs as it is (PostgreSQL cannot
// prepare utility statements such as SET or CREATE).
void Connection::run(QSqlQuery &query, const QString &sql, const QVariantList &params) const
{
    if (params.isEmpty()) {
        if (!query.exec(sql))
            fail(query.lastError(), false);
        return;
    }
    // The server prepares the statement before it runs anything of it.
    if (!query.prepare(sql))
        fail(query.lastError(), true);
    for (const QVariant &param : params)
        query.addBindValue(boundValue(param, m_backend));
    if (!query.exec())
        fail(query.lastError(), false);
}

// Sends a statement on the link, and decides what follows when the server closed the link. What
// is sent again is only what cannot have run on the server:
// - Before each statement the link is looked at: a server that ended an idle connection has said
//   so and closed it. Then the statement has not gone out; it goes out on a new link.
// - A link that broke while the statement was prepared, or at a BEGIN: nothing of it ran.
// - A query outside a transaction runs once more, inside a READ ONLY transaction: should it write
//   after all (a function that writes), the server refuses it there, and it has not run twice.
// Anything else broken after it went out (a write, a COMMIT) may have taken effect: it is never
// sent twice, whatever the server said (a FATAL of an immediate shutdown may follow a commit); the
// caller gets a failure that says its outcome is unknown. Inside a transaction nothing is sent
// again: the server rolled the transaction back when the link ended; the link is made anew so that
// the next statement works, and the caller gets a failure. A new link that cannot be made is the
// lost database. A rollback whose link is gone has nothing to do: the server has done it.
void Connection::runOnLink(Statement statement, const std::function<void()> &send)
{
    requireOpen();
    if (m_backend != config::Backend::Postgres || m_state == State::Linking) {
        try {
            send();
        } catch (const LinkBroken &broken) {
            throw DbError(ErrorNumber::LostDatabase, describe(broken.error));
        }
        return;
    }
    const bool inTransaction = m_inTransaction;
    if (foundClosed()) {
        if (statement == Statement::Rollback)
            return;
        relink();
        if (inTransaction)
            throw DbError(ErrorNumber::CommandFailed,
                          QStringLiteral("The server closed the connection to the database while a transaction was "
                                         "open; the transaction was rolled back and the connection opened again."));
    }
    try {
        send();
    } catch (const LinkBroken &broken) {
        unlink();
        m_state = State::Lost;
        if (statement == Statement::Rollback)
            return;
        relink();
        const QString cause = describe(broken.error);
        if (statement == Statement::Commit)
            throw DbError(ErrorNumber::CommandFailed,
                          QStringLiteral("The connection to the database broke at the commit (%1); it was opened "
                                         "again. Whether the transaction was committed is not known.")
                              .arg(cause),
                          DbError::Outcome::Unknown);
        if (inTransaction)
            throw DbError(ErrorNumber::CommandFailed,
                          QStringLiteral("The connection to the database broke while a transaction was open (%1); "
                                         "the transaction was rolled back and the connection opened again.")
                              .arg(cause));
        if (broken.nothingRan || statement == Statement::Begin)
            return runAgain(statement, true, send);
        if (statement == Statement::Query)
            return runReadOnly(send);
        throw DbError(ErrorNumber::CommandFailed,
                      QStringLiteral("The connection to the database broke while the statement ran (%1); it was "
                                     "opened again. The statement was not sent again, as it may have taken effect.")
                          .arg(cause),
                      DbError::Outcome::Unknown);
    }
}

// The one more run on the new link. Should that link break too, the server is not to be relied on:
// the lost database.
void Connection::runAgain(Statement statement, bool nothingRan, const std::function<void()> &send)
{
    try {
        send();
    } catch (const LinkBroken &broken) {
        unlink();
        m_state = State::Lost;
        const bool mayHaveRun = statement == Statement::Write && !(nothingRan && broken.nothingRan);
        throw DbError(ErrorNumber::LostDatabase, describe(broken.error),
                      mayHaveRun ? DbError::Outcome::Unknown : DbError::Outcome::Known);
    }
}

void Connection::runReadOnly(const std::function<void()> &send)
{
    runAgain(Statement::Query, false, [&] {
        QSqlQuery begin(database());
        run(begin, QStringLiteral("START TRANSACTION READ ONLY"), {});
        m_readOnlyRun = true;
        const auto readOnlyDone = qScopeGuard([this] { m_readOnlyRun = false; });
        try {
            send();
        } catch (const DbError &) {
            QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        QSqlQuery end(database());
        run(end, QStringLiteral("COMMIT"), {});
    });
}

// The look before a statement: a link the server closed is let go, to be made anew.
bool Connection::foundClosed()
{
    if (m_state == State::Lost)
        return true;
    PGconn *link = postgresLink();
    if (!link || !serverClosed(link))
        return false;
    unlink();
    m_state = State::Lost;
    return true;
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    int affected = 0;
    runOnLink(Statement::Write, [&] {
        QSqlQuery query(database());
        run(query, sql, params);
        affected = query.numRowsAffected();
    });
    return affected;
}

void Connection::callOnLink(const LinkCall &send)
{
    runOnLink(Statement::Write, [&] {
        PGconn *link = postgresLink();
        QString failure = QStringLiteral("no connection to the server");
        if (!link || !send(link, &failure))
            throw LinkBroken{QSqlError(failure.trimmed(), QString(), QSqlError::ConnectionError), !link};
    });
}

Recordset Connection::openRecordset(const QString &sql, const QVariantList &params)
{
    QStringList names;
    QVector<Recordset::Row> rows;
    runOnLink(Statement::Query, [&] {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        run(query, sql, params);
        const QSqlRecord record = query.record();
        names.clear();
        names.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        QSqlError error;
        rows = fetchRows(query, &error);
        if (error.isValid())
            fail(error, false);
    });
    return Recordset(std::move(names), std::move(rows));
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    const Recordset rs = openRecordset(sql, params);
    if (rs.isEmpty() || rs.fieldCount() == 0)
        return {};
    return rs.row(0).at(0);
}

void Connection::beginTrans()
{
    runOnLink(Statement::Begin, [this] {
        QSqlDatabase db = database();
        if (!db.transaction())
            fail(db.lastError(), true);
    });
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    // A transaction lost with its link has nothing left to commit; the new link's COMMIT would
    // pass for one.
    if (m_backend == config::Backend::Postgres && !m_inTransaction && isOpen())
        throw DbError(
            ErrorNumber::CommandFailed,
            QStringLiteral("No transaction is open: the server rolled it back when it closed its connection."));
    runOnLink(Statement::Commit, [this] {
        QSqlDatabase db = database();
        if (!db.commit())
            fail(db.lastError(), false);
    });
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    // The server rolled back the transaction with the link it was on; the new link has none.
    if (m_backend == config::Backend::Postgres && !m_inTransaction)
        return;
    runOnLink(Statement::Rollback, [this] {
        QSqlDatabase db = database();
        if (!db.rollback())
            fail(db.lastError(), false);
    });
    m_inTransaction = false;
}

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
    if (m_done || !m_connection.isOpen())
        return;
    try {
        m_connection.rollbackTrans();
    } catch (const DbError &) {
        // The link is gone: the server has dropped the unfinished work already.
    }
}

void Transaction::commit()
{
    m_connection.commitTrans();
    m_done = true;
}

} // namespace db
