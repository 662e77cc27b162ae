// dud2-dbtool: writes an installation's files and creates the exchange database it names.
//
//   dud2-dbtool settings --file FILE (--sqlite PATH | --postgres HOST[:PORT][,HOST[:PORT]...]/DATABASE)
//                        [--program-folder DIR]
//                        [--owner USER] [--group GROUP]
//   (several hosts: a primary and its standbys, tried in their order for the one that takes writes)
//   dud2-dbtool book --settings FILE --file BOOKFILE
//   dud2-dbtool bookaccount --book BOOKFILE|- [ADMIN]
//   dud2-dbtool create --settings FILE|- [--book BOOKFILE] [--demo [--day YYYY-MM-DD]] [--replace]
//                      [--connection-limit N] [ADMIN]
//   dud2-dbtool upgrade --settings FILE|- [--book BOOKFILE] [--connection-limit N] [ADMIN]
//   dud2-dbtool exchange --settings FILE|- --address ADDRESS [--ports P0,P1,P2] [--check-port PORT]
//                        [--interval MS] [ADMIN]
//   dud2-dbtool workstation --settings FILE [--user DEALER]
//   dud2-dbtool today --settings FILE [ADMIN]
//   dud2-dbtool locallog --settings FILE
//   dud2-dbtool house add --settings FILE --code CODE --short-name NAME --name NAME [--remote] [ADMIN]
//   dud2-dbtool user add --settings FILE --code CODE --name NAME --house CODE --module O|M|A
//                        --access C|R|O [--agent CODE] [--password-file FILE] [ADMIN]
//   dud2-dbtool user list|deactivate|password --settings FILE [--code CODE] [--password-file FILE] [ADMIN]
//   ADMIN: [--admin-user NAME] [--admin-host HOST] [--admin-password-file FILE]
//
// On PostgreSQL the administrative role (default "postgres") connects over the server's local
// socket when no password is given, so that the cluster's owner signs in by peer authentication
// (runuser -u postgres -- dud2-dbtool create --settings - < dud2.ini); with a password (from a
// file, or DUD2_ADMIN_PASSWORD for scripts) it connects to the settings' host. A password never
// travels on a command line.
//
// create makes the installation's roles, named in its settings (dud2-dbtool settings names
// them from the database): an owner of the database's objects that cannot log in, the
// bootstrap account, the terminal's account and, with --book, the exchange simulator's book
// account. It refuses a role that belongs to another installation of the server, or to none.
// Replacing a database keeps the exchange's server row the administrator set. bookaccount makes
// or renews the book's account of an installation that exists, from the book file alone, which
// the cluster's owner reads from the standard input as it reads the settings.
// The terminal's account gets a connection limit (--connection-limit, else what the role has, else
// the default sized for ten workstations), so that one workstation cannot fill the server, and
// the server logs each connection's address.
//
// upgrade brings an installation of an earlier release to this one, in one transaction: its rows
// stay; on PostgreSQL its roles become the installation's under the names of the settings (and of
// the book file), with the passwords these files give, and its objects the owner role's. It
// refuses, changing nothing, a database it does not know, a newer one, or roles it cannot take.
//
// house and user make the first houses and users of an installation made without the demo. A
// user's password is read from the first line of --password-file or of the standard input, never
// from the command line, and the user must change it at his first sign-on.
//
// today brings a demo database made on an earlier day to the server's day: it makes the
// demonstration's data of the day (orders, sessions, auctions, operations, previous offers) for
// that day, once; what earlier days hold stays as it is.

#include "core/locallog.h"
#include "exchange/booksettings.h"
#include "exchange/dbtool/firstusers.h"
#include "exchange/dbtool/installfiles.h"
#include "exchange/schemainstaller.h"
#include "exchange/schemaupgrade.h"
#include "platform/config/installationsettings.h"
#include "platform/config/programlayout.h"
#include "platform/registry/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <unistd.h>

namespace {

constexpr const char *kAlias = "KORD_CONT";
constexpr const char *kOwnerAlias = "DUD2_OWNER";
// Where Debian's PostgreSQL keeps its local sockets.
constexpr const char *kLocalSocketFolder = "/var/run/postgresql";

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString optionOr(const QCommandLineParser &args, const QString &name, const QString &fallback)
{
    return args.isSet(name) ? args.value(name) : fallback;
}

QString randomSecret(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString secret;
    for (int i = 0; i < length; ++i)
        secret += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return secret;
}

// A database name that also makes the installation's role names: letters, digits and
// underscores, short enough for the longest of them.
bool isValidDatabaseName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch() && !exchange::installationRole(name, QStringLiteral("englclqiov")).isEmpty();
}

// The data-source lines of a settings file. The ports are one for all hosts where they are the
// same, so that a file of one server reads as it always has.
QString dataSourceLines(config::DataSource source)
{
    const QString alias = QString::fromLatin1(kAlias);
    if (source.backend == config::Backend::Sqlite)
        return QStringLiteral("%1\\Backend=sqlite\n%1\\Path=%2").arg(alias, source.path);
    if (std::all_of(source.ports.cbegin(), source.ports.cend(), [&](int port) { return port == source.ports.first(); }))
        source.ports = {source.ports.first()};
    return QStringLiteral("%1\\Backend=postgres\n%1\\Host=%2\n%1\\Port=%3\n%1\\Database=%4")
        .arg(alias, source.hostList(), source.portList(), source.database);
}

// One server of --postgres: HOST or HOST:PORT (5432 when none is given).
bool addServer(const QString &text, config::DataSource *source)
{
    const QString host = text.section(u':', 0, 0).trimmed();
    const QString portText = text.section(u':', 1).trimmed();
    bool portOk = true;
    const int port = portText.isEmpty() ? 5432 : portText.toInt(&portOk);
    if (host.isEmpty() || !portOk || port <= 0 || port > 65535)
        return false;
    source->hosts << host;
    source->ports << port;
    return true;
}

