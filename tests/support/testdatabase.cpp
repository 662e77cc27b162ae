/*
 * Gives a test a database of its own, a SQLite file or a database on a PostgreSQL server, and
 * points the process's current settings at it. The constructor names the accounts, creates the
 * database, registers it under two aliases and installs schema, grants and passwords through
 * m_owner, which stays open for fixtures. The destructor closes that connection, drops what was
 * made on the server and leaves empty settings behind. The current settings are shared by the
 * whole process, so new connections go to the TestDatabase made last.
 */
#include "tests/support/testdatabase.h"

#include "core/signedonsession.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

namespace testing {

namespace {

config::DataSource postgresServer()
{
    config::DataSource server;
    server.backend = config::Backend::Postgres;
    server.hosts = QStringList{qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1"))};
    // An unset or unreadable port reads as 0 and becomes PostgreSQL's usual 5432.
    const int port = qEnvironmentVariableIntValue("DUD2_TEST_PG_PORT");
    server.ports = {port == 0 ? 5432 : port};
    server.database = QStringLiteral("postgres");
    return server;
}

QString serverUser()
{
    return qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres"));
}
QString serverPassword()
{
    return qEnvironmentVariable("DUD2_TEST_PG_PASSWORD");
}

// The process id keeps test programs running side by side apart, the counter keeps databases of
// one process apart, and the random number makes a clash unlikely with one left behind by an
// earlier process of the same id. A name looks like dud2t_8120_0_52317.
QString uniqueDatabaseName()
{
    static QAtomicInt counter;
    return QStringLiteral("dud2t_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// Runs on the server's maintenance database, as the server role the run was given.
template <typename Work> void onServer(config::InstallationSettings settings, Work work)
{
    // The settings are a copy, so the caller's owner alias is untouched. The process's current
    // settings do change, though, and point at the maintenance database afterwards; the
    // constructor and the destructor both set them again after their call.
    settings.setDataSource(QString::fromLatin1(TestDatabase::kOwnerAlias), postgresServer());
    config::InstallationSettings::setCurrent(settings);
    db::Connection server;
    server.open(QString::fromLatin1(TestDatabase::kOwnerAlias), serverUser(), serverPassword());
    work(server);
}

} // namespace

// Asks the environment at each call; anything but "postgres", in upper or lower case, means
// SQLite, an unset variable included. The destructor asks again, so the variable must keep its
// value while a TestDatabase lives.
config::Backend TestDatabase::backend()
{
    return qEnvironmentVariable("DUD2_TEST_BACKEND").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
               ? config::Backend::Postgres
               : config::Backend::Sqlite;
}

QString TestDatabase::backendName()
{
    return backend() == config::Backend::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

// On a server the roles are named from the test's own database, as an installation's are, so
// that tests side by side never share one; an account a test names itself keeps its name.
TestDatabase::TestDatabase(bool withDemoData, const QString &databaseAccount)
{
    // As the program's start does, before its first connection: a test's connections opened
    // before its sign-on join the session too.
    vaduru::installSignedOnSessionSteps();
    const bool postgres = backend() == config::Backend::Postgres;
    if (postgres) {
        m_databaseName = uniqueDatabaseName();
        m_accounts = exchange::installationAccounts(m_databaseName);
        m_accounts.bookAccount = exchange::installationRole(m_databaseName, QStringLiteral("book"));
        // The default name stands for "none given" here, and the name derived from the database is
        // then kept.
        if (databaseAccount != QLatin1String(config::InstallationSettings::kDefaultDatabaseAccount))
            m_accounts.databaseAccount = databaseAccount;
    } else {
        m_accounts.bootstrapUser = QStringLiteral("login");
        m_accounts.databaseAccount = databaseAccount;
        m_accounts.bookAccount = QStringLiteral("dud2book");
    }
    m_accounts.bootstrapPassword = QStringLiteral("boot-Test-1");
    m_accounts.databasePassword = QStringLiteral("cuenta-Test-2");
    m_accounts.bookPassword = QStringLiteral("libro-Test-4");
    m_settings.bootstrapUser = m_accounts.bootstrapUser;
    m_settings.bootstrapPassword = m_accounts.bootstrapPassword;
    m_settings.databaseAccount = m_accounts.databaseAccount;
    m_settings.scramblerKey = kScramblerKey;
    m_settings.localLogPassword = QStringLiteral("local-Test-3");
    m_settings.programFolder = m_folder.path();

    if (!postgres) {
        m_source.backend = config::Backend::Sqlite;
        m_source.path = QDir(m_folder.path()).filePath(QStringLiteral("exchange.db"));
        // An empty file is a valid new database to SQLite, so creating it is all the preparation
        // needed.
        QFile file(m_source.path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create the test database file");
    } else {
        m_source = postgresServer();
        m_source.database = m_databaseName;
        // The roles come first because CREATE DATABASE names one of them as the owner.
        onServer(m_settings, [this](db::Connection &server) {
            // Roles belong to the whole server and tests run side by side: one at a time.
            server.execute(QStringLiteral("SELECT pg_advisory_lock(4711)"));
            exchange::ensureAccounts(server, m_accounts, m_databaseName);
            // The lock belongs to the server session, so the connection that took it has to
            // release it. Creating the database needs no lock, as its name is this test's own.
            server.execute(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
            server.execute(
                QStringLiteral("CREATE DATABASE \"%1\" OWNER \"%2\"").arg(m_databaseName, m_accounts.ownerRole));
        });
    }
    // Both aliases lead to the same database, but makeUnreachable() redirects only this one, so
    // the owner's alias goes on working.
    m_settings.setDataSource(QString::fromLatin1(kAlias), m_source);
    m_settings.setDataSource(QString::fromLatin1(kOwnerAlias), m_source);
    // Has to come before m_owner opens: on a server the owner alias in the current settings still
    // leads to the maintenance database.
    config::InstallationSettings::setCurrent(m_settings);

    // The schema is the owner role's, as an installation's is; the fixtures then work with the
    // server role's own rights again.
    m_owner.open(QString::fromLatin1(kOwnerAlias), serverUser(), serverPassword());
    exchange::actAsOwner(m_owner, m_accounts);
    // The order counts: the grants and the stored password need the tables the schema makes, and
    // the demonstration data comes last.
    exchange::installSchema(m_owner);
    exchange::grantAccounts(m_owner, m_databaseName, m_accounts);
    exchange::storeDatabasePassword(m_owner, m_accounts.databasePassword, kScramblerKey, QDate::currentDate());
    if (withDemoData)
        exchange::installDemoData(m_owner);
    if (postgres)
        m_owner.execute(QStringLiteral("RESET ROLE"));
}

QString TestDatabase::writeSettingsFile() const
{
    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("dud2.ini"));
    m_settings.save(path);
    QSettings file(path, QSettings::IniFormat);
    // Added after save() has written the file, so that both sets of keys end up in it. The sync()
    // below puts them on disk before the path is handed out, for a program that reads the file at
    // once.
    file.setValue(QStringLiteral("ExchangeBook/Account"), m_accounts.bookAccount);
    file.setValue(QStringLiteral("ExchangeBook/Password"), m_accounts.bookPassword);
    file.sync();
    return path;
}

void TestDatabase::pinServerClock(const QDateTime &instant)
{
    // The old row goes first, so a second call replaces the pinned instant and the table holds a
    // single row.
    exec(QStringLiteral("DELETE FROM tqx_reloj"));
    exec(QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"), {instant});
}

TestDatabase::~TestDatabase()
{
    // Closed first, so that this object's own connection does not hold the database when it is
    // dropped.
    m_owner.close();
    if (backend() == config::Backend::Postgres) {
        try {
            onServer(m_settings, [this](db::Connection &server) {
                // FORCE ends connections still open, which would otherwise make the drop fail. The
                // roles follow, since PostgreSQL refuses to drop one that still owns a database.
                server.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_databaseName));
                exchange::dropAccounts(server, m_accounts, m_databaseName);
            });
        } catch (const db::DbError &error) {
            // An exception must not leave a destructor, so a failed drop becomes a warning and the
            // settings below are still put back.
            qWarning("could not drop the test database or its roles: %s", qPrintable(error.description()));
        }
    }
    config::InstallationSettings::setCurrent(config::InstallationSettings());
}

void TestDatabase::makeUnreachable()
{
    // Points the alias at a file in a subfolder that is not created here or, for a server, at port
    // 1. Only connections opened later are affected; those already open, m_owner among them, are
    // not touched. Starting from the current settings and not from m_settings keeps other changes
    // a test has made.
    config::DataSource nowhere = m_source;
    if (nowhere.backend == config::Backend::Sqlite)
        nowhere.path = QDir(m_folder.path()).filePath(QStringLiteral("missing/exchange.db"));
    else
        nowhere.ports = {1};
    config::InstallationSettings settings = config::InstallationSettings::current();
    settings.setDataSource(QString::fromLatin1(kAlias), nowhere);
    config::InstallationSettings::setCurrent(settings);
}

// Puts the saved source back under the alias; calling it without makeUnreachable() before changes
// nothing.
void TestDatabase::makeReachable()
{
    config::InstallationSettings settings = config::InstallationSettings::current();
    settings.setDataSource(QString::fromLatin1(kAlias), m_source);
    config::InstallationSettings::setCurrent(settings);
}

} // namespace testing
