/*
 * Sends one framed request over a new TCP connection and returns the server's 16-bit reply. The
 * exported functions differ just in the function code and arguments they hand to call, which
 * checks the pointers, sets a deadline, connects, sends and receives, in that order. The same
 * deadline is passed to the last three steps, so time spent connecting is taken from what is left
 * for the reply. A failure before the request is fully sent gives kUnreachable, a failure after it
 * kNoConfirmation. No state is kept between calls.
 */
#include "messaging/ruzoz2.h"
#include "messaging/wireprotocol.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <netdb.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace ruzoz2::wire;
using Clock = std::chrono::steady_clock;

// The environment is read at each call, so a changed value counts from the next call on.
int timeoutMs()
{
    const char *text = std::getenv("DUD2_MESSAGING_TIMEOUT_MS");
    if (text == nullptr || *text == '\0')
        return kDefaultTimeoutMs;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing text ("500ms"), zero, negatives and anything above 86400000 (one day) give the
    // default. A number too large for long comes back from strtol as its maximum and fails the
    // same upper test, which also keeps the cast to int in range.
    if (*end != '\0' || value <= 0 || value > 24L * 3600 * 1000)
        return kDefaultTimeoutMs;
    return int(value);
}

// Owns one descriptor and closes it on every way out of call. Copying is deleted because two
// owners would close the same descriptor twice.
class Socket {
public:
    Socket() = default;
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};

// What is left of the call's time, at least one microsecond: a zero time limit on a socket
// would mean none at all.
timeval remainingTime(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    // With 1500 ms left the result is {1, 500000}; with the deadline already past it is {0, 1}.
    const long long micros = left > 0 ? left : 1;
    return timeval{time_t(micros / 1000000), suseconds_t(micros % 1000000)};
}

bool limitTo(int fd, int option, Clock::time_point deadline)
{
    const timeval limit = remainingTime(deadline);
    return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

bool expired(Clock::time_point deadline)
{
    return Clock::now() >= deadline;
}

// A blocking socket whose send limit (which also bounds connect) is the call's deadline: one
// system call each for connecting and sending, none spent waiting for readiness.
bool connectTo(Socket &socket, const char *host, int32_t port, Clock::time_point deadline)
{
    if (host == nullptr || *host == '\0' || port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV; // the server's address is a number: no lookup
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0) {
        // The second try allows a name lookup, for a host that is not written as a numeric
        // address.
        hints.ai_flags = AI_NUMERICSERV;
        if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0)
            return false;
    }
    bool connected = false;
    for (addrinfo *candidate = found; candidate != nullptr && !connected && !expired(deadline);
         candidate = candidate->ai_next) {
        // A candidate that failed leaves its descriptor here, so it is closed before the next one
        // overwrites it. A failed socket() stores -1, which the destructor skips.
        if (socket.fd >= 0)
            ::close(socket.fd);
        socket.fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
        if (socket.fd < 0 || !limitTo(socket.fd, SO_SNDTIMEO, deadline))
            continue;
        int result = -1;
        do {
            result = ::connect(socket.fd, candidate->ai_addr, candidate->ai_addrlen);
        } while (result != 0 && errno == EINTR && !expired(deadline));
        connected = result == 0;
    }
    ::freeaddrinfo(found);
    return connected;
}

bool sendAll(int fd, const std::vector<unsigned char> &data, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // After a partial send the loop goes on with the rest. MSG_NOSIGNAL turns a closed
        // connection into an error return; otherwise SIGPIPE would by default end the calling
        // program.
        const ssize_t written = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (written > 0)
            sent += std::size_t(written);
        else if (written < 0 && errno == EINTR && !expired(deadline))
            continue;
        else
            return false;
    }
    return true;
}

