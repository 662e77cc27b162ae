// dud2-dbtool as an administrator runs it: the files it writes and for whom, the exchange's
// address it sets, and installations side by side on one PostgreSQL server.

#include "exchange/booksettings.h"
#include "exchange/schemainstaller.h"
#include "exchange/schemaupgrade.h"
#include "core/connections.h"
#include "core/vaduru.h"
#include "core/passwordcheck.h"
#include "core/passwordhash.h"
#include "market/boardquery.h"
#include "platform/config/installationsettings.h"
#include "platform/db/connection.h"
#include "tests/support/previousrelease.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testing::TestDatabase;

namespace {

// An exitCode of -1 means the run gave no code of its own: it did not end in time or it crashed. A
// comparison with 0, 1 or 2 therefore does not take a crash for an answer of the tool.
struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error
};

QString serverHost()
{
    return qEnvironmentVariable("DUD2_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
}
// Kept as text because it is only joined into the host:port/database target that the tool parses
// itself.
QString serverPort()
{
    return qEnvironmentVariable("DUD2_TEST_PG_PORT", QStringLiteral("5432"));
}
// This role serves two ways: as the tool's --admin-user, and for the connections the tests open
// themselves to prepare, look at and drop things. Both take their password from
// DUD2_TEST_PG_PASSWORD.
QString adminUser()
{
    return qEnvironmentVariable("DUD2_TEST_PG_USER", QStringLiteral("postgres"));
}

// The tool with the arguments; `input` goes to its standard input. `program` runs it through
// another command first (runuser).
ToolRun runTool(const QStringList &arguments, const QProcessEnvironment &environment = {}, const QByteArray &input = {},
                const QStringList &prefix = {})
{
    QProcess tool;
    QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    // The order counts. A password left in the caller's shell is taken out first, so a run that
    // was given none shows how the tool does without it; the environment passed in is merged
    // afterwards and may put it back, as withAdminPassword() does.
    inherited.remove(QStringLiteral("DUD2_ADMIN_PASSWORD"));
    inherited.insert(environment);
    tool.setProcessEnvironment(inherited);
    // The tests look for a message without caring which channel carried it, so both are read as
    // one text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // With a prefix, its first word is the program and the rest goes before the tool: {runuser,
    // -u, postgres, --} and {create} start runuser with -u postgres -- <tool> create.
    if (prefix.isEmpty())
        tool.start(QStringLiteral(DUD2_DBTOOL), arguments);
    else
        tool.start(prefix.first(), prefix.mid(1) + QStringList{QStringLiteral(DUD2_DBTOOL)} + arguments);
    tool.write(input);
    // Closing the channel gives the tool its end of file once the input is written. A command that
    // reads settings, a book file or a password from its standard input would otherwise wait until
    // the time runs out, also when the input is empty.
    tool.closeWriteChannel();
    // Three minutes at most. A program that could not be started ends here too, since
    // waitForFinished() is false for it as well; a tool still running is killed when the QProcess
    // goes out of scope.
    if (!tool.waitForFinished(180000))
        return {-1, QStringLiteral("did not finish")};
    // After a crash exitCode() means nothing, so the exit status is asked first and -1 stands in
    // for the code.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromLocal8Bit(tool.readAll())};
}

// Holds this one variable and nothing else: runTool() lays it over the inherited environment, so
// the tool still finds its PATH and the rest. The password goes by the environment and not by an
// argument.
QProcessEnvironment withAdminPassword()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DUD2_ADMIN_PASSWORD"), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    return environment;
}

// The mask 07777 drops the file type and keeps the permissions with the set-id and sticky bits, so
// a comparison with 0600 also demands that those are clear. A path that cannot be looked at gives
// mode_t(-1), which no masked mode equals.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : mode_t(-1);
}

// gid_t(-1) tells that the path could not be looked at; chown takes that number as "leave the
// group", so no real group has it.
gid_t groupOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_gid : gid_t(-1);
}

// "uid:gid" of a file, to compare with an account's.
QString ownershipOf(const QString &path)
{
    struct stat status = {};
    // A word instead of numbers, so that the comparison fails and the failure's message says why.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("%1:%2").arg(status.st_uid).arg(status.st_gid);
}

// One installation's settings file on the suite's server, under a database name of the test's.
struct ServerInstallation {
    // Empty on SQLite. dropInstallation() goes by this to tell that there is nothing on a server
    // to drop.
    QString database;
    QString settingsFile;

    // Reads the file at each call, so a change the tool or the test made to it in between is seen.
    // The caller gets a copy of its own, to which the helpers below add their extra data sources.
    config::InstallationSettings settings() const { return config::InstallationSettings::fromFile(settingsFile); }
};

