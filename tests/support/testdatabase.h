#pragma once

#include "exchange/schemainstaller.h"
#include "platform/config/installationsettings.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace testing {

// A fresh exchange database for one test, on the backend the run was started for
// (DUD2_TEST_BACKEND = sqlite, the default, or postgres with DUD2_TEST_PG_HOST, _PORT, _USER,
// _PASSWORD naming a server role that may create databases and roles).
// It becomes the data source KORD_CONT of the settings in force, with the accounts below;
// the program folder is a temporary folder of its own. On PostgreSQL the roles are the test's
// own, named from its database as an installation's are (the schema belongs to its owner role),
// and go with the database; a database account the test names keeps that name. On SQLite the
// database account is the installation's default unless another is named.
class TestDatabase {
public:
    static constexpr const char *kAlias = "KORD_CONT";
    static constexpr const char *kOwnerAlias = "TEST_OWNER";
    static constexpr int kScramblerKey = 4711;

    explicit TestDatabase(bool withDemoData = false, const QString &databaseAccount = QString::fromLatin1(
                                                         config::InstallationSettings::kDefaultDatabaseAccount));
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static config::Backend backend();
    static QString backendName();

    const exchange::Accounts &accounts() const { return m_accounts; }
    config::InstallationSettings settings() const { return m_settings; }
    QString programFolder() const { return m_folder.path(); }
    // Opens the connection as the terminal opens its own: the database account of the settings,
    // with its rights and nothing more (no session joined).
    void openAsTerminal(db::Connection &connection) const
    {
        connection.open(QString::fromLatin1(kAlias), m_accounts.databaseAccount, m_accounts.databasePassword);
    }

    // A connection with the owner's rights, for fixtures and for reading what the program wrote.
    db::Connection &owner() { return m_owner; }
    int exec(const QString &sql, const QVariantList &params = {}) { return m_owner.execute(sql, params); }
    db::Recordset query(const QString &sql, const QVariantList &params = {})
    {
        return m_owner.openRecordset(sql, params);
    }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return m_owner.scalar(sql, params); }

    // Writes the settings in force into a file, with the exchange book's account, for a program
    // the test starts (exchange-sim --book); the file's path.
    QString writeSettingsFile() const;

    // The server's clock shows this instant from now on, whatever the time of the run.
    void pinServerClock(const QDateTime &instant);

    // The data source leads nowhere from now on (new connections fail as with a lost database),
    // and back again.
    void makeUnreachable();
    void makeReachable();

private:
    config::DataSource m_source;
    config::InstallationSettings m_settings;
    exchange::Accounts m_accounts;
    QTemporaryDir m_folder;
    db::Connection m_owner;
    QString m_databaseName;
};

} // namespace testing
