#include "platform/db/connection.h"
#include "platform/db/queryrows.h"
#include "platform/db/sqlitefunctions.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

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

bool isPostgresLoginFailure(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    const QString text = error.databaseText().toLower() + error.driverText().toLower();
    return state == QLatin1String("28P01") || state == QLatin1String("28000") ||
           text.contains(QLatin1String("password authentication failed")) ||
           (text.contains(QLatin1String("role")) && text.contains(QLatin1String("does not exist")));
}

bool isSqliteLinkFailure(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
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
    return !m_name.isEmpty() && database().isOpen();
}

void Connection::requireOpen() const
{
    if (!isOpen())
        throw DbError(ErrorNumber::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::open(const QString &alias, const QString &user, const QString &password)
{
    close();
    const config::DataSource source = config::InstallationSettings::current().dataSource(alias);
    if (!source.isValid())
        throw DbError(ErrorNumber::LostDatabase, QStringLiteral("Data source name not found: %1").arg(alias));
    m_backend = source.backend;
    m_name = nextConnectionName();
    m_user = user;
    try {
        if (source.backend == config::Backend::Postgres)
            openPostgres(source, user, password);
        else
            openSqlite(source);
        if (const SessionStep &join = sessionSteps().afterOpen)
            join(*this);
    } catch (...) {
        close();
        throw;
    }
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
}

void Connection::openPostgres(const config::DataSource &source, const QString &user, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(source.host);
    db.setPort(source.port);
    db.setDatabaseName(source.database);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    const bool opened = db.open();
    db.setPassword(QString());
    if (!opened) {
        const QSqlError error = db.lastError();
        throw DbError(isPostgresLoginFailure(error) ? ErrorNumber::LoginFailed : ErrorNumber::LostDatabase,
                      describe(error));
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
    if (m_name.isEmpty())
        return;
    if (const SessionStep &leave = sessionSteps().beforeClose; leave && isOpen()) {
        try {
            leave(*this);
        } catch (const DbError &) {
            // The link is gone: the server ends what the connection had joined.
        }
    }
    if (m_sqliteFunctions)
        m_sqliteFunctions->releaseStatements();
    {
        QSqlDatabase db = database();
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_sqliteFunctions.reset();
    m_name.clear();
    m_user.clear();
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

// A statement with values is prepared and bound; one without runs as it is (PostgreSQL cannot
// prepare utility statements such as SET or CREATE).
void Connection::run(QSqlQuery &query, const QString &sql, const QVariantList &params) const
{
    bool ok = false;
    if (params.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &param : params)
            query.addBindValue(boundValue(param, m_backend));
        ok = query.exec();
    }
    if (!ok)
        throw errorFrom(query.lastError());
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    requireOpen();
    QSqlQuery query(database());
    run(query, sql, params);
    return query.numRowsAffected();
}

Recordset Connection::openRecordset(const QString &sql, const QVariantList &params)
{
    requireOpen();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    run(query, sql, params);

    const QSqlRecord record = query.record();
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    QSqlError error;
    QVector<Recordset::Row> rows = fetchRows(query, &error);
    if (error.isValid())
        throw errorFrom(error);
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
    requireOpen();
    QSqlDatabase db = database();
    if (!db.transaction())
        throw errorFrom(db.lastError());
}

void Connection::commitTrans()
{
    requireOpen();
    QSqlDatabase db = database();
    if (!db.commit())
        throw errorFrom(db.lastError());
}

void Connection::rollbackTrans()
{
    requireOpen();
    QSqlDatabase db = database();
    if (!db.rollback())
        throw errorFrom(db.lastError());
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