// Writes the settings file only; the database is made by whoever needs it, mostly through the
// tool's create. The file must still exist when the installation is dropped, because the way to
// the server is read from it again.
ServerInstallation writeServerSettings(const QTemporaryDir &folder, const QString &name)
{
    ServerInstallation installation;
    // The process number keeps two runs of the suite apart on one server: "first" in process 4711
    // becomes dud2_first_4711. The name without the number is what some tests look for in the
    // tool's messages.
    installation.database = QStringLiteral("dud2_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    installation.settingsFile = folder.filePath(name + QStringLiteral(".ini"));
    const ToolRun settings = runTool(
        {QStringLiteral("settings"), QStringLiteral("--file"), installation.settingsFile, QStringLiteral("--postgres"),
         QStringLiteral("%1:%2/%3").arg(serverHost(), serverPort(), installation.database)});
    // A helper that returns a value cannot use the QVERIFY macros, which return from a void
    // function. It leaves the tool's words in the log, and the test then fails on the settings it
    // needs.
    if (settings.exitCode != 0)
        qWarning("settings: %s", qPrintable(settings.output));
    return installation;
}

// Opens the installation's database with one of its accounts; the failure's text, empty when
// it opened.
QString signInAs(const ServerInstallation &installation, const QString &user, const QString &password,
                 const QString &database = QString())
{
    // The installation's data source is copied under the name PROBE, the settings are made the
    // process's current ones, and the connection finds its server by that name. The account and
    // password come from the arguments, so any role can be tried.
    config::InstallationSettings settings = installation.settings();
    config::DataSource source = settings.dataSource(QString::fromLatin1(TestDatabase::kAlias));
    if (!database.isEmpty())
        source.database = database;
    settings.setDataSource(QStringLiteral("PROBE"), source);
    // This replaces the current settings of the whole process, and they stay replaced after the
    // return. A test that then opens something by name sets its own first; cleanup() empties them
    // after each test.
    config::InstallationSettings::setCurrent(settings);
    try {
        db::Connection connection;
        connection.open(QStringLiteral("PROBE"), user, password);
        return QString();
    } catch (const db::DbError &failure) {
        // An empty text means the sign-in worked, so a failure without a description must be given
        // some word, or the caller would take it for a success.
        return failure.description().isEmpty() ? QStringLiteral("refused") : failure.description();
    }
}

// A connection to the installation's database with one of its accounts, held open; the
// failure's text in *failure when it could not be opened.
std::unique_ptr<db::Connection> openAs(const ServerInstallation &installation, const QString &user,
                                       const QString &password, QString *failure)
{
    // Goes the same way as signInAs(), but hands over the open connection, so that a test can work
    // with it or hold several at once.
    config::InstallationSettings settings = installation.settings();
    settings.setDataSource(QStringLiteral("PROBE"), settings.dataSource(QString::fromLatin1(TestDatabase::kAlias)));
    config::InstallationSettings::setCurrent(settings);
    auto connection = std::make_unique<db::Connection>();
    try {
        connection->open(QStringLiteral("PROBE"), user, password);
        return connection;
    } catch (const db::DbError &error) {
        *failure = error.description();
        // The caller checks the pointer before using it; *failure is written on this path only and
        // keeps an earlier text when the connection opens.
        return nullptr;
    }
}

// The server as the suite's administrative role.
template <typename Work> void onServer(const ServerInstallation &installation, Work work)
{
    // Connects to the database postgres on the installation's server, not to the installation's
    // own: that one may not exist yet, and PostgreSQL does not drop a database the session itself
    // is connected to. Roles and the list of databases belong to the whole server and are seen
    // from here too.
    config::InstallationSettings settings = installation.settings();
    config::DataSource source = settings.dataSource(QString::fromLatin1(TestDatabase::kAlias));
    source.database = QStringLiteral("postgres");
    settings.setDataSource(QStringLiteral("SERVER"), source);
    config::InstallationSettings::setCurrent(settings);
    db::Connection server;
    server.open(QStringLiteral("SERVER"), adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    // The connection is local to this call, so the work must not keep the reference. A db::DbError
    // from the sign-in or the work goes on to the caller.
    work(server);
}

// An installation of the suite's backend: on the suite's server under a database of the test's,
// or an SQLite file beside its settings.
ServerInstallation writeSuiteSettings(const QTemporaryDir &folder, const QString &name)
{
    if (TestDatabase::backend() == config::Backend::Postgres)
        return writeServerSettings(folder, name);
    // The database name stays empty here, which marks the installation as one that has nothing on
    // a server.
    ServerInstallation installation;
    installation.settingsFile = folder.filePath(name + QStringLiteral(".ini"));
    const ToolRun settings = runTool({QStringLiteral("settings"), QStringLiteral("--file"), installation.settingsFile,
                                      QStringLiteral("--sqlite"), name + QStringLiteral(".db")});
    if (settings.exitCode != 0)
        qWarning("settings: %s", qPrintable(settings.output));
    return installation;
}

// How the tool signs in as the suite's administrative role (SQLite: no role).
QStringList adminOptions()
{
    // Appended to the tool's arguments as they are: on SQLite the list is empty, so one command
    // line serves both backends.
    QStringList options;
    if (TestDatabase::backend() == config::Backend::Postgres)
        options << QStringLiteral("--admin-user") << adminUser();
    return options;
}

// The installation's database and roles are dropped (nothing to drop on SQLite: its folder goes).
void dropInstallation(const ServerInstallation &installation)
{
    if (installation.database.isEmpty())
        return;
    // The tests call this from scope guards, whose destructor must not throw: an exception leaving
    // it would end the whole program. A failure is therefore only logged.
    try {
        onServer(installation, [&](db::Connection &server) {
            // The database goes before the roles, because PostgreSQL refuses to drop a role that
            // still owns something or holds rights somewhere. FORCE ends sessions that are still
            // open on it, and IF EXISTS covers the tests in which create was refused or failed.
            server.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(installation.database));
            exchange::Accounts roles = exchange::installationAccounts(installation.database);
            // The book's role is put in by name, so that dropAccounts() is given it with the
            // others. Tests that make no book account come through here as well.
            roles.bookAccount = exchange::installationRole(installation.database, QStringLiteral("book"));
            exchange::dropAccounts(server, roles, installation.database);
        });
    } catch (const db::DbError &failure) {
        qWarning("cannot drop %s: %s", qPrintable(installation.database), qPrintable(failure.description()));
    }
}

// An installation of release 2.0.0 beside the test's settings file of today: on a server its
// database, made by the administrator, with that release's roles under the test's names (roles
// are the whole server's), and the book file of today's installation.
struct EarlierInstallation {
    // Its settings name today's roles, which do not exist before the upgrade; the roles that do
    // exist are in the next field.
    ServerInstallation files;
    testing::PreviousReleaseRoles roles;
    // Holds the account and password the upgrade is to give the book; empty on SQLite, where the
    // book has no role.
    QString bookFile;
    // Tells the tests which options to pass and which checks on roles apply, and
    // dropEarlierInstallation() whether there is anything to drop.
    bool server = false;
};

// A connection to the installation's database as the suite's administrator (on SQLite, the file).
std::unique_ptr<db::Connection> openAsAdministrator(const ServerInstallation &installation)
{
    // Unlike onServer() this opens the installation's own database, which must exist, since tables
    // and their owners are seen only from inside it. A failure is thrown, not returned as openAs()
    // does, so callers use the pointer without a check.
    config::InstallationSettings settings = installation.settings();
    settings.setDataSource(QStringLiteral("ADMIN"), settings.dataSource(QString::fromLatin1(TestDatabase::kAlias)));
    config::InstallationSettings::setCurrent(settings);
    auto connection = std::make_unique<db::Connection>();
    connection->open(QStringLiteral("ADMIN"), adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    return connection;
}

// Builds the starting point of the upgrade tests in three steps: today's settings file, an empty
// database, and then the earlier release's tables, data and roles inside it. The caller drops it
// with dropEarlierInstallation().
EarlierInstallation makeEarlierInstallation(const QTemporaryDir &folder, const QString &name)
{
    EarlierInstallation earlier;
    earlier.server = TestDatabase::backend() == config::Backend::Postgres;
    if (earlier.server) {
        earlier.files = writeServerSettings(folder, name);
        // The earlier names must differ from today's, or the upgrade would have nothing to rename:
        // the old login role is <database>_was_login, while the settings name <database>_login.
        const QString prefix = earlier.files.database + QStringLiteral("_was_");
        // Filled by position, a role and its password in turn, so the order follows the fields of
        // PreviousReleaseRoles. The three passwords differ from one another and from those in the
        // new files, so a sign-in shows which one a role has.
        earlier.roles = {prefix + QStringLiteral("login"),      QStringLiteral("Old-boot-1"),
                         prefix + QStringLiteral("englclqiov"), QStringLiteral("Old-account-2"),
                         prefix + QStringLiteral("dud2book"),   QStringLiteral("Old-book-3")};
        earlier.bookFile = folder.filePath(name + QStringLiteral("-book.ini"));
        runTool({QStringLiteral("book"), QStringLiteral("--settings"), earlier.files.settingsFile,
                 QStringLiteral("--file"), earlier.bookFile});
        // Only the empty database is made from outside; installPreviousRelease() fills it below
        // over a connection to the database itself.
        onServer(earlier.files, [&](db::Connection &server) {
            server.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(earlier.files.database));
        });
    } else {
        earlier.files.settingsFile = folder.filePath(name + QStringLiteral(".ini"));
        runTool({QStringLiteral("settings"), QStringLiteral("--file"), earlier.files.settingsFile,
                 QStringLiteral("--sqlite"), name + QStringLiteral(".db")});
        // An empty file is a valid empty SQLite database, so making it does here what CREATE
        // DATABASE does on the server.
        QFile file(earlier.files.settings().dataSource(QString::fromLatin1(TestDatabase::kAlias)).path);
        if (!file.open(QIODevice::WriteOnly))
            qWarning("cannot make %s", qPrintable(file.fileName()));
        // SQLite has no roles, so the names stay empty. The password is set all the same, because
        // the upgrade test starts from it before it asks whether there is a server.
        earlier.roles.databasePassword = QStringLiteral("Old-account-2");
    }
    // Opened only now, when the database exists on either backend.
    const std::unique_ptr<db::Connection> admin = openAsAdministrator(earlier.files);
    testing::installPreviousRelease(*admin, earlier.files.database, earlier.roles,
                                    earlier.files.settings().scramblerKey);
    // The event log, as that release's terminal wrote it.
    admin->execute(QStringLiteral("INSERT INTO tqx_log_cliente (tqx_tiplog, tqx_feclog, tqx_orilog, tqx_idsuce, "
                                  "tqx_suceso, tqx_codusu, tqx_numipe) VALUES ('E', ?, 'frmLogin', 1, 'Ingreso', "
                                  "'OPER01', '10.0.0.21')"),
                   {QDateTime(QDate(2026, 12, 16), QTime(9, 30))});
    return earlier;
}

// dropInstallation() takes the database and the roles under today's names, which is where a
// finished upgrade leaves them. The loop then takes those still under their earlier names, as
// after a refused upgrade.
void dropEarlierInstallation(const EarlierInstallation &earlier)
{
    if (!earlier.server)
        return;
    dropInstallation(earlier.files);
    onServer(earlier.files, [&](db::Connection &server) {
        for (const QString &role :
             {earlier.roles.bootstrapUser, earlier.roles.databaseAccount, earlier.roles.bookAccount}) {
            // DROP OWNED has no IF EXISTS and fails for a role that is not there, so a role the
            // upgrade has renamed is passed over.
            if (server.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt() == 0)
                continue;
            // The session is on the database postgres, to which one of the fixtures grants the
            // account CONNECT. DROP ROLE would fail while that right stands.
            server.execute(QStringLiteral("DROP OWNED BY \"%1\"").arg(role)); // a right on this database
            server.execute(QStringLiteral("DROP ROLE \"%1\"").arg(role));
        }
    });
}

// Every row of each table as text, in a stable order, under the columns it had (a column a later
// schema added is left out); the columns named in `skip` too.
QMap<QString, QStringList> rowsOf(db::Connection &connection, const QMap<QString, QStringList> &columns)
{
    // Gives one sorted list of texts per table, so that two snapshots compare with ==. The map of
    // columns must be the one taken before the change: then a column added later does not make an
    // old row look different.
    QMap<QString, QStringList> tables;
    for (auto table = columns.begin(); table != columns.end(); ++table) {
        QStringList rows;
        // The columns are named in the order of the map and not taken with *, so the texts do not
        // depend on how the table is laid out now.
        const db::Recordset rs = connection.openRecordset(
            QStringLiteral("SELECT %1 FROM %2").arg(table.value().join(QStringLiteral(", ")), table.key()));
        for (const db::Recordset::Row &row : rs.rows()) {
            QStringList values;
            // A null is written out, or it would look like an empty string: the values 1, NULL and
            // '' give 1|<null>| and not 1||.
            for (const QVariant &value : row)
                values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            rows << values.join(u'|');
        }
        // A query without ORDER BY promises no order, and PostgreSQL may well return a row
        // elsewhere after an update. Equal rows stay in the list as often as they occur, so a lost
        // duplicate shows too.
        rows.sort();
        tables.insert(table.key(), rows);
    }
    return tables;
}

// The tables of the installation's database and their columns; a column in `changing` is one the
// upgrade may rewrite (a stored hash, the stored account password, the version's state).
QMap<QString, QStringList> tablesOf(db::Connection &connection, const QStringList &changing)
{
    // The list of tables comes from the catalogue of whichever backend the connection has;
    // PostgreSQL's is narrowed to the schema public, which leaves out the system's own tables.
    const bool server = connection.backend() == config::Backend::Postgres;
    const db::Recordset names = connection.openRecordset(
        server ? QStringLiteral("SELECT tablename AS name FROM pg_tables WHERE schemaname = 'public'")
               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QMap<QString, QStringList> tables;
    for (const db::Recordset::Row &row : names.rows()) {
        const QString table = row.at(0).toString();
        // A condition that is never true returns no rows but still the names of the columns, which
        // works alike on both backends.
        QStringList columns =
            connection.openRecordset(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).fieldNames();
        // The names apply to any table that has such a column: seg_clvhash is taken out of the
        // users and of their password history alike.
        for (const QString &column : changing)
            columns.removeAll(column);
        // A table whose columns are all left out is dropped from the map, since rowsOf() would
        // otherwise build a SELECT without columns.
        if (!columns.isEmpty())
            tables.insert(table, columns);
    }
    return tables;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. The tests run the tool as a process of its own
// and look at what it leaves behind: files, rows, roles and messages. None needs another to have
// run first.
class TestDbTool : public QObject {
    Q_OBJECT

private slots:
    // Puts the backend into the log, because several tests skip themselves on SQLite and the
    // result can only be read knowing which one it was.
    void initTestCase() { qInfo("backend: %s", qPrintable(TestDatabase::backendName())); }
    // Runs after each test and each data row. The helpers leave current settings behind that name
    // a folder or database which is gone by then; a later test must not open anything through
    // them.
    void cleanup() { config::InstallationSettings::setCurrent(config::InstallationSettings()); }

    void settingsAndBookFilesAreForTheirReadersOnly();
    void severalServersAreNamedAsTheToolWritesThem_data();
    void severalServersAreNamedAsTheToolWritesThem();
    void settingsFileNamesSeveralServersInEitherForm_data();
    void settingsFileNamesSeveralServersInEitherForm();
    void exchangeServerRowIsSetWholeOrNotAtAll_data();
    void exchangeServerRowIsSetWholeOrNotAtAll();
    void workstationGetsWhatAFirstStartNeeds();
    void secondInstallationLeavesTheFirstWorking();
    void roleOfAnotherInstallationOrOfNobodyIsRefused_data();
    void roleOfAnotherInstallationOrOfNobodyIsRefused();
    void terminalAccountHoldsNoMoreConnectionsThanItsLimit();
    void installationWithoutTheDemoSignsOnItsFirstUser();
    void replacingADatabaseKeepsTheExchangeServerRow();
    void bookFileUnreadableOrWithoutAnAccountIsToldApart();
    void earlierReleaseIsUpgradedInPlaceOnce();
    void whatTheUpgradeCannotTakeIsRefusedUntouched_data();
    void whatTheUpgradeCannotTakeIsRefusedUntouched();
};

// The terminal's file holds no book account; each file gets passwords of its own; a file a
// dealer's group may read is 0640, else 0600; an existing file stays as it was.
void TestDbTool::settingsAndBookFilesAreForTheirReadersOnly()
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.ini"));
    const QString second = folder.filePath(QStringLiteral("second.ini"));
    const QString book = folder.filePath(QStringLiteral("book.ini"));
    // The process's own group is one that an ordinary user may give his files to, so the test does
    // not need root.
    const group *ownGroup = ::getgrgid(::getegid());
    // Null when the group number has no entry on this machine. The entry is storage of the C
    // library that another group lookup may overwrite, and its gr_gid is read again further down,
    // so no such lookup may come between.
    QVERIFY(ownGroup);
    const QString groupName = QString::fromLocal8Bit(ownGroup->gr_name);
    // These commands only write files, so no server has to answer at this address. The port is not
    // the usual 5432, which shows below that it was taken from the argument.
    const QString target = QStringLiteral("dbhost:5433/kord_uno");
    QCOMPARE(
        runTool({QStringLiteral("settings"), QStringLiteral("--file"), first, QStringLiteral("--postgres"), target})
            .exitCode,
        0);
    QCOMPARE(runTool({QStringLiteral("settings"), QStringLiteral("--file"), second, QStringLiteral("--postgres"),
                      target, QStringLiteral("--group"), groupName})
                 .exitCode,
             0);
    QCOMPARE(
        runTool({QStringLiteral("book"), QStringLiteral("--settings"), first, QStringLiteral("--file"), book}).exitCode,
        0);

    QCOMPARE(modeOf(first), mode_t(0600));
    QCOMPARE(modeOf(second), mode_t(0640));
    // The mode alone would not do: 0640 lets a group read, and this makes sure it is the group
    // that was asked for.
    QCOMPARE(groupOf(second), ownGroup->gr_gid);
    QCOMPARE(modeOf(book), mode_t(0600));
    // Nothing may stay under this name, since a copy there would hold the same passwords as the
    // file itself.
    QVERIFY(!QFileInfo::exists(first + QStringLiteral(".new")));

    // Read as a plain INI file, so that the check is on what is written there and not on what
    // InstallationSettings makes of it.
    const QSettings terminal(first, QSettings::IniFormat);
    QVERIFY(!terminal.childGroups().contains(QStringLiteral("ExchangeBook")));
    const config::InstallationSettings one = config::InstallationSettings::fromFile(first);
    const config::InstallationSettings two = config::InstallationSettings::fromFile(second);
    // The role names are derived from the database's name, kord_uno with _login and _englclqiov
    // added, which is what lets several installations share one server.
    QCOMPARE(one.bootstrapUser, QStringLiteral("kord_uno_login"));
    QCOMPARE(one.databaseAccount, QStringLiteral("kord_uno_englclqiov"));
    // The password must differ from the built-in default and, in the next check, between two files
    // made with the same target, so it depends on nothing the two have in common.
    QVERIFY(one.localLogPassword != QLatin1String(config::InstallationSettings::kDefaultLocalLogPassword));
    QVERIFY(one.localLogPassword != two.localLogPassword);
    QCOMPARE(one.dataSource(QString::fromLatin1(TestDatabase::kAlias)).ports, QList<int>{5433});

    const exchange::BookAccount account = exchange::bookAccountFrom(book);
    QCOMPARE(account.account, QStringLiteral("kord_uno_book"));
    QVERIFY(account.isValid());
    // The book file can also be read as installation settings: it names the same data source, so
    // the book finds its database with this file alone.
    QCOMPARE(
        config::InstallationSettings::fromFile(book).dataSource(QString::fromLatin1(TestDatabase::kAlias)).database,
        QStringLiteral("kord_uno"));

    // An older file without its own local-log password keeps the one its log file was made with.
    QSettings(second, QSettings::IniFormat).remove(QStringLiteral("LocalLog/Password"));
    // The temporary QSettings above writes its change to disk when it is destroyed at the end of
    // its statement, so this read already finds the file without the key.
    QCOMPARE(config::InstallationSettings::fromFile(second).localLogPassword,
             QLatin1String(config::InstallationSettings::kDefaultLocalLogPassword));

    // When the file cannot be read this is empty, and the comparison below then fails against the
    // real content.
    const QByteArray before = [&] {
        QFile file(first);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The second run asks for another backend, so overwriting or merging would change the bytes.
    // It still ends with 0: a file that is already there is no error.
    QCOMPARE(runTool({QStringLiteral("settings"), QStringLiteral("--file"), first, QStringLiteral("--sqlite"),
                      QStringLiteral("x.db")})
                 .exitCode,
             0);
    QFile again(first);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), before);
    // A database whose name would make no valid role name is refused before anything is written.
    const QString bad = folder.filePath(QStringLiteral("bad.ini"));
    QVERIFY(runTool({QStringLiteral("settings"), QStringLiteral("--file"), bad, QStringLiteral("--postgres"),
                     QStringLiteral("dbhost:5432/kord;drop")})
                .exitCode != 0);
    QVERIFY(!QFileInfo::exists(bad));
    // A group the machine does not have: the tool says how to make it, and writes nothing.
    const QString grouped = folder.filePath(QStringLiteral("grouped.ini"));
    const ToolRun noGroup =
        runTool({QStringLiteral("settings"), QStringLiteral("--file"), grouped, QStringLiteral("--postgres"), target,
                 QStringLiteral("--group"), QStringLiteral("dud2-no-such-group")});
    QVERIFY(noGroup.exitCode != 0);
    QVERIFY2(noGroup.output.contains(QStringLiteral("groupadd --system dud2-no-such-group")),
             qPrintable(noGroup.output));
    QVERIFY(!QFileInfo::exists(grouped));
}

// --postgres names a primary and its standbys; the settings and the book file read back every
// server, in its order, and a file of one server keeps today's lines.
void TestDbTool::severalServersAreNamedAsTheToolWritesThem_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<QString>("lines"); // as the settings file holds them; empty: refused
    // The expected text begins at Host= and leaves out the alias before it, because the test looks
    // for it as a part of the file.
    QTest::newRow("one server") << u"dbhost:5433/kord"_s << QStringList{u"dbhost"_s} << QList<int>{5433}
                                << u"Host=dbhost\nKORD_CONT\\Port=5433\n"_s;
    // Servers on one port share a single number, in the file and when read back: 5432 and 5432
    // become 5432. libpq applies a single port to all the hosts of a list.
    QTest::newRow("a primary and a standby on one port")
        << u"dbhost:5432,dbhost2:5432/kord"_s << QStringList{u"dbhost"_s, u"dbhost2"_s} << QList<int>{5432}
        << u"Host=dbhost,dbhost2\nKORD_CONT\\Port=5432\n"_s;
    QTest::newRow("a port each, the first by default")
        << u"10.0.0.4,10.0.0.5:5433/kord"_s << QStringList{u"10.0.0.4"_s, u"10.0.0.5"_s} << QList<int>{5432, 5433}
        << u"Host=10.0.0.4,10.0.0.5\nKORD_CONT\\Port=5432,5433\n"_s;
    // The comma promises a second server and none follows. Empty lines in this and the next rows
    // tell the test to expect a refusal.
    QTest::newRow("an empty server") << u"dbhost:5432,/kord"_s << QStringList() << QList<int>() << QString();
    QTest::newRow("a port that is no number")
        << u"dbhost:5432,dbhost2:x/kord"_s << QStringList() << QList<int>() << QString();
    // 65535 is the highest port there is, so this is the first number beyond it.
    QTest::newRow("a port out of range") << u"dbhost,dbhost2:65536/kord"_s << QStringList() << QList<int>()
                                         << QString();
}

