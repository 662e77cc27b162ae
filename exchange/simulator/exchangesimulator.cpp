#include "exchange/simulator/exchangesimulator.h"

#include "exchange/simulator/exchangebook.h"
#include "messaging/wireprotocol.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QUdpSocket>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

using namespace ruzoz2::wire;

namespace {

// A frame larger than any record of the terminal is not one of ours.
constexpr int kMaxRecordSize = 4096;
constexpr int kMaxLengthCount = 256;

constexpr int kCodopeOffset = 21;
constexpr int kCodopeWidth = 3;
constexpr int kNumordOffset = 24;
constexpr int kNumordWidth = 7;

} // namespace

// Hands each accepted connection's descriptor to the simulator instead of wrapping it in a
// QTcpSocket.
class ExchangeSimulator::Listener : public QTcpServer {
public:
    Listener(ExchangeSimulator *simulator)
        : QTcpServer(simulator)
        , m_simulator(simulator)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_simulator->accept(int(descriptor), serverPort()); }

private:
    ExchangeSimulator *m_simulator;
};

struct ExchangeSimulator::Frame {
    Function function;
    qint32 code;
    qint32 flag;
    QByteArray record;
    QList<qint32> lengths;
};

ExchangeSimulator::ExchangeSimulator(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

ExchangeSimulator::~ExchangeSimulator()
{
    while (!m_clients.empty())
        drop(m_clients.begin()->first);
}

bool ExchangeSimulator::start()
{
    m_journal.setFileName(m_options.journal);
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_error = QStringLiteral("cannot open the journal %1: %2").arg(m_options.journal, m_journal.errorString());
        return false;
    }
    if (!m_options.bookSettings.isEmpty()) {
        m_book = std::make_unique<ExchangeBook>();
        if (!m_book->open(m_options.bookSettings, &m_error))
            return false;
        // Notifications leave from the server's own address: the terminals accept no other.
        m_notifier = new QUdpSocket(this);
        if (!m_notifier->bind(m_options.host, 0)) {
            m_error = QStringLiteral("cannot send notifications from %1: %2")
                          .arg(m_options.host.toString(), m_notifier->errorString());
            return false;
        }
    }
    QList<quint16> ports = m_options.ports;
    ports.append(m_options.checkPort);
    for (const quint16 port : std::as_const(ports)) {
        auto *server = new Listener(this);
        if (!server->listen(m_options.host, port)) {
            m_error = QStringLiteral("cannot listen on %1:%2: %3")
                          .arg(m_options.host.toString(), QString::number(port), server->errorString());
            return false;
        }
        m_servers.append(server);
    }
    return true;
}

QList<quint16> ExchangeSimulator::listeningPorts() const
{
    QList<quint16> ports;
    for (const QTcpServer *server : m_servers)
        ports.append(server->serverPort());
    return ports;
}

void ExchangeSimulator::accept(int descriptor, quint16 port)
{
    auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    m_clients[descriptor] = Client{notifier, port, {}};
    connect(notifier, &QSocketNotifier::activated, this, [this, descriptor] { readFrom(descriptor); });
}

void ExchangeSimulator::drop(int descriptor)
{
    const auto found = m_clients.find(descriptor);
    if (found == m_clients.end())
        return;
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    m_clients.erase(found);
    ::close(descriptor);
}

void ExchangeSimulator::readFrom(int descriptor)
{
    const auto found = m_clients.find(descriptor);
    if (found == m_clients.end())
        return;
    char buffer[4096];
    const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (got <= 0) { // the peer closed, or the link broke
        drop(descriptor);
        return;
    }
    found->second.pending.append(buffer, got);
    if (!answerFrames(descriptor, found->second)) {
        qWarning("exchange-sim: not a ruzoz2 frame on port %d, connection closed", found->second.port);
        drop(descriptor);
    }
}

bool ExchangeSimulator::answerFrames(int descriptor, Client &client)
{
    while (client.pending.size() >= kHeaderSize) {
        const auto *bytes = reinterpret_cast<const uchar *>(client.pending.constData());
        const auto function = Function(bytes[4]);
        const int recordSize = qFromBigEndian<quint16>(bytes + 13);
        const int lengthCount = qFromBigEndian<quint16>(bytes + 15);
        const Shape shape = shapeOf(function);
        if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || shape.recordSize < 0 || recordSize > kMaxRecordSize ||
            lengthCount > kMaxLengthCount)
            return false;
        const qint64 total = kHeaderSize + recordSize + qint64(lengthCount) * 4;
        if (client.pending.size() < total)
            return true;
        Frame frame{function,
                    qFromBigEndian<qint32>(bytes + 5),
                    qFromBigEndian<qint32>(bytes + 9),
                    client.pending.mid(kHeaderSize, recordSize),
                    {}};
        for (int i = 0; i < lengthCount; ++i)
            frame.lengths.append(qFromBigEndian<qint32>(bytes + kHeaderSize + recordSize + 4 * i));
        client.pending.remove(0, total);

        QByteArray action;
        QList<QByteArray> notifications;
        const std::optional<qint16> reply = m_book ? bookReplyFor(frame, &action, &notifications) : replyFor(frame);
        writeJournal(frame, client.port, reply, action);
        if (reply) {
            uchar answer[kReplySize];
            qToBigEndian<qint16>(*reply, answer);
            // Two bytes on a fresh connection: the socket's buffer always takes them.
            const bool sent = ::send(descriptor, answer, kReplySize, MSG_NOSIGNAL | MSG_DONTWAIT) == kReplySize;
            notify(notifications);
            if (!sent)
                return true;
        } else {
            notify(notifications);
        }
    }
    return true;
}

