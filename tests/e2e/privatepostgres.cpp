/*
 * Makes a throwaway PostgreSQL cluster in a temporary folder and runs its server as a child
 * process inside one host of a test network. start() and startStandby() both begin with
 * prepareFolders(), fill the data folder in their own way (initdb, or a copy of a running primary)
 * and end in run(), which launches the server and waits for its ready line. The server's output
 * gathers in m_log, where waitForLog() searches it. stop() ends the server and is also the
 * destructor's work.
 */
#include "tests/e2e/privatepostgres.h"

#include "tests/e2e/netns.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

namespace {

// PostgreSQL's initdb and postgres refuse to run as root, so the programs here are started as this
// account, which must also own the files they use.
const QString kSystemUser = QStringLiteral("postgres");

// The newest server of Debian's PostgreSQL packages.
QString serverPrograms()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric order puts 9.6 before 15; as plain text "9.6" would come last and pass for the
    // newest.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // From the newest back, passing over a version without its server: with only client programs
    // under 16 and a whole 15, the answer is 15's bin.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/postgres")))
            return bin;
    }
    return {};
}

// Gives the path to the user with exactly this mode. Changing the owner takes root's rights, and a
// failed chown leaves the mode as it was.
bool handTo(const QString &path, const passwd &user, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), user.pw_uid, user.pw_gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

// 24 characters of letters and digits without I, O, l, 0 and 1. They are all ASCII, so toLatin1()
// loses none of them when the password is written to a file.
QString secret()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString text;
    for (int i = 0; i < 24; ++i)
        text += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return text;
}

} // namespace

// The members are destroyed after this body, so the server ends while its folder still exists;
// QTemporaryDir then removes the cluster.
PrivatePostgres::~PrivatePostgres()
{
    stop();
}

QString PrivatePostgres::unavailableReason()
{
    if (serverPrograms().isEmpty())
        return QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql");
    if (!::getpwnam(qPrintable(kSystemUser)))
        return QStringLiteral("no system user %1").arg(kSystemUser);
    return {};
}

// Beside the data folder, not in it: that one is 0700, closed to everyone but the server's user,
// while this one is 0755.
QString PrivatePostgres::socketFolder() const
{
    return m_folder.filePath(QStringLiteral("socket"));
}

QString PrivatePostgres::dataFolder() const
{
    return m_folder.filePath(QStringLiteral("data"));
}

// The cluster's folders, empty, for the server's user, and a password for its administrator.
bool PrivatePostgres::prepareFolders(QString *error)
{
    // getpwnam() answers with static storage that a later call may overwrite, so the entry is used
    // at once and looked up again in start() rather than kept.
    const passwd *user = ::getpwnam(qPrintable(kSystemUser));
    if (serverPrograms().isEmpty() || !user || !m_folder.isValid()) {
        *error = QStringLiteral("cannot make a cluster: %1").arg(unavailableReason());
        return false;
    }
    // The server's user walks into the folder and owns what is inside.
    if (!QDir().mkpath(dataFolder()) || !QDir().mkpath(socketFolder()) ||
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0711) != 0 || !handTo(dataFolder(), *user, 0700) ||
        !handTo(socketFolder(), *user, 0755)) {
        *error = QStringLiteral("cannot prepare %1 for %2").arg(m_folder.path(), kSystemUser);
        return false;
    }
    // QTemporaryDir makes its folder for the owner alone; with 0711 the server's user can pass
    // through it to the two folders inside, but not list it.
    return true;
}

