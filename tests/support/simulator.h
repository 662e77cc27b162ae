#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testing {

// One message the simulator received, as its journal holds it.
struct JournalEntry {
    QDateTime time;
    int port = 0;
    QString function;
    std::optional<int> code;
    std::optional<int> flag;
    QByteArray record; // the 8-bit record as it arrived
    QList<qint32> lengths;
    std::optional<int> reply; // nullopt: left unanswered
    QString action;           // book mode: what the book did with the message
};

// The exchange's server for a test: exchange-sim on free ports of 127.0.0.1 with a journal in
// a temporary folder. Arguments add scripted replies ("--reply-for", "enviar_orden:34=39",
// "--no-reply", ...). Stopped (SIGTERM) when it goes out of scope.
class Simulator {
public:
    explicit Simulator(const QStringList &arguments = {});
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running && !m_ports.isEmpty(); }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port(int index) const { return m_ports.value(index); } // 0 session, 1 orders, 2 repo auctions
    quint16 checkPort() const { return m_ports.value(3); }

    QList<JournalEntry> journal() const;
    // The journal of a simulator started otherwise (--journal FILE).
    static QList<JournalEntry> readJournal(const QString &path);
    // Sends one notification datagram from 127.0.0.1 to the given port; true when sent.
    static bool notify(quint16 toPort, const QString &text);

    // Stops the simulator; true when it ended cleanly on SIGTERM.
    bool stop();

    static QString program();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QList<quint16> m_ports;
};

} // namespace testing