// Writes the settings from the target, then the book file from those settings, and checks both. A
// fault in the list would otherwise show only in the program that reads the second file.
void TestDbTool::severalServersAreNamedAsTheToolWritesThem()
{
    QFETCH(QString, target);
    QFETCH(QStringList, hosts);
    QFETCH(QList<int>, ports);
    QFETCH(QString, lines);
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("dud2.ini"));
    const ToolRun written =
        runTool({QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--postgres"), target});
    // A refusal must repeat the whole target, so the administrator sees what was misread, and must
    // leave no file behind: an existing file is kept as it is by a later run.
    if (lines.isEmpty()) {
        QVERIFY(written.exitCode != 0);
        QVERIFY2(written.output.contains(target), qPrintable(written.output));
        QVERIFY(!QFileInfo::exists(settings));
        return;
    }
    QCOMPARE(written.exitCode, 0);
    // The raw text is checked besides the values read back, because the form on disk counts too: a
    // file with one server must keep its plain lines.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY2(QString::fromUtf8(file.readAll()).contains(lines), qPrintable(lines));
    const QString book = folder.filePath(QStringLiteral("book.ini"));
    QCOMPARE(runTool({QStringLiteral("book"), QStringLiteral("--settings"), settings, QStringLiteral("--file"), book})
                 .exitCode,
             0);
    for (const QString &path : {settings, book}) {
        const config::DataSource source =
            config::InstallationSettings::fromFile(path).dataSource(QString::fromLatin1(TestDatabase::kAlias));
        QCOMPARE(source.hosts, hosts);
        QCOMPARE(source.ports, ports);
        QCOMPARE(source.database, QStringLiteral("kord"));
    }
}

// An administrator writes the servers by hand as libpq lists them: with or without quotes, with
// blanks after the commas; a file that names one server reads as it always has, and what save()
// writes reads back the same.
void TestDbTool::settingsFileNamesSeveralServersInEitherForm_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QList<int>>("ports");
    QTest::newRow("one server") << QByteArray("Host=dbhost\nPort=5433\n") << QStringList{u"dbhost"_s}
                                << QList<int>{5433};
    // A file without a port means PostgreSQL's usual 5432.
    QTest::newRow("no port") << QByteArray("Host=dbhost\n") << QStringList{u"dbhost"_s} << QList<int>{5432};
    // Without a host the list is empty, which is different from a list with one empty name: libpq
    // then connects over the local socket.
    QTest::newRow("the local socket") << QByteArray("Port=5432\n") << QStringList() << QList<int>{5432};
    // QSettings splits a value at unquoted commas and returns a list, while the quoted form in the
    // next row comes back as one string with the comma in it. Both must give the same two hosts.
    QTest::newRow("a list") << QByteArray("Host=dbhost, dbhost2\nPort=5432,5433\n")
                            << QStringList{u"dbhost"_s, u"dbhost2"_s} << QList<int>{5432, 5433};
    QTest::newRow("a list in quotes") << QByteArray("Host=\"dbhost,dbhost2\"\nPort=\"5432\"\n")
                                      << QStringList{u"dbhost"_s, u"dbhost2"_s} << QList<int>{5432};
}