// The deadline starts before the first step and is shared by all: with 60000 ms given and 20000
// spent up to the end of initdb, the server has 40000 left to come up.
bool PrivatePostgres::start(const TestNetwork &network, const QString &host, int timeoutMs, QString *error)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (!prepareFolders(error))
        return false;
    const QString bin = serverPrograms();
    const passwd *user = ::getpwnam(qPrintable(kSystemUser));
    const QString data = dataFolder();
    const QString passwordFile = m_folder.filePath(QStringLiteral("password"));
    m_password = secret();
    QFile password(passwordFile);
    if (!password.open(QIODevice::WriteOnly) || password.write(m_password.toLatin1() + '\n') < 0) {
        *error = QStringLiteral("cannot prepare %1").arg(m_folder.path());
        return false;
    }
    // Closing writes out what QFile still buffers; initdb is another process and could otherwise
    // find the file empty.
    password.close();
    // initdb runs as the server's user and has to read the file; with 0600 no other ordinary user
    // can.
    if (!handTo(passwordFile, *user, 0600)) {
        *error = QStringLiteral("cannot hand %1 to %2").arg(passwordFile, kSystemUser);
        return false;
    }

    QProcess initdb;
    TestNetwork::endsWithTheTest(initdb);
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    initdb.start(QStringLiteral("runuser"),
                 {QStringLiteral("-u"), kSystemUser, QStringLiteral("--"), bin + QStringLiteral("/initdb"),
                  QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth=scram-sha-256"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")});
    // remainingTime() is 0 once the deadline has passed, hence the floor of 1 ms. The exit code
    // means something only after a normal exit, so that is asked first.
    const bool made = initdb.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))) &&
                      initdb.exitStatus() == QProcess::NormalExit && initdb.exitCode() == 0;
    // Removed whether initdb succeeded or not; from here on the password is kept in m_password.
    QFile::remove(passwordFile);
    if (!made) {
        *error = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll());
        return false;
    }
    // Password sign-on, and replication, from the socket and from the test's network, from
    // nowhere else.
    const QString network24 = network.address(host).section(u'.', 0, 2) + QStringLiteral(".0/24");
    QFile hba(data + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        hba.write(QStringLiteral("local all all scram-sha-256\nhost all all %1 scram-sha-256\n"
                                 "host replication all %1 scram-sha-256\n")
                      .arg(network24)
                      .toLatin1()) < 0) {
        *error = QStringLiteral("cannot write pg_hba.conf");
        return false;
    }
    // The rules have to be on disk before run() starts the server, which reads them as it comes
    // up.
    hba.close();
    return run(network, host, deadline, error);
}

bool PrivatePostgres::startStandby(const PrivatePostgres &primary, const TestNetwork &network, const QString &host,
                                   int timeoutMs, QString *error)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (!prepareFolders(error))
        return false;
    // The copy brings the primary's roles and their passwords along, so the standby's
    // administrator signs on with the primary's password.
    m_password = primary.m_password;
    // The base backup as the standby's host takes it over the network, with the primary's
    // connection for its recovery written into the copy (-R).
    QProcess backup;
    TestNetwork::endsWithTheTest(backup);
    backup.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libpq takes the password from this variable, so pg_basebackup has no need to ask for it.
    environment.insert(QStringLiteral("PGPASSWORD"), m_password);
    backup.setProcessEnvironment(environment);
    // Run inside the standby's host, since the primary's address exists only on the test network.
    // "-X stream" fetches the write-ahead log while the files are copied, so the copy is complete
    // in itself; "-c fast" asks the primary for its checkpoint at once instead of a spread-out
    // one.
    network.start(backup, host, QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=") + kSystemUser, QStringLiteral("--regid=") + kSystemUser,
                   QStringLiteral("--init-groups"), serverPrograms() + QStringLiteral("/pg_basebackup"),
                   QStringLiteral("-h"), primary.address(), QStringLiteral("-p"), QString::number(port()),
                   QStringLiteral("-U"), primary.adminUser(), QStringLiteral("-D"), dataFolder(), QStringLiteral("-R"),
                   QStringLiteral("-X"), QStringLiteral("stream"), QStringLiteral("-c"), QStringLiteral("fast")});
    const bool copied = backup.waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))) &&
                        backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0;
    if (!copied) {
        *error = QStringLiteral("pg_basebackup failed: ") + QString::fromLocal8Bit(backup.readAll());
        return false;
    }
    // The copied data folder holds the primary's pg_hba.conf too, so the standby admits the same
    // connections without a file written here.
    return run(network, host, deadline, error);
}