std::optional<qint16> ExchangeSimulator::replyFor(const Frame &frame)
{
    if (const auto scripted = scriptedReply(frame))
        return *scripted;
    // The link check is up while the server answers at all.
    if (frame.function == Function::EstaConectado)
        return m_options.defaultReply ? std::optional<qint16>(1) : std::nullopt;
    return m_options.defaultReply;
}

std::optional<std::optional<qint16>> ExchangeSimulator::scriptedReply(const Frame &frame)
{
    const QString name = QLatin1StringView(nameOf(frame.function));
    QString specific;
    if (frame.function == Function::EnviarDatos)
        specific = name + u':' + QString::number(frame.code);
    else if (frame.function == Function::EnviarOrden)
        specific = name + u':' +
                   QString::fromLatin1(frame.record.mid(kCodopeOffset, kCodopeWidth).replace('\0', ' ').trimmed());
    if (!specific.isEmpty()) {
        const QString nth = specific + u'#' + QString::number(++m_framesOfKey[specific]);
        if (m_options.recordReplies.contains(nth))
            return m_options.recordReplies.value(nth);
    }
    if (frame.function == Function::EnviarOrden) {
        const QString numord =
            QStringLiteral("numord:") +
            QString::fromLatin1(frame.record.mid(kNumordOffset, kNumordWidth).replace('\0', ' ').trimmed());
        if (m_options.recordReplies.contains(numord))
            return m_options.recordReplies.value(numord);
    }
    if (!specific.isEmpty() && m_options.replies.contains(specific))
        return m_options.replies.value(specific);
    if (m_options.replies.contains(name))
        return m_options.replies.value(name);
    if (m_options.defaultScripted && frame.function != Function::EstaConectado)
        return m_options.defaultReply;
    return std::nullopt;
}

std::optional<qint16> ExchangeSimulator::bookReplyFor(const Frame &frame, QByteArray *action,
                                                      QList<QByteArray> *notifications)
{
    if (frame.function == Function::EstaConectado)
        return replyFor(frame);
    if (const auto scripted = scriptedReply(frame)) {
        *action = "scripted"; // the script's code goes back and nothing is applied
        return *scripted;
    }
    ExchangeBook::Outcome outcome;
    if (frame.function == Function::EnviarDatos)
        outcome = m_book->session(frame.code, frame.record);
    else if (frame.function == Function::EnviarOrden)
        outcome = m_book->order(frame.record);
    else if (frame.function == Function::EnviarSenal)
        outcome = m_book->signal(frame.record);
    else
        outcome.action = "none"; // auctions are not the book's
    *action = outcome.action;
    *notifications = outcome.notifications;
    return outcome.reply;
}

// Each notification goes once to every signed-on terminal's address, at the port the terminals
// listen on (the number of the server's order port), and to every extra destination.
void ExchangeSimulator::notify(const QList<QByteArray> &notifications)
{
    if (notifications.isEmpty() || !m_book)
        return;
    const quint16 terminalPort = m_servers.size() > 1 ? m_servers.at(1)->serverPort() : 0;
    QList<QPair<QHostAddress, quint16>> destinations;
    for (const QString &address : m_book->terminalAddresses())
        destinations.append({QHostAddress(address), terminalPort});
    destinations.append(m_options.notifyTo);
    for (const QByteArray &notification : notifications) {
        for (const auto &[host, port] : std::as_const(destinations))
            m_notifier->writeDatagram(notification, host, port);
    }
}

// One line of JSON per frame, written out directly: the keys in the order a JSON document sorts
// them, every value a number, a base64 or ISO text (nothing to escape), or null.
void ExchangeSimulator::writeJournal(const Frame &frame, quint16 port, std::optional<qint16> reply,
                                     const QByteArray &action)
{
    QByteArray line;
    line.reserve(160 + frame.record.size() * 4 / 3 + frame.lengths.size() * 6);
    line += '{';
    if (!action.isEmpty()) // the book's own words: plain letters and dashes
        line += "\"action\":\"" + action + "\",";
    if (frame.function == Function::EnviarDatos)
        line += "\"code\":" + QByteArray::number(frame.code) + ',';
    const bool carriesRecord = frame.function != Function::EstaConectado;
    if (carriesRecord)
        line += "\"flag\":" + QByteArray::number(frame.flag) + ',';
    line += QByteArray("\"function\":\"") + nameOf(frame.function) + "\",";
    if (carriesRecord) {
        line += "\"lengths\":[";
        for (qsizetype i = 0; i < frame.lengths.size(); ++i) {
            if (i > 0)
                line += ',';
            line += QByteArray::number(frame.lengths.at(i));
        }
        line += "],";
    }
    line += "\"port\":" + QByteArray::number(port) + ',';
    if (carriesRecord)
        line += "\"record\":\"" + frame.record.toBase64() + "\",";
    line += "\"reply\":" + (reply ? QByteArray::number(*reply) : QByteArray("null")) + ',';
    line += "\"time\":\"" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + "\"}\n";
    m_journal.write(line);
    m_journal.flush();
}
