#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace config {

enum class Backend { Sqlite, Postgres };

// Where one data-source alias leads: a database file, or a PostgreSQL database. A PostgreSQL
// database may be served by several servers, a primary and its standbys: they are tried in their
// order, as libpq tries a list of hosts, for the one that takes writes.
struct DataSource {
    Backend backend = Backend::Sqlite;
    QString path;           // SQLite: the database file, absolute
    QStringList hosts;      // PostgreSQL: none for the local socket
    QList<int> ports{5432}; // one port for every host, or one port each
    QString database;
    // The lists as libpq takes them, and as the settings file writes them: separated by commas.
    QString hostList() const { return hosts.join(u','); }
    QString portList() const;
    bool isValid() const { return backend == Backend::Sqlite ? !path.isEmpty() : !database.isEmpty(); }
};

// The settings of one installation of the terminal and the monitor: one INI file, beside the
// program, named by DUD2_SETTINGS, or, for an installed program without one beside it, the
// installation's (ProgramLayout). Nothing secret has a built-in value here: the file that the
// database tool writes holds the defaults.
class InstallationSettings {
public:
    static constexpr const char *kEnvironmentVariable = "DUD2_SETTINGS";
    static constexpr const char *kFileName = "dud2.ini";
    // The account the terminal works with where the file names none (an account name, no secret).
    static constexpr const char *kDefaultDatabaseAccount = "englclqiov";
    // The local log file's password of a settings file that names none (one written before each
    // installation got a password of its own): the files made then were made with it.
    static constexpr const char *kDefaultLocalLogPassword = "kelmaz5318";

    InstallationSettings() = default;
    static InstallationSettings fromFile(const QString &filePath);

    // The settings in force for this process: the file named by DUD2_SETTINGS, else the one
    // beside the program, else the installation's. Tests replace them with setCurrent().
    static const InstallationSettings &current();
    static void setCurrent(const InstallationSettings &settings);
    static QString defaultFilePath();

    void save(const QString &filePath) const;

    DataSource dataSource(const QString &alias) const;
    void setDataSource(const QString &alias, const DataSource &source);

    QString filePath;      // the file these came from, empty when built in memory
    QString bootstrapUser; // the account that may only read the database account's password
    QString bootstrapPassword;
    QString databaseAccount = QString::fromLatin1(kDefaultDatabaseAccount); // every other connection uses it
    QString localLogPassword;                                               // the password of log.kav
    int scramblerKey = 0;  // key of the database account's stored password
    QString programFolder; // log.kav, tmp.kav and the help folder live here
    int messagingTimeoutSeconds = 30;
    // How long a connection waits for a standby's promotion when the primary has gone (0: not at all).
    int failoverWaitSeconds = 30;

private:
    QMap<QString, DataSource> m_sources; // by upper-case alias
};

} // namespace config
