// dud2-dbtool: writes an installation's settings file and creates the exchange database it names.
//
//   dud2-dbtool settings --file FILE (--sqlite PATH | --postgres HOST:PORT/DATABASE) [--program-folder DIR]
//   dud2-dbtool create --settings FILE [--demo [--day YYYY-MM-DD]] [--replace] [--admin-user NAME]
//   dud2-dbtool today --settings FILE [--admin-user NAME]
//   dud2-dbtool locallog --settings FILE
//
// today brings a demo database made on an earlier day to the server's day: it makes the
// demonstration's data of the day (orders, sessions, auctions, operations, previous offers) for
// that day, once; what earlier days hold stays as it is.
//
// On PostgreSQL, create connects as the administrative role (default "postgres"; its password
// from the environment variable DUD2_ADMIN_PASSWORD) and makes the two accounts of the terminal,
// and the exchange simulator's book account when the settings file names one ([ExchangeBook]).

#include "core/locallog.h"
#include "exchange/booksettings.h"
#include "exchange/schemainstaller.h"
#include "platform/config/installationsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

constexpr const char *kAlias = "KORD_CONT";
constexpr const char *kOwnerAlias = "DUD2_OWNER";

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

int writeSettings(const QCommandLineParser &args)
{
    const QString path = args.value(QStringLiteral("file"));
    if (path.isEmpty()) {
        err() << "settings: --file is required\n";
        return 2;
    }
    if (QFileInfo::exists(path)) {
        err() << "settings: " << path << " exists already; it is left as it is\n";
        return 0;
    }
    QString dataSource;
    if (args.isSet(QStringLiteral("sqlite"))) {
        dataSource = QStringLiteral("%1\\Backend=sqlite\n%1\\Path=%2")
                         .arg(QString::fromLatin1(kAlias), args.value(QStringLiteral("sqlite")));
    } else if (args.isSet(QStringLiteral("postgres"))) {
        const QString target = args.value(QStringLiteral("postgres")); // HOST:PORT/DATABASE
        const QString hostPort = target.section(u'/', 0, 0);
        dataSource =
            QStringLiteral("%1\\Backend=postgres\n%1\\Host=%2\n%1\\Port=%3\n%1\\Database=%4")
                .arg(QString::fromLatin1(kAlias), hostPort.section(u':', 0, 0),
                     hostPort.section(u':', 1, 1).isEmpty() ? QStringLiteral("5432") : hostPort.section(u':', 1, 1),
                     target.section(u'/', 1));
    } else {
        err() << "settings: give --sqlite PATH or --postgres HOST:PORT/DATABASE\n";
        return 2;
    }
    QString text = exchange::settingsTemplate();
    text.replace(QLatin1String("@DATASOURCE@"), dataSource);
    text.replace(QLatin1String("@BOOTSTRAP_PASSWORD@"), randomSecret(16));
    text.replace(QLatin1String("@BOOK_PASSWORD@"), randomSecret(16));
    text.replace(QLatin1String("@SCRAMBLER_KEY@"), QString::number(QRandomGenerator::system()->bounded(1, 9973)));
    text.replace(QLatin1String("@PROGRAM_FOLDER@"),
                 optionOr(args, QStringLiteral("program-folder"), QStringLiteral(".")));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        err() << "settings: cannot write " << path << "\n";
        return 1;
    }
    file.write(text.toUtf8());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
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

void createDatabase(const config::InstallationSettings &settings, const config::DataSource &source,
                    const QCommandLineParser &args, const QDate &demoDay)
{
    const bool replace = args.isSet(QStringLiteral("replace"));
    config::InstallationSettings working = settings;
    const QString ownerUser = optionOr(args, QStringLiteral("admin-user"), QStringLiteral("postgres"));
    const QString ownerPassword = qEnvironmentVariable("DUD2_ADMIN_PASSWORD");

    if (source.backend == config::Backend::Sqlite) {
        if (replace)
            QFile::remove(source.path);
        QDir().mkpath(QFileInfo(source.path).absolutePath());
        QFile file(source.path);
        if (!file.open(QIODevice::WriteOnly))
            throw db::DbError(db::ErrorNumber::LostDatabase, QStringLiteral("Cannot create %1").arg(source.path));
        file.close();
        working.setDataSource(QString::fromLatin1(kOwnerAlias), source);
    } else {
        config::DataSource server = source;
        server.database = QStringLiteral("postgres");
        working.setDataSource(QString::fromLatin1(kOwnerAlias), server);
        config::InstallationSettings::setCurrent(working);
        db::Connection maintenance;
        maintenance.open(QString::fromLatin1(kOwnerAlias), ownerUser, ownerPassword);
        if (replace)
            maintenance.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(source.database));
        maintenance.execute(QStringLiteral("CREATE DATABASE \"%1\"").arg(source.database));
        maintenance.close();
        working.setDataSource(QString::fromLatin1(kOwnerAlias), source);
    }
    config::InstallationSettings::setCurrent(working);

    db::Connection owner;
    owner.open(QString::fromLatin1(kOwnerAlias), ownerUser, ownerPassword);
    exchange::installSchema(owner);
    const exchange::BookAccount book = exchange::bookAccountFrom(settings.filePath);
    const exchange::Accounts accounts{settings.bootstrapUser,
                                      settings.bootstrapPassword,
                                      settings.databaseAccount,
                                      randomSecret(16),
                                      book.isValid() ? book.account : QString(),
                                      book.password};
    exchange::ensureAccounts(owner, accounts);
    exchange::grantAccounts(owner, source.database, accounts);
    const QString accountPassword = accounts.databasePassword;
    exchange::storeDatabasePassword(owner, accountPassword, settings.scramblerKey, QDate::currentDate());
    if (args.isSet(QStringLiteral("demo")))
        installDemoDataFor(owner, demoDay);
}