// The file is written byte by byte and not through QSettings, since the point is how a
// hand-written form is read.
void TestDbTool::settingsFileNamesSeveralServersInEitherForm()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, hosts);
    QFETCH(QList<int>, ports);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dud2.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[DataSources]\nKORD_CONT\\Backend=postgres\nKORD_CONT\\Database=kord\n");
    // Puts the alias before each line: Host=dbhost becomes KORD_CONT\Host=dbhost, the backslash
    // being how an INI file of QSettings separates groups within a key. The split leaves an empty
    // piece after the last line break, which is passed over.
    for (const QByteArray &line : lines.split('\n'))
        if (!line.isEmpty())
            file.write("KORD_CONT\\" + line + '\n');
    // The writes are buffered; without closing the file here, fromFile() could read only a part of
    // it.
    file.close();
    const QString alias = QString::fromLatin1(TestDatabase::kAlias);
    const config::InstallationSettings read = config::InstallationSettings::fromFile(path);
    QCOMPARE(read.dataSource(alias).hosts, hosts);
    QCOMPARE(read.dataSource(alias).ports, ports);
    const QString saved = folder.filePath(QStringLiteral("saved.ini"));
    // Saving and reading again must give the same lists, or a program that saves its settings
    // would change the servers an administrator wrote.
    read.save(saved);
    QCOMPARE(config::InstallationSettings::fromFile(saved).dataSource(alias).hosts, hosts);
    QCOMPARE(config::InstallationSettings::fromFile(saved).dataSource(alias).ports, ports);
}

// In the column "row" the values stand in the order of the test's query: address, link check port,
// interval, then the three ports. It stays empty where the arguments are refused, as the row read
// beforehand is what must remain.
void TestDbTool::exchangeServerRowIsSetWholeOrNotAtAll_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("row");
    // The order differs from the arguments: --ports 4100,4101,4102 ends up last, after the check
    // port 4105 and the interval 5000.
    QTest::newRow("address and every port") << QStringList{u"--address"_s, u"10.1.2.3"_s, u"--ports"_s, u"4100,4101,4102"_s, u"--check-port"_s, u"4105"_s, u"--interval"_s, u"5000"_s} << true << "10.1.2.3 4105 5000 4100 4101 4102";
    // The test sets all the columns but the address to NULL beforehand, so 52125, 1000 and 52120
    // to 52122 are what the command fills in where the row holds nothing.
    QTest::newRow("address alone keeps the ports") << QStringList{u"--address"_s, u"10.9.8.7"_s} << true << "10.9.8.7 52125 1000 52120 52121 52122";
    QTest::newRow("a name, not an address") << QStringList{u"--address"_s, u"bolsa.example"_s} << false << "";
    QTest::newRow("two ports") << QStringList{u"--address"_s, u"10.1.2.3"_s, u"--ports"_s, u"4100,4101"_s} << false << "";
    QTest::newRow("port out of range") << QStringList{u"--address"_s, u"10.1.2.3"_s, u"--check-port"_s, u"70000"_s} << false << "";
    // One less than the 1000 which the command fills in by itself.
    QTest::newRow("interval too short") << QStringList{u"--address"_s, u"10.1.2.3"_s, u"--interval"_s, u"999"_s} << false << "";
    // clang-format on
}

// The terminals read the server's one row; the command writes it whole, and a refused value
// leaves the row as it was.
void TestDbTool::exchangeServerRowIsSetWholeOrNotAtAll()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(QString, row);
    TestDatabase database(true);
    const QString settings = database.writeSettingsFile();
    // Emptying the columns makes the row incomplete, so an accepted run has to complete it and a
    // refused one has to leave the gaps.
    database.exec(QStringLiteral("UPDATE tqx_ip_server SET tqx_puerto = NULL, tqx_tiempo = NULL, tqx_port_0 = NULL, "
                                 "tqx_port_1 = NULL, tqx_port_2 = NULL"));
    // The number of rows is part of the text, so a second row added beside the first is noticed as
    // well as a changed value. A null shows as a dash, which keeps the fields countable.
    const auto current = [&] {
        const db::Recordset rs = database.query(QStringLiteral(
            "SELECT tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, tqx_port_2 FROM tqx_ip_server"));
        QStringList values;
        for (int field = 0; field < 6; ++field)
            values << (rs.value(field).isNull() ? QStringLiteral("-") : rs.value(field).toString());
        return QStringLiteral("%1 rows: %2").arg(rs.recordCount()).arg(values.join(u' '));
    };
    const QString before = current();
    const QStringList admin =
        TestDatabase::backend() == config::Backend::Postgres
            ? QStringList{QStringLiteral("--admin-user"), adminUser(), QStringLiteral("--admin-host"), serverHost()}
            : QStringList();
    const ToolRun run =
        runTool(QStringList{QStringLiteral("exchange"), QStringLiteral("--settings"), settings} + arguments + admin,
                withAdminPassword());
    QCOMPARE(run.exitCode == 0, accepted);
    QCOMPARE(current(), accepted ? QStringLiteral("1 rows: ") + row : before);
    // The message must begin with the option at fault, so the administrator learns which value was
    // refused.
    if (!accepted)
        QVERIFY2(run.output.contains(QStringLiteral("exchange: --")), qPrintable(run.output));
}

// Everything the start-up looks for, once: the local log file for its owner alone, the two
// registry files with the settings the checks ask for, the help pages; a second run keeps what
// is there.
void TestDbTool::workstationGetsWhatAFirstStartNeeds()
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("dud2.ini"));
    // The program folder is given without a path and is taken from the settings file's folder:
    // "station" becomes <folder>/station, where the checks below look for it.
    QCOMPARE(runTool({QStringLiteral("settings"), QStringLiteral("--file"), settings, QStringLiteral("--sqlite"),
                      QStringLiteral("demo.db"), QStringLiteral("--program-folder"), QStringLiteral("station")})
                 .exitCode,
             0);
    QProcessEnvironment environment;
    // The folder home does not exist yet, so the tool has to make the path to the file as well as
    // the file.
    const QString userFile = folder.filePath(QStringLiteral("home/dud2-user.reg"));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), userFile);
    const ToolRun first = runTool({QStringLiteral("workstation"), QStringLiteral("--settings"), settings}, environment);
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));

    const QDir station(folder.filePath(QStringLiteral("station")));
    QCOMPARE(modeOf(station.filePath(QStringLiteral("log.kav"))), mode_t(0600));
    QCOMPARE(modeOf(station.path()), mode_t(0700));
    QVERIFY(QFileInfo::exists(station.filePath(QStringLiteral("help/index.html"))));
    QFile machine(station.filePath(QStringLiteral("dud2-machine.reg")));
    QVERIFY(machine.open(QIODevice::ReadOnly));
    QVERIFY(machine.readAll().contains("\"NLS_DATE_FORMAT\"=\"dd/MM/yyyy\""));
    QFile user(userFile);
    QVERIFY(user.open(QIODevice::ReadOnly));
    QVERIFY(user.readAll().contains("\"sDecimal\"=\".\""));
    user.close();

    // What is there stays: a dealer's corrected registry and his log rows are his.
    QVERIFY(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This line is nine bytes, eight letters and digits and the line break. The size checked after
    // the second run is that 9: any setting added to the file would make it longer.
    user.write("REGEDIT4\n");
    user.close();
    const ToolRun second =
        runTool({QStringLiteral("workstation"), QStringLiteral("--settings"), settings}, environment);
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    // The tool names in its output what it makes, so silence about the log file tells that it was
    // left alone.
    QVERIFY(!second.output.contains(QStringLiteral("log.kav")));
    QCOMPARE(QFileInfo(userFile).size(), qint64(9));

    // Made by root for a dealer, what is the dealer's is wholly his: his account and his own
    // group, not root's.
    const passwd *dealer = ::getpwnam("nobody");
    // Giving a file to another account takes root. The test returns here and does not skip,
    // because a skip would hide that the checks above have passed.
    if (::geteuid() != 0 || !dealer)
        return;
    QCOMPARE(runTool({QStringLiteral("settings"), QStringLiteral("--file"), folder.filePath(QStringLiteral("his.ini")),
                      QStringLiteral("--sqlite"), QStringLiteral("demo.db"), QStringLiteral("--program-folder"),
                      QStringLiteral("his-station")})
                 .exitCode,
             0);
    // None of these folders exists, so the tool, running as root, has to make them on the way. The
    // loop below looks at folders as well as files: a dealer could not write beside his own file
    // in a folder that stayed root's.
    const QString hisUserFile = folder.filePath(QStringLiteral("his-home/.config/dud2/dud2-user.reg"));
    environment.insert(QStringLiteral("DUD2_REGISTRY_USER"), hisUserFile);
    const ToolRun his =
        runTool({QStringLiteral("workstation"), QStringLiteral("--settings"),
                 folder.filePath(QStringLiteral("his.ini")), QStringLiteral("--user"), QStringLiteral("nobody")},
                environment);
    QVERIFY2(his.exitCode == 0, qPrintable(his.output));
    const QString hisIds = QStringLiteral("%1:%2").arg(dealer->pw_uid).arg(dealer->pw_gid);
    const QDir hisStation(folder.filePath(QStringLiteral("his-station")));
    for (const QString &path : {hisStation.path(), hisStation.filePath(QStringLiteral("log.kav")), hisUserFile,
                                QFileInfo(hisUserFile).path(), folder.filePath(QStringLiteral("his-home/.config"))})
        QVERIFY2(ownershipOf(path) == hisIds, qPrintable(path + QStringLiteral(" is ") + ownershipOf(path)));
}

