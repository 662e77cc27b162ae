#include "exchange/simulator/exchangesimulator.h"

#include "exchange/simulator/exchangebook.h"
#include "messaging/wireprotocol.h"

#include <QFile>
#include <QUdpSocket>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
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

// What an epoll event stands for: the upper half of its data, the lower half a descriptor or an index.
constexpr quint64 kStopTag = 1;
constexpr quint64 kListenerTag = 2;
constexpr quint64 kClientTag = 3;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The time now in UTC as ISO 8601 with milliseconds ("2026-12-16T05:10:37.273Z", as
// QDateTime::toString(Qt::ISODateWithMs) writes it); the text up to the seconds is made once a second.
QByteArray utcNowText()
{
    thread_local time_t cachedSecond = -1;
    thread_local char upToSeconds[32] = {};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != cachedSecond) {
        tm parts{};
        ::gmtime_r(&now.tv_sec, &parts);
        std::strftime(upToSeconds, sizeof upToSeconds, "%Y-%m-%dT%H:%M:%S", &parts);
        cachedSecond = now.tv_sec;
    }
    char text[48];
    const int size = std::snprintf(text, sizeof text, "%s.%03dZ", upToSeconds, int(now.tv_nsec / 1000000));
    return QByteArray(text, size);
}

bool writeWhole(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

struct ExchangeSimulator::Frame {
    Function function;
    qint32 code;
    qint32 flag;
    QByteArray record;
    QList<qint32> lengths;
};

ExchangeSimulator::ExchangeSimulator(Options options)
    : m_options(std::move(options))
{
}

ExchangeSimulator::~ExchangeSimulator()
{
    while (!m_clients.empty())
        drop(m_clients.begin()->first);
    for (const Listener &listener : m_listeners)
        ::close(listener.descriptor);
    if (m_poll >= 0)
        ::close(m_poll);
    if (m_journal >= 0)
        ::close(m_journal);
}

bool ExchangeSimulator::start()
{
    // Every line goes to the file in one write as the frame is answered: nothing waits in a buffer.
    m_journal =
        ::open(QFile::encodeName(m_options.journal).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_journal < 0) {
        m_error = QStringLiteral("cannot open the journal %1: %2").arg(m_options.journal, systemError());
        return false;
    }
    if (!m_options.bookSettings.isEmpty()) {
        m_book = std::make_unique<ExchangeBook>();
        if (!m_book->open(m_options.bookSettings, &m_error))
            return false;
        // Notifications leave from the server's own address: the terminals accept no other.
        m_notifier = std::make_unique<QUdpSocket>();
        if (!m_notifier->bind(m_options.host, 0)) {
            m_error = QStringLiteral("cannot send notifications from %1: %2")
                          .arg(m_options.host.toString(), m_notifier->errorString());
            return false;
        }
    }
    m_poll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_poll < 0) {
        m_error = QStringLiteral("cannot wait on sockets: %1").arg(systemError());
        return false;
    }
    QList<quint16> ports = m_options.ports;
    ports.append(m_options.checkPort);
    for (const quint16 port : std::as_const(ports)) {
        if (!listenOn(port))
            return false;
    }
    return true;
}