bool isValidDatabaseName(const QString &name)
{
    return !name.isEmpty() &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

int create(const QCommandLineParser &args)
{
    const QString path = args.value(QStringLiteral("settings"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        err() << "create: --settings must name an existing settings file\n";
        return 2;
    }
    const config::InstallationSettings settings = config::InstallationSettings::fromFile(path);
    const config::DataSource source = settings.dataSource(QString::fromLatin1(kAlias));
    if (!source.isValid()) {
        err() << "create: the settings file has no data source " << kAlias << "\n";
        return 2;
    }
    if (source.backend == config::Backend::Postgres && !isValidDatabaseName(source.database)) {
        err() << "create: not a valid database name: " << source.database << "\n";
        return 2;
    }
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
    try {
        createDatabase(settings, source, args, demoDay);
    } catch (const db::DbError &error) {
        err() << "create: " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    QTextStream(stdout) << "created " << (source.backend == config::Backend::Sqlite ? source.path : source.database)
                        << (args.isSet(QStringLiteral("demo")) ? " with the demo data\n" : "\n");
    return 0;
}

int bringToToday(const QCommandLineParser &args)
{
    const QString path = args.value(QStringLiteral("settings"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        err() << "today: --settings must name an existing settings file\n";
        return 2;
    }
    const config::InstallationSettings settings = config::InstallationSettings::fromFile(path);
    const config::DataSource source = settings.dataSource(QString::fromLatin1(kAlias));
    if (!source.isValid()) {
        err() << "today: the settings file has no data source " << kAlias << "\n";
        return 2;
    }
    if (source.backend == config::Backend::Sqlite && !QFileInfo::exists(source.path)) {
        err() << "today: " << source.path << " does not exist\n";
        return 1;
    }
    config::InstallationSettings working = settings;
    working.setDataSource(QString::fromLatin1(kOwnerAlias), source);
    config::InstallationSettings::setCurrent(working);
    try {
        db::Connection owner;
        owner.open(QString::fromLatin1(kOwnerAlias),
                   optionOr(args, QStringLiteral("admin-user"), QStringLiteral("postgres")),
                   qEnvironmentVariable("DUD2_ADMIN_PASSWORD"));
        const bool made = exchange::bringDemoToToday(owner);
        const QString day = db::Recordset::toDateTime(owner.scalar(QStringLiteral("SELECT fqx_hoy() FROM dual")))
                                .date()
                                .toString(Qt::ISODate);
        QTextStream(stdout) << (made ? "made the demo data of " : "the demo data of ") << day
                            << (made ? "\n" : " is there already\n");
    } catch (const db::DbError &error) {
        err() << "today: " << error.description() << " (" << error.number() << ")\n";
        return 1;
    }
    return 0;
}

// The terminal never creates its local log file: the installation does, empty, in the program
// folder and with the settings' password.
int createLocalLog(const QCommandLineParser &args)
{
    const QString path = args.value(QStringLiteral("settings"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        err() << "locallog: --settings must name an existing settings file\n";
        return 2;
    }
    const config::InstallationSettings settings = config::InstallationSettings::fromFile(path);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dud2-dbtool"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Creates the settings and the database of a DUD2 installation."));
    args.addHelpOption();
    args.addPositionalArgument(QStringLiteral("command"), QStringLiteral("settings | create | today | locallog"));
    args.addOptions({
        {QStringLiteral("file"), QStringLiteral("Settings file to write."), QStringLiteral("path")},
        {QStringLiteral("sqlite"), QStringLiteral("SQLite database file (relative to the settings file)."),
         QStringLiteral("path")},
        {QStringLiteral("postgres"), QStringLiteral("PostgreSQL database as HOST:PORT/DATABASE."),
         QStringLiteral("target")},
        {QStringLiteral("program-folder"), QStringLiteral("Program folder (relative to the settings file)."),
         QStringLiteral("path")},
        {QStringLiteral("settings"), QStringLiteral("Settings file of the installation."), QStringLiteral("path")},
        {QStringLiteral("demo"), QStringLiteral("Fill the new database with the demonstration data.")},
        {QStringLiteral("day"), QStringLiteral("The day the demonstration data is made for (default: the server's)."),
         QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("replace"), QStringLiteral("Replace a database that exists already.")},
        {QStringLiteral("admin-user"), QStringLiteral("PostgreSQL role that creates the database."),
         QStringLiteral("name")},
    });
    args.process(app);
    const QString command = args.positionalArguments().value(0);
    if (command == QLatin1String("settings"))
        return writeSettings(args);
    if (command == QLatin1String("create"))
        return create(args);
    if (command == QLatin1String("today"))
        return bringToToday(args);
    if (command == QLatin1String("locallog"))
        return createLocalLog(args);
    args.showHelp(2);
}
