// exchange-sim: the exchange's server for tests and the demo.
//   exchange-sim --host 127.0.0.1 --ports P0,P1,P2 --check-port PC --journal FILE
//                [--reply N] [--reply-for KEY=N ...] [--reply-for-record RECORD=N ...] [--no-reply]
//                [--book BOOKFILE [--notify-to HOST:PORT ...]]
//   exchange-sim notify --from 127.0.0.1 --to HOST:PORT TEXT
//   exchange-sim session --book BOOKFILE start|stop|resume|finish P|S|R1|R2
// KEY is a function name (enviar_datos), enviar_datos:CODE or enviar_orden:CODOPE; N may be
// "none" for a server that never answers. RECORD picks one order record among several of one
// kind: numord:NUMBER, or KEY#n for the n-th record of that key (enviar_orden:9#2). Port 0 takes any free port; the
// ports in use are printed as "listening P0,P1,P2 PC" once the server is up. SIGTERM and SIGINT stop it.
// --book keeps a minimal book on the exchange database its book file names, with the book's own
// account ("dud2-dbtool book" writes the file; no terminal's settings hold that account;
// exchangebook.h); a scripted reply still wins over it.
// session runs one trading session of the day on the exchange database as the exchange does
// (exchange/tradingsession.h) and sends its notification to every terminal signed on to the book.
#include "exchange/simulator/exchangebook.h"
#include "exchange/simulator/exchangesimulator.h"
#include "exchange/tradingsession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUdpSocket>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT make the returned descriptor readable, which ends the serving outside the
// signal handler; -1 when that cannot be set up.
int stopOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
        return -1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return gSignalPipe[0];
}

int fail(const QString &message)
{
    std::fprintf(stderr, "exchange-sim: %s\n", qPrintable(message));
    return 2;
}

bool parseReply(const QString &text, std::optional<qint16> *reply)
{
    if (text == u"none") {
        *reply = std::nullopt;
        return true;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return false;
    *reply = qint16(value);
    return true;
}

bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

// HOST:PORT with a numeric address and a port above 0.
bool parseDestination(const QString &text, QHostAddress *host, quint16 *port)
{
    const int colon = int(text.lastIndexOf(u':'));
    if (colon < 0)
        return false;
    *host = QHostAddress(text.left(colon));
    return !host->isNull() && parsePort(text.mid(colon + 1), port) && *port != 0;
}

// Sends one datagram from the given address to each destination; false with a message.
bool sendFrom(const QHostAddress &from, const QList<QPair<QHostAddress, quint16>> &destinations,
              const QByteArray &payload, QString *error)
{
    QUdpSocket socket;
    if (!socket.bind(from, 0)) {
        *error = QStringLiteral("cannot bind to %1: %2").arg(from.toString(), socket.errorString());
        return false;
    }
    for (const auto &[host, port] : destinations) {
        if (socket.writeDatagram(payload, host, port) != payload.size()) {
            *error = QStringLiteral("cannot send to %1:%2: %3")
                         .arg(host.toString(), QString::number(port), socket.errorString());
            return false;
        }
    }
    return true;
}

int notify(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("from"), QStringLiteral("source address"), QStringLiteral("address")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("destination"), QStringLiteral("host:port")});
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("the notification"));
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    const QHostAddress from(parser.value(QStringLiteral("from")));
    const QString to = parser.value(QStringLiteral("to"));
    QHostAddress host;
    quint16 port = 0;
    if (from.isNull() || !parseDestination(to, &host, &port) || parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("usage: exchange-sim notify --from ADDRESS --to HOST:PORT TEXT"));
    QString error;
    if (!sendFrom(from, {{host, port}}, parser.positionalArguments().constFirst().toUtf8(), &error))
        return fail(error);
    return 0;
}

