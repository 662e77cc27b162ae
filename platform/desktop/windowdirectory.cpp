#include "platform/desktop/windowdirectory.h"

#include "platform/processes/runtimefolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace desktop {

namespace {

// A raise has no answer to wait for beyond the peer's acknowledgement.
constexpr int kRaiseTimeoutMs = 1500;
constexpr int kRetryMs = 50;

WindowDirectory::Stand &stand()
{
    static WindowDirectory::Stand instance;
    return instance;
}

QString entryPrefix(const QString &program)
{
    return QStringLiteral("dud2-windows-%1-").arg(program.toLower());
}

bool processExists(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The process number at the end of an entry's name; 0 when there is none.
qint64 pidOfEntry(const QString &name)
{
    bool isNumber = false;
    const qint64 pid = name.mid(name.lastIndexOf(QLatin1Char('-')) + 1).toLongLong(&isNumber);
    return isNumber ? pid : 0;
}

// Entries of processes that ended without closing their socket (killed, crashed). Earlier
// versions kept theirs in the shared temporary folder, with the user's number in the name;
// this user's stale ones there go as well.
void removeStaleEntries(const QString &program, const QString &folder)
{
    const QString prefix = entryPrefix(program);
    for (const QString &name : QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files)) {
        const qint64 pid = pidOfEntry(name);
        if (pid > 0 && !processExists(pid))
            QFile::remove(QDir(folder).filePath(name));
    }
    const QString oldPrefix = prefix + QString::number(::getuid()) + QLatin1Char('-');
    const QDir temp(QDir::tempPath());
    for (const QFileInfo &entry : temp.entryInfoList({oldPrefix + QLatin1Char('*')}, QDir::System | QDir::Files)) {
        const qint64 pid = pidOfEntry(entry.fileName());
        if (entry.ownerId() == ::getuid() && pid > 0 && !processExists(pid))
            QFile::remove(entry.filePath());
    }
}

QList<QWidget *> visibleWindowsTitled(const QString &title)
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            windows << widget;
    }
    return windows;
}

std::function<QString(const QString &, qint64)> &displayStand()
{
    static std::function<QString(const QString &, qint64)> instance;
    return instance;
}

const QString kWhereVerb = QStringLiteral("WHERE");

// One request: the verb, then the titles, tab-separated, on one line. The answer is the titles
// found, tab-separated, on one line (an empty line when none): any answer means "alive". WHERE
// is answered with the display this program shows its windows on.
QString answer(const QString &request)
{
    QStringList parts = request.split(QLatin1Char('\t'));
    const QString verb = parts.takeFirst();
    if (verb == kWhereVerb)
        return WindowDirectory::ownDisplay();
    QStringList found;
    for (const QString &title : parts) {
        const QList<QWidget *> windows = visibleWindowsTitled(title);
        if (windows.isEmpty())
            continue;
        found << title;
        if (verb == QLatin1String("RAISE")) {
            for (QWidget *window : windows) {
                window->raise();
                window->activateWindow();
            }
        }
    }
    return found.join(QLatin1Char('\t'));
}

// Connects to the entry, trying again while it is not there yet (a program that is still
// starting) until the deadline.
bool connectBefore(QLocalSocket &socket, const QString &path, const QDeadlineTimer &deadline)
{
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            return true;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ulong(qMin<qint64>(kRetryMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

std::optional<QStringList> request(const QString &path, const QString &verb, const QStringList &titles,
                                   const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    if (!connectBefore(socket, path, deadline))
        return std::nullopt;
    socket.write((QStringList{verb} + titles).join(QLatin1Char('\t')).toUtf8() + '\n');
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
        reply += socket.readAll();
    if (!reply.contains('\n'))
        return std::nullopt;
    const QString line = QString::fromUtf8(reply.left(reply.indexOf('\n')));
    return line.isEmpty() ? QStringList() : line.split(QLatin1Char('\t'));
}

} // namespace

QString WindowDirectory::entryPath(const QString &program, qint64 pid)
{
    const QString folder = processes::userRuntimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(entryPrefix(program) + QString::number(pid));
}

void WindowDirectory::publish(const QString &program)
{
    static QPointer<QLocalServer> server;
    const QString path = entryPath(program, QCoreApplication::applicationPid());
    // Published once; again only where the runtime folder has changed since.
    if (server && server->fullServerName() == path)
        return;
    delete server;
    if (path.isEmpty())
        return; // no folder of the user's own: nobody can find this process, nothing leaks
    removeStaleEntries(program, QFileInfo(path).path());
    server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // left by an ended process of the same number
    if (!server->listen(path))
        return;
    QObject::connect(server.data(), &QLocalServer::newConnection, server.data(), [] {
        while (QLocalSocket *client = server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                while (client->canReadLine()) {
                    const QString line = QString::fromUtf8(client->readLine()).trimmed();
                    client->write(answer(line).toUtf8() + '\n');
                }
                client->flush();
            });
        }
    });
}

std::optional<QStringList> WindowDirectory::ask(const QString &program, qint64 pid, const QStringList &titles,
                                                QDeadlineTimer deadline)
{
    if (pid == QCoreApplication::applicationPid())
        return std::nullopt;
    if (stand().ask)
        return stand().ask(program, pid, titles);
    const QString path = entryPath(program, pid);
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> found = request(path, QStringLiteral("FIND"), titles, deadline);
    if (!found)
        return std::nullopt;
    QStringList ordered;
    for (const QString &title : titles) {
        if (found->contains(title))
            ordered << title;
    }
    return ordered;
}

std::optional<QString> WindowDirectory::displayOf(const QString &program, qint64 pid, QDeadlineTimer deadline)
{
    if (pid == QCoreApplication::applicationPid())
        return std::nullopt;
    if (displayStand())
        return displayStand()(program, pid);
    if (stand().ask)
        return ownDisplay();
    const QString path = entryPath(program, pid);
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> where = request(path, kWhereVerb, {}, deadline);
    if (!where)
        return std::nullopt;
    return where->join(QLatin1Char('\t'));
}

QString WindowDirectory::ownDisplay()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb"))
        display = qEnvironmentVariable("DISPLAY");
    else if (platform.startsWith(QLatin1String("wayland")))
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (display.isEmpty())
        return platform;
    // ":1" and ":1.0" name the same screen.
    if (display.endsWith(QLatin1String(".0")) && display.lastIndexOf(QLatin1Char(':')) >= 0 &&
        display.lastIndexOf(QLatin1Char('.')) > display.lastIndexOf(QLatin1Char(':')))
        display.chop(2);
    return display;
}

void WindowDirectory::bringToFront(const QString &program, qint64 pid, const QStringList &titles)
{
    if (stand().bringToFront) {
        stand().bringToFront(program, pid, titles);
        return;
    }
    const QString path = entryPath(program, pid);
    if (path.isEmpty() || pid == QCoreApplication::applicationPid())
        return;
    for (const QString &title : titles)
        request(path, QStringLiteral("RAISE"), {title}, QDeadlineTimer(kRaiseTimeoutMs));
}

void WindowDirectory::setStand(Stand newStand)
{
    stand() = std::move(newStand);
}

void WindowDirectory::setDisplayStand(std::function<QString(const QString &program, qint64 pid)> display)
{
    displayStand() = std::move(display);
}

} // namespace desktop