// Two installations on one server, the second made by the documented road (the cluster's
// owner over the local socket, the settings on the standard input): each works with its own
// accounts, and neither's account opens the other's database.
void TestDbTool::secondInstallationLeavesTheFirstWorking()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("roles are a server's");
    QTemporaryDir folder;
    const ServerInstallation first = writeServerSettings(folder, QStringLiteral("first"));
    const ServerInstallation second = writeServerSettings(folder, QStringLiteral("second"));
    // Set up before create runs, so that a check failing halfway still cleans the server. It is
    // declared after the folder and so runs before the folder is deleted, which it needs: dropping
    // reads the settings files.
    auto dropBoth = qScopeGuard([&] {
        dropInstallation(first);
        dropInstallation(second);
    });
    const ToolRun made = runTool({QStringLiteral("create"), QStringLiteral("--settings"), first.settingsFile,
                                  QStringLiteral("--admin-user"), adminUser()},
                                 withAdminPassword());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    const config::InstallationSettings one = first.settings();
    // Shown to work before the second installation is made, so that a failure of the same check
    // later can be laid to the second create.
    QCOMPARE(signInAs(first, one.bootstrapUser, one.bootstrapPassword), QString());

    QFile settings(second.settingsFile);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // Changing to the account postgres takes root, and its sign-in over the local socket takes a
    // server on this machine. Elsewhere the second installation is made with the administrator's
    // password like the first.
    const bool asClusterOwner = ::geteuid() == 0 && serverHost() == QLatin1String("127.0.0.1");
    // The settings file is readable by its owner alone, so the cluster's owner cannot open it;
    // this process reads it and passes the text on the standard input, which "-" stands for. No
    // password goes along, as runTool() takes it out of the environment.
    const ToolRun again =
        asClusterOwner
            ? runTool(
                  {QStringLiteral("create"), QStringLiteral("--settings"), QStringLiteral("-")}, {}, settings.readAll(),
                  {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")})
            : runTool({QStringLiteral("create"), QStringLiteral("--settings"), second.settingsFile,
                       QStringLiteral("--admin-user"), adminUser()},
                      withAdminPassword());
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));

    const config::InstallationSettings two = second.settings();
    QCOMPARE(signInAs(first, one.bootstrapUser, one.bootstrapPassword), QString());
    QCOMPARE(signInAs(second, two.bootstrapUser, two.bootstrapPassword), QString());
    // Now crosswise: the bootstrap account of one installation tries the other's database. Any
    // text means a refusal, whatever the server's reason.
    QVERIFY(!signInAs(first, two.bootstrapUser, two.bootstrapPassword).isEmpty());
    QVERIFY(!signInAs(second, one.bootstrapUser, one.bootstrapPassword).isEmpty());

    // Each database's objects belong to its own owner role, which cannot sign in.
    onServer(first, [&](db::Connection &server) {
        const db::Recordset owner = server.openRecordset(
            QStringLiteral("SELECT r.rolname, r.rolcanlogin FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                           "WHERE d.datname = ?"),
            {first.database});
        // An owner that cannot sign in means that no account in a settings file can alter or drop
        // the tables by ownership.
        QCOMPARE(owner.text(QStringLiteral("rolname")), first.database + QStringLiteral("_owner"));
        QVERIFY(!owner.value(QStringLiteral("rolcanlogin")).toBool());
    });
    // pg_tables lists the tables of the database one is connected to, so this needs a connection
    // to the first installation's own database; onServer() would look into postgres.
    config::InstallationSettings inDatabase = one;
    inDatabase.setDataSource(QStringLiteral("OWNER"), one.dataSource(QString::fromLatin1(TestDatabase::kAlias)));
    config::InstallationSettings::setCurrent(inDatabase);
    db::Connection owner;
    owner.open(QStringLiteral("OWNER"), adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"));
    QCOMPARE(
        owner
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> ?"),
                    {first.database + QStringLiteral("_owner")})
            .toInt(),
        0);
}

// The column "key" is the entry of the second installation's settings file that the test
// overwrites with a role which is not its own. The expected text stops after dud2_first_ because
// the process number follows.
void TestDbTool::roleOfAnotherInstallationOrOfNobodyIsRefused_data()
{
    // clang-format off
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("ofTheAdministrator");
    QTest::addColumn<QString>("told");
    QTest::newRow("the first's bootstrap account") << "Bootstrap/User" << false << "belongs to another installation (database dud2_first_";
    QTest::newRow("the first's terminal account") << "Database/Account" << false << "belongs to another installation (database dud2_first_";
    QTest::newRow("the server's administrator") << "Database/Account" << true << "belongs to no installation";
    // clang-format on
}

// create never changes a role it did not make for this installation: it refuses before it
// makes anything, and the first installation's accounts keep their passwords.
void TestDbTool::roleOfAnotherInstallationOrOfNobodyIsRefused()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("roles are a server's");
    QFETCH(QString, key);
    QFETCH(bool, ofTheAdministrator);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const ServerInstallation first = writeServerSettings(folder, QStringLiteral("first"));
    const ServerInstallation intruder = writeServerSettings(folder, QStringLiteral("intruder"));
    // Each data row uses the same two names again, so the server must be clean before the next one
    // starts: a database left behind would make the next create fail.
    auto dropBoth = qScopeGuard([&] {
        dropInstallation(first);
        dropInstallation(intruder);
    });
    const QStringList admin = {QStringLiteral("--admin-user"), adminUser()};
    const ToolRun made =
        runTool(QStringList{QStringLiteral("create"), QStringLiteral("--settings"), first.settingsFile} + admin,
                withAdminPassword());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    const config::InstallationSettings one = first.settings();
    // Puts the foreign role's name into the intruder's file, as a copied or mistyped setting
    // would. The temporary QSettings writes it out when the statement ends, before the tool reads
    // the file.
    QSettings(intruder.settingsFile, QSettings::IniFormat)
        .setValue(key,
                  ofTheAdministrator ? adminUser() : QSettings(first.settingsFile, QSettings::IniFormat).value(key));

    const ToolRun refused =
        runTool(QStringList{QStringLiteral("create"), QStringLiteral("--settings"), intruder.settingsFile} + admin,
                withAdminPassword());
    QVERIFY(refused.exitCode != 0);
    QVERIFY2(refused.output.contains(told), qPrintable(refused.output));
    // Had create taken the role over, it would have given it the password from the intruder's
    // file, and the password read earlier would no longer open the first database.
    QCOMPARE(signInAs(first, one.bootstrapUser, one.bootstrapPassword), QString());
    // The same for the administrator's role, which the last data row names as the terminal's
    // account.
    QCOMPARE(signInAs(first, adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD")), QString());
    onServer(intruder, [&](db::Connection &server) {
        QCOMPARE(
            server.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {intruder.database})
                .toInt(),
            0);
        // In LIKE the underscores of the name match any character, so the pattern can find more
        // than the intruder's roles but not fewer; a count of 0 still proves that none was made.
        QCOMPARE(server
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname LIKE ?"),
                             {intruder.database + QStringLiteral("%")})
                     .toInt(),
                 0);
    });
}

// The terminal's account holds no more connections than create gave it: the next one is refused
// by the server itself while the administrator still connects, and a later create keeps the
// limit or sets the one it is given. The server logs each connection's address.
void TestDbTool::terminalAccountHoldsNoMoreConnectionsThanItsLimit()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("connection limits are a server's");
    QTemporaryDir folder;
    const ServerInstallation installation = writeServerSettings(folder, QStringLiteral("limited"));
    auto drop = qScopeGuard([&] { dropInstallation(installation); });
    const QStringList create = {QStringLiteral("create"), QStringLiteral("--settings"), installation.settingsFile,
                                QStringLiteral("--admin-user"), adminUser()};
    const config::InstallationSettings settings = installation.settings();
    // Returns the terminal account's limit first and the bootstrap account's second; the expected
    // pairs below are written in that order.
    const auto limits = [&] {
        QList<int> found;
        onServer(installation, [&](db::Connection &server) {
            for (const QString &role : {settings.databaseAccount, settings.bootstrapUser})
                found << server.scalar(u"SELECT rolconnlimit FROM pg_roles WHERE rolname = ?"_s, {role}).toInt();
        });
        return found;
    };

    const ToolRun made = runTool(create + QStringList{u"--connection-limit"_s, u"3"_s}, withAdminPassword());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    // Only the account's limit was given. The bootstrap account's follows from it: 3 gives 1 here,
    // and 20 gives 3 further down.
    QCOMPARE(limits(), (QList<int>{3, 1}));
    // The account's password as a dealer would recover it; here simply set.
    onServer(installation, [&](db::Connection &server) {
        server.execute(exchange::rolePasswordStatement(settings.databaseAccount, u"recovered-1"_s));
        // PostgreSQL does not apply a role's connection limit to a superuser, so the refusal below
        // can only be expected from an ordinary role.
        QVERIFY(
            !server.scalar(u"SELECT rolsuper FROM pg_roles WHERE rolname = ?"_s, {settings.databaseAccount}).toBool());
        // pg_file_settings shows what the configuration files say, not what is in force, and lists
        // an entry with an error when it cannot be applied. Exactly one valid entry means the runs
        // of create did not pile up several.
        QCOMPARE(server
                     .scalar(u"SELECT COUNT(*) FROM pg_file_settings WHERE name = 'log_connections' AND setting = "
                             "'on' AND error IS NULL"_s)
                     .toInt(),
                 1);
    });
    // The limit counts sessions open at the same time, so the three must be kept until the fourth
    // has been tried.
    std::vector<std::unique_ptr<db::Connection>> held;
    QString failure;
    for (int i = 0; i < 3; ++i) {
        held.push_back(openAs(installation, settings.databaseAccount, u"recovered-1"_s, &failure));
        QVERIFY2(held.back(), qPrintable(failure));
    }
    // The fourth attempt is over the limit of 3. The check that follows looks for the server's own
    // words, so that a wrong password or a lost server does not pass for the limit.
    QVERIFY(!openAs(installation, settings.databaseAccount, u"recovered-1"_s, &failure));
    QVERIFY2(failure.contains(u"too many connections for role"_s), qPrintable(failure));
    // The administrator still gets in, so it is the role that is full and not the server.
    QVERIFY2(openAs(installation, adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"), &failure),
             qPrintable(failure));
    // Ends the three sessions before the database under them is replaced.
    held.clear();

    // Without --connection-limit the roles keep what they have. The check would fail if create
    // --replace fell back to the default.
    const ToolRun kept = runTool(create + QStringList{u"--replace"_s}, withAdminPassword());
    QVERIFY2(kept.exitCode == 0, qPrintable(kept.output));
    QCOMPARE(limits(), (QList<int>{3, 1}));
    const ToolRun raised =
        runTool(create + QStringList{u"--replace"_s, u"--connection-limit"_s, u"20"_s}, withAdminPassword());
    QVERIFY2(raised.exitCode == 0, qPrintable(raised.output));
    QCOMPARE(limits(), (QList<int>{20, 3}));
    // A limit of 0 would let nobody in. It is refused as a wrong argument, with 2, and the limits
    // read afterwards are still those of the run before.
    const ToolRun refused =
        runTool(create + QStringList{u"--replace"_s, u"--connection-limit"_s, u"0"_s}, withAdminPassword());
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(limits(), (QList<int>{20, 3}));

    // Roles made anew take the default, sized for ten workstations.
    onServer(installation, [&](db::Connection &server) {
        // With the roles gone, create finds no limit to keep and has to take the default. The
        // database goes first, because its objects and rights would hold the roles.
        server.execute(u"DROP DATABASE \"%1\" WITH (FORCE)"_s.arg(installation.database));
        exchange::dropAccounts(server, exchange::installationAccounts(installation.database), installation.database);
    });
    const ToolRun fresh = runTool(create, withAdminPassword());
    QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.output));
    QCOMPARE(limits(), (QList<int>{exchange::kDefaultConnectionLimit,
                                   exchange::bootstrapConnectionLimit(exchange::kDefaultConnectionLimit)}));
}

