/*
 * Puts a list held in memory in place of the machine's process table from the constructor to the
 * destructor, which registers none again. Entries come from add() with made-up pids or from
 * addChild() as real processes, and m_children remembers which pids are real. That set decides in
 * end() whether a request goes on to the system.
 */
#include "tests/support/processtable.h"

#include "platform/processes/runtimefolder.h"

namespace testing {

ProcessTable::ProcessTable()
{
    processes::setTable(this);
}

ProcessTable::~ProcessTable()
{
    processes::setTable(nullptr);
}

processes::Process &ProcessTable::add(qint64 pid, const QString &imageName)
{
    processes::Process process;
    process.pid = pid;
    process.uid = processes::currentUser();
    process.imageName = imageName;
    process.startTicks = processes::startTicksOf(pid);
    process.runtimeFolder = processes::runtimeFolderFor(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                        qEnvironmentVariable("TMPDIR"), process.uid);
    m_processes.append(process);
    // The reference points into the list, so it holds only until the next add(), addChild() or
    // end().
    return m_processes.last();
}

void ProcessTable::addChild(qint64 pid)
{
    QString error;
    const std::optional<QList<processes::Process>> all = processes::list(&error);
    if (!all)
        return;
    for (const processes::Process &process : *all) {
        if (process.pid == pid) {
            m_processes.append(process);
            m_children.insert(pid);
        }
    }
}

std::optional<QList<processes::Process>> ProcessTable::list(QString *error)
{
    if (m_listFails) {
        *error = QStringLiteral("/proc cannot be read");
        return std::nullopt;
    }
    return m_processes;
}

processes::EndResult ProcessTable::end(qint64 pid, QString *error)
{
    // Noted before the lookup, so endedPids() also holds pids the table never had.
    m_ended.append(pid);
    const bool known =
        m_processes.removeIf([pid](const processes::Process &process) { return process.pid == pid; }) > 0;
    if (m_children.contains(pid))
        return processes::end(pid, error);
    return known ? processes::EndResult::Ended : processes::EndResult::AlreadyGone;
}

} // namespace testing
