#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class QTimer;
class QUdpSocket;

namespace vaduru {

// How a datagram waits for its turn.
struct WaitingRule {
    enum class Kind {
        Kept,     // always queued and handled (close orders, session events)
        Merged,   // a refresh: one already waiting with the same key stands for this one too
        Ordinary, // queued while the queue has room, dropped once it is full
    };
    Kind kind = Kind::Kept;
    int mergeKey = 0;
};

// The datagrams that wait to be handled, in order of arrival. A refresh that is already waiting
// covers a second one of its kind, since the one refresh runs after both arrived; a refresh that
// is being handled is no longer waiting, so one that arrives meanwhile is queued and runs once
// more. Datagrams that nobody acts on cannot fill the memory: the queue takes at most `cap` of
// them. Nothing else is ever dropped.
class NotificationQueue {
public:
    using Classifier = std::function<WaitingRule(const QByteArray &datagram)>;

    static constexpr int kDefaultCap = 256;

    explicit NotificationQueue(Classifier classify = {}, int cap = kDefaultCap);
    void setClassifier(Classifier classify) { m_classify = std::move(classify); }

    // False when the datagram was merged into a waiting one or dropped.
    bool push(const QByteArray &datagram);
    QByteArray takeFirst();
    bool isEmpty() const { return m_waiting.isEmpty(); }
    qsizetype size() const { return m_waiting.size(); }
    void clear() { m_waiting.clear(); }

private:
    struct Waiting {
        QByteArray datagram;
        WaitingRule rule;
    };

    Classifier m_classify;
    int m_cap;
    QList<Waiting> m_waiting;
};

// The exchange's notifications on the notification port, as the market selection and the main
// window hear them. Only datagrams from the configured server are taken. They are handled one
// at a time and in order, never beneath an open message box nor while one is being handled: a
// close order must not destroy a window whose handler is still on the way. The socket is read
// into the queue as soon as it signals, box or no box, and between handlers, so that a burst
// never waits in the system's receive buffer (which drops what does not fit).
class NotificationListener : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QByteArray &datagram)>;

    // The receive buffer asked of the system (it may grant less).
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    // maxLength: datagrams are read up to this length (longer ones are cut and still handled).
    NotificationListener(Handler handler, qint64 maxLength, QObject *parent = nullptr);

    // How datagrams wait (by default every one is kept).
    void setWaitingRules(NotificationQueue::Classifier classify);
    // A listener whose datagrams end the box that is open (a phase ends a pending confirmation)
    // handles them beneath it; by default they wait until no box is open.
    void setHandledUnderOpenBoxes(bool handled) { m_handledUnderOpenBoxes = handled; }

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
    QTimer *m_dispatch;
    QTimer *m_retry;
    NotificationQueue m_pending;
    bool m_handling = false;
    bool m_closed = false;
    bool m_handledUnderOpenBoxes = false;
};

} // namespace vaduru