// An installation made without the demo: what every installation needs and nothing of the demo's,
// then a first house and administrator made with the tool, who signs on through the terminal's
// account, must change his password, and finds an empty board.
void TestDbTool::installationWithoutTheDemoSignsOnItsFirstUser()
{
    QTemporaryDir folder;
    const bool server = TestDatabase::backend() == config::Backend::Postgres;
    const ServerInstallation installation = writeSuiteSettings(folder, u"nodemo"_s);
    auto drop = qScopeGuard([&] { dropInstallation(installation); });
    const QStringList admin = adminOptions();
    // The tool on this installation: its settings file follows --settings.
    const auto tool = [&](const QStringList &arguments, const QByteArray &input = {}) {
        QStringList full;
        for (const QString &argument : arguments) {
            full << argument;
            if (argument == QLatin1String("--settings"))
                full << installation.settingsFile;
        }
        return runTool(full + admin, withAdminPassword(), input);
    };
    const ToolRun made = tool({u"create"_s, u"--settings"_s});
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));

    // The terminal's account, its password as a dealer would recover it (on a server; here set).
    const config::InstallationSettings settings = installation.settings();
    if (server)
        onServer(installation, [&](db::Connection &serverAdmin) {
            serverAdmin.execute(exchange::rolePasswordStatement(settings.databaseAccount, u"recovered-1"_s));
        });
    QString failure;
    // Opened as the terminal's account and not as the administrator, so what is read and changed
    // below also shows that this account has the rights it needs.
    const std::unique_ptr<db::Connection> account =
        openAs(installation, settings.databaseAccount, u"recovered-1"_s, &failure);
    QVERIFY2(account, qPrintable(failure));
    const auto count = [&](const QString &table) {
        return account->scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toInt();
    };
    const db::Recordset version =
        account->openRecordset(u"SELECT tqx_versio FROM tqx_version WHERE tqx_aplica = 'OPE' AND tqx_estado = 'A'"_s);
    QCOMPARE(version.recordCount(), 1);
    // Compared with the version the test was built with, so the database and the programs cannot
    // drift apart unnoticed.
    QCOMPARE(version.text(u"tqx_versio"_s), QStringLiteral(DUD2_VERSION));
    QCOMPARE(count(u"tqx_version"_s), 1);
    QVERIFY(count(u"tqx_parametros"_s) > 0);
    QVERIFY(count(u"tqx_para_color"_s) > 0);
    QVERIFY(count(u"tqx_grupo_rol"_s) > 0);
    // The exchange's address is among the tables that must be empty: without the demo, the
    // administrator has to set it himself.
    for (const QString &demo : {u"tmv_casas"_s, u"tqx_ordenes"_s, u"tmv_clientes"_s, u"tqx_ip_server"_s})
        QCOMPARE(count(demo), 0);

    // Refused, and nothing made: a user of no house, an empty password, one longer than the
    // sign-on takes, the settings and the password both on the standard input.
    const QStringList addUser = {u"user"_s,   u"add"_s,      u"--settings"_s, u"--code"_s, u"ADMIN1"_s,
                                 u"--name"_s, u"Ana Ruiz"_s, u"--house"_s,    u"01"_s,     u"--module"_s,
                                 u"M"_s,      u"--access"_s, u"C"_s};
    // House 01 does not exist yet, which is what is refused here; the same arguments succeed
    // further down. The house must therefore be added after this line.
    QCOMPARE(tool(addUser, "Primera-1\n").exitCode, 1);
    const ToolRun house = tool({u"house"_s, u"add"_s, u"--settings"_s, u"--code"_s, u"01"_s, u"--short-name"_s,
                                u"CASA1"_s, u"--name"_s, u"Casa Uno"_s});
    QVERIFY2(house.exitCode == 0, qPrintable(house.output));
    QCOMPARE(tool(addUser, "\n").exitCode, 1);
    // The password has 22 characters, two more than the twenty its own words speak of.
    QCOMPARE(tool(addUser, "Mas-de-veinte-letras-1\n").exitCode, 1); // longer than the sign-on takes
    if (server) {
        // Replaces --settings by --settings=-, one argument that needs no path after it, which is
        // why this goes to runTool() directly. The settings and the password would now both be
        // read from one input, and the tool answers 2.
        QStringList fromInput = addUser;
        fromInput[fromInput.indexOf(u"--settings"_s)] = u"--settings=-"_s;
        QCOMPARE(runTool(fromInput + admin, withAdminPassword(), "Primera-1\n").exitCode, 2);
    }
    // Looked at after all the refusals together: none of them may leave a user behind.
    QCOMPARE(count(u"seg_usuario"_s), 0);

    const ToolRun added = tool(addUser, "Primera-1\n");
    QVERIFY2(added.exitCode == 0, qPrintable(added.output));
    const ToolRun listed = tool({u"user"_s, u"list"_s, u"--settings"_s});
    QVERIFY2(listed.output.contains(u"ADMIN1\t01\tM\tC\tactive, must change the password\tAna Ruiz"_s),
             qPrintable(listed.output));

    // The sign-on's check, then the forced change; the board of the market's administrator is empty.
    const QString first = vaduru::deriveForUser(*account, u"ADMIN1"_s, u"Primera-1"_s);
    QCOMPARE(vaduru::checkSignOnPassword(*account, u"ADMIN1"_s, first).outcome,
             vaduru::PasswordAnswer::Outcome::Accepted);
    // The first sign-on is accepted and the flag stands at the same time: it asks for a change and
    // does not keep the user out.
    QCOMPARE(account->scalar(u"SELECT seg_camclv FROM seg_usuario WHERE seg_codusu = 'ADMIN1'"_s).toString(), u"S"_s);
    // The old password goes in derived and the new one as typed; Clear takes the flag away
    // together with the change.
    QCOMPARE(
        vaduru::changePassword(*account, u"ADMIN1"_s, first, u"Segunda-22"_s, vaduru::MustChangeFlag::Clear).outcome,
        vaduru::PasswordAnswer::Outcome::Accepted);
    QCOMPARE(vaduru::checkSignOnPassword(*account, u"ADMIN1"_s,
                                         vaduru::deriveForUser(*account, u"ADMIN1"_s, u"Segunda-22"_s))
                 .outcome,
             vaduru::PasswordAnswer::Outcome::Accepted);
    // Both market types are asked for, each with the query the board itself is built from, so this
    // also shows that the query runs on a database without any data.
    for (const QString &family : {u"O"_s, u"R"_s}) {
        const vaduru::BoardQuery board = vaduru::boardQuery({.marketType = family, .module = u"M"_s});
        QCOMPARE(account->openRecordset(board.sql, board.values).recordCount(), 0);
    }

    // A new password from a file keeps the user's salt and is to be changed again; a deactivated
    // user is refused.
    const QString passwordFile = folder.filePath(u"password"_s);
    QFile file(passwordFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Tercera-333\n");
    file.close();
    // The derived text is divided by $ signs and its third part, number 2 counted from 0, is the
    // salt. It does not depend on the password, so any text will do here. It has to be read before
    // the reset to have something to compare.
    const QString saltBefore = vaduru::deriveForUser(*account, u"ADMIN1"_s, u"x"_s).section(u'$', 2, 2);
    const ToolRun reset =
        tool({u"user"_s, u"password"_s, u"--settings"_s, u"--code"_s, u"ADMIN1"_s, u"--password-file"_s, passwordFile});
    QVERIFY2(reset.exitCode == 0, qPrintable(reset.output));
    const QString third = vaduru::deriveForUser(*account, u"ADMIN1"_s, u"Tercera-333"_s);
    QCOMPARE(third.section(u'$', 2, 2), saltBefore);
    QCOMPARE(vaduru::checkSignOnPassword(*account, u"ADMIN1"_s, third).outcome,
             vaduru::PasswordAnswer::Outcome::Accepted);
    // The user had cleared the flag by changing his password; a reset by the administrator sets it
    // again.
    QCOMPARE(account->scalar(u"SELECT seg_camclv FROM seg_usuario WHERE seg_codusu = 'ADMIN1'"_s).toString(), u"S"_s);
    QCOMPARE(tool({u"user"_s, u"deactivate"_s, u"--settings"_s, u"--code"_s, u"ADMIN1"_s}).exitCode, 0);
    // The password is still the right one, so the answer must be Inactive and not Refused.
    QCOMPARE(vaduru::checkSignOnPassword(*account, u"ADMIN1"_s, third).outcome,
             vaduru::PasswordAnswer::Outcome::Inactive);
}

