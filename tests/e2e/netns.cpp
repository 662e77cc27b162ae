/*
 * Builds a small network on one Linux machine out of network namespaces: one for each host and one
 * more with a bridge, joined by veth pairs, in which programs are then run through the ip command.
 * create() comes first, since names and addresses are worked out from the prefix and host list it
 * stores. remove() takes the namespaces down again and is also reached from the destructor, from a
 * failed create() and at the start of a new one.
 */
#include "tests/e2e/netns.h"

#include "tests/e2e/roadsupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace e2e {

namespace {

// The namespaces of one run are named after the test's process, so that a later run can tell
// those of a run that was killed from those of one that still goes on.
const QString kNamePrefix = QStringLiteral("dud2e2e");
// No host may bear this name, as its namespace would clash with the bridge's.
const QString kBridgeHost = QStringLiteral("lan");
const QString kSubnet = QStringLiteral("10.231.0.");

// A process id taken over by another process also counts as alive; the leftover namespace then
// stays for a later run to delete.
bool processIsAlive(qint64 pid)
{
    return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

} // namespace

TestNetwork::~TestNetwork()
{
    remove();
}

QString TestNetwork::unavailableReason()
{
    if (::geteuid() != 0)
        return QStringLiteral("network namespaces need root");
    // A second search looks in the sbin folders, which the PATH may not list.
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty())
        return QStringLiteral("the ip command (iproute2) is not installed");
    return {};
}

// Must be called before the process starts, as the modifier runs in the child between fork and
// exec. The kernel then sends SIGTERM when the parent thread that started it ends, so even a
// killed test leaves no tools running.
void TestNetwork::endsWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool TestNetwork::ip(const QStringList &arguments, QString *error) const
{
    QProcess tool;
    endsWithTheTest(tool);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("ip"), arguments);
    const bool done = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!done && error) {
        *error =
            QStringLiteral("ip %1: %2").arg(arguments.join(u' '), QString::fromLocal8Bit(tool.readAll()).trimmed());
    }
    return done;
}

bool TestNetwork::create(const QStringList &hosts, QString *error)
{
    remove();
    // What killed runs left: namespaces of this kind whose test process is gone.
    QProcess list;
    endsWithTheTest(list);
    list.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("list")});
    if (list.waitForFinished(30000)) {
        // The match stops at the first blank, so anything ip prints after the name is left out and
        // captured(0) is the bare name to delete.
        const QRegularExpression ours(QStringLiteral("^%1-(\\d+)-\\S+").arg(kNamePrefix));
        for (const QString &line : QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n')) {
            const QRegularExpressionMatch match = ours.match(line);
            if (match.hasMatch() && !processIsAlive(match.captured(1).toLongLong()))
                ip({QStringLiteral("netns"), QStringLiteral("delete"), match.captured(0)}, nullptr);
        }
    }

    m_prefix = QStringLiteral("%1-%2-").arg(kNamePrefix).arg(::getpid());
    m_hosts = hosts;
    // Set before the first namespace exists, so that remove() also clears up a network that was
    // only half built.
    m_made = true;
    const QString lan = m_prefix + kBridgeHost;
    // remove() discards its own errors, so the caller still gets the text of the step that failed.
    const auto fail = [&] {
        remove();
        return false;
    };
    for (const QString &name : namespaces()) {
        if (!ip({QStringLiteral("netns"), QStringLiteral("add"), m_prefix + name}, error))
            return fail();
    }
    if (!ip({QStringLiteral("-n"), lan, QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("br0"),
             QStringLiteral("type"), QStringLiteral("bridge")},
            error) ||
        !ip({QStringLiteral("-n"), lan, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("br0"),
             QStringLiteral("up")},
            error))
        return fail();
    for (int i = 0; i < hosts.size(); ++i) {
        const QString port = QStringLiteral("port%1").arg(i + 1);
        const QString host = namespaceOf(hosts.at(i));
        // The order matters: the veth pair must exist before its ends are set up. The peer is
        // created straight inside the host's namespace, so each host can call its end eth0. The
        // loopback of a new namespace starts down and is needed for connections within the host.
        const QStringList steps[] = {
            {QStringLiteral("-n"), lan, QStringLiteral("link"), QStringLiteral("add"), port, QStringLiteral("type"),
             QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("eth0"),
             QStringLiteral("netns"), host},
            {QStringLiteral("-n"), lan, QStringLiteral("link"), QStringLiteral("set"), port, QStringLiteral("master"),
             QStringLiteral("br0"), QStringLiteral("up")},
            {QStringLiteral("-n"), host, QStringLiteral("addr"), QStringLiteral("add"),
             address(hosts.at(i)) + QStringLiteral("/24"), QStringLiteral("dev"), QStringLiteral("eth0")},
            {QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth0"),
             QStringLiteral("up")},
            {QStringLiteral("-n"), host, QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
             QStringLiteral("up")},
            // The exchange's fixed ports lie in the kernel's range of ports for outgoing
            // connections: a tool's connection to the database on the same host could hold one
            // just as the exchange binds it ("Address already in use").
            {QStringLiteral("netns"), QStringLiteral("exec"), host, QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("echo %1-%2 > /proc/sys/net/ipv4/ip_local_reserved_ports")
                 .arg(kExchangePorts[0])
                 .arg(kExchangeCheckPort)},
        };
        for (const QStringList &step : steps) {
            if (!ip(step, error))
                return fail();
        }
    }
    return true;
}

void TestNetwork::remove()
{
    if (!m_made)
        return;
    // Deleting a namespace takes its interfaces with it, and a veth goes with either end.
    for (const QString &name : namespaces())
        ip({QStringLiteral("netns"), QStringLiteral("delete"), m_prefix + name}, nullptr);
    m_made = false;
}

QStringList TestNetwork::namespaces() const
{
    return QStringList(m_hosts) << kBridgeHost;
}

// Hosts are numbered from 1 in the order given to create(), so the third gets 3 as its last
// number. An unknown host gives an empty text.
QString TestNetwork::address(const QString &host) const
{
    const qsizetype index = m_hosts.indexOf(host);
    return index < 0 ? QString() : kSubnet + QString::number(index + 1);
}

// The bridge's namespace is not in the host list, so asking for it gives an empty text, as for an
// unknown host.
QString TestNetwork::namespaceOf(const QString &host) const
{
    return m_hosts.contains(host) ? m_prefix + host : QString();
}

QStringList TestNetwork::commandIn(const QString &host, const QString &program, const QStringList &arguments) const
{
    return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), namespaceOf(host),
                       program} +
           arguments;
}

// QProcess takes the program apart from its arguments, so ip is split off the front. Settings such
// as endsWithTheTest are the caller's to make beforehand.
void TestNetwork::start(QProcess &process, const QString &host, const QString &program,
                        const QStringList &arguments) const
{
    QStringList command = commandIn(host, program, arguments);
    const QString ipProgram = command.takeFirst();
    process.start(ipProgram, command);
}

bool TestNetwork::run(const QString &host, const QString &program, const QStringList &arguments, QString *output,
                      const QProcessEnvironment &environment) const
{
    QProcess tool;
    endsWithTheTest(tool);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    start(tool, host, program, arguments);
    return toolSucceeded(tool, output);
}

} // namespace e2e