bool ExchangeSimulator::listenOn(quint16 port)
{
    sockaddr_storage address{};
    socklen_t size = 0;
    bool isIPv4 = false;
    const quint32 ipv4 = m_options.host.toIPv4Address(&isIPv4);
    if (isIPv4) {
        auto *in = reinterpret_cast<sockaddr_in *>(&address);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(ipv4);
        size = sizeof(sockaddr_in);
    } else {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR ipv6 = m_options.host.toIPv6Address();
        std::memcpy(&in6->sin6_addr, ipv6.c, sizeof ipv6.c);
        size = sizeof(sockaddr_in6);
    }
    const auto fail = [&](int descriptor) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(m_options.host.toString(), QString::number(port), systemError());
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    };
    const int descriptor = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return fail(descriptor);
    const int one = 1; // a port just given up by another simulator can be taken at once
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Every caller speaks first: a connection is taken once its first bytes have come, so that
    // taking it and reading its frame are one wake-up (a silent one waits in the kernel).
    const int deferSeconds = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    if (::bind(descriptor, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(descriptor, SOMAXCONN) != 0 ||
        ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return fail(descriptor);
    const quint16 bound = ntohs(isIPv4 ? reinterpret_cast<sockaddr_in *>(&address)->sin_port
                                       : reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    if (!watch(descriptor, kListenerTag << 32 | quint64(m_listeners.size())))
        return fail(descriptor);
    m_listeners.push_back({descriptor, bound});
    return true;
}

bool ExchangeSimulator::watch(int descriptor, quint64 tag)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = tag;
    return ::epoll_ctl(m_poll, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

QList<quint16> ExchangeSimulator::listeningPorts() const
{
    QList<quint16> ports;
    for (const Listener &listener : m_listeners)
        ports.append(listener.port);
    return ports;
}

bool ExchangeSimulator::serve(int stopDescriptor)
{
    if (stopDescriptor >= 0 && !watch(stopDescriptor, kStopTag << 32)) {
        qWarning("exchange-sim: cannot wait for the stop: %s", std::strerror(errno));
        return false;
    }
    epoll_event events[64];
    for (;;) {
        const int count = ::epoll_wait(m_poll, events, int(std::size(events)), -1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            qWarning("exchange-sim: cannot wait on sockets: %s", std::strerror(errno));
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const quint64 tag = events[i].data.u64 >> 32;
            const auto value = quint32(events[i].data.u64);
            if (tag == kStopTag)
                return true;
            if (tag == kListenerTag)
                accept(m_listeners.at(value));
            else
                readFrom(int(value));
        }
    }
}

// One connection each time the listener is ready: a second one waiting keeps it ready. Its frame
// has usually come with it, so it is read and answered before the connection is watched.
void ExchangeSimulator::accept(const Listener &listener)
{
    const int descriptor = ::accept4(listener.descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0)
        return; // gone before it was taken, or no descriptor left: the listener stays ready
    m_clients[descriptor] = Client{listener.port, {}};
    readFrom(descriptor);
    if (m_clients.count(descriptor) > 0 && !watch(descriptor, kClientTag << 32 | quint32(descriptor)))
        drop(descriptor);
}

void ExchangeSimulator::drop(int descriptor)
{
    if (m_clients.erase(descriptor) > 0)
        ::close(descriptor); // which also takes it out of the epoll set
}

void ExchangeSimulator::readFrom(int descriptor)
{
    const auto found = m_clients.find(descriptor);
    if (found == m_clients.end())
        return;
    char buffer[4096];
    const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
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
        // The notifications leave before the reply: by the time the sender's call returns they
        // are on their way to every terminal, the sender's own included.
        notify(notifications);
        if (reply) {
            uchar answer[kReplySize];
            qToBigEndian<qint16>(*reply, answer);
            // Two bytes on a fresh connection: the socket's buffer always takes them.
            if (::send(descriptor, answer, kReplySize, MSG_NOSIGNAL) != kReplySize)
                return true;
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
    // Without a reply by kind or by record only the default can be scripted (the records of a key
    // are counted for the replies by record alone).
    if (m_options.replies.isEmpty() && m_options.recordReplies.isEmpty()) {
        if (m_options.defaultScripted && frame.function != Function::EstaConectado)
            return m_options.defaultReply;
        return std::nullopt;
    }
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
    const quint16 terminalPort = m_listeners.size() > 1 ? m_listeners.at(1).port : 0;
    QList<QPair<QHostAddress, quint16>> destinations;
    for (const QString &address : m_book->terminalAddresses())
        destinations.append({QHostAddress(address), terminalPort});
    destinations.append(m_options.notifyTo);
    for (const QByteArray &notification : notifications) {
        for (const auto &[host, port] : std::as_const(destinations))
            m_notifier->writeDatagram(notification, host, port);
    }
}

// One line of JSON per frame, written out directly into one buffer: the keys in the order a JSON
// document sorts them, every value a number, a base64 or ISO text (nothing to escape), or null.
void ExchangeSimulator::writeJournal(const Frame &frame, quint16 port, std::optional<qint16> reply,
                                     const QByteArray &action)
{
    QByteArray line;
    line.reserve(160 + frame.record.size() * 4 / 3 + frame.lengths.size() * 12);
    line.append('{');
    if (!action.isEmpty()) // the book's own words: plain letters and dashes
        line.append("\"action\":\"").append(action).append("\",");
    if (frame.function == Function::EnviarDatos)
        line.append("\"code\":").append(QByteArray::number(frame.code)).append(',');
    const bool carriesRecord = frame.function != Function::EstaConectado;
    if (carriesRecord)
        line.append("\"flag\":").append(QByteArray::number(frame.flag)).append(',');
    line.append("\"function\":\"").append(nameOf(frame.function)).append("\",");
    if (carriesRecord) {
        line.append("\"lengths\":[");
        for (qsizetype i = 0; i < frame.lengths.size(); ++i) {
            if (i > 0)
                line.append(',');
            line.append(QByteArray::number(frame.lengths.at(i)));
        }
        line.append("],");
    }
    line.append("\"port\":").append(QByteArray::number(port)).append(',');
    if (carriesRecord)
        line.append("\"record\":\"").append(frame.record.toBase64()).append("\",");
    line.append("\"reply\":").append(reply ? QByteArray::number(*reply) : QByteArray("null")).append(',');
    line.append("\"time\":\"").append(utcNowText()).append("\"}\n");
    if (!writeWhole(m_journal, line))
        qWarning("exchange-sim: cannot write the journal: %s", std::strerror(errno));
}