// create --demo --replace makes the database anew but keeps the exchange's server as the
// administrator set it: the demo's row is for one machine.
void TestDbTool::replacingADatabaseKeepsTheExchangeServerRow()
{
    QTemporaryDir folder;
    const ServerInstallation installation = writeSuiteSettings(folder, u"replaced"_s);
    auto drop = qScopeGuard([&] { dropInstallation(installation); });
    const QStringList admin = adminOptions();
    // The same list serves twice: as it stands it makes the installation, and with --replace added
    // it makes it anew.
    const QStringList create =
        QStringList{u"create"_s, u"--settings"_s, installation.settingsFile, u"--demo"_s} + admin;
    const ToolRun made = runTool(create, withAdminPassword());
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    const ToolRun set =
        runTool(QStringList{u"exchange"_s, u"--settings"_s, installation.settingsFile, u"--address"_s, u"10.1.2.3"_s,
                            u"--ports"_s, u"4100,4101,4102"_s, u"--check-port"_s, u"4105"_s} +
                    admin,
                withAdminPassword());
    QVERIFY2(set.exitCode == 0, qPrintable(set.output));

    const ToolRun replaced = runTool(create + QStringList{u"--replace"_s}, withAdminPassword());
    QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.output));
    // The message names what was kept, so the administrator need not look into the database to
    // know that his setting survived.
    QVERIFY2(replaced.output.contains(u"kept the exchange's server 10.1.2.3, ports 4100,4101,4102, link check 4105"_s),
             qPrintable(replaced.output));
    QString failure;
    const std::unique_ptr<db::Connection> owner =
        openAs(installation, adminUser(), qEnvironmentVariable("DUD2_TEST_PG_PASSWORD"), &failure);
    QVERIFY2(owner, qPrintable(failure));
    const db::Recordset row =
        owner->openRecordset(u"SELECT tqx_numeip, tqx_port_0, tqx_port_1, tqx_port_2, tqx_puerto FROM tqx_ip_server"_s);
    // One row: the demo brings an address of its own, which must neither replace the kept one nor
    // stand beside it.
    QCOMPARE(row.recordCount(), 1);
    QCOMPARE(u"%1 %2 %3 %4 %5"_s.arg(row.text(u"tqx_numeip"_s))
                 .arg(row.integer(u"tqx_port_0"_s))
                 .arg(row.integer(u"tqx_port_1"_s))
                 .arg(row.integer(u"tqx_port_2"_s))
                 .arg(row.integer(u"tqx_puerto"_s)),
             u"10.1.2.3 4100 4101 4102 4105"_s);
    // The demo's own data came anew beside it.
    QVERIFY(owner->scalar(u"SELECT COUNT(*) FROM tmv_casas"_s).toInt() > 0);
}

