#include "windowbase/notificationlistener.h"

#include "core/serveraddress.h"
#include "platform/base/messagebox.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

namespace vaduru {

namespace {
// How soon the waiting datagrams are tried again while a box is open.
constexpr int kRetryMs = 200;
} // namespace

NotificationListener::NotificationListener(Handler handler, qint64 maxLength, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_maxLength(maxLength)
    , m_socket(new QUdpSocket(this))
    , m_retry(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("socket"));
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_socket, &QUdpSocket::readyRead, this, &NotificationListener::handlePending);
    connect(m_retry, &QTimer::timeout, this, &NotificationListener::handlePending);
}

bool NotificationListener::bind(quint16 port)
{
    if (m_socket->state() == QAbstractSocket::BoundState)
        return true;
    m_closed = false;
    return m_socket->bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress);
}

bool NotificationListener::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

void NotificationListener::close()
{
    m_closed = true;
    m_retry->stop();
    m_pending.clear();
    m_socket->close();
}

QAbstractSocket::SocketError NotificationListener::error() const
{
    return m_socket->error();
}

QString NotificationListener::errorString() const
{
    return m_socket->errorString();
}

void NotificationListener::readSocket()
{
    while (!m_closed && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(m_maxLength);
        if (isFromServer(datagram.senderAddress()))
            m_pending.append(datagram.data());
    }
}

void NotificationListener::handlePending()
{
    // The socket does not signal again while its own signal's handler runs: it is read here,
    // on every entry, so that nothing stays unread behind a box opened inside a handler.
    readSocket();
    if (m_handling)
        return;
    if (ui::openMessageBoxCount() > 0) {
        if (!m_pending.isEmpty())
            m_retry->start();
        return;
    }
    m_handling = true;
    const QPointer<NotificationListener> self(this);
    while (self && !m_closed && !m_pending.isEmpty()) {
        m_handler(m_pending.takeFirst());
        if (self)
            readSocket();
    }
    if (self)
        m_handling = false;
}

} // namespace vaduru
