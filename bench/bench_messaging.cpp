// An order's round trip through ruzoz2 and exchange-sim (connect, frame, journal line, reply,
// close) against a raw TCP round trip of the same size to a minimal server (connect, send the
// same bytes, read two, close), timed in turns; and, as the floor, the same exchange on one
// connection kept open (ping-pong). The minimal server is a child process, as the simulator is.
#include "bench/interleaved.h"
#include "messaging/ruzoz2.h"
#include "messaging/wireprotocol.h"
#include "tests/support/simulator.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using namespace ruzoz2::wire;

constexpr int kOrderFields = 47;
constexpr int kOrderRecord = 299;
// The header is followed by the record and one four-byte length per field, so a frame is 299 + 4 *
// 47 = 487 bytes plus kHeaderSize. Client and raw server must agree on this size, since nothing
// else marks where a message ends.
constexpr int kFrameSize = kHeaderSize + kOrderRecord + 4 * kOrderFields;

// Points at a local of main, set before the benchmarks run and valid until main returns.
testing::Simulator *gSimulator = nullptr;
int gRawPort = 0;

// TCP may deliver a message in pieces, so this loops until size bytes have arrived. False means
// that the peer closed or recv failed before that.
bool readExactly(int fd, char *buffer, int size)
{
    int got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, buffer + got, std::size_t(size - got), 0);
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// Answers two bytes to every frame-sized message, one connection after the other.
[[noreturn]] void serveRaw(int listener)
{
    std::vector<char> frame(kFrameSize);
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Serves one frame or many on a connection until the client closes it. Meanwhile other
        // clients wait in the listen queue, so a benchmark must close its socket before the next
        // connection can be answered.
        while (readExactly(client, frame.data(), kFrameSize))
            ::send(client, "\0\1", 2, MSG_NOSIGNAL);
        ::close(client);
    }
}

// Returns the port the child listens on, or 0 if the listener could not be set up.
int startRawServer()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the kernel pick a free one; getsockname reads it back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(listener, 64) != 0)
        return 0;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    // The socket already listens before the fork, so the parent can connect at once, even if the
    // child has not reached accept. The child's loop has no end, so it asks to be terminated when
    // its parent dies.
    if (::fork() == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        serveRaw(listener);
    }
    ::close(listener);
    return ntohs(address.sin_port);
}

// Gives a connected socket that the caller must close, or -1.
int connectRaw()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(gRawPort));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A partial send counts as a failure. The reply's two bytes are awaited but not compared.
bool exchangeOnce(int fd, const std::vector<char> &frame)
{
    char reply[2];
    return ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size()) && readExactly(fd, reply, 2);
}

void BM_EnviarOrdenVsRawTcp(benchmark::State &state)
{
    std::vector<char> record(kOrderRecord, 'X');
    std::vector<int32_t> lengths(kOrderFields, 1);
    // Held here so that the pointer from constData stays valid through all the rounds.
    const QByteArray host = gSimulator->host().toLatin1();
    const int32_t port = gSimulator->port(1);
    const std::vector<char> frame(kFrameSize, 'X');
    bool allAnswered = true;
    // The &= keeps a failure from any round without stopping the later ones; it is reported once,
    // after the timing.
    bench::interleave(
        state, "enviar_orden via exchange-sim vs raw TCP connect-send-reply-close",
        [&] { allAnswered &= enviar_orden(record.data(), lengths.data(), host.constData(), port, 0) == 1; },
        [&] {
            const int fd = connectRaw();
            allAnswered &= fd >= 0 && exchangeOnce(fd, frame);
            ::close(fd);
        });
    if (!allAnswered)
        state.SkipWithError("a round trip went unanswered");
}

void BM_PersistentPingPong(benchmark::State &state)
{
    const std::vector<char> frame(kFrameSize, 'X');
    // Connecting happens once, outside the timed part, so the samples hold only send and reply.
    const int fd = connectRaw();
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<double> seconds;
    for (auto _ : state) {
        seconds.push_back(bench::secondsOf([&] { exchangeOnce(fd, frame); }));
        state.SetIterationTime(seconds.back());
    }
    ::close(fd);
    const bench::Summary summary = bench::summarize(seconds);
    state.counters["min_us"] = summary.minimum * 1e6;
    state.counters["median_us"] = summary.median * 1e6;
    std::printf("persistent ping-pong of the same size: %.1f/%.1f us (min/median), %zu runs\n", summary.minimum * 1e6,
                summary.median * 1e6, seconds.size());
}

} // namespace

BENCHMARK(BM_EnviarOrdenVsRawTcp)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2001);
BENCHMARK(BM_PersistentPingPong)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2001);

int main(int argc, char **argv)
{
    // A fork copies only the calling thread, so a lock held by another would stay locked in the
    // child.
    gRawPort = startRawServer(); // before any thread starts: the child only serves
    QCoreApplication application(argc, argv);
    testing::Simulator simulator;
    if (!simulator.isRunning() || gRawPort == 0) {
        std::fprintf(stderr, "cannot start exchange-sim or the raw server\n");
        return 1;
    }
    gSimulator = &simulator;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
