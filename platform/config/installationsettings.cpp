/*
 * Reads one installation's INI file into a settings object and writes such an object back. The
 * process-wide settings are loaded on first use, from the path that the environment variable or
 * the program's layout gives, and stay in memory until they are replaced. Data sources are kept
 * under upper-case aliases, so lookups ignore case. Relative paths are resolved against the
 * settings file's folder while reading, so they do not shift with the working directory.
 */
#include "platform/config/installationsettings.h"

#include "platform/config/programlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace config {

namespace {

namespace Key {
const QString dataSources = QStringLiteral("DataSources");
const QString backend = QStringLiteral("Backend");
const QString path = QStringLiteral("Path");
const QString host = QStringLiteral("Host");
const QString port = QStringLiteral("Port");
const QString database = QStringLiteral("Database");
const QString bootstrapUser = QStringLiteral("Bootstrap/User");
const QString bootstrapPassword = QStringLiteral("Bootstrap/Password");
const QString databaseAccount = QStringLiteral("Database/Account");
const QString scramblerKey = QStringLiteral("Database/ScramblerKey");
const QString localLogPassword = QStringLiteral("LocalLog/Password");
const QString programFolder = QStringLiteral("Program/Folder");
const QString messagingTimeout = QStringLiteral("Messaging/TimeoutSeconds");
const QString failoverWait = QStringLiteral("Database/FailoverWaitSeconds");
} // namespace Key

InstallationSettings &currentSettings()
{
    // Initialised once, at the first call: a later change to the environment variable or the file
    // does not reach this object.
    static InstallationSettings settings = InstallationSettings::fromFile(InstallationSettings::defaultFilePath());
    return settings;
}

// A value that may list several items: "a,b" without quotes is read by QSettings as a list,
// "a,b" in quotes as one text; either gives the items, and a value of one item gives one.
QStringList listed(const QVariant &value)
{
    const QStringList parts =
        value.metaType().id() == QMetaType::QStringList ? value.toStringList() : value.toString().split(u',');
    // Blank items are dropped: "a, ,b" gives a and b, and a missing value gives an empty list.
    QStringList items;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            items << part.trimmed();
    }
    return items;
}

// A port that is no number is kept as 0, so that libpq names the fault when it is used.
QList<int> portsFrom(const QVariant &value)
{
    QList<int> ports;
    for (const QString &item : listed(value))
        ports << item.toInt();
    // No item at all, as with a missing key, means PostgreSQL's usual port; "5433,x" gives 5433
    // and 0.
    return ports.isEmpty() ? QList<int>{5432} : ports;
}

QString resolvedAgainst(const QString &baseFolder, const QString &path)
{
    // An empty path stays empty: resolving it would give the base folder, and isValid() would then
    // accept a SQLite source that names no file.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // With the base folder /srv/app, ../data/x.db becomes /srv/data/x.db.
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

} // namespace

QString InstallationSettings::defaultFilePath()
{
    const QString fromEnvironment = qEnvironmentVariable(kEnvironmentVariable);
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return ProgramLayout::ofRunningProgram().settingsFile(QString::fromLatin1(kFileName));
}

