#include "platform/desktop/windowdirectory.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#include <unistd.h>

namespace desktop {

namespace {

constexpr int kAnswerTimeoutMs = 1500;

WindowDirectory::Stand &stand()
{
    static WindowDirectory::Stand instance;
    return instance;
}

QString prefixFor(const QString &program)
{
    return QStringLiteral("dud2-windows-%1-%2-").arg(program.toLower()).arg(::getuid());
}

QString ownName(const QString &program)
{
    return prefixFor(program) + QString::number(QCoreApplication::applicationPid());
}

// The local sockets of the program's other processes. Qt keeps a local server's socket file
// in the temporary folder under the server's name.
QStringList peerNames(const QString &program)
{
    const QString own = ownName(program);
    QStringList names;
    for (const QString &entry : QDir(QDir::tempPath()).entryList({prefixFor(program) + QLatin1Char('*')}, QDir::System)) {
        if (entry != own)
            names << entry;
    }
    return names;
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

// One request: the verb, then the titles, tab-separated, on one line. The answer of FIND is
// the titles found, one line; RAISE has none.
QString answer(const QString &request)
{
    QStringList parts = request.split(QLatin1Char('\t'));
    const QString verb = parts.takeFirst();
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

QStringList ask(const QString &peer, const QString &verb, const QStringList &titles)
{
    QLocalSocket socket;
    socket.connectToServer(peer);
    if (!socket.waitForConnected(kAnswerTimeoutMs)) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(peer);   // left behind by a program that ended
        return {};
    }
    socket.write((QStringList{verb} + titles).join(QLatin1Char('\t')).toUtf8() + '\n');
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(kAnswerTimeoutMs))
        reply += socket.readAll();
    if (!reply.contains('\n'))
        return {};
    const QString line = QString::fromUtf8(reply.left(reply.indexOf('\n')));
    return line.isEmpty() ? QStringList() : line.split(QLatin1Char('\t'));
}

} // namespace

void WindowDirectory::publish(const QString &program)
{
    static QPointer<QLocalServer> server;
    if (server)
        return;
    server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = ownName(program);
    QLocalServer::removeServer(name);   // a file left by an ended process of the same number
    if (!server->listen(name))
        return;
    QObject::connect(server.data(), &QLocalServer::newConnection, server.data(), [] {
        while (QLocalSocket *client = server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client] {
                if (!client->canReadLine())
                    return;
                const QString request = QString::fromUtf8(client->readLine()).trimmed();
                client->write(answer(request).toUtf8() + '\n');
                client->flush();
            });
        }
    });
}

QStringList WindowDirectory::findWindows(const QString &program, const QStringList &titles)
{
    if (stand().find)
        return stand().find(program, titles);
    QStringList found;
    for (const QString &peer : peerNames(program)) {
        for (const QString &title : ask(peer, QStringLiteral("FIND"), titles)) {
            if (!found.contains(title))
                found << title;
        }
    }
    QStringList ordered;
    for (const QString &title : titles) {
        if (found.contains(title))
            ordered << title;
    }
    return ordered;
}

void WindowDirectory::bringToFront(const QString &program, const QStringList &titles)
{
    if (stand().bringToFront) {
        stand().bringToFront(program, titles);
        return;
    }
    for (const QString &peer : peerNames(program)) {
        for (const QString &title : titles)
            ask(peer, QStringLiteral("RAISE"), {title});
    }
}

void WindowDirectory::setStand(Stand newStand)
{
    stand() = std::move(newStand);
}

} // namespace desktop