std::optional<config::DataSource> dataSourceFromOptions(const QCommandLineParser &args)
{
    config::DataSource source;
    if (args.isSet(QStringLiteral("sqlite"))) {
        source.path = args.value(QStringLiteral("sqlite"));
        return source;
    }
    if (!args.isSet(QStringLiteral("postgres"))) {
        err() << "settings: give --sqlite PATH or --postgres HOST:PORT/DATABASE\n";
        return std::nullopt;
    }
    const QString target = args.value(QStringLiteral("postgres")); // HOST:PORT[,HOST:PORT...]/DATABASE
    source.backend = config::Backend::Postgres;
    source.ports.clear();
    bool serversOk = true;
    for (const QString &server : target.section(u'/', 0, 0).split(u','))
        serversOk = addServer(server, &source) && serversOk;
    source.database = target.section(u'/', 1);
    if (!serversOk || !isValidDatabaseName(source.database)) {
        err() << "settings: not a PostgreSQL database as HOST:PORT/DATABASE, or HOST:PORT,HOST:PORT/DATABASE for a "
                 "primary and its standbys (a name of letters, digits and underscores, at most 52 characters): "
              << target << "\n";
        return std::nullopt;
    }
    return source;
}

dbtool::FileOwner fileOwnerFrom(const QCommandLineParser &args)
{
    return {args.value(QStringLiteral("owner")), args.value(QStringLiteral("group"))};
}

// The file a command writes (--file): the exit code when the command ends here, because none is
// named or one is there already and stays as it is.
std::optional<int> refusedTarget(const QCommandLineParser &args, const QString &command)
{
    const QString path = args.value(QStringLiteral("file"));
    if (path.isEmpty()) {
        err() << command << ": --file is required\n";
        return 2;
    }
    if (QFileInfo::exists(path)) {
        err() << command << ": " << path << " exists already; it is left as it is\n";
        return 0;
    }
    return std::nullopt;
}

// The installation's owner role alone, for the commands that change its database's rows.
exchange::Accounts ownerOf(const config::DataSource &source)
{
    exchange::Accounts accounts;
    if (source.backend == config::Backend::Postgres)
        accounts.ownerRole = exchange::installationRole(source.database, QStringLiteral("owner"));
    return accounts;
}

int writeSettings(const QCommandLineParser &args)
{
    if (const std::optional<int> stop = refusedTarget(args, QStringLiteral("settings")))
        return *stop;
    const QString path = args.value(QStringLiteral("file"));
    const std::optional<config::DataSource> source = dataSourceFromOptions(args);
    if (!source)
        return 2;
    // On a server every installation has roles of its own, named from its database.
    exchange::Accounts roles = exchange::installationAccounts(source->database);
    if (source->backend == config::Backend::Sqlite) {
        roles.bootstrapUser = QStringLiteral("login");
        roles.databaseAccount = QString::fromLatin1(config::InstallationSettings::kDefaultDatabaseAccount);
    }
    QString text = exchange::settingsTemplate();
    text.replace(QLatin1String("@DATASOURCE@"), dataSourceLines(*source));
    text.replace(QLatin1String("@BOOTSTRAP_USER@"), roles.bootstrapUser);
    text.replace(QLatin1String("@BOOTSTRAP_PASSWORD@"), randomSecret(16));
    text.replace(QLatin1String("@DATABASE_ACCOUNT@"), roles.databaseAccount);
    text.replace(QLatin1String("@LOCALLOG_PASSWORD@"), randomSecret(16));
    text.replace(QLatin1String("@SCRAMBLER_KEY@"), QString::number(QRandomGenerator::system()->bounded(1, 9973)));
    text.replace(QLatin1String("@PROGRAM_FOLDER@"),
                 optionOr(args, QStringLiteral("program-folder"), QStringLiteral(".")));
    QString error;
    if (!dbtool::writeSecretFile(path, text.toUtf8(), fileOwnerFrom(args), &error)) {
        err() << "settings: " << error << "\n";
        return 1;
    }
    return 0;
}

// The settings of an installation, from its file or, given as "-", from the standard input (the
// cluster's owner may have no right to read the file itself). The copy read from the input lives
// in a file of this process only, readable by its owner.
struct LoadedSettings {
    config::InstallationSettings settings;
    config::DataSource source;
    std::unique_ptr<QTemporaryFile> copy;
};

// The standard input in a file of this process only, readable by its owner; nothing when it
// cannot be read.
std::unique_ptr<QTemporaryFile> copyOfStandardInput()
{
    auto copy = std::make_unique<QTemporaryFile>();
    QFile input;
    if (!copy->open() || !input.open(stdin, QIODevice::ReadOnly) || copy->write(input.readAll()) < 0 || !copy->flush())
        return nullptr;
    return copy;
}

std::optional<LoadedSettings> loadSettings(const QCommandLineParser &args, const QString &command)
{
    const QString path = args.value(QStringLiteral("settings"));
    LoadedSettings loaded;
    QString file = path;
    if (path == QLatin1String("-")) {
        loaded.copy = copyOfStandardInput();
        if (!loaded.copy) {
            err() << command << ": cannot read the settings from the standard input\n";
            return std::nullopt;
        }
        file = loaded.copy->fileName();
    } else if (path.isEmpty() || !QFileInfo::exists(path)) {
        err() << command << ": --settings must name an existing settings file (or - for the standard input)\n";
        return std::nullopt;
    } else if (!QFileInfo(path).isReadable()) {
        err() << command << ": cannot read " << path << "\n";
        return std::nullopt;
    }
    loaded.settings = config::InstallationSettings::fromFile(file);
    loaded.source = loaded.settings.dataSource(QString::fromLatin1(kAlias));
    if (!loaded.source.isValid()) {
        err() << command << ": the settings name no data source " << kAlias << "\n";
        return std::nullopt;
    }
    if (loaded.copy && loaded.source.backend == config::Backend::Sqlite) {
        err() << command << ": the settings of an SQLite installation are read from their file\n";
        return std::nullopt;
    }
    if (loaded.source.backend == config::Backend::Postgres && !isValidDatabaseName(loaded.source.database)) {
        err() << command << ": not a valid database name: " << loaded.source.database << "\n";
        return std::nullopt;
    }
    return loaded;
}

