#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ExchangeBook;
class QUdpSocket;

// The exchange's server as the terminal sees it: accepts the frames of ruzoz2 on its ports,
// writes each to the journal and answers with the scripted reply code.
class ExchangeSimulator {
public:
    struct Options {
        QHostAddress host = QHostAddress::LocalHost;
        QList<quint16> ports; // session, order, repo auction port (0: any free port)
        quint16 checkPort = 0;
        QString journal;
        std::optional<qint16> defaultReply = qint16(1); // nullopt: never answer
        QHash<QString, std::optional<qint16>> replies;  // "enviar_datos", "enviar_datos:30", "enviar_orden:34"
        // One order record among several of a kind: "numord:1008" (the order number the record
        // carries) or "enviar_orden:9#2" (the second record of that key); before the kinds.
        QHash<QString, std::optional<qint16>> recordReplies;
        // --reply or --no-reply was given: the default answer is scripted too, and wins over the book.
        bool defaultScripted = false;
        // Book mode: the settings file of the exchange database the book keeps (empty: no book).
        QString bookSettings;
        // Where the book's notifications go besides the signed-on terminals.
        QList<QPair<QHostAddress, quint16>> notifyTo;
    };

    explicit ExchangeSimulator(Options options);
    ~ExchangeSimulator();
    ExchangeSimulator(const ExchangeSimulator &) = delete;
    ExchangeSimulator &operator=(const ExchangeSimulator &) = delete;

    // Opens the journal and listens on every port; false with a message in errorText().
    bool start();
    QString errorText() const { return m_error; }
    // The ports in use, session/order/auction first and the check port last.
    QList<quint16> listeningPorts() const;
    // Serves every connection on the calling thread until stopDescriptor (-1: none) becomes
    // readable; false when waiting on the sockets fails. It waits on the sockets themselves, not
    // in an event loop: a frame is answered as soon as it has come in.
    bool serve(int stopDescriptor);

private:
    struct Frame;
    struct Listener {
        int descriptor = -1;
        quint16 port = 0;
    };
    // One accepted connection: its port and the bytes of a frame not yet whole.
    struct Client {
        quint16 port = 0;
        QByteArray pending;
    };
    bool listenOn(quint16 port);
    bool watch(int descriptor, quint64 tag);
    void accept(const Listener &listener);
    void readFrom(int descriptor);
    void drop(int descriptor);
    // Answers every whole frame in the buffer; false when the peer's bytes are not ours.
    bool answerFrames(int descriptor, Client &client);
    // The reply a script gives the frame (which may be none), or nothing when no script speaks.
    std::optional<std::optional<qint16>> scriptedReply(const Frame &frame);
    std::optional<qint16> replyFor(const Frame &frame);
    // Book mode: the scripted reply, else what the book makes of the frame.
    std::optional<qint16> bookReplyFor(const Frame &frame, QByteArray *action, QList<QByteArray> *notifications);
    void notify(const QList<QByteArray> &notifications);
    void writeJournal(const Frame &frame, quint16 port, std::optional<qint16> reply, const QByteArray &action);

    Options m_options;
    std::vector<Listener> m_listeners;
    int m_poll = -1; // epoll: the listeners, the connections and the stop descriptor
    std::unordered_map<int, Client> m_clients;
    QHash<QString, int> m_framesOfKey; // frames received so far by key, for the "#n" replies
    int m_journal = -1;
    QString m_error;
    std::unique_ptr<ExchangeBook> m_book;
    std::unique_ptr<QUdpSocket> m_notifier;
};