// The reply, or kNoConfirmation when the server closes or stays silent past the deadline.
int16_t receiveReply(int fd, Clock::time_point deadline)
{
    unsigned char reply[kReplySize];
    int received = 0;
    while (received < kReplySize) {
        // Set again before each recv, because less time is left after a short or interrupted one.
        if (expired(deadline) || !limitTo(fd, SO_RCVTIMEO, deadline))
            return kNoConfirmation;
        const ssize_t got = ::recv(fd, reply + received, std::size_t(kReplySize - received), MSG_WAITALL);
        if (got > 0)
            received += int(got);
        else if (got == 0 || errno != EINTR)
            return kNoConfirmation; // closed, broken, or the time limit passed (EAGAIN)
    }
    // High byte first: bytes 0 and 79 give 79, bytes 0xFF and 0xFF give -1.
    return int16_t(uint16_t(reply[0] << 8 | reply[1]));
}

void putInt32(std::vector<unsigned char> &out, int32_t value)
{
    // Shifted as unsigned so that negative values keep their bit pattern; 258 goes out as 0, 0, 1,
    // 2.
    const auto bits = uint32_t(value);
    out.push_back(static_cast<unsigned char>(bits >> 24));
    out.push_back(static_cast<unsigned char>(bits >> 16));
    out.push_back(static_cast<unsigned char>(bits >> 8));
    out.push_back(static_cast<unsigned char>(bits));
}

void putUint16(std::vector<unsigned char> &out, int value)
{
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// Builds the whole request in one buffer: 17 header bytes, the record, then four bytes for each
// length. A signal takes 17 + 28 + 4 * 4 = 61 bytes. The sizes come from shapeOf alone, so record
// and lengths must hold at least that much; no terminator is looked for.
std::vector<unsigned char> frame(Function function, const char *record, const int32_t *lengths, int32_t code,
                                 int32_t flag)
{
    const Shape shape = shapeOf(function);
    std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
    out.push_back(static_cast<unsigned char>(function));
    putInt32(out, code);
    putInt32(out, flag);
    putUint16(out, shape.recordSize);
    putUint16(out, shape.lengthCount);
    out.insert(out.end(), record, record + shape.recordSize);
    for (int i = 0; i < shape.lengthCount; ++i)
        putInt32(out, lengths[i]);
    return out;
}

int16_t call(Function function, const char *record, const int32_t *lengths, const char *server, int32_t port,
             int32_t code, int32_t flag)
{
    const Shape shape = shapeOf(function);
    // The link check has record size 0 and passes null for both; with any larger record, frame
    // would read through these pointers.
    if (shape.recordSize > 0 && (record == nullptr || lengths == nullptr))
        return kUnreachable;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs());
    Socket socket;
    if (!connectTo(socket, server, port, deadline))
        return kUnreachable;
    if (!sendAll(socket.fd, frame(function, record, lengths, code, flag), deadline))
        return kUnreachable;
    return receiveReply(socket.fd, deadline);
}

} // namespace

extern "C" {

int16_t enviar_datos(const char *record, const int32_t *longitudes, const char *server, int32_t port, int32_t code,
                     int32_t flag)
{
    return call(Function::EnviarDatos, record, longitudes, server, port, code, flag);
}

int16_t enviar_orden(const char *record, const int32_t *longitudes, const char *server, int32_t port, int32_t flag)
{
    return call(Function::EnviarOrden, record, longitudes, server, port, 0, flag);
}

int16_t enviar_senal(const char *record, const int32_t *longitudes, const char *server, int32_t port, int32_t flag)
{
    return call(Function::EnviarSenal, record, longitudes, server, port, 0, flag);
}

int16_t enviar_subasta(const char *record, const int32_t *longitudes, const char *server, int32_t port, int32_t flag)
{
    return call(Function::EnviarSubasta, record, longitudes, server, port, 0, flag);
}

// Sends the 17-byte header alone. The server's reply is returned as it is, so an answer other than
// 1 reaches the caller too.
int16_t esta_conectado(const char *server, int32_t port)
{
    return call(Function::EstaConectado, nullptr, nullptr, server, port, 0, 0);
}

} // extern "C"
