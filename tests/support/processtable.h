#pragma once

#include "platform/processes/processes.h"

#include <QList>
#include <QSet>

namespace testing {

// The process table the program's checks see while it lives, in place of the machine's: only
// the processes a test puts in it. Ending one of them really ends it only when the test
// started it itself (a child); any other entry just leaves the table. So a test never sees,
// and never ends, a process it did not start (a terminal the user has open, say).
class ProcessTable final : public processes::Table {
public:
    ProcessTable();
    ~ProcessTable() override;
    ProcessTable(const ProcessTable &) = delete;
    ProcessTable &operator=(const ProcessTable &) = delete;

    // An entry of this user and this desktop session with that image name.
    processes::Process &add(qint64 pid, const QString &imageName);
    // A process the test started itself (from /proc, so with its real start time).
    void addChild(qint64 pid);

    const QList<qint64> &endedPids() const { return m_ended; }
    void setListFails(bool fails) { m_listFails = fails; }

    std::optional<QList<processes::Process>> list(QString *error) override;
    processes::EndResult end(qint64 pid, QString *error) override;

private:
    QList<processes::Process> m_processes;
    QSet<qint64> m_children;
    QList<qint64> m_ended;
    bool m_listFails = false;
};

} // namespace testing