// The terminals hear the server at its address and at the port of its notifications, as the
// server's row gives them (the first row counts, as the terminal reads it).
bool notificationRoute(db::Connection &connection, QHostAddress *server, quint16 *port)
{
    const db::Recordset row =
        connection.openRecordset(QStringLiteral("SELECT tqx_numeip, tqx_port_1 FROM tqx_ip_server"));
    if (row.eof())
        return false;
    *server = QHostAddress(row.text(QStringLiteral("tqx_numeip")));
    const qint64 number = row.integer(QStringLiteral("tqx_port_1"));
    *port = quint16(number);
    return !server->isNull() && number > 0 && number <= 65535;
}

// The exchange starts, stops, resumes or finishes a trading session of the day and tells every
// terminal signed on to the book. A session that is not in the state for it changes nothing and
// sends nothing (exit code 1).
int session(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("book"), QStringLiteral("the settings file of the exchange database"),
                      QStringLiteral("settings")});
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("start, stop, resume or finish"));
    parser.addPositionalArgument(QStringLiteral("session"), QStringLiteral("P, S, R1 or R2"));
    const QString usage = QStringLiteral("usage: exchange-sim session --book SETTINGS start|stop|resume|finish "
                                         "P|S|R1|R2");
    if (!parser.parse(arguments) || parser.positionalArguments().size() != 2 || !parser.isSet(QStringLiteral("book")))
        return fail(usage);
    const std::optional<exchange::SessionAction> action =
        exchange::sessionActionNamed(parser.positionalArguments().at(0));
    const std::optional<exchange::TradingSession> named =
        exchange::TradingSession::named(parser.positionalArguments().at(1));
    if (!action || !named)
        return fail(usage);
    ExchangeBook book;
    QString error;
    if (!book.open(parser.value(QStringLiteral("book")), &error))
        return fail(error);
    try {
        const exchange::SessionChange change = exchange::changeTradingSession(book.connection(), *action, *named);
        if (!change.done) {
            std::fprintf(stderr, "exchange-sim: %s; nothing changed, nothing sent\n", qPrintable(change.refusal));
            return 1;
        }
        QHostAddress server;
        quint16 port = 0;
        if (!notificationRoute(book.connection(), &server, &port))
            return fail(QStringLiteral("session %1 changed, but the server's row (tqx_ip_server) gives no address "
                                       "and notification port: %2 not sent")
                            .arg(named->name(), QString::fromLatin1(change.notification)));
        QList<QPair<QHostAddress, quint16>> terminals;
        for (const QString &address : book.terminalAddresses())
            terminals.append({QHostAddress(address), port});
        if (!sendFrom(server, terminals, change.notification, &error))
            return fail(QStringLiteral("session %1 changed, but %2: %3")
                            .arg(named->name(), QString::fromLatin1(change.notification), error));
        std::printf("session %s: %s, %d min.; %s sent to %d terminal(s)\n", qPrintable(named->name()),
                    qPrintable(parser.positionalArguments().at(0)), change.elapsed, change.notification.constData(),
                    int(terminals.size()));
    } catch (const db::DbError &failure) {
        return fail(QStringLiteral("cannot change session %1: %2").arg(named->name(), failure.description()));
    }
    return 0;
}