// How the administrative role signs in: over the local socket by peer authentication when no
// password is given, else with the password over the network.
struct AdminLogin {
    QString user;
    QString password;
    QStringList hosts; // none: the settings' own
};

std::optional<AdminLogin> adminLogin(const QCommandLineParser &args, const config::DataSource &source,
                                     const QString &command)
{
    AdminLogin login;
    login.user = optionOr(args, QStringLiteral("admin-user"), QStringLiteral("postgres"));
    login.password = qEnvironmentVariable("DUD2_ADMIN_PASSWORD");
    if (args.isSet(QStringLiteral("admin-password-file"))) {
        QFile file(args.value(QStringLiteral("admin-password-file")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err() << command << ": cannot read the password file " << file.fileName() << "\n";
            return std::nullopt;
        }
        login.password = QString::fromUtf8(file.readLine()).trimmed();
    }
    const QString host = optionOr(args, QStringLiteral("admin-host"),
                                  login.password.isEmpty() ? QString::fromLatin1(kLocalSocketFolder) : QString());
    // One host for every port of the settings: on a server of a primary and its standbys each
    // port is tried there, and the one that takes writes is the one used.
    if (!host.isEmpty())
        login.hosts = QList<QString>(source.ports.size(), host);
    return login;
}

// The alias of the administrative connection to one database of the server.
void pointAdminAt(config::InstallationSettings working, config::DataSource source, const AdminLogin &login,
                  const QString &database)
{
    if (source.backend == config::Backend::Postgres) {
        if (!login.hosts.isEmpty())
            source.hosts = login.hosts;
        source.database = database;
    }
    working.setDataSource(QString::fromLatin1(kOwnerAlias), source);
    config::InstallationSettings::setCurrent(working);
}

void openAdmin(db::Connection &connection, const AdminLogin &login)
{
    connection.open(QString::fromLatin1(kOwnerAlias), login.user, login.password);
}

// The demo data made for a given day: the server's clock is pinned to that day (at the present
// time of day) while the scripts run, and freed again.
void installDemoDataFor(db::Connection &owner, const QDate &day)
{
    if (!day.isValid()) {
        exchange::installDemoData(owner);
        return;
    }
    const QTime now = QTime::currentTime();
    owner.execute(QStringLiteral("DELETE FROM tqx_reloj"));
    owner.execute(QStringLiteral("INSERT INTO tqx_reloj (fijo) VALUES (?)"),
                  {QDateTime(day, QTime(now.hour(), now.minute(), now.second()))});
    try {
        exchange::installDemoData(owner);
    } catch (...) {
        owner.execute(QStringLiteral("DELETE FROM tqx_reloj"));
        throw;
    }
    owner.execute(QStringLiteral("DELETE FROM tqx_reloj"));
}

const char *const kNoBookAccount = " is no book file with an account (dud2-dbtool book writes one)\n";

// Why a book file cannot be read at all (told apart from one that is read and names no account);
// empty when it can.
QString bookFileProblem(const QString &path)
{
    if (!path.isEmpty() && ::access(QFile::encodeName(path).constData(), R_OK) == 0)
        return QString();
    if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR)
        return QStringLiteral("there is no book file %1").arg(path);
    return QStringLiteral("cannot read the book file %1 (%2)").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The installation's roles: those its settings name, the owner named from the database, and the
// book's account when a book file is given.
std::optional<exchange::Accounts> accountsOf(const LoadedSettings &loaded, const QCommandLineParser &args,
                                             const QString &command)
{
    exchange::Accounts accounts = ownerOf(loaded.source);
    accounts.bootstrapUser = loaded.settings.bootstrapUser;
    accounts.bootstrapPassword = loaded.settings.bootstrapPassword;
    accounts.databaseAccount = loaded.settings.databaseAccount;
    accounts.databasePassword = randomSecret(16);
    if (args.isSet(QStringLiteral("book"))) {
        const QString bookFile = args.value(QStringLiteral("book"));
        if (const QString problem = bookFileProblem(bookFile); !problem.isEmpty()) {
            err() << command << ": " << problem;
            if (command == QLatin1String("create"))
                err() << "; the cluster's owner, who may not read it, takes it on its standard input after create: "
                         "runuser -u postgres -- dud2-dbtool bookaccount --book - < "
                      << bookFile;
            else
                err() << "; give the cluster's owner a copy it may read (docs/administration.md shows how)";
            err() << "\n";
            return std::nullopt;
        }
        const exchange::BookAccount book = exchange::bookAccountFrom(bookFile);
        if (loaded.source.backend == config::Backend::Postgres && !book.isValid()) {
            err() << command << ": " << bookFile << kNoBookAccount;
            return std::nullopt;
        }
        accounts.bookAccount = book.account;
        accounts.bookPassword = book.password;
    }
    if (args.isSet(QStringLiteral("connection-limit"))) {
        bool ok = false;
        const int limit = args.value(QStringLiteral("connection-limit")).toInt(&ok);
        if (!ok || limit < 1) {
            err() << command
                  << ": --connection-limit takes the most connections the terminal's account may hold (1 or "
                     "more)\n";
            return std::nullopt;
        }
        accounts.connectionLimit = limit;
    }
    return accounts;
}

bool parsePort(const QString &text, int *port)
{
    bool ok = false;
    *port = text.trimmed().toInt(&ok);
    return ok && *port > 0 && *port <= 65535;
}

// The row the terminals read the exchange's server from: its address, its three ports, the link
// check's port and interval. Values not given keep what the row has (the defaults for a new row).
struct ServerRow {
    QString address;
    int ports[3] = {52120, 52121, 52122};
    int checkPort = 52125;
    int interval = 1000;
};

std::optional<ServerRow> serverRowFrom(const QCommandLineParser &args, const ServerRow &current)
{
    ServerRow row = current;
    row.address = args.value(QStringLiteral("address"));
    // Four numbers: the monitor takes no other form, and the terminals hear only that sender.
    const QHostAddress address(row.address);
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol || row.address.count(u'.') != 3) {
        err() << "exchange: --address takes the exchange server's IPv4 address (four numbers)\n";
        return std::nullopt;
    }
    if (args.isSet(QStringLiteral("ports"))) {
        const QStringList ports = args.value(QStringLiteral("ports")).split(u',');
        if (ports.size() != 3 || !parsePort(ports[0], &row.ports[0]) || !parsePort(ports[1], &row.ports[1]) ||
            !parsePort(ports[2], &row.ports[2])) {
            err() << "exchange: --ports takes three ports P0,P1,P2 (1 to 65535)\n";
            return std::nullopt;
        }
    }
    if (args.isSet(QStringLiteral("check-port")) &&
        !parsePort(args.value(QStringLiteral("check-port")), &row.checkPort)) {
        err() << "exchange: --check-port takes a port (1 to 65535)\n";
        return std::nullopt;
    }
    if (args.isSet(QStringLiteral("interval"))) {
        bool ok = false;
        row.interval = args.value(QStringLiteral("interval")).toInt(&ok);
        if (!ok || row.interval < 1000 || row.interval > 60000) {
            err() << "exchange: --interval takes milliseconds from 1000 to 60000\n";
            return std::nullopt;
        }
    }
    return row;
}

