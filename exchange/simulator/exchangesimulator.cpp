#include "exchange/simulator/exchangesimulator.h"

#include "messaging/wireprotocol.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <cstring>

using namespace ruzoz2::wire;

namespace {

// A frame larger than any record of the terminal is not one of ours.
constexpr int kMaxRecordSize = 4096;
constexpr int kMaxLengthCount = 256;

constexpr int kCodopeOffset = 21;
constexpr int kCodopeWidth = 3;

} // namespace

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

bool ExchangeSimulator::start()
{
    m_journal.setFileName(m_options.journal);
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_error = QStringLiteral("cannot open the journal %1: %2").arg(m_options.journal, m_journal.errorString());
        return false;
    }
    QList<quint16> ports = m_options.ports;
    ports.append(m_options.checkPort);
    for (const quint16 port : std::as_const(ports)) {
        auto *server = new QTcpServer(this);
        if (!server->listen(m_options.host, port)) {
            m_error = QStringLiteral("cannot listen on %1:%2: %3")
                          .arg(m_options.host.toString(), QString::number(port), server->errorString());
            return false;
        }
        connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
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

void ExchangeSimulator::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrames(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        readFrames(socket);
    }
}

void ExchangeSimulator::readFrames(QTcpSocket *socket)
{
    while (socket->bytesAvailable() >= kHeaderSize) {
        const QByteArray header = socket->peek(kHeaderSize);
        const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
        const auto function = Function(bytes[4]);
        const int recordSize = qFromBigEndian<quint16>(bytes + 13);
        const int lengthCount = qFromBigEndian<quint16>(bytes + 15);
        const Shape shape = shapeOf(function);
        if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || shape.recordSize < 0 || recordSize > kMaxRecordSize ||
            lengthCount > kMaxLengthCount) {
            qWarning("exchange-sim: not a ruzoz2 frame on port %d, connection closed", socket->localPort());
            socket->abort();
            return;
        }
        const qint64 total = kHeaderSize + recordSize + qint64(lengthCount) * 4;
        if (socket->bytesAvailable() < total)
            return;
        const QByteArray data = socket->read(total);
        const auto *body = reinterpret_cast<const uchar *>(data.constData());
        Frame frame{function,
                    qFromBigEndian<qint32>(body + 5),
                    qFromBigEndian<qint32>(body + 9),
                    data.mid(kHeaderSize, recordSize),
                    {}};
        for (int i = 0; i < lengthCount; ++i)
            frame.lengths.append(qFromBigEndian<qint32>(body + kHeaderSize + recordSize + 4 * i));

        const std::optional<qint16> reply = replyFor(frame);
        writeJournal(frame, socket->localPort(), reply);
        if (reply) {
            uchar answer[kReplySize];
            qToBigEndian<qint16>(*reply, answer);
            socket->write(reinterpret_cast<const char *>(answer), kReplySize);
            socket->flush();
        }
    }
}

std::optional<qint16> ExchangeSimulator::replyFor(const Frame &frame) const
{
    const QString name = QLatin1StringView(nameOf(frame.function));
    QString specific;
    if (frame.function == Function::EnviarDatos)
        specific = name + u':' + QString::number(frame.code);
    else if (frame.function == Function::EnviarOrden)
        specific = name + u':' +
                   QString::fromLatin1(frame.record.mid(kCodopeOffset, kCodopeWidth).replace('\0', ' ').trimmed());
    if (!specific.isEmpty() && m_options.replies.contains(specific))
        return m_options.replies.value(specific);
    if (m_options.replies.contains(name))
        return m_options.replies.value(name);
    // The link check is up while the server answers at all.
    if (frame.function == Function::EstaConectado)
        return m_options.defaultReply ? std::optional<qint16>(1) : std::nullopt;
    return m_options.defaultReply;
}

void ExchangeSimulator::writeJournal(const Frame &frame, quint16 port, std::optional<qint16> reply)
{
    QJsonObject entry{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("port"), int(port)},
        {QStringLiteral("function"), QLatin1StringView(nameOf(frame.function))},
        {QStringLiteral("reply"), reply ? QJsonValue(int(*reply)) : QJsonValue(QJsonValue::Null)},
    };
    if (frame.function == Function::EnviarDatos)
        entry.insert(QStringLiteral("code"), frame.code);
    if (frame.function != Function::EstaConectado) {
        entry.insert(QStringLiteral("flag"), frame.flag);
        entry.insert(QStringLiteral("record"), QString::fromLatin1(frame.record.toBase64()));
        QJsonArray lengths;
        for (const qint32 length : frame.lengths)
            lengths.append(length);
        entry.insert(QStringLiteral("lengths"), lengths);
    }
    m_journal.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    m_journal.flush();
}