bool parseServerOptions(const QStringList &arguments, ExchangeSimulator::Options *options, QString *error)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("host"), QStringLiteral("address to listen on"), QStringLiteral("address"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption(
        {QStringLiteral("ports"), QStringLiteral("session, order, auction ports"), QStringLiteral("P0,P1,P2")});
    parser.addOption({QStringLiteral("check-port"), QStringLiteral("link check port"), QStringLiteral("port")});
    parser.addOption({QStringLiteral("journal"), QStringLiteral("journal file"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("reply"), QStringLiteral("reply code"), QStringLiteral("N")});
    parser.addOption({QStringLiteral("reply-for"), QStringLiteral("reply code for one kind"), QStringLiteral("KEY=N")});
    parser.addOption({QStringLiteral("reply-for-record"), QStringLiteral("reply code for one order record"),
                      QStringLiteral("RECORD=N")});
    parser.addOption({QStringLiteral("no-reply"), QStringLiteral("never answer")});
    parser.addOption({QStringLiteral("book"), QStringLiteral("keep a book on the database of the settings file"),
                      QStringLiteral("settings")});
    parser.addOption({QStringLiteral("notify-to"), QStringLiteral("also send the book's notifications there"),
                      QStringLiteral("host:port")});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    options->host = QHostAddress(parser.value(QStringLiteral("host")));
    const QStringList ports = parser.value(QStringLiteral("ports")).split(u',');
    for (const QString &text : ports) {
        quint16 port = 0;
        if (!parsePort(text, &port)) {
            *error = QStringLiteral("bad port %1").arg(text);
            return false;
        }
        options->ports.append(port);
    }
    options->journal = parser.value(QStringLiteral("journal"));
    if (options->host.isNull() || options->ports.size() != 3 || options->journal.isEmpty() ||
        !parsePort(parser.value(QStringLiteral("check-port")), &options->checkPort)) {
        *error = QStringLiteral("usage: exchange-sim --host ADDRESS --ports P0,P1,P2 --check-port PC --journal FILE "
                                "[--reply N] [--reply-for KEY=N ...] [--reply-for-record RECORD=N ...] [--no-reply] "
                                "[--book SETTINGS [--notify-to HOST:PORT ...]]");
        return false;
    }
    if (parser.isSet(QStringLiteral("no-reply")))
        options->defaultReply = std::nullopt;
    options->defaultScripted = parser.isSet(QStringLiteral("no-reply")) || parser.isSet(QStringLiteral("reply"));
    options->bookSettings = parser.value(QStringLiteral("book"));
    for (const QString &destination : parser.values(QStringLiteral("notify-to"))) {
        QHostAddress host;
        quint16 port = 0;
        if (!parseDestination(destination, &host, &port)) {
            *error = QStringLiteral("bad --notify-to %1").arg(destination);
            return false;
        }
        options->notifyTo.append({host, port});
    }
    if (parser.isSet(QStringLiteral("reply")) &&
        !parseReply(parser.value(QStringLiteral("reply")), &options->defaultReply)) {
        *error = QStringLiteral("bad reply %1").arg(parser.value(QStringLiteral("reply")));
        return false;
    }
    for (const QString &rule : parser.values(QStringLiteral("reply-for"))) {
        const int equals = int(rule.indexOf(u'='));
        std::optional<qint16> reply;
        if (equals <= 0 || !parseReply(rule.mid(equals + 1), &reply)) {
            *error = QStringLiteral("bad --reply-for %1").arg(rule);
            return false;
        }
        options->replies.insert(rule.left(equals), reply);
    }
    for (const QString &rule : parser.values(QStringLiteral("reply-for-record"))) {
        const int equals = int(rule.indexOf(u'='));
        const QString record = rule.left(equals);
        const bool known = record.startsWith(QLatin1String("numord:")) || record.contains(u'#');
        std::optional<qint16> reply;
        if (equals <= 0 || !known || !parseReply(rule.mid(equals + 1), &reply)) {
            *error = QStringLiteral("bad --reply-for-record %1").arg(rule);
            return false;
        }
        options->recordReplies.insert(record, reply);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    if (arguments.size() > 1 && arguments.at(1) == u"notify") {
        arguments.removeAt(1);
        return notify(arguments);
    }
    if (arguments.size() > 1 && arguments.at(1) == u"session") {
        arguments.removeAt(1);
        return session(arguments);
    }
    ExchangeSimulator::Options options;
    QString error;
    if (!parseServerOptions(arguments, &options, &error))
        return fail(error);
    ExchangeSimulator simulator(options);
    if (!simulator.start())
        return fail(simulator.errorText());
    const int stop = stopOnSignals();
    const QList<quint16> ports = simulator.listeningPorts();
    std::printf("listening %d,%d,%d %d\n", ports[0], ports[1], ports[2], ports[3]);
    std::fflush(stdout);
    return simulator.serve(stop) ? 0 : 2;
}