// The server runs in the foreground as the test's child: setpriv gives it the postgres user and
// asks for a fast shutdown (SIGINT) when the test ends, however it ends. A primary is ready to
// accept connections, a hot standby read-only ones.
bool PrivatePostgres::run(const TestNetwork &network, const QString &host, const QDeadlineTimer &deadline,
                          QString *error)
{
    m_address = network.address(host);
    TestNetwork::endsWithTheTest(m_server);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // Settings on the command line win over those in the data folder, so a copied cluster still
    // listens on its own host's address. With logging_collector off the log stays on the error
    // output, where waitForLog() reads it. fsync is off for speed: the cluster need not survive a
    // crash of the machine.
    network.start(m_server, host, QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=") + kSystemUser, QStringLiteral("--regid=") + kSystemUser,
                   QStringLiteral("--init-groups"), QStringLiteral("--pdeathsig=INT"),
                   serverPrograms() + QStringLiteral("/postgres"), QStringLiteral("-D"), dataFolder(),
                   QStringLiteral("-c"), QStringLiteral("listen_addresses=") + m_address, QStringLiteral("-c"),
                   QStringLiteral("port=%1").arg(port()), QStringLiteral("-c"),
                   QStringLiteral("unix_socket_directories=") + socketFolder(), QStringLiteral("-c"),
                   QStringLiteral("fsync=off"), QStringLiteral("-c"), QStringLiteral("logging_collector=off")});
    // The text stops where the two ready lines part, so it matches both "accept connections" and
    // "accept read-only connections".
    if (!waitForLog("database system is ready to accept", int(qMax<qint64>(1, deadline.remainingTime())))) {
        *error = QStringLiteral("the server did not come up: ") + QString::fromLocal8Bit(m_log);
        stop();
        return false;
    }
    return true;
}

// m_log is never emptied, so a line logged before the call counts: after a promotion, "database
// system is ready to accept" is found at once from the standby's own start. Wait for a text that
// only the new event logs.
bool PrivatePostgres::waitForLog(const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The output is read and searched before the state is looked at, so the last words of a server
    // that has just ended still count.
    for (m_log += m_server.readAll(); !m_log.contains(text); m_log += m_server.readAll()) {
        if (m_server.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // Waits in slices of at most a second so that state and deadline are looked at again: 2500
        // ms without output pass as 1000, 1000 and 500.
        m_server.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
    }
    return true;
}

// With -W pg_ctl returns once it has asked for the promotion, so true does not mean that the
// server takes writes yet; waitForLog() can wait for that. The 60 seconds bound pg_ctl alone.
bool PrivatePostgres::promote(QString *error)
{
    QProcess promotion;
    TestNetwork::endsWithTheTest(promotion);
    promotion.setProcessChannelMode(QProcess::MergedChannels);
    promotion.start(QStringLiteral("runuser"), {QStringLiteral("-u"), kSystemUser, QStringLiteral("--"),
                                                serverPrograms() + QStringLiteral("/pg_ctl"), QStringLiteral("promote"),
                                                QStringLiteral("-D"), dataFolder(), QStringLiteral("-W")});
    if (promotion.waitForFinished(60000) && promotion.exitStatus() == QProcess::NormalExit && promotion.exitCode() == 0)
        return true;
    *error = QStringLiteral("pg_ctl promote failed: ") + QString::fromLocal8Bit(promotion.readAll());
    return false;
}

// Can be called again, or without a start: it returns at once when no server runs. `ip netns exec`
// and setpriv each replace themselves with the program they run, so the child's process id is the
// server's own and the signal reaches it directly.
void PrivatePostgres::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_server.processId()), SIGINT); // a fast shutdown: the clients are told
    if (!m_server.waitForFinished(30000)) {
        // A server that has not shut down after 30 seconds is killed; its data go with the
        // temporary folder anyway.
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

} // namespace e2e
