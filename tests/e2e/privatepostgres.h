#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace e2e {

class TestNetwork;

// A PostgreSQL server of the test's own: a cluster made with initdb in a temporary folder, run
// by the postgres system user inside one host of a TestNetwork and listening on that host's
// address, where every host of the network may sign on with a password (scram-sha-256), and
// replicate it. The test itself reaches it through the socket in the cluster's folder. It ends
// with the test. A standby of it is a second one, copied from it by pg_basebackup on another host
// and following it by streaming replication until it is promoted.
class PrivatePostgres {
public:
    PrivatePostgres() = default;
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres &) = delete;
    PrivatePostgres &operator=(const PrivatePostgres &) = delete;

    // Why no server can be made here (no server programs, no postgres user), or empty.
    static QString unavailableReason();

    // Makes the cluster and starts the server; false with the reason.
    bool start(const TestNetwork &network, const QString &host, int timeoutMs, QString *error);
    // Copies the running primary onto the host and starts the copy as its hot standby.
    bool startStandby(const PrivatePostgres &primary, const TestNetwork &network, const QString &host, int timeoutMs,
                      QString *error);
    // Asks a standby to end its recovery and take writes (pg_ctl promote), without waiting.
    bool promote(QString *error);
    // Whether the server's log holds the text, or does within the time.
    bool waitForLog(const QByteArray &text, int timeoutMs);
    void stop();

    QString address() const { return m_address; }
    static constexpr int port() { return 5432; }
    // The folder of the server's socket, a host name for the test's own connections.
    QString socketFolder() const;
    QString adminUser() const { return QStringLiteral("postgres"); }
    QString adminPassword() const { return m_password; }

private:
    bool prepareFolders(QString *error);
    bool run(const TestNetwork &network, const QString &host, const QDeadlineTimer &deadline, QString *error);
    QString dataFolder() const;

    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_address;
    QString m_password;
    QByteArray m_log;
};

} // namespace e2e