// The row as the database holds it; nothing when there is none.
std::optional<ServerRow> storedServerRow(db::Connection &owner)
{
    ServerRow row;
    const db::Recordset rs = owner.openRecordset(QStringLiteral(
        "SELECT tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, tqx_port_1, tqx_port_2 FROM tqx_ip_server"));
    if (rs.eof())
        return std::nullopt;
    row.address = rs.text(QStringLiteral("tqx_numeip"));
    const auto keep = [&rs](const char *column, int *value) {
        if (!rs.isNull(QString::fromLatin1(column)))
            *value = int(rs.integer(QString::fromLatin1(column)));
    };
    keep("tqx_port_0", &row.ports[0]);
    keep("tqx_port_1", &row.ports[1]);
    keep("tqx_port_2", &row.ports[2]);
    keep("tqx_puerto", &row.checkPort);
    keep("tqx_tiempo", &row.interval);
    return row;
}

// The one row, written whole in one unit of work.
void storeServerRow(db::Connection &owner, const ServerRow &row)
{
    db::Transaction work(owner);
    owner.execute(QStringLiteral("DELETE FROM tqx_ip_server"));
    owner.execute(QStringLiteral("INSERT INTO tqx_ip_server (tqx_numeip, tqx_puerto, tqx_tiempo, tqx_port_0, "
                                 "tqx_port_1, tqx_port_2) VALUES (?, ?, ?, ?, ?, ?)"),
                  {row.address, row.checkPort, row.interval, row.ports[0], row.ports[1], row.ports[2]});
    work.commit();
}

void createSqliteFile(const config::DataSource &source, bool replace)
{
    if (replace)
        QFile::remove(source.path);
    QDir().mkpath(QFileInfo(source.path).absolutePath());
    QFile file(source.path);
    if (!file.open(QIODevice::WriteOnly))
        throw db::DbError(db::ErrorNumber::LostDatabase, QStringLiteral("Cannot create %1").arg(source.path));
}

// The limits the terminal's accounts now have, and a warning when together they leave the server
// no connection for anyone else.
void reportConnectionLimits(db::Connection &server, const exchange::Accounts &accounts)
{
    const auto limitOf = [&server](const QString &role) {
        return server.scalar(QStringLiteral("SELECT rolconnlimit FROM pg_roles WHERE rolname = ?"), {role}).toInt();
    };
    const int account = limitOf(accounts.databaseAccount);
    const int bootstrap = limitOf(accounts.bootstrapUser);
    QTextStream(stdout) << "connection limits: " << accounts.databaseAccount << " " << account << ", "
                        << accounts.bootstrapUser << " " << bootstrap << "\n";
    const int open = server
                         .scalar(QStringLiteral("SELECT CAST(current_setting('max_connections') AS integer) - "
                                                "CAST(current_setting('superuser_reserved_connections') AS integer)"))
                         .toInt();
    if (account + bootstrap >= open)
        err() << "create: warning: the limits (" << account << " + " << bootstrap << " connections) are not below the "
              << open << " the server takes beside its superusers (max_connections): the terminals may still fill it\n";
}

bool serverHasDatabase(db::Connection &maintenance, const QString &database)
{
    return maintenance.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {database})
               .toInt() > 0;
}

// The exchange's server row of the database that --replace makes anew: the administrator set it
// (dud2-dbtool exchange), and the demo's row for one machine must not take its place. Read before
// anything changes; nothing when there is no such database or row.
std::optional<ServerRow> serverRowBeforeReplacing(const LoadedSettings &loaded, const AdminLogin &login,
                                                  const exchange::Accounts &accounts)
{
    const config::DataSource &source = loaded.source;
    if (source.backend == config::Backend::Sqlite) {
        if (!QFileInfo::exists(source.path))
            return std::nullopt;
    } else {
        pointAdminAt(loaded.settings, source, login, QStringLiteral("postgres"));
        db::Connection maintenance;
        openAdmin(maintenance, login);
        if (!serverHasDatabase(maintenance, source.database))
            return std::nullopt;
    }
    pointAdminAt(loaded.settings, source, login, source.database);
    db::Connection previous;
    openAdmin(previous, login);
    exchange::actAsOwner(previous, accounts);
    return storedServerRow(previous);
}