// A book file the tool cannot read is told apart from one that names no account, and each says
// what to do; the cluster's owner, who may not read the administrator's book file, makes the
// book's account of an existing database from its standard input, as it reads the settings.
void TestDbTool::bookFileUnreadableOrWithoutAnAccountIsToldApart()
{
    if (TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("the book's account is a server's");
    QTemporaryDir folder;
    const ServerInstallation installation = writeServerSettings(folder, u"booked"_s);
    auto drop = qScopeGuard([&] { dropInstallation(installation); });
    const QString book = folder.filePath(u"exchange-book.ini"_s);
    QCOMPARE(runTool({u"book"_s, u"--settings"_s, installation.settingsFile, u"--file"_s, book}).exitCode, 0);
    const QStringList admin{u"--admin-user"_s, adminUser()};
    const QStringList create{u"create"_s, u"--settings"_s, installation.settingsFile};

    // clang-format off
    const QList<std::pair<QString, QString>> refused = {
        {folder.filePath(u"missing.ini"_s), u"there is no book file"_s},
        {installation.settingsFile, u" is no book file with an account (dud2-dbtool book writes one)"_s},
    };
    // clang-format on
    for (const auto &[file, told] : refused) {
        const ToolRun run = runTool(create + admin + QStringList{u"--book"_s, file}, withAdminPassword());
        // Refused as a wrong argument before anything is made. The plain create further down
        // relies on that: it has no --replace and would be refused if a database were already
        // there.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.output.contains(told), qPrintable(run.output));
    }
    const exchange::BookAccount account = exchange::bookAccountFrom(book);
    QFile bookFile(book);
    QVERIFY(bookFile.open(QIODevice::ReadOnly));
    // Read by this process, which owns the file, so that it can be passed on to a tool running as
    // another account.
    const QByteArray bookText = bookFile.readAll();

    const bool asClusterOwner = ::geteuid() == 0 && serverHost() == QLatin1String("127.0.0.1");
    if (asClusterOwner) {
        // The administrator's road: his files are root's, the cluster's owner reads them on its input.
        const QStringList runuser{u"runuser"_s, u"-u"_s, u"postgres"_s, u"--"_s};
        QFile settings(installation.settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray settingsText = settings.readAll();
        // The settings come by the standard input but the book file by its path, which the
        // cluster's owner may not open. The message must give both the reason and the command that
        // works, with the path filled in.
        const ToolRun unreadable =
            runTool({u"create"_s, u"--settings"_s, u"-"_s, u"--book"_s, book}, {}, settingsText, runuser);
        QCOMPARE(unreadable.exitCode, 2);
        QVERIFY2(unreadable.output.contains(u"cannot read the book file "_s + book) &&
                     unreadable.output.contains(u"dud2-dbtool bookaccount --book - < "_s + book),
                 qPrintable(unreadable.output));
        // Succeeds without --replace, which also shows that the refused run before it made no
        // database.
        const ToolRun made = runTool({u"create"_s, u"--settings"_s, u"-"_s}, {}, settingsText, runuser);
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ToolRun alone = runTool({u"bookaccount"_s, u"--book"_s, book}, {}, {}, runuser);
        QCOMPARE(alone.exitCode, 2);
        QVERIFY2(alone.output.contains(u"give it on the standard input: --book - < "_s + book),
                 qPrintable(alone.output));
        // The database exists but the book's role does not yet, so what lets the book in
        // afterwards is bookaccount and not create.
        QVERIFY(!signInAs(installation, account.account, account.password).isEmpty());
        // The same file is given twice, because the command must also work on an account that
        // exists.
        for (int time = 0; time < 2; ++time) { // once made, once renewed
            const ToolRun given = runTool({u"bookaccount"_s, u"--book"_s, u"-"_s}, {}, bookText, runuser);
            QVERIFY2(given.exitCode == 0, qPrintable(given.output));
        }
    } else {
        // Without root the same two steps are taken with the administrator's password, and
        // bookaccount reads the file by its path.
        const ToolRun made = runTool(create + admin, withAdminPassword());
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ToolRun given = runTool(QStringList{u"bookaccount"_s, u"--book"_s, book} + admin, withAdminPassword());
        QVERIFY2(given.exitCode == 0, qPrintable(given.output));
    }
    // After create, --book says which command makes the account of a database that exists.
    const ToolRun again = runTool(create + admin + QStringList{u"--book"_s, book}, withAdminPassword());
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.output.contains(u"dud2-dbtool bookaccount makes the book's account"_s), qPrintable(again.output));

    // The book signs in and reads what it works with; the terminal's account keeps its own.
    QString failure;
    const std::unique_ptr<db::Connection> bookConnection =
        openAs(installation, account.account, account.password, &failure);
    QVERIFY2(bookConnection, qPrintable(failure));
    // Reading the orders shows that the role has its rights and not only a sign-in. The count is 0
    // because this installation was made without the demo.
    QCOMPARE(bookConnection->scalar(u"SELECT COUNT(*) FROM tqx_ordenes"_s).toInt(), 0);
}

// An installation of the previous release upgraded in place: every row stays, the users sign on
// with the passwords they had through today's check, the roles are the installation's, and a
// second upgrade finds nothing to do.
void TestDbTool::earlierReleaseIsUpgradedInPlaceOnce()
{
    QTemporaryDir folder;
    const EarlierInstallation earlier = makeEarlierInstallation(folder, u"upgrade"_s);
    auto drop = qScopeGuard([&] { dropEarlierInstallation(earlier); });
    QMap<QString, QStringList> tables;
    QMap<QString, QStringList> before;
    {
        // The block ends this connection before the upgrade starts, so the test holds no session
        // on the database while the tool changes it.
        const std::unique_ptr<db::Connection> admin = openAsAdministrator(earlier.files);
        // The upgrade brings the stored hashes into today's form, so the column is left out of the
        // comparison; that the hashes still work is shown by the sign-ons further down.
        tables = tablesOf(*admin, {u"seg_clvhash"_s});
        // The stored account password is set anew, and the versions are looked at below.
        tables.remove(u"seg_clavedbu"_s);
        tables.remove(u"tqx_version"_s);
        before = rowsOf(*admin, tables);
    }
    // Two empty tables compare as equal, so the tables that matter must hold rows beforehand or
    // the comparison would prove nothing. The event log's row comes from
    // makeEarlierInstallation().
    for (const QString &kind : {u"tqx_ordenes"_s, u"tqx_operaciones"_s, u"tmv_clientes"_s, u"seg_usuario"_s,
                                u"seg_histoclave"_s, u"tqx_log_cliente"_s, u"tqx_ordenes_p"_s})
        QVERIFY2(!before.value(kind).isEmpty(), qPrintable(kind + u" has no rows to keep"_s));

    QStringList upgrade = {u"upgrade"_s, u"--settings"_s, earlier.files.settingsFile};
    if (earlier.server)
        upgrade << u"--book"_s << earlier.bookFile << u"--admin-user"_s << adminUser();
    const ToolRun done = runTool(upgrade, withAdminPassword());
    QVERIFY2(done.exitCode == 0, qPrintable(done.output));
    QVERIFY2(done.output.contains(u"is at schema version 2 (it was at schema version 1 (release 2.0.0))"_s),
             qPrintable(done.output));

    const std::unique_ptr<db::Connection> admin = openAsAdministrator(earlier.files);
    // Read with the tables and columns noted before the upgrade: additions are passed over, but a
    // lost table or column makes the query fail and a changed value shows.
    QCOMPARE(rowsOf(*admin, tables), before);
    QCOMPARE(admin->scalar(u"SELECT tqx_versio FROM tqx_esquema"_s).toInt(), exchange::kSchemaVersion);
    QStringList versions;
    const db::Recordset versionRows =
        admin->openRecordset(u"SELECT tqx_versio, tqx_estado FROM tqx_version WHERE tqx_aplica = 'OPE'"_s);
    for (const db::Recordset::Row &row : versionRows.rows())
        versions << row.at(0).toString() + u':' + row.at(1).toString();
    versions.sort();
    // The list is sorted as text, so the expected order holds as long as this release's version
    // sorts after 2.0.0; a version such as 10.0.0 would come first. The earlier release's own
    // entry has to be inactive now.
    QCOMPARE(versions, QStringList({u"1.9.4:I"_s, u"2.0.0:I"_s, QStringLiteral(DUD2_VERSION ":A")}));

    // The terminal's road: the bootstrap account of the settings reads the account's password.
    const config::InstallationSettings settings = earlier.files.settings();
    // The connection opened as administrator left its own settings in place, so the installation's
    // are set again before anything is opened by name.
    config::InstallationSettings::setCurrent(settings);
    QString accountPassword = earlier.roles.databasePassword;
    if (earlier.server) {
        // The password the account now has stands in no file the test could read, so it is fetched
        // as the terminal does it. The connection is a global one and is closed again before the
        // test goes on.
        vaduru::gCnn.open(QString::fromLatin1(TestDatabase::kAlias), settings.bootstrapUser,
                          settings.bootstrapPassword);
        accountPassword = vaduru::ClaveAdmin();
        vaduru::gCnn.close();
    }
    db::Connection account;
    account.open(QString::fromLatin1(TestDatabase::kAlias), settings.databaseAccount, accountPassword);
    for (const exchange::DemoUser &user : exchange::demoUsers()) {
        // The check would not answer Accepted for an inactive user even with the right password.
        if (user.code == u"OPER03"_s)
            continue; // inactive
        QCOMPARE(
            vaduru::checkSignOnPassword(account, user.code, vaduru::deriveForUser(account, user.code, user.password))
                .outcome,
            vaduru::PasswordAnswer::Outcome::Accepted);
    }
    // The opposite case: a password that is not the one OPER02 has now must be refused, or the
    // accepted ones above would mean little.
    QCOMPARE(
        vaduru::checkSignOnPassword(account, u"OPER02"_s, vaduru::deriveForUser(account, u"OPER02"_s, u"Demo2026a"_s))
            .outcome,
        vaduru::PasswordAnswer::Outcome::Refused);
    // Every hash is in today's form.
    for (const QString &table : {u"seg_usuario"_s, u"seg_histoclave"_s})
        QCOMPARE(admin
                     ->scalar(u"SELECT COUNT(*) FROM %1 WHERE seg_clvhash IS NOT NULL AND seg_clvhash NOT LIKE "
                              "'pbkdf2-sha256-digest$%'"_s.arg(table))
                     .toInt(),
                 0);
    if (earlier.server) {
        // The account reads no hash.
        QVERIFY_THROWS_EXCEPTION(db::DbError, account.openRecordset(u"SELECT seg_clvhash FROM seg_usuario"_s));
        // The earlier roles are the installation's under its names; their old passwords are gone.
        const QString mark = exchange::roleMark(earlier.files.database);
        for (const QString &role :
             {settings.bootstrapUser, settings.databaseAccount, exchange::bookAccountFrom(earlier.bookFile).account})
            QCOMPARE(
                admin->scalar(u"SELECT shobj_description(oid, 'pg_authid') FROM pg_roles WHERE rolname = ?"_s, {role})
                    .toString(),
                mark);
        QCOMPARE(admin
                     ->scalar(u"SELECT COUNT(*) FROM pg_roles WHERE rolname IN (?, ?, ?)"_s,
                              {earlier.roles.bootstrapUser, earlier.roles.databaseAccount, earlier.roles.bookAccount})
                     .toInt(),
                 0);
        // The role has a new name, so the earlier password is tried with that one: renaming must
        // not carry the old password along.
        QVERIFY(!signInAs(earlier.files, settings.bootstrapUser, earlier.roles.bootstrapPassword).isEmpty());
        const exchange::BookAccount book = exchange::bookAccountFrom(earlier.bookFile);
        QCOMPARE(signInAs(earlier.files, book.account, book.password), QString());
        // Adds up the relations and the functions in public that belong to somebody else. pg_class
        // also lists indexes, sequences and views, which pg_tables would not show, and ::regrole
        // turns the role's name into the number the catalogue holds.
        QCOMPARE(
            admin
                ->scalar(u"SELECT (SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE n.nspname = 'public' AND c.relowner <> ?::regrole) + (SELECT COUNT(*) FROM pg_proc p "
                         "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' AND p.proowner "
                         "<> ?::regrole)"_s,
                         {earlier.files.database + u"_owner"_s, earlier.files.database + u"_owner"_s})
                .toInt(),
            0);
    }

    // Once more: nothing to do, and nothing changes.
    const QMap<QString, QStringList> everything = tablesOf(*admin, {});
    const QMap<QString, QStringList> upgraded = rowsOf(*admin, everything);
    const ToolRun again = runTool(upgrade, withAdminPassword());
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QVERIFY2(again.output.contains(u"already; nothing was changed"_s), qPrintable(again.output));
    QCOMPARE(rowsOf(*admin, everything), upgraded);
}

void TestDbTool::whatTheUpgradeCannotTakeIsRefusedUntouched_data()
{
    // clang-format off
    QTest::addColumn<QString>("fixture");  // run as the administrator on the earlier installation
    // withBook tells whether the tool is given the new book file; serverOnly marks the rows that
    // need roles and are skipped on SQLite.
    QTest::addColumn<bool>("withBook");
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<QString>("told");
    // DROP TABLES is not SQL but a sign for the test, which then drops the tables one by one.
    QTest::newRow("no installation") << "DROP TABLES" << true << false << "holds no installation";
    // One table less is enough: what remains matches no schema version, and the tool has to say so
    // and not guess.
    QTest::newRow("tables of no known version") << "DROP TABLE sim_terminales" << true << false
                                                << "holds tables of no schema version this tool knows";
    // Version 3 is one more than the tool's 2, so this row and its text move on together with
    // exchange::kSchemaVersion.
    QTest::newRow("a newer schema") << "CREATE TABLE tqx_esquema (tqx_versio INTEGER NOT NULL); "
                                       "INSERT INTO tqx_esquema (tqx_versio) VALUES (3)" << true << false
                                    << "holds schema version 3, newer than this tool's 2";
    QTest::newRow("newer programs") << "UPDATE tqx_version SET tqx_versio = '9.0.0' WHERE tqx_estado = 'A'" << true
                                    << false << "active version is 9.0.0, newer than this tool's";
    // Nothing is changed in the database; what is wrong is the command itself, which leaves out
    // --book although the earlier installation has a book account.
    QTest::newRow("the book without its file") << "" << false << true
                                               << "is the earlier release's book account: give its new book file";
    // {account} is replaced by the earlier account's quoted name. Renaming that role and changing
    // its password would lock out whoever uses it in the other database.
    QTest::newRow("a role serving another database") << "GRANT CONNECT ON DATABASE postgres TO {account}" << true
                                                     << true << "serves the database postgres as well";
    // {bootstrap} is replaced by the name today's settings give the login role. The role made here
    // carries no mark, so the upgrade may not take it over.
    QTest::newRow("the installation's name taken") << "CREATE ROLE {bootstrap}" << true << true
                                                   << "exists and belongs to no installation";
    // clang-format on
}

// What the upgrade cannot take is refused before anything changes: the earlier installation, its
// roles and their passwords stay as they were.
void TestDbTool::whatTheUpgradeCannotTakeIsRefusedUntouched()
{
    QFETCH(QString, fixture);
    QFETCH(bool, withBook);
    QFETCH(bool, serverOnly);
    QFETCH(QString, told);
    if (serverOnly && TestDatabase::backend() != config::Backend::Postgres)
        QSKIP("roles are a server's");
    QTemporaryDir folder;
    const EarlierInstallation earlier = makeEarlierInstallation(folder, u"refused"_s);
    // Read before the guard is set up, because the guard needs the role's name from it.
    const config::InstallationSettings settings = earlier.files.settings();
    auto drop = qScopeGuard([&] {
        dropEarlierInstallation(earlier);
        if (earlier.server)
            onServer(earlier.files, [&](db::Connection &server) {
                // The role one fixture makes under today's name carries no mark of the
                // installation, so it is dropped here by name in any case; for the other fixtures
                // there is nothing to drop.
                server.execute(u"DROP ROLE IF EXISTS \"%1\""_s.arg(settings.bootstrapUser));
            });
    });
    const std::unique_ptr<db::Connection> admin = openAsAdministrator(earlier.files);
    if (fixture == u"DROP TABLES"_s) {
        // The tables go in the order of their names, without regard to which refers to which.
        // SQLite would refuse some of them while it checks foreign keys; on the server CASCADE
        // removes the references.
        if (!earlier.server)
            admin->execute(u"PRAGMA foreign_keys = OFF"_s);
        for (const QString &table : tablesOf(*admin, {}).keys())
            admin->execute((earlier.server ? u"DROP TABLE %1 CASCADE"_s : u"DROP TABLE %1"_s).arg(table));
    } else {
        // The quotes are put in here, so the fixtures can be written with the bare placeholder and
        // still name the role exactly.
        fixture.replace(u"{account}"_s, u'"' + earlier.roles.databaseAccount + u'"');
        fixture.replace(u"{bootstrap}"_s, u'"' + settings.bootstrapUser + u'"');
        // A fixture may hold several statements, like the one that makes a table and fills it, and
        // they are run one at a time. The empty fixture gives none.
        for (const QString &statement : exchange::splitStatements(fixture))
            admin->execute(statement);
    }
    // Taken after the fixture and before the upgrade, so "untouched" means the state the tool
    // actually found.
    const QMap<QString, QStringList> tables = tablesOf(*admin, {});
    const QMap<QString, QStringList> before = rowsOf(*admin, tables);

    QStringList upgrade = {u"upgrade"_s, u"--settings"_s, earlier.files.settingsFile};
    if (earlier.server)
        upgrade << u"--admin-user"_s << adminUser();
    if (earlier.server && withBook)
        upgrade << u"--book"_s << earlier.bookFile;
    const ToolRun refused = runTool(upgrade, withAdminPassword());
    // The code is 1 and not 2: the command was understood, but what it found in the database or on
    // the server stops it.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains(told), qPrintable(refused.output));
    QVERIFY2(refused.output.contains(u"nothing was changed"_s), qPrintable(refused.output));
    // Compares the tables and their columns first, so that a table or column added by a half-done
    // upgrade is noticed even when the old rows are unchanged.
    QCOMPARE(tablesOf(*admin, {}), tables);
    QCOMPARE(rowsOf(*admin, tables), before);
    if (earlier.server) {
        // The earlier login role must still exist under its old name and open the database with
        // its old password, so the earlier release could go on working.
        QCOMPARE(signInAs(earlier.files, earlier.roles.bootstrapUser, earlier.roles.bootstrapPassword), QString());
        // None of the roles the upgrade would bring in may exist. The bootstrap role is left out
        // of the count because one of the fixtures makes it itself.
        QCOMPARE(admin
                     ->scalar(u"SELECT COUNT(*) FROM pg_roles WHERE rolname IN (?, ?)"_s,
                              {settings.databaseAccount, earlier.files.database + u"_owner"_s})
                     .toInt(),
                 0);
    }
}

// Starts the tests with a QCoreApplication, so they run without a display; the tool is a
// command-line program and needs none either.
QTEST_GUILESS_MAIN(TestDbTool)
#include "tst_dbtool.moc"
