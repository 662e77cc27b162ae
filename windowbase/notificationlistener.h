#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QTimer;
class QUdpSocket;

namespace vaduru {

// The exchange's notifications on the notification port, as the market selection and the main
// window hear them. Only datagrams from the configured server are taken. They are handled one
// at a time and in order, never beneath an open message box nor while one is being handled: a
// close order must not destroy a window whose handler is still on the way. Whatever arrived
// meanwhile is read from the socket as soon as the handler returns or the box closes, so no
// notification is lost to a box opened inside a handler.
class NotificationListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QByteArray &datagram)>;

    // maxLength: datagrams are read up to this length (longer ones are cut and still handled).
    NotificationListener(Handler handler, qint64 maxLength, QObject *parent = nullptr);

    // Binds the port for this listener alone: while it holds it, no other program hears it.
    bool bind(quint16 port);
    bool isBound() const;
    // Stops listening; datagrams that wait are dropped.
    void close();

    QAbstractSocket::SocketError error() const;
    QString errorString() const;
    QUdpSocket *socket() const { return m_socket; }

private:
    void readSocket();
    void handlePending();

    Handler m_handler;
    qint64 m_maxLength;
    QUdpSocket *m_socket;
    QTimer *m_retry;
    QList<QByteArray> m_pending;
    bool m_handling = false;
    bool m_closed = false;
};

} // namespace vaduru
