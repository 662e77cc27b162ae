/*
 * Receives datagrams on a UDP socket and hands them one by one to a handler. The socket's signal
 * only moves them into the queue and starts a zero-delay timer; handlePending then empties the
 * queue from the event loop. While a message box holds the handling back, a second timer tries
 * again.
 */
#include "windowbase/notificationlistener.h"

#include "core/serveraddress.h"
#include "platform/base/messagebox.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

namespace vaduru {

namespace {
// How soon the waiting datagrams are tried again while a box is open.
constexpr int kRetryMs = 200;
} // namespace

NotificationQueue::NotificationQueue(Classifier classify, int cap)
    : m_classify(std::move(classify))
    , m_cap(cap)
{
}

bool NotificationQueue::push(const QByteArray &datagram)
{
    // Without a classifier the default rule applies, so every datagram is kept.
    const WaitingRule rule = m_classify ? m_classify(datagram) : WaitingRule{};
    if (rule.kind == WaitingRule::Kind::Merged) {
        for (const Waiting &waiting : std::as_const(m_waiting)) {
            if (waiting.rule.kind == WaitingRule::Kind::Merged && waiting.rule.mergeKey == rule.mergeKey)
                return false;
        }
    }
    // The limit counts everything that waits, not just ordinary datagrams: with a cap of 256, 250
    // kept and 6 ordinary ones fill it, the next ordinary one is dropped, and a kept one still
    // goes in as the 257th.
    if (rule.kind == WaitingRule::Kind::Ordinary && m_waiting.size() >= m_cap)
        return false;
    m_waiting.append({datagram, rule});
    return true;
}

QByteArray NotificationQueue::takeFirst()
{
    // The queue must not be empty; callers test isEmpty first.
    return m_waiting.takeFirst().datagram;
}

NotificationListener::NotificationListener(Handler handler, qint64 maxLength, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_maxLength(maxLength)
    , m_socket(new QUdpSocket(this))
    , m_dispatch(new QTimer(this))
    , m_retry(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("socket"));
    m_dispatch->setSingleShot(true);
    m_dispatch->setInterval(0);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    // The read slot only reads: the handlers run from the event loop, after it returned.
    connect(m_socket, &QUdpSocket::readyRead, this, [this] {
        readSocket();
        if (!m_pending.isEmpty())
            m_dispatch->start();
    });
    connect(m_dispatch, &QTimer::timeout, this, &NotificationListener::handlePending);
    connect(m_retry, &QTimer::timeout, this, &NotificationListener::handlePending);
}

void NotificationListener::setWaitingRules(NotificationQueue::Classifier classify)
{
    m_pending.setClassifier(std::move(classify));
}

bool NotificationListener::bind(quint16 port)
{
    // A bound socket stays as it is, whatever port is asked for; changing the port needs close()
    // first.
    if (m_socket->state() == QAbstractSocket::BoundState)
        return true;
    m_closed = false;
    if (!m_socket->bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress))
        return false;
    // Set after the bind, because the option needs a socket that already exists in the system.
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBufferBytes));
    return true;
}

bool NotificationListener::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

void NotificationListener::close()
{
    // A handler may call close() itself: the flag then ends the loops of handlePending and
    // readSocket once it returns.
    m_closed = true;
    m_retry->stop();
    m_dispatch->stop();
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
        // Taking the datagram removes it from the socket even when its sender is not the server,
        // so the loop always moves on.
        const QNetworkDatagram datagram = m_socket->receiveDatagram(m_maxLength);
        if (isFromServer(datagram.senderAddress()))
            m_pending.push(datagram.data());
    }
}

void NotificationListener::handlePending()
{
    // A handler that runs an event loop of its own (a box) keeps the socket from signalling
    // again until it returns: it is read here too, on every entry and after every handler.
    readSocket();
    // A nested call, from an event loop inside a handler, has only queued what came in; the outer
    // loop handles it afterwards.
    if (m_handling)
        return;
    if (!m_handledUnderOpenBoxes && ui::openMessageBoxCount() > 0) {
        // The timer fires once and is started again here for as long as a box stays open and
        // something waits.
        if (!m_pending.isEmpty())
            m_retry->start();
        return;
    }
    m_handling = true;
    // The handler may destroy this listener, so members are touched again only while the pointer
    // still holds.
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