// A missing file is no error here: the result then has no data sources and holds the default
// values.
InstallationSettings InstallationSettings::fromFile(const QString &path)
{
    InstallationSettings result;
    result.filePath = path;
    const QString baseFolder = QFileInfo(path).absolutePath();
    QSettings file(path, QSettings::IniFormat);

    file.beginGroup(Key::dataSources);
    for (const QString &alias : file.childGroups()) {
        // Keys are relative to the open groups, so Backend is read from DataSources/MAIN/Backend
        // for the alias MAIN. Both groups must be closed before the full keys further down are
        // read.
        file.beginGroup(alias);
        DataSource source;
        // Only "postgres", in upper or lower case, selects PostgreSQL; a missing or different
        // value gives SQLite.
        source.backend =
            file.value(Key::backend).toString().compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
                ? Backend::Postgres
                : Backend::Sqlite;
        source.path = resolvedAgainst(baseFolder, file.value(Key::path).toString());
        source.hosts = listed(file.value(Key::host));
        source.ports = portsFrom(file.value(Key::port));
        source.database = file.value(Key::database).toString();
        result.m_sources.insert(alias.toUpper(), source);
        file.endGroup();
    }
    file.endGroup();

    result.bootstrapUser = file.value(Key::bootstrapUser).toString();
    result.bootstrapPassword = file.value(Key::bootstrapPassword).toString();
    const QString account = file.value(Key::databaseAccount).toString();
    // An empty account in the file also leaves the built-in name in place; a default passed to
    // value() would cover only a missing key.
    if (!account.isEmpty())
        result.databaseAccount = account;
    result.scramblerKey = file.value(Key::scramblerKey, 0).toInt();
    result.localLogPassword =
        file.value(Key::localLogPassword, QString::fromLatin1(kDefaultLocalLogPassword)).toString();
    // Without the key, the settings file's own folder becomes the program folder.
    result.programFolder = resolvedAgainst(baseFolder, file.value(Key::programFolder, QStringLiteral(".")).toString());
    result.messagingTimeoutSeconds = file.value(Key::messagingTimeout, 30).toInt();
    result.failoverWaitSeconds = file.value(Key::failoverWait, 30).toInt();
    return result;
}

void InstallationSettings::save(const QString &path) const
{
    QSettings file(path, QSettings::IniFormat);
    // Removes the keys already in the file, so data sources no longer in the map do not survive;
    // entries this class does not write are lost too.
    file.clear();
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
        file.beginGroup(Key::dataSources + QLatin1Char('/') + it.key());
        const DataSource &source = it.value();
        // Only the fields of the chosen backend are written, so a path set on a PostgreSQL source
        // does not come back on reading.
        if (source.backend == Backend::Postgres) {
            file.setValue(Key::backend, QStringLiteral("postgres"));
            // Written as one text, which QSettings quotes when it contains commas; listed() splits
            // it again on reading.
            file.setValue(Key::host, source.hostList());
            file.setValue(Key::port, source.portList());
            file.setValue(Key::database, source.database);
        } else {
            file.setValue(Key::backend, QStringLiteral("sqlite"));
            file.setValue(Key::path, source.path);
        }
        file.endGroup();
    }
    file.setValue(Key::bootstrapUser, bootstrapUser);
    file.setValue(Key::bootstrapPassword, bootstrapPassword);
    file.setValue(Key::databaseAccount, databaseAccount);
    file.setValue(Key::scramblerKey, scramblerKey);
    file.setValue(Key::localLogPassword, localLogPassword);
    // fromFile() has made a relative folder absolute, so a copy saved elsewhere still names the
    // original folder.
    file.setValue(Key::programFolder, programFolder);
    file.setValue(Key::messagingTimeout, messagingTimeoutSeconds);
    file.setValue(Key::failoverWait, failoverWaitSeconds);
    file.sync();
}

const InstallationSettings &InstallationSettings::current()
{
    return currentSettings();
}

void InstallationSettings::setCurrent(const InstallationSettings &settings)
{
    // Assigns into the one shared object, so references handed out by current() stay valid and
    // show the new values.
    currentSettings() = settings;
}

QString DataSource::portList() const
{
    QStringList texts;
    for (const int port : ports)
        texts << QString::number(port);
    return texts.join(u',');
}

DataSource InstallationSettings::dataSource(const QString &alias) const
{
    // An unknown alias gives a default DataSource, SQLite with an empty path, for which isValid()
    // is false.
    return m_sources.value(alias.toUpper());
}

void InstallationSettings::setDataSource(const QString &alias, const DataSource &source)
{
    m_sources.insert(alias.toUpper(), source);
}

} // namespace config
