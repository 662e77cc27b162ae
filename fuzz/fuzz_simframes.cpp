// The exchange simulator's reader of ruzoz2 frames, fed any bytes over a real connection: a
// complete frame is answered with one 2-byte reply (1, the default), a header the wire rules
// refuse closes the connection after the replies to the frames before it, an incomplete frame
// waits, and nothing takes longer than a bounded time.

#include "exchange/simulator/exchangesimulator.h"
#include "messaging/wireprotocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

namespace wire = ruzoz2::wire;

// The simulator's own bounds of a frame it accepts.
constexpr int kMaxRecordSize = 4096;
constexpr int kMaxLengthCount = 256;

struct Expected {
    int replies = 0;
    bool closed = false;
};

Expected expectedFor(const QByteArray &input)
{
    Expected expected;
    const auto *bytes = reinterpret_cast<const uchar *>(input.constData());
    qsizetype position = 0;
    while (input.size() - position >= wire::kHeaderSize) {
        const uchar *header = bytes + position;
        const int recordSize = qFromBigEndian<quint16>(header + 13);
        const int lengthCount = qFromBigEndian<quint16>(header + 15);
        if (std::memcmp(header, wire::kMagic, sizeof wire::kMagic) != 0 ||
            wire::shapeOf(wire::Function(header[4])).recordSize < 0 || recordSize > kMaxRecordSize ||
            lengthCount > kMaxLengthCount) {
            expected.closed = true;
            return expected;
        }
        const qsizetype total = wire::kHeaderSize + recordSize + qsizetype(lengthCount) * 4;
        if (input.size() - position < total)
            return expected;
        ++expected.replies;
        position += total;
    }
    return expected;
}

// The simulator serves on a thread of its own for the whole run, as its process would; it is
// never destroyed, so that no exit handler races the thread.
ExchangeSimulator &simulator()
{
    static int argc = 1;
    static char name[] = "fuzz_simframes";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;
    static ExchangeSimulator *const server = [] {
        ExchangeSimulator::Options options;
        options.ports = {0, 0, 0};
        options.journal = QDir(folder.path()).filePath(QStringLiteral("journal.jsonl"));
        auto *started = new ExchangeSimulator(options);
        if (!started->start())
            std::abort();
        std::thread([started] { started->serve(-1); }).detach();
        return started;
    }();
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExchangeSimulator &server = simulator();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Expected expected = expectedFor(input);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.listeningPorts().at(1));
    QDeadlineTimer deadline(5000); // longer than this is a hang
    while (client.state() != QAbstractSocket::ConnectedState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (client.state() != QAbstractSocket::ConnectedState)
        std::abort();
    client.write(input);
    QByteArray replies;
    const auto done = [&] {
        if (expected.closed)
            return client.state() == QAbstractSocket::UnconnectedState;
        return replies.size() >= expected.replies * wire::kReplySize;
    };
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        replies += client.readAll();
    }
    replies += client.readAll();
    if (!done() || replies.size() != expected.replies * wire::kReplySize)
        std::abort();
    for (qsizetype i = 0; i < replies.size(); i += wire::kReplySize) {
        if (qFromBigEndian<qint16>(replies.constData() + i) != 1)
            std::abort();
    }
    client.abort();
    return 0;
}