QString describedServerRow(const ServerRow &row)
{
    return QStringLiteral("%1, ports %2,%3,%4, link check %5 every %6 ms")
        .arg(row.address)
        .arg(row.ports[0])
        .arg(row.ports[1])
        .arg(row.ports[2])
        .arg(row.checkPort)
        .arg(row.interval);
}

// On the server's maintenance database: the roles first (refused before anything changes when
// one is another installation's), then the database, owned by the installation's owner.
void createServerDatabase(const LoadedSettings &loaded, const AdminLogin &login, const exchange::Accounts &accounts,
                          bool replace)
{
    const QString database = loaded.source.database;
    pointAdminAt(loaded.settings, loaded.source, login, QStringLiteral("postgres"));
    db::Connection maintenance;
    openAdmin(maintenance, login);
    exchange::refuseRolesOfOthers(maintenance, accounts, database);
    if (replace)
        maintenance.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    if (serverHasDatabase(maintenance, database))
        throw db::DbError(db::ErrorNumber::CommandFailed,
                          QStringLiteral("the database %1 exists already (use --replace to make it anew%2)")
                              .arg(database, accounts.bookAccount.isEmpty()
                                                 ? QString()
                                                 : QStringLiteral("; dud2-dbtool bookaccount makes the book's account "
                                                                  "of a database that exists")));
    exchange::ensureAccounts(maintenance, accounts, database);
    reportConnectionLimits(maintenance, accounts);
    const QString logging = exchange::logConnectionAddresses(maintenance);
    if (!logging.isEmpty())
        QTextStream(stdout) << logging << "\n";
    maintenance.execute(QStringLiteral("CREATE DATABASE \"%1\" OWNER \"%2\"").arg(database, accounts.ownerRole));
}

void createDatabase(const LoadedSettings &loaded, const AdminLogin &login, const exchange::Accounts &accounts,
                    const QCommandLineParser &args, const QDate &demoDay)
{
    const bool replace = args.isSet(QStringLiteral("replace"));
    const std::optional<ServerRow> kept = replace ? serverRowBeforeReplacing(loaded, login, accounts) : std::nullopt;
    if (loaded.source.backend == config::Backend::Sqlite)
        createSqliteFile(loaded.source, replace);
    else
        createServerDatabase(loaded, login, accounts, replace);

    pointAdminAt(loaded.settings, loaded.source, login, loaded.source.database);
    db::Connection owner;
    openAdmin(owner, login);
    exchange::actAsOwner(owner, accounts);
    exchange::installSchema(owner);
    exchange::grantAccounts(owner, loaded.source.database, accounts);
    exchange::storeDatabasePassword(owner, accounts.databasePassword, loaded.settings.scramblerKey,
                                    QDate::currentDate());
    if (args.isSet(QStringLiteral("demo")))
        installDemoDataFor(owner, demoDay);
    else
        exchange::installBaseData(owner);
    if (kept) {
        storeServerRow(owner, *kept);
        QTextStream(stdout) << "kept the exchange's server " << describedServerRow(*kept)
                            << " (dud2-dbtool exchange changes it)\n";
    }
}

