/*
 * Runs the exchange simulator as a child process for a test and reads back what it noted in its
 * journal. The constructor starts it and waits for the line with its ports; a failure on the way
 * leaves m_ports empty, which isRunning() reports as false. The journal is read from the file anew
 * at each call, so it shows the messages written up to then.
 */
#include "tests/support/simulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <sys/prctl.h>

namespace testing {

namespace {

// Keeps a missing or null member apart from a real 0: only a JSON number gives a value.
std::optional<int> optionalInt(const QJsonObject &entry, const QString &key)
{
    const QJsonValue value = entry.value(key);
    return value.isDouble() ? std::optional<int>(value.toInt()) : std::nullopt;
}

} // namespace

QString Simulator::program()
{
    return QStringLiteral(DUD2_EXCHANGE_SIM);
}

Simulator::Simulator(const QStringList &arguments)
{
    QStringList all{QStringLiteral("--host"),       host(),
                    QStringLiteral("--ports"),      QStringLiteral("0,0,0"),
                    QStringLiteral("--check-port"), QStringLiteral("0"),
                    QStringLiteral("--journal"),    m_dir.filePath(QStringLiteral("journal.jsonl"))};
    all << arguments;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave its simulator behind, holding the test runner's output open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(program(), all);
    if (!m_process.waitForStarted(10000))
        return;
    // The simulator says which ports it took once every one of them listens.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
    if (!line.startsWith(u"listening "))
        return;
    // Spaces count as commas, so "listening 4001,4002,4003 4004" gives four ports, the last of
    // them for checkPort().
    for (const QString &port : line.mid(10).replace(u' ', u',').split(u','))
        m_ports.append(quint16(port.toUInt()));
    // Any other count is treated as a failed start, and port() then gives 0.
    if (m_ports.size() != 4)
        m_ports.clear();
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::stop()
{
    // An ended process just has its result read again, so the destructor's call after a test's own
    // stop() does nothing more.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    // A simulator that ignores SIGTERM for ten seconds is killed, and the answer is false even
    // when that works. The second wait lets the killed process finish before QProcess is
    // destroyed.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QList<JournalEntry> Simulator::journal() const
{
    return readJournal(m_dir.filePath(QStringLiteral("journal.jsonl")));
}

QList<JournalEntry> Simulator::readJournal(const QString &path)
{
    QList<JournalEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QJsonObject object = QJsonDocument::fromJson(file.readLine()).object();
        // A line that does not parse as a JSON object, such as one only half written yet, is
        // skipped.
        if (object.isEmpty())
            continue;
        JournalEntry entry;
        entry.time = QDateTime::fromString(object.value(u"time").toString(), Qt::ISODateWithMs);
        entry.port = object.value(u"port").toInt();
        entry.function = object.value(u"function").toString();
        entry.code = optionalInt(object, QStringLiteral("code"));
        entry.flag = optionalInt(object, QStringLiteral("flag"));
        entry.record = QByteArray::fromBase64(object.value(u"record").toString().toLatin1());
        for (const QJsonValue &length : object.value(u"lengths").toArray())
            entry.lengths.append(qint32(length.toInt()));
        entry.reply = optionalInt(object, QStringLiteral("reply"));
        entry.action = object.value(u"action").toString();
        entries.append(entry);
    }
    return entries;
}

bool Simulator::notify(quint16 toPort, const QString &text)
{
    // A second, short run of the same program sends the datagram, so this works without a running
    // Simulator. A run that takes over ten seconds counts as not sent.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program(), {QStringLiteral("notify"), QStringLiteral("--from"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("--to"), QStringLiteral("127.0.0.1:%1").arg(toPort), text});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace testing
