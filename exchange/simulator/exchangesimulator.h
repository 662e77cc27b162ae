#pragma once

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>

class ExchangeBook;
class QSocketNotifier;
class QTcpServer;
class QUdpSocket;

// The exchange's server as the terminal sees it: accepts the frames of ruzoz2 on its ports,
// writes each to the journal and answers with the scripted reply code.
class ExchangeSimulator : public QObject {
    Q_OBJECT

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

    explicit ExchangeSimulator(Options options, QObject *parent = nullptr);
    ~ExchangeSimulator() override;

    // Opens the journal and listens on every port; false with a message in errorText().
    bool start();
    QString errorText() const { return m_error; }
    // The ports in use, session/order/auction first and the check port last.
    QList<quint16> listeningPorts() const;

private:
    struct Frame;
    // One accepted connection: its descriptor is read directly when data comes, so that a
    // connection costs a notifier and a buffer, not a socket object with its own buffering.
    struct Client {
        QSocketNotifier *notifier = nullptr;
        quint16 port = 0;
        QByteArray pending;
    };
    class Listener;
    void accept(int descriptor, quint16 port);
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
    QList<QTcpServer *> m_servers;
    std::unordered_map<int, Client> m_clients;
    QHash<QString, int> m_framesOfKey; // frames received so far by key, for the "#n" replies
    QFile m_journal;
    QString m_error;
    std::unique_ptr<ExchangeBook> m_book;
    QUdpSocket *m_notifier = nullptr;
};