int create(const QCommandLineParser &args)
{
    const std::optional<LoadedSettings> loaded = loadSettings(args, QStringLiteral("create"));
    if (!loaded)
        return 2;
    const config::DataSource &source = loaded->source;
    if (source.backend == config::Backend::Sqlite && QFileInfo::exists(source.path) &&
        !args.isSet(QStringLiteral("replace"))) {
        err() << "create: " << source.path << " exists already (use --replace to make it anew)\n";
        return 1;
    }
    QDate demoDay;
    if (args.isSet(QStringLiteral("day"))) {
        demoDay = QDate::fromString(args.value(QStringLiteral("day")), Qt::ISODate);
        if (!demoDay.isValid() || !args.isSet(QStringLiteral("demo"))) {
            err() << "create: --day takes a date YYYY-MM-DD, with --demo\n";
            return 2;
        }
    }
    const std::optional<exchange::Accounts> accounts = accountsOf(*loaded, args, QStringLiteral("create"));
    const std::optional<AdminLogin> login = adminLogin(args, source, QStringLiteral("create"));
    if (!accounts || !login)
        return 2;
    try {
        createDatabase(*loaded, *login, *accounts, args, demoDay);
    } catch (const db::DbError &error) {
        err() << "create: " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    QTextStream(stdout) << "created " << (source.backend == config::Backend::Sqlite ? source.path : source.database)
                        << (args.isSet(QStringLiteral("demo")) ? " with the demo data\n" : "\n");
    return 0;
}

// Brings an installation made by an earlier release to this one's schema and version, in one
// transaction, as the cluster's owner (like create): what it cannot upgrade is refused before
// anything changes, and a current installation is left as it is.
int upgrade(const QCommandLineParser &args)
{
    const QString command = QStringLiteral("upgrade");
    const std::optional<LoadedSettings> loaded = loadSettings(args, command);
    if (!loaded)
        return 2;
    const config::DataSource &source = loaded->source;
    const bool server = source.backend == config::Backend::Postgres;
    if (!server && !QFileInfo::exists(source.path)) {
        err() << command << ": " << source.path << " does not exist (dud2-dbtool create makes it)\n";
        return 1;
    }
    const std::optional<exchange::Accounts> accounts = accountsOf(*loaded, args, command);
    const std::optional<AdminLogin> login = adminLogin(args, source, command);
    if (!accounts || !login)
        return 2;
    try {
        pointAdminAt(loaded->settings, source, *login, source.database);
        db::Connection admin;
        openAdmin(admin, *login);
        const exchange::UpgradeOutcome outcome = exchange::upgradeInstallation(
            admin, server ? source.database : source.path, *accounts, loaded->settings.scramblerKey);
        QTextStream(stdout) << outcome.summary << "\n";
        if (outcome.changed && server) {
            const QString logging = exchange::logConnectionAddresses(admin);
            if (!logging.isEmpty())
                QTextStream(stdout) << logging << "\n";
        }
    } catch (const db::DbError &error) {
        err() << command << ": " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    return 0;
}

// The simulator's own file: where its book is kept and the account it works with, never a
// terminal's.
int writeBookFile(const QCommandLineParser &args)
{
    const std::optional<LoadedSettings> loaded = loadSettings(args, QStringLiteral("book"));
    if (!loaded)
        return 2;
    if (const std::optional<int> stop = refusedTarget(args, QStringLiteral("book")))
        return *stop;
    const QString path = args.value(QStringLiteral("file"));
    const bool server = loaded->source.backend == config::Backend::Postgres;
    QString text = exchange::bookFileTemplate();
    text.replace(QLatin1String("@DATASOURCE@"), dataSourceLines(loaded->source));
    text.replace(QLatin1String("@BOOK_ACCOUNT@"),
                 server ? exchange::installationRole(loaded->source.database, QStringLiteral("book")) : QString());
    text.replace(QLatin1String("@BOOK_PASSWORD@"), server ? randomSecret(16) : QString());
    QString error;
    if (!dbtool::writeSecretFile(path, text.toUtf8(), fileOwnerFrom(args), &error)) {
        err() << "book: " << error << "\n";
        return 1;
    }
    return 0;
}

// The book's account of an installation that exists: made, or given the book file's password
// anew, with the book's grants, from the book file alone (it names the database and the
// account). "-" reads it from the standard input, as the settings are read: the cluster's owner
// may not read the file.
int makeBookAccount(const QCommandLineParser &args)
{
    const QString command = QStringLiteral("bookaccount");
    const QString path = args.value(QStringLiteral("book"));
    std::unique_ptr<QTemporaryFile> copy;
    QString file = path;
    if (path == QLatin1String("-")) {
        copy = copyOfStandardInput();
        if (!copy) {
            err() << command << ": cannot read the book file from the standard input\n";
            return 2;
        }
        file = copy->fileName();
    } else if (const QString problem = bookFileProblem(path); !problem.isEmpty()) {
        err() << command << ": " << problem << "; give it on the standard input: --book - < " << path << "\n";
        return 2;
    }
    LoadedSettings loaded;
    loaded.settings = config::InstallationSettings::fromFile(file);
    loaded.source = loaded.settings.dataSource(QString::fromLatin1(kAlias));
    const exchange::BookAccount book = exchange::bookAccountFrom(file);
    if (loaded.source.backend != config::Backend::Postgres || !isValidDatabaseName(loaded.source.database) ||
        !book.isValid()) {
        err() << command << ": " << (copy ? QStringLiteral("the standard input") : path) << kNoBookAccount;
        return 2;
    }
    const std::optional<AdminLogin> login = adminLogin(args, loaded.source, command);
    if (!login)
        return 2;
    const QString database = loaded.source.database;
    exchange::Accounts accounts = ownerOf(loaded.source);
    accounts.bookAccount = book.account;
    accounts.bookPassword = book.password;
    try {
        pointAdminAt(loaded.settings, loaded.source, *login, QStringLiteral("postgres"));
        {
            db::Connection maintenance;
            openAdmin(maintenance, *login);
            if (!serverHasDatabase(maintenance, database))
                throw db::DbError(
                    db::ErrorNumber::CommandFailed,
                    QStringLiteral("the database %1 does not exist (dud2-dbtool create makes it)").arg(database));
            exchange::ensureAccounts(maintenance, accounts, database);
        }
        pointAdminAt(loaded.settings, loaded.source, *login, database);
        db::Connection owner;
        openAdmin(owner, *login);
        exchange::actAsOwner(owner, accounts);
        exchange::grantBookAccount(owner, database, accounts);
    } catch (const db::DbError &error) {
        err() << command << ": " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    QTextStream(stdout) << "the book works on " << database << " as " << book.account << "\n";
    return 0;
}

template <typename Work> int asOwner(const QCommandLineParser &args, const QString &command, Work work);

int setExchangeServer(const QCommandLineParser &args)
{
    if (!args.isSet(QStringLiteral("address"))) {
        err() << "exchange: --address is required\n";
        return 2;
    }
    return asOwner(args, QStringLiteral("exchange"), [&](db::Connection &owner) {
        const std::optional<ServerRow> row = serverRowFrom(args, storedServerRow(owner).value_or(ServerRow()));
        if (!row)
            return 2;
        storeServerRow(owner, *row);
        QTextStream(stdout) << "the exchange's server is " << describedServerRow(*row) << "\n";
        return 0;
    });
}

// Runs work on the installation's database as its owner; the exit code (work's own, when it
// answers one).
template <typename Work> int asOwner(const QCommandLineParser &args, const QString &command, Work work)
{
    const std::optional<LoadedSettings> loaded = loadSettings(args, command);
    if (!loaded)
        return 2;
    if (loaded->source.backend == config::Backend::Sqlite && !QFileInfo::exists(loaded->source.path)) {
        err() << command << ": " << loaded->source.path << " does not exist (dud2-dbtool create makes it)\n";
        return 1;
    }
    const std::optional<AdminLogin> login = adminLogin(args, loaded->source, command);
    if (!login)
        return 2;
    try {
        pointAdminAt(loaded->settings, loaded->source, *login, loaded->source.database);
        db::Connection owner;
        openAdmin(owner, *login);
        exchange::actAsOwner(owner, ownerOf(loaded->source));
        if constexpr (std::is_same_v<decltype(work(owner)), int>)
            return work(owner);
        else
            work(owner);
    } catch (const db::DbError &error) {
        err() << command << ": " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    return 0;
}

int bringToToday(const QCommandLineParser &args)
{
    return asOwner(args, QStringLiteral("today"), [](db::Connection &owner) {
        const bool made = exchange::bringDemoToToday(owner);
        const QString day = db::Recordset::toDateTime(owner.scalar(QStringLiteral("SELECT fqx_hoy() FROM dual")))
                                .date()
                                .toString(Qt::ISODate);
        QTextStream(stdout) << (made ? "made the demo data of " : "the demo data of ") << day
                            << (made ? "\n" : " is there already\n");
    });
}

// A user's password: the first line of --password-file, else of the standard input.
std::optional<QString> readUserPassword(const QCommandLineParser &args, const QString &command)
{
    QFile file;
    const bool fromFile = args.isSet(QStringLiteral("password-file"));
    if (fromFile) {
        file.setFileName(args.value(QStringLiteral("password-file")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err() << command << ": cannot read the password file " << file.fileName() << "\n";
            return std::nullopt;
        }
    } else if (args.value(QStringLiteral("settings")) == QLatin1String("-")) {
        err() << command << ": the settings take the standard input; give the password with --password-file\n";
        return std::nullopt;
    } else if (!file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
        err() << command << ": cannot read the password from the standard input\n";
        return std::nullopt;
    }
    QString line = QString::fromUtf8(file.readLine());
    if (line.endsWith(u'\n'))
        line.chop(1);
    return line;
}

int manageHouses(const QCommandLineParser &args)
{
    if (args.positionalArguments().value(1) != QLatin1String("add")) {
        err() << "house: say add\n";
        return 2;
    }
    dbtool::NewHouse house;
    house.code = args.value(QStringLiteral("code"));
    house.shortName = args.value(QStringLiteral("short-name"));
    house.name = args.value(QStringLiteral("name"));
    house.remote = args.isSet(QStringLiteral("remote"));
    return asOwner(args, QStringLiteral("house add"), [&](db::Connection &owner) {
        dbtool::addHouse(owner, house);
        QTextStream(stdout) << "added the house " << house.code << "\n";
    });
}

int manageUsers(const QCommandLineParser &args)
{
    const QString action = args.positionalArguments().value(1);
    const QString command = QStringLiteral("user ") + action;
    const QString code = args.value(QStringLiteral("code"));
    if (action == QLatin1String("list")) {
        return asOwner(args, command, [](db::Connection &owner) {
            QTextStream out(stdout);
            out << "user\thouse\tmodule\taccess\tstate\tname\n";
            for (const dbtool::UserRow &row : dbtool::listUsers(owner))
                out << row.code << "\t" << row.house << "\t" << row.module << "\t" << row.access << "\t"
                    << (row.state == QLatin1String("A")
                            ? (row.mustChange ? "active, must change the password" : "active")
                            : "inactive")
                    << "\t" << row.name << "\n";
        });
    }
    if (action == QLatin1String("deactivate")) {
        return asOwner(args, command, [&](db::Connection &owner) {
            dbtool::deactivateUser(owner, code);
            QTextStream(stdout) << "the user " << code << " can no longer sign on\n";
        });
    }
    if (action != QLatin1String("add") && action != QLatin1String("password")) {
        err() << "user: say add, list, deactivate or password\n";
        return 2;
    }
    const std::optional<QString> password = readUserPassword(args, command);
    if (!password)
        return 2;
    if (action == QLatin1String("password")) {
        return asOwner(args, command, [&](db::Connection &owner) {
            dbtool::resetPassword(owner, code, *password);
            QTextStream(stdout) << "the user " << code << " has a new password, to change at his next sign-on\n";
        });
    }
    dbtool::NewUser user;
    user.code = code;
    user.name = args.value(QStringLiteral("name"));
    user.house = args.value(QStringLiteral("house"));
    user.module = args.value(QStringLiteral("module"));
    user.access = args.value(QStringLiteral("access"));
    user.agent = args.value(QStringLiteral("agent"));
    user.password = *password;
    return asOwner(args, command, [&](db::Connection &owner) {
        dbtool::addUser(owner, user);
        QTextStream(stdout) << "added the user " << user.code << ", to change his password at his first sign-on\n";
    });
}

// The terminal never creates its local log file: the installation does, empty, in the program
// folder and with the settings' password.
int createLocalLog(const QCommandLineParser &args)
{
    const std::optional<LoadedSettings> loaded = loadSettings(args, QStringLiteral("locallog"));
    if (!loaded)
        return 2;
    const config::InstallationSettings &settings = loaded->settings;
    const QString file = QDir(settings.programFolder).absoluteFilePath(QString::fromLatin1(vaduru::kLogFileName));
    if (QFileInfo::exists(file)) {
        err() << "locallog: " << file << " exists already; it is left as it is\n";
        return 0;
    }
    QDir().mkpath(settings.programFolder);
    try {
        vaduru::LocalLogFile::create(file, settings.localLogPassword);
    } catch (const db::DbError &error) {
        err() << "locallog: " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    QTextStream(stdout) << "created " << file << "\n";
    return 0;
}

// Everything a first start of the terminal needs beside its settings file, for the dealer's
// account: what is there already stays, the help pages come anew.
int prepareWorkstation(const QCommandLineParser &args)
{
    const std::optional<LoadedSettings> loaded = loadSettings(args, QStringLiteral("workstation"));
    if (!loaded)
        return 2;
    config::InstallationSettings::setCurrent(loaded->settings); // the registry's files follow it
    dbtool::WorkstationFiles files;
    files.settingsFile = loaded->settings.filePath;
    files.programFolder = loaded->settings.programFolder;
    files.localLogPassword = loaded->settings.localLogPassword;
    files.dealer = args.value(QStringLiteral("user"));
    files.helpSource = config::ProgramLayout::ofRunningProgram().helpFolder();
    files.machineFile = registry::Locations::machineFile();
    files.userFile = qEnvironmentVariable(registry::Locations::kUserVariable);
    QStringList made;
    QString error;
    const bool prepared = dbtool::prepareWorkstation(files, &made, &error);
    for (const QString &thing : made)
        QTextStream(stdout) << "made " << thing << "\n";
    if (!prepared) {
        err() << "workstation: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dud2-dbtool"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Creates the files and the database of a DUD2 installation."));
    args.addHelpOption();
    args.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("settings | book | bookaccount | create | upgrade | exchange | workstation | today | locallog | "
                       "house "
                       "add | user add|list|deactivate|password"));
    args.addOptions({
        {QStringLiteral("file"), QStringLiteral("Settings or book file to write."), QStringLiteral("path")},
        {QStringLiteral("sqlite"), QStringLiteral("SQLite database file (relative to the settings file)."),
         QStringLiteral("path")},
        {QStringLiteral("postgres"),
         QStringLiteral("PostgreSQL database as HOST:PORT/DATABASE, or HOST:PORT,HOST:PORT/DATABASE for a "
                        "primary and its standbys."),
         QStringLiteral("target")},
        {QStringLiteral("program-folder"), QStringLiteral("Program folder (relative to the settings file)."),
         QStringLiteral("path")},
        {QStringLiteral("owner"), QStringLiteral("User the written file belongs to (default: who runs the tool)."),
         QStringLiteral("user")},
        {QStringLiteral("group"), QStringLiteral("Group that may read the written file (mode 0640; else 0600)."),
         QStringLiteral("group")},
        {QStringLiteral("settings"), QStringLiteral("Settings file of the installation (- : the standard input)."),
         QStringLiteral("path")},
        {QStringLiteral("book"),
         QStringLiteral("The exchange simulator's book file (- : the standard input): create, upgrade and "
                        "bookaccount make its account."),
         QStringLiteral("path")},
        {QStringLiteral("demo"), QStringLiteral("Fill the new database with the demonstration data.")},
        {QStringLiteral("day"), QStringLiteral("The day the demonstration data is made for (default: the server's)."),
         QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("replace"), QStringLiteral("Replace a database that exists already.")},
        {QStringLiteral("connection-limit"),
         QStringLiteral("The most connections the terminal's account may hold at once (default: what the role has, "
                        "else %1, %2 workstations of %3).")
             .arg(exchange::kDefaultConnectionLimit)
             .arg(exchange::kDefaultWorkstations)
             .arg(exchange::kConnectionsPerTerminal),
         QStringLiteral("N")},
        {QStringLiteral("address"), QStringLiteral("The exchange server's IPv4 address."), QStringLiteral("address")},
        {QStringLiteral("ports"), QStringLiteral("The exchange server's session, order and auction ports."),
         QStringLiteral("P0,P1,P2")},
        {QStringLiteral("check-port"), QStringLiteral("The port of the monitor's link check."), QStringLiteral("port")},
        {QStringLiteral("interval"), QStringLiteral("The link check's interval in milliseconds."),
         QStringLiteral("ms")},
        {QStringLiteral("user"), QStringLiteral("The dealer's Unix account the workstation's files are made for."),
         QStringLiteral("name")},
        {QStringLiteral("code"), QStringLiteral("The house's or the user's code."), QStringLiteral("code")},
        {QStringLiteral("name"), QStringLiteral("The house's or the user's name."), QStringLiteral("text")},
        {QStringLiteral("short-name"), QStringLiteral("The house's short name."), QStringLiteral("text")},
        {QStringLiteral("remote"), QStringLiteral("The house's operators deal from afar.")},
        {QStringLiteral("house"), QStringLiteral("The user's house."), QStringLiteral("code")},
        {QStringLiteral("module"),
         QStringLiteral("The user's module: O a house's operator, M the market's administrator."),
         QStringLiteral("O|M|A")},
        {QStringLiteral("access"), QStringLiteral("The user's access: C may deal, R consultation, O observation."),
         QStringLiteral("C|R|O")},
        {QStringLiteral("agent"), QStringLiteral("The user's agent code in the house (default: his code)."),
         QStringLiteral("code")},
        {QStringLiteral("password-file"),
         QStringLiteral("A file whose first line is the user's password (default: the standard input)."),
         QStringLiteral("path")},
        {QStringLiteral("admin-user"), QStringLiteral("PostgreSQL role that creates the database (default postgres)."),
         QStringLiteral("name")},
        {QStringLiteral("admin-host"),
         QStringLiteral("Where that role connects: a host, or a socket folder (default: the local socket without a "
                        "password, the settings' host with one)."),
         QStringLiteral("host")},
        {QStringLiteral("admin-password-file"), QStringLiteral("A file whose first line is that role's password."),
         QStringLiteral("path")},
    });
    args.process(app);
    const QString command = args.positionalArguments().value(0);
    if (command == QLatin1String("settings"))
        return writeSettings(args);
    if (command == QLatin1String("book"))
        return writeBookFile(args);
    if (command == QLatin1String("create"))
        return create(args);
    if (command == QLatin1String("bookaccount"))
        return makeBookAccount(args);
    if (command == QLatin1String("upgrade"))
        return upgrade(args);
    if (command == QLatin1String("exchange"))
        return setExchangeServer(args);
    if (command == QLatin1String("workstation"))
        return prepareWorkstation(args);
    if (command == QLatin1String("today"))
        return bringToToday(args);
    if (command == QLatin1String("locallog"))
        return createLocalLog(args);
    if (command == QLatin1String("house"))
        return manageHouses(args);
    if (command == QLatin1String("user"))
        return manageUsers(args);
    args.showHelp(2);
}
